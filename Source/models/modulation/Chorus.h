#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/modulation/ModulatedDelayVoice.h"

namespace Ferrox
{

/** Two-voice chorus: triangle LFOs at 5 Hz half a cycle apart, 30 ms lines, no feedback.

    | index | name       | range                   | default |
    |-------|------------|-------------------------|---------|
    | 0     | "Status"   | 0 .. 1                  | 1       |
    | 1     | "Waveform" | 0 .. 1 (waveforms 0..4) | 0.9     |
    | 2     | "Depth"    | 0 .. 1                  | 0.5     |
    | 3     | "Rate"     | 0.1 .. 5 Hz, x/(9-8x)   | 0.5     |
    | 4     | "Mix"      | 0 .. 0.5                | 0.5     |

    Mono runs the first voice only and steps the second voice's LFO along, so a later stereo block finds the
    two half a cycle apart; one in, two out and stereo run a voice per side. Parameter handlers write plain
    values between blocks. */
class Chorus : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    Chorus(const String& name, float sampleRate);
    ~Chorus() override;

    struct VoiceSlot
    {
        double mix;
        ModulatedDelayVoice voice;

        [[nodiscard]] double processSample(double x) noexcept { return mix * voice.processSample(x) + (1.0 - mix) * x; }
        /** out[i] = processSample(in[i]); in place is fine. @realtime */
        void processBlock(const double* in, double* out, int numSamples) noexcept;
    };

    [[nodiscard]] const VoiceSlot& getSlot(int index) const noexcept { return index == 1 ? second : first; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void renderMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;
    void renderStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereoAlternate;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereoAlternate;

private:
    VoiceSlot first;
    VoiceSlot second;
};

} // namespace Ferrox
