/*
 * Sets up the delay pedal for MultiModelPedal and adds what the Design does not cover: a tap-tempo
 * button and two readouts sharing one spot, milliseconds when unsynced and a tempo division when
 * synced. makeControlTable and makeDesign supply the data, layoutExtras places the additions at
 * the end of a layout, and refreshAll picks the readout and enables tapping by the sync parameter.
 * buttonClicked turns the gap since the last tap into the time parameter's value.
 */
#include "views/devices/PedalDelayComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/TempoDivisionNames.h"
#include "views/devices/CentredPlacement.h"
#include "views/devices/EffectPedalRows.h"
#include "views/devices/PedalClock.h"

using namespace EffectPedalRows;

namespace
{
using Show = MultiModelPedal::RowSetting::Show;
constexpr int timeParameter = 76;
constexpr int tempoParameter = 77;
const juce::Colour readoutColour(137, 167, 170);
// A full tap interval: the longest delay time, in ms.
constexpr double tapRangeMs = 2000.0;

MultiModelPedal::RowSetting show(int row, Show how)
{
    MultiModelPedal::RowSetting s;
    s.row = row;
    s.show = how;
    return s;
}
} // namespace

// Row numbers index this list, so its order has to match the row constants used in makeDesign.
// Entries at (0, 0) are placed by the model; the four at y 145 keep that position in every model.
DeviceControlTable PedalDelayComponent::makeControlTable()
{
    auto tempoKnob = knob("tempo", tempoParameter, percent, 0, 0);
    return { footswitchAt(75, -97),
             ledAt(75, -67),
             metalToggle("sync switch", 78, 65, 34),
             metalToggle("position switch", 85, -65, 34),
             knob("mix", 80, percent, 0, 0),
             knob("time", timeParameter, { 1.0f, 2000.0f, 0, 0, "ms" }, 0, 0),
             tempoKnob,
             knob("feedback", 79, percent, 0, 0),
             knob("mod depth", 84, percent, -97, 145),
             knob("mod rate", 83, { 0.1f, 10.0f, 0, 1, "Hz" }, -33, 145),
             knob("HP filter", 81, { 20.0f, 1000.0f, 0, 0, "Hz" }, 33, 145),
             knob("LP filter", 82, { 1.0f, 22.05f, 0, 1, "KHz" }, 97, 145),
             knob("assignable 1", 183, percent, 0, 0),
             knob("assignable 2", 184, percent, 0, 0),
             knob("assignable 3", 185, percent, 0, 0) };
}

