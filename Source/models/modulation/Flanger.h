#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/modulation/ModulatedDelayVoice.h"

namespace Ferrox
{

/** Mono flanger: one modulated delay voice (sine LFO, up to 10 ms) with feedback.

    | index | name       | range                   | default |
    |-------|------------|-------------------------|---------|
    | 0     | "Status"   | 0 .. 1                  | 1       |
    | 1     | "Waveform" | 0 .. 1 (waveforms 0..4) | 0       |
    | 2     | "Delay"    | 0.1 .. 10 ms            | 0.5     |
    | 3     | "Depth"    | 0 .. 1                  | 0.5     |
    | 4     | "Rate"     | 0.01 .. 10 Hz, x/(9-8x) | 0.5     |
    | 5     | "Feedback" | 0 .. 1                  | 0.5     |
    | 6     | "Mix"      | 0 .. 0.5                | 0.5     |

    The voice is built at 44100 Hz and takes the processor's rate at once; its ring holds 10 ms at every rate,
    so "Delay" never allocates. Parameter handlers write plain values between blocks. "Feedback" is the loop
    gain and reaches the voice capped at maxFeedback: at 1 the comb would ring for ever. */
class Flanger : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    /** Largest loop gain: a 10 ms loop still falls by 60 dB within about 1.4 s. */
    static constexpr double maxFeedback = 0.95;

    Flanger(const String& name, float sampleRate);
    ~Flanger() override;

    [[nodiscard]] const ModulatedDelayVoice& getVoice() const noexcept { return voice; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    ModulatedDelayVoice voice;
};

} // namespace Ferrox
