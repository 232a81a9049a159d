/*
 * Four tremolo models are described as data, and the MultiModelPedal base receives that
 * description with the control table at construction. What is added here is the tap footswitch: a
 * click feeds a shared tap detector, its average interval becomes a rate in Hz, the processor
 * turns that into a normalised value, and the value is written to the host's rate parameter. While
 * the pedal is synced, refreshAll disables this path.
 */
#include "views/devices/PedalTremoloComponent.h"

#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "framework/ProgrammableComponent.h"
#include "framework/TapTempoDetector.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/TempoDivisionNames.h"
#include "views/devices/CentredPlacement.h"
#include "views/devices/EffectPedalRows.h"
#include "views/devices/PedalClock.h"

using namespace EffectPedalRows;

namespace
{
using Show = MultiModelPedal::RowSetting::Show;

// This and the next two lists are static because row settings keep only a pointer to them; a
// temporary list would leave that pointer dangling.
const juce::StringArray& phaseTexts()
{
    static const juce::StringArray texts { "A", "B", "C" };
    return texts;
}
const juce::StringArray& typeTexts()
{
    static const juce::StringArray texts { "Type 1", "Type 2" };
    return texts;
}
const juce::StringArray& directionTexts()
{
    static const juce::StringArray texts { "R-L", "L-R" };
    return texts;
}

MultiModelPedal::RowSetting show(int row, Show how)
{
    MultiModelPedal::RowSetting s;
    s.row = row;
    s.show = how;
    return s;
}
} // namespace

DeviceControlTable PedalTremoloComponent::makeControlTable()
{
    // The knobs' 0, 0 positions are not where they appear: each model's places in makeDesign
    // supply the real ones for the rows it shows.
    return { footswitchAt(110, -38),
             ledAt(110, 0),
             metalToggle("BPM sync", 188, 0, 215),
             knob("rate", rateParameter, { 1.0f, 10.0f, 0, 2, "Hz" }, 0, 0),
             knob("depth", 112, percent, 0, 0),
             knob("tempo division", 186, percent, 0, 0),
             knob("phase", 187, percent, 0, 0),
             knob("assignable 1", 189, percent, 0, 0),
             knob("assignable 2", 190, percent, 0, 0),
             knob("assignable 3", 191, percent, 0, 0) };
}

MultiModelPedal::Design PedalTremoloComponent::makeDesign()
{
    Design design;
    design.metadataKey = Ferrox::MetadataKeys::tremoloModel;
    design.display = juce::Colour(151, 189, 88);
    design.highlight = juce::Colour(80, 121, 37);
    design.comboCentre = atCx(0, 172);
    design.syncParameter = 188;
    // The sync switch swaps these two rows, which is why they also share one caption and, in each
    // model, one position.
    design.unsyncedRows = { rate };
    design.syncedRows = { tempoDivision };
    design.modelRows = { rate, depth, tempoDivision, phase, assignable1, assignable2, assignable3 };
    // Entries with a position stand still, while those with a row list belong to their knobs.
    // Order matters, because model settings refer to a caption by number, as with
    // assignable1Caption.
    design.captions = { { "TREMOLO", 130, 24, false, 1.0f, atCx(0, 195), {} },
                      { "RATE", 100, 11, false, 1.0f, {}, { rate, tempoDivision } },
                      { "DEPTH", 100, 11, false, 1.0f, {}, { depth } },
                      { "PHASE", 100, 11, false, 1.0f, {}, { phase } },
                      { "PRM1", 100, 11, false, 1.0f, {}, { assignable1 } },
                      { "PRM2", 100, 11, false, 1.0f, {}, { assignable2 } },
                      { "PRM3", 100, 11, false, 1.0f, {}, { assignable3 } },
                      { "BPM           SYNC", 100, 9, false, 1.0f, atCx(0, 215), {} },
                      { "POWER", 100, 11, false, 1.0f, atCx(-38, 263), {} },
                      { "TAP TEMPO", 100, 11, false, 1.0f, atCx(38, 263), {} } };

    // Takes the texts by reference and stores their address, so pass only the static lists above.
    // Pump gives -1 and null for the caption, whereas Vintage and Doppler supply "TYPE" and "DIR."
    // for the first assignable.
    auto stepped = [](int row, int steps, const juce::StringArray& texts, int caption, const char* captionText)
    {
        auto s = show(row, Show::shown);
        s.steps = steps;
        s.labels = &texts;
        s.caption = caption;
        s.captionText = captionText;
        return s;
    };
    auto model = [](const char* value, const char* name, RowSetting phaseSetting, RowSetting assignableSetting,
                    DeviceValueLabelFormat rateLabel, float rowY, std::optional<int> topRow)
    {
        Model m { value, name, {}, {} };
        m.settings = { phaseSetting, show(depth, Show::shown), assignableSetting,
                       show(assignable2, Show::hidden), show(assignable3, Show::hidden) };
        // Visibility of rate is a matter for the sync rows, so show keeps its default and only the
        // readout range is set per model.
        RowSetting rateSetting;
        rateSetting.row = rate;
        rateSetting.mapper = rateLabel;
        m.settings.push_back(rateSetting);
        m.places = { { rate, atCx(-38, rowY) }, { tempoDivision, atCx(-38, rowY) }, { depth, atCx(38, rowY) } };
        // Digital has no third knob and passes nullopt, so its main row sits at 93; the other
        // models use 117, leaving room for the extra knob at 59.
        if (topRow.has_value())
            m.places.push_back({ *topRow, atCx(0, 59) });
        return m;
    };
    // Digital reads 1 to 10 Hz and the others 0.01 to 100 Hz. buttonClicked makes the same split
    // when it passes its digital flag, so a new model has to be considered in both places.
    const DeviceValueLabelFormat digitalRate { 1.0f, 10.0f, 0, 2, "Hz" };
    const DeviceValueLabelFormat wideRate { 0.01f, 100.0f, 1, 2, "Hz" };
    design.models = {
        model("TremoloModelDigital", "Digital", show(phase, Show::hidden), show(assignable1, Show::hidden),
              digitalRate, 93, std::nullopt),
        model("TremoloModelPump", "Pump", stepped(phase, 3, phaseTexts(), -1, nullptr),
              show(assignable1, Show::hidden), wideRate, 117, (int)phase),
        model("TremoloModelVintage", "Vintage", show(phase, Show::hidden),
              stepped(assignable1, 2, typeTexts(), assignable1Caption, "TYPE"), wideRate, 117, (int)assignable1),
        model("TremoloModelDoppler", "Doppler", show(phase, Show::hidden),
              stepped(assignable1, 2, directionTexts(), assignable1Caption, "DIR."), wideRate, 117,
              (int)assignable1),
    };
    return design;
}

