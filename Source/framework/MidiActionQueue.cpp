/*
 * Copies actions into and out of a fixed array whose slots the fifo assigns, so neither side
 * waits.
 */
#include "framework/MidiActionQueue.h"

namespace Ferrox::juce_ext
{

void MidiActionQueue::push(const MidiAction& action) noexcept
{
    // The slot is published when scope ends, after the copy; a full queue yields two empty blocks.
    const auto scope = fifo.write(1);

    if (scope.blockSize1 > 0)
        actions[static_cast<size_t>(scope.startIndex1)] = action;
    else if (scope.blockSize2 > 0)
        actions[static_cast<size_t>(scope.startIndex2)] = action;
}

bool MidiActionQueue::pop(MidiAction& action) noexcept
{
    const auto scope = fifo.read(1);

    if (scope.blockSize1 > 0)
        action = actions[static_cast<size_t>(scope.startIndex1)];
    else if (scope.blockSize2 > 0)
        action = actions[static_cast<size_t>(scope.startIndex2)];
    else
        return false;

    return true;
}

} // namespace Ferrox::juce_ext
