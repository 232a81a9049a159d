#pragma once

// Template bodies of Ferrox::Array, included at the end of core/Array.h.

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace Ferrox
{

template <typename T>
Array<T>::Array(int initialCapacity)
{
    if (initialCapacity > 0)
        block.allocate(initialCapacity);
}

template <typename T>
template <typename Arg>
    requires(std::is_constructible_v<T, const Arg&>)
Array<T>::Array(int count, const Arg& elementArgument)
{
    if (count <= 0)
        return;

    block.allocate(count);

    if (block.getCapacity() < count)
        return;

    for (int i = 0; i < count; ++i)
        ::new (static_cast<void*>(elements() + i)) T(elementArgument);

    numElements = count;
}

template <typename T>
Array<T>::Array(const Array& other)
{
    block.allocate(other.getCapacity());

    if (block.getCapacity() < other.numElements)
        return;

    for (int i = 0; i < other.numElements; ++i)
        ::new (static_cast<void*>(elements() + i)) T(other.elements()[i]);

    numElements = other.numElements;
}

template <typename T>
Array<T>& Array<T>::operator=(const Array& other)
{
    if (this == &other)
        return *this;

    if constexpr (std::is_trivially_copyable_v<T>)
    {
        destroyElements(0, numElements);
        numElements = 0;

        if (other.numElements == 0 || !ensureStorageAllocated(other.numElements))
            return *this;

        std::memcpy(static_cast<void*>(elements()), other.elements(),
                    sizeof(T) * static_cast<std::size_t>(other.numElements));
        numElements = other.numElements;
    }
    else
    {
        // The source may live inside one of the elements about to be destroyed (a Variant tree assigned one of
        // its own branches), so take the copies first and move them in afterwards.
        Array copies(other);

        destroyElements(0, numElements);
        numElements = 0;

        if (copies.numElements == 0 || !ensureStorageAllocated(copies.numElements))
            return *this;

        for (int i = 0; i < copies.numElements; ++i)
            ::new (static_cast<void*>(elements() + i)) T(std::move(copies.elements()[i]));

        numElements = copies.numElements;
    }

    return *this;
}

template <typename T>
Array<T>::Array(Array&& other) noexcept
    : numElements(std::exchange(other.numElements, 0))
    , block(std::move(other.block))
{
}

template <typename T>
Array<T>& Array<T>::operator=(Array&& other) noexcept
{
    if (this != &other)
    {
        destroyElements(0, numElements);
        numElements = std::exchange(other.numElements, 0);
        block = std::move(other.block);
    }

    return *this;
}

template <typename T>
Array<T>::~Array()
{
    destroyElements(0, numElements);
    numElements = 0;
}

//==============================================================================
template <typename T>
T& Array<T>::getReference(int index) noexcept
{
    if (isValidIndex(index))
        return elements()[index];

    jassertfalse;
    return scratchElement();
}

template <typename T>
const T& Array<T>::getReference(int index) const noexcept
{
    return const_cast<Array&>(*this).getReference(index);
}

template <typename T>
int Array<T>::indexOf(const T& value) const
{
    for (int i = 0; i < numElements; ++i)
        if (matches(elements()[i], value))
            return i;

    return -1;
}

template <typename T>
bool Array<T>::ensureStorageAllocated(int numElementsNeeded)
{
    if (numElementsNeeded <= block.getCapacity())
        return true;

    // Computed in 64 bits: the 32-bit form of n * 3 / 2 + 1 overflows for sizes above about 1.4e9.
    const auto newCapacity = static_cast<std::int64_t>(numElementsNeeded) * 3 / 2 + 1;

    if constexpr (IsRelocatableByBytes<T>::value)
    {
        block.resize(newCapacity);
    }
    else
    {
        HeapBlock<T> grown(newCapacity);

        if (grown.getCapacity() == newCapacity)
        {
            for (int i = 0; i < numElements; ++i)
            {
                ::new (static_cast<void*>(grown.getData() + i)) T(std::move(elements()[i]));
                std::destroy_at(elements() + i);
            }

            block.swapWith(grown);
        }
    }

    return block.getCapacity() >= numElementsNeeded;
}

template <typename T>
void Array<T>::destroyRange(int start, int end)
{
    start = std::clamp(start, 0, numElements);
    end = std::clamp(end, start, numElements);

    destroyElements(start, end);
    constructDefaults(start, end);
}

template <typename T>
void Array<T>::quickSort(const AbstractComparator<T>& comparator, int first, int last, bool ascending)
{
    if (first < 0 || last >= numElements)
    {
        jassertfalse;
        first = std::max(first, 0);
        last = std::min(last, numElements - 1);
    }

    // The element is always the first argument and the pivot the second, for both scans.
    const auto before = [&](const T& element, const T& pivot)
    {
        const auto order = comparator.compare(element, pivot);
        return ascending ? order < 0 : order > 0;
    };
    const auto after = [&](const T& element, const T& pivot)
    {
        const auto order = comparator.compare(element, pivot);
        return ascending ? order > 0 : order < 0;
    };

    // The smaller part is sorted by recursion and the larger one by the loop, which bounds the depth of the stack
    // to log2(size) whatever the input. The scans are bounded by the range, so a comparator that breaks its
    // contract (an element ordered before itself) cannot walk them out of the array.
    while (first < last)
    {
        const T pivot(elements()[(static_cast<std::int64_t>(first) + last) / 2]);
        int i = first;
        int j = last;

        while (i <= j)
        {
            while (i <= last && before(elements()[i], pivot))
                ++i;

            while (j >= first && after(elements()[j], pivot))
                --j;

            if (i <= j)
            {
                swap(i, j);
                ++i;
                --j;
            }
        }

        // Only an inconsistent comparator can leave a part as large as the whole range.
        j = std::min(j, last - 1);
        i = std::max(i, first + 1);

        if (j - first < last - i)
        {
            if (first < j)
                quickSort(comparator, first, j, ascending);

            first = i;
        }
        else
        {
            if (i < last)
                quickSort(comparator, i, last, ascending);

            last = j;
        }
    }
}

//==============================================================================
template <typename T>
bool Array<T>::equals(const Array& other) const
{
    if (numElements != other.numElements)
        return false;

    for (int i = 0; i < numElements; ++i)
        if (!matches(elements()[i], other.elements()[i]))
            return false;

    return true;
}

template <typename T>
bool Array<T>::set(int index, const T& value)
{
    if (!isValidIndex(index))
    {
        jassertfalse;
        return false;
    }

    elements()[index] = value;
    return true;
}

template <typename T>
void Array<T>::removeValuesIn(const Array& other)
{
    if (this == &other || ownsAddress(&other))
    {
        const Array snapshot(other);
        removeValuesIn(snapshot);
        return;
    }

    for (int i = 0; i < other.numElements; ++i)
        removeAllMatches(other.elements()[i]);
}

template <typename T>
void Array<T>::removeValuesNotIn(const Array& other)
{
    if (this == &other || ownsAddress(&other))
    {
        const Array snapshot(other);
        removeValuesNotIn(snapshot);
        return;
    }

    for (int i = 0; i < numElements;)
    {
        if (other.indexOf(elements()[i]) >= 0)
        {
            ++i;
            continue;
        }

        // An element that equals nothing, not even itself (a null String, a NaN), is not found by
        // removeAllMatches either; it is removed by position so that the walk always moves on.
        if (!removeAllMatches(elements()[i]))
            removeAndReturn(i);
    }
}

template <typename T>
void Array<T>::clear()
{
    destroyElements(0, numElements);
    numElements = 0;
    block.free();
}

template <typename T>
void Array<T>::resetElements()
{
    destroyRange(0, numElements);
}

template <typename T>
bool Array<T>::insert(int index, const T& value)
{
    if (index < 0 || index > numElements)
    {
        jassertfalse;
        return false;
    }

    if (numElements == std::numeric_limits<int>::max())
        return false;

    // The value may be one of this array's elements, which growing or shifting would move.
    T copy(value);

    if (!ensureStorageAllocated(numElements + 1))
        return false;

    shiftUp(index, numElements - index, 1);
    ::new (static_cast<void*>(elements() + index)) T(std::move(copy));
    ++numElements;
    return true;
}

template <typename T>
bool Array<T>::addFirst(const T& value)
{
    return insert(0, value);
}

template <typename T>
bool Array<T>::add(const T& value)
{
    return insert(numElements, value);
}

template <typename T>
bool Array<T>::insertArray(int index, const Array& other)
{
    if (index < 0 || index > numElements)
    {
        jassertfalse;
        return false;
    }

    if (other.numElements == 0)
        return true;

    if (this == &other || ownsAddress(&other))
    {
        const Array snapshot(other);
        return Array::insertArray(index, snapshot);
    }

    const auto total = static_cast<std::int64_t>(numElements) + other.numElements;

    if (total > std::numeric_limits<int>::max() || !ensureStorageAllocated(static_cast<int>(total)))
        return false;

    shiftUp(index, numElements - index, other.numElements);

    for (int i = 0; i < other.numElements; ++i)
        ::new (static_cast<void*>(elements() + index + i)) T(other.elements()[i]);

    numElements = static_cast<int>(total);
    return true;
}

template <typename T>
T Array<T>::removeAndReturn(int index)
{
    if (!isValidIndex(index))
    {
        jassertfalse;
        return ArrayDefaultElement<T>::make();
    }

    T removed(std::move(elements()[index]));
    destroyElements(index, index + 1);
    shiftDown(index + 1, numElements - index - 1, 1);
    --numElements;
    return removed;
}

template <typename T>
void Array<T>::removeRange(int start, int end, bool inclusive)
{
    auto last = static_cast<std::int64_t>(end) + (inclusive ? 1 : 0);

    if (start < 0 || start > last || last > numElements)
    {
        jassertfalse;
        start = std::clamp(start, 0, numElements);
        last = std::clamp<std::int64_t>(last, start, numElements);
    }

    const auto stop = static_cast<int>(last);

    if (stop == start)
        return;

    destroyElements(start, stop);
    shiftDown(stop, numElements - stop, stop - start);
    numElements -= stop - start;
}

template <typename T>
void Array<T>::truncate(int newSize)
{
    if (newSize < 0)
    {
        jassertfalse;
        newSize = 0;
    }

    if (newSize <= numElements)
    {
        destroyElements(newSize, numElements);
        numElements = newSize;
        return;
    }

    if (!ensureStorageAllocated(newSize))
        return;

    constructDefaults(numElements, newSize);
    numElements = newSize;
}

template <typename T>
bool Array<T>::removeFirstMatch(const T& value)
{
    const auto index = indexOf(value);

    if (index < 0)
        return false;

    removeAndReturn(index);
    return true;
}

template <typename T>
bool Array<T>::removeLastMatch(const T& value)
{
    for (int i = numElements - 1; i >= 0; --i)
    {
        if (matches(elements()[i], value))
        {
            removeAndReturn(i);
            return true;
        }
    }

    return false;
}

template <typename T>
bool Array<T>::removeAllMatches(const T& value)
{
    // The value may be an element of this array, which the first removal destroys.
    const T copy(value);
    bool removedAny = false;

    for (auto index = indexOf(copy); index >= 0; index = indexOf(copy))
    {
        removeAndReturn(index);
        removedAny = true;
    }

    return removedAny;
}

template <typename T>
T Array<T>::removeFirst()
{
    jassert(numElements > 0);
    return numElements > 0 ? removeAndReturn(0) : ArrayDefaultElement<T>::make();
}

template <typename T>
T Array<T>::removeLast()
{
    jassert(numElements > 0);
    return numElements > 0 ? removeAndReturn(numElements - 1) : ArrayDefaultElement<T>::make();
}

template <typename T>
bool Array<T>::addLast(const T& value)
{
    return add(value);
}

template <typename T>
bool Array<T>::addIfNotAlreadyThere(const T& value)
{
    if (indexOf(value) >= 0)
        return false;

    return addLast(value);
}

template <typename T>
bool Array<T>::addArray(const Array& other)
{
    if (other.numElements == 0)
        return false;

    return Array::insertArray(numElements, other);
}

template <typename T>
void Array<T>::move(int from, int to)
{
    if (!isValidIndex(from) || !isValidIndex(to))
    {
        jassertfalse;
        return;
    }

    if (from == to)
        return;

    T moving(std::move(elements()[from]));
    destroyElements(from, from + 1);

    if (from < to)
        shiftDown(from + 1, to - from, 1);
    else
        shiftUp(to, from - to, 1);

    ::new (static_cast<void*>(elements() + to)) T(std::move(moving));
}

template <typename T>
void Array<T>::swap(int indexA, int indexB)
{
    if (!isValidIndex(indexA) || !isValidIndex(indexB))
    {
        jassertfalse;
        return;
    }

    if (indexA != indexB)
        std::swap(elements()[indexA], elements()[indexB]);
}

template <typename T>
int Array<T>::countOccurrences(const T& value) const
{
    int count = 0;

    for (int i = 0; i < numElements; ++i)
        if (matches(elements()[i], value))
            ++count;

    return count;
}

//==============================================================================
template <typename T>
bool Array<T>::ownsAddress(const void* address) const noexcept
{
    const auto* start = reinterpret_cast<const unsigned char*>(elements());

    if (start == nullptr)
        return false;

    const auto* candidate = static_cast<const unsigned char*>(address);
    return std::less_equal<>()(start, candidate) &&
           std::less<>()(candidate, start + sizeof(T) * static_cast<std::size_t>(block.getCapacity()));
}

template <typename T>
bool Array<T>::matches(const T& a, const T& b)
{
    if constexpr (requires { static_cast<bool>(a == b); })
        return static_cast<bool>(a == b);
    else
        return false;
}

template <typename T>
T& Array<T>::scratchElement()
{
    thread_local T scratch = ArrayDefaultElement<T>::make();
    scratch = ArrayDefaultElement<T>::make();
    return scratch;
}

template <typename T>
void Array<T>::shiftUp(int from, int count, int by) noexcept
{
    if (by <= 0)
        return;

    T* data = elements();

    if constexpr (IsRelocatableByBytes<T>::value)
    {
        if (count > 0)
            std::memmove(static_cast<void*>(data + from + by), data + from,
                         sizeof(T) * static_cast<std::size_t>(count));
    }
    else
    {
        for (int i = count - 1; i >= 0; --i)
        {
            ::new (static_cast<void*>(data + from + by + i)) T(std::move(data[from + i]));
            std::destroy_at(data + from + i);
        }
    }

    // [from, from + by) now holds moved-out bytes or slots that were already dead.
    std::memset(static_cast<void*>(data + from), 0, sizeof(T) * static_cast<std::size_t>(by));
}

template <typename T>
void Array<T>::shiftDown(int from, int count, int by) noexcept
{
    if (by <= 0)
        return;

    T* data = elements();

    if constexpr (IsRelocatableByBytes<T>::value)
    {
        if (count > 0)
            std::memmove(static_cast<void*>(data + from - by), data + from,
                         sizeof(T) * static_cast<std::size_t>(count));
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            ::new (static_cast<void*>(data + from - by + i)) T(std::move(data[from + i]));
            std::destroy_at(data + from + i);
        }
    }

    // The vacated slots are the part of the old range that the moved elements no longer cover.
    const auto vacatedStart = std::max(from, from - by + count);

    if (from + count > vacatedStart)
        std::memset(static_cast<void*>(data + vacatedStart), 0,
                    sizeof(T) * static_cast<std::size_t>(from + count - vacatedStart));
}

template <typename T>
void Array<T>::destroyElements(int start, int end) noexcept
{
    if (start >= end)
        return;

    T* data = elements();

    if constexpr (!std::is_trivially_destructible_v<T>)
        for (int i = start; i < end; ++i)
            std::destroy_at(data + i);

    std::memset(static_cast<void*>(data + start), 0, sizeof(T) * static_cast<std::size_t>(end - start));
}

template <typename T>
void Array<T>::constructDefaults(int start, int end)
{
    for (int i = start; i < end; ++i)
        ::new (static_cast<void*>(elements() + i)) T(ArrayDefaultElement<T>::make());
}

} // namespace Ferrox
