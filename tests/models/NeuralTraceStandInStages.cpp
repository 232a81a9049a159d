/*
 * Supplies stages that pass audio through unchanged and only remember what they were told, so a
 * test can read back what the player sent. The factory hands them out, with the real
 * post-processor cabinet wrapped around the pass-through engine.
 */
#include "models/NeuralTraceStandInStages.h"

#include <algorithm>

namespace Ferrox
{

void FlatPowerAmpStage::setParameter(int index, float normalisedValue) noexcept
{
    // An index outside 0 to 2 is dropped. Relaxed order is enough, as each value stands alone.
    if (index >= 0 && index < 3)
        parameters[static_cast<std::size_t>(index)].store(normalisedValue, std::memory_order_relaxed);
}

float FlatPowerAmpStage::getParameter(int index) const noexcept
{
    // -1 stands both for a bad index and for a parameter not yet set.
    if (index < 0 || index >= 3)
        return -1.0f;
    return parameters[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

//==============================================================================
PassThroughCabinetEngine::PassThroughCabinetEngine(float sampleRate)
    : ProgrammableSpecializedAudioProcessor<float>("Pass-through cabinet", numParameters, 1, 1, sampleRate)
{
    // The order is a contract: the player addresses these by index.
    const ParameterRange unit { 0.0f, 1.0f };
    addParameter(0, "Status", 1.0f, unit);
    addParameter(1, "X", 0.5f, unit);
    addParameter(2, "Y", 0.5f, unit);
    addParameter(3, "Z", 0.0f, unit);
    addParameter(4, "Resonance", 0.0f, unit);
    addParameter(5, "HPF", 0.0f, unit);
    addParameter(6, "LPF", 1.0f, unit);
    notifyAll();
}

void PassThroughCabinetEngine::renderMono(const float* in, float* out, int numSamples) noexcept
{
    // std::copy must not write to the start of its own source range, so in-place calls skip it.
    if (in != out)
        std::copy(in, in + numSamples, out);
}

//==============================================================================
std::unique_ptr<NeuralTraceToneStage> StandInStageFactory::makeToneStage(int, float sampleRate)
{
    // The slot number is ignored, but each call makes a separate stage.
    auto stage = std::make_unique<FlatToneStage>();
    stage->setSampleRate(sampleRate);
    return stage;
}

std::unique_ptr<NeuralTracePowerAmpStage> StandInStageFactory::makePowerAmp(float sampleRate)
{
    auto stage = std::make_unique<FlatPowerAmpStage>();
    stage->setSampleRate(sampleRate);
    return stage;
}

std::unique_ptr<NeuralTraceCabinetStage> StandInStageFactory::makeCabinet()
{
    return std::make_unique<PostProcessorCabinetStage>(std::make_unique<PassThroughCabinetEngine>(44100.0f));
}

} // namespace Ferrox