// The detector is shared by all tremolo pedals in the process, so its tap history belongs to no
// single pedal and outlives each of them.
Ferrox::TapTempoDetector& PedalTremoloComponent::tapTempo()
{
    static Ferrox::TapTempoDetector detector(3, 3000, 2.0, 960.0);
    return detector;
}

PedalTremoloComponent::PedalTremoloComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : MultiModelPedal(processorIn, name, makeControlTable(), "PedalTremoloBlank.png", makeDesign())
    , tapButton(ThemeImageSource::getImage("ButtonFootswitchV3.png"), true, juce::String())
{
    addMakeVisibleAndListen(&tapButton, -1);

    // The table gave the division knob a percent readout; this replaces it with the division
    // names, so their order must follow the parameter's steps.
    Ferrox::Array<Ferrox::String> names;
    for (const auto& text : getTempoDivisionNames())
        names.add(Ferrox::String(text));
    getValueLabel(tempoDivision)->setTextToValueMapper(std::make_unique<Ferrox::ParameterTextToValueMapper>(names));

    // A learned control aims at the same rate parameter that buttonClicked writes, over the wide
    // 0.01 to 100 span whichever model is active.
    MidiLearnTarget tapTarget;
    tapTarget.parameterIndex = rateParameter;
    tapTarget.minimum = 0.01f;
    tapTarget.maximum = 100.0f;
    tapTarget.tap = true;
    tapButton.bindMidiLearn(&processor.getMidiLearnListener(), tapTarget, nullptr);
    // During base construction tapButton does not exist yet and layoutExtras cannot be reached, so
    // the layout is run here.
    if (getResizeHelper() != nullptr)
        layoutForCurrentModel();
}

PedalTremoloComponent::~PedalTremoloComponent() = default;

void PedalTremoloComponent::layoutExtras(Ferrox::juce_ext::ComponentResizeHelper& helper)
{
    const float cx = (float)helper.getBaseWidth() * 0.5f;
    tapButton.setTransform(juce::AffineTransform::scale(0.175f));
    // Mirrors the power footswitch at -38. The "TAP TEMPO" caption in makeDesign uses the same
    // offset, so move both together.
    CentredPlacement::setScaledBounds(helper, tapButton, atCx(38, 235).resolveX(cx), 235);
}

void PedalTremoloComponent::refreshAll()
{
    MultiModelPedal::refreshAll();
    // With sync on, the tempo division sets the speed and a tapped rate would have no use, so the
    // button is dimmed and takes no clicks.
    const bool synced = isSynced();
    tapButton.setEnabled(!synced);
    tapButton.setAlpha(synced ? 0.4f : 1.0f);
}

void PedalTremoloComponent::buttonClicked(juce::Button* button)
{
    if (button != &tapButton)
        return;
    auto& detector = tapTempo();
    // Nothing is sent until the detector accepts the tap as completing a usable average.
    if (!detector.addTap(PedalClock::nowMs()))
        return;
    // The interval is in milliseconds, so 500 ms between taps gives 2 Hz.
    const auto rateHz = (float)(1000.0 / detector.getAverageInterval());

    // The engines belong to the audio thread: the processor hands them the rate at its next block and answers
    // the playing engine's normalised "Rate" from its range.
    const bool digital = currentModelValue() == "TremoloModelDigital";
    const float normalised = processor.tapTremoloRate(rateHz, digital);
    // A negative answer means there is no value to apply, and the host parameter stays untouched.
    if (normalised < 0.0f)
        return;
    // The gesture calls bracket the write so that a host recording automation sees one complete
    // edit; they must stay paired.
    auto* parameter = getApplication().getParameters()[rateParameter];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(normalised);
    parameter->endChangeGesture();
}
