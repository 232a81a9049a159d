/*
 * Exercises the containers Array, Set, PointersArray and HeapBlock: growth, editing in place, bad
 * indices, equality, sorting and ownership of elements. Many cases are rows of a table that one
 * parameterised test runs, with the expected contents beside the call. The helpers build arrays
 * from literal values and turn them into standard vectors or strings, so a failure prints readable
 * contents. Several cases pass an array, or one of its elements, back to itself, because the
 * storage may change during the call.
 */
#include "core/Array.h"
#include "core/FerroxString.h"
#include "core/HeapBlock.h"
#include "core/PointersArray.h"
#include "core/Set.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using Ferrox::Array;
using Ferrox::String;

namespace
{

// Adds one by one, so the normal growth rule applies if the values exceed the initial capacity.
// The default of 16 keeps short lists from growing at all.
template <typename T>
Array<T> arrayOf(std::initializer_list<T> values, int initialCapacity = 16)
{
    Array<T> array(initialCapacity);

    for (const auto& value : values)
        array.add(value);

    return array;
}

template <typename T>
std::vector<T> contentsOf(const Array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

// Writes a null String as "<null>", so that it cannot be mistaken for an empty text in a
// comparison.
std::vector<std::string> textsOf(const Array<String>& array)
{
    std::vector<std::string> texts;

    for (const auto& text : array)
        texts.push_back(text.isNull() ? "<null>" : text.toStdString());

    return texts;
}

//==============================================================================
struct GrowthRow
{
    const char* name;
    int initialCapacity;
    // Pairs of a total number of adds and the capacity expected then. The totals must rise, since
    // the test only ever adds.
    std::vector<std::pair<int, std::int64_t>> capacityAfterAdds;
};

class ArrayGrowthTest : public testing::TestWithParam<GrowthRow>
{
};

// Carries on with the same array from one pair to the next, so a capacity is checked both just
// before and just after the storage runs out.
TEST_P(ArrayGrowthTest, GrowsToThreeHalvesPlusOne)
{
    const auto& row = GetParam();
    Array<int> array(row.initialCapacity);
    int added = 0;

    for (const auto& [numAdds, capacity] : row.capacityAfterAdds)
    {
        while (added < numAdds)
            array.add(added++);

        EXPECT_EQ(array.getCapacity(), capacity) << "after " << numAdds << " adds";
    }

    // Each element equals its index, which shows that the contents survived each move to larger
    // storage.
    for (int i = 0; i < added; ++i)
        EXPECT_EQ(array[i], i);
}

// When storage runs out, the new capacity is the needed size times 3/2, rounded down, plus 1. For
// 17 elements that is 25 + 1 = 26, for 27 it is 40 + 1 = 41, and from no storage the first add
// gives 1 + 1 = 2.
INSTANTIATE_TEST_SUITE_P(Rows, ArrayGrowthTest,
                         testing::Values(GrowthRow { "Fresh16", 16, { { 0, 16 }, { 16, 16 }, { 17, 26 }, { 27, 41 } } },
                                         GrowthRow {
                                             "NoStorage", 0, { { 0, 0 }, { 1, 2 }, { 3, 5 }, { 6, 10 }, { 11, 17 } } },
                                         GrowthRow { "Two", 2, { { 2, 2 }, { 3, 5 } } }),
                         rowName);

TEST(ArrayGrowthTest, NeverShrinksExceptOnClear)
{
    // Starts with room for 3, so the fourth add makes the array grow and the test begins from a
    // capacity that growth has chosen.
    auto array = arrayOf({ 1, 2, 3, 4, 5 }, 3);
    const auto grown = array.getCapacity();

    array.removeRange(0, 5, false);
    array.truncate(0);
    EXPECT_EQ(array.getCapacity(), grown);

    // Clearing gives the storage back, unlike removing all elements or truncating to 0.
    array.clear();
    EXPECT_EQ(array.getCapacity(), 0);
    EXPECT_EQ(array.size(), 0);
}

TEST(ArrayGrowthTest, CopiesKeepTheSourceCapacityAndAssignmentOnlyGrows)
{
    const auto source = arrayOf({ 1, 2, 3 }, 40);
    Array<int> copy(source);
    // The copy takes over the capacity of 40, though it holds just three elements.
    EXPECT_EQ(copy.getCapacity(), 40);
    EXPECT_EQ(contentsOf(copy), (std::vector<int> { 1, 2, 3 }));

    Array<int> target(100);
    target.add(9);
    target = source;
    // Assignment reuses storage that is large enough and does not take on the smaller capacity of
    // 40. The old element 9 is replaced, not kept in front.
    EXPECT_EQ(target.getCapacity(), 100);
    EXPECT_EQ(contentsOf(target), (std::vector<int> { 1, 2, 3 }));
}

TEST(ArrayGrowthTest, ExposedSlotsAreZero)
{
    auto values = arrayOf({ 1.5f, 2.5f });
    // truncate() can also lengthen an array: here it goes from 2 to 5 elements, and the slots this
    // exposes must read as zero and not as leftover memory.
    values.truncate(5);
    EXPECT_EQ(contentsOf(values), (std::vector<float> { 1.5f, 2.5f, 0.0f, 0.0f, 0.0f }));

    auto texts = arrayOf<String>({ "a", "b" });
    texts.truncate(3);
    EXPECT_TRUE(texts[2].isNull());

    // Resets the elements to null but keeps their number, in contrast to clear().
    texts.resetElements();
    EXPECT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].isNull() && texts[1].isNull());
}

