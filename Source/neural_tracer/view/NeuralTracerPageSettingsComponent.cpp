/*
 * Shows the trace's control settings as film-strip knobs and lets the user place the cabinet
 * microphone with the mouse. The host's trace parameters are the shared state: a turned knob or a
 * drag writes to them, and refreshAll reads them back without notification and moves the
 * microphone pictures. The trace type decides which controls exist, so updateLayout runs on every
 * resize and each time the page is shown. Choosing a tone stack stores its model and then asks for
 * a match through the requestMatch callback, which the match button uses too. Knobs are addressed
 * by index in all the tables and layout lists.
 */
#include "neural_tracer/view/NeuralTracerPageSettingsComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/CabinetWidgets.h"
#include "framework/GenericParameter.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "neural_tracer/view/CallOutBoxLabelComponent.h"
#include "neural_tracer/view/NeuralTracerComponent.h"

#include <algorithm>

namespace
{
namespace Ids = Ferrox::TracerIds::Trace;

// One row per knob. The range, decimals and unit only feed the text mapper of a value label, so
// the last two rows, the microphone pictures, leave them at zero.
struct KnobDefinition
{
    const char* strip;
    int frames;
    bool reversed;
    float start, end;
    int decimals;
    const char* unit;
};

// The row number is the knob's index everywhere in the page: 0 to 7 are the tone controls named in
// knobNames, 8 to 12 the cabinet controls, and the last two the microphone pictures. Inserting a
// row shifts the literal indices in updateLayout and refreshAll, the scales in the constructor and
// parameterOfKnob.
const KnobDefinition knobDefinitions[NeuralTracerPageSettingsComponent::numKnobs] = {
    { "KnobFooterDarkMode.png", 111, false, 0.0f, 10.0f, 1, "" },
    { "KnobFooterDarkMode.png", 111, false, 0.0f, 10.0f, 1, "" },
    { "KnobFooterDarkMode.png", 111, false, 0.0f, 10.0f, 1, "" },
    { "KnobFooterDarkMode.png", 111, false, 0.0f, 10.0f, 1, "" },
    { "KnobFooterDarkMode.png", 111, false, 0.0f, 10.0f, 1, "" },
    { "KnobFooterDarkMode.png", 111, false, 0.0f, 10.0f, 1, "" },
    { "KnobFooterDarkMode.png", 111, false, 0.0f, 10.0f, 1, "" },
    { "KnobFooterDarkMode.png", 111, false, 0.0f, 10.0f, 1, "" },
    { "KnobCabV2.png", 111, false, 0.0f, 100.0f, 0, "%" },
    { "KnobCabV2.png", 111, false, 0.0f, 45.0f, 0, "\xc2\xb0" },
    { "KnobCabV2.png", 111, false, 0.0f, 100.0f, 0, "%" },
    { "KnobCabV2.png", 111, false, 10.0f, 400.0f, 0, "Hz" },
    { "KnobCabV2.png", 111, false, 6.0f, 22.05f, 0, "KHz" },
    { "KnobMicrophone.png", 16, true, 0, 0, 0, "" },
    { "KnobMicrophonePointer.png", 45, false, 0, 0, 0, "" },
};

// Captions of knobs 0 to 7, in index order. refreshAll replaces the one at index 2 when the tone
// stack has a single tone control.
const char* const knobNames[] = { "BASS", "MIDDLE", "TREBLE", "GAIN", "MASTER", "PRES.", "RESO.", "LEVEL" };

/** Maker headings of the tone stack list and their models, in menu order. */
const std::pair<const char*, std::vector<const char*>> toneStackMakers[] = {
    { "Ampeg", { "AmpegSVT" } },
    { "Bogner", { "BognerUberschall" } },
    { "Boss", { "BossHM2" } },
    { "Diezel", { "DiezelHerbertCh2", "DiezelVH4" } },
    { "Driftwood", { "DriftwoodPurpleNightmareClean", "DriftwoodPurpleNightmareLead" } },
    { "EarthQuaker Devices", { "EarthQuakerDevicesPlumes" } },
    { "EVH", { "EVH5150III" } },
    { "Fender", { "FenderBassman", "FenderHotRodDeville", "FenderTwin" } },
    { "Hiwatt", { "HiwattCustom100DR103" } },
    { "Horizon Devices", { "HorizonDevicesPrecisionDrive" } },
    { "Ibanez", { "IbanezTS9" } },
    { "Klon", { "KlonCentaur" } },
    { "Marshall", { "JCM800", "MarshallJTM45", "MarshallSL100" } },
    { "Maxon", { "MaxonOD808" } },
    { "Mesa Boogie", { "MesaDualRectifier2ChOrange", "MesaDualRectifier2ChRed", "MesaTripleCrown" } },
    { "Orange", { "OrangeRockerverbClean", "OrangeRockerverbDirty" } },
    { "Peavey", { "Peavey5150" } },
    { "Soldano", { "SoldanoSLO100" } },
    { "TC Electronic", { "TCIntegratedPreamp" } },
    { "Tech 21", { "Tech21BassDriverDI" } },
    { "Vox", { "VoxAC30" } },
    { "Xotic", { "XoticBBPreamp" } },
};

const juce::String matchInfoText {
    "The 'Match Settings To Trace' option allows you to set the control positions (and cabinet microphone position "
    "where relevant) to match that of the original signal chain, allowing the saved Trace to respond to control "
    "changes like the original gear. Most notably, using our Kestrane technology you can select a matching Tone "
    "Stack so that the tone controls behave like that of the original Amp.\n\nTo apply these settings, simply set "
    "any* of the above controls to the desired values / positions and then click on 'Match Settings To Trace' to "
    "revert the sound of the Trace and apply the new default control settings.\n\nPlease note that certain changes "
    "to the above settings may result in a volume drop or increase - please use the Volume / Level / Master "
    "controls to adjust the level accordingly to compensate for this.\n\n*The Gain control cannot be matched by "
    "this process."
};

const juce::String noticeText {
    "All names of amps and pedals are trademarks owned by their respective manufacturers and are in no way "
    "affiliated with Qorvane Sounds or Brevant. Amp and pedal names are simply used for the purpose of identifying "
    "the hardware chain that is used to create the digital Tone Stack."
};

float clamp01(float v)
{
    return juce::jlimit(0.0f, 1.0f, v);
}
} // namespace

