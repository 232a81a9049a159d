#pragma once

#include "dsp/dynamics/Gate.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <atomic>
#include <cstdint>

namespace Ferrox
{

/** The input noise gate of the processor: a mono double block around a Gate, with four parameters.

    | index | name        | range         | default (normalised) |
    |-------|-------------|---------------|----------------------|
    | 0     | "Status"    | 0 .. 1        | 1 (active)           |
    | 1     | "Threshold" | -90 .. 0 dB   | 0.4 (-54 dB)         |
    | 2     | "Attack"    | 0.01 .. 50 ms | 0.1                  |
    | 3     | "Decay"     | 1 .. 200 ms   | 0.25                 |

    The gate starts with the parameter defaults at the processor's rate. Threshold, attack and decay may be
    set from a parameter thread while the audio thread processes: they are handed over through atomics and
    take effect at the start of the next block. Status switches the processing state (active at 0.5 and
    above, bypassed below) and, like every state change, belongs to the audio thread or to a time when no
    block runs. */
class NoiseGate : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameter
    {
        statusParameter = 0,
        thresholdParameter = 1,
        attackParameter = 2,
        decayParameter = 3,
        numParameters = 4
    };

    NoiseGate(const String& name, float sampleRate);
    ~NoiseGate() override;

    /** The gate as the audio thread last configured it. */
    [[nodiscard]] const Gate<double>& getGate() const noexcept { return gate; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    void applyPendingSettings() noexcept;

    Gate<double> gate;
    std::atomic<double> pendingThresholdDb;
    std::atomic<double> pendingAttackMs;
    std::atomic<double> pendingReleaseMs;
    std::atomic<std::uint32_t> pendingChanges { 0 };
    std::uint32_t appliedChanges = 0;
};

} // namespace Ferrox
