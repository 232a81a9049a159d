/*
 * Lays out eight effect pedals on one page and adds an options menu and, in the standalone
 * wrapper, tempo controls. A typed tempo goes through commitTempoText() and a tap through
 * handleTap(); both end in setTempo(), which stores the value in the program metadata. The field's
 * text comes back from that metadata through storedTempoText(), so a tempo changed elsewhere shows
 * up at the next refreshAll(). The menu reads and writes one host parameter and keeps no state of
 * its own.
 */
#include "views/devices/EffectsComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/CabinetWidgets.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/MidiBinding.h"
#include "framework/StateIds.h"
#include "framework/TapTempoDetector.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"
#include "views/devices/PedalClock.h"

#include <algorithm>

namespace
{
// Built at the first call and shared by the racks. A component does not own its look-and-feel, so
// the destructor detaches the button from it.
BrevantBoldAltTextButtonLookAndFeel& boldButtonLookAndFeel()
{
    static BrevantBoldAltTextButtonLookAndFeel instance;
    return instance;
}

// One series of taps for the process: taps on two racks count together. The last two arguments are
// the same limits that setTempo() applies.
Ferrox::TapTempoDetector& rackTapDetector()
{
    static Ferrox::TapTempoDetector detector(3, 3000, 2.0, 960.0);
    return detector;
}
} // namespace