//==============================================================================
// Each row runs one edit on [1, 2, 1, 3, 4] (or its own start) and checks the contents and the result.
struct EditRow
{
    const char* name;
    std::vector<int> start;
    // Runs the operation and passes on its result. Operations without a result return true from
    // the lambda, so only their contents matter.
    std::function<bool(Array<int>&)> edit;
    std::vector<int> expected;
    bool expectedResult;
};

class ArrayEditTest : public testing::TestWithParam<EditRow>
{
};

// Builds a fresh array for each row, so no row depends on another. The capacity of 16 leaves room
// for the rows' inserts unless a row frees the storage itself.
TEST_P(ArrayEditTest, EditsInPlace)
{
    const auto& row = GetParam();
    Array<int> array(16);

    for (auto value : row.start)
        array.add(value);

    EXPECT_EQ(row.edit(array), row.expectedResult);
    EXPECT_EQ(contentsOf(array), row.expected);
}

// The value 1 occurs twice, at 0 and 2, so removing the first, the last and all matches give three
// different results.
const std::vector<int> sample { 1, 2, 1, 3, 4 };

// The result tells whether something was done, with one difference to keep in mind: inserting an
// empty array reports true, while adding an empty one reports false. Matches at index 0 get rows
// of their own, because a search that treats 0 as not found would miss them.
INSTANTIATE_TEST_SUITE_P(
    Rows, ArrayEditTest,
    testing::Values(
        EditRow { "InsertAtSizeAppends", sample, [](auto& a) { return a.insert(5, 9); }, { 1, 2, 1, 3, 4, 9 }, true },
        EditRow { "InsertInTheMiddle", sample, [](auto& a) { return a.insert(1, 9); }, { 1, 9, 2, 1, 3, 4 }, true },
        EditRow { "AddFirst", sample, [](auto& a) { return a.addFirst(0); }, { 0, 1, 2, 1, 3, 4 }, true },
        EditRow { "InsertEmptyArray", sample, [](auto& a) { return a.insertArray(2, Array<int>()); }, sample, true },
        EditRow { "InsertArray",
                  sample,
                  [](auto& a) {
                      // The new elements keep their own order, 7 before 8, and the old ones from
                      // index 1 on move up by two.
                      return a.insertArray(1, arrayOf({ 7, 8 }));
                  },
                  { 1, 7, 8, 2, 1, 3, 4 },
                  true },
        EditRow { "AddEmptyArray", sample, [](auto& a) { return a.addArray(Array<int>()); }, sample, false },
        EditRow { "AddArray", sample, [](auto& a) { return a.addArray(arrayOf({ 7 })); }, { 1, 2, 1, 3, 4, 7 }, true },
        EditRow { "RemoveRangeInclusive",
                  { 0, 1, 2, 3, 4, 5 },
                  [](auto& a)
                  {
                      // With true the end index belongs to the range, so 2, 3 and 4 go.
                      a.removeRange(2, 4, true);
                      return true;
                  },
                  { 0, 1, 5 },
                  true },
        EditRow { "RemoveRangeExclusive",
                  { 0, 1, 2, 3, 4, 5 },
                  [](auto& a)
                  {
                      // With false the end index stays: only 2 and 3 go, and 4 remains.
                      a.removeRange(2, 4, false);
                      return true;
                  },
                  { 0, 1, 4, 5 },
                  true },
        EditRow { "RemoveLastMatchAtIndexZero", { 7, 1 }, [](auto& a) { return a.removeLastMatch(7); }, { 1 }, true },
        EditRow { "RemoveLastMatchOfOneElement", { 7 }, [](auto& a) { return a.removeLastMatch(7); }, {}, true },
        EditRow {
            "RemoveLastMatchTakesTheLast", sample, [](auto& a) { return a.removeLastMatch(1); }, { 1, 2, 3, 4 }, true },
        EditRow { "RemoveFirstMatch", sample, [](auto& a) { return a.removeFirstMatch(1); }, { 2, 1, 3, 4 }, true },
        EditRow { "RemoveFirstMatchMissing", sample, [](auto& a) { return a.removeFirstMatch(5); }, sample, false },
        EditRow { "RemoveAllMatches", { 1, 2, 1, 1 }, [](auto& a) { return a.removeAllMatches(1); }, { 2 }, true },
        EditRow { "RemoveAllMatchesMissing",
                  { 1, 2, 1, 1 },
                  [](auto& a) { return a.removeAllMatches(3); },
                  { 1, 2, 1, 1 },
                  false },
        EditRow { "RemoveAllMatchesOfAnOwnElement",
                  { 1, 2, 1, 1 },
                  [](auto& a) { return a.removeAllMatches(a[0]); },
                  { 2 },
                  true },
        EditRow { "RemoveValuesIn",
                  sample,
                  [](auto& a)
                  {
                      // Both 1s go, not just the first, along with the 4.
                      a.removeValuesIn(arrayOf({ 1, 4 }));
                      return true;
                  },
                  { 2, 3 },
                  true },
        EditRow { "RemoveValuesNotIn",
                  sample,
                  [](auto& a)
                  {
                      a.removeValuesNotIn(arrayOf({ 2, 3 }));
                      return true;
                  },
                  { 2, 3 },
                  true },
        EditRow { "RemoveValuesInItself",
                  sample,
                  [](auto& a)
                  {
                      // The array is its own list of values to remove. The list must not shrink
                      // under the search, or some elements would survive.
                      a.removeValuesIn(a);
                      return true;
                  },
                  {},
                  true },
        EditRow { "RemoveValuesNotInItself", sample,
                  [](auto& a)
                  {
                      // Each element is found in the array itself, so nothing may be removed.
                      a.removeValuesNotIn(a);
                      return true;
                  },
                  sample, true },
        EditRow { "MoveForward",
                  { 0, 1, 2, 3 },
                  [](auto& a)
                  {
                      // The target is the final position of the moved element: 0 ends at index 3
                      // and the others move down by one.
                      a.move(0, 3);
                      return true;
                  },
                  { 1, 2, 3, 0 },
                  true },
        EditRow { "MoveBackward",
                  { 0, 1, 2, 3 },
                  [](auto& a)
                  {
                      // The opposite direction, where the elements in between have to move up
                      // instead.
                      a.move(3, 0);
                      return true;
                  },
                  { 3, 0, 1, 2 },
                  true },
        EditRow { "MoveInPlace",
                  { 0, 1, 2, 3 },
                  [](auto& a)
                  {
                      a.move(2, 2);
                      return true;
                  },
                  { 0, 1, 2, 3 },
                  true },
        EditRow { "Swap",
                  { 0, 1, 2, 3 },
                  [](auto& a)
                  {
                      // Only the two ends change places; the elements between them stay, unlike
                      // with move().
                      a.swap(0, 3);
                      return true;
                  },
                  { 3, 1, 2, 0 },
                  true },
        EditRow { "Set", sample, [](auto& a) { return a.set(4, 8); }, { 1, 2, 1, 3, 8 }, true },
        EditRow { "AddIfNotAlreadyThere", sample, [](auto& a) { return a.addIfNotAlreadyThere(2); }, sample, false },
        EditRow { "RemoveFirst", sample, [](auto& a) { return a.removeFirst() == 1; }, { 2, 1, 3, 4 }, true },
        EditRow { "RemoveLast", sample, [](auto& a) { return a.removeLast() == 4; }, { 1, 2, 1, 3 }, true },
        EditRow { "RemoveAndReturn", sample, [](auto& a) { return a.removeAndReturn(3) == 3; }, { 1, 2, 1, 4 }, true },
        EditRow { "InsertOwnArray", { 1, 2 }, [](auto& a) { return a.insertArray(1, a); }, { 1, 1, 2, 2 }, true },
        EditRow { "AddOwnElementWhileGrowing",
                  { 1, 2 },
                  [](auto& a)
                  {
                      a.truncate(0);
                      a.add(5);
                      // Frees the storage, so the next add starts again from nothing with a
                      // capacity of 2.
                      a.clear();
                      a.add(6);
                      // The first add fills the capacity of 2. The second needs new storage while
                      // its argument still refers to an element in the old one, so the value has
                      // to be kept before that storage goes.
                      return a.add(a[0]) && a.add(a[1]) && a.add(a[0]);
                  },
                  { 6, 6, 6, 6 },
                  true }),
    rowName);

