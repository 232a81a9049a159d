/*
 * Shows the amplifier's knobs over a background picture, with a cabinet view laid across the same
 * area. DeviceView builds the knobs from the control table, and this class adds the power switch,
 * the trace button and the two cabinet views. refreshAll() reads the processor and decides what is
 * visible, enabled and named; onResized() places the parts and updateTheme() colours them. A click
 * on the trace button opens the trace browser through the enclosing DeviceViewNavigation.
 */
#include "views/devices/AmplifierComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "framework/Program.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"
#include "views/devices/DeviceViewNavigation.h"

namespace
{
// Used both to show the loaded trace's name and to choose the browser's selection, so the two
// refer to the same slot.
constexpr const char* ampTraceKey = Ferrox::MetadataKeys::tracerAmpTrace;
constexpr int ampTraceSlot = 4;

// Builds one table row with 129 image frames. Knob and label share x, so the label sits straight
// above: a knob at y 194 with labelY 144 has its label 50 units higher.
DeviceControlRow knob(const char* role, const char* image, int parameter, DeviceValueLabelFormat label, float scale,
                      float x, float y, float labelY)
{
    DeviceControlRow row;
    row.role = role;
    row.kind = DeviceControlRow::Kind::knob;
    row.image = image;
    row.frames = 129;
    row.parameter = parameter;
    row.valueLabel = label;
    row.scale = scale;
    row.centre = { x, y };
    row.labelCentre = { x, labelY };
    return row;
}

// Gives empty text for a value that is not a string, so callers can treat missing metadata and an
// empty name alike.
juce::String textOf(const Ferrox::Variant& value)
{
    return value.isString() ? value.getStringReference().toJuceString() : juce::String();
}
} // namespace

// Other methods reach knobs by row through indices such as bass, middle, bias and sag, so
// reordering rows means changing those indices too. Row order follows neither the screen position
// nor the parameter number: level uses parameter 39 but comes before bias with 37.
DeviceControlTable AmplifierComponent::makeControlTable()
{
    const DeviceValueLabelFormat zeroToTen { 0.0f, 10.0f, 0, 1, "" };
    const DeviceValueLabelFormat percent { 0.0f, 100.0f, 0, 1, "%" };
    return {
        knob("gain", "KnobAmpGainV2.png", 30, zeroToTen, 0.46f, 261, 194, 144),
        knob("bass", "KnobAmpBassV2.png", 31, zeroToTen, 0.46f, 341, 194, 144),
        knob("middle", "KnobAmpMidsV2.png", 32, zeroToTen, 0.46f, 422, 194, 144),
        knob("treble", "KnobAmpTrebleV2.png", 33, zeroToTen, 0.46f, 503, 194, 144),
        knob("master", "KnobAmpMasterV2.png", 34, zeroToTen, 0.46f, 747, 194, 144),
        knob("resonance", "KnobAmpResonanceV2.png", 35, zeroToTen, 0.46f, 666, 194, 144),
        knob("presence", "KnobAmpPresenceV2.png", 36, zeroToTen, 0.46f, 584, 194, 144),
        knob("level", "KnobAmpLevelV2.png", 39, zeroToTen, 0.46f, 828, 194, 144),
        knob("bias", "KnobAmpBiasV2.png", 37, percent, 0.26f, 895, 176, 144),
        knob("sag", "KnobAmpSagV2.png", 38, percent, 0.26f, 895, 223, 144),
    };
}

