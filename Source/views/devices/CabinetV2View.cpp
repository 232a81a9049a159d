/*
 * Shows two cabinet slots side by side, each set to an internal cabinet or an external .wav
 * impulse response, and edits them through the processor. State is kept there in two places:
 * parameters hold status, microphone and tone values, while program metadata holds each slot's
 * mode, cabinet name and file path. User actions write to these, and refreshAll derives button
 * states, enabled controls and pointer positions from them without sending notifications. Layout
 * is done in base pixels by onResized, which theme and pointer image changes also run, so the
 * slots, captions and labels must exist before it is first called.
 */
#include "views/devices/CabinetV2View.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/GenericParameter.h"
#include "framework/ImpulseResponseFileCheck.h"
#include "framework/StateIds.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

#include <algorithm>
#include <cmath>

namespace
{
// A knob row shared by both slots: offset 2 is parameter 43 in the first slot and 53 in the
// second. The row number is also the index of knobs, labels and captions, and refreshAll compares
// it with distance and angle, so the row order matters; the order on screen comes from y alone.
struct KnobSpec
{
    int offset; ///< from the slot's first parameter
    float start, end;
    const char* unit;
    int decimals;
    const char* caption;
    int y; ///< knob centre y; captions at y + 21, value labels at y - 30
};

constexpr KnobSpec knobSpecs[CabinetV2View::numKnobs] = {
    { 2, 0.0f, 100.0f, "%", 0, "DISTANCE", 404 }, { 3, 0.0f, 45.0f, "\xc2\xb0", 0, "ANGLE", 454 },
    { 4, 0.0f, 100.0f, "%", 0, "RESO", 604 },     { 5, 10.0f, 400.0f, "Hz", 0, "HIPASS", 504 },
    { 6, 6.0f, 22.05f, "KHz", 1, "LOPASS", 554 },
};

constexpr int levelOffset = 7, phaseOffset = 8;
// The pads' middles are the points where onResized centres speaker and pointer: 133 + 125 = 258,
// 708 + 125 = 833 and 465 + 125 = 590.
constexpr double padTop = 465.0, padSize = 250.0;
constexpr int padLefts[2] = { 133, 708 };
constexpr float disabledAlpha = 0.4f;

// One instance for every view, built on first use. The buttons do not own it, which is why the
// destructor detaches them from it.
BrevantAltTextButtonLookAndFeel& altButtonLookAndFeel()
{
    static BrevantAltTextButtonLookAndFeel instance;
    return instance;
}

// Gives a drag distance d as a share of the travel 2r, from -0.5 to 0.5; anything beyond r either
// way is cut off. The angle drag doubles it, so r pixels cover the whole range.
double travel(double d, double r)
{
    return (std::clamp(d, -r, r) + r) / (2.0 * r) - 0.5;
}

// Folders and absent files fail. The extension's case does not matter, so "Room.WAV" passes; the
// content is not looked at.
bool isWavFile(const juce::File& file)
{
    return file.existsAsFile() && file.getFileExtension().equalsIgnoreCase(".wav");
}
} // namespace

// Index 0 takes the parameters from 41, any other index those from 51. The pointer starts with the
// strip that pointerImageFor falls back to, until a stored cabinet name picks another.
CabinetV2View::Slot::Slot(BrevantProcessorInterface& processor, InternalCabIRComboBox::CabinetNames names, int i)
    : index(i)
    , firstParameter(i == 0 ? 41 : 51)
    , padLeft(padLefts[i])
    , level(juce::Slider::LinearVertical, juce::String())
    , phase(i == 0 ? "buttonPhase" : "buttonPhase2", juce::DrawableButton::ImageOnButtonBackground)
    , internalStatus(i == 0 ? "buttonInternalIRStatus" : "buttonInternalIRStatus2",
                     juce::DrawableButton::ImageOnButtonBackground)
    , externalStatus(i == 0 ? "buttonExternalIRStatus" : "buttonExternalIRStatus2",
                     juce::DrawableButton::ImageOnButtonBackground)
    , internalBox(processor, std::move(names))
    , internalCycle(internalBox)
    , externalCycle(externalBox)
    , pointer(ThemeImageSource::getImage("KnobMicrophonePointerSM57Tilted.png"), 45, false, juce::String())
{
}