EffectsComponent::EffectsComponent(BrevantProcessorInterface& p, const juce::String& componentName)
    : AudioApplicationEditor(p.getAudioApplication(), componentName)
    , delay(p, "PedalDelayComponent")
    , reverb(p, "PedalReverbComponent")
    , chorus(p, "PedalChorusComponent")
    , flanger(p, "PedalFlangerComponent")
    , phaser(p, "PedalPhaserComponent")
    , tremolo(p, "PedalTremoloComponent")
    , spaceReverb(p, "PedalRirodivizComponent")
    , doubler(p, "PedalDoublerComponent")
    , buttonOptions("buttonOptions", juce::DrawableButton::ImageFitted)
    , tempoCaption(juce::String(), "TEMPO (BPM)")
    , tapButton(juce::String())
    , processor(p)
    , standalone(p.getAudioApplication().wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    for (juce::Component* pedal : { (juce::Component*)&delay, (juce::Component*)&reverb, (juce::Component*)&chorus,
                                    (juce::Component*)&flanger, (juce::Component*)&phaser, (juce::Component*)&tremolo,
                                    (juce::Component*)&spaceReverb, (juce::Component*)&doubler })
        addAndMakeVisible(*pedal);

    // onResized() hands over positions only, so this is where the button gets its size in base
    // units; the tempo controls below work the same way.
    buttonOptions.setSize(16, 16);
    buttonOptions.setEdgeIndent(0);
    if (auto icon = ThemeImageSource::getDrawable("IconDropDown.svg"))
    {
        // The copy is taken before any recolouring: replaceColour() looks for black, and after the
        // first replacement the icon has none left to find.
        auto over = icon->createCopy();
        icon->replaceColour(juce::Colours::black, juce::Colours::white.withAlpha(0.8f));
        over->replaceColour(juce::Colours::black, juce::Colours::white);
        // The button makes its own copies of the drawables, so both locals may go out of scope.
        buttonOptions.setImages(icon.get(), over.get());
    }
    buttonOptions.onClick = [this] { showOptionsMenu(); };
    addAndMakeVisible(buttonOptions);

    tempoCaption.setSize(100, 26);
    tempoCaption.setFontAndHeightProportion(makeFont(getInterBoldTypeface(), 26.0f), 0.52f);
    tempoCaption.setColour(juce::Label::textColourId, BrevantLookAndFeel::getInstance().getTextColour());
    tempoField.setSize(54, 26);
    tempoField.setFontAndHeightProportion(makeFont(getInterBoldTypeface(), 26.0f), 0.57f);
    tempoField.setJustificationType(juce::Justification::centred);
    // A single click opens the editor, and losing the focus commits the text instead of discarding
    // it.
    tempoField.setEditable(true, false, false);
    tempoField.setColour(juce::Label::textColourId, juce::Colours::white);
    tempoField.setColour(juce::Label::outlineColourId, juce::Colours::white);
    tempoField.setColour(juce::Label::outlineWhenEditingColourId, BrevantLookAndFeel::getSliderThumbColour());
    // The label creates a new text editor each time it is opened, so the restrictions have to be
    // applied here and not once at construction.
    tempoField.onEditorShow = [this]
    {
        if (auto* editor = tempoField.getCurrentTextEditor())
        {
            // Zero means no length limit. The filter still lets "1.2.3" through, which
            // commitTempoText() turns down.
            editor->setInputRestrictions(0, "1234567890.");
            editor->setJustification(juce::Justification::centred);
            editor->setIndents(0, 0);
        }
    };
    tempoField.onTextChange = [this] { commitTempoText(tempoField.getText()); };
    tempoField.setText(storedTempoText(), juce::dontSendNotification);

    tapButton.setButtonText("TAP");
    tapButton.setSize(42, 26);
    tapButton.setLookAndFeel(&boldButtonLookAndFeel());
    tapButton.setColour(juce::TextButton::buttonColourId, BrevantLookAndFeel::getInstance().getTransparentColour(true));
    tapButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    tapButton.setColour(juce::ComboBox::outlineColourId, juce::Colours::white);
    MidiLearnTarget tapTarget;
    tapTarget.parameterIndex = Ferrox::MidiBinding::tapTempo;
    tapButton.bindMidiLearn(&processor.getMidiLearnListener(), tapTarget, nullptr);
    tapButton.setMenuItemStatusChecker(&MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker());
    tapButton.onClick = [this]
    {
        // The time is taken at the click itself. Read inside the posted callback, it would include
        // the wait in the message queue and distort the tap intervals.
        const auto now = PedalClock::nowMs();
        // The rack can be deleted before the posted call runs; the pointer is then null and the
        // tap is dropped.
        juce::Component::SafePointer<EffectsComponent> safe(this);
        juce::MessageManager::callAsync(
            [safe, now]
            {
                if (safe != nullptr)
                    safe->handleTap(now);
            });
    };

    // In a plug-in host the three controls exist but are not added, so they are neither drawn nor
    // clickable.
    if (standalone)
    {
        addAndMakeVisible(tempoCaption);
        addAndMakeVisible(tempoField);
        addAndMakeVisible(tapButton);
    }

    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

// Runs before the members are destroyed, so the button no longer refers to the shared
// look-and-feel when it goes.
EffectsComponent::~EffectsComponent()
{
    tapButton.setLookAndFeel(nullptr);
}

// Integer metadata is accepted as well as floating point, and one decimal is shown: an integer 120
// gives "120.0".
juce::String EffectsComponent::storedTempoText() const
{
    const auto& v = processor.getAudioApplication().getProgramMetadata(StateIds::TempoBpm);
    const double bpm = v.isInt() ? (double)v.getInt() : v.getDouble();
    return juce::String(bpm, 1);
}

void EffectsComponent::setTempo(double bpm)
{
    // Rounding goes through the same one-decimal text that the field shows, so the stored and the
    // displayed tempo agree: 120.46 becomes 120.5. Both limits have one decimal or less, so the
    // clamp cannot undo the rounding.
    const double rounded = juce::String(bpm, 1).getDoubleValue();
    const double clamped = std::clamp(rounded, 2.0, 960.0);
    (void)processor.getAudioApplication().setProgramMetadataUndoable(StateIds::TempoBpm, Ferrox::Variant(clamped));
}

void EffectsComponent::commitTempoText(const juce::String& text)
{
    const auto trimmed = text.trim();
    // Needs a digit, no other characters than digits and points, and at most one point. Without a
    // point both searches give -1 and match; "1.2.3" gives 1 and 3 and is refused, as are "-5" and
    // ".".
    const bool readable = trimmed.containsAnyOf("0123456789") && trimmed.containsOnly("0123456789.") &&
                          trimmed.indexOfChar('.') == trimmed.lastIndexOfChar('.');
    if (readable)
        setTempo(trimmed.getDoubleValue());
    // Runs for accepted and refused text alike: "5000" turns into "960.0". Without notification,
    // so onTextChange does not fire again.
    tempoField.setText(storedTempoText(), juce::dontSendNotification);
}

void EffectsComponent::handleTap(std::int64_t timeMs)
{
    auto& detector = rackTapDetector();
    // The tempo stays as it is until the detector reports a result. The field is not written here;
    // refreshAll() brings in the new value.
    if (detector.addTap(timeMs))
        setTempo(detector.getBpm());
}

juce::PopupMenu EffectsComponent::buildOptionsMenu() const
{
    juce::PopupMenu menu;
    // The item's id must not be 0, which a popup menu returns when it is dismissed.
    menu.addItem(1, "FX Tail Spillover", true,
                 parameterValueOf(processor.getAudioApplication(), spilloverParameter) >= 0.5f);
    return menu;
}

void EffectsComponent::applyOptionsChoice(int result, bool wasTicked)
{
    if (result != 1)
        return;
    // Inverts the tick the user saw, not the current value, so automation that moves the parameter
    // while the menu is open does not reverse the choice.
    setParameterInGesture(processor.getAudioApplication(), spilloverParameter, wasTicked ? 0.0f : 1.0f);
}

void EffectsComponent::showOptionsMenu()
{
    const bool ticked = parameterValueOf(processor.getAudioApplication(), spilloverParameter) >= 0.5f;
    // Menu rows follow the page's zoom: at 1.5 a row is 33 pixels high. Without a resize helper
    // the scale is 1.
    const auto scale = getResizeHelper() != nullptr ? getResizeHelper()->getScaleFactor() : 1.0;
    juce::Component::SafePointer<EffectsComponent> safe(this);
    // The menu outlives this call and possibly the rack, hence the safe pointer in its callback.
    buildOptionsMenu().showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(&buttonOptions).withStandardItemHeight((int)(scale * 22)),
        [safe, ticked](int result)
        {
            if (safe != nullptr)
                safe->applyOptionsChoice(result, ticked);
        });
}

