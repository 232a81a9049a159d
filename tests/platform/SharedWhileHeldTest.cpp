/*
 * Checks a cache that hands out one shared object per key for as long as somebody holds it. Each
 * call passes a key and a factory, and the tests count how often the factory runs to tell a shared
 * object from a new one. The second test makes the same call from eight threads at once.
 */
#include "platform/SharedWhileHeld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace
{
using Ferrox::sharedWhileHeld;

struct Table
{
    explicit Table(int k)
        : key(k)
    {
    }
    int key;
};

TEST(SharedWhileHeldTest, GivesOneObjectPerKeyWhileHeldAndANewOneAfterTheLastHolderLetsGo)
{
    int made = 0;
    // Returns a factory for the given key; each run of it adds one to the count.
    const auto make = [&made](int key)
    {
        return [&made, key]
        {
            ++made;
            return std::make_shared<const Table>(key);
        };
    };
    auto first = sharedWhileHeld<const Table>(1, make(1));
    auto second = sharedWhileHeld<const Table>(1, make(1));
    const auto other = sharedWhileHeld<const Table>(2, make(2));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(other->key, 2);
    EXPECT_EQ(made, 2);

    first.reset();
    EXPECT_EQ(sharedWhileHeld<const Table>(1, make(1)), second); // still held by one
    second.reset();
    const auto again = sharedWhileHeld<const Table>(1, make(1));
    EXPECT_EQ(again->key, 1);
    // One object for key 2 and two for key 1, the second of these made after the last holder let
    // go.
    EXPECT_EQ(made, 3);
}

TEST(SharedWhileHeldTest, CallersOnManyThreadsAtOnceShareTheOneObjectMadeOnce)
{
    constexpr int numThreads = 8;
    std::atomic<int> made { 0 };
    std::vector<std::shared_ptr<const Table>> got(numThreads);
    std::latch start(numThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                // Holds each thread until all eight have arrived, so that the calls overlap.
                start.arrive_and_wait();
                // Storing the result keeps the object held; if it were dropped, a later thread
                // could rightly cause a second one to be made.
                got[size_t(i)] = sharedWhileHeld<const Table>(7,
                                                              [&made]
                                                              {
                                                                  ++made;
                                                                  return std::make_shared<const Table>(7);
                                                              });
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(made.load(), 1);
    for (const auto& table : got)
        EXPECT_EQ(table, got.front());
}
} // namespace
