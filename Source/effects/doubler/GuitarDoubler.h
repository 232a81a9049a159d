#pragma once

#include "effects/doubler/DoublerEffect.h"
#include "effects/reverb/PendingParameterChanges.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

namespace Ferrox
{

/**
    Turns one guitar signal into a wide stereo pair that sounds like two takes (see DoublerEffect).

    Parameters: 0 "Status", 1 "Tightness" (-36 .. -22: the negated delay in ms), 2 "Spread" (0.5 .. 0.6),
    3 "Balance" (-0.55 .. -0.45, negated), 4 "Focus" (-1 .. 1 dB of opposite tilt), 5 "Stability" (0.5 .. 1).
    The mono-out entry passes its input through; the stereo entry uses the left input only.

    Threads: "Status" acts at once; the other values are applied by the audio thread at the start of its next
    block (or by applyPendingParameters()). Processing never allocates.
*/
class GuitarDoubler : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        tightnessParameter = 1,
        spreadParameter = 2,
        balanceParameter = 3,
        focusParameter = 4,
        stabilityParameter = 5,
        numParameters = 6
    };

    GuitarDoubler(const String& name, float sampleRate);
    ~GuitarDoubler() override;

    /** @realtime */
    void applyPendingParameters() noexcept;

    [[nodiscard]] DoublerEffect<double>& getVoice() noexcept { return voice; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;

    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

private:
    void applyParameter(int index, float x) noexcept;

    DoublerEffect<double> voice;
    PendingParameterChanges<numParameters> pending;
};

} // namespace Ferrox
