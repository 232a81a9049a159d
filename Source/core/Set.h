#pragma once

#include "core/Array.h"
#include "core/SeededHash.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unordered_set>

namespace Ferrox
{

/** An Array in insertion order that never holds two equal elements.

    Every operation that could bring in a duplicate refuses an element equal to one already held and reports it
    through its result. Elements that equal nothing (a null String) are therefore always accepted. The other
    operations are the array's.

    A single insertion scans the set. addArray() of a set of pointers checks the whole batch against a hashed
    copy of the addresses instead, so filling a set of n pointers that way costs time linear in n.
*/
template <typename T>
class Set : public Array<T>
{
public:
    using Array<T>::Array;

    /** Assigns value at index; false, changing nothing, when value equals any element (the one at index too). */
    bool set(int index, const T& value) override
    {
        if (this->indexOf(value) >= 0)
            return false;

        return Array<T>::set(index, value);
    }

    /** False when an equal element exists, else the array's insert. */
    bool insert(int index, const T& value) override
    {
        if (this->indexOf(value) >= 0)
            return false;

        return Array<T>::insert(index, value);
    }

    bool addFirst(const T& value) override { return insert(0, value); }

    bool add(const T& value) override { return insert(this->size(), value); }

    /** Inserts each element of the other array at index + its position there (at the end when a refused element
        has left that position beyond the size); true only when every element was inserted. */
    bool insertArray(int index, const Array<T>& other) override
    {
        if (index < 0 || index > this->size())
        {
            jassertfalse;
            return false;
        }

        if (this == &other || this->ownsAddress(&other))
        {
            const Array<T> snapshot(other);
            return insertArray(index, snapshot);
        }

        bool allInserted = true;

        for (int i = 0; i < other.size(); ++i)
        {
            const auto at = std::min<std::int64_t>(static_cast<std::int64_t>(index) + i, this->size());
            allInserted = insert(static_cast<int>(at), other.getReference(i)) && allInserted;
        }

        return allInserted;
    }

    /** addLast() of each element in order; true only when every element was added (also for an empty array). */
    bool addArray(const Array<T>& other) override
    {
        if (this == &other || this->ownsAddress(&other))
        {
            const Array<T> snapshot(other);
            return addArray(snapshot);
        }

        if constexpr (std::is_pointer_v<T>)
            return addPointers(other);

        bool allAdded = true;

        for (int i = 0; i < other.size(); ++i)
            allAdded = this->addLast(other.getReference(i)) && allAdded;

        return allAdded;
    }

private:
    /** addArray() for pointers: the refusals of add() (an address already held, or met earlier in the batch),
        found in a table keyed by the process's seeded hash. */
    bool addPointers(const Array<T>& other)
    {
        std::unordered_set<const void*, SeededPointerHash> held;
        held.reserve(static_cast<std::size_t>(this->size()) + static_cast<std::size_t>(other.size()));

        for (int i = 0; i < this->size(); ++i)
            held.insert(this->getReference(i));

        bool allAdded = true;

        for (int i = 0; i < other.size(); ++i)
        {
            const auto& element = other.getReference(i);
            allAdded = held.insert(element).second && Array<T>::insert(this->size(), element) && allAdded;
        }

        return allAdded;
    }
};

} // namespace Ferrox
