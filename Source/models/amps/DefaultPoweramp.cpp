/*
 * Models a power amp as a chain of feedback network, push-pull tubes, sag compressor and output
 * level. Setters never touch the tubes or compressor directly: they store atomics, which the audio
 * thread takes over at the start of a block. The two network knobs go to the smoother instead.
 */
#include "models/amps/DefaultPoweramp.h"

#include "models/amps/PotTaper.h"

#include <cmath>
#include <memory>

namespace Ferrox
{

double powerAmpLevelLaw(float value) noexcept
{
    const float v = clampKnob(value);
    return static_cast<double>(std::pow(10.0f, (36.0f * v - 18.0f) * 0.05f));
}

// The tube set, bias, sag ratio and 44 ms times match the initial values of the atomics, so the
// audio side agrees with the getters before a setter has run.
DefaultPoweramp::DefaultPoweramp(float sampleRate)
    : BrevantPowerampModel(sampleRate)
    , network(std::make_unique<DefaultPowerFilter>(0.0, sampleRate), 0.001f, 0.01f)
    , powerStage(1, -45.0, -1.06, sampleRate)
    , sag(1.0, 0.0, 64.0, 44.0, 44.0, sampleRate)
{
}

void DefaultPoweramp::setTubeType(int index) noexcept
{
    // An index out of range leaves the current tube set in place, because process uses the stored
    // index to select the stages.
    if (index >= 0 && index < DefaultPowerStage::numTubeSets)
        tubeType.store(index, std::memory_order_relaxed);
}

void DefaultPoweramp::setParameter(int index, float value) noexcept
{
    const float v = clampKnob(value);

    switch (index)
    {
        case 0:
        case 1:
            network.setTarget(index, v);
            break;
        case 2:
            bias.store(30.0 * static_cast<double>(v) - 60.0, std::memory_order_relaxed);
            break;
        case 3:
            // v = 0 gives ratio 1 and 44 ms; v = 1 gives ratio 0.8 and 66 ms.
            sagRatio.store(1.0 / (0.25 * static_cast<double>(v) + 1.0), std::memory_order_relaxed);
            sagTimeMs.store((100.0 * static_cast<double>(v) + 200.0) * 0.00022 * 1000.0, std::memory_order_relaxed);
            // Must come after the two stores above: the release pairs with the acquire in
            // takeOverSettings, so a block that sees the flag also sees these values.
            sagChanged.store(true, std::memory_order_release);
            break;
        case 4:
            outputLevel.store(powerAmpLevelLaw(v), std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

void DefaultPoweramp::takeOverSettings() noexcept
{
    powerStage.bias = bias.load(std::memory_order_relaxed);
    powerStage.tubeIndex = tubeType.load(std::memory_order_relaxed);

    // The flag is cleared before the values are read. If a setter interferes in between, it raises
    // the flag again and the next block applies the complete pair.
    if (sagChanged.exchange(false, std::memory_order_acquire))
    {
        sag.setRatio(sagRatio.load(std::memory_order_relaxed));
        const double ms = sagTimeMs.load(std::memory_order_relaxed);
        sag.setAttackAndRelease(ms, ms);
    }
}

void DefaultPoweramp::process(const double* in, double* out, int numSamples) noexcept
{
    // Comes before the length check, so even an empty block takes over new settings.
    takeOverSettings();

    if (numSamples <= 0)
        return;

    network.processBlock(in, out, numSamples);

    const int tube = powerStage.tubeIndex;
    auto& stages = powerStage.getStages(tube);
    const double c = powerStage.getTubeBiasOffset(tube) + powerStage.commonOffset;
    const double gridA = powerStage.bias + powerStage.firstGridOffset + c;
    const double gridB = powerStage.bias + powerStage.secondGridOffset + c;
    const double k = powerStage.phaseInverterGain;

    // From here on the chain works in place on out, which the network has filled.
    stages.processBlock(out, out, numSamples, gridA, gridB, k);

    sag.processBlock(out, out, numSamples);

    // Applied after the tubes and the sag, so the level does not change how hard either is driven.
    const double level = outputLevel.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
        out[i] *= level;
}

void DefaultPoweramp::onSampleRateChanged(float newRate)
{
    powerStage.setSampleRate(newRate);
    network.setSampleRate(newRate);
    sag.setSampleRate(newRate);
}

void DefaultPoweramp::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const DefaultPoweramp&>(other);
    network.copyStateFrom(source.network);
    powerStage.copyStateFrom(source.powerStage);
    sag.copyStateFrom(source.sag);
}

void DefaultPoweramp::onReset()
{
    powerStage.reset();
    network.reset();
    sag.reset();
}

} // namespace Ferrox
