/*
 * Pins down the bucket choice, growth and iteration order of HashMap, the order kept by
 * LinkedHashMap, and the positions and links of LinkedList. The order of a plain map follows from
 * the bucket index, the number of buckets and the place of a new entry in its chain, and each of
 * these has its own tests. The helpers keysOf, textKeysOf and valuesOf flatten a container into a
 * vector, so one comparison covers content and order together. A change to the hash or to the
 * growth rule therefore breaks exact key lists here, even if lookups still work.
 */
#include "core/HashMap.h"
#include "core/LinkedHashMap.h"
#include "core/LinkedList.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using Ferrox::String;

namespace
{

template <typename Map>
auto keysOf(const Map& map)
{
    // The key type is read from the map inside decltype, which is never evaluated, so an empty
    // bucket 0 does no harm. Const and reference are stripped because a vector needs a plain
    // element type.
    std::vector<typename std::remove_cvref_t<decltype(map.getBucketHead(0)->key)>> keys;
    map.forEachEntry([&keys](const auto& entry) { keys.push_back(entry.key); });
    return keys;
}

// Keys are turned into std::string so that they can be compared with plain literals.
std::vector<std::string> textKeysOf(const Ferrox::HashMap<String, int>& map)
{
    std::vector<std::string> keys;
    map.forEachEntry([&keys](const auto& entry) { keys.push_back(entry.key.toStdString()); });
    return keys;
}

//==============================================================================
// Known bucket indices of the hash policy; the order of plain-map iteration, and so of files, follows from them.
struct BucketRow
{
    // InputLevel appears in two rows, so the key alone could not tell the cases apart.
    const char* name;
    String key;
    // The table size is part of the row, since the same key moves when the table grows: InputLevel
    // is in bucket 10 of 16 but in bucket 26 of 32.
    int numBuckets;
    int bucket;
};

class HashPolicyTest : public testing::TestWithParam<BucketRow>
{
};

TEST_P(HashPolicyTest, PlacesStringKeys)
{
    const auto& row = GetParam();
    EXPECT_EQ(Ferrox::DefaultHashGenerator().getBucketIndex(row.key, row.numBuckets), row.bucket);
}

INSTANTIATE_TEST_SUITE_P(Rows, HashPolicyTest,
                         testing::Values(BucketRow { "A", "a", 16, 1 }, BucketRow { "Gain", "Gain", 16, 15 },
                                         BucketRow { "Bass", "Bass", 16, 15 }, BucketRow { "Mid", "Mid", 16, 8 },
                                         BucketRow { "Treble", "Treble", 16, 4 },
                                         BucketRow { "Presence", "Presence", 16, 11 },
                                         BucketRow { "Master", "Master", 16, 2 },
                                         BucketRow { "NegativeHash16", "InputLevel", 16, 10 },
                                         BucketRow { "NegativeHash32", "InputLevel", 32, 26 },
                                         BucketRow { "LongNegativeHash", "Presence Level Control", 16, 12 },
                                         BucketRow { "PositiveHash32", "zzzzzzz", 32, 27 }),
                         rowName);

// This plain test can share the suite name, because the parameterised one is registered with its
// prefix, as Rows/HashPolicyTest.
TEST(HashPolicyTest, PlacesIntPointerAndByteKeys)
{
    const Ferrox::DefaultHashGenerator hash;
    EXPECT_EQ(hash.getBucketIndex(5, 16), hash.getBucketIndex(-5, 16));
    // The smallest int has no positive counterpart, so the sign cannot just be dropped as for -5
    // above. It still has to give a valid index, here 0.
    EXPECT_EQ(hash.getBucketIndex(std::numeric_limits<int>::min(), 16), 0);
    EXPECT_EQ(hash.getBucketIndex(std::numeric_limits<int>::min(), 1024), 0);
    EXPECT_EQ(hash.getBucketIndex(static_cast<unsigned char>(200), 16), hash.getBucketIndex(200, 16));
    EXPECT_EQ(hash.getBucketIndex(reinterpret_cast<const void*>(std::intptr_t { 200 }), 16),
              hash.getBucketIndex(200, 16));

    // Each power of two from 1 to 1048576 is tried; the index must stay from 0 to n - 1, or it
    // would reach outside the bucket table.
    for (int n = 1; n <= 1 << 20; n <<= 1)
    {
        EXPECT_GE(hash.getBucketIndex(String("InputLevel"), n), 0);
        EXPECT_LT(hash.getBucketIndex(String("InputLevel"), n), n);
    }
}

//==============================================================================
TEST(HashMapTest, StartsWith16BucketsAndDoublesAtThe13thKey)
{
    Ferrox::HashMap<String, int> map;
    EXPECT_EQ(map.getNumBuckets(), 16);
    // The threshold is buckets times load factor: 16 * 0.75 = 12.
    EXPECT_EQ(map.getThreshold(), 12);

    for (int i = 0; i < 12; ++i)
        map.put(String("Key") + String(i), i);

    // Twelve keys reach the threshold without growing the table; it takes one more new key.
    EXPECT_EQ(map.getNumBuckets(), 16);
    EXPECT_EQ(textKeysOf(map), (std::vector<std::string> { "Key0", "Key1", "Key2", "Key3", "Key4", "Key5", "Key6",
                                                           "Key7", "Key8", "Key9", "Key10", "Key11" }));

    // Replacing a value never grows the table.
    map.put("Key3", 33);
    EXPECT_EQ(map.getNumBuckets(), 16);

    map.put("Key12", 12);
    EXPECT_EQ(map.getNumBuckets(), 32);
    EXPECT_EQ(map.getThreshold(), 24);
    EXPECT_EQ(map.size(), 13);
    // The keys are spread again over 32 buckets, so the order changes as a whole: Key12, added
    // last, is now visited first. Code that depends on plain-map order depends on the number of
    // buckets too.
    EXPECT_EQ(textKeysOf(map), (std::vector<std::string> { "Key12", "Key0", "Key2", "Key1", "Key4", "Key3", "Key6",
                                                           "Key5", "Key8", "Key7", "Key9", "Key11", "Key10" }));
    // The replaced value has to survive the move to the larger table.
    EXPECT_EQ(map.get("Key3"), 33);
}

// Buckets are visited from low to high. By the rows above that is Master 2, Treble 4, Mid 8,
// Presence 11, and then 15 with Bass before Gain.
TEST(HashMapTest, NewEntriesHeadTheirChain)
{
    Ferrox::HashMap<String, int> map;

    for (const char* key : { "Gain", "Bass", "Mid", "Treble", "Presence", "Master" })
        map.put(key, 0);

    // Gain and Bass share bucket 15; the later one comes first.
    EXPECT_EQ(textKeysOf(map), (std::vector<std::string> { "Master", "Treble", "Mid", "Presence", "Bass", "Gain" }));
}

TEST(HashMapTest, IntKeysKeepTheirOrderThroughTwoRehashes)
{
    Ferrox::HashMap<int, int> map;

    for (int i = 0; i < 30; ++i)
        map.put(i * 7, i);

    // Key 13 takes the table from 16 to 32 buckets and key 25 from 32 to 64, where the threshold
    // is 48 and 30 keys fit.
    EXPECT_EQ(map.getNumBuckets(), 64);
    EXPECT_EQ(map.getThreshold(), 48);
    // The index is not just the key modulo 64: 84 leaves 20 and 21 leaves 21, yet 21 is visited
    // first.
    EXPECT_EQ(keysOf(map), (std::vector<int> { 0,  196, 133, 70, 7,   203, 140, 77, 14,  147, 21,  84, 91, 154, 28,
                                               98, 35,  161, 42, 168, 105, 175, 49, 112, 119, 182, 56, 63, 126, 189 }));
}

TEST(HashMapTest, BucketCountIsTheNextPowerOfTwo)
{
    // A size that is no power of two is rounded up, so 17 gives 32, while 1 is kept as it is.
    EXPECT_EQ((Ferrox::HashMap<int, int>(17, 0.75f).getNumBuckets()), 32);
    EXPECT_EQ((Ferrox::HashMap<int, int>(1, 0.75f).getNumBuckets()), 1);
    EXPECT_EQ((Ferrox::HashMap<int, int>(16, 0.5f).getThreshold()), 8);

    Ferrox::HashMap<int, int> tiny(1, 0.75f);

    for (int i = 0; i < 5; ++i)
        tiny.put(i, i);

    // One bucket has threshold 0: the first key doubles it, and so does each key that reaches the new threshold.
    EXPECT_EQ(tiny.getNumBuckets(), 8);
    EXPECT_EQ(tiny.size(), 5);
}

TEST(HashMapTest, RemoveClearAndLookUp)
{
    Ferrox::HashMap<String, int> map;
    map.put("a", 1);
    map.put("b", 2);

    EXPECT_FALSE(map.remove("c"));
    EXPECT_EQ(map.size(), 2);
    EXPECT_TRUE(map.remove("a"));
    EXPECT_EQ(map.findEntry("a"), nullptr);
    // Both find methods answer a missing key with null, so they are the way to test for a key; get
    // returns a reference and cannot say that nothing was there.
    EXPECT_EQ(map.findValue("a"), nullptr);
    ASSERT_NE(map.findValue("b"), nullptr);

    // The reference from get leads into the map, so assigning through it changes the stored value.
    map.get("b") = 20;
    EXPECT_EQ(map.findEntry("b")->value, 20);

    for (int i = 0; i < 20; ++i)
        map.put(String(i), i);

    map.clear();
    EXPECT_EQ(map.size(), 0);
    // With b and the twenty numbers the map held 21 keys and had grown to 32 buckets. Clearing
    // drops the entries but keeps the table at that size.
    EXPECT_EQ(map.getNumBuckets(), 32);
    EXPECT_EQ(keysOf(Ferrox::HashMap<int, int>()).size(), 0u);
}

TEST(HashMapTest, MissingKeyGivesAScratchValue)
{
    Ferrox::HashMap<int, String> map;
    // This write goes to a value outside the map, so no entry appears. The next get for a missing
    // key starts from a null value again and does not see "lost". Use put to add a key.
    map.get(4) = "lost";
    EXPECT_EQ(map.size(), 0);
    EXPECT_TRUE(map.get(4).isNull());
}

TEST(HashMapTest, PutAllReplacesAndAdds)
{
    Ferrox::HashMap<int, int> target;
    target.put(1, 10);
    target.put(2, 20);

    Ferrox::HashMap<int, int> other;
    other.put(2, 200);
    other.put(3, 300);

    // Key 2 is in both maps: the incoming 200 replaces 20 and the key is counted once, which makes
    // three.
    target.putAll(other);
    EXPECT_EQ(target.size(), 3);
    EXPECT_EQ(target.get(1), 10);
    EXPECT_EQ(target.get(2), 200);
    EXPECT_EQ(target.get(3), 300);
}

TEST(HashMapTest, CopiesKeepTheChainsAndAssignmentKeepsItsBuckets)
{
    Ferrox::HashMap<String, int> source;

    // Thirteen keys push the source past its first growth, so the copy has to take over 32 buckets
    // and not the default 16.
    for (int i = 0; i < 13; ++i)
        source.put(String("Key") + String(i), i);

    const Ferrox::HashMap<String, int> copy(source);
    EXPECT_EQ(copy.getNumBuckets(), 32);
    EXPECT_EQ(copy.size(), 13);
    // Equal order means that the copy also keeps the sequence inside each chain. Adding the
    // entries one by one at the head could turn chains around.
    EXPECT_EQ(textKeysOf(copy), textKeysOf(source));

    Ferrox::HashMap<String, int> assigned(16, 0.75f);
    assigned.put("old", 1);
    assigned = source;
    EXPECT_EQ(assigned.size(), 13);
    // The target began with 16 buckets and threshold 12; 24 is the threshold of a table with 32.
    // Order is not compared for the assignment, only content.
    EXPECT_EQ(assigned.getThreshold(), 24);
    EXPECT_EQ(assigned.findEntry("old"), nullptr);
    EXPECT_EQ(assigned.get("Key12"), 12);
}

//==============================================================================
TEST(LinkedHashMapTest, KeepsInsertionOrder)
{
    Ferrox::LinkedHashMap<int, String> map;
    map.put(3, "c");
    map.put(1, "a");
    map.put(2, "b");
    EXPECT_EQ(keysOf(map), (std::vector<int> { 3, 1, 2 }));

    // A new value for a known key leaves the key where it was first inserted.
    map.put(1, "A");
    EXPECT_EQ(keysOf(map), (std::vector<int> { 3, 1, 2 }));
    EXPECT_EQ(map.get(1), String("A"));

    EXPECT_TRUE(map.remove(1));
    EXPECT_EQ(keysOf(map), (std::vector<int> { 3, 2 }));

    map.clear();
    // The order list is a structure of its own beside the buckets, so clear has to empty both.
    EXPECT_EQ(map.getOrderList().size(), 0);
    EXPECT_EQ(keysOf(map).size(), 0u);
}

TEST(LinkedHashMapTest, RehashKeepsTheOrder)
{
    Ferrox::LinkedHashMap<int, int> map;
    std::vector<int> expected;

    for (int i = 0; i < 40; ++i)
    {
        // The keys are distinct, partly negative and not sorted: -50, -13, 24, -40 and so on.
        // Neither numeric nor bucket order could pass for insertion order.
        const int key = (i * 37) % 101 - 50;
        map.put(key, i);
        expected.push_back(key);
    }

    EXPECT_EQ(map.getNumBuckets(), 64);
    EXPECT_EQ(keysOf(map), expected);

    for (int key : expected)
        EXPECT_NE(map.findEntry(key), nullptr);
}

TEST(LinkedHashMapTest, CopiesAndAssignmentsKeepTheOrder)
{
    Ferrox::LinkedHashMap<String, int> source;

    for (const char* key : { "zeta", "alpha", "mid", "Gain", "Bass" })
        source.put(key, 1);

    const std::vector<std::string> expected { "zeta", "alpha", "mid", "Gain", "Bass" };
    // The generic parameter keeps the map's own type, so the iteration of LinkedHashMap is used;
    // textKeysOf takes its argument as a HashMap.
    const auto namesOf = [](const auto& map)
    {
        std::vector<std::string> names;
        map.forEachEntry([&names](const auto& entry) { names.push_back(entry.key.toStdString()); });
        return names;
    };

    const Ferrox::LinkedHashMap<String, int> copy(source);
    EXPECT_EQ(namesOf(copy), expected);

    Ferrox::LinkedHashMap<String, int> assigned;
    assigned.put("gone", 0);
    assigned = source;
    EXPECT_EQ(namesOf(assigned), expected);
    EXPECT_EQ(assigned.getOrderList().size(), 5);
}

// The third constructor argument turns on access order. Then put, for new and known keys alike,
// and get move the entry to the front, so even reading a value changes the iteration order.
TEST(LinkedHashMapTest, AccessOrderMovesTouchedEntriesToTheFront)
{
    Ferrox::LinkedHashMap<int, int> map(16, 0.75f, true);
    map.put(1, 0);
    map.put(2, 0);
    map.put(3, 0);
    EXPECT_EQ(keysOf(map), (std::vector<int> { 3, 2, 1 }));

    (void)map.get(1);
    EXPECT_EQ(keysOf(map), (std::vector<int> { 1, 3, 2 }));

    map.put(2, 5);
    EXPECT_EQ(keysOf(map), (std::vector<int> { 2, 1, 3 }));

    // A copy that put the entries in one after another, each to the front, would come out reversed
    // as 3, 1, 2.
    const Ferrox::LinkedHashMap<int, int> copy(map);
    EXPECT_EQ(keysOf(copy), (std::vector<int> { 2, 1, 3 }));
}

//==============================================================================
std::vector<int> valuesOf(const Ferrox::LinkedList<int>& list)
{
    std::vector<int> values;

    for (auto* node = list.getFirst(); node != nullptr; node = node->next)
        values.push_back(node->value);

    return values;
}

TEST(LinkedListTest, InsertsAndRemovesByPosition)
{
    Ferrox::LinkedList<int> list;
    list.add(1);
    list.add(2);
    list.add(3);

    EXPECT_TRUE(list.insert(0, 10));
    // The list holds four values here, so position 4 is just past the end and appends.
    EXPECT_TRUE(list.insert(4, 20));
    EXPECT_TRUE(list.insert(2, 15));
    EXPECT_EQ(valuesOf(list), (std::vector<int> { 10, 1, 15, 2, 3, 20 }));

    // Removing the last and then the first node checks that both ends are moved and that the new
    // end nodes point to nothing outside the list.
    EXPECT_EQ(list.removeAt(5), 20);
    EXPECT_EQ(list.getLast()->value, 3);
    EXPECT_EQ(list.getLast()->next, nullptr);
    EXPECT_EQ(list.removeAt(0), 10);
    EXPECT_EQ(list.getFirst()->prev, nullptr);
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list.getReference(1), 15);