void EffectsComponent::refreshAll()
{
    for (auto* pedal :
         { (Ferrox::juce_ext::AudioApplicationEditor*)&delay, (Ferrox::juce_ext::AudioApplicationEditor*)&reverb,
           (Ferrox::juce_ext::AudioApplicationEditor*)&tremolo, (Ferrox::juce_ext::AudioApplicationEditor*)&chorus,
           (Ferrox::juce_ext::AudioApplicationEditor*)&flanger, (Ferrox::juce_ext::AudioApplicationEditor*)&phaser,
           (Ferrox::juce_ext::AudioApplicationEditor*)&spaceReverb,
           (Ferrox::juce_ext::AudioApplicationEditor*)&doubler })
        pedal->refreshControls(false);
    // Setting a label's text closes its open editor and loses what was typed, so the field is left
    // alone during an edit.
    if (standalone && !tempoField.isBeingEdited())
        tempoField.setText(storedTempoText(), juce::dontSendNotification);
    // The caption sits on the page in the theme's text colour (white would read at 2:1 on the light page); a theme
    // change shows at the next tick.
    tempoCaption.setColour(juce::Label::textColourId, BrevantLookAndFeel::getInstance().getTextColour());
}

void EffectsComponent::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // Centres in base units. The four small pedals stand 272 apart; the wide ones are centred on
    // each half of the row, at 272 and 816. Rows are 308 apart.
    const std::pair<juce::Component*, juce::Point<int>> pedals[] = {
        { &delay, { 272, 154 } },       { &reverb, { 816, 154 } },  { &chorus, { 136, 462 } },
        { &flanger, { 408, 462 } },     { &phaser, { 680, 462 } },  { &tremolo, { 952, 462 } },
        { &spaceReverb, { 272, 770 } }, { &doubler, { 816, 770 } },
    };
    for (const auto& [pedal, centre] : pedals)
        CentredPlacement::setScaledBounds(*helper, *pedal, centre.x, centre.y);
    // The field begins at y 26, where the caption's height ends. It spans x 493 to 547, which
    // leaves 6 units before the tap button.
    helper->setScaledBoundsStretched(buttonOptions, 8, 8);
    helper->setScaledBoundsStretched(tempoCaption, 494, 0);
    helper->setScaledBoundsStretched(tempoField, 493, 26);
    helper->setScaledBoundsStretched(tapButton, 553, 26);
}

void EffectsComponent::paint(juce::Graphics& g)
{
    // The component is declared opaque, so it has to cover its whole area itself.
    g.fillAll(BrevantLookAndFeel::getInstance().getBackgroundColour());
}
