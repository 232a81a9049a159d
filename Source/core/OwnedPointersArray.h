#pragma once

#include "core/PointersArray.h"
#include "core/Uncopyable.h"

#include <algorithm>
#include <utility>

namespace Ferrox
{

/** A PointersArray that owns its objects: a non-null element is deleted (through Deleter) when it leaves the
    array, and only then.

    Adding a pointer hands the object over; an add that is refused (an index out of range) leaves it with the
    caller. removeRange() and resetElements() are the exceptions that release objects without deleting them, so
    the caller takes them back. An object must not be held twice, or it would be deleted twice.

    An object is deleted after its pointer has left its slot, so a destructor that looks at the array sees it
    without that object.
    @code
    Ferrox::OwnedPointersArray<Ferrox::Thread> threads;
    threads.add (new Ferrox::Thread ("worker"));
    threads.removeFirst();   // deletes the thread, returns null
    @endcode
*/
template <typename T, typename Deleter = ObjectAllocator>
class OwnedPointersArray : public PointersArray<T>, private Uncopyable
{
public:
    using PointersArray<T>::PointersArray;

    /** Deletes every object, then frees the storage. */
    ~OwnedPointersArray() override { deleteFrom(0); }

    /** Stores p at index and deletes the object it replaces; false, changing nothing, when p is already there. */
    bool set(int index, T* const& p) override
    {
        if (!this->isValidIndex(index))
        {
            jassertfalse;
            return false;
        }

        T* replaced = this->elements()[index];

        if (replaced == p)
            return false;

        this->elements()[index] = p;
        destroy(replaced);
        return true;
    }

    /** Removes and deletes the first occurrence of each pointer of the other array. */
    void removeValuesIn(const Array<T*>& other) override
    {
        if (this == &other)
        {
            deleteFrom(0);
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

    /** Deletes every object; the size becomes 0 and the storage stays. */
    void clear() override { deleteFrom(0); }

    /** Removes the pointer at index, deletes its object and returns null. */
    T* removeAndReturn(int index) override
    {
        destroy(Array<T*>::removeAndReturn(index));
        return nullptr;
    }

    /** Removes and deletes every object from newSize on; a larger newSize changes nothing. */
    void truncate(int newSize) override
    {
        if (newSize < 0)
        {
            jassertfalse;
            newSize = 0;
        }

        deleteFrom(newSize);
    }

    /** Appends the other array's pointers, taking over their objects; true. */
    bool addArray(const Array<T*>& other) override
    {
        for (int i = 0; i < other.size(); ++i)
            this->addLast(other.getReference(i));

        return true;
    }

    /** Sets the size to n; when that shrinks the array, the objects beyond n are deleted. */
    void setSize(int n) override
    {
        if (n < this->size())
            truncate(n);
        else
            PointersArray<T>::setSize(n);
    }

private:
    static void destroy(T* object) noexcept
    {
        if (object != nullptr)
            Deleter::destroy(object);
    }

    /** Deletes the objects from index on, in index order, nulling each slot before its object goes; then drops
        the slots. */
    void deleteFrom(int index)
    {
        for (int i = index; i < this->size(); ++i)
            destroy(std::exchange(this->elements()[i], nullptr));

        Array<T*>::truncate(std::min(index, this->size()));
    }
};

} // namespace Ferrox
