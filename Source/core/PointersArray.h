#pragma once

#include "core/Array.h"

namespace Ferrox
{

/** An Array of borrowed object pointers: elements are compared by address and never deleted.

    A null pointer is a legal element; moveSparse() treats it as an empty slot.
*/
template <typename T>
class PointersArray : public Array<T*>
{
public:
    using Array<T*>::Array;

    /** With useEmptySlot clear, exactly move(from, to). With it set, the array is a row of slots in which null
        marks an empty one: the nearest null between the two positions, searched from `to` toward `from`, is
        filled by shifting the elements between `to` and it one place toward it; the element lands at `to` and
        its old slot becomes null, so the size never changes. Without such a null, move(from, to).
        @code
        // [a, b, null, c, d].moveSparse (4, 1, true) gives [a, d, b, c, null]
        @endcode
    */
    virtual void moveSparse(int from, int to, bool useEmptySlot)
    {
        if (!this->isValidIndex(from) || !this->isValidIndex(to))
        {
            jassertfalse;
            return;
        }

        if (from == to)
            return;

        if (useEmptySlot)
        {
            T** slots = this->elements();
            const int step = to < from ? 1 : -1;

            for (int gap = to; gap != from; gap += step)
            {
                if (slots[gap] != nullptr)
                    continue;

                T* moving = slots[from];

                for (int i = gap; i != to; i -= step)
                    slots[i] = slots[i - step];

                slots[to] = moving;
                slots[from] = nullptr;
                return;
            }
        }

        this->move(from, to);
    }

    /** Ensures storage for n pointers and sets the size to n; new slots hold null and nothing is deleted. */
    virtual void setSize(int n) { Array<T*>::truncate(n); }
};

} // namespace Ferrox
