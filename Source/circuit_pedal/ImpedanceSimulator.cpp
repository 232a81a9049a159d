/*
 * Runs each mono block through one filter section that keeps its state between blocks and follows
 * the processor's sample rate.
 */
#include "circuit_pedal/ImpedanceSimulator.h"

namespace FerroxLib
{

template <typename T>
ImpedanceSimulator<T>::ImpedanceSimulator(float sampleRate)
    : SpecializedAudioProcessor<T>(1, 1, sampleRate)
    , impedanceFilter(filterType, frequencyHz, qualityFactor, 0.0f, 0.0f, sampleRate)
{
}

template <typename T>
ImpedanceSimulator<T>::~ImpedanceSimulator() = default;

template <typename T>
void ImpedanceSimulator<T>::onSampleRateChanged(float newRate)
{
    impedanceFilter.setSampleRate(newRate);
}

template <typename T>
void ImpedanceSimulator<T>::renderMono(const T* in, T* out, int numSamples) noexcept
{
    // With zero or fewer samples the section isn't called, so its state and out stay as they were.
    if (numSamples > 0)
        impedanceFilter.process(in, out, numSamples);
}

// The header declares this instantiation extern, so another T needs its own line here.
template class ImpedanceSimulator<double>;

} // namespace FerroxLib
