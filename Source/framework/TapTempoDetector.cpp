/*
 * Keeps the newest tap times in a fixed-size list and derives a tempo from their mean gap once
 * every gap passes.
 */
#include "framework/TapTempoDetector.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace Ferrox
{

// At least two places guarantee one gap, so the division in addTap() never has a zero divisor.
TapTempoDetector::TapTempoDetector(int tapCount, std::int64_t maximumGapMs, double minimumTempo, double maximumTempo)
    : maximumGap(maximumGapMs)
    , minimumBpm(minimumTempo)
    , maximumBpm(maximumTempo)
    , tapTimes(static_cast<size_t>(std::max(2, tapCount)), 0)
{
}

bool TapTempoDetector::tap()
{
    return addTap(juce::Time::currentTimeMillis());
}

bool TapTempoDetector::addTap(std::int64_t timeMs) noexcept
{
    // The oldest stamp moves to the front and is overwritten: 30, 20, 10 becomes 10, 30, 20, then
    // 40, 30, 20.
    std::rotate(tapTimes.rbegin(), tapTimes.rbegin() + 1, tapTimes.rend());
    tapTimes.front() = timeMs;

    double sum = 0.0;

    for (size_t i = 0; i + 1 < tapTimes.size(); ++i)
    {
        const auto gap = tapTimes[i] - tapTimes[i + 1];

        // A negative gap means the wall clock was set back; it measures nothing.
        if (gap > maximumGap || gap < 0)
            return false;

        sum += static_cast<double>(gap);
    }

    averageInterval = sum / static_cast<double>(tapTimes.size() - 1);
    return true;
}

double TapTempoDetector::getBpm() const noexcept
{
    const auto bpm = 60000.0 / averageInterval;

    if (bpm <= minimumBpm)
        return minimumBpm;

    // Identical stamps give an interval of 0 and an infinite bpm, which ends as maximumBpm.
    return std::min(bpm, maximumBpm);
}

} // namespace Ferrox