//==============================================================================
// Every operation with an index outside its range does nothing and touches no memory outside the storage
// (the sanitizer build turns any such access into a failure).
struct OutOfRangeRow
{
    const char* name;
    // Must return false when the call was refused, or when a read gave the zero expected outside
    // the array.
    std::function<bool(Array<int>&)> call;
};

class ArrayIndexTest : public testing::TestWithParam<OutOfRangeRow>
{
};

TEST_P(ArrayIndexTest, OutOfRangeIndexChangesNothing)
{
    // The capacity equals the number of elements, so index 3 lies outside the allocation and not
    // merely in unused room.
    Array<int> array(3);
    array.add(1);
    array.add(2);
    array.add(3);

    EXPECT_FALSE(GetParam().call(array));
    EXPECT_EQ(contentsOf(array), (std::vector<int> { 1, 2, 3 }));
}

// The limits differ by one: set() accepts indices up to 2, while insert() also accepts 3, which
// appends. That is why the row for set() uses 3 and the one for insert() uses 4.
INSTANTIATE_TEST_SUITE_P(
    Rows, ArrayIndexTest,
    testing::Values(OutOfRangeRow { "SetPastEnd", [](auto& a) { return a.set(3, 9); } },
                    OutOfRangeRow { "SetNegative", [](auto& a) { return a.set(-1, 9); } },
                    OutOfRangeRow { "InsertPastEnd", [](auto& a) { return a.insert(4, 9); } },
                    OutOfRangeRow { "InsertNegative", [](auto& a) { return a.insert(-1, 9); } },
                    OutOfRangeRow { "InsertArrayPastEnd", [](auto& a) { return a.insertArray(5, arrayOf({ 7 })); } },
                    OutOfRangeRow { "RemoveAndReturnPastEnd", [](auto& a) { return a.removeAndReturn(3) != 0; } },
                    OutOfRangeRow { "MovePastEnd",
                                    [](auto& a)
                                    {
                                        // One call has a bad target and the other a bad source, so
                                        // both arguments are checked.
                                        a.move(0, 3);
                                        a.move(-1, 0);
                                        return false;
                                    } },
                    OutOfRangeRow { "SwapPastEnd",
                                    [](auto& a)
                                    {
                                        a.swap(1, 7);
                                        return false;
                                    } },
                    OutOfRangeRow { "ReadPastEnd",
                                    [](auto& a)
                                    {
                                        a[3] = 42; // lands in a scratch element
                                        // Reading outside must give 0 even after 42 was written
                                        // there, so the scratch element is reset between uses.
                                        return a[-1] != 0 || a.getReference(1000) != 0;
                                    } }),
    rowName);