NeuralTracerPageSettingsComponent::NeuralTracerPageSettingsComponent(
    Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& tracerHost,
    NeuralTracerComponentCommons::DisplayMode::Value displayMode)
    : NeuralTracerPageBase(application, tracerHost, displayMode)
{
    const auto picture = host.getImage("TracerCabSettingsBackground.png");
    cabinetPicture.setImage(picture, juce::RectanglePlacement::stretchToFit);
    // Clicks pass through the picture to the page, which handles the dragging. It is added before
    // the knobs so that they are drawn on top of it.
    cabinetPicture.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(cabinetPicture);
    // A picture that failed to load has width and height 0, which simply leaves this component
    // empty.
    cabinetPicture.setSize((int)(0.37 * picture.getWidth()), (int)(0.37 * picture.getHeight()));

    const auto bold = getInterBoldTypeface();
    const auto regular = getInterRegularTypeface();
    const auto centred = juce::Justification::centred;
    setUpLabel(title, "Settings (Optional)", bold, 24.0f, 400, 30, centred);
    setUpLabel(deviceLabel, "Amplifier:", bold, 18.0f, 200, 30, centred);
    setUpLabel(toneStackLabel, "Tone Stack:", regular, 14.0f, 80, 30, centred);
    setUpLabel(cabinetLabel, "Cabinet:", bold, 18.0f, 200, 30, centred);

    toneStackBox.setSize(250, 25);
    toneStackBox.setColour(juce::ComboBox::backgroundColourId,
                           BrevantLookAndFeel::getInstance().getBackgroundColour(true));
    toneStackBox.setColour(juce::ComboBox::textColourId, NeuralTracerColours::text());
    toneStackBox.setColour(juce::ComboBox::arrowColourId, NeuralTracerColours::text());
    toneStackBox.setColour(juce::ComboBox::outlineColourId, NeuralTracerColours::transparent());
    toneStackBox.setColour(juce::ComboBox::focusedOutlineColourId, NeuralTracerColours::text());
    addAndMakeVisible(toneStackBox);

    // Fractions of the frame size, in the order of knobDefinitions.
    const float scales[numKnobs] = { 0.33f, 0.33f, 0.33f, 0.33f, 0.33f, 0.33f, 0.33f, 0.33f,
                                     0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.35f, 0.3f };
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto& definition = knobDefinitions[i];
        auto* knob = knobs.add(std::make_unique<FilmStripKnob>(host.getImage(definition.strip), definition.frames,
                                                               definition.reversed, juce::String()));
        // A film strip is drawn at a fraction of one frame.
        knob->setSize(std::max(1, (int)(scales[i] * knob->getFrameWidth())),
                      std::max(1, (int)(scales[i] * knob->getFrameHeight())));
        // The two microphone pictures only display a value. They let the mouse through so that the
        // page's own mouse methods can move them; every other knob writes its value to the
        // parameter that parameterOfKnob assigns to its index.
        if (i >= spriteKnob)
            knob->setInterceptsMouseClicks(false, false);
        else
            knob->onValueChange = [this, i]
            { host.setTraceParameter(parameterOfKnob[(size_t)i], (float)knobs[i]->getValue(), true); };
        addAndMakeVisible(*knob);
    }

    for (int i = 0; i < numValueLabels; ++i)
    {
        auto* label = valueLabels.add(std::make_unique<KnobListeningValueLabel>());
        label->setSize(60, 20);
        const auto& definition = knobDefinitions[i];
        // The mapper is handed over to the knob, while the label stays owned by valueLabels. The
        // units are stored as UTF-8 bytes, so they must be read with fromUTF8 to survive
        // characters beyond ASCII.
        knobs[i]->setValueLabelAndMapper(label, std::make_unique<Ferrox::ParameterTextToValueMapper>(
                                                    definition.start, definition.end, 0, definition.decimals,
                                                    Ferrox::String(juce::String::fromUTF8(definition.unit))));
        addChildComponent(*label);
    }
    for (const auto* name : knobNames)
        setUpLabel(*knobLabels.add(std::make_unique<AutoResizableLabel>()), name, regular, 14.0f, 200, 30, centred);

    matchButton.setSize(270, 36);
    matchButton.setButtonText(juce::translate("Match Settings To Trace"));
    matchButton.setLookAndFeel(&NeuralTracerComponent::getTracerButtonLookAndFeel());
    matchButton.onClick = [this]
    {
        // The callback is optional; without one the button does nothing.
        if (requestMatch)
            requestMatch("Matching - please wait...");
    };
    addAndMakeVisible(matchButton);

    buttonMatchInfo.setSize(20, 20);
    buttonMatchInfo.setEdgeIndent(0);
    {
        // Both images must have loaded before they are set. The button copies them, so they may go
        // out of scope here.
        auto normal = makeIcon("IconInfo.svg", NeuralTracerColours::text());
        auto over = makeIcon("IconInfo.svg", NeuralTracerColours::text().withAlpha(0.7f));
        if (normal != nullptr && over != nullptr)
            buttonMatchInfo.setImages(normal.get(), over.get());
    }
    buttonMatchInfo.onClick = [this] { showMatchInfo(); };
    addAndMakeVisible(buttonMatchInfo);

    setUpLabel(notice, noticeText, regular, 14.0f, 580, 50, juce::Justification::centredTop);

    // The list is filled before onChange is attached, so building it cannot reach toneStackChanged
    // and request a match.
    rebuildToneStackList(true);
    toneStackBox.onChange = [this] { toneStackChanged(); };

    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

