/*
 * Answers lookups about trace types and tonestack models, and hands out the step names and button
 * texts of the tracer's workflows. One table of models feeds the lookups: a trace value goes
 * through a hash index to its row, while a chain id is searched row by row. Unknown input gives a
 * fallback or an empty result, not an error. Tables, index and texts are function-local statics,
 * built on first use and constant afterwards, so the returned references stay valid while the
 * program runs.
 */
#include "neural_tracer/identifiers/TracerIds.h"

#include <string>
#include <unordered_map>

namespace Ferrox::TracerIds
{

namespace
{

// Taking addresses keeps the list free of String copies; every pointer is dereferenced, so none
// may be null. The comparison is exact and case-sensitive.
bool isOneOf(const juce::String& text, std::initializer_list<const juce::String*> values)
{
    for (const auto* value : values)
        if (text == *value)
            return true;
    return false;
}

// Built once from the model table. getTonestackModels() must not call back into this function,
// since that would re-enter the static's initialisation.
const std::unordered_map<std::string, std::size_t>& tonestackIndex()
{
    static const std::unordered_map<std::string, std::size_t> index = []
    {
        std::unordered_map<std::string, std::size_t> rows;
        const auto& models = getTonestackModels();
        // The stored value is the row's position, not the number written in the row: the JCM800
        // row carries 3 but sits at position 2. emplace keeps the first row if a trace value
        // occurs twice.
        for (std::size_t i = 0; i < models.size(); ++i)
            rows.emplace(models[i].traceValue.toStdString(), i);
        return rows;
    }();
    return index;
}

// Null for an unknown trace value, so each caller picks its own fallback. A found row points into
// the static table and needs no ownership.
const TonestackModelInfo* findRow(const juce::String& traceValue)
{
    const auto& index = tonestackIndex();
    const auto found = index.find(traceValue.toStdString());
    return found == index.end() ? nullptr : &getTonestackModels()[found->second];
}

} // namespace

// The answer depends on both texts: TypeStompAmp gives true for Amplifier and Stomp but false for
// Cabinet and Microphone. A key other than these four gives false for every type, so false alone
// does not tell an unknown key from a field the type lacks.
bool traceTypeCarriesField(const juce::String& traceType, const juce::String& key)
{
    using namespace Trace;
    if (key == Amplifier)
        return isOneOf(traceType, { &TypeAmp, &TypeAmpCab, &TypeStompAmp, &TypeStompAmpCab, &TypeMergedAmp,
                                    &TypeMergedAmpCab, &TypeMergedStompAmp, &TypeMergedStompAmpCab });
    if (key == Cabinet || key == Microphone)
        return isOneOf(traceType, { &TypeAmpCab, &TypeStompAmpCab, &TypeMergedAmpCab, &TypeMergedStompAmpCab });
    if (key == Stomp)
        return isOneOf(traceType,
                       { &TypeStomp, &TypeStompAmp, &TypeStompAmpCab, &TypeMergedStompAmp, &TypeMergedStompAmpCab });
    return false;
}

String chainTraceTypeFor(const juce::String& traceType)
{
    if (traceType == Trace::TypeAmp)
        return Chain::Amp;
    if (traceType == Trace::TypeAmpCab)
        return Chain::AmpCab;
    if (traceType == Trace::TypeStomp)
        return Chain::Stomp;
    if (traceType == Trace::TypeStompAmp)
        return Chain::StompAmp;
    if (traceType == Trace::TypeStompAmpCab)
        return Chain::StompAmpCab;
    // The merged types have no branch above, so they end here with an empty String, just like
    // unknown text.
    return {};
}

// The count is part of the return type, so adding a row means changing it here, in the static
// below and in the declaration. Too many rows fail to compile; too few compile and leave default
// rows at the end.
const std::array<TonestackModelInfo, 33>& getTonestackModels()
{
    // The generic amp has to stay first, because findTonestackModel() falls back to position 0.
    // Row order is not number order: Bassman carries 2 but is the tenth row.
    static const std::array<TonestackModelInfo, 33> models { {
        { "TonestackModelGenericAmp", 0, "Generic Amp", 0, 2, "", "" },
        { "TonestackModelGenericStomp", 1, "Generic Stomp", 1, 0, "NeuralTracerTonestackModelMaxonOD808",
          "MaxonOD808" },
        { "TonestackModelJCM800", 3, "JCM800", 0, 2, "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
        { "TonestackModelEVH5150III", 6, "5150 III", 0, 2, "NeuralTracerTonestackModelEVH5150III", "EVH5150III" },
        { "TonestackModelPeavey5150", 7, "5150", 0, 2, "NeuralTracerTonestackModelPeavey5150", "Peavey5150" },
        { "TonestackModelDiezelVH4", 9, "VH4", 0, 2, "NeuralTracerTonestackModelDiezelVH4", "DiezelVH4" },
        { "TonestackModelBognerUberschall", 5, "Uberschall", 0, 2, "NeuralTracerTonestackModelBognerUberschall",
          "BognerUberschall" },
        { "TonestackModelMesaTripleCrown", 8, "Triple Crown", 0, 2, "NeuralTracerTonestackModelMesaTripleCrown",
          "MesaBoogieTripleCrown" },
        { "TonestackModelVoxAC30", 4, "AC30", 0, 2, "NeuralTracerTonestackModelVoxAC30", "VoxAC30" },
        { "TonestackModelFenderBassman", 2, "Bassman", 0, 2, "NeuralTracerTonestackModelFenderBassman",
          "FenderBassman" },
        { "TonestackModelAmpegSVT", 10, "SVT", 0, 2, "NeuralTracerTonestackModelAmpegSVT", "AmpegSVT" },
        { "TonestackModelDiezelHerbertCh2", 11, "Herbert - Channel 2", 0, 2,
          "NeuralTracerTonestackModelDiezelHerbertCh2", "DiezelHerbertCh2" },
        { "TonestackModelDriftwoodPurpleNightmareClean", 12, "Purple Nightmare - Clean Channel", 0, 2,
          "NeuralTracerTonestackModelDriftwoodPurpleNightmareClean", "DriftwoodPurpleNightmareClean" },
        { "TonestackModelDriftwoodPurpleNightmareLead", 13, "Purple Nightmare - Lead Channel", 0, 2,
          "NeuralTracerTonestackModelDriftwoodPurpleNightmareLead", "DriftwoodPurpleNightmareLead" },
        { "TonestackModelOrangeRockerverbClean", 14, "Rockerverb - Clean Channel", 0, 1,
          "NeuralTracerTonestackModelOrangeRockerverbClean", "OrangeRockerverbClean" },
        { "TonestackModelOrangeRockerverbDirty", 15, "Rockerverb - Dirty Channel", 0, 2,
          "NeuralTracerTonestackModelOrangeRockerverbDirty", "OrangeRockerverbDirty" },
        { "TonestackModelSoldanoSLO100", 16, "SLO-100", 0, 2, "NeuralTracerTonestackModelSoldanoSLO100",
          "SoldanoSLO100" },
        { "TonestackModelBossHM2", 17, "HM-2", 1, 1, "NeuralTracerTonestackModelBossHM2", "BossHM2" },
        { "TonestackModelHorizonDevicesPrecisionDrive", 18, "Precision Drive", 1, 0,
          "NeuralTracerTonestackModelHorizonDevicesPrecisionDrive", "HorizonDevicesPrecisionDrive" },
        { "TonestackModelMaxonOD808", 19, "OD808", 1, 0, "NeuralTracerTonestackModelMaxonOD808", "MaxonOD808" },
        { "TonestackModelIbanezTS9", 20, "TS9", 1, 0, "NeuralTracerTonestackModelMaxonOD808", "MaxonOD808" },
        { "TonestackModelXoticBBPreamp", 21, "BB Preamp", 1, 1, "NeuralTracerTonestackModelXoticBBPreamp",
          "XoticBBPreamp" },
        { "TonestackModelFenderHotRodDeville", 22, "Hot Rod DeVille", 0, 2,
          "NeuralTracerTonestackModelFenderHotRodDeville", "TonestackModelFenderHotRodDeville" },
        { "TonestackModelFenderTwin", 23, "Twin", 0, 2, "NeuralTracerTonestackModelFenderTwin",
          "TonestackModelFenderTwin" },
        { "TonestackModelHiwattCustom100DR103", 24, "Custom 100 DR103", 0, 2,
          "NeuralTracerTonestackModelHiwattCustom100DR103", "TonestackModelHiwattCustom100DR103" },
        { "TonestackModelMarshallJTM45", 25, "JTM45", 0, 2, "NeuralTracerTonestackModelMarshallJTM45",
          "TonestackModelMarshallJTM45" },
        { "TonestackModelMarshallSL100", 26, "SL100", 0, 2, "NeuralTracerTonestackModelMarshallSL100",
          "TonestackModelMarshallSL100" },
        { "TonestackModelMesaDualRectifier2ChOrange", 27, "Dual Rectifier 2Ch - Orange Channel", 0, 2,
          "NeuralTracerTonestackModelMesaDualRectifier2ChOrange", "TonestackModelMesaDualRectifier2ChOrange" },
        { "TonestackModelMesaDualRectifier2ChRed", 28, "Dual Rectifier 2Ch - Red Channel", 0, 2,
          "NeuralTracerTonestackModelMesaDualRectifier2ChRed", "TonestackModelMesaDualRectifier2ChRed" },
        { "TonestackModelEarthQuakerDevicesPlumes", 29, "Plumes", 1, 0,
          "NeuralTracerTonestackModelEarthQuakerDevicesPlumes", "TonestackModelEarthQuakerDevicesPlumes" },
        { "TonestackModelKlonCentaur", 30, "Centaur", 1, 0, "NeuralTracerTonestackModelKlonCentaur",
          "TonestackModelKlonCentaur" },
        { "TonestackModelTCIntegratedPreamp", 31, "Integrated Preamplifier", 1, 1,
          "NeuralTracerTonestackModelTCIntegratedPreamp", "TonestackModelTCIntegratedPreamp" },
        { "TonestackModelTech21BassDriverDI", 32, "Bass Driver DI", 1, 1,
          "NeuralTracerTonestackModelTech21BassDriverDI", "TonestackModelTech21BassDriverDI" },
    } };
    return models;
}

// Always returns a row, so a caller cannot tell an unknown value from a chosen generic amp.
const TonestackModelInfo& findTonestackModel(const juce::String& traceValue)
{
    const auto* row = findRow(traceValue);
    return row != nullptr ? *row : getTonestackModels()[0];
}

juce::String toChainTonestackId(const juce::String& traceValue)
{
    const auto* row = findRow(traceValue);
    // Two cases reach the default: no row at all, and a row without a chain id, such as the
    // generic amp. The null test must come first, as it guards the access to the row.
    return row != nullptr && row->chainId.isNotEmpty() ? row->chainId : defaultChainTonestackId;
}

juce::String toPlayerTonestackId(const juce::String& traceValue)
{
    const auto* row = findRow(traceValue);
    return row != nullptr && row->playerId.isNotEmpty() ? row->playerId : defaultPlayerTonestackId;
}

juce::String chainToPlayerTonestackId(const juce::String& chainId)
{
    // The generic amp's chain id is empty, so without this test an empty input would match that
    // row and return its empty player id instead of the default.
    if (chainId.isNotEmpty())
        for (const auto& row : getTonestackModels())
            if (row.chainId == chainId)
                return row.playerId;
    return defaultChainToPlayerTonestackId;
}

const juce::StringArray& getSingleTraceSteps()
{
    // A step's position differs between the workflows: "Tracing" is index 3 here but 2 in the
    // batch list, so an index is only meaningful with its own list.
    static const juce::StringArray steps { "Welcome", "Type", "Setup", "Tracing", "Settings", "Save" };
    return steps;
}

const juce::StringArray& getBatchSteps()
{
    static const juce::StringArray steps { "Welcome", "Setup", "Tracing" };
    return steps;
}

const juce::StringArray& getEditSteps()
{
    static const juce::StringArray steps { "Type", "Settings", "Info" };
    return steps;
}

const TracingButtonTexts& getSingleTracingButtonTexts()
{
    // The translation happens once, on the first call, so the language mappings must be set before
    // then; a later change does not reach these texts.
    static const TracingButtonTexts texts { juce::translate("Start Tracing"), juce::translate("Cancel Tracing"),
                                            juce::translate("Restart Tracing") };
    return texts;
}

const TracingButtonTexts& getBatchTracingButtonTexts()
{
    // Equal to the single-trace texts but held separately, so one workflow's wording can change
    // without the other's.
    static const TracingButtonTexts texts { juce::translate("Start Tracing"), juce::translate("Cancel Tracing"),
                                            juce::translate("Restart Tracing") };
    return texts;
}

} // namespace Ferrox::TracerIds
