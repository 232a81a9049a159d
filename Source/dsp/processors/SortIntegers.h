#pragma once

namespace Ferrox
{

/** Sorts values[first .. last] (both included) in place, ascending or descending: a quicksort with the middle
    element as pivot (Hoare partition), recursing into the left part and looping over the right part. Nothing
    for last <= first. Allocates nothing. @realtime */
void sortIntegers(int* values, int first, int last, bool ascending) noexcept;

} // namespace Ferrox