NeuralTracerPageSettingsComponent::~NeuralTracerPageSettingsComponent()
{
    // Detaches the shared look-and-feel before the button is destroyed.
    matchButton.setLookAndFeel(nullptr);
}

// True only for a stomp on its own. A stomp combined with an amp, with or without a cabinet, is
// treated as an amp throughout this page.
bool NeuralTracerPageSettingsComponent::isStompTrace() const
{
    return host.getTraceText(Ids::TraceType) == Ids::TypeStomp;
}

double NeuralTracerPageSettingsComponent::scale() const
{
    // The width ratio alone. At one and a half times the base width it is 1.5, and a drag of 150
    // pixels counts as 100 base units.
    return (double)getWidth() / (double)baseWidth;
}

// Fills the box with the models that fit the trace, either stomps or amps. The work is skipped
// when the list already has the right kind, unless force is set. A rebuild clears the selection,
// so the caller must select the current model again.
void NeuralTracerPageSettingsComponent::rebuildToneStackList(bool force)
{
    const bool stomp = isStompTrace();
    if (toneStackListBuilt && stomp == toneStackListIsStomp && !force)
        return;
    toneStackBox.clear(juce::dontSendNotification);
    const auto& generic =
        Ferrox::TracerIds::findTonestackModel(stomp ? "TonestackModelGenericStomp" : "TonestackModelGenericAmp");
    // The generic model stands alone at the top. Ids are the model's index plus 1, because 0 means
    // "nothing selected" to a ComboBox; toneStackChanged undoes the same offset.
    toneStackBox.addItem(generic.displayName, generic.index + 1);
    toneStackBox.addSeparator();
    const int kind = stomp ? 1 : 0;
    for (const auto& [heading, models] : toneStackMakers)
    {
        juce::PopupMenu sub;
        for (const auto* suffix : models)
        {
            const auto identifier = juce::String("TonestackModel") + suffix;
            // A model enters the submenu only if the registry has its identifier with the wanted
            // kind. A misspelt suffix in toneStackMakers therefore drops out silently.
            for (const auto& entry : Ferrox::TracerIds::getTonestackModels())
                if (entry.traceValue == identifier && entry.kind == kind)
                    sub.addItem(entry.index + 1, entry.displayName, true, false);
        }
        // A maker without a model of this kind gets no heading. Submenus have to go through the
        // root menu, as ComboBox itself only adds flat items.
        if (sub.getNumItems() > 0)
            toneStackBox.getRootMenu()->addSubMenu(heading, sub);
    }
    toneStackListIsStomp = stomp;
    toneStackListBuilt = true;
}

