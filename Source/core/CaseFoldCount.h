#pragma once

#include <cstdint>

namespace Ferrox
{

/** How many texts String::toLowerCase() has folded on the calling thread (String::equalsIgnoreCase and
    String::compareIgnoreCase fold two each): the work of case-insensitive look-ups and sorts, which tests count
    to show that it grows linearly with what is looked up, whatever the names. @anyThread */
[[nodiscard]] std::uint64_t getNumCaseFoldsOnThisThread() noexcept;

} // namespace Ferrox