CabinetV2View::CabinetV2View(BrevantProcessorInterface& p, InternalCabIRComboBox::CabinetNames names,
                             FileDialogs fileDialogs)
    : AudioApplicationEditor(p.getAudioApplication(), "CabinetV2View")
    , processor(p)
    , dialogs(std::move(fileDialogs))
    , balance(juce::Slider::LinearHorizontal, juce::String())
{
    auto& listener = processor.getMidiLearnListener();
    const auto learn = [&](MidiConfigurableControl& control, int parameter)
    {
        MidiLearnTarget target;
        target.parameterIndex = parameter;
        control.bindMidiLearn(&listener, target, nullptr);
    };

    for (int s = 0; s < 2; ++s)
    {
        // Each slot gets its own copy of names, because the slot moves what it is given into its
        // box and the second one still needs the list.
        slots[(size_t)s] = std::make_unique<Slot>(processor, names, s);
        auto& slot = *slots[(size_t)s];
        for (int k = 0; k < numKnobs; ++k)
        {
            const auto& knob = knobSpecs[k];
            slot.knobs[(size_t)k] = std::make_unique<FilmStripKnob>(
                BrevantLookAndFeel::getInstance().getKnobFooterImage(), 111, false, juce::String());
            slot.labels[(size_t)k] = std::make_unique<KnobListeningValueLabel>();
            addMakeVisibleAndBind(slot.knobs[(size_t)k].get(), slot.parameter(knob.offset));
            slot.knobs[(size_t)k]->setValueLabelAndMapper(
                slot.labels[(size_t)k].get(), std::make_unique<Ferrox::ParameterTextToValueMapper>(
                                                  knob.start, knob.end, 0, knob.decimals, Ferrox::String(knob.unit)));
            addChildComponent(*slot.labels[(size_t)k]);
            learn(*slot.knobs[(size_t)k], slot.parameter(knob.offset));
        }

        // onResized passes only centres for this and the other controls, so their base sizes have
        // to be set here.
        slot.level.setSize(20, 180);
        addMakeVisibleAndBind(&slot.level, slot.parameter(levelOffset));
        learn(slot.level, slot.parameter(levelOffset));
        slot.levelText.setSize(50, 40);
        slot.levelText.setFontAndHeightProportion(makeFont(getInterRegularTypeface(), 40.0f), 0.37f);
        slot.levelText.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(slot.levelText);

        for (auto* button : { &slot.phase, &slot.internalStatus, &slot.externalStatus })
        {
            button->setClickingTogglesState(true);
            button->setEdgeIndent(0);
            button->setSize(20, 20);
            button->setLookAndFeel(&altButtonLookAndFeel());
        }
        addAndBind(&slot.phase, slot.parameter(phaseOffset));
        learn(slot.phase, slot.parameter(phaseOffset));
        // The status buttons are not bound to the status parameter, because each stands for that
        // parameter and a mode together. Clicks go through buttonClicked instead, while MIDI learn
        // gives both buttons the same parameter.
        addMakeVisibleAndListen(&slot.internalStatus);
        addMakeVisibleAndListen(&slot.externalStatus);
        learn(slot.internalStatus, slot.statusParameter());
        learn(slot.externalStatus, slot.statusParameter());
        slot.phase.setTooltip("Invert phase");

        slot.internalBox.setSize(250, 20);
        slot.externalBox.setSize(250, 20);
        slot.internalBox.setTooltip(s == 0 ? "Internal cabinet 1" : "Internal cabinet 2");
        slot.externalBox.setTooltip(s == 0 ? "External impulse response 1" : "External impulse response 2");
        addAndMakeVisible(slot.internalBox);
        addAndMakeVisible(slot.externalBox);
        addAndMakeVisible(slot.internalCycle);
        addAndMakeVisible(slot.externalCycle);
        slot.externalError.setSize(250, 16);
        slot.externalError.setFontAndHeightProportion(makeFont(getInterRegularTypeface(), 16.0f), 0.75f);
        slot.externalError.setJustificationType(juce::Justification::centred);
        slot.externalError.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(slot.externalError);
        slot.internalBox.onChange = [this, s]
        {
            auto& box = slots[(size_t)s]->internalBox;
            (void)processor.getAudioApplication().setProgramMetadataUndoable(internalKey(s),
                                                                             Ferrox::String(box.getText()));
            // Works from the stored name, not the box's text: if the write was refused, the
            // pointer still matches the stored cabinet, and the next refreshAll puts that name
            // back into the box.
            updateMicPointerImage(s);
        };
        slot.externalBox.onChange = [this, s] { handleExternalIRChoice(s); };

        slot.speaker.setImage(ThemeImageSource::getImage("CabSpeakerFull.png"));
        slot.speaker.setInterceptsMouseClicks(false, false);
        slot.pointer.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(slot.speaker);
        addAndMakeVisible(slot.pointer);
        pointerImageNames[(size_t)s] = "KnobMicrophonePointerSM57Tilted.png";
    }

    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < numKnobs; ++k)
        {
            auto caption = std::make_unique<AutoResizableLabel>(juce::String(), knobSpecs[k].caption);
            caption->setSize(100, 20);
            caption->setFontAndHeightProportion(makeFont(getInterBoldTypeface(), 20.0f), 0.65f);
            caption->setJustificationType(juce::Justification::centred);
            caption->setInterceptsMouseClicks(false, false);
            addAndMakeVisible(*caption);
            // Both slots share one array: HIPASS (k = 3) of the second slot goes to 1 * 5 + 3 = 8.
            // refreshAll and onResized use the same formula.
            captions[(size_t)(s * numKnobs + k)] = std::move(caption);
        }

    balance.setSize(200, 20);
    addMakeVisibleAndBind(&balance, balanceParameter);
    learn(balance, balanceParameter);
    for (auto& label : balanceLabels)
    {
        label.setSize(50, 20);
        label.setFontAndHeightProportion(makeFont(getInterRegularTypeface(), 20.0f), 0.73f);
        label.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(label);
    }

    // Also records the paths shown, so refreshAll rebuilds a menu only once its path has changed.
    for (int s = 0; s < 2; ++s)
        rebuildExternalIRMenu(s);
    setOpaque(false);
    // The order matters: updateTheme ends in onResized once the resize helper exists, and that
    // reaches into each slot, caption and balance label.
    enableResizeHelper(baseWidth, baseHeight);
    updateTheme();
}