void NeuralTracerPageSettingsComponent::toneStackChanged()
{
    // The model is stored before the match is requested, so that the match can already use it. An
    // id that belongs to no entry leaves the stored model unchanged.
    for (const auto& entry : Ferrox::TracerIds::getTonestackModels())
        if (entry.index + 1 == toneStackBox.getSelectedId())
            host.setTraceText(Ids::TonestackModel, entry.traceValue, true);
    if (requestMatch)
        requestMatch("Configuring tone stack - please wait...");
}

void NeuralTracerPageSettingsComponent::showMatchInfo()
{
    auto panel = std::make_unique<CallOutBoxLabelComponent>();
    // The label belongs to the panel, so it is set up before the panel's ownership passes to the
    // call-out box below.
    auto& label = panel->getLabel();
    label.setText(juce::translate(matchInfoText), juce::dontSendNotification);
    label.setFontAndHeightProportion(makeFont(getInterRegularTypeface(), 14.0f), 0.06f);
    label.setJustificationType(juce::Justification::centredTop);
    label.setMinimumHorizontalScale(1.0f);
    panel->setSize(getWidth() / 2, getHeight() / 2);
    // The page is the box's parent, so the target area has to be given in the page's coordinates.
    juce::CallOutBox::launchAsynchronously(std::move(panel),
                                           getLocalArea(&buttonMatchInfo, buttonMatchInfo.getLocalBounds()), this);
}

// Reads the microphone's place for display: parameter 8 is x, 9 is y and 10 the distance. Values
// outside the allowed area are corrected in the result only and never written back to the host.
NeuralTracerPageSettingsComponent::MicPosition NeuralTracerPageSettingsComponent::micPosition() const
{
    double x = host.getTraceParameter(8);
    double y = juce::jlimit(0.0f, maxMicY, host.getTraceParameter(9));
    // Works on x and y in place, which is why they are local doubles here.
    clampToUnitCircle(x, y);
    return { (float)x, (float)y, host.getTraceParameter(10) };
}

