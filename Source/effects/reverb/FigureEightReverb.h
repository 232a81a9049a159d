#pragma once

#include "dsp/delay/BaseCombFilter.h"
#include "dsp/delay/DelayLine.h"
#include "effects/reverb/AllPassFilter.h"
#include "effects/reverb/FractionalTappedDelayLine.h"
#include "effects/reverb/NestedAllPassFilterChain.h"
#include "dsp/filters/OnePoleFilters.h"

#include <array>
#include <limits>
#include <vector>

namespace Ferrox
{

/**
    Figure-eight hall after D. Griesinger: two branches of input filtering, lossy all-passes, nested all-pass
    chains and delays, the end of each fed back, scaled by a decay multiplier, into the start of the other.
    Lengths are sample counts of a 34125 Hz design turned into milliseconds (n / 34.125, single precision).

    This is the shared body of the hall and the space engine: Derived supplies branchInput(side, d), which
    the hall leaves as d and the space engine uses for its DC blockers and shimmer, and the setting types
    above 15. Types 0 to 15:

    | type | setting | | type | setting |
    |------|---------|-|------|---------|
    | 0 | pre-delay ms (0 allowed) | | 8  | damping |
    | 1 | early-reflection level   | | 9  | diffusion 1 (g = -x of AP A2, B2) |
    | 2 | bandwidth (input filters)| | 10 | diffusion 2 (g = -x of AP A1, B1) |
    | 3 | decay multiplier         | | 11 | definition (g = -x of the 0.938 chain elements) |
    | 4 | decay 1 (k of the 0.938 chain elements) | | 12 | chorus 1 (chain A2 comb) |
    | 5 | decay 2 (k of the outer chain APs, AP A1, B1) | | 13 | chorus 2 (chain B2 comb) |
    | 6 | decay 3 (k of AP A2, B2) | | 14 | modulation factor (LFO amplitude) |
    | 7 | decay diffusion (g = -x of chain A2, B2 outer APs) | | 15 | modulation speed (LFO Hz) |

    Lines are sized at construction and at rate changes for pre-delays up to maximumPreDelayMs, so setting
    types never allocates. Output-node mode 0 (the default) reads single taps, mode 1 four taps per side.
    One thread drives an engine at a time.
*/
template <typename T, typename Derived>
class FigureEightReverb
{
public:
    /** A length, an all-pass gain g and a loss factor k. */
    struct AllPassSettings
    {
        double length;
        double g;
        double k;
    };

    struct ModulatedSettings
    {
        double base;
        double excursion;
        double g;
        double k;
    };

    struct Tap
    {
        double ms;
        double gain;
    };

    /** The construction record, lengths in 34125 Hz samples. */
    struct Settings
    {
        double preDelayMs = 10.0;
        double delayA1 = 2, delayA2 = 1055, delayA3 = 344, delayA4 = 1572;
        double delayB1 = 1, delayB2 = 1460, delayB3 = 500, delayB4 = 16;
        AllPassSettings apA1 { 239, 0.375, 0.844 }, apA2 { 392, 0.312, 0.906 };
        AllPassSettings apB1 { 205, 0.375, 0.844 }, apB2 { 329, 0.312, 0.906 };
        AllPassSettings chainA1Outer { 612, 0.406, 0.844 }, chainA1Inner { 1944, 0.25, 0.938 };
        AllPassSettings chainB1Outer { 368, 0.406, 0.844 }, chainB1Inner { 2032, 0.25, 0.938 };
        AllPassSettings chainA2Outer { 1264, 0.406, 0.844 }, chainA2Second { 816, 0.25, 0.938 };
        ModulatedSettings chainA2Modulated { 1212, 121, 0.25, 0.938 };
        double chainA2CombDelayed = 0.219, chainA2CombDirect = 0.781;
        AllPassSettings chainB2Outer { 1340, 0.406, 0.844 }, chainB2Second { 688, 0.25, 0.938 };
        ModulatedSettings chainB2Modulated { 1452, 5, 0.25, 0.938 };
        double chainB2CombDelayed = 0.812, chainB2CombDirect = 0.188;
        std::vector<Tap> earlyTapsLeft {
            { 19.7, 0.51 }, { 29.3, 0.44 }, { 37.8, 0.32 }, { 42.2, 0.25 }, { 67.1, 0.17 }
        };
        std::vector<Tap> earlyTapsRight {
            { 13.3, 0.47 }, { 18.2, 0.33 }, { 20.9, 0.22 }, { 24.3, 0.15 }, { 43.1, 0.05 }
        };
    };

