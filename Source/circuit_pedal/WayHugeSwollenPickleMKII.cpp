/*
 * Forwards each call to the owned circuit model, which holds the live parameter table, sample rate
 * and audio state.
 */
#include "circuit_pedal/WayHugeSwollenPickleMKII.h"

#include "circuit_pedal/WayHugeSwollenPickleMKIIModel.h"

namespace Ferrox
{

WayHugeSwollenPickleMKII::WayHugeSwollenPickleMKII(float newSampleRate)
    : AudioProcessorLite(newSampleRate, numParameters)
    , model(std::make_unique<FerroxLib::WayHugeSwollenPickleMKII>(newSampleRate))
{
}

// Defined here because unique_ptr needs the complete model type to delete it, and the header only
// declares that type.
WayHugeSwollenPickleMKII::~WayHugeSwollenPickleMKII() = default;

void WayHugeSwollenPickleMKII::setSampleRate(float newSampleRate)
{
    model->sampleRate = newSampleRate;
    model->setSampleRate(newSampleRate);
}

void WayHugeSwollenPickleMKII::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= model->parameterCount)
        return;

    // The table entry is written before the model is told, so it already holds the new value
    // during that call.
    model->parameters[std::size_t(index)].value.store(value, std::memory_order_relaxed);
    model->setParameter(index, value);
}

void WayHugeSwollenPickleMKII::reset() noexcept
{
    model->reset();
}

void WayHugeSwollenPickleMKII::processBlock(const double* in, double* out, int numSamples) noexcept
{
    model->process(in, out, numSamples);
}

} // namespace Ferrox
