#pragma once

#include "dsp/dynamics/SoftKneeCompressor.h"
#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "models/amps/BrevantPowerampModel.h"
#include "models/amps/DefaultPowerFilter.h"
#include "models/amps/PushPullStages.h"

#include <atomic>

namespace Ferrox
{

/** The amp core's power amp: the resonance/presence network, a push-pull output pair (five tube sets)
    driven with a grid bias, a slow soft-knee compressor standing for the supply sag, and the output level.

    Controls (setParameter, values 0 .. 1, clamped): 0 resonance and 1 presence (smoothed network knobs);
    2 bias, B = 30 v - 60 V; 3 sag, ratio 1 / (0.25 v + 1) with attack and release (100 v + 200) 0.22 ms;
    4 level, 10^((36 v - 18) 0.05) in single precision (-18 .. +18 dB). Other indices are ignored.

    Threads: the setters may run on any one thread while audio runs; bias, level and tube set are atomics
    read at the start of every block, a sag change is handed over and applied to the compressor there. */
class DefaultPoweramp : public BrevantPowerampModel
{
public:
    explicit DefaultPoweramp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void setTubeType(int index) noexcept override;
    [[nodiscard]] int getTubeType() const noexcept override { return tubeType.load(std::memory_order_relaxed); }
    void setParameter(int index, float value) noexcept override;

    [[nodiscard]] double getBias() const noexcept { return bias.load(std::memory_order_relaxed); }
    [[nodiscard]] double getOutputLevel() const noexcept { return outputLevel.load(std::memory_order_relaxed); }
    [[nodiscard]] double getSagRatio() const noexcept { return sagRatio.load(std::memory_order_relaxed); }
    [[nodiscard]] double getSagTimeMs() const noexcept { return sagTimeMs.load(std::memory_order_relaxed); }

    /** Audio-side members, for inspection while no block runs. */
    [[nodiscard]] const SoftKneeCompressor<double>& getSagCompressor() const noexcept { return sag; }
    [[nodiscard]] DefaultPowerStage& getPowerStage() noexcept { return powerStage; }
    [[nodiscard]] FilterParameterChangeSmoother<double, DefaultPowerFilter>& getNetwork() noexcept { return network; }

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    void takeOverSettings() noexcept;

    FilterParameterChangeSmoother<double, DefaultPowerFilter> network;
    DefaultPowerStage powerStage;
    SoftKneeCompressor<double> sag;
    std::atomic<double> outputLevel { 1.0 };
    std::atomic<double> bias { -45.0 };
    std::atomic<int> tubeType { 1 };
    std::atomic<double> sagRatio { 1.0 };
    std::atomic<double> sagTimeMs { 44.0 };
    std::atomic<bool> sagChanged { false };
};

/** 10^((36 v - 18) 0.05) in single precision, v clamped to 0 .. 1: 0.125893 at 0, 1 at 0.5, 7.943282 at 1. */
[[nodiscard]] double powerAmpLevelLaw(float value) noexcept;

} // namespace Ferrox