MultiModelPedal::Design PedalDelayComponent::makeDesign()
{
    Design design;
    design.metadataKey = Ferrox::MetadataKeys::delayModel;
    design.display = readoutColour;
    design.highlight = juce::Colour(69, 102, 117);
    design.comboCentre = atCx(0, 198);
    // The same parameter the sync switch controls. Below 0.5 the time knob shows, from 0.5 up the
    // tempo knob.
    design.syncParameter = 78;
    design.unsyncedRows = { time };
    design.syncedRows = { tempo };
    design.modelRows = { mix, time, tempo, feedback, assignable1, assignable2, assignable3 };
    // TIME follows both time and tempo, so it stays visible whichever of them the sync state
    // shows. The MOD and filter captions follow fixed rows: they hide with their knobs but sit at
    // their own centres, 35 below y 145.
    design.captions = { { "DELAY", 130, 24, false, 1.0f, atCx(-102, 198), {} },
                      { "MIX", 100, 11, false, 1.0f, {}, { mix } },
                      { "TIME", 100, 11, false, 1.0f, {}, { time, tempo } },
                      { "FEEDBACK", 100, 11, false, 1.0f, {}, { feedback } },
                      { "MOD DEPTH", 100, 11, false, 1.0f, atCx(-97, 180), { modDepth } },
                      { "MOD RATE", 100, 11, false, 1.0f, atCx(-33, 180), { modRate } },
                      { "HP FILTER", 100, 11, false, 1.0f, atCx(33, 180), { highPass } },
                      { "LP FILTER", 100, 11, false, 1.0f, atCx(97, 180), { lowPass } },
                      { "PRM1", 100, 11, false, 1.0f, {}, { assignable1 } },
                      { "PRM2", 100, 11, false, 1.0f, {}, { assignable2 } },
                      { "PRM3", 100, 11, false, 1.0f, {}, { assignable3 } },
                      { "BPM           SYNC", 100, 9, false, 1.0f, atCx(67, 34), {} },
                      { "PRE           POST", 100, 9, false, 1.0f, atCx(-63, 34), {} },
                      { "POWER", 100, 11, false, 1.0f, atCx(-97, 260), {} },
                      { "TAP TEMPO", 100, 11, false, 1.0f, atCx(97, 260), {} } };

    // Adds the settings every model needs. The rows time and tempo are left out because
    // applySyncVisibility decides which of them shows.
    auto withFixed = [](bool modRowShown, std::vector<RowSetting> settings)
    {
        for (const int row : { (int)mix, (int)feedback })
            settings.push_back(show(row, Show::shown));
        // Set to shown or hidden, not left at keep, so leaving Digital hides these four and coming
        // back restores them.
        for (const int row : { (int)modDepth, (int)modRate, (int)highPass, (int)lowPass })
            settings.push_back(show(row, modRowShown ? Show::shown : Show::hidden));
        return settings;
    };
    // An empty mapper keeps the label's current format. FLUTTER and CLIP rely on that: no model
    // sets another format for their rows, so the table's percent stays.
    auto assignable = [](int row, int caption, const char* text, std::optional<DeviceValueLabelFormat> mapper)
    {
        auto s = show(row, Show::shown);
        s.caption = caption;
        s.captionText = text;
        s.mapper = mapper;
        return s;
    };
    // Gives time and tempo one shared point, so flipping sync swaps the knobs in place.
    auto places = [](DeviceTablePoint timePlace, DeviceTablePoint mixPlace, DeviceTablePoint feedbackPlace,
                     std::vector<RowPlace> more)
    {
        more.insert(more.begin(), { { time, timePlace }, { tempo, timePlace }, { mix, mixPlace },
                                    { feedback, feedbackPlace } });
        return more;
    };
    const auto hidden1 = show(assignable1, Show::hidden), hidden2 = show(assignable2, Show::hidden),
               hidden3 = show(assignable3, Show::hidden);
    // Only Digital shows the modulation and filter knobs. Analog and Tape both use assignable 1 as
    // LP FILTER but with different ranges (900 to 4500 Hz, 1000 to 2400 Hz), so each sets the
    // mapper again.
    design.models = {
        { "DelayModelDigital", "Digital", withFixed(true, { hidden1, hidden2, hidden3 }),
          places(atCx(0, 74), atCx(-65, 74), atCx(65, 74), {}) },
        { "DelayModelAnalog", "Analog",
          withFixed(false, { assignable(assignable1, assignable1Caption, "LP FILTER",
                                        DeviceValueLabelFormat { 900.0f, 4500.0f, 0, 0, "Hz" }),
                             hidden2, hidden3 }),
          places(atCx(-33, 109), atCx(-97, 109), atCx(33, 109), { { assignable1, atCx(97, 109) } }) },
        { "DelayModelCassette", "Tape",
          withFixed(false, { assignable(assignable1, assignable1Caption, "LP FILTER",
                                        DeviceValueLabelFormat { 1000.0f, 2400.0f, 0, 0, "Hz" }),
                             assignable(assignable2, assignable2Caption, "FLUTTER", std::nullopt),
                             assignable(assignable3, assignable3Caption, "CLIP", std::nullopt) }),
          places(atCx(0, 74), atCx(-65, 74), atCx(65, 74),
                 { { assignable1, atCx(65, 145) }, { assignable2, atCx(-65, 145) }, { assignable3, atCx(0, 145) } }) },
        { "DelayModel50sEcho", "'50 Echo", withFixed(false, { hidden1, hidden2, hidden3 }),
          places(atCx(0, 109), atCx(-65, 109), atCx(65, 109), {}) },
    };
    return design;
}

