/*
 * Checks when the owning array and set delete the objects they hold and when they hand them back
 * alive. Each test object appends its label to a log string as it is destroyed, so comparing the
 * log shows both which objects went and in which order, while labelsOf shows what the container
 * still holds. The log lives in the fixture and so outlives the containers inside a test body.
 * Where the container's own destructor is under test, the container sits in an inner block and the
 * log is read after it.
 */
#include "core/OwnedPointersArray.h"
#include "core/OwnedPointersSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

/** An object that records its deletion in a shared log. */
class Tracked
{
public:
    Tracked(char labelToUse, std::string& deletionLog)
        : label(labelToUse)
        , log(deletionLog)
    {
    }
    virtual ~Tracked() { log += label; }

    const char label;

private:
    // Held by reference, so the string must outlive the object; the destructor writes to it.
    std::string& log;
};

/** Deletes through the base class: the owning containers must reach this destructor. */
class TrackedChild : public Tracked
{
public:
    TrackedChild(char labelToUse, std::string& deletionLog, std::string& childLog)
        : Tracked(labelToUse, deletionLog)
        , children(childLog)
    {
    }

    // Runs before the base destructor, and through a base pointer only because that one is
    // virtual. A letter in this log therefore proves that the full object was destroyed.
    ~TrackedChild() override { children += label; }

private:
    std::string& children;
};

template <typename Container>
std::string labelsOf(const Container& container)
{
    std::string labels;

    for (auto* object : container)
        labels += object != nullptr ? object->label : '-';

    return labels;
}

class OwnedPointersArrayTest : public testing::Test
{
protected:
    // The caller owns the new object until a container accepts it.
    Tracked* make(char label) { return new Tracked(label, deleted); }

    /** An owned array holding a, b, c, ... up to `count` objects. */
    void fill(Ferrox::OwnedPointersArray<Tracked>& array, int count)
    {
        for (int i = 0; i < count; ++i)
            array.add(make(static_cast<char>('a' + i)));
    }

    std::string deleted;
};

TEST_F(OwnedPointersArrayTest, DeletesWhatLeavesThroughRemoval)
{
    Ferrox::OwnedPointersArray<Tracked> array;
    fill(array, 6);

    // Index 1 of abcdef is b. Null comes back because the object is already deleted; then a and f
    // go, which gives the log "baf".
    EXPECT_EQ(array.removeAndReturn(1), nullptr);
    EXPECT_EQ(array.removeFirst(), nullptr);
    EXPECT_EQ(array.removeLast(), nullptr);
    EXPECT_EQ(deleted, "baf");
    EXPECT_EQ(labelsOf(array), "cde");

    auto* d = array[1];
    EXPECT_TRUE(array.removeFirstMatch(d));
    EXPECT_EQ(deleted, "bafd");

    // The array is now c, e, so index 1 is e. The null added next is removed by value like an
    // object but adds no letter to the log.
    auto* e = array[1];
    array.add(nullptr);
    EXPECT_TRUE(array.removeAllMatches(e));
    EXPECT_TRUE(array.removeLastMatch(nullptr));
    EXPECT_EQ(deleted, "bafde");
    EXPECT_EQ(labelsOf(array), "c");
}

TEST_F(OwnedPointersArrayTest, TruncateDeletesExactlyTheTail)
{
    Ferrox::OwnedPointersArray<Tracked> array;
    fill(array, 6);

    array.truncate(2);
    EXPECT_EQ(deleted, "cdef");
    EXPECT_EQ(labelsOf(array), "ab");

    // Truncating to more than the current size changes nothing, whereas setSize grows the array
    // with null slots.
    array.truncate(10);
    EXPECT_EQ(labelsOf(array), "ab");

    array.setSize(4);
    EXPECT_EQ(labelsOf(array), "ab--");
    array.setSize(1);
    EXPECT_EQ(deleted, "cdefb");
}

TEST_F(OwnedPointersArrayTest, SetDeletesTheReplacedObjectOnly)
{
    Ferrox::OwnedPointersArray<Tracked> array;
    fill(array, 2);
    auto* a = array[0];

    // Storing the object its slot already holds must not delete it, or the slot would dangle.
    EXPECT_FALSE(array.set(0, a));
    EXPECT_EQ(deleted, "");

    EXPECT_TRUE(array.set(0, make('x')));
    EXPECT_EQ(deleted, "a");

    auto* outside = make('y');
    // Index 5 lies past the end, so the store is refused and the test still owns y and has to
    // delete it.
    EXPECT_FALSE(array.set(5, outside));
    delete outside;
    EXPECT_EQ(labelsOf(array), "xb");
}

