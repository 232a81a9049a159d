#pragma once

#include "circuit_pedal/PedalAudioProcessor.h"
#include "dsp/filters/VicanekFilter.h"

namespace FerroxLib
{

/** The loading of the guitar pickup by the pedal's input: one matched peaking section at 3200 Hz (type 3,
    Q 0.9), mono in and out.

    The owner shapes the section through getImpedanceFilter() (peak gain and output gain, both linear); it is
    flat (unity gains) when built. The section's state survives reset() and rate changes: a reset keeps the
    last two inputs and outputs. The float entries convert through the base's scratch buffers.
    @code
    FerroxLib::ImpedanceSimulator<double> simulator (48000.0f);
    simulator.process (in, out, numSamples); // active: out = the filtered input
    @endcode
*/
template <typename T>
class ImpedanceSimulator : public SpecializedAudioProcessor<T>
{
public:
    static constexpr float frequencyHz = 3200.0f;
    static constexpr float qualityFactor = 0.9f;
    static constexpr int filterType = 3;

    explicit ImpedanceSimulator(float sampleRate);
    ~ImpedanceSimulator() override;

    /** The section; designs run on the caller's thread, between blocks. */
    [[nodiscard]] Ferrox::VicanekFilter<double>& getImpedanceFilter() noexcept { return impedanceFilter; }
    [[nodiscard]] const Ferrox::VicanekFilter<double>& getImpedanceFilter() const noexcept { return impedanceFilter; }

protected:
    /** Redesigns the section at the new rate (called only when the rate changes). */
    void onSampleRateChanged(float newRate) override;

    /** out[i] = w y + (1 - w) x with the section's output y and its wet share w; in place allowed. @realtime */
    void renderMono(const T* in, T* out, int numSamples) noexcept override;

    using SpecializedAudioProcessor<T>::onSampleRateChanged;
    using SpecializedAudioProcessor<T>::renderMono;

private:
    Ferrox::VicanekFilter<double> impedanceFilter;
};

extern template class ImpedanceSimulator<double>;

} // namespace FerroxLib
