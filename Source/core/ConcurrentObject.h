#pragma once

#include <array>
#include <atomic>

namespace Ferrox
{

/**
    Lock-free hand-over of an object from one writer thread to one reader thread, in three slots.

    The reader owns one slot, the writer owns one, and the third is shared between them through one
    atomic index. The writer fills its own slot and publishes it by exchanging it with the shared slot;
    the reader, at the start of its block, takes over a published slot by exchanging its own slot with the
    shared one. Neither side ever touches the slot the other side owns, so the writer can rebuild its slot
    while the reader is inside its block, and any number of publications between two reader blocks is
    safe: the reader sees the newest, the earlier ones go back to the writer unread.

    Objects are never created or destroyed by a hand-over: a slot the reader retires returns to the
    writer, which rebuilds it on its own thread, so nothing is freed on the reader's thread.

    @code
    ConcurrentObject<Settings> settings;
    // writer (message thread):
    settings.getWritable() = newSettings;
    settings.publish();
    // reader (audio thread), once per block:
    const Settings& current = settings.acquire();
    @endcode

    There must be one writer and one reader at a time; owners with several writing threads serialise
    them on the writer side.
*/
template <typename T>
class ConcurrentObject
{
public:
    /** Three default-constructed slots. */
    ConcurrentObject() = default;

    /** Three copies of `initial`. */
    explicit ConcurrentObject(const T& initial)
        : slots { initial, initial, initial }
    {
    }

    ConcurrentObject(const ConcurrentObject&) = delete;
    ConcurrentObject& operator=(const ConcurrentObject&) = delete;

    //==============================================================================
    /** Takes over the newest published slot, if any, and returns the reader's slot. @realtime (reader) */
    T& acquire() noexcept
    {
        if ((shared.load(std::memory_order_relaxed) & freshBit) != 0)
            readerIndex = shared.exchange(readerIndex, std::memory_order_acq_rel) & indexMask;
        return slots[size_t(readerIndex)];
    }

    /** The reader's slot, without taking anything over. @realtime (reader) */
    [[nodiscard]] T& getReadable() noexcept { return slots[size_t(readerIndex)]; }
    [[nodiscard]] const T& getReadable() const noexcept { return slots[size_t(readerIndex)]; }

    /** True while a publication waits for the reader. @anyThread */
    [[nodiscard]] bool hasPending() const noexcept { return (shared.load(std::memory_order_acquire) & freshBit) != 0; }

    //==============================================================================
    /** The writer's slot. Its contents are whatever slot came back last; writers overwrite it whole before
        publishing. (writer) */
    [[nodiscard]] T& getWritable() noexcept { return slots[size_t(writerIndex)]; }

    /** Hands the writer's slot to the reader; the writer receives the previously shared slot. (writer) */
    void publish() noexcept
    {
        writerIndex = shared.exchange(writerIndex | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    //==============================================================================
    /** All three slots, for set-up while neither side runs (sizing, sample-rate changes). */
    template <typename Function>
    void forEachSlot(Function&& function)
    {
        for (auto& slot : slots)
            function(slot);
    }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshBit = 4;

    std::array<T, 3> slots {};
    int readerIndex = 0;
    std::atomic<int> shared { 1 };
    int writerIndex = 2;
};

} // namespace Ferrox