CabinetV2View::~CabinetV2View()
{
    for (auto& slot : slots)
        for (auto* button : { &slot->phase, &slot->internalStatus, &slot->externalStatus })
            button->setLookAndFeel(nullptr);
}

// Slots count from 0 here but from 1 in the key names, and anything other than 0 means the second
// slot. The two functions below follow the same rule.
const Ferrox::String& CabinetV2View::modeKey(int slot)
{
    return slot == 0 ? StateIds::TracerAmpCabIRMode1 : StateIds::TracerAmpCabIRMode2;
}

const Ferrox::String& CabinetV2View::internalKey(int slot)
{
    return slot == 0 ? StateIds::TracerAmpInternalCabIR1 : StateIds::TracerAmpInternalCabIR2;
}

const Ferrox::String& CabinetV2View::externalKey(int slot)
{
    return slot == 0 ? StateIds::TracerAmpExternalCabIR1 : StateIds::TracerAmpExternalCabIR2;
}

float CabinetV2View::value(int index) const
{
    return parameterValueOf(processor.getAudioApplication(), index);
}

// A value that is not a string reads as empty. The external menu shows that as no file selected,
// and refreshAll takes it as a mode other than internal.
juce::String CabinetV2View::metadataText(const Ferrox::String& key) const
{
    const auto& v = processor.getAudioApplication().getProgramMetadata(key);
    return v.isString() ? v.toString().toJuceString() : juce::String();
}

juce::Point<double> CabinetV2View::pointerCentre(int slot, double x, double y)
{
    // Y = 0.62 is drawn at 0.62 * 250 + 465 = 620, above the bottom edge at 637. Only the drawing
    // is limited; the parameter keeps its value.
    y = std::clamp(y, 0.0, 0.62);
    clampToUnitCircle(x, y);
    return { x * padSize + padLefts[slot == 0 ? 0 : 1], y * padSize + padTop };
}

juce::String CabinetV2View::pointerImageFor(const juce::String& name)
{
    static const std::pair<const char*, const char*> strips[] = {
        { "57", "KnobMicrophonePointerSM57Tilted.png" },   { "87", "KnobMicrophonePointerU87.png" },
        { "121", "KnobMicrophonePointerR121.png" },        { "421", "KnobMicrophonePointerMD421Tilted.png" },
        { "184", "KnobMicrophonePointerKM184Tilted.png" }, { "112", "KnobMicrophonePointerD112.png" },
        { "52", "KnobMicrophonePointerB52.png" },
    };
    // The number may stand anywhere in the name, and the first matching row wins: a name with both
    // "57" and "121" gets the strip of "57". An empty name, or one without a listed number, gets
    // the default below.
    for (const auto& [number, strip] : strips)
        if (name.contains(number))
            return strip;
    return "KnobMicrophonePointerSM57Tilted.png";
}

void CabinetV2View::updateMicPointerImage(int s)
{
    auto& slot = *slots[(size_t)s];
    pointerImageNames[(size_t)s] = pointerImageFor(metadataText(internalKey(s)));
    slot.pointer.setFilmStrip(ThemeImageSource::getImage(pointerImageNames[(size_t)s]), 45, false);
    // The size is recorded again after the strip change, so that the layout below works from the
    // pointer's present size and not from an earlier one.
    if (auto* helper = getResizeHelper())
        helper->setRecordedSize(slot.pointer, slot.pointer.getWidth(), slot.pointer.getHeight());
    slot.pointer.repaint();
    onResized();
}

