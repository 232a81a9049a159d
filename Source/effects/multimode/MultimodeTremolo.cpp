/*
 * Presents four engines of one tremolo type as four named models behind a single set of knobs. The
 * constructor builds the engines, hands over the preset table and then declares the knobs; after
 * that, onParameterValueChanged() translates each knob it handles into engine parameters. Depth,
 * rate, tempo and host sync go to all four engines alike, while phase and the first assignable
 * knob set different parameters on particular models.
 */
#include "effects/multimode/MultimodeTremolo.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
constexpr std::array<const char*, 4> modelNames { "Pump", "Vintage", "Vowel", "Doppler" };
// These values are engine indices and follow the order of modelNames, so the two must be reordered
// together.
enum Model
{
    pump = 0,
    vintage = 1,
    vowel = 2,
    doppler = 3
};
constexpr float onThreshold = 0.5f;
constexpr float pumpPhases[] = { 0.0f, 0.06f, 0.5f };
constexpr int aWaveform = 1, aDepth = 3, aRate = 4, aTempo = 6, aSmoothing = 7;
constexpr int bWaveform = 8, bPhase = 9, bDepth = 10, bRate = 11, bTempo = 13, bSmoothing = 14;
constexpr int hostSync = 16, dry = 17, swapOutputs = 33;

ParameterRange unit()
{
    return ParameterRange { 0.0f, 1.0f, ParameterRange::Linear, 0.0f, 0.0f, true, true };
}
} // namespace

MultimodeTremolo::MultimodeTremolo(const String& name, float sampleRate)
    : MultimodeModelSwitch<LabTremolo>(name, numParameters, sampleRate, modelNames, false)
{
    buildEngines([] { return std::make_unique<LabTremolo>("LabTremolo", 44100.0f); });
    // Needs the engines built above: the "Rate" knob takes its range from engine 0 instead of
    // repeating the limits here.
    const ParameterRange rateRange = getEngine(0).getParameterRange(aRate);
    applyPresets(MultimodePresets::tremolo());

    addParameter(statusParameter, "Status", 1.0f, unit());
    addParameter(depthParameter, "Depth", 0.5f, unit());
    addParameter(rateParameter, "Rate", 0.0825f, rateRange);
    addParameter(tempoParameter, "Tempo", 0.5f, unit());
    addParameter(phaseParameter, "Phase", 0.5f, unit());
    addParameter(bpmSyncParameter, "Bpm Sync", 0.0f, unit());
    addParameter(assignable1Parameter, "Assignable 01", 0.5f, unit());
    addParameter(assignable2Parameter, "Assignable 02", 0.5f, unit());
    addParameter(assignable3Parameter, "Assignable 03", 0.5f, unit());
    addMetadata(modelKey, Variant(modelNames[0]));
    notifyAll();
}

MultimodeTremolo::~MultimodeTremolo() = default;

void MultimodeTremolo::onParameterValueChanged(int index, float v)
{
    auto forAll = [this](int parameter, float value, bool units = false)
    {
        for (int model = 0; model < numModels; ++model)
            setOnEngine(model, parameter, value, units);
    };

    switch (index)
    {
        case statusParameter:
            setProcessingState(v >= onThreshold ? Active : Bypassed);
            break;
        case depthParameter:
            forAll(aDepth, v);
            forAll(bDepth, v);
            break;
        case rateParameter:
        {
            // Converted through the knob's own range and sent with the units flag, so the engines
            // receive a frequency and not a knob position.
            const float hz = getParameterRange(rateParameter).fromNormalised(v);
            forAll(aRate, hz, true);
            forAll(bRate, hz, true);
            break;
        }
        case tempoParameter:
            forAll(aTempo, v);
            forAll(bTempo, v);
            break;
        case phaseParameter:
            // Three equal zones of the knob pick a phase: 0.5 gives floor(1.5) = 1 and so 0.06,
            // while a full 1.0 gives 3, which the clamp lowers to the last entry, 0.5.
            setOnEngine(pump, bPhase, pumpPhases[std::clamp(int(std::floor(3.0f * v)), 0, 2)]);
            setOnEngine(vowel, bPhase, 0.5f * v);
            break;
        case bpmSyncParameter:
            forAll(hostSync, v);
            break;
        case assignable1Parameter:
        {
            // One knob serves three models: for vintage it is a switch that moves both waveforms
            // and both smoothings together, for vowel and doppler a continuous amount.
            const bool on = v >= 0.5f;
            setOnEngine(vintage, aWaveform, on ? 0.9f : 0.1f);
            setOnEngine(vintage, bWaveform, on ? 0.9f : 0.1f);
            setOnEngine(vintage, aSmoothing, on ? 25.0f : 1000.0f, true);
            setOnEngine(vintage, bSmoothing, on ? 25.0f : 1000.0f, true);
            setOnEngine(vowel, dry, 0.5f * v);
            setOnEngine(doppler, swapOutputs, v);
            break;
        }
        default:
            break;
    }
}

void MultimodeTremolo::onTempoChanged(float bpm) noexcept
{
    for (auto& engine : engines)
        engine->setTempo(bpm);
}

} // namespace Ferrox
