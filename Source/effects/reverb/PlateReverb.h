#pragma once

#include "dsp/delay/DelayLine.h"
#include "dsp/delay/Oscillator.h"
#include "effects/reverb/AllPassFilter.h"
#include "effects/reverb/FractionalTappedDelayLine.h"
#include "dsp/filters/OnePoleFilters.h"

#include <array>
#include <vector>

namespace Ferrox
{

/**
    Plate engine of the multi reverb's algorithm 1: the plate tank's topology, lengths and output taps
    (DattorroReverb) built from AllPassFilter objects, with a band-limiting input low-pass given in Hz and a
    DC blocker, modulated stages read near their nominal length, a pre-delay of at least 5 ms and every
    constant from a settings record. One-channel and one-to-two forms only.

    | type | setting | default | | type | setting | default |
    |------|---------|---------|-|------|---------|---------|
    | 0 | pre-delay ms (at least 5) | 10 | | 6  | decay diffusion | 0.7 |
    | 1 | early-reflection level | 0 | | 7  | size | 1 |
    | 2 | DC cut-off Hz | 10 | | 8  | modulation depth | 1 |
    | 3 | bandwidth cut-off Hz | 22050 | | 9  | modulation rate | 0.1 |
    | 4 | decay | 0.5 | | 10 | dry level | 1 |
    | 5 | damping | 0.0005 | | 11 | wet level | 0.5 |

    Lines are sized at construction and rate changes for pre-delays up to maximumPreDelayMs and sizes up to
    1, so no setting allocates. One thread drives an engine at a time.
*/
template <typename T>
class PlateReverb
{
public:
    struct Tap
    {
        double ms;
        double gain;
    };

    struct Settings
    {
        int lfoWaveform = 0;
        double lfoBaseFrequency = 5.0;
        double lfoAmplitude = 0.5;
        double preDelayMs = 10.0;
        std::array<double, 4> tankDelayMs { 149.62534, 124.99579, 141.6955, 106.28003 };
        std::array<double, 4> inputGains { 0.75, 0.75, 0.625, 0.625 };
        std::array<double, 4> inputLengthMs { 4.77134, 3.5953, 12.7348, 9.30748 };
        std::array<double, 4> tankGains { -0.7, 0.5, -0.7, 0.5 };
        std::array<double, 4> tankLengthMs { 23.11749, 60.48183, 31.04733, 89.24431 };
        double outputGain = 0.6;
        std::vector<Tap> earlyTapsLeft {
            { 19.7, 0.51 }, { 29.3, 0.44 }, { 37.8, 0.32 }, { 42.2, 0.25 }, { 67.1, 0.17 }
        };
        std::vector<Tap> earlyTapsRight {
            { 13.3, 0.47 }, { 18.2, 0.33 }, { 20.9, 0.22 }, { 24.3, 0.15 }, { 43.1, 0.05 }
        };
        std::array<double, 14> outputTapMs { 8.93787,  99.92943, 64.27875, 67.06763, 66.86603, 6.28339,  35.81868,
                                             11.86116, 121.8709, 41.26205, 89.81553, 70.93175, 11.25634, 4.06572 };
        double excursionMs = 0.53761;
    };

    enum ParameterType
    {
        preDelayType = 0,
        earlyReflectionLevelType = 1,
        dcCutoffType = 2,
        bandwidthCutoffType = 3,
        decayType = 4,
        dampingType = 5,
        decayDiffusionType = 6,
        sizeType = 7,
        modulationDepthType = 8,
        modulationRateType = 9,
        dryLevelType = 10,
        wetLevelType = 11
    };

    enum AllPassIndex
    {
        tankLeft1 = 0,
        tankLeft2 = 1,
        tankRight1 = 2,
        tankRight2 = 3
    };

    static constexpr double minimumPreDelayMs = 5.0;
    static constexpr double maximumPreDelayMs = 1000.0;

    explicit PlateReverb(float sampleRate, const Settings& settings = Settings {});

    PlateReverb(const PlateReverb&) = delete;
    PlateReverb& operator=(const PlateReverb&) = delete;

    /** @realtime */
    void setParameter(int type, double x) noexcept;

    /** Keeps every time and cut-off at the new rate, then resets. Allocates. */
    void setSampleRate(float newRate);
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

    /** @realtime */
    void reset() noexcept;

    /** The tank takes half the input (its right input is 0): out = (ERl E + yL + yR + ERr E) W + x D.
        @realtime */
    void processMono(const T* in, T* out, int numSamples) noexcept;
    /** The tank takes the full input on both sides. @realtime */
    void processMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept;

    //==============================================================================
    [[nodiscard]] int getPreDelaySamples() const noexcept { return preDelay.getDelaySamples(); }
    [[nodiscard]] double getPreDelayMs() const noexcept { return preDelayMs; }
    [[nodiscard]] int getExcursion() const noexcept { return excursion; }
    [[nodiscard]] int getModulationBase(int side) const noexcept { return side == 0 ? baseLeft : baseRight; }
    [[nodiscard]] double getSize() const noexcept { return size; }
    [[nodiscard]] double getDryLevel() const noexcept { return dryLevel; }
    [[nodiscard]] double getWetLevel() const noexcept { return wetLevel; }
    [[nodiscard]] const OnePoleLowpass& getBandwidthFilter() const noexcept { return bandwidthFilter; }
    [[nodiscard]] const OnePoleLowpass& getDampingFilter(int side) const noexcept
    {
        return side == 0 ? dampingLeft : dampingRight;
    }
    [[nodiscard]] const OnePoleHighpass& getDCBlocker() const noexcept { return dcBlocker; }
    [[nodiscard]] const AllPassFilter<T>& getTankAllPass(int index) const noexcept
    {
        return tankAllPasses[size_t(index)];
    }

private:
    void step(T xL, T xR, T& earlyL, T& earlyR, T& yL, T& yR) noexcept;
    void updateSizeDependents() noexcept;
    void applyPreDelay() noexcept;

    Settings settings;
    float sampleRate;
    LFO<double> lfo;
    FractionalTappedDelayLine<T> earlyLeft;
    FractionalTappedDelayLine<T> earlyRight;
    DelayLine<T> preDelay;
    std::array<DelayLine<T>, 4> tankDelays; // L1, L2, R1, R2
    OnePoleHighpass dcBlocker;
    OnePoleLowpass bandwidthFilter;
    OnePoleLowpass dampingLeft;
    OnePoleLowpass dampingRight;
    OnePoleLowpass earlyFilterLeft;
    OnePoleLowpass earlyFilterRight;
    std::array<AllPassFilter<T>, 4> inputAllPasses;
    std::array<AllPassFilter<T>, 4> tankAllPasses;
    double dryLevel = 1.0;
    double wetLevel = 0.5;
    double preDelayMs;
    double earlyReflectionLevel = 0.0;
    double decay = 0.5;
    double dcCutoffHz = 10.0;
    double bandwidthCutoffHz = 22050.0;
    double damping = 0.0005;
    double decayDiffusion = 0.7;
    double size = 1.0;
    double modulationDepth = 1.0;
    double modulationRate = 0.1;
    double outputGainValue;
    int baseLeft = 0;
    int baseRight = 0;
    int excursion = 0;
    std::array<double, 14> outputTaps {};
};

extern template class PlateReverb<double>;

} // namespace Ferrox