    /** A one-sample comb used as a one-pole low-pass whose output is its stored value: gain 1 is the feedback
        weight, gain 2 the input weight. */
    class InputFilter : public BaseCombFilter<T>
    {
    public:
        InputFilter(float sampleRate, double feedbackGain, double inputGain)
            : BaseCombFilter<T>(1, sampleRate, feedbackGain, inputGain)
        {
        }

        /** Returns the stored value and stores input x input gain + stored x feedback gain. @realtime */
        T tick(T x) noexcept
        {
            const T z = this->line.output();
            this->line.processSample(T(this->coefficientB) * x + T(this->coefficientA) * z);
            return z;
        }

        void processBlock(const T* in, T* out, int numSamples) noexcept override
        {
            for (int i = 0; i < numSamples; ++i)
                out[i] = tick(in[i]);
        }
        T processSample(T x) noexcept override { return tick(x); }
    };

    enum ParameterType
    {
        preDelayType = 0,
        earlyReflectionLevelType = 1,
        bandwidthType = 2,
        decayMultiplierType = 3,
        decay1Type = 4,
        decay2Type = 5,
        decay3Type = 6,
        decayDiffusionType = 7,
        dampingType = 8,
        diffusion1Type = 9,
        diffusion2Type = 10,
        definitionType = 11,
        chorus1Type = 12,
        chorus2Type = 13,
        modulationFactorType = 14,
        modulationSpeedType = 15,
        numSharedTypes = 16
    };

    static constexpr int numOutputTaps = 10;
    static constexpr double maximumPreDelayMs = 1000.0;

    /** A length of n 34125 Hz samples in ms, computed in single precision. */
    [[nodiscard]] static double lengthMs(double n) noexcept { return double(float(n) / 34.125f); }

    FigureEightReverb(const Settings& settings, float sampleRate);

    FigureEightReverb(const FigureEightReverb&) = delete;
    FigureEightReverb& operator=(const FigureEightReverb&) = delete;

    /** Types 0 to 15; false (nothing done) for others. @realtime */
    bool setSharedParameter(int type, double x) noexcept;

    /** Keeps every time in ms and every filter's cut-off at the new rate (a damping set by type 8 keeps its
        weights), then resets. Allocates. */
    void setSampleRate(float newRate);
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

    /** Silences every line, filter and chain and restarts the chains' LFOs. @realtime */
    void reset() noexcept;

    /** Left branch only (right input 0), left outputs: out = (ERl E + eL) W + x D. @realtime */
    void processMono(const T* in, T* out, int numSamples) noexcept;
    /** Both branches from the same input. @realtime */
    void processMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept;
    /** A null inR uses inL. @realtime */
    void processStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept;