void NeuralTracerPageSettingsComponent::placeMicrophone(const MicPosition& position)
{
    // The pointer moves over a square of 264 base units whose corner is at 269, 232: x = 0.5 and y
    // = 0.5 put it at 401, 364. mouseDrag inverts this with the same constants, so change both
    // together.
    placeCentred(*knobs[pointerKnob], (int)(269.0f + 264.0f * position.x), (int)(232.0f + 264.0f * position.y));
    // The second picture shows x again, over 96 units, and the distance downwards over 48: x = 0.5
    // and distance 0 give 734, 330.
    placeCentred(*knobs[spriteKnob], (int)(686.0f + 96.0f * position.x), (int)(330.0f + 48.0f * position.distance));
}

void NeuralTracerPageSettingsComponent::updateLayout()
{
    const bool stomp = isStompTrace();
    deviceLabel.setText(juce::translate(stomp ? "Stomp:" : "Amplifier:"), juce::dontSendNotification);
    placeCentred(deviceLabel, 544, 60);
    // A stomp has no PRES., RESO. or LEVEL knob, which also leaves them out of its column list
    // below.
    for (int i : { 5, 6, 7 })
    {
        knobs[i]->setVisible(!stomp);
        knobLabels[i]->setVisible(!stomp);
    }
    toneStackLabel.setVisible(!stomp);
    toneStackBox.setVisible(!stomp);

    // Columns are 70 apart and symmetrical about the middle: five for a stomp reach 140 to either
    // side, eight for an amp reach 245. Each pair starts with the knob's index, so GAIN (3) comes
    // first on the page although it is fourth in the tables.
    const float x = (float)baseWidth * 0.5f;
    const std::vector<std::pair<int, float>> columns =
        stomp ? std::vector<std::pair<int, float>> { { 3, x - 140 },
                                                     { 0, x - 70 },
                                                     { 1, x },
                                                     { 2, x + 70 },
                                                     { 4, x + 140 } }
              : std::vector<std::pair<int, float>> { { 3, x - 245 }, { 0, x - 175 }, { 1, x - 105 }, { 2, x - 35 },
                                                     { 5, x + 35 },  { 6, x + 105 }, { 4, x + 175 }, { 7, x + 245 } };
    for (const auto& [knob, column] : columns)
    {
        placeCentred(*valueLabels[knob], (int)column, 60);
        placeCentred(*knobs[knob], (int)column, 105);
        placeCentred(*knobLabels[knob], (int)column, 140);
    }
    {
        // Top-left placement, stretched: x by the width ratio, y by the height ratio, the size by the width ratio.
        const double sx = scale(), sy = (double)getHeight() / (double)baseHeight;
        const auto place = [sx, sy](juce::Component& c, int left, int top, int w, int h)
        {
            c.setBounds((int)std::lround(left * sx), (int)std::lround(top * sy), (int)std::lround(w * sx),
                        (int)std::lround(h * sx));
        };
        // The label ends where the box begins, at 379 + 80 = 459. With a width ratio of 1.5 and a
        // height ratio of 1 the box starts at 689, 155 and is 375 wide.
        place(toneStackLabel, 379, 150, 80, 30);
        place(toneStackBox, 459, 155, 250, 25);
    }

    const auto type = host.getTraceText(Ids::TraceType);
    // Only the two types with a cabinet show the picture, its knobs and the microphone. Everything
    // placed in the block below is hidden for the others.
    const bool cabinet = type == Ids::TypeAmpCab || type == Ids::TypeStompAmpCab;
    cabinetPicture.setVisible(cabinet);
    cabinetLabel.setVisible(cabinet);
    for (int i = 8; i <= pointerKnob; ++i)
        knobs[i]->setVisible(cabinet);
    if (cabinet)
    {
        placeCentred(cabinetLabel, 544, 210);
        placeCentred(cabinetPicture, 544, 310);
        // Knob index, then centre. Two columns at 603 and 648 hold four knobs and the fifth sits
        // between them in the third row; each value label goes 30 above its knob.
        const std::tuple<int, int, int> cabKnobs[] = {
            { 8, 648, 269 }, { 9, 603, 269 }, { 12, 648, 313 }, { 11, 603, 313 }, { 10, 626, 357 }
        };
        for (const auto& [knob, kx, ky] : cabKnobs)
        {
            placeCentred(*knobs[knob], kx, ky);
            placeCentred(*valueLabels[knob], kx, ky - 30);
        }
        // refreshAll moves the microphone only when its position changes, so after a resize it has
        // to be placed here.
        placeMicrophone(micPosition());
    }
    matchButton.setVisible(!stomp);
    buttonMatchInfo.setVisible(!stomp);
    notice.setVisible(!stomp);
    placeCentred(matchButton, 544, 432);
    // The match button, 270 wide around 544, ends at 679 and the info button starts at 689, which
    // leaves a gap of 10.
    placeCentred(buttonMatchInfo, 699, 432);
}

