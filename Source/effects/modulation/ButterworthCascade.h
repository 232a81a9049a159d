#pragma once

#include "dsp/filters/IIRFilter.h"

#include <memory>
#include <vector>

namespace Ferrox
{

/** An order-n Butterworth low-pass or high-pass as a cascade of ceil(n / 2) second-order direct-form-I
    sections. design() places the prototype's pole pairs (damping -2 cos((2i + n - 1) / (2n) pi)) at the
    pre-warped corner wa = 2 fs tan(pi fc / fs) of the cascade's rate and stores them as analog sections;
    a later rate change re-discretises the same analog sections (bilinear, no pre-warping), so the corner
    in hertz moves with the rate. Odd orders are rounded up to the next even one. */
template <typename T>
class ButterworthCascade
{
public:
    enum Type
    {
        lowPass = 0,
        highPass = 1
    };

    ButterworthCascade(int order, int type, float cutoffHz, float sampleRate);

    /** Computes the analog sections for the cut-off at the current rate and discretises them. @realtime */
    void design() noexcept;

    /** Re-discretises the stored analog sections at the new rate. @realtime for a rate already used. */
    void setSampleRate(float newSampleRate);

    void setCutoff(float hz) noexcept { cutoffHz = hz; }

    /** @realtime */
    T processSample(T x) noexcept
    {
        for (auto& section : sections)
            x = section->processSample(x);
        return x;
    }

    void process(const T* in, T* out, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            out[i] = processSample(in[i]);
    }

    /** Clears every section's state. @realtime */
    void reset() noexcept
    {
        for (auto& section : sections)
            section->reset();
    }

    [[nodiscard]] int getNumSections() const noexcept { return static_cast<int>(sections.size()); }
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

private:
    using Section = IIRFilter<T, 2, DFI, 0>;

    float sampleRate;
    int order;
    int type;
    float cutoffHz;
    std::vector<std::unique_ptr<Section>> sections;
};

extern template class ButterworthCascade<double>;

} // namespace Ferrox