// Each service is optional. Without cabinetViews the standard cabinet views are made, and without
// toneControlCount refreshAll() assumes two tone controls.
AmplifierComponent::AmplifierComponent(BrevantProcessorInterface& processorIn, Services services)
    : DeviceView(processorIn, "AmpView", makeControlTable(), {}, BaseSize { 0.0f, baseWidth, baseHeight })
    , cabinets(services.cabinetViews ? services.cabinetViews(processorIn) : makeCabinetViews(processorIn))
    , toneControlCount(std::move(services.toneControlCount))
{
    for (auto* cabinet : { cabinets.single.get(), cabinets.dual.get() })
    {
        addAndMakeVisible(cabinet);
        // The cabinets cover the whole view, so they go behind the knobs that DeviceView has
        // already added.
        cabinet->toBack();
    }

    addAndBind(&statusSwitch, statusParameter, -1);
    statusSwitch.setEdgeIndent(0);
    statusSwitch.setClickingTogglesState(true);
    statusSwitch.setSize(18, 18);
    statusSwitch.setLookAndFeel(&BrevantAltTextButtonLookAndFeel::getInstance());

    traceButton.setLookAndFeel(&BrevantAltLargeTextButtonLookAndFeel::getInstance());
    addChildAndListen(&traceButton, -1);
    // Stays hidden until refreshAll() finds a tracer amp in a mode that shows it.
    traceButton.setVisible(false);

    // These replace the parameter defaults the binding set.
    for (int row = 0; row < numKnobs; ++row)
        getKnob(row)->setDoubleClickReturnValue(true, row == sag ? 0.0 : 0.5, juce::ModifierKeys::altModifier);

    // The switch is not a row of the control table, so its MIDI learn target is set up separately.
    MidiLearnTarget target;
    target.parameterIndex = statusParameter;
    statusSwitch.bindMidiLearn(&processor.getMidiLearnListener(), target, nullptr);

    setOpaque(true);
    updateTheme();
    // Virtual calls made while DeviceView was under construction could not reach this class's
    // overrides, so the layout runs here, once all children exist.
    resized();
}

AmplifierComponent::~AmplifierComponent()
{
    // The look-and-feel objects are shared instances, so the buttons let go of them before being
    // destroyed.
    statusSwitch.setLookAndFeel(nullptr);
    traceButton.setLookAndFeel(nullptr);
}

juce::Image AmplifierComponent::currentBackground() const
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    // Tested first, so a trace that includes the amp takes precedence over the plain tracer
    // picture when both conditions hold.
    if (processor.ampTraceIncludesAmp())
        return laf.getAmpCabViewNeuralTracer2Image();
    if (processor.isTracerAmpSelected())
        return laf.getAmpCabViewNeuralTracerImage();
    return laf.getAmpCabViewImage();
}