TEST(ArrayIndexTest, RangesAreClampedToTheElements)
{
    auto array = arrayOf({ 0, 1, 2, 3 });
    // The end is cut to the size, which removes the elements at 2 and 3.
    array.removeRange(2, 100, false);
    EXPECT_EQ(contentsOf(array), (std::vector<int> { 0, 1 }));

    // The start is raised to 0 and the end is exclusive, so just the first element goes.
    array.removeRange(-5, 1, false);
    EXPECT_EQ(contentsOf(array), (std::vector<int> { 1 }));

    // Destroying a range resets the elements and keeps their slots: the single 1 becomes 0 and the
    // size stays 1.
    array.destroyRange(-1, 9);
    EXPECT_EQ(contentsOf(array), (std::vector<int> { 0 }));

    Array<int> empty;
    // With nothing to remove, the result is a zero value and the size must not fall below 0.
    EXPECT_EQ(empty.removeFirst(), 0);
    EXPECT_EQ(empty.removeLast(), 0);
    empty.truncate(-3);
    EXPECT_EQ(empty.size(), 0);
}

//==============================================================================
TEST(ArrayEqualityTest, ComparesElementsNotCapacities)
{
    // Two empty arrays are equal, whether or not storage was reserved.
    EXPECT_TRUE(Array<int>().equals(Array<int>(40)));
    EXPECT_TRUE(arrayOf({ 1, 2 }, 2).equals(arrayOf({ 1, 2 }, 64)));
    EXPECT_FALSE(arrayOf({ 1, 2 }).equals(arrayOf({ 1 })));

    // A null String and a NaN equal nothing, so arrays holding them never compare equal.
    Array<String> nulls;
    nulls.add(String());
    // Comparing an array with itself gives false here, so equals() may not take a shortcut when
    // both sides are the same object.
    EXPECT_FALSE(nulls.equals(nulls));
    EXPECT_EQ(nulls.indexOf(String()), -1);

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // The search value has the same bits as the element, so a comparison by bytes would wrongly
    // count one.
    EXPECT_EQ(arrayOf({ nan, 1.0f }).countOccurrences(nan), 0);
}

