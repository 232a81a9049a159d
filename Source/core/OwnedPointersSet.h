#pragma once

#include "core/PointersSet.h"
#include "core/Uncopyable.h"

#include <utility>

namespace Ferrox
{

/** A set of object pointers, compared by address, that owns its objects.

    Adding hands the object over; a pointer that is already held is refused and stays with its current owner,
    the set. removeAndReturn() and everything that reaches it (the match removals, removeFirst(), removeLast(),
    removeValuesIn(), removeValuesNotIn(), clear()) delete the objects; truncate(), removeRange() and
    resetElements() release them without deleting, so the caller takes them back.
*/
template <typename T, typename Deleter = ObjectAllocator>
class OwnedPointersSet : public PointersSet<T>, private Uncopyable
{
public:
    using PointersSet<T>::PointersSet;

    /** Deletes every object, first to last, then frees the storage. */
    ~OwnedPointersSet() override { deleteAll(); }

    /** Stores p at index and deletes the object it replaces. False, changing nothing, when p is already at that
        index or anywhere else in the set, since holding it twice would delete it twice. */
    bool set(int index, T* const& p) override
    {
        if (!this->isValidIndex(index))
        {
            jassertfalse;
            return false;
        }

        T* replaced = this->elements()[index];

        if (replaced == p || (p != nullptr && this->indexOf(p) >= 0))
            return false;

        this->elements()[index] = p;
        destroy(replaced);
        return true;
    }

    /** Removes the pointer at index, deletes its object and returns null. */
    T* removeAndReturn(int index) override
    {
        destroy(Array<T*>::removeAndReturn(index));
        return nullptr;
    }

    /** Removes and deletes the first occurrence of each pointer of the other array. */
    void removeValuesIn(const Array<T*>& other) override
    {
        if (this == &other)
        {
            deleteAll();
            return;
        }

        for (int i = 0; i < other.size(); ++i)
            if (const auto index = this->indexOf(other.getReference(i)); index >= 0)
                removeAndReturn(index);
    }

    /** Removes and deletes every element whose pointer is not in the other array, keeping the order of the rest. */
    void removeValuesNotIn(const Array<T*>& other) override
    {
        if (this == &other)
            return;

        for (int i = 0; i < this->size();)
        {
            if (other.indexOf(this->elements()[i]) >= 0)
                ++i;
            else
                removeAndReturn(i);
        }
    }

    /** Deletes every object, first to last; the storage stays. */
    void clear() override { deleteAll(); }

private:
    static void destroy(T* object) noexcept
    {
        if (object != nullptr)
            Deleter::destroy(object);
    }

    /** Deletes the objects first to last, each taken out of its slot first, then empties the set at once:
        removing the first element each time moved all the others, so clearing n objects cost n^2. */
    void deleteAll()
    {
        for (int i = 0; i < this->size(); ++i)
            destroy(std::exchange(this->elements()[i], nullptr));
        Array<T*>::truncate(0);
    }
};

} // namespace Ferrox
