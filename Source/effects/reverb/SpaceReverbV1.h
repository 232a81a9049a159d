#pragma once

#include "effects/reverb/FerroxSpaceReverbV1.h"
#include "effects/reverb/PendingParameterChanges.h"
#include "effects/reverb/ReverbFrame.h"
#include "effects/reverb/TailSpilloverReverb.h"

namespace Ferrox
{

/**
    The post-amp space reverb: the whole space engine (a figure-eight hall with doubled chains and shimmer)
    as 28 parameters, inside the multi reverb's frame of modulated input delays, wet filters, dry/wet levels
    and 30 s tail spillover. The dry copy is taken after the input delay.

    Parameters 3 to 22 drive engine setting types 0 to 19 with their values in units ("Bandwidth" 0.01 ..
    0.999, "Regeneration" 0 .. 3.4, "Shim. Pre Delay" 0 .. 2000 ms as the shimmer window, "Output Nodes"
    normalised); 0 "Status", 1 "Dry Level", 2 "Wet Level" (0 .. 2), 23 "HPF Frequency", 24 "LPF Frequency",
    25 "Pre Modulation Rate", 26 "Pre Modulation Depth" and 27 "Tail Spillover" are the multi reverb's.

    Threads as in MultiReverb: "Status" acts at once, every other value is applied by the audio thread at
    the start of its next block; processing never allocates.
*/
class SpaceReverbV1 : public TailSpilloverReverb
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        dryLevelParameter = 1,
        wetLevelParameter = 2,
        preDelayParameter = 3,
        firstEngineParameter = 3,
        earlyReflectionsParameter = 4,
        bandwidthParameter = 5,
        regenerationParameter = 6,
        shimmerFactorParameter = 19,
        shimmerPreDelayParameter = 20,
        shimmerModeParameter = 21,
        outputNodesParameter = 22,
        lastEngineParameter = 22,
        hpfFrequencyParameter = 23,
        lpfFrequencyParameter = 24,
        preModulationRateParameter = 25,
        preModulationDepthParameter = 26,
        tailSpilloverParameter = 27,
        numParameters = 28
    };

    SpaceReverbV1(const String& name, float sampleRate);
    ~SpaceReverbV1() override;

    [[nodiscard]] double getDryLevel() const noexcept { return dryLevel; }
    [[nodiscard]] double getWetLevel() const noexcept { return wetLevel; }
    [[nodiscard]] FerroxSpaceReverbV1<double>& getEngine() noexcept { return engine; }
    [[nodiscard]] ReverbFrame& getFrame() noexcept { return frame; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;

    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

private:
    void applyParameter(int index, float value) noexcept;
    void applyPendingParameters() noexcept;

    FerroxSpaceReverbV1<double> engine;
    ReverbFrame frame;
    PendingParameterChanges<numParameters> pending;
    double dryLevel = 1.0;
    double wetLevel = 1.0;
};

} // namespace Ferrox