PedalDelayComponent::PedalDelayComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : MultiModelPedal(processorIn, name, makeControlTable(), "PedalDelayBlank.png", makeDesign())
    , tapButton(ThemeImageSource::getImage("ButtonFootswitchV3.png"), true, juce::String())
{
    addMakeVisibleAndListen(&tapButton, -1);

    for (auto* readout : { &timeReadout, &divisionReadout })
    {
        readout->setFontAndHeightProportion(makeFont(getInterBoldTypeface(), 18.0f), 0.6f);
        readout->setSize(60, 18);
        readout->setJustificationType(juce::Justification::centred);
        readout->setMinimumHorizontalScale(1.0f);
        readout->setColour(juce::Label::backgroundColourId, readoutColour);
        readout->setColour(juce::Label::textColourId, juce::Colours::black);
        readout->setColour(juce::Label::outlineColourId, juce::Colours::black);
        addAndMakeVisible(*readout, -1);
    }

    // The division label reads the parameter itself: the names, not a number, follow the knob.
    getValueLabel(tempo)->valueToText = [this](float)
    { return getTempoDivisionNames()[divisionIndex(parameterValue(tempoParameter))]; };
    getValueLabel(tempo)->refreshText();

    MidiLearnTarget tapTarget;
    tapTarget.parameterIndex = timeParameter;
    tapTarget.minimum = 1.0f;
    tapTarget.maximum = 2000.0f;
    tapTarget.tap = true;
    tapButton.bindMidiLearn(&processor.getMidiLearnListener(), tapTarget, nullptr);
    // The base constructor could not reach this class's layoutExtras, and the button and readouts
    // did not exist yet, so the layout runs once more to place them.
    if (getResizeHelper() != nullptr)
        layoutForCurrentModel();
}

PedalDelayComponent::~PedalDelayComponent() = default;

int PedalDelayComponent::divisionIndex(float normalised) noexcept
{
    const int i = (int)(normalised * 21.0f);
    return juce::jlimit(0, 20, i);
}

void PedalDelayComponent::layoutExtras(Ferrox::juce_ext::ComponentResizeHelper& helper)
{
    const float cx = (float)helper.getBaseWidth() * 0.5f;
    tapButton.setTransform(juce::AffineTransform::scale(0.175f));
    CentredPlacement::setScaledBounds(helper, tapButton, atCx(97, 235).resolveX(cx), 235);
    for (auto* readout : { &timeReadout, &divisionReadout })
        CentredPlacement::setScaledBounds(helper, *readout, atCx(102, 198).resolveX(cx), 198);
}

void PedalDelayComponent::refreshAll()
{
    MultiModelPedal::refreshAll();
    const bool synced = isSynced();
    // Tapping writes the time parameter, whose knob is hidden while synced, so the button is
    // disabled and dimmed then.
    tapButton.setEnabled(!synced);
    tapButton.setAlpha(synced ? 0.4f : 1.0f);
    timeReadout.setVisible(!synced);
    divisionReadout.setVisible(synced);
    // The unsynced branch maps 0 to 1 onto 1 to 2000 ms and drops the fraction: 0.25 gives 500.75
    // and reads 500 ms.
    if (synced)
        divisionReadout.setText(getTempoDivisionNames()[divisionIndex(parameterValue(tempoParameter))],
                                juce::dontSendNotification);
    else
        timeReadout.setText(juce::String((int)(parameterValue(timeParameter) * 1999.0f + 1.0f)) + " ms",
                            juce::dontSendNotification);
}

void PedalDelayComponent::buttonClicked(juce::Button* button)
{
    if (button != &tapButton)
        return;
    const std::int64_t now = PedalClock::nowMs();
    // Subtracted as 64-bit integers and divided as double, because a float cannot hold
    // milliseconds since 1970 exactly. Taps 500 ms apart give 0.25. A gap over two seconds is
    // clamped to 1, the longest time, and a clock that went backwards gives 0.
    const float x = juce::jlimit(0.0f, 1.0f, (float)((double)(now - lastTapTime) / tapRangeMs));
    auto* parameter = getApplication().getParameters()[timeParameter];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(x);
    parameter->endChangeGesture();
    // Updated on each tap, so only the gap between the latest two taps counts.
    lastTapTime = now;
}