// Rebuilds a slot's external menu from the stored path. The ids are fixed: 1 loads, 2 removes, 3
// shows the file, and from 4 on come the folder's .wav files, so id 6 is externalFiles[2]. With no
// path, or one that leads to no .wav file, the load entry stands alone and the box's text tells
// which case it is.
void CabinetV2View::rebuildExternalIRMenu(int s)
{
    auto& slot = *slots[(size_t)s];
    auto& box = slot.externalBox;
    const auto path = metadataText(externalKey(s));
    box.clear(juce::dontSendNotification);
    box.addItem("Load...", 1);
    slot.externalFiles.clear();
    juce::String error;
    if (path.isEmpty())
        box.setTextWhenNothingSelected("No external IR selected");
    else if (const juce::File file(path); juce::File::isAbsolutePath(path) && isWavFile(file))
    {
        box.addSeparator();
        // The files themselves are kept: a name rebuilt from its item's text loses the extension's case.
        auto wavs = file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*");
        // Tested as in isWavFile, so a stored file with an extension such as ".WAV" is still in
        // the list and can be selected below.
        wavs.removeIf([](const juce::File& f) { return !f.getFileExtension().equalsIgnoreCase(".wav"); });
        slot.externalFiles.assign(wavs.begin(), wavs.end());
        // Natural order puts "Take 2" before "Take 10". The ids are given out by position just
        // below, so the list must not be reordered afterwards.
        std::stable_sort(slot.externalFiles.begin(), slot.externalFiles.end(),
                         [](const juce::File& a, const juce::File& b) {
                             return a.getFileNameWithoutExtension().compareNatural(b.getFileNameWithoutExtension()) < 0;
                         });
        int id = 4;
        for (const auto& f : slot.externalFiles)
            box.addItem(f.getFileNameWithoutExtension(), id++);
        box.addSeparator();
        box.addItem("Remove", 2);
#if JUCE_MAC
        box.addItem("Show in Finder", 3);
#else
        box.addItem("Show in Explorer", 3);
#endif
        for (size_t i = 0; i < slot.externalFiles.size(); ++i)
            if (slot.externalFiles[i] == file)
            {
                // A notification here would run onChange, which would choose and store the file
                // again.
                box.setSelectedId(4 + (int)i, juce::dontSendNotification);
                break;
            }
        // A file can exist and still not be playable: it stays selected and the reason appears
        // under the box. In the other two cases the text is empty and clears an earlier message.
        error = whyImpulseResponseCannotPlay(path);
    }
    else
        box.setTextWhenNothingSelected("Error: selected external IR doesn't exist");
    slot.externalError.setText(error, juce::dontSendNotification);
    // Lets refreshAll notice a path changed elsewhere, for example by an undo, without reading the
    // folder each time.
    slot.lastExternalPath = path;
    // Separators are not counted. Three files make 6 items with the load, remove and show entries,
    // so 1 and 3 are passed, which covers just the files; without a usable path it is 1 and -2, an
    // empty range.
    slot.externalCycle.setCycleRange(1, box.getNumItems() - 3);
}

void CabinetV2View::chooseExternalIR(int s, const juce::File& file)
{
    // Checked before the write, so a file that cannot be played leaves the stored path as it was.
    auto why = whyImpulseResponseCannotPlay(file.getFullPathName());
    if (why.isEmpty())
    {
        const auto written = processor.getAudioApplication().setProgramMetadataUndoable(
            externalKey(s), Ferrox::String(file.getFullPathName()));
        if (!written.ok)
            why = "Error: " + written.message.toJuceString();
    }
    // Also when nothing was written: the box then shows the stored file again, not the refused one.
    rebuildExternalIRMenu(s);
    // Has to follow the rebuild, which puts its own text into this label.
    slots[(size_t)s]->externalError.setText(why, juce::dontSendNotification);
}

// Picking an entry such as "Load..." selects it in the box, so the handled choices lead to a
// rebuild that shows the stored file again. Id 0, nothing selected, is ignored, as is an id past
// the end of the file list.
void CabinetV2View::handleExternalIRChoice(int s)
{
    auto& slot = *slots[(size_t)s];
    auto& app = processor.getAudioApplication();
    const int id = slot.externalBox.getSelectedId();
    const auto stored = metadataText(externalKey(s));
    if (id == 1)
    {
        if (!dialogs.choose)
        {
            rebuildExternalIRMenu(s);
            return;
        }
        // The answer may come when the view is gone, and the SafePointer is null then. An empty
        // File means that nothing was chosen, so only the box is put back.
        juce::Component::SafePointer<CabinetV2View> safe(this);
        dialogs.choose({ "Select an Impulse Response .wav file to load...", juce::File(), "*.wav", false },
                       [safe, s](const juce::File& chosen)
                       {
                           if (safe == nullptr)
                               return;
                           if (chosen != juce::File())
                               safe->chooseExternalIR(s, chosen);
                           else
                               safe->rebuildExternalIRMenu(s);
                       });
    }
    else if (id == 2)
    {
        (void)app.setProgramMetadataUndoable(externalKey(s), Ferrox::String(""));
        rebuildExternalIRMenu(s);
    }
    else if (id == 3)
    {
        // juce::File expects an absolute path, so any other stored text, an empty one included, is
        // not revealed.
        if (dialogs.reveal && juce::File::isAbsolutePath(stored))
            dialogs.reveal(juce::File(stored));
        rebuildExternalIRMenu(s);
    }
    else if (id >= 4 && (size_t)(id - 4) < slot.externalFiles.size())
        chooseExternalIR(s, slot.externalFiles[(size_t)(id - 4)]);
}

