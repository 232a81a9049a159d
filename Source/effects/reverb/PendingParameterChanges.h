#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Ferrox
{

/** Normalised parameter values posted by the thread that sets parameters and applied by the audio thread
    at the start of its next block, so that the engines, filters and levels they drive are only ever touched
    by the audio thread. Each index keeps its newest value; lock-free, allocation-free. */
template <int NumParameters>
class PendingParameterChanges
{
public:
    static_assert(NumParameters <= 64);

    /** @anyThread */
    void post(int index, float value) noexcept
    {
        values[size_t(index)].store(value, std::memory_order_relaxed);
        mask.fetch_or(std::uint64_t(1) << index, std::memory_order_release);
    }

    /** Calls apply(index, value) for every index posted since the last call, in index order. @realtime */
    template <typename Apply>
    void applyPending(Apply&& apply) noexcept
    {
        if (mask.load(std::memory_order_relaxed) == 0)
            return;

        const std::uint64_t posted = mask.exchange(0, std::memory_order_acquire);
        for (int index = 0; index < NumParameters; ++index)
            if ((posted & (std::uint64_t(1) << index)) != 0)
                apply(index, values[size_t(index)].load(std::memory_order_relaxed));
    }

    [[nodiscard]] bool hasPending() const noexcept { return mask.load(std::memory_order_acquire) != 0; }

private:
    std::array<std::atomic<float>, NumParameters> values {};
    std::atomic<std::uint64_t> mask { 0 };
};

} // namespace Ferrox
