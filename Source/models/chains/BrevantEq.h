#pragma once

#include "dsp/filters/VicanekFilter.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Ferrox
{

/** Six-band parametric equaliser with an output level: high-pass, first-order low shelf, two peaks, first-order
    high shelf and low-pass in series (matched sections), then the level. Mono, double.

    | index | name          | range (linear)   | default |
    |-------|---------------|------------------|---------|
    | 0     | "Status"      | 0 .. 1           | 1       |
    | 1     | "HPF Freq"    | 10 .. 400 Hz     | 0       |
    | 2     | "LSF Freq"    | 40 .. 1000 Hz    | 0       |
    | 3     | "LSF Gain"    | -18 .. 18 dB     | 0.5     |
    | 4     | "Peak 1 Freq" | 40 .. 4000 Hz    | 0.5     |
    | 5     | "Peak 1 Gain" | -18 .. 18 dB     | 0.5     |
    | 6     | "Peak 1 Q"    | 0.1 .. 5         | 0.5     |
    | 7     | "Peak 2 Freq" | 1000 .. 22000 Hz | 0.5     |
    | 8     | "Peak 2 Gain" | -18 .. 18 dB     | 0.5     |
    | 9     | "Peak 2 Q"    | 0.1 .. 5         | 0.5     |
    | 10    | "HSF Freq"    | 800 .. 22000 Hz  | 1       |
    | 11    | "HSF Gain"    | -18 .. 18 dB     | 0.5     |
    | 12    | "LPF Freq"    | 2000 .. 22000 Hz | 1       |
    | 13    | "Level"       | -18 .. 18 dB     | 0.5     |

    Status switches the processing state at once (active at 0.5 and above). Band settings may come from another
    thread while blocks run: they are stored in atomics and the audio thread redesigns a changed band once, at
    the start of its next block (never per sample); the hooks that run while no block does (construction, reset,
    rate change) take them over at once. A bypassed EQ keeps its filter state. */
class BrevantEq : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Band
    {
        highPassBand = 0,
        lowShelfBand,
        peak1Band,
        peak2Band,
        highShelfBand,
        lowPassBand,
        numBands
    };

    static constexpr int numParameters = 14;

    BrevantEq(const String& name, float sampleRate);
    ~BrevantEq() override;

    /** A band as the audio thread last designed it (0 <= band < numBands; others give the high-pass). */
    [[nodiscard]] const VicanekFilter<double>& getBand(int band) const noexcept;

    /** The linear output level last taken over. */
    [[nodiscard]] double getOutputLevel() const noexcept { return outputLevel; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    /** The bands' signal memory only: each EQ designs its bands from its own settings at its next block. */
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    struct PendingBand
    {
        std::atomic<float> frequencyHz { 1000.0f };
        std::atomic<float> q { 0.70710677f };
        std::atomic<float> gainDb { 0.0f };
    };

    void applyPendingSettings() noexcept;

    Array<VicanekFilter<double>> bands;
    double outputLevel = 1.0;

    std::array<PendingBand, numBands> pending;
    std::atomic<double> pendingLevel { 1.0 };
    std::atomic<std::uint32_t> pendingChanges { 0 };
    std::uint32_t appliedChanges = 0;
};

} // namespace Ferrox