// Runs after the button has toggled itself. Switching off sets the status to 0 and keeps the mode.
// Switching on writes mode and status only where they differ: with the slot on in internal mode, a
// click on the external button changes the mode alone. The other button is cleared without a
// notification, which would come back here as a switch-off and set the status to 0.
void CabinetV2View::statusClicked(Slot& slot, bool internal)
{
    auto& app = processor.getAudioApplication();
    auto& button = internal ? slot.internalStatus : slot.externalStatus;
    if (!button.getToggleState())
    {
        setParameterInGesture(app, slot.statusParameter(), 0.0f);
        return;
    }
    const auto& mode = internal ? StateIds::TracerAmpCabIRModeInternal : StateIds::TracerAmpCabIRModeExternal;
    // The mode goes first, so the slot is not switched on while the other source is still
    // selected.
    if (metadataText(modeKey(slot.index)) != mode.toJuceString())
        (void)app.setProgramMetadataUndoable(modeKey(slot.index), mode);
    if (value(slot.statusParameter()) < 0.5f)
        setParameterInGesture(app, slot.statusParameter(), 1.0f);
    (internal ? slot.externalStatus : slot.internalStatus).setToggleState(false, juce::dontSendNotification);
}

void CabinetV2View::buttonClicked(juce::Button* button)
{
    for (auto& slot : slots)
    {
        if (button == &slot->internalStatus)
            statusClicked(*slot, true);
        else if (button == &slot->externalStatus)
            statusClicked(*slot, false);
    }
}

void CabinetV2View::placePointer(Slot& slot)
{
    if (auto* helper = getResizeHelper())
    {
        const auto c = pointerCentre(slot.index, value(slot.parameter(0)), value(slot.parameter(1)));
        CentredPlacement::setScaledPosition(*helper, slot.pointer, (int)std::lround(c.x), (int)std::lround(c.y));
    }
}

