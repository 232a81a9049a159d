/*
 * Turns a curve given by values and slopes at its knots into cubic polynomials, built on first
 * request and then shared by later callers.
 */
#include "models/amps/CubicCurve.h"

#include <map>
#include <memory>
#include <mutex>

namespace Ferrox
{

namespace
{
// Reads numSegments + 1 values and slopes, since neighbouring segments share a knot.
std::unique_ptr<CubicSegment[]> buildSegments(const CubicCurve& curve)
{
    auto segments = std::make_unique<CubicSegment[]>(static_cast<std::size_t>(curve.numSegments));

    for (int i = 0; i < curve.numSegments; ++i)
    {
        const double f0 = curve.values[i];
        const double f1 = curve.values[i + 1];
        const double d0 = curve.slopes[i];
        const double d1 = curve.slopes[i + 1];
        // Hermite form for a position t from 0 to 1 within the segment, with slopes per segment
        // width. Values 0 and 1 with flat ends give 3 and -2, so t = 1 yields 3 - 2 = 1.
        segments[static_cast<std::size_t>(i)] = { curve.knot(i), f0, d0, 3.0 * (f1 - f0) - 2.0 * d0 - d1,
                                                  2.0 * (f0 - f1) + d0 + d1 };
    }

    return segments;
}
} // namespace

const CubicSegment* cubicSegmentsOf(const CubicCurve& curve)
{
    static std::mutex lock;
    static std::map<const CubicCurve*, std::unique_ptr<CubicSegment[]>> built;

    const std::scoped_lock guard(lock);
    // The key is the curve's address, not its content: a curve must stay in place and unchanged
    // once it has been requested.
    auto& segments = built[&curve];

    if (segments == nullptr)
        segments = buildSegments(curve);

    return segments.get();
}

} // namespace Ferrox
