#pragma once

#include "dsp/delay/DelayLine.h"
#include "dsp/delay/Oscillator.h"
#include "effects/reverb/FractionalTappedDelayLine.h"
#include "dsp/filters/OnePoleFilters.h"

#include <array>

namespace Ferrox
{

/**
    Plate tank after J. Dattorro, "Effect Design, Part 1: Reverberator and Other Filters" (JAES, 1997):
    pre-delay, bandwidth low-pass, four input diffusers and a figure-of-eight tank of two modulated
    all-passes, two decay all-passes, four delays and two damping low-passes, read by fourteen output taps.
    Dattorro's sample counts at 29761 Hz are used as milliseconds. Added: two banks of five early reflections,
    a size factor that scales the eight all-passes, the taps and the modulation excursion, and dry/wet levels.

    | type | setting                 | default |
    |------|-------------------------|---------|
    | 0    | pre-delay, ms           | 10      |
    | 1    | early-reflection level  | 0       |
    | 2    | bandwidth (a of the input low-pass) | 0.9995 |
    | 3    | decay                   | 0.5     |
    | 4    | damping                 | 0.0005  |
    | 5    | decay diffusion 1       | 0.7     |
    | 6    | size                    | 1       |
    | 7    | modulation depth        | 1       |
    | 8    | dry level               | 1       |
    | 9    | wet level               | 0.5     |

    Lines are sized when the engine is built and at every rate change, for pre-delays up to
    maximumPreDelayMs and sizes up to 1; setParameter never allocates (longer settings are held at what the
    lines hold), so it may run on the audio thread. Not synchronised: one thread drives an engine at a time
    (the crossfader hands changes over to the audio thread).
*/
template <typename T>
class DattorroReverb
{
public:
    enum ParameterType
    {
        preDelayType = 0,
        earlyReflectionLevelType = 1,
        bandwidthType = 2,
        decayType = 3,
        dampingType = 4,
        decayDiffusionType = 5,
        sizeType = 6,
        modulationDepthType = 7,
        dryLevelType = 8,
        wetLevelType = 9
    };

    static constexpr int numOutputTaps = 14;
    static constexpr int numAllPasses = 8;
    /** Longest pre-delay the line is sized for. */
    static constexpr double maximumPreDelayMs = 1000.0;

    explicit DattorroReverb(float sampleRate);

    DattorroReverb(const DattorroReverb&) = delete;
    DattorroReverb& operator=(const DattorroReverb&) = delete;

    /** Stores a setting (table above); other types are ignored. @realtime */
    void setParameter(int type, double x) noexcept;
    /** The stored setting; 0 for other types. */
    [[nodiscard]] double getParameter(int type) const noexcept;

    /** Keeps every time in ms at the new rate, then resets. Allocates. */
    void setSampleRate(float newRate);
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

    /** Silences every line and filter and restarts the LFO. @realtime */
    void reset() noexcept;

    /** Takes the other engine's LFO phase, line contents and filter states. @realtime */
    void copyStateFrom(const DattorroReverb& other) noexcept;

    /** out = (ERl E + yL + yR + ERr E) W + x D. @realtime */
    void processMono(const T* in, T* out, int numSamples) noexcept;
    /** outL = (ERl E + yL) W + x D, outR likewise on the right. @realtime */
    void processMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept;
    /** The left input feeds the left reflections, the right one the right reflections; the tank takes their
        mean. A null inR uses inL. @realtime */
    void processStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept;

    //==============================================================================
    [[nodiscard]] int getPreDelaySamples() const noexcept { return preDelay.getDelaySamples(); }
    [[nodiscard]] int getExcursion() const noexcept { return excursion; }
    [[nodiscard]] int getAllPassLength(int index) const noexcept
    {
        return allPasses[size_t(index)].line.getDelaySamples();
    }
    [[nodiscard]] double getAllPassGain(int index) const noexcept { return allPasses[size_t(index)].g; }
    [[nodiscard]] double getOutputTap(int index) const noexcept { return outputTaps[size_t(index)]; }
    [[nodiscard]] const OnePoleLowpass& getDampingFilter(int side) const noexcept
    {
        return side == 0 ? dampingLeft : dampingRight;
    }
    [[nodiscard]] const OnePoleLowpass& getBandwidthFilter() const noexcept { return bandwidthFilter; }
    [[nodiscard]] const OnePoleLowpass& getEarlyReflectionFilter(int side) const noexcept
    {
        return side == 0 ? earlyFilterLeft : earlyFilterRight;
    }

    /** Indices of the all-pass records. */
    enum AllPassIndex
    {
        input1 = 0,
        input2,
        input3,
        input4,
        tankLeft1,
        tankLeft2,
        tankRight1,
        tankRight2
    };

private:
    struct AllPass
    {
        AllPass(float nominalMs, double gain, float rate);
        /** u = g x + d; write x - g u; returns u. */
        T tick(T x) noexcept
        {
            const T d = line.output();
            const T u = T(g) * x + d;
            line.processSample(x - T(g) * u);
            return u;
        }

        DelayLine<T> line;
        double g;
        float nominalMs;
    };

    /** LFO values are made this many at a time. */
    static constexpr int modulationChunk = 64;

    /** The next LFO values scaled by the modulation depth. */
    void nextModulation(T* m, int numSamples) noexcept;
    /** Calls mix(start, n, step) for chunks of the block, step running one sample with the chunk's LFO values
        in turn. */
    template <typename Mix>
    void inChunks(int numSamples, Mix&& mix) noexcept;
    /** One sample with LFO value m (already scaled by the depth). */
    void step(T xL, T xR, T m, T& earlyL, T& earlyR, T& yL, T& yR) noexcept;
    void updateSizeDependents() noexcept;
    void applyPreDelay() noexcept;

    float sampleRate;
    LFO<double> lfo;
    FractionalTappedDelayLine<T> earlyLeft;
    FractionalTappedDelayLine<T> earlyRight;
    DelayLine<T> preDelay;
    DelayLine<T> tankL1;
    DelayLine<T> tankL2;
    DelayLine<T> tankR1;
    DelayLine<T> tankR2;
    OnePoleLowpass bandwidthFilter;
    OnePoleLowpass dampingLeft;
    OnePoleLowpass dampingRight;
    OnePoleLowpass earlyFilterLeft;
    OnePoleLowpass earlyFilterRight;
    std::array<AllPass, numAllPasses> allPasses;
    double dryLevel = 1.0;
    double wetLevel = 0.5;
    double preDelayMs = 10.0;
    bool oneSamplePreDelay = false; // a pre-delay of 0 or below, held at one sample whatever the rate
    double earlyReflectionLevel = 0.0;
    double decay = 0.5;
    double bandwidth = 0.9995;
    double damping = 0.0005;
    double decayDiffusion1 = double(0.7f);
    double outputGain = 0.6;
    double size = 1.0;
    double modulationDepth = 1.0;
    int excursion = 0;
    std::array<double, numOutputTaps> outputTaps {};
    std::array<typename DelayLine<T>::SplitPosition, numOutputTaps> splitTaps {};
};

extern template class DattorroReverb<double>;

} // namespace Ferrox
