#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/neural/NeuralTraceStages.h"

#include <array>
#include <atomic>
#include <memory>

namespace Ferrox
{

template <typename T>
class BrevantIRPostProcessor;
class BrevantPowerampFilterOnlyModel;

/** The tone-stack slot of a stack outside the slot table: leaves the signal as it is, keeping the last knob
    targets and variant (which the player's routing is checked by). */
class FlatToneStage final : public NeuralTraceToneStage
{
public:
    static constexpr int numParameters = 6;

    void setSampleRate(float newRate) override { sampleRate = newRate; }
    void setMaximumBlockSize(int) override {}
    void reset() override {}
    void process(double*, int) noexcept override {}
    void setParameterTarget(int index, float normalisedValue) noexcept override;
    void setComponentVariant(int variant) override { componentVariant = variant; }

    /** The last target of a parameter (-1 before any), and the last variant (-1 before any). */
    [[nodiscard]] float getParameterTarget(int index) const noexcept;
    [[nodiscard]] int getComponentVariant() const noexcept { return componentVariant; }
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

private:
    std::array<std::atomic<float>, numParameters> targets {
        { { -1.0f }, { -1.0f }, { -1.0f }, { -1.0f }, { -1.0f }, { -1.0f } }
    };
    int componentVariant = -1;
    float sampleRate = 0.0f;
};

/** A filter-only power amp (resonance, presence, level) as the player's power-amp stage. */
class PowerampFilterOnlyStage final : public NeuralTracePowerAmpStage
{
public:
    explicit PowerampFilterOnlyStage(std::unique_ptr<BrevantPowerampFilterOnlyModel> amp);
    ~PowerampFilterOnlyStage() override;

    void setSampleRate(float newRate) override;
    void setMaximumBlockSize(int newSize) override;
    void reset() override;
    void process(double* samples, int numSamples) noexcept override;
    void setParameter(int index, float normalisedValue) noexcept override;

    [[nodiscard]] BrevantPowerampFilterOnlyModel& getModel() noexcept { return *amp; }

private:
    std::unique_ptr<BrevantPowerampFilterOnlyModel> amp;
};

/**
    The cabinet stage: a BrevantIRPostProcessor around a microphone-position engine whose parameters follow
    NeuralTraceCabinetStage::EngineParameter.
*/
class PostProcessorCabinetStage final : public NeuralTraceCabinetStage
{
public:
    /** Takes over a built post-processor (the product's is built at 44100 Hz). */
    explicit PostProcessorCabinetStage(std::unique_ptr<BrevantIRPostProcessor<float>> postProcessor);
    /** Wraps the engine in a post-processor built at 44100 Hz. */
    explicit PostProcessorCabinetStage(std::unique_ptr<ProgrammableSpecializedAudioProcessor<float>> engine);
    ~PostProcessorCabinetStage() override;

    void setSampleRate(float newRate) override;
    void setMaximumBlockSize(int newSize) override;
    void reset() override;
    void process(double* samples, int numSamples) noexcept override;
    void setMicrophoneXY(float x, float y) noexcept override;
    void setEngineParameter(int index, float normalisedValue) noexcept override;
    void setMix(float mix) noexcept override;

    [[nodiscard]] BrevantIRPostProcessor<float>& getPostProcessor() noexcept { return *postProcessor; }
    [[nodiscard]] ProgrammableComponent& getEngineParameters() noexcept { return *engineParameters; }

private:
    std::unique_ptr<BrevantIRPostProcessor<float>> postProcessor;
    ProgrammableComponent* engineParameters;
};

/**
    The player's own stages: every tone-stack slot holds the stack class of the player's slot table in its
    smoother (named amp stacks with a source resistance of 0), the power amp is DefaultPowerampFilterOnly and
    the cabinet is the Orlune post-processor of makeBrevantIRPostProcessor, built at 44100 Hz.

    A slot number outside 0..23 (isFlatSlot()) gets a flat stage that keeps its knob targets. Stateless; every
    call builds new stages on the calling thread.
*/
class DefaultStageFactory final : public NeuralTraceStageFactory
{
public:
    /** True for the slot numbers that play flat: any number outside 0..23. */
    [[nodiscard]] static bool isFlatSlot(int slot) noexcept;

    [[nodiscard]] std::unique_ptr<NeuralTraceToneStage> makeToneStage(int slot, float sampleRate) override;
    [[nodiscard]] std::unique_ptr<NeuralTracePowerAmpStage> makePowerAmp(float sampleRate) override;
    [[nodiscard]] std::unique_ptr<NeuralTraceCabinetStage> makeCabinet() override;
};

} // namespace Ferrox