void CabinetV2View::refreshAll()
{
    auto& app = processor.getAudioApplication();
    // Gathered for both slots up front, because the balance controls at the end depend on the two
    // together.
    bool on[2], internal[2];
    for (int s = 0; s < 2; ++s)
    {
        on[s] = value(slots[(size_t)s]->statusParameter()) >= 0.5f;
        // Any text other than the internal mode's, an empty one included, counts as external.
        internal[s] = metadataText(modeKey(s)) == StateIds::TracerAmpCabIRModeInternal.toJuceString();
    }

    for (int s = 0; s < 2; ++s)
    {
        auto& slot = *slots[(size_t)s];
        for (int k = 0; k < numKnobs; ++k)
            slot.knobs[(size_t)k]->setValue(value(slot.parameter(knobSpecs[k].offset)), juce::dontSendNotification);
        slot.level.setValue(value(slot.parameter(levelOffset)), juce::dontSendNotification);
        slot.phase.setToggleState(value(slot.parameter(phaseOffset)) >= 0.5f, juce::dontSendNotification);

        // Each space becomes a line break, so a text such as "-6 dB" shows the number above its
        // unit.
        if (auto* levelParameter = app.getParameters()[slot.parameter(levelOffset)])
            slot.levelText.setText(levelParameter->getCurrentValueAsText().replace(" ", "\n"),
                                   juce::dontSendNotification);

        // At most one of the two is lit. With the slot off both are dark, though the stored mode
        // stays.
        slot.internalStatus.setToggleState(on[s] && internal[s], juce::dontSendNotification);
        slot.externalStatus.setToggleState(on[s] && !internal[s], juce::dontSendNotification);

        const auto cabinet = metadataText(internalKey(s));
        // Compared first, because updateMicPointerImage fetches a strip and lays out the whole
        // view. The box's text is set silently, or onChange would store the name again.
        if (slot.internalBox.getText() != cabinet)
        {
            slot.internalBox.setText(cabinet, juce::dontSendNotification);
            updateMicPointerImage(s);
        }
        if (metadataText(externalKey(s)) != slot.lastExternalPath)
            rebuildExternalIRMenu(s);

        // A new distance (the scale's only input) places the pointer again below, through the new transform; its
        // centre is never read back from its rounded, transformed bounds, which would drift.
        const double d = value(slot.parameter(2));
        // Runs from 0.45 to 0.5 and has to match the scale set in onResized.
        slot.pointer.setTransform(juce::AffineTransform::scale((float)(0.45 + 0.05 * d)));
        // The pointer uses only the first 40 % of its range: angle 0.5 sets it to 0.2 and angle 1
        // to 0.4.
        slot.pointer.setValue(0.4 * value(slot.parameter(3)), juce::dontSendNotification);
        // The same limits as in pointerCentre: with X at 0.5, stored Y values of 0.64 and 0.66
        // both become 0.62, so going from one to the other moves nothing.
        double x = value(slot.parameter(0)), y = std::clamp((double)value(slot.parameter(1)), 0.0, 0.62);
        clampToUnitCircle(x, y);
        if (x != slot.lastX || y != slot.lastY || d != slot.lastDistance)
        {
            placePointer(slot);
            slot.lastX = x;
            slot.lastY = y;
            slot.lastDistance = d;
        }

        // Distance, angle, speaker and pointer belong to the internal cabinet and are disabled
        // with an external file. Resonance, the two filters, level and phase work with either
        // source. A slot that is off has all of these and both boxes disabled.
        const bool internalOn = on[s] && internal[s];
        const bool externalOn = on[s] && !internal[s];
        const auto enable = [](juce::Component& c, bool enabled, bool fade)
        {
            c.setEnabled(enabled);
            if (fade)
                c.setAlpha(enabled ? 1.0f : disabledAlpha);
        };
        for (int k = 0; k < numKnobs; ++k)
        {
            const bool enabled = (k == distance || k == angle) ? internalOn : on[s];
            enable(*slot.knobs[(size_t)k], enabled, true);
            enable(*captions[(size_t)(s * numKnobs + k)], enabled, false);
        }
        for (juce::Component* c : { (juce::Component*)&slot.internalBox, (juce::Component*)&slot.internalCycle })
            enable(*c, internalOn, false);
        enable(slot.pointer, internalOn, true);
        enable(slot.speaker, internalOn, true);
        for (juce::Component* c : { (juce::Component*)&slot.externalBox, (juce::Component*)&slot.externalCycle })
            enable(*c, externalOn, false);
        enable(slot.level, on[s], true);
        enable(slot.levelText, on[s], false);
        enable(slot.phase, on[s], false);
    }

    // The balance is the second slot's share: 0.25 shows 75% on the left and 25% on the right.
    const float b = value(balanceParameter);
    balanceLabels[0].setText(juce::String(juce::roundToInt((1.0f - b) * 100.0f)) + "%", juce::dontSendNotification);
    balanceLabels[1].setText(juce::String(juce::roundToInt(b * 100.0f)) + "%", juce::dontSendNotification);
    balance.setValue(b, juce::dontSendNotification);
    const bool anyOn = on[0] || on[1];
    balance.setEnabled(anyOn);
    balance.setAlpha(anyOn ? 1.0f : disabledAlpha);
    for (auto& label : balanceLabels)
        label.setEnabled(anyOn);
}

void CabinetV2View::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // Integer division: 1089 / 2 = 544, so the knob columns stand at 504 and 584, either side of
    // the balance slider.
    const int c = baseWidth / 2;
    for (int s = 0; s < 2; ++s)
    {
        auto& slot = *slots[(size_t)s];
        const bool first = s == 0;
        const int knobX = first ? c - 40 : c + 40;
        for (int k = 0; k < numKnobs; ++k)
        {
            // The transform has to be set before the placement, which works through it.
            slot.knobs[(size_t)k]->setTransform(juce::AffineTransform::scale(0.2f));
            CentredPlacement::setScaledBounds(*helper, *slot.knobs[(size_t)k], knobX, knobSpecs[k].y);
            CentredPlacement::setScaledBounds(*helper, *captions[(size_t)(s * numKnobs + k)], knobX,
                                              knobSpecs[k].y + 21);
            CentredPlacement::setScaledPosition(*helper, *slot.labels[(size_t)k], knobX, knobSpecs[k].y - 30);
        }
        const int sideX = first ? 34 : baseWidth - 34;
        CentredPlacement::setScaledBounds(*helper, slot.levelText, sideX, 420);
        CentredPlacement::setScaledBounds(*helper, slot.level, sideX, 520);
        CentredPlacement::setScaledBounds(*helper, slot.phase, sideX, 620);
        // boxX is the middle of the slot's pad, so box, speaker and pad line up. The right-hand
        // values are not exact mirrors (1089 - 258 = 831, not 833), so they cannot be derived from
        // the left-hand ones.
        const int toggleX = first ? 73 : 1018, cycleX = first ? 108 : 983, boxX = first ? 258 : 833;
        CentredPlacement::setScaledBounds(*helper, slot.internalStatus, toggleX, 364);
        CentredPlacement::setScaledBounds(*helper, slot.internalCycle, cycleX, 364);
        CentredPlacement::setScaledBounds(*helper, slot.internalBox, boxX, 364);
        CentredPlacement::setScaledBounds(*helper, slot.externalStatus, toggleX, 389);
        CentredPlacement::setScaledBounds(*helper, slot.externalCycle, cycleX, 389);
        CentredPlacement::setScaledBounds(*helper, slot.externalBox, boxX, 389);
        CentredPlacement::setScaledBounds(*helper, slot.externalError, boxX, 409);

        const auto image = slot.speaker.getImage();
        // Done only until a size is on record: an image 900 pixels wide counts as 297 base pixels.
        if (image.isValid() && helper->findRecordedSize(slot.speaker) == nullptr)
            helper->setRecordedSize(slot.speaker, (int)(image.getWidth() * 0.33), (int)(image.getHeight() * 0.33));
        CentredPlacement::setScaledBounds(*helper, slot.speaker, boxX, 590);
        slot.pointer.setTransform(juce::AffineTransform::scale((float)(0.45 + 0.05 * value(slot.parameter(2)))));
        // Centred on the pad first; placePointer then moves it to the stored X and Y.
        CentredPlacement::setScaledBounds(*helper, slot.pointer, boxX, 590);
        placePointer(slot);
    }
    CentredPlacement::setScaledBounds(*helper, balance, c, 364);
    CentredPlacement::setScaledBounds(*helper, balanceLabels[0], c - 113, 364);
    CentredPlacement::setScaledBounds(*helper, balanceLabels[1], c + 113, 364);
}

