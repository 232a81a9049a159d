#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"

namespace Ferrox
{

/**
    The "Status" and "Tail Spillover" behaviour the multi reverb and the space reverb share: status on from 0.5;
    off rings the tail out for tailMs when the tail spillover parameter is on (from 0.5), else bypasses and clears.
    A bypass the host asks for does the same unless forced. The alternate render forms are the plain ones.

    Threads: as the processor's parameters and render calls.
*/
class TailSpilloverReverb : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr float tailMs = 30000.0f;

protected:
    /** Two inputs, two outputs; tailSpilloverIndex is the parameter read when the reverb is switched off. */
    TailSpilloverReverb(const String& name, int numParameters, int tailSpilloverIndex, float sampleRate)
        : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 2, 2, sampleRate)
        , tailSpilloverParameterIndex(tailSpilloverIndex)
    {
    }

    /** Acts on a new normalised "Status" value at once. */
    void applyStatus(float value)
    {
        if (value >= onThreshold)
            setProcessingState(Active);
        else if (isTailSpilloverOn())
            startTail();
        else
        {
            setProcessingState(Bypassed);
            reset();
        }
    }

    void onStateChanging(int newState, bool force) noexcept override
    {
        if (newState != Bypassed)
            return;

        if (!force && isTailSpilloverOn())
            startTail();
        else
            reset();
    }

    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereoAlternate;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereoAlternate;
    void renderMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept override
    {
        renderMonoToStereo(in, outL, outR, numSamples);
    }
    void renderStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept override
    {
        renderStereo(inL, inR, outL, outR, numSamples);
    }

    static constexpr float onThreshold = 0.5f;

private:
    [[nodiscard]] bool isTailSpilloverOn() const
    {
        return getParameterValue(tailSpilloverParameterIndex) >= onThreshold;
    }

    /** Every tail rings its full length, not only the first one. */
    void startTail() noexcept
    {
        startTransition(tailMs, Bypassed, true);
        setProcessingState(RingingOut);
    }

    const int tailSpilloverParameterIndex;
};

} // namespace Ferrox
