#pragma once

#include "core/AbstractComparator.h"
#include "core/HeapBlock.h"

#include <cstdint>
#include <type_traits>

namespace Ferrox
{

class String;
class Variant;
class NamedVariant;

/** True for element types whose objects may be moved to another address by copying their bytes, leaving the old
    bytes dead. Plain data qualifies, and so do the library's own value types, which hold no pointer into
    themselves. Other types are moved with their move constructor. */
template <typename T>
struct IsRelocatableByBytes : std::bool_constant<std::is_trivially_copyable_v<T>>
{
};

template <>
struct IsRelocatableByBytes<String> : std::true_type
{
};

template <>
struct IsRelocatableByBytes<Variant> : std::true_type
{
};

template <>
struct IsRelocatableByBytes<NamedVariant> : std::true_type
{
};

/** The element an array builds where it needs one without a given value: slots made by truncate(), the result of
    a removal at an invalid index, the scratch element behind an invalid index. T() unless a value type without a
    default constructor specialises it next to its own declaration. */
template <typename T>
struct ArrayDefaultElement
{
    [[nodiscard]] static T make() { return T(); }
};

/** A growable array of values, stored contiguously in index order.

    Elements are copied in and out. Storage grows to n * 3 / 2 + 1 elements when n are needed and never shrinks,
    except that clear() frees it. Every slot beyond the size is zero bytes.

    The operations are virtual so that sets and owning arrays can change single steps (refusing duplicates,
    deleting what leaves). Searches compare with the element type's operator== (so a null String or a NaN never
    matches anything); an element type without one never matches.

    Indices are the caller's responsibility, but they are checked: an index outside the range an operation allows
    is a programmer error that asserts and makes the operation do nothing (returning false, a default element, or
    a reference to a scratch element), never touching memory outside the storage.

    Not synchronised: one thread at a time.
    @code
    Ferrox::Array<int> values (16);
    values.add (3);
    values.addFirst (1);
    values.insert (1, 2);         // [1, 2, 3]
    values.removeAllMatches (2);  // [1, 3]
    @endcode
*/
template <typename T>
class Array
{
public:
    using ElementType = T;

    /** An empty array with room for initialCapacity elements (no storage for 0 or fewer). */
    explicit Array(int initialCapacity);

    /** An empty array without storage. */
    Array() noexcept = default;

    /** count elements, each constructed from elementArgument (for example a number of equaliser sections built at
        one sample rate). No elements for a count of 0 or less. */
    template <typename Arg>
        requires(std::is_constructible_v<T, const Arg&>)
    Array(int count, const Arg& elementArgument);

    /** The source's size and capacity, with copies of its elements. */
    Array(const Array& other);

    /** Destroys this array's elements, grows the storage to the source's size if needed and copies the source's
        elements. The source may be part of this array's own elements. */
    Array& operator=(const Array& other);

    Array(Array&& other) noexcept;
    Array& operator=(Array&& other) noexcept;

    /** Destroys the elements and frees the storage. */
    virtual ~Array();

    //==============================================================================
    /** Number of elements. */
    [[nodiscard]] int size() const noexcept { return numElements; }

    [[nodiscard]] bool isEmpty() const noexcept { return numElements == 0; }

    /** Number of elements the storage holds room for. */
    [[nodiscard]] std::int64_t getCapacity() const noexcept { return block.getCapacity(); }

    /** The element at index, in place (0 <= index < size). */
    [[nodiscard]] T& getReference(int index) noexcept;
    [[nodiscard]] const T& getReference(int index) const noexcept;

    /** Same as getReference(). */
    [[nodiscard]] T& elementAt(int index) noexcept { return getReference(index); }
    [[nodiscard]] const T& elementAt(int index) const noexcept { return getReference(index); }

    [[nodiscard]] T& operator[](int index) noexcept { return getReference(index); }
    [[nodiscard]] const T& operator[](int index) const noexcept { return getReference(index); }

    /** Index of the first element equal to value, or -1. */
    [[nodiscard]] int indexOf(const T& value) const;

    /** Grows the storage to numElementsNeeded * 3 / 2 + 1 when it holds fewer than numElementsNeeded; false when
        the storage could not be grown. */
    bool ensureStorageAllocated(int numElementsNeeded);

    /** Destroys the elements of [start, end), leaving them in their default state; nothing moves and the size
        stays. */
    void destroyRange(int start, int end);

    /** Sorts the elements of [first, last] (both inclusive) in place with the comparator's compare(); not stable.
        The comparator is borrowed. */
    void quickSort(const AbstractComparator<T>& comparator, int first, int last, bool ascending);

    [[nodiscard]] T* begin() noexcept { return block.getData(); }
    [[nodiscard]] T* end() noexcept { return block.getData() + numElements; }
    [[nodiscard]] const T* begin() const noexcept { return block.getData(); }
    [[nodiscard]] const T* end() const noexcept { return block.getData() + numElements; }