TEST(ArrayEqualityTest, RemoveValuesNotInDropsElementsThatEqualNothing)
{
    // A null String matches nothing, not even itself: it must still leave, and the walk must end.
    Array<String> texts;
    texts.add("a");
    texts.add(String());
    texts.add("b");
    texts.add(String());

    Array<String> keep;
    keep.add("b");
    // The null in the list protects no null in texts, since the two never compare equal.
    keep.add(String());

    texts.removeValuesNotIn(keep);
    EXPECT_EQ(textsOf(texts), (std::vector<std::string> { "b" }));
}

TEST(ArrayEqualityTest, StringElementsShareTheirTextAcrossShifts)
{
    // Room for two elements only, so the ten inserts also pass through several reallocations.
    Array<String> texts(2);
    const String shared("shared");

    for (int i = 0; i < 10; ++i)
        texts.insert(0, shared);

    texts.move(0, 9);
    texts.removeRange(1, 3, false);
    texts.insert(4, String("x"));
    // Ten copies less the two removed at indices 1 and 2 leave eight; the "x" does not count.
    EXPECT_EQ(texts.countOccurrences(shared), 8);
    // Eight elements and the local variable make nine. A shift that copied without releasing would
    // give more, and one that released too often would give fewer.
    EXPECT_EQ(shared.getCharPointer()->getReferenceCount(), 9);

    texts.clear();
    // Clearing releases each element's share, leaving the local variable as the one holder.
    EXPECT_EQ(shared.getCharPointer()->getReferenceCount(), 1);
}

// std::string keeps short texts inside itself, so moving its bytes would corrupt it: such elements are moved
// with their move constructor.
TEST(ArrayEqualityTest, ElementsThatCannotMoveByBytesStayIntact)
{
    // Even numbers go to the front and odd ones to the end, giving 18, 16 and so on down to 0,
    // then 1, 3 and on up to 19. The small initial capacity forces reallocations on the way.
    Array<std::string> texts(1);

    for (int i = 0; i < 20; ++i)
        texts.insert(i % 2 == 0 ? 0 : texts.size(), std::to_string(i));

    texts.move(0, 19);
    // After 18 has moved to the end, indices 5 to 9 hold 6, 4, 2, 0 and 1, which are dropped.
    // Removing the 16 at the front then leaves 14 elements.
    texts.removeRange(5, 10, false);
    texts.removeAndReturn(0);
    // Inserts the array into itself behind its first two elements. The source must be read as it
    // was before the gap opened, giving 14, 12, then the full list, then the remaining twelve.
    texts.insertArray(2, texts);

    Array<std::string> copy;
    copy = texts;
    const std::vector<std::string> half { "10", "8", "3", "5", "7", "9", "11", "13", "15", "17", "19", "18" };
    std::vector<std::string> expected { "14", "12", "14", "12" };
    expected.insert(expected.end(), half.begin(), half.end());
    expected.insert(expected.end(), half.begin(), half.end());
    EXPECT_EQ(contentsOf(copy), expected);
}

//==============================================================================
class IntComparator : public Ferrox::AbstractComparator<int>
{
public:
    // Returns just the sign of the order. Comparing instead of subtracting avoids overflow for
    // values far apart.
    int compare(const int& a, const int& b) const override { return a < b ? -1 : (a > b ? 1 : 0); }
};

