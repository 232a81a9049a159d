#pragma once

namespace Ferrox::platform
{

/**
    Gives the heap's free memory back to the system, in every allocator arena (each thread that allocated may have
    its own), so that what a finished piece of work freed stops counting as the process's resident memory. Costs a
    pass over the heap: call after a large piece of work ends, not often. Does nothing where the allocator returns
    free memory by itself. @anyThread (not the audio thread)
*/
void releaseFreeHeapMemory() noexcept;

} // namespace Ferrox::platform
