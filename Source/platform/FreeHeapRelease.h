#pragma once

namespace Ferrox::platform
{

/**
    Gives the heap's free memory back to the system, in every allocator arena (each thread that allocated may have
    its own), so that what a finished piece of work freed stops counting as the process's resident memory. Costs a
    pass over the heap: call after a large piece of work ends, not often. Does nothing where the allocator returns
    free memory by itself. True when the allocator was asked to give its free memory back, false where nothing is
    done. @anyThread (not the audio thread)
*/
bool releaseFreeHeapMemory() noexcept;

} // namespace Ferrox::platform
