#include "framework/ParameterValueForwarder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Ferrox::juce_ext::ParameterValueForwarder;

constexpr int numParameters = 8;

/** The values as JUCE's parameters hold them, and what the listener last heard of each. */
struct Parameters
{
    std::array<std::atomic<float>, numParameters> values {};
    std::array<std::atomic<float>, numParameters> heard {};
    std::atomic<int> tells { 0 };
};

void setAndPost(Parameters& parameters, ParameterValueForwarder& forwarder, int index, float value)
{
    parameters.values[size_t(index)].store(value, std::memory_order_release);
    forwarder.post(index);
}

/** Values the message thread sets and host automation sets meanwhile, posted as fast as they come: the listener
    ends on every parameter's newest value, with no report under ThreadSanitizer. */
TEST(ParameterValueForwarderThreadTest, TheListenerEndsOnEveryNewestValueWhileTwoThreadsPost)
{
    constexpr int rounds = 20000;
    Parameters parameters;
    for (auto& heard : parameters.heard)
        heard.store(-1.0f);
    ParameterValueForwarder forwarder(numParameters,
                                      [&](int index)
                                      {
                                          parameters.heard[size_t(index)].store(
                                              parameters.values[size_t(index)].load(std::memory_order_acquire));
                                          ++parameters.tells;
                                      });

    // Host automation moves the upper half, the message thread every parameter.
    std::thread automation(
        [&]
        {
            for (int round = 0; round < rounds; ++round)
                setAndPost(parameters, forwarder, numParameters / 2 + round % (numParameters / 2),
                           float(round) / float(rounds));
        });
    for (int round = 0; round < rounds; ++round)
        setAndPost(parameters, forwarder, round % numParameters, 1.0f + float(round) / float(rounds));
    automation.join();

    const auto told = [&]
    {
        for (int i = 0; i < numParameters; ++i)
            if (parameters.heard[size_t(i)].load() != parameters.values[size_t(i)].load())
                return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!told() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(told());
    EXPECT_GT(parameters.tells.load(), 0);
    forwarder.stop();
}

/** A stop while another thread posts (a host destroying the processor while the message thread's timer still
    runs): once stop() has returned nothing is told, and the posts that follow start no thread. */
TEST(ParameterValueForwarderThreadTest, NothingIsToldOnceStopHasReturnedWhileAnotherThreadPosts)
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        std::atomic<bool> stopReturned { false };
        std::atomic<int> lateTells { 0 };
        ParameterValueForwarder forwarder(numParameters,
                                          [&](int)
                                          {
                                              if (stopReturned.load())
                                                  ++lateTells;
                                          });
        std::atomic<bool> posting { true };
        std::atomic<int> posts { 0 };
        std::thread poster(
            [&]
            {
                for (int i = 0; posting.load(); ++i, ++posts)
                    forwarder.post(i % numParameters);
            });
        while (posts.load() < 100)
            std::this_thread::yield();
        forwarder.stop();
        stopReturned.store(true);
        const int postsAtStop = posts.load();
        while (posts.load() < postsAtStop + 100)
            std::this_thread::yield();
        posting.store(false);
        poster.join();
        EXPECT_EQ(lateTells.load(), 0) << "attempt " << attempt;
    }
}
} // namespace