void CabinetV2View::onVisibilityChanged()
{
    if (!isVisible())
        return;
    for (int s = 0; s < 2; ++s)
    {
        auto& box = slots[(size_t)s]->internalBox;
        // Text and pointer strip are set again after the refill, from the stored name. The text
        // goes in without a notification, so showing the view does not store the name anew.
        box.refillCabinetList();
        box.setText(metadataText(internalKey(s)), juce::dontSendNotification);
        updateMicPointerImage(s);
    }
}

void CabinetV2View::updateTheme()
{
    auto& laf = BrevantLookAndFeel::getInstance();
    const auto text = laf.getTextColour();
    const auto back = laf.getBackgroundColour();
    const auto knobStrip = laf.getKnobFooterImage();
    const auto icon = [](const char* name, juce::Colour colour)
    {
        auto d = ThemeImageSource::getDrawable(name);
        if (d != nullptr)
            d->replaceColour(juce::Colours::black, colour);
        return d;
    };
    const auto styleToggle = [&](juce::DrawableButton& button, const char* name)
    {
        auto normal = icon(name, text);
        auto lit = icon(name, laf.getAccentColour());
        // The button makes its own copies of the drawables, so these two may end with the lambda.
        // If neither icon was found, the button keeps the images it has.
        if (normal != nullptr || lit != nullptr)
            button.setImages(normal.get(), nullptr, nullptr, nullptr, lit.get());
        // The background is the same on and off, so the icon's colour alone tells a lit button
        // from a dark one.
        button.setColour(juce::TextButton::buttonColourId, back);
        button.setColour(juce::TextButton::buttonOnColourId, back);
        button.setColour(juce::ComboBox::outlineColourId, text.withAlpha(0.5f));
    };
    for (auto& slot : slots)
    {
        for (auto* box : { (juce::ComboBox*)&slot->internalBox, &slot->externalBox })
        {
            box->setColour(juce::ComboBox::backgroundColourId, back);
            box->setColour(juce::ComboBox::textColourId, text);
            box->setColour(juce::ComboBox::arrowColourId, text);
            box->setColour(juce::ComboBox::focusedOutlineColourId, text);
            box->setColour(juce::ComboBox::outlineColourId, text.withAlpha(0.5f));
        }
        for (auto& knob : slot->knobs)
            knob->setFilmStrip(knobStrip, 111, false);
        styleToggle(slot->phase, "IconNull.svg");
        styleToggle(slot->internalStatus, "IconPower.svg");
        styleToggle(slot->externalStatus, "IconPower.svg");
        slot->levelText.setColour(juce::Label::textColourId, text);
        slot->externalError.setColour(juce::Label::textColourId, text);
        for (auto* slider : { (juce::Slider*)&slot->level })
        {
            slider->setColour(juce::Slider::thumbColourId, laf.getAccentColour());
            slider->setColour(juce::Slider::backgroundColourId, laf.getSecondaryColour());
            slider->setColour(juce::Slider::trackColourId, laf.getSecondaryColour());
        }
        slot->internalCycle.updateIcons();
        slot->externalCycle.updateIcons();
    }
    balance.setColour(juce::Slider::thumbColourId, laf.getAccentColour());
    balance.setColour(juce::Slider::backgroundColourId, laf.getSecondaryColour());
    balance.setColour(juce::Slider::trackColourId, laf.getSecondaryColour());
    for (auto& caption : captions)
        caption->setColour(juce::Label::textColourId, text);
    for (auto& label : balanceLabels)
        label.setColour(juce::Label::textColourId, text);
    // The knob strips have been replaced, so the view is laid out again; without a helper nothing
    // can be placed yet.
    if (getResizeHelper() != nullptr)
        onResized();
}