class TiedComparator : public Ferrox::AbstractComparator<int>
{
public:
    // Calls all elements equal, so any order is a correct result and only the loss of an element
    // can be wrong.
    int compare(const int&, const int&) const override { return 0; }
};

// Breaks the contract: every element sorts before every other, itself included.
class BrokenComparator : public Ferrox::AbstractComparator<int>
{
public:
    int compare(const int&, const int&) const override { return -1; }
};

// Both bounds are inclusive, so a full sort runs from 0 to the size less one, and the last
// argument picks ascending or descending order.
TEST(ArraySortTest, SortsBothDirections)
{
    const IntComparator comparator;
    auto values = arrayOf({ 3, 1, 2 });

    values.quickSort(comparator, 0, 2, true);
    EXPECT_EQ(contentsOf(values), (std::vector<int> { 1, 2, 3 }));

    values.quickSort(comparator, 0, 2, false);
    EXPECT_EQ(contentsOf(values), (std::vector<int> { 3, 2, 1 }));

    auto one = arrayOf({ 5 });
    one.quickSort(comparator, 0, 0, true);
    EXPECT_EQ(contentsOf(one), (std::vector<int> { 5 }));

    auto part = arrayOf({ 9, 4, 3, 2, 0 });
    // Sorts only indices 1 to 3. The 9 before and the 0 after would both move if the bounds were
    // ignored.
    part.quickSort(comparator, 1, 3, true);
    EXPECT_EQ(contentsOf(part), (std::vector<int> { 9, 2, 3, 4, 0 }));
}

TEST(ArraySortTest, SortsLargeAdversarialInputs)
{
    const IntComparator comparator;
    Array<int> values;
    std::vector<int> expected;

    // Descending runs with many duplicates, then a sorted tail.
    for (int i = 0; i < 20000; ++i)
        values.add((20000 - i) % 97);

    for (int i = 0; i < 5000; ++i)
        values.add(i);

    // The expected order comes from the standard sort of the same values, so lost or doubled
    // elements show up too.
    expected.assign(values.begin(), values.end());
    std::sort(expected.begin(), expected.end());

    values.quickSort(comparator, 0, values.size() - 1, true);
    EXPECT_EQ(contentsOf(values), expected);
}

// Orders ints, and notes any call whose first argument is not an element of the array or whose second is.
class ArgumentOrderComparator : public Ferrox::AbstractComparator<int>
{
public:
    // Keeps a reference to the array, which therefore has to outlive the comparator.
    explicit ArgumentOrderComparator(const Ferrox::Array<int>& sorted)
        : array(sorted)
    {
    }

    int compare(const int& a, const int& b) const override
    {
        // The first argument has to lie in the array and the second outside it, because the pivot
        // is a copy. A pivot left in place could be swapped away during the partition.
        if (!isElement(a) || isElement(b))
            ++misorderedCalls;
        return a < b ? -1 : (a > b ? 1 : 0);
    }

    // Decides by address and not by value, since the pivot copy equals at least one element.
    bool isElement(const int& value) const { return &value >= array.begin() && &value < array.end(); }

    const Ferrox::Array<int>& array;
    // Mutable because compare() is const and still has to count.
    mutable int misorderedCalls = 0;
};

TEST(ArraySortTest, ComparesEachElementAgainstThePivotInThatOrder)
{
    // Descending order must keep the same argument order. Swapping the arguments to reverse the
    // sort would be counted as misordered calls.
    for (const bool ascending : { true, false })
    {
        auto values = arrayOf({ 5, 3, 8, 1, 9, 2, 7, 3 });
        const ArgumentOrderComparator comparator(values);

        values.quickSort(comparator, 0, values.size() - 1, ascending);

        EXPECT_EQ(comparator.misorderedCalls, 0);
        EXPECT_EQ(contentsOf(values), ascending ? (std::vector<int> { 1, 2, 3, 3, 5, 7, 8, 9 })
                                                : (std::vector<int> { 9, 8, 7, 5, 3, 3, 2, 1 }));
    }
}

