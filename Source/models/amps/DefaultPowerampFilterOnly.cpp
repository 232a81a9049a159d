/*
 * Applies the resonance and presence network and then an output level, without tubes or sag. The
 * knobs reach the network through its smoother, while the level crosses to the audio thread as an
 * atomic read once per block.
 */
#include "models/amps/DefaultPowerampFilterOnly.h"

#include "models/amps/DefaultPoweramp.h"
#include "models/amps/PotTaper.h"

#include <memory>

namespace Ferrox
{

DefaultPowerampFilterOnly::DefaultPowerampFilterOnly(float sampleRate)
    : BrevantPowerampFilterOnlyModel(sampleRate)
    , network(std::make_unique<DefaultPowerFilter>(0.0, sampleRate), 0.001f, 0.01f)
{
}

void DefaultPowerampFilterOnly::process(const double* in, double* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    network.processBlock(in, out, numSamples);

    const double level = outputLevel.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
        out[i] *= level;
}

void DefaultPowerampFilterOnly::setParameter(int index, float value) noexcept
{
    const float v = clampKnob(value);

    if (index == 0 || index == 1)
        network.setTarget(index, v);
    else if (index == 2)
        outputLevel.store(powerAmpLevelLaw(v), std::memory_order_relaxed);
}

void DefaultPowerampFilterOnly::onSampleRateChanged(float newRate)
{
    network.setSampleRate(newRate);
}

void DefaultPowerampFilterOnly::onReset()
{
    // Clears the network only; the stored output level survives a reset.
    network.reset();
}

} // namespace Ferrox
