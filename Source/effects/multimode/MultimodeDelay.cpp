#include "effects/multimode/MultimodeDelay.h"

namespace Ferrox
{
namespace
{
constexpr std::array<const char*, 4> modelNames { "Analog", "SlapBack", "Cassette", "50s Echo" };
enum Model
{
    analog = 0,
    slapBack = 1,
    cassette = 2,
    fiftiesEcho = 3
};
constexpr float onThreshold = 0.5f;
constexpr float feedbackScale[] = { 0.8f, 0.0f, 0.83f, 0.5f }; // 0: the model ignores the knob

ParameterRange unit()
{
    return ParameterRange { 0.0f, 1.0f, ParameterRange::Linear, 0.0f, 0.0f, true, true };
}
} // namespace

MultimodeDelay::MultimodeDelay(const String& name, float sampleRate)
    : MultimodeModelSwitch<LabDelay>(name, numParameters, sampleRate, modelNames, true)
{
    buildEngines([] { return std::make_unique<LabDelay>("Lab Delay", 5.0, 2000.0, 44100.0f); });
    startTransition(tailMs, Bypassed, false);
    applyPresets(MultimodePresets::delay());

    addParameter(statusParameter, "Status", 1.0f, unit());
    addParameter(mixParameter, "Mix", 0.5f, unit());
    addParameter(timeParameter, "Time", 0.5f, unit());
    addParameter(tempoParameter, "Tempo", 0.5f, unit());
    addParameter(feedbackParameter, "Feedback", 0.5f, unit());
    addParameter(bpmSyncParameter, "Bpm Sync", 0.0f, unit());
    addParameter(assignable1Parameter, "Assignable 01", 0.5f, unit());
    addParameter(assignable2Parameter, "Assignable 02", 0.5f, unit());
    addParameter(assignable3Parameter, "Assignable 03", 0.5f, unit());
    addParameter(tailSpilloverParameter, "Tail Spillover", 0.0f, unit());
    addMetadata(modelKey, Variant(modelNames[0]));
    notifyAll();
}

MultimodeDelay::~MultimodeDelay() = default;

void MultimodeDelay::onParameterValueChanged(int index, float v)
{
    switch (index)
    {
        case statusParameter:
            if (v >= onThreshold)
                setProcessingState(Active);
            else if (getParameterValue(tailSpilloverParameter) >= onThreshold)
            {
                startTransition(tailMs, Bypassed, true);
                setProcessingState(RingingOut);
            }
            else
            {
                setProcessingState(Bypassed);
                reset();
            }
            break;
        case mixParameter:
            for (int model = 0; model < numModels; ++model)
                setOnEngine(model, LabDelay::wetLevelParameter, v);
            break;
        case timeParameter:
            for (int model = 0; model < numModels; ++model)
            {
                setOnEngine(model, LabDelay::delayTimeParameter, v);
                setOnEngine(model, LabDelay::delayTimeRightParameter, v);
            }
            break;
        case tempoParameter:
            for (int model = 0; model < numModels; ++model)
            {
                setOnEngine(model, LabDelay::delayTempoParameter, v);
                setOnEngine(model, LabDelay::delayTempoRightParameter, v);
            }
            break;
        case feedbackParameter:
            for (int model = 0; model < numModels; ++model)
                if (feedbackScale[model] > 0.0f)
                    setOnEngine(model, LabDelay::feedbackParameter, feedbackScale[model] * v);
            break;
        case bpmSyncParameter:
            for (int model = 0; model < numModels; ++model)
                setOnEngine(model, LabDelay::bpmSyncParameter, v);
            break;
        case assignable1Parameter:
            setOnEngine(analog, LabDelay::lpfFrequencyParameter, 900.0f + 3600.0f * v, true);
            setOnEngine(slapBack, LabDelay::lpfFrequencyParameter, 1500.0f + 4000.0f * v, true);
            setOnEngine(cassette, LabDelay::lpfFrequencyParameter, 1000.0f + 1400.0f * v, true);
            break;
        case assignable2Parameter:
            setOnEngine(cassette, LabDelay::flutterSmoothingParameter, 0.1f + 499.9f * v, true);
            break;
        case assignable3Parameter:
            setOnEngine(cassette, LabDelay::clipperDriveParameter, v);
            break;
        default:
            break;
    }
}

void MultimodeDelay::onTempoChanged(float bpm) noexcept
{
    for (auto& engine : engines)
        engine->setTempo(bpm);
}

void MultimodeDelay::onStateChanging(int newState, bool force) noexcept
{
    if (newState != Bypassed)
        return;
    if (!force && getParameterValue(tailSpilloverParameter) >= onThreshold)
    {
        startTransition(tailMs, Bypassed, true);
        setProcessingState(RingingOut);
    }
    else
        reset();
}

void MultimodeDelay::onCopyStateFrom(const AudioComponent& other)
{
    if (const auto* source = dynamic_cast<const MultimodeDelay*>(&other))
        for (std::size_t i = 0; i < engines.size(); ++i)
            engines[i]->copyStateFrom(*source->engines[i]);
}

void MultimodeDelay::onCopyBuffersFrom(const AudioComponent& other)
{
    if (const auto* source = dynamic_cast<const MultimodeDelay*>(&other))
        for (std::size_t i = 0; i < engines.size(); ++i)
            engines[i]->copyBuffersFrom(*source->engines[i]);
}

} // namespace Ferrox