TEST(ArraySortTest, OddComparatorsKeepEveryElementInside)
{
    auto values = arrayOf({ 4, 2, 9, 2, 7 });

    values.quickSort(TiedComparator(), 0, 4, true);
    // Only the size is checked, as ties say nothing about the order.
    EXPECT_EQ(values.size(), 5);

    // With an answer that never signals a stop, a scan limited only by the comparator would run
    // beyond the elements.
    values.quickSort(BrokenComparator(), 0, 4, true);
    values.quickSort(BrokenComparator(), 0, 4, false);
    // The bounds are cut to 0 and 4. Sorting properly at the end also shows that the earlier calls
    // lost and doubled nothing.
    values.quickSort(IntComparator(), -3, 99, true);

    EXPECT_EQ(contentsOf(values), (std::vector<int> { 2, 2, 4, 7, 9 }));
}

//==============================================================================
TEST(SetTest, RefusesDuplicatesButAcceptsNullStrings)
{
    Ferrox::Set<String> names;
    // A duplicate is refused by each way of adding, at the front, at an index or at the end, so
    // none of them gets past the check.
    EXPECT_TRUE(names.add("a"));
    EXPECT_FALSE(names.add("a"));
    EXPECT_FALSE(names.addFirst("a"));
    EXPECT_FALSE(names.insert(0, "a"));
    EXPECT_FALSE(names.addLast("a"));
    EXPECT_TRUE(names.addFirst("b"));

    EXPECT_TRUE(names.add(String()));
    // A null String equals nothing, another null included, so the search for a duplicate finds
    // none and both are taken.
    EXPECT_TRUE(names.add(String()));
    EXPECT_EQ(textsOf(names), (std::vector<std::string> { "b", "a", "<null>", "<null>" }));
}

TEST(SetTest, SetRefusesAnyHeldValueEvenTheReplacedOne)
{
    Ferrox::Set<int> set;
    set.add(1);
    set.add(2);

    // Index 0 already holds 1, yet the call is refused: the check looks through the whole set
    // without leaving out the slot being replaced.
    EXPECT_FALSE(set.set(0, 1));
    EXPECT_FALSE(set.set(0, 2));
    EXPECT_TRUE(set.set(0, 3));
    EXPECT_EQ(contentsOf(set), (std::vector<int> { 3, 2 }));
}

TEST(SetTest, ArrayInsertionsReportRefusals)
{
    Ferrox::Set<int> set;
    set.add(1);
    set.add(2);

    // Nothing was refused, so the result is true, whereas a plain Array reports false for adding
    // an empty array.
    EXPECT_TRUE(set.addArray(Array<int>()));
    // One refusal makes the result false but does not stop the rest: 3 and 4 are added and 2 is
    // skipped.
    EXPECT_FALSE(set.addArray(arrayOf({ 3, 2, 4 })));
    EXPECT_EQ(contentsOf(set), (std::vector<int> { 1, 2, 3, 4 }));

    // The refused 1 leaves index + 1 beyond the size for a moment; the 5 still lands, at the end.
    EXPECT_FALSE(set.insertArray(4, arrayOf({ 1, 5 })));
    EXPECT_EQ(contentsOf(set), (std::vector<int> { 1, 2, 3, 4, 5 }));

    // Each accepted value moves the insert position on by one, so 8 and 9 keep their order.
    EXPECT_TRUE(set.insertArray(0, arrayOf({ 8, 9 })));
    EXPECT_EQ(contentsOf(set), (std::vector<int> { 8, 9, 1, 2, 3, 4, 5 }));

    // Each value is already in the set, so inserting it into itself refuses them all and the size
    // stays 7.
    EXPECT_FALSE(set.insertArray(0, set));
    EXPECT_EQ(set.size(), 7);
}

//==============================================================================
struct Item
{
    char label;
};

// Shows each slot as one character, with '-' for a null pointer, so gaps are visible in the
// comparison.
std::string labelsOf(const Ferrox::PointersArray<Item>& slots)
{
    std::string labels;

    for (auto* item : slots)
        labels += item != nullptr ? item->label : '-';

    return labels;
}

struct SparseMoveRow
{
    const char* name;
    // One character for each slot, in the notation of labelsOf(), so start and expected can be
    // read side by side.
    const char* start;
    int from;
    int to;
    // Decides whether a gap may absorb the shift. Without it the gap moves along like any other
    // slot.
    bool useEmptySlot;
    const char* expected;
};

class PointersArrayTest : public testing::TestWithParam<SparseMoveRow>
{
};