void NeuralTracerPageSettingsComponent::refreshAll()
{
    // Set silently, or each refresh would write the values back to the host through onValueChange.
    for (int i = 0; i < numValueLabels; ++i)
        knobs[i]->setValue(host.getTraceParameter(parameterOfKnob[(size_t)i]), juce::dontSendNotification);
    // Parameter 11 is the angle. Both pictures show it as a film-strip frame, whereas their
    // position comes from the other microphone parameters.
    knobs[spriteKnob]->setValue(host.getTraceParameter(11), juce::dontSendNotification);
    knobs[pointerKnob]->setValue(host.getTraceParameter(11), juce::dontSendNotification);

    const bool stomp = isStompTrace();
    const int controls = Ferrox::TracerIds::findTonestackModel(host.getTraceText(Ids::TonestackModel)).toneControls;
    // The model's number of tone controls decides: 0 leaves only the third knob, relabelled
    // "TONE"; 1 adds bass; 2 adds bass and middle. A stomp keeps all three whatever its model
    // says.
    const bool bass = stomp || controls == 1 || controls == 2;
    const bool middle = stomp || controls == 2;
    for (const auto& [index, enabled] : { std::pair { 0, bass }, std::pair { 1, middle } })
    {
        knobs[index]->setEnabled(enabled);
        knobLabels[index]->setEnabled(enabled);
        knobs[index]->setAlpha(enabled ? 1.0f : BrevantLookAndFeel::getInactiveIconAlpha());
    }
    knobLabels[2]->setText(juce::translate(controls == 0 && !stomp ? "TONE" : "TREBLE"), juce::dontSendNotification);

    const auto position = micPosition();
    // Compared exactly, since the aim is only to skip moving the pictures when nothing has changed
    // since the last refresh.
    if (position.x != lastMicLayout.x || position.y != lastMicLayout.y || position.distance != lastMicLayout.distance)
    {
        placeMicrophone(position);
        lastMicLayout = position;
    }
    title.setText(juce::translate(getDisplayMode() == NeuralTracerComponentCommons::DisplayMode::NewTrace
                                      ? "Settings (Optional)"
                                      : "Settings"),
                  juce::dontSendNotification);
}

void NeuralTracerPageSettingsComponent::onVisibilityChanged()
{
    if (!isVisible())
        return;
    updateLayout();
    // The order matters: a rebuild empties the box, so the model is selected afterwards. The
    // selection is silent, because showing the page must not start a match.
    rebuildToneStackList(false);
    const auto& entry = Ferrox::TracerIds::findTonestackModel(host.getTraceText(Ids::TonestackModel));
    toneStackBox.setSelectedId(entry.index + 1, juce::dontSendNotification);
}

void NeuralTracerPageSettingsComponent::onResized()
{
    placeCentred(title, 544, 17);
    placeCentred(notice, 544, 490);
    updateLayout();
}

void NeuralTracerPageSettingsComponent::paint(juce::Graphics& g)
{
    paintPanels(g, getLocalBounds(), { { 0.0f, 1.0f } });
}

// Begins a drag on one of the microphone pictures. Both let the mouse through, so the page
// receives the click and tests their bounds itself; the pointer wins where they overlap.
void NeuralTracerPageSettingsComponent::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo(this).getPosition();
    const bool onPointer = knobs[pointerKnob]->isVisible() && knobs[pointerKnob]->getBounds().contains(p);
    const bool onSprite = !onPointer && knobs[spriteKnob]->isVisible() && knobs[spriteKnob]->getBounds().contains(p);
    if (!onPointer && !onSprite)
        return;
    // Drags are measured from these starting values, so repeated mouseDrag calls do not add up.
    startX = host.getTraceParameter(8);
    startY = host.getTraceParameter(9);
    startDistance = host.getTraceParameter(10);
    startAngle = host.getTraceParameter(11);
    // The left button moves the picture that was hit, and the right button turns the angle from
    // either one.
    if (e.mods.isLeftButtonDown())
        (onPointer ? pointerDrag : spriteDrag) = true;
    else if (e.mods.isRightButtonDown())
        angleDrag = true;
}