// Tests the pointer's rectangle after scaling, so its transparent corners count as well. Should
// both contain the position, the first slot wins.
CabinetV2View::Slot* CabinetV2View::slotAt(juce::Point<int> position)
{
    for (auto& slot : slots)
        if (slot->pointer.getBoundsInParent().contains(position))
            return slot.get();
    return nullptr;
}

void CabinetV2View::mouseDown(const juce::MouseEvent& e)
{
    auto* slot = slotAt(e.getMouseDownPosition());
    if (slot == nullptr)
        return;
    if (e.mods.isRightButtonDown())
        slot->angleDrag = true;
    else
        slot->padDrag = true;
    // Only the angle needs a start value, since a pad drag follows the mouse's absolute position.
    slot->startAngle = value(slot->parameter(3));
}

void CabinetV2View::mouseDrag(const juce::MouseEvent& e)
{
    auto& app = processor.getAudioApplication();
    const double f = getResizeHelper() != nullptr ? getResizeHelper()->getScaleFactor() : 1.0;
    // mouseDown flags one slot, so a drag that wanders over the other pad keeps moving the
    // microphone it began on.
    for (auto& slot : slots)
    {
        if (slot->padDrag)
        {
            const double left = slot->padLeft;
            // Press position plus drag distance is where the mouse is now, and dividing by f gives
            // base pixels. In the first slot (258, 590) gives X = (258 - 133) / 250 = 0.5 and Y =
            // (590 - 465) / 250 = 0.5.
            const double px = (e.getMouseDownX() + e.getDistanceFromDragStartX()) / f;
            // The bottom edge limits Y to (637 - 465) / 250 = 0.688, further than the 0.62 where
            // the drawing stops.
            const double py =
                std::clamp((e.getMouseDownY() + e.getDistanceFromDragStartY()) / f, 0.0, (double)baseHeight);
            double x = px < left ? 0.0 : (px > left + padSize ? 1.0 : (px - left) / padSize);
            double y = py < padTop ? 0.0 : (py > padTop + padSize ? 1.0 : (py - padTop) / padSize);
            clampToUnitCircle(x, y);
            setParameterInGesture(app, slot->parameter(0), (float)x);
            setParameterInGesture(app, slot->parameter(1), (float)y);
        }
        else if (slot->angleDrag)
        {
            // At scale 2 the full range takes 142 pixels: starting from 0.5, a drag of 71 pixels
            // up gives a travel of -0.25 and so 0.5 + 0.5 = 1. Upward distances are negative,
            // hence the minus.
            const double a =
                std::clamp(slot->startAngle - 2.0 * travel(e.getDistanceFromDragStartY(), 71.0 * f), 0.0, 1.0);
            setParameterInGesture(app, slot->parameter(3), (float)a);
            slot->angleDragged = true;
        }
    }
}

void CabinetV2View::mouseUp(const juce::MouseEvent& e)
{
    // The place of release picks the slot, and JUCE still reports the released button here. The
    // flags are cleared afterwards, in both slots, because this test needs angleDragged.
    for (auto& slot : slots)
        if (!slot->angleDragged && e.mods.isRightButtonDown() &&
            slot->pointer.getBoundsInParent().contains(e.getPosition()))
        {
            showPadMenu(slot->index);
            break;
        }
    for (auto& slot : slots)
        slot->padDrag = slot->angleDrag = slot->angleDragged = false;
}

void CabinetV2View::mouseDoubleClick(const juce::MouseEvent& e)
{
    auto* slot = slotAt(e.getPosition());
    if (slot == nullptr)
        return;
    auto& app = processor.getAudioApplication();
    // Puts the microphone on the pad's middle with distance and angle at 0; mode, cabinet and the
    // other knobs stay as they are.
    setParameterInGesture(app, slot->parameter(0), 0.5f);
    setParameterInGesture(app, slot->parameter(1), 0.5f);
    setParameterInGesture(app, slot->parameter(2), 0.0f);
    setParameterInGesture(app, slot->parameter(3), 0.0f);
}

void CabinetV2View::showPadMenu(int s)
{
    juce::Component::SafePointer<CabinetV2View> safe(this);
    // Copied into the callback, so that it needs no slot when the menu answers later; if the view
    // is gone by then, nothing is applied.
    const int x = slots[(size_t)s]->parameter(0), y = slots[(size_t)s]->parameter(1);
    CabinetPadMenu::make().showMenuAsync(juce::PopupMenu::Options().withMousePosition(),
                                         [safe, x, y](int result)
                                         {
                                             if (safe != nullptr)
                                                 CabinetPadMenu::apply(safe->processor.getAudioApplication(), result, x,
                                                                       y);
                                         });
}
