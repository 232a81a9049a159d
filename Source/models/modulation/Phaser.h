#pragma once

#include "dsp/delay/Oscillator.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>

namespace Ferrox
{

/** Four analog-style first-order all-pass stages (an RC low-pass node, trapezoidal companion model) whose
    resistance an LFO sweeps from 2 kOhm to 2 kOhm + 22 kOhm x depth, mixed with the dry signal.

    | index | name       | range                   | default |
    |-------|------------|-------------------------|---------|
    | 0     | "Status"   | 0 .. 1                  | 1       |
    | 1     | "Waveform" | 0 .. 1 (waveforms 0..4) | 0       |
    | 2     | "Depth"    | 0 .. 1                  | 0.5     |
    | 3     | "Rate"     | 0.01 .. 20 Hz, x/(9-8x) | 0.5     |
    | 4     | "Mix"      | 0 .. 0.5                | 0.5     |

    The conductance set after a sample is used by the next one. Parameter handlers write plain values between
    blocks. */
class Phaser : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    struct Stage
    {
        /** The conductance a stage starts with (S), until the sweep sets the first. */
        static constexpr double initialConductance = 1.0 / 24000.0;

        float sampleRate;
        double conductance = initialConductance; // S
        double capacitance = 4.7e-8;        // F
        double previousInput = 0.0;
        double integratorState = 0.0;
        double companionCurrent = 0.0;
        double twoCFs = 0.0;
        double coefficient = 0.0; // 1 / (2 C fs + G)

        void setSampleRate(float newRate) noexcept;
        void setConductance(double g) noexcept;
        [[nodiscard]] double processSample(double u) noexcept;
        void reset() noexcept { previousInput = integratorState = companionCurrent = 0.0; }
    };

    static constexpr int numStages = 4;

    Phaser(const String& name, float sampleRate);
    ~Phaser() override;

    [[nodiscard]] const Stage& getStage(int index) const noexcept
    {
        return stages[static_cast<std::size_t>(index & 3)];
    }
    [[nodiscard]] const LFO<double>& getLFO() const noexcept { return lfo; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    LFO<double> lfo;
    double depth = 0.5;
    double mix = 0.5;
    std::array<Stage, numStages> stages;
};

} // namespace Ferrox
