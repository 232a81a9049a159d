#pragma once

#include <cstdint>

namespace Ferrox::test
{

/** Counts the mutex locks (pthread_mutex_lock, which juce::CriticalSection and std::mutex use) taken by the
    calling thread while an instance lives. The test executable links with --wrap=pthread_mutex_lock, so only
    calls from code linked into it are seen: the product's libraries and JUCE, not the C++ runtime itself. */
class LockCounter
{
public:
    LockCounter() noexcept;
    ~LockCounter() noexcept;
    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

    [[nodiscard]] std::int64_t getNumLocks() const noexcept;

private:
    std::int64_t startCount;
    bool wasArmed;
};

} // namespace Ferrox::test
