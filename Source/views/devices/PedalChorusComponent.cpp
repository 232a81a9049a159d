/*
 * Describes the chorus pedal to MultiModelPedal as data: a control table, and a Design listing
 * four models with the rows each one shows, formats and places. It adds no behaviour of its own;
 * the base applies the data for the stored model. The Row and CaptionIndex enums index the control
 * and caption lists, so both lists must keep the enum order.
 */
#include "views/devices/PedalChorusComponent.h"

#include "framework/MetadataKeys.h"
#include "views/devices/EffectPedalRows.h"

using namespace EffectPedalRows;

namespace
{
using Show = MultiModelPedal::RowSetting::Show;

// Static because RowSetting::labels keeps only a pointer, which is read each time a model is
// applied, after makeDesign has returned.
const juce::StringArray& typeTexts()
{
    static const juce::StringArray texts { "Type 1", "Type 2" };
    return texts;
}
} // namespace

// The knobs are given (0, 0) because all six are in modelRows, so the current model's places
// decide where they go.
DeviceControlTable PedalChorusComponent::makeControlTable()
{
    return { PedalRows::footswitch(96),
             PedalRows::led(96),
             knob("rate", 97, { 0.1f, 5.0f, 1, 1, "Hz" }, 0, 0),
             knob("depth", 98, percent, 0, 0),
             knob("level", 99, percent, 0, 0),
             knob("assignable 1", 180, percent, 0, 0),
             knob("assignable 2", 181, percent, 0, 0),
             knob("assignable 3", 182, percent, 0, 0) };
}

MultiModelPedal::Design PedalChorusComponent::makeDesign()
{
    Design design;
    design.metadataKey = Ferrox::MetadataKeys::chorusModel;
    design.display = juce::Colour(198, 170, 87);
    design.highlight = juce::Colour(128, 101, 35);
    design.comboCentre = atCx(0, 172);
    design.modelRows = { rate, depth, level, assignable1, assignable2, assignable3 };
    design.captions = { { "CHORUS", 130, 24, false, 1.0f, atCx(0, 195), {} },
                      { "RATE", 100, 11, false, 1.0f, {}, { rate } },
                      { "DEPTH", 100, 11, false, 1.0f, {}, { depth } },
                      { "LEVEL", 100, 11, false, 1.0f, {}, { level } },
                      { "PRM1", 100, 11, false, 1.0f, {}, { assignable1 } },
                      { "PRM2", 100, 11, false, 1.0f, {}, { assignable2 } },
                      { "PRM3", 100, 11, false, 1.0f, {}, { assignable3 } } };

    // Each model that shows the rate sets a mapper of its own, since the label would otherwise
    // keep the last model's range.
    auto rateSetting = [](DeviceValueLabelFormat mapper)
    {
        RowSetting s;
        s.row = rate;
        s.show = Show::shown;
        s.mapper = mapper;
        return s;
    };
    auto show = [](int row, Show how)
    {
        RowSetting s;
        s.row = row;
        s.show = how;
        return s;
    };
    // Only Juno uses this. Its two steps, labels and TYPE caption outlast a switch to another
    // model, but the others hide the row.
    RowSetting typeSwitch = show(assignable1, Show::shown);
    typeSwitch.steps = 2;
    typeSwitch.labels = &typeTexts();
    typeSwitch.caption = assignable1Caption;
    typeSwitch.captionText = "TYPE";
    const std::vector<RowSetting> hideAssignables { show(assignable2, Show::hidden),
                                                    show(assignable3, Show::hidden) };

    // Appends the shared settings, so assignables 2 and 3 are hidden in all four models.
    auto model = [&](const char* value, const char* name, std::vector<RowSetting> settings,
                     std::vector<RowPlace> places)
    {
        settings.insert(settings.end(), hideAssignables.begin(), hideAssignables.end());
        return Model { value, name, std::move(settings), std::move(places) };
    };
    const std::vector<RowPlace> threeKnobs { { rate, atCx(-38, 117) },
                                             { depth, atCx(0, 59) },
                                             { level, atCx(38, 117) } };
    // Each model states shown or hidden for every knob, because an omitted row would keep the
    // state left by the model before: Digital must show the depth again that Juno hid. Hidden rows
    // get no place.
    design.models = {
        model("ChorusModelDigital", "Digital",
              { rateSetting({ 0.1f, 5.0f, 1, 1, "Hz" }), show(depth, Show::shown), show(level, Show::shown),
                show(assignable1, Show::hidden) },
              threeKnobs),
        model("ChorusModelEnsemble", "Ensemble",
              { rateSetting({ 0.01f, 100.0f, 1, 2, "Hz" }), show(depth, Show::shown), show(level, Show::shown),
                show(assignable1, Show::hidden) },
              threeKnobs),
        model("ChorusModelJuno", "Juno",
              { show(rate, Show::hidden), show(depth, Show::hidden), show(level, Show::shown), typeSwitch },
              { { level, atCx(38, 93) }, { assignable1, atCx(-38, 93) } }),
        model("ChorusModelPhaserChorus", "Phaser Chorus",
              { rateSetting({ 0.2f, 10.0f, 0, 2, "Hz" }), show(depth, Show::hidden), show(level, Show::shown),
                show(assignable1, Show::hidden) },
              { { rate, atCx(-38, 93) }, { level, atCx(38, 93) } }),
    };
    return design;
}

PedalChorusComponent::PedalChorusComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : MultiModelPedal(processorIn, name, makeControlTable(), "PedalChorusBlank.png", makeDesign())
{
}
