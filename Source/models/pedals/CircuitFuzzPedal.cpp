#include "models/pedals/CircuitFuzzPedal.h"

namespace Ferrox
{

CircuitFuzzPedal::CircuitFuzzPedal(float sampleRate)
    : pedal(sampleRate)
{
}

void CircuitFuzzPedal::setSampleRate(float newRate)
{
    pedal.setSampleRate(newRate);
}

void CircuitFuzzPedal::setMaximumBlockSize(int newSize)
{
    pedal.maximumBlockSize = newSize;
    pedal.setMaximumBlockSize(newSize);
}

void CircuitFuzzPedal::reset() noexcept
{
    pedal.reset();
}

void CircuitFuzzPedal::processBlock(const double* in, double* out, int numSamples) noexcept
{
    pedal.processBlock(in, out, numSamples);
}

void CircuitFuzzPedal::setParameter(int index, float value) noexcept
{
    pedal.setParameter(index, value);
}

} // namespace Ferrox