TEST_P(PointersArrayTest, MoveSparseFillsTheNearestGap)
{
    const auto& row = GetParam();
    std::vector<Item> items;

    for (const char* c = row.start; *c != 0; ++c)
        items.push_back(Item { *c });

    // Filled only after items is complete, because adding to the vector can move its elements and
    // would leave these pointers dangling.
    Ferrox::PointersArray<Item> slots;

    for (auto& item : items)
        slots.add(item.label == '-' ? nullptr : &item);

    slots.moveSparse(row.from, row.to, row.useEmptySlot);
    EXPECT_EQ(labelsOf(slots), row.expected);
}

// In Backward, d goes to slot 1, b moves into the gap at 2, c stays where it is and slot 4 becomes
// the gap. Forward is the mirror image: a goes to slot 4, d and c move down to fill the gap, b
// stays, and slot 0 is left empty. If there is no gap between source and target, or gaps may not
// be used, the result is that of an ordinary move. Equal or invalid indices change nothing.
INSTANTIATE_TEST_SUITE_P(Rows, PointersArrayTest,
                         testing::Values(SparseMoveRow { "Backward", "ab-cd", 4, 1, true, "adbc-" },
                                         SparseMoveRow { "Forward", "ab-cd", 0, 4, true, "-bcda" },
                                         SparseMoveRow { "GapAtTarget", "a-bc", 3, 1, true, "acb-" },
                                         SparseMoveRow { "NoGapMoves", "abcd", 3, 0, true, "dabc" },
                                         SparseMoveRow { "GapOutsideTheSpan", "abc-", 2, 0, true, "cab-" },
                                         SparseMoveRow { "WithoutGaps", "ab-cd", 4, 1, false, "adb-c" },
                                         SparseMoveRow { "SameSlot", "ab-cd", 2, 2, true, "ab-cd" },
                                         SparseMoveRow { "OutOfRange", "ab-cd", 5, 1, true, "ab-cd" }),
                         rowName);

TEST(PointersArrayTest, SetSizeExposesNullSlots)
{
    Item a { 'a' };
    Ferrox::PointersArray<Item> slots;
    slots.add(&a);
    // Growing from 1 to 3 must give null pointers, since code that walks the slots tests them
    // before use.
    slots.setSize(3);
    EXPECT_EQ(labelsOf(slots), "a--");
    slots.setSize(1);
    EXPECT_EQ(labelsOf(slots), "a");
}

//==============================================================================
TEST(HeapBlockTest, ByteBufferOperations)
{
    Ferrox::HeapBlock<unsigned char> bytes(4);
    EXPECT_EQ(bytes.getCapacity(), 4);
    // A new block is filled with zeros, not left with whatever the memory held.
    EXPECT_EQ(std::vector<unsigned char>(bytes.getData(), bytes.getData() + 4), std::vector<unsigned char>(4, 0));

    bytes[3] = 7;
    // Keeps the old bytes, the 7 included, and clears the two new ones.
    bytes.resize(6);
    EXPECT_EQ(std::vector<unsigned char>(bytes.getData(), bytes.getData() + 6),
              (std::vector<unsigned char> { 0, 0, 0, 7, 0, 0 }));

    const unsigned char source[] = { 1, 2, 3 };
    // The capacity becomes exactly the number of bytes copied, even when the block was larger
    // before.
    bytes.replaceWith(source, 3);
    EXPECT_EQ(bytes.getCapacity(), 3);
    EXPECT_EQ(bytes[2], 3);

    const Ferrox::HeapBlock<unsigned char> copy(bytes);
    // The copy has storage of its own, so later changes to one block do not show in the other.
    EXPECT_NE(copy.getData(), bytes.getData());
    EXPECT_EQ(copy[1], 2);

    // Outside the block: a scratch byte, never a write past the end.
    bytes[3] = 9;
    bytes[-1] = 9;
    // The scratch byte was set to 9 twice, yet reads as 0 again.
    EXPECT_EQ(bytes[3], 0);

    // A copy of a part of the block itself.
    bytes.replaceWith(bytes.getData() + 1, 2);
    EXPECT_EQ(std::vector<unsigned char>(bytes.getData(), bytes.getData() + 2), (std::vector<unsigned char> { 2, 3 }));

    // A length of 0 releases the storage, so the data pointer is null and not a pointer to an
    // empty allocation. Resizing to 0 below ends in the same state.
    bytes.replaceWith(source, 0);
    EXPECT_EQ(bytes.getData(), nullptr);
    bytes.allocate(2);
    bytes.resize(0);
    EXPECT_EQ(bytes.getData(), nullptr);
    EXPECT_EQ(bytes.getCapacity(), 0);
}

} // namespace