void NeuralTracerPageSettingsComponent::mouseDrag(const juce::MouseEvent& e)
{
    // Mouse distances are in screen-size pixels, so the ranges below are scaled to match.
    const float s = (float)scale();
    const auto offset = e.getOffsetFromDragStart().toFloat();
    if (spriteDrag)
    {
        const float a = 96.0f * s, b = 48.0f * s;
        // A drag of 48 base units covers the whole distance range: at scale 1, starting from 0.25,
        // moving down by 12 gives 0.5. It is stored independently of the circle test for x.
        host.setTraceParameter(10, clamp01(startDistance + juce::jlimit(-b, b, offset.y) / b), true);
        const float x = clamp01(startX + juce::jlimit(-a, a, offset.x) / a);
        // Maps 0..1 to -1..1 around the centre for the circle test. With a starting y of 0.9, py
        // is 0.8: x = 0.7 gives 0.16 + 0.64 = 0.8 and is accepted, x = 0.9 gives 1.28 and is not.
        const float px = 2.0f * x - 1.0f, py = 2.0f * startY - 1.0f;
        // The microphone stays on the speaker: a move that would leave the circle keeps the old x.
        if (px * px + py * py <= 1.0f)
            host.setTraceParameter(8, x, true);
    }
    else if (angleDrag)
    {
        const float b = 48.0f * s;
        // Subtracted because y grows downwards: dragging up by 24 at scale 1 raises the angle by
        // 0.5.
        host.setTraceParameter(11, clamp01(startAngle - juce::jlimit(-b, b, offset.y) / b), true);
    }
    else if (pointerDrag)
    {
        // Unlike the other drags this one is absolute: the pointer's centre goes to the mouse. The
        // position is rebuilt from the press point plus the offset, then divided by the scale to
        // get base units.
        const auto start = e.getEventRelativeTo(this).getMouseDownPosition().toFloat();
        const float px = (start.x + offset.x) / s;
        const float py = std::max(0.0f, (start.y + offset.y) / s);
        // The inverse of placeMicrophone: px = 401 gives (401 - 269) / 264 = 0.5. Beyond the
        // square the value stops at 0 or 1.
        double u = px < 269.0f ? 0.0 : (px > 533.0f ? 1.0 : (px - 269.0f) / 264.0f);
        double v = py < 232.0f ? 0.0 : (py > 496.0f ? 1.0 : (py - 232.0f) / 264.0f);
        clampToUnitCircle(u, v);
        host.setTraceParameter(8, (float)u, true);
        // y is limited to maxMicY before it is stored, the same limit that micPosition applies
        // when reading.
        host.setTraceParameter(9, juce::jlimit(0.0f, maxMicY, (float)v), true);
    }
}

void NeuralTracerPageSettingsComponent::mouseUp(const juce::MouseEvent&)
{
    // Clears all three flags, whichever button was released, so no drag outlives the click that
    // began it.
    spriteDrag = angleDrag = pointerDrag = false;
}

// A double click on either picture returns the microphone to the centre, with distance and angle
// at 0. The pictures themselves follow at the next refreshAll.
void NeuralTracerPageSettingsComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo(this).getPosition();
    const bool hit = (knobs[pointerKnob]->isVisible() && knobs[pointerKnob]->getBounds().contains(p)) ||
                     (knobs[spriteKnob]->isVisible() && knobs[spriteKnob]->getBounds().contains(p));
    if (!hit)
        return;
    host.setTraceParameter(8, 0.5f, true);
    host.setTraceParameter(9, 0.5f, true);
    host.setTraceParameter(10, 0.0f, true);
    host.setTraceParameter(11, 0.0f, true);
}