    std::vector<int> backwards;

    // Walking back over prev checks the second set of links, which valuesOf never looks at.
    for (auto* node = list.getLast(); node != nullptr; node = node->prev)
        backwards.push_back(node->value);

    EXPECT_EQ(backwards, (std::vector<int> { 3, 2, 15, 1 }));
}

TEST(LinkedListTest, OutOfRangePositionsChangeNothing)
{
    Ferrox::LinkedList<int> list;
    list.add(1);

    // With one element only the positions 0 and 1 are valid for insert.
    EXPECT_FALSE(list.insert(3, 9));
    EXPECT_FALSE(list.insert(-1, 9));
    // A position without a node returns a default value, here 0, which looks the same as a stored
    // 0. Check the size if the difference matters.
    EXPECT_EQ(list.removeAt(1), 0);
    EXPECT_EQ(list.removeAt(-1), 0);
    EXPECT_EQ(list.nodeAt(1), nullptr);
    EXPECT_EQ(valuesOf(list), (std::vector<int> { 1 }));

    // Taking out the only node must clear both ends, or one of them would still point to the
    // removed node.
    list.removeAt(0);
    EXPECT_EQ(list.getFirst(), nullptr);
    EXPECT_EQ(list.getLast(), nullptr);
}

TEST(LinkedListTest, CopiesAreDeep)
{
    Ferrox::LinkedList<String> list;
    list.add("a");
    list.add("b");

    Ferrox::LinkedList<String> copy(list);
    // Removing from the copy must leave the original with both values, so the two lists share no
    // nodes.
    copy.removeAt(0);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(copy.getReference(0), String("b"));

    // Assignment replaces the one value left in the copy and does not append to it, hence size 2
    // and not 3.
    copy = list;
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(copy.getReference(0), String("a"));
}

} // namespace
