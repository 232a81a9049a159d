#pragma once

#include "online/usage/UsageReport.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>

namespace Ferrox::online
{

/** The signed-in e-mail as the audio threads read it: a sequence lock over atomic words.

    store() runs on the message thread when the account changes; load() runs on any number of audio threads,
    never locks or allocates, and retries only while a store is half-way (a few instructions). @anyThread
*/
class UserEmailSlot
{
public:
    static constexpr size_t capacity = 128;

    void store(std::string_view email)
    {
        const std::lock_guard guard(writerMutex);
        FixedText<capacity> text(email);
        std::array<std::uint64_t, numWords> packed {};
        const auto view = text.view();
        std::memcpy(packed.data(), view.data(), view.size());

        // Sequentially consistent throughout: no word store may move before "writing" or after "done". On x86 the
        // readers' loads stay plain loads; only this rare writer pays.
        sequence.fetch_add(1); // odd: writing
        for (size_t i = 0; i < numWords; ++i)
            words[i].store(packed[i]);
        length.store((std::uint32_t)view.size());
        sequence.fetch_add(1); // even: done
    }

    /** Copies the current e-mail into `out`. @realtime */
    void load(FixedText<capacity>& out) const noexcept
    {
        std::array<std::uint64_t, numWords> packed;
        std::uint32_t size = 0;
        for (;;)
        {
            const auto before = sequence.load();
            if ((before & 1) != 0)
                continue;
            for (size_t i = 0; i < numWords; ++i)
                packed[i] = words[i].load();
            size = length.load();
            if (sequence.load() == before)
                break;
        }
        char bytes[capacity];
        std::memcpy(bytes, packed.data(), capacity);
        out.assign(std::string_view(bytes, std::min<size_t>(size, capacity)));
    }

private:
    static constexpr size_t numWords = capacity / sizeof(std::uint64_t);
    std::atomic<std::uint64_t> sequence { 0 };
    std::array<std::atomic<std::uint64_t>, numWords> words {};
    std::atomic<std::uint32_t> length { 0 };
    std::mutex writerMutex;
};

} // namespace Ferrox::online
