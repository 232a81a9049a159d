#pragma once

#include "dsp/processors/ParameterChangeList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ferrox
{

/**
    The fade state shared by the two crossfaders: the registered parameters and their hand-overs, the flags,
    the curve and the fade length and position. The crossfaders supply how their instances read and set
    parameters; everything here runs on the audio thread except registration, publication and the set-up
    of the fade length.
*/
class CrossfadeController
{
public:
    explicit CrossfadeController(int curveToUse) noexcept
        : curve(curveToUse)
    {
    }

    /** Fade length in samples; at least one sample is used (a zero-length fade would need an infinite step). */
    void setFadeLength(int numSamples) noexcept
    {
        applyFadeLength(numSamples);
        lengthAsSet = fadeLength;
        rateAsSet = 0.0f;
    }

    /** ceil(rate x ms / 1000), with 0 for results that are negative or do not fit an int. */
    [[nodiscard]] static int samplesFor(float rate, double ms) noexcept
    {
        const double samples = std::ceil(double(rate) * ms / 1000.0);
        return samples >= 0.0 && samples <= double(std::numeric_limits<int>::max()) ? int(samples) : 0;
    }

    /** Keeps the fade's duration in milliseconds across a rate change: the length as last set, at the rate it was
        set at (the old rate of the first change since), so the rates between round nothing in. */
    void rescaleFadeLength(float oldRate, float newRate) noexcept
    {
        if (rateAsSet <= 0.0f)
            rateAsSet = oldRate;
        const double ms = rateAsSet > 0.0f ? std::max(0.0, double(lengthAsSet) / double(rateAsSet) * 1000.0) : 0.0;
        applyFadeLength(samplesFor(newRate, ms));
    }

    /** Takes over published values when idle: a value that differs from the active instance's (NaN counts as
        different) goes to the standby instance and starts a fade. Returns true while fading. @realtime */
    template <typename ActiveValue, typename SetStandby>
    bool takeOver(ActiveValue&& activeValue, SetStandby&& setStandby) noexcept
    {
        if (crossfadeOnChange && !fading)
            changes.takeOver(
                [&](int index, float value)
                {
                    if (!(activeValue(index) == value))
                    {
                        setStandby(index, value);
                        fading = true;
                    }
                });
        return fading;
    }

    /** Fade position of the next sample, 0 .. 1 and beyond. */
    [[nodiscard]] float startPosition() const noexcept { return float(fadePosition) * fadeStep; }

    /** Counts a faded block; true when the fade is complete and the instances must swap. @realtime */
    bool advance(int numSamples) noexcept
    {
        fadePosition += numSamples;
        return fadePosition >= fadeLength;
    }

    /** Before the swap: gives the instance that goes idle the registered values now heard. @realtime */
    template <typename IncomingValue, typename OutgoingValue, typename SetOutgoing>
    void alignOutgoing(IncomingValue&& incoming, OutgoingValue&& outgoing, SetOutgoing&& setOutgoing) noexcept
    {
        changes.forEachIndex(
            [&](int index)
            {
                const float value = incoming(index);
                if (!(outgoing(index) == value))
                    setOutgoing(index, value);
            });
    }

    void endFade() noexcept
    {
        fading = false;
        fadePosition = 0;
    }

    void restartFade() noexcept { fadePosition = 0; }

    void applyFadeLength(int numSamples) noexcept
    {
        fadeLength = std::max(1, numSamples);
        fadeStep = 1.0f / float(fadeLength);
        fadePosition = 0;
    }

    ParameterChangeList changes;
    bool crossfadeOnChange = true;
    bool fading = false;
    bool copyStateOnFade = false;
    int curve;
    int fadeLength = 1;
    int fadePosition = 0;
    float fadeStep = 1.0f;
    int lengthAsSet = 1;
    float rateAsSet = 0.0f; // 0 until the first rate change after setFadeLength
};

} // namespace Ferrox
