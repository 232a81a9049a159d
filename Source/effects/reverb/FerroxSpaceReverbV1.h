#pragma once

#include "effects/reverb/DelayPitchShifter.h"
#include "effects/reverb/FigureEightReverb.h"

#include <array>

namespace Ferrox
{

/**
    The space reverb's engine: the figure-eight hall with chains A2 and B2 twice as long, a 40 Hz DC blocker
    and a shimmer (a pitch shifter one octave up) on each branch after its damping filter:
    d' = DC(d) + shimmer factor x shifter(d).

    Setting types beyond the hall's 0 to 15: 16 shimmer factor (0.15), 17 shimmer window ms (left
    max(128, ceil(rate x ms / 1000)) samples, right the same of 0.9 times the ms, both kept in ms across rate
    changes; a changed shifter is reset), 18 shimmer
    mode (left ratio 2 below 0.5, 3 from 0.5; the right one stays at 2), 19 output-node mode, 20 dry level (0),
    21 wet level (1). The shifters are sized for windows of up to maximumShimmerWindowMs, so no setting
    allocates.
*/
template <typename T>
class FerroxSpaceReverbV1 : public FigureEightReverb<T, FerroxSpaceReverbV1<T>>
{
public:
    using Base = FigureEightReverb<T, FerroxSpaceReverbV1<T>>;
    using InputFilter = typename Base::InputFilter;

    /** The hall's settings with the doubled chains A2 and B2. */
    struct Settings : Base::Settings
    {
        Settings();
    };

    enum OwnParameterType
    {
        shimmerFactorType = 16,
        shimmerWindowType = 17,
        shimmerModeType = 18,
        outputNodeModeType = 19,
        dryLevelType = 20,
        wetLevelType = 21
    };

    static constexpr double maximumShimmerWindowMs = 2000.0;
    static constexpr int minimumShimmerWindow = 128;

    explicit FerroxSpaceReverbV1(float sampleRate, const Settings& settings = Settings {});

    /** Types 0 to 21; others are ignored. @realtime */
    void setParameter(int type, double x) noexcept;

    /** The hall's rate change; the shimmer windows keep their ms. Allocates. */
    void setSampleRate(float newRate);

    /** @realtime */
    void reset() noexcept;

    [[nodiscard]] double getShimmerFactor() const noexcept { return shimmerFactor; }
    [[nodiscard]] const DelayPitchShifter<T>& getShifter(int side) const noexcept { return shifters[size_t(side)]; }
    [[nodiscard]] const OnePoleHighpass& getDCBlocker(int side) const noexcept { return dcBlockers[size_t(side)]; }

private:
    friend Base;

    /** DC-blocked branch plus the shimmer. @realtime */
    T branchInput(int side, T d) noexcept
    {
        const T h = T(dcBlockers[size_t(side)].process(double(d)));
        const T q = shifters[size_t(side)].process(d);
        return h + T(shimmerFactor) * q;
    }

    void reserveShifters();
    /** Each shifter's window from its ms at the current rate; a changed shifter is reset. @realtime */
    void applyShimmerWindows() noexcept;

    std::array<OnePoleHighpass, 2> dcBlockers;
    std::array<DelayPitchShifter<T>, 2> shifters;
    double shimmerFactor = double(0.15f);
    std::array<double, 2> shimmerWindowMs { maximumShimmerWindowMs, maximumShimmerWindowMs };
};

extern template class FigureEightReverb<double, FerroxSpaceReverbV1<double>>;
extern template class FerroxSpaceReverbV1<double>;

} // namespace Ferrox
