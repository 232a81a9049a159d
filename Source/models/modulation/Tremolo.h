#pragma once

#include "dsp/delay/Oscillator.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>

namespace Ferrox
{

/** Amplitude modulation by an LFO (0 .. 1): y = (1 - lfo x depth) x, free-running or locked to the tempo.

    | index | name      | range                   | default |
    |-------|-----------|-------------------------|---------|
    | 0     | "Status"  | 0 .. 1                  | 1       |
    | 1     | "Waveform"| 0 .. 1 (waveforms 0..4) | 0       |
    | 2     | "Depth"   | 0 .. 1                  | 0.5     |
    | 3     | "Rate"    | 1 .. 10 Hz              | 0.5     |
    | 4     | "Tempo"   | 0 .. 1 (21 divisions)   | 0.5     |
    | 5     | "BpmSync" | 0 .. 1                  | 0       |

    The parameters are not applied at construction: the LFO starts at 10 Hz with depth 0.5 until the owner
    sets them. With sync on, one LFO cycle lasts the selected note length at the processor's tempo, and when
    the owner supplies a host position (the external context, a juce::AudioPlayHead::CurrentPositionInfo) the
    phase is aligned to the position in the bar at the start of every block; a position whose bar comes out
    shorter than one sample (no tempo or no numerator) leaves the phase running free. Parameter handlers write
    plain values between blocks. */
class Tremolo : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    /** Note lengths in whole notes: triplet, straight and dotted 1/32 up to 2 whole notes. */
    static constexpr std::array<float, 21> tempoDivisions {
        1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, 1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f, 1.0f / 12.0f,
        1.0f / 8.0f,  3.0f / 16.0f, 1.0f / 6.0f,  1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,  1.0f / 2.0f,
        3.0f / 4.0f,  2.0f / 3.0f,  1.0f,         3.0f / 2.0f,  4.0f / 3.0f,  2.0f,         3.0f,
    };

    Tremolo(const String& name, float sampleRate);
    ~Tremolo() override;

    /** Division index 0 .. 20 of a "Tempo" position. */
    [[nodiscard]] static int divisionFor(float normalised) noexcept;

    [[nodiscard]] const LFO<double>& getLFO() const noexcept { return lfo; }
    [[nodiscard]] double getDepth() const noexcept { return depth; }
    [[nodiscard]] bool isTempoSynced() const noexcept { return tempoSync; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onTempoChanged(float bpm) noexcept override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    void applySyncedFrequency() noexcept;
    void alignToHostPosition() noexcept;

    LFO<double> lfo;
    double depth = 0.5;
    bool tempoSync = false;
};

} // namespace Ferrox