    //==============================================================================
    [[nodiscard]] int getOutputNodeMode() const noexcept { return outputNodeMode; }
    [[nodiscard]] double getDecayMultiplier() const noexcept { return decayMultiplier; }
    [[nodiscard]] double getPreDelayMs() const noexcept { return preDelayMs; }
    [[nodiscard]] int getPreDelaySamples() const noexcept { return preDelayLeft.getDelaySamples(); }
    [[nodiscard]] double getDryLevel() const noexcept { return dryLevel; }
    [[nodiscard]] double getWetLevel() const noexcept { return wetLevel; }
    [[nodiscard]] double getEarlyReflectionLevel() const noexcept { return earlyReflectionLevel; }
    [[nodiscard]] double getModulationFactor() const noexcept { return modulationFactor; }
    [[nodiscard]] double getModulationSpeed() const noexcept { return modulationSpeed; }
    [[nodiscard]] double getOutputTap(int index) const noexcept { return outputTaps[size_t(index)]; }
    [[nodiscard]] const InputFilter& getInputFilter(int side) const noexcept
    {
        return side == 0 ? inputLeft : inputRight;
    }
    [[nodiscard]] const OnePoleLowpass& getDampingFilter(int side) const noexcept
    {
        return side == 0 ? dampingLeft : dampingRight;
    }
    [[nodiscard]] const AllPassFilter<T>& getAllPass(int index) const noexcept
    {
        return *allPassesInOrder[size_t(index)];
    }
    [[nodiscard]] const typename NestedAllPassFilterChain<T>::ModulatedAllPassElement&
    getModulatedElement(int side) const noexcept
    {
        return side == 0 ? *modulatedA2 : *modulatedB2;
    }

protected:
    /** The hall's branch step after the damping filter: unchanged. */
    T branchInput(int, T d) noexcept { return d; }

    void setOutputNodeModeFrom(double x) noexcept;

    void step(T xL, T xR, T& eL, T& eR) noexcept;

    float sampleRate;
    double dryLevel = 0.0;
    double wetLevel = 1.0;
    double preDelayMs;
    double earlyReflectionLevel = 0.0;
    double decayMultiplier = 0.344;
    double modulationFactor = 1.0;
    double modulationSpeed = 0.1;
    int outputNodeMode = 0;

private:
    static constexpr int modulationChunk = NestedAllPassFilterChain<T>::ModulatedAllPassElement::maximumPrepared;

    /** The chains' LFO values for the next numSamples steps, made at once. */
    void prepareModulation(int numSamples) noexcept;
    void computeOutputTaps() noexcept;
    void applyPreDelay() noexcept;
    /** Both damping filters take the weights of the damping setting. */
    void applyDamping() noexcept;

    using Chain = NestedAllPassFilterChain<T>;

    /** The two chains' steps without virtual calls, for the make-up the constructor builds. */
    static T chain1(typename Chain::AllPassElement& outer, typename Chain::AllPassElement& inner, T x) noexcept;
    static T chain2(typename Chain::AllPassElement& outer, typename Chain::AllPassElement& second,
                    typename Chain::ModulatedAllPassElement& modulated, typename Chain::FeedforwardCombElement& comb,
                    T x) noexcept;

    FractionalTappedDelayLine<T> earlyLeft;
    FractionalTappedDelayLine<T> earlyRight;
    InputFilter inputLeft;
    InputFilter inputRight;
    DelayLine<T> oneSampleLeft;
    DelayLine<T> oneSampleRight;
    OnePoleLowpass dampingLeft;
    OnePoleLowpass dampingRight;
    OnePoleLowpass feedbackLeft;
    OnePoleLowpass feedbackRight;
    DelayLine<T> preDelayLeft;
    DelayLine<T> preDelayRight;
    DelayLine<T> delayA1, delayA2, delayA3, delayA4;
    DelayLine<T> delayB1, delayB2, delayB3, delayB4;
    OnePoleLowpass earlyFilterLeft;
    OnePoleLowpass earlyFilterRight;
    AllPassFilter<T> apA1, apA2, apB1, apB2;
    Chain chainA1, chainB1, chainA2, chainB2;
    typename Chain::AllPassElement *outerA1 = nullptr, *innerA1 = nullptr, *outerB1 = nullptr, *innerB1 = nullptr;
    typename Chain::AllPassElement *outerA2 = nullptr, *secondA2 = nullptr, *outerB2 = nullptr, *secondB2 = nullptr;
    typename Chain::ModulatedAllPassElement *modulatedA2 = nullptr, *modulatedB2 = nullptr;
    typename Chain::FeedforwardCombElement *combA2 = nullptr, *combB2 = nullptr;
    std::array<AllPassFilter<T>*, 4> allPassesInOrder {};
    std::array<double, numOutputTaps> outputTaps {};
    double damping = std::numeric_limits<double>::quiet_NaN(); // type 8, NaN until set
};

} // namespace Ferrox
