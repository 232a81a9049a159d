#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/neural/NeuralTraceDefaultStages.h"
#include "models/neural/NeuralTraceStages.h"

#include <array>
#include <atomic>
#include <memory>

namespace Ferrox
{

/** A filter-only power amp that leaves the signal as it is and keeps its three parameters. */
class FlatPowerAmpStage final : public NeuralTracePowerAmpStage
{
public:
    void setSampleRate(float newRate) override { sampleRate = newRate; }
    void setMaximumBlockSize(int) override {}
    void reset() override {}
    void process(double*, int) noexcept override {}
    void setParameter(int index, float normalisedValue) noexcept override;

    [[nodiscard]] float getParameter(int index) const noexcept;
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

private:
    std::array<std::atomic<float>, 3> parameters { { { -1.0f }, { -1.0f }, { -1.0f } } };
    float sampleRate = 0.0f;
};

/**
    A cabinet engine that passes its input through: a float processor with the engine's parameter layout
    ("Status", "X", "Y", "Z", "Resonance", "HPF", "LPF"), in place of the microphone-position engine.
*/
class PassThroughCabinetEngine final : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    static constexpr int numParameters = 7;

    explicit PassThroughCabinetEngine(float sampleRate);

protected:
    using ProgrammableSpecializedAudioProcessor<float>::renderMono;
    void renderMono(const float* in, float* out, int numSamples) noexcept override;
};

/**
    Stages that keep the signal as it is, for checking the player's routing and levels: flat tone stacks and
    power amp, and the post-processor cabinet around the pass-through engine.
*/
class StandInStageFactory final : public NeuralTraceStageFactory
{
public:
    [[nodiscard]] std::unique_ptr<NeuralTraceToneStage> makeToneStage(int slot, float sampleRate) override;
    [[nodiscard]] std::unique_ptr<NeuralTracePowerAmpStage> makePowerAmp(float sampleRate) override;
    [[nodiscard]] std::unique_ptr<NeuralTraceCabinetStage> makeCabinet() override;
};

} // namespace Ferrox
