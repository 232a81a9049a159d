#pragma once

#include <cstddef>

namespace Ferrox::platform
{

/**
    Reserves `bytes` of zero-filled memory straight from the system (whole pages), which backs a page with
    memory only when it is first written: what is never written takes no resident memory, whatever the heap
    did before. Returns nullptr when the system refuses. @anyThread (not the audio thread)
*/
[[nodiscard]] void* allocateZeroPages(std::size_t bytes) noexcept;

/** Returns memory from allocateZeroPages() with the same byte count. */
void releaseZeroPages(void* data, std::size_t bytes) noexcept;

} // namespace Ferrox::platform