void AmplifierComponent::paint(juce::Graphics& g)
{
    // Opaque: the theme background shows where the image has none (a missing image).
    g.fillAll(BrevantLookAndFeel::getInstance().getBackgroundColour());
    const auto image = currentBackground();
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

// Brings the view in line with the processor. The base refresh runs first, because the visibility,
// enablement and transparency set afterwards are specific to this view and have to win.
void AmplifierComponent::refreshAll()
{
    const bool tracer = processor.isTracerAmpSelected();
    const int mode = processor.getAmpMode();
    const bool on = parameterValue(statusParameter) >= 0.5f;

    DeviceView::refreshAll();

    getKnob(bias)->setVisible(!tracer);
    getKnob(sag)->setVisible(!tracer);

    // Mode 1 hides the switch and the trace button even with a tracer amp selected.
    const bool showTraceControls = tracer && mode != 1;
    statusSwitch.setVisible(showTraceControls);
    traceButton.setVisible(showTraceControls);
    // Sent without notification, so a refresh is not mistaken for a user's click.
    statusSwitch.setToggleState(on, juce::dontSendNotification);

    const auto* trace = processor.getTraceSlotProgram(ampTraceKey);
    // No program gives an empty caption, while one named "Default" is shown as "<Empty>".
    auto name = trace != nullptr ? trace->getName().toJuceString() : juce::String();
    if (name == "Default")
        name = "<Empty>";
    traceButton.setButtonText(name);
    traceButton.setEnabled(on);

    bool bassEnabled = true;
    bool middleEnabled = true;
    if (tracer)
    {
        // A count of 2 enables bass and middle, 1 enables bass alone, and any other count disables
        // both. The callback may receive a null trace.
        const int n = toneControlCount ? toneControlCount(trace) : 2;
        bassEnabled = n == 1 || n == 2;
        middleEnabled = n == 2;
    }
    for (const auto& [row, enabled] :
         { std::pair { (int)bass, bassEnabled }, std::pair { (int)middle, middleEnabled } })
    {
        getKnob(row)->setEnabled(enabled);
        // Disabled knobs stay visible but faded. The full alpha has to be restored explicitly when
        // a knob is enabled again.
        getKnob(row)->setAlpha(enabled ? 1.0f : 0.3f);
    }

    const bool dual = processor.ampTraceIncludesAmp();
    cabinets.single->setVisible(!dual);
    cabinets.dual->setVisible(dual);
    // Both are refreshed, including the hidden one, so its controls are already current when the
    // views swap.
    cabinets.single->refreshControls(false);
    cabinets.dual->refreshControls(false);
}

void AmplifierComponent::onResized()
{
    DeviceView::onResized();
    // Without a helper nothing below is placed, the cabinet views included.
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const float cx = getCentreX();
    // Positions are cut to whole units: a centre of 480.5 gives 317 for the switch and 480 for the
    // button.
    CentredPlacement::setScaledBounds(*helper, statusSwitch, (int)(cx - 163.0f), 19);
    helper->setRecordedSize(traceButton, 300, 18);
    CentredPlacement::setScaledBounds(*helper, traceButton, (int)cx, 19);
    // Both cabinet views get the same bounds, since refreshAll() shows one of them at a time.
    cabinets.single->setBounds(getLocalBounds());
    cabinets.dual->setBounds(getLocalBounds());
}

// Showing or hiding this view leaves its children's own visible flags unchanged, so JUCE sends
// them no callback and the dual view has to be told here.
void AmplifierComponent::onVisibilityChanged()
{
    // The two-slot view's own handling: its full refresh when it is marked visible, then its hook.
    cabinets.dual->visibilityChanged();
}

void AmplifierComponent::buttonClicked(juce::Button* button)
{
    if (button != &traceButton)
        return;
    // Looked up at click time, so the view also works where no parent offers navigation; the click
    // then does nothing.
    auto* navigation = findParentComponentOfClass<DeviceViewNavigation>();
    if (navigation == nullptr)
        return;
    navigation->showTraceBrowser(true, ampTraceSlot, true);
    const auto slotName = textOf(getApplication().getProgramMetadata(ampTraceKey));
    const auto* trace = processor.getTraceSlotProgram(ampTraceKey);
    // An empty slot name or a missing program clears the browser's selection. Otherwise the trace
    // is found by its identifier, not by its name.
    if (slotName.isEmpty() || trace == nullptr)
        navigation->selectTraceInBrowser({});
    else
        navigation->selectTraceInBrowser(textOf(trace->getMetadata(Ferrox::MetadataKeys::traceUuid)));
}

void AmplifierComponent::updateTheme()
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    if (auto icon = ThemeImageSource::getDrawable("IconPower.svg"))
    {
        // Copied before any recolouring, because replaceColour() changes the drawing in place and
        // the copy still needs its black parts to find.
        auto onIcon = icon->createCopy();
        icon->replaceColour(juce::Colour(0xff000000), laf.getTextColour());
        onIcon->replaceColour(juce::Colour(0xff000000), laf.getAccentColour());
        // The button keeps its own copies of the drawings, so the local ones may be destroyed on
        // return.
        statusSwitch.setImages(icon.get(), nullptr, nullptr, nullptr, onIcon.get());
    }
    // On and off share one background; the icon's accent colour is what marks the switch as on.
    statusSwitch.setColour(juce::TextButton::buttonColourId, laf.getBackgroundColour());
    statusSwitch.setColour(juce::TextButton::buttonOnColourId, laf.getBackgroundColour());
    statusSwitch.setColour(juce::ComboBox::outlineColourId, laf.getTextColour().withAlpha(0.5f));

    traceButton.setColour(juce::TextButton::textColourOffId, laf.getTextColour());
    traceButton.setColour(juce::ComboBox::outlineColourId, laf.getTextColour().withAlpha(0.5f));
    traceButton.setColour(juce::TextButton::buttonColourId, laf.getBackgroundColour());

    // Optional, as cabinet views supplied through the services may come without a theme hook.
    if (cabinets.updateDualTheme)
        cabinets.updateDualTheme();
}
