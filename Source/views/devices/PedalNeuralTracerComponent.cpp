/*
 * One slot number selects both a block of host parameters for the knobs and a metadata key for the
 * loaded trace. refreshAll turns the slot's program into the button text. Clicks land on the
 * pedal, and mouseUp passes those over the button to onButtonTraceModelClick, which opens either
 * the trace browser or the removal menu. Removal runs through two asynchronous steps, the menu and
 * then the alert, before the key is written.
 */
#include "views/devices/PedalNeuralTracerComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/ChildAlerts.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "framework/Program.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"
#include "views/devices/DeviceViewNavigation.h"
#include "views/devices/EffectPedalRows.h"

using namespace EffectPedalRows;

namespace
{
constexpr DeviceValueLabelFormat zeroToTen { 0.0f, 10.0f, 0, 1, "" };
// Indexed by the slot, so the order must match the parameter blocks chosen in makeControlTable.
const char* const slotKeys[] = { Ferrox::MetadataKeys::tracerStomp1Trace, Ferrox::MetadataKeys::tracerStomp2Trace,
                                 Ferrox::MetadataKeys::tracerStomp3Trace };

// A single look is built on first use and shared by all these pedals; setLookAndFeel does not take
// ownership, so the object has to outlive the buttons using it.
juce::LookAndFeel& buttonLookAndFeel()
{
    static BrevantAltLargeTextButtonLookAndFeel look;
    return look;
}
} // namespace

DeviceControlTable PedalNeuralTracerComponent::makeControlTable(int slot)
{
    // Slots 0, 1 and 2 start at 162, 168 and 174; anything outside is clamped, so 5 also gives
    // 174.
    const int status = 162 + 6 * juce::jlimit(0, 2, slot);
    // Rows follow the Row enum, not the host order: in slot 1 bass is 172, middle 173 and treble
    // 171.
    return { PedalRows::footswitch(status),
             PedalRows::led(status),
             knob("gain", status + 1, zeroToTen, 38, 59),
             knob("volume", status + 2, zeroToTen, -38, 59),
             knob("bass", status + 4, zeroToTen, -48, 142, 0.25f, 32.0f),
             knob("middle", status + 5, zeroToTen, 0, 142, 0.25f, 32.0f),
             knob("treble", status + 3, zeroToTen, 48, 142, 0.25f, 32.0f) };
}

// The slot is clamped again because makeControlTable only limits its own copy. It is declared
// before slotKey, so the limited value is ready when it indexes slotKeys.
PedalNeuralTracerComponent::PedalNeuralTracerComponent(BrevantProcessorInterface& processorIn, int slotIn,
                                                       const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(slotIn), "PedalTracer3Knobs.png", {})
    , slot(juce::jlimit(0, 2, slotIn))
    , slotKey(slotKeys[slot])
    , background(ThemeImageSource::getImage("PedalTracer5Knobs.png"))
{
    traceModelButton.setLookAndFeel(&buttonLookAndFeel());
    traceModelButton.setColour(juce::TextButton::textColourOffId, juce::Colour(208, 208, 208));
    traceModelButton.setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00ffffff));
    traceModelButton.setColour(juce::TextButton::buttonColourId, BrevantLookAndFeel::getBlackColour());
    // Clicks go to the pedal, which tells left from right (mouseUp).
    traceModelButton.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(traceModelButton, -1);
    traceModelButton.setSize(130, 17);
    onResized();
}

PedalNeuralTracerComponent::~PedalNeuralTracerComponent()
{
    traceModelButton.setLookAndFeel(nullptr);
}

