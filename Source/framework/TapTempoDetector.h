#pragma once

#include <cstdint>
#include <vector>

namespace Ferrox
{

/** Turns a series of taps into a beat interval and a tempo.

    The detector keeps the time stamps of the last `tapCount` taps. A series is accepted only when every gap
    between them is at most `maximumGap` milliseconds (and not negative, as after the clock was set back), so a pause
   starts a new series instead of producing a slow tempo; a refused series leaves the last accepted interval in place.
   Places not yet filled hold 0, so the first accepted series is the one completed by tap number `tapCount`.

    Not thread-safe: one thread at a time.
    @code
    Ferrox::TapTempoDetector detector (3, 3000, 2.0, 960.0);
    detector.addTap (t);
    detector.addTap (t + 500);
    if (detector.addTap (t + 1000))
        setTempo (detector.getBpm());   // 120
    @endcode
*/
class TapTempoDetector
{
public:
    /** @param tapCount      taps kept per series (at least 2)
        @param maximumGapMs  largest accepted gap between two taps, in milliseconds
        @param minimumBpm    lower tempo limit
        @param maximumBpm    upper tempo limit */
    TapTempoDetector(int tapCount, std::int64_t maximumGapMs, double minimumBpm, double maximumBpm);

    /** addTap() at the current wall-clock time (milliseconds since 1970). */
    bool tap();

    /** Adds a tap at timeMs; true when the series it completes is accepted. */
    bool addTap(std::int64_t timeMs) noexcept;

    /** Mean gap of the last accepted series in milliseconds; -1 until a series is accepted. */
    [[nodiscard]] double getAverageInterval() const noexcept { return averageInterval; }

    /** 60000 / the average interval, limited to minimumBpm..maximumBpm (minimumBpm before any accepted series). */
    [[nodiscard]] double getBpm() const noexcept;

    [[nodiscard]] int getTapCount() const noexcept { return static_cast<int>(tapTimes.size()); }

private:
    std::int64_t maximumGap;
    double minimumBpm;
    double maximumBpm;
    std::vector<std::int64_t> tapTimes; // newest first
    double averageInterval = -1.0;
};

} // namespace Ferrox