TEST_F(OwnedPointersArrayTest, ValueFiltersDelete)
{
    Ferrox::OwnedPointersArray<Tracked> array;
    fill(array, 5);

    Ferrox::PointersArray<Tracked> chosen;
    chosen.add(array[1]);
    chosen.add(array[3]);

    array.removeValuesIn(chosen);
    EXPECT_EQ(deleted, "bd");
    EXPECT_EQ(labelsOf(array), "ace");

    // The filter still holds the addresses of the deleted b and d. Clearing it deletes nothing, as
    // the log "bdac" below confirms.
    chosen.clear();
    chosen.add(array[2]);
    array.removeValuesNotIn(chosen);
    EXPECT_EQ(deleted, "bdac");
    EXPECT_EQ(labelsOf(array), "e");

    // The array serves as its own filter here, so its last object matches and is deleted.
    array.removeValuesIn(array);
    EXPECT_EQ(deleted, "bdace");
    EXPECT_EQ(array.size(), 0);
}

TEST_F(OwnedPointersArrayTest, RangeRemovalAndResetHandObjectsBack)
{
    std::vector<std::unique_ptr<Tracked>> returned;
    Ferrox::OwnedPointersArray<Tracked> array;
    fill(array, 4);

    // The unique_ptrs take b and c over first, since this removal does not delete and would
    // otherwise leak them.
    returned.emplace_back(array[1]);
    returned.emplace_back(array[2]);
    array.removeRange(1, 2, true);
    EXPECT_EQ(labelsOf(array), "ad");

    returned.emplace_back(array[0]);
    returned.emplace_back(array[1]);
    array.resetElements();
    EXPECT_EQ(labelsOf(array), "--");
    EXPECT_EQ(deleted, "");
}

TEST_F(OwnedPointersArrayTest, ClearAndDestructionDeleteEverythingThroughVirtualDestructors)
{
    std::string children;
    {
        Ferrox::OwnedPointersArray<Tracked> array;
        array.add(new TrackedChild('a', deleted, children));
        array.add(nullptr);
        array.add(make('b'));

        Ferrox::PointersArray<Tracked> more;
        more.add(new TrackedChild('c', deleted, children));
        // The array takes over c; the plain pointer list never deletes it.
        EXPECT_TRUE(array.addArray(more));

        const auto capacity = array.getCapacity();
        array.clear();
        EXPECT_EQ(deleted, "abc");
        EXPECT_EQ(children, "ac");
        EXPECT_EQ(array.getCapacity(), capacity);

        array.add(make('d'));
        array.add(make('e'));
    }

    EXPECT_EQ(deleted, "abcde");
}

//==============================================================================
class OwnedPointersSetTest : public OwnedPointersArrayTest
{
};

TEST_F(OwnedPointersSetTest, RefusesAnObjectItAlreadyOwns)
{
    Ferrox::OwnedPointersSet<Tracked> set;
    auto* a = make('a');
    auto* b = make('b');

    EXPECT_TRUE(set.add(a));
    EXPECT_TRUE(set.add(b));
    // A refused duplicate needs no delete here, because the set already owns it.
    EXPECT_FALSE(set.add(a));
    EXPECT_FALSE(set.addFirst(b));
    EXPECT_FALSE(set.insert(1, a));

    // Storing b where a is would hold it twice and delete it twice.
    EXPECT_FALSE(set.set(0, b));
    EXPECT_FALSE(set.set(0, a));
    EXPECT_EQ(deleted, "");

    EXPECT_TRUE(set.set(0, make('c')));
    EXPECT_EQ(deleted, "a");
    EXPECT_EQ(labelsOf(set), "cb");
}

TEST_F(OwnedPointersSetTest, RemovalsDeleteAndTruncateReleases)
{
    std::vector<std::unique_ptr<Tracked>> returned;
    {
        Ferrox::OwnedPointersSet<Tracked> set;

        for (char label : std::string("abcdef"))
            set.add(make(label));

        EXPECT_EQ(set.removeAndReturn(0), nullptr);
        EXPECT_EQ(set.removeLast(), nullptr);
        EXPECT_TRUE(set.removeFirstMatch(set[0]));
        EXPECT_EQ(deleted, "afb");

        // Unlike the owned array, the set releases its tail on truncate without deleting, so d and
        // e need new owners beforehand.
        returned.emplace_back(set[1]);
        returned.emplace_back(set[2]);
        set.truncate(1);
        EXPECT_EQ(labelsOf(set), "c");
        EXPECT_EQ(deleted, "afb");

        set.add(make('g'));
        set.add(make('h'));
        set.clear();
        EXPECT_EQ(deleted, "afbcgh");

        // Left in the set so that its destructor has something to delete at the end of the block.
        set.add(make('i'));
    }

    EXPECT_EQ(deleted, "afbcghi");
}

} // namespace