    //==============================================================================
    /** True when both arrays have the same size and equal elements at every index. */
    [[nodiscard]] virtual bool equals(const Array& other) const;

    /** Assigns value to the element at index (0 <= index < size). */
    virtual bool set(int index, const T& value);

    /** Removes every element that equals an element of the other array. */
    virtual void removeValuesIn(const Array& other);

    /** Removes every element that equals no element of the other array, keeping the order of the rest. */
    virtual void removeValuesNotIn(const Array& other);

    /** Destroys every element and frees the storage. */
    virtual void clear();

    /** Puts every element back into its default (all-zero) state; the size stays. */
    virtual void resetElements();

    /** Inserts a copy of value before the element at index (0 <= index <= size; size appends). */
    virtual bool insert(int index, const T& value);

    virtual bool addFirst(const T& value);

    /** Appends a copy of value. */
    virtual bool add(const T& value);

    /** Inserts copies of the other array's elements, in order, before index (0 <= index <= size). True also for
        an empty other array. */
    virtual bool insertArray(int index, const Array& other);

    /** Removes the element at index and returns it (0 <= index < size; a default element otherwise). */
    virtual T removeAndReturn(int index);

    /** Removes [start, end), or [start, end] when inclusive is set. */
    virtual void removeRange(int start, int end, bool inclusive);

    /** Destroys the elements from newSize on; a larger newSize adds default elements. */
    virtual void truncate(int newSize);

    virtual bool removeFirstMatch(const T& value);
    virtual bool removeLastMatch(const T& value);

    /** Removes every element equal to value; true when at least one was removed. */
    virtual bool removeAllMatches(const T& value);

    /** removeAndReturn(0); the array must not be empty. */
    virtual T removeFirst();

    /** removeAndReturn(size - 1); the array must not be empty. */
    virtual T removeLast();

    /** add() through the virtual table, so a subclass's add() applies. */
    virtual bool addLast(const T& value);

    /** False when an equal element exists, else addLast(). */
    virtual bool addIfNotAlreadyThere(const T& value);

    /** Appends copies of the other array's elements; false for an empty other array. */
    virtual bool addArray(const Array& other);

    /** Moves the element at from to the position to, shifting the elements between them by one. */
    virtual void move(int from, int to);

    /** Exchanges two elements. */
    virtual void swap(int indexA, int indexB);

    /** Number of elements equal to value. */
    [[nodiscard]] virtual int countOccurrences(const T& value) const;

    //==============================================================================
    // Members of Array<NamedVariant>, the entries of a Variant object (defined in core/Variant.h).

    /** True when an entry has this name (a null name matches nothing). */
    [[nodiscard]] bool contains(const String& name) const requires std::is_same_v<T, NamedVariant>;

    /** The value of the first entry with this name, or Variant::null. */
    [[nodiscard]] const Variant& getValue(const String& name) const requires std::is_same_v<T, NamedVariant>;

    /** The value of the entry at index (Variant::null outside the entries). */
    [[nodiscard]] const Variant& getValueAt(int index) const requires std::is_same_v<T, NamedVariant>;

    /** Assigns value to the first entry with this name, keeping its position, or appends a new entry. */
    void setValue(const String& name, const Variant& value) requires std::is_same_v<T, NamedVariant>;

    /** The same, taking the value over instead of copying it. */
    void setValue(const String& name, Variant&& value) requires std::is_same_v<T, NamedVariant>;

    /** Appends an entry without looking for its name, in constant time: only for a name the entries cannot hold
        yet (the keys of a map written out one by one), where setValue() would search every earlier entry. */
    void addNewValue(const String& name, const Variant& value) requires std::is_same_v<T, NamedVariant>;

protected:
    [[nodiscard]] T* elements() noexcept { return block.getData(); }
    [[nodiscard]] const T* elements() const noexcept { return block.getData(); }

    [[nodiscard]] bool isValidIndex(int index) const noexcept { return index >= 0 && index < numElements; }

    /** True when address lies inside this array's storage. */
    [[nodiscard]] bool ownsAddress(const void* address) const noexcept;

    /** The element equality of every search. */
    [[nodiscard]] static bool matches(const T& a, const T& b);

    /** A default element reached through an index outside the array. */
    [[nodiscard]] static T& scratchElement();

    /** Moves the count elements from `from` up by `by` slots; the slots [from, from + by) are left zero. The
        storage must hold the destination. */
    void shiftUp(int from, int count, int by) noexcept;

    /** Moves the count elements from `from` down by `by` slots into dead slots; the vacated tail is left zero. */
    void shiftDown(int from, int count, int by) noexcept;

    /** Destroys the elements of [start, end) and zero-fills their slots. */
    void destroyElements(int start, int end) noexcept;

    /** Constructs default elements in the dead slots [start, end). */
    void constructDefaults(int start, int end);

    int numElements = 0;
    HeapBlock<T> block;
};

} // namespace Ferrox

#include "core/Array.inl"
