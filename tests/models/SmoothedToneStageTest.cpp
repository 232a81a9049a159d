/*
 * Checks that a smoothed tone stage glides its filter's knobs while it processes and forwards
 * component variants only to stacks that have them. Two small low-pass filters stand in for real
 * stacks. Each test keeps a raw pointer to the filter before moving it into the stage, then reads
 * knob, rate and scale through it, so the pointer is good only while the stage lives.
 */
#include "models/neural/SmoothedToneStage.h"

#include "dsp/filters/ParametricIIRFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
/** A first-order low-pass whose one knob moves the corner. */
class KnobLowPass : public Ferrox::ParametricIIRFilter<double, 1, 1>
{
public:
    explicit KnobLowPass(float sampleRate)
        : ParametricIIRFilter<double, 1, 1>(sampleRate)
    {
        // Inside a constructor the call reaches this class's own version, and scale already has
        // its initial value by then.
        computeCoefficients();
    }

    void computeCoefficients() noexcept override
    {
        // Knob 0 gives 100 Hz, the middle about 1131 Hz and full 12.8 kHz, times scale.
        const double cornerHz = 100.0 * std::pow(2.0, 7.0 * getParameter(0)) * scale;
        analogDenominator() = { 1.0, 1.0 / (2.0 * std::numbers::pi * cornerHz) };
        analogNumerator() = { 1.0, 0.0 };
        updateCoefficients();
    }

    double scale = 1.0;
};

/** The same with component sets. */
class VariantLowPass : public KnobLowPass
{
public:
    using KnobLowPass::KnobLowPass;
    void setComponentValues(int variant)
    {
        scale = 1.0 + variant;
        computeCoefficients();
    }
};

TEST(SmoothedToneStageTest, KnobTargetsGlideInsideTheProcessedSignal)
{
    auto stack = std::make_unique<KnobLowPass>(44100.0f);
    auto* filter = stack.get();
    // Built at 44.1 kHz on purpose: the stage has to pass its own rate on.
    Ferrox::SmoothedToneStage<KnobLowPass> stage(std::move(stack), 48000.0f);
    EXPECT_EQ(filter->getSampleRate(), 48000.0f);

    const float start = filter->getParameter(0);
    stage.setParameterTarget(0, 1.0f);
    stage.setParameterTarget(5, 1.0f); // no such knob
    std::vector<double> block(512, 0.1);
    stage.process(block.data(), 4);
    const float early = filter->getParameter(0);
    EXPECT_GT(early, start);
    EXPECT_LT(early, start + 0.05f); // a few steps of 1 %
    // 10240 samples, about 0.21 s, for the glide to finish.
    for (int i = 0; i < 20; ++i)
        stage.process(block.data(), 512);
    EXPECT_NEAR(filter->getParameter(0), 1.0f, 0.001f);
    stage.setComponentVariant(3); // a stack without component sets ignores it
    EXPECT_EQ(filter->scale, 1.0);
}

TEST(SmoothedToneStageTest, StacksWithComponentSetsTakeTheVariant)
{
    auto stack = std::make_unique<VariantLowPass>(44100.0f);
    auto* filter = stack.get();
    Ferrox::SmoothedToneStage<VariantLowPass> stage(std::move(stack), 44100.0f);
    stage.setComponentVariant(3);
    // Variant 3 sets 1 + 3.
    EXPECT_EQ(filter->scale, 4.0);
}

} // namespace
