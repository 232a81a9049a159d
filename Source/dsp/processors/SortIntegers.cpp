/*
 * Orders a range of ints in place through one partition routine, which the public function
 * instantiates with a strict less-than or greater-than to choose the direction.
 */
#include "dsp/processors/SortIntegers.h"

#include <utility>

namespace Ferrox
{
namespace
{
template <typename Before>
void quicksort(int* values, int first, int last, Before before) noexcept
{
    while (first < last)
    {
        const int pivot = values[first + (last - first) / 2];
        int i = first;
        int j = last;

        while (i <= j)
        {
            // Both comparisons are strict, so the scans stop at elements equal to the pivot and
            // cannot run out of the range.
            while (before(values[i], pivot))
                ++i;

            while (before(pivot, values[j]))
                --j;

            if (i <= j)
                std::swap(values[i++], values[j--]);
        }

        if (first < j)
            quicksort(values, first, j, before);

        first = i;
    }
}
} // namespace

void sortIntegers(int* values, int first, int last, bool ascending) noexcept
{
    if (ascending)
        quicksort(values, first, last, [](int a, int b) { return a < b; });
    else
        quicksort(values, first, last, [](int a, int b) { return a > b; });
}

} // namespace Ferrox
