#pragma once

#include "core/ConcurrentObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ferrox
{

/** One parameter value travelling from the thread that sets parameters to the audio thread. */
struct ParameterChange
{
    std::int32_t index = 0;
    float value = -1.0f;
};

/**
    The registered parameters of a crossfader, each with its own lock-free hand-over.

    Registration allocates and happens once, while no block runs (the owner registers right after
    construction). After that, publish() is called by the one thread that sets parameters and takeOver()
    by the audio thread at the start of a block; a value published several times before the audio thread
    takes it over arrives once, with its newest value.
*/
class ParameterChangeList
{
public:
    /** Registers `index` (once; later calls return the same hand-over). @messageThread */
    ConcurrentObject<ParameterChange>& getParameterChange(int index)
    {
        for (auto& entry : entries)
            if (entry->index == index)
                return entry->change;

        entries.push_back(std::make_unique<Entry>(index));
        return entries.back()->change;
    }

    [[nodiscard]] bool isRegistered(int index) const noexcept
    {
        for (auto& entry : entries)
            if (entry->index == index)
                return true;
        return false;
    }

    /** Publishes a value of a registered parameter; false, doing nothing, for an unregistered one.
        @messageThread (the single writer) */
    bool publish(int index, float value) noexcept
    {
        for (auto& entry : entries)
            if (entry->index == index)
            {
                entry->change.getWritable() = { std::int32_t(index), value };
                entry->change.publish();
                return true;
            }
        return false;
    }

    /** Calls apply(index, value) for every parameter published since the last take-over, in registration
        order. @realtime */
    template <typename Apply>
    void takeOver(Apply&& apply) noexcept
    {
        for (auto& entry : entries)
            if (entry->change.hasPending())
            {
                const ParameterChange change = entry->change.acquire();
                apply(int(change.index), change.value);
            }
    }

    /** Calls function(index) for every registered index. @realtime */
    template <typename Function>
    void forEachIndex(Function&& function) const noexcept
    {
        for (auto& entry : entries)
            function(entry->index);
    }

private:
    struct Entry
    {
        explicit Entry(int i)
            : index(i)
            , change(ParameterChange { std::int32_t(i), -1.0f })
        {
        }

        int index;
        ConcurrentObject<ParameterChange> change;
    };

    std::vector<std::unique_ptr<Entry>> entries;
};

} // namespace Ferrox
