#pragma once

#include "effects/reverb/DattorroReverb.h"
#include "effects/reverb/GriesingerHallReverb.h"
#include "effects/reverb/PendingParameterChanges.h"
#include "effects/reverb/PlateReverb.h"
#include "effects/reverb/ReverbEngineCrossfader.h"
#include "effects/reverb/ReverbFrame.h"
#include "effects/reverb/TailSpilloverReverb.h"

namespace Ferrox
{

/**
    The pre- and post-amp reverb: three algorithms behind one parameter set, a modulated 1 ms delay on the
    input, a high-pass and a low-pass on the wet signal, dry and wet levels, and a 30 s tail spillover.

    | # | name | range | default | |
    |---|------|-------|---------|-|
    | 0 | "Status" | 0 .. 1 | 1 | on from 0.5; off rings the tail out when "Tail Spillover" is on, else bypasses and
   clears | | 1 | "Algorithm" | 0 .. 1 | 0 | min(floor(3 x), 2): 0 crossfaded plate tanks, 1 plate, 2 hall | | 2 | "Dry
   Level" | 0 .. 1 | 1 | | | 3 | "Wet Level" | 0 .. 1 | 0.5 | | | 4 | "Pre Delay" | 0 .. 200 ms | 0 | all three engines
   (the tank pair crossfades) | | 5 | "Time" | 0.1 .. 1 | 1 | tank and plate size; hall decay multiplier 1 + 2.4 x
   (normalised) | | 6 | "Modulation Depth" | 0 .. 1 | 0 | input delays | | 7 | "Modulation Rate" | 0.1 .. 10 Hz | 0 |
   input delays | | 8 | "HPF Frequency" | 20 .. 1000 Hz, slow start 9 | 0 | | | 9 | "LPF Frequency" | 4000 .. 22050 Hz,
   slow start 9 | 1 | | | 10 | "Tail Spillover" | 0 .. 1 | 0 | read when switched off |

    Threads: parameters may change on any one thread while audio runs. "Status" acts at once; the tank
    pair's pre-delay and size go through its lock-free hand-over; every other value is posted and applied
    by the audio thread at the start of its next block, so only the audio thread touches engines, filters
    and levels. Rate and block-size changes run while no block is processed; they size every line and
    buffer, and processing never allocates. Blocks longer than the dry copies are processed in chunks.

    The two-channel form of algorithm 1 runs the plate's one-to-two form on the mean of the two delayed
    inputs (the plate has no two-channel form).
*/
class MultiReverb : public TailSpilloverReverb
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        algorithmParameter = 1,
        dryLevelParameter = 2,
        wetLevelParameter = 3,
        preDelayParameter = 4,
        timeParameter = 5,
        modulationDepthParameter = 6,
        modulationRateParameter = 7,
        hpfFrequencyParameter = 8,
        lpfFrequencyParameter = 9,
        tailSpilloverParameter = 10,
        numParameters = 11
    };

    enum Algorithm
    {
        longPlate = 0,
        plate = 1,
        hall = 2
    };

    using TankPair = ReverbEngineCrossfader<DattorroReverb<double>, double>;

    static constexpr double crossfadeMs = 500.0;
    static constexpr int crossfadeCurve = 1;

    MultiReverb(const String& name, float sampleRate);
    ~MultiReverb() override;

    /** The algorithm of a normalised "Algorithm" value: min(floor(3 x), 2). */
    [[nodiscard]] static int algorithmFor(float normalised) noexcept;

    [[nodiscard]] int getAlgorithm() const noexcept { return algorithm; }
    [[nodiscard]] double getDryLevel() const noexcept { return dryLevel; }
    [[nodiscard]] double getWetLevel() const noexcept { return wetLevel; }
    [[nodiscard]] TankPair& getTankPair() noexcept { return tankPair; }
    [[nodiscard]] PlateReverb<double>& getPlate() noexcept { return plateEngine; }
    [[nodiscard]] GriesingerHallReverb<double>& getHall() noexcept { return hallEngine; }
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

    TankPair tankPair;
    PlateReverb<double> plateEngine;
    GriesingerHallReverb<double> hallEngine;
    ReverbFrame frame;
    PendingParameterChanges<numParameters> pending;
    int algorithm = longPlate;
    double dryLevel = 1.0;
    double wetLevel = 0.5;
};

} // namespace Ferrox
