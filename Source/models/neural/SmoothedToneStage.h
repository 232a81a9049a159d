#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "models/neural/NeuralTraceStages.h"

#include <memory>

namespace Ferrox
{

/**
    A tone stack F (a ParametricIIRFilter with numParameters knobs) behind its FilterParameterChangeSmoother
    (threshold 0.001, factor 0.01), as a NeuralTraceToneStage: knob targets glide, and a stack with several
    component sets (setComponentValues (variant)) takes the variant.
*/
template <typename F>
class SmoothedToneStage final : public NeuralTraceToneStage
{
public:
    static constexpr float smoothingThreshold = 0.001f;
    static constexpr float smoothingFactor = 0.01f;

    SmoothedToneStage(std::unique_ptr<F> stack, float sampleRate)
        : smoother(std::move(stack), smoothingThreshold, smoothingFactor)
    {
        smoother.setSampleRate(sampleRate);
    }

    void setSampleRate(float newRate) override { smoother.setSampleRate(newRate); }
    void setMaximumBlockSize(int) override {}
    void reset() override { smoother.reset(); }
    void process(double* samples, int numSamples) noexcept override
    {
        smoother.processBlock(samples, samples, numSamples);
    }

    void setParameterTarget(int index, float normalisedValue) noexcept override
    {
        if (index >= 0 && index < F::numParameters)
            smoother.setTarget(index, normalisedValue);
    }

    void setComponentVariant(int variant) override
    {
        if constexpr (requires(F & f) { f.setComponentValues(variant); })
            smoother.getFilter().setComponentValues(variant);
    }

private:
    FilterParameterChangeSmoother<double, F> smoother;
};

} // namespace Ferrox
