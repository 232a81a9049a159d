/*
 * Maps a filter order known at run time to the matching bilinearTransform template instance.
 */
#include "dsp/filters/BilinearTransform.h"

#include <utility>

namespace Ferrox
{
namespace
{
// The sequence runs from 0, hence orders + 1; at most one comparison matches, so one design runs
// or none.
template <int... orders>
void dispatch(std::integer_sequence<int, orders...>, float sampleRate, const double* A, const double* B, double* a,
              double* b, int order) noexcept
{
    ((order == orders + 1 ? bilinearTransform<orders + 1>(sampleRate, A, B, a, b) : void()), ...);
}
} // namespace

void bilinearTransform(float sampleRate, const double* A, const double* B, double* a, double* b, int order) noexcept
{
    dispatch(std::make_integer_sequence<int, maximumFilterOrder> {}, sampleRate, A, B, a, b, order);
}

} // namespace Ferrox