// The base is given the three-knob image, while this override stretches the five-knob one over the
// whole bounds. An image that failed to load draws nothing.
void PedalNeuralTracerComponent::paint(juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage(background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

void PedalNeuralTracerComponent::refreshAll()
{
    DeviceView::refreshAll();
    const auto* trace = processor.getTraceSlotProgram(slotKey);
    // A slot without a program and a program named "Default" both end up as "<Empty>".
    juce::String name = trace != nullptr ? trace->getName().toJuceString() : juce::String("Default");
    traceModelButton.setButtonText(name == "Default" ? juce::String("<Empty>") : name);
}

void PedalNeuralTracerComponent::onResized()
{
    DeviceView::onResized();
    if (auto* helper = getResizeHelper())
        CentredPlacement::setScaledBounds(*helper, traceModelButton, (int)getCentreX(), 111);
}

void PedalNeuralTracerComponent::mouseUp(const juce::MouseEvent& e)
{
    // The button's bounds are in the pedal's coordinates, so the event is converted to them first.
    // The test uses the release point, so a press begun elsewhere on the pedal counts if it ends
    // over the button.
    if (traceModelButton.getBounds().contains(e.getEventRelativeTo(this).getPosition()))
        onButtonTraceModelClick(e);
}

int PedalNeuralTracerComponent::menuItemHeight() const
{
    const auto* helper = getResizeHelper();
    // Without a helper the scale counts as 1.0; at a scale of 1.25 a height of 22 becomes 27.5 and
    // is cut to 27.
    return (int)((helper != nullptr ? helper->getScaleFactor() : 1.0) * BrevantLookAndFeel::getPopupMenuItemHeight());
}

juce::PopupMenu PedalNeuralTracerComponent::makeTraceMenu()
{
    juce::PopupMenu menu;
    const bool loaded =
        processor.getAudioApplication().getProgramMetadata(slotKey).getString().toJuceString().isNotEmpty();
    menu.addItem(1, "Remove Trace", loaded);
    return menu;
}

void PedalNeuralTracerComponent::onButtonTraceModelClick(const juce::MouseEvent& e)
{
    // JUCE keeps the released button in the modifiers of a mouseUp event, so this test still works
    // after the release.
    if (e.mods.isRightButtonDown())
    {
        // The menu returns at once and answers later, when the pedal may be gone; the weak pointer
        // is then null and the answer is dropped.
        juce::Component::SafePointer<PedalNeuralTracerComponent> self(this);
        makeTraceMenu().showMenuAsync(juce::PopupMenu::Options().withStandardItemHeight(menuItemHeight()),
                                      [self](int result)
                                      {
                                          if (self != nullptr)
                                              self->traceMenuChosen(result);
                                      });
        return;
    }
    auto* navigation = findParentComponentOfClass<DeviceViewNavigation>();
    if (navigation == nullptr)
        return;
    // The browser counts slots from 1, the pedal from 0. It is opened before the selection below
    // is made in it.
    navigation->showTraceBrowser(true, slot + 1, false);
    juce::String uuid;
    if (processor.getAudioApplication().getProgramMetadata(slotKey).getString().toJuceString().isNotEmpty())
        if (const auto* trace = processor.getTraceSlotProgram(slotKey))
            uuid = trace->getMetadata(Ferrox::MetadataKeys::traceUuid).getString().toJuceString();
    navigation->selectTraceInBrowser(uuid);
}

void PedalNeuralTracerComponent::traceMenuChosen(int result)
{
    if (result != 1)
        return;
    // The navigation interface is cast across to a Component to anchor the alert; if that gives
    // nothing, the pedal itself is used.
    auto* editor = dynamic_cast<juce::Component*>(findParentComponentOfClass<DeviceViewNavigation>());
    // The answer may come after the editor (and this pedal) closed: the pedal is held weakly.
    juce::Component::SafePointer<PedalNeuralTracerComponent> self(this);
    removalAlert = showConfirmAlert(
        juce::MessageBoxIconType::NoIcon, "Warning",
        "Are you sure you want to remove the current Trace from this Tracer Stomp?", "OK", "Cancel",
        editor != nullptr ? editor : this,
        juce::ModalCallbackFunction::create(
            [self](int answer)
            {
                // Writing an empty string, not deleting the key, is what makes the isNotEmpty
                // checks in the menu and the click treat the slot as unloaded.
                if (answer == 1 && self != nullptr)
                    (void)self->processor.getAudioApplication().setProgramMetadataUndoable(self->slotKey,
                                                                                            Ferrox::Variant(""));
            }),
        nullptr);
}
