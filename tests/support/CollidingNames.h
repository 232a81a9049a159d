#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Ferrox::testing
{

/** `count` names whose std::hash has its low `bits` bits below `window`: a table placing names by that fixed hash
    in at most 2^bits slots puts them all in the first `window` slots (or chains), whatever its size up to that.
    About 2^bits / window tries a name. */
inline std::vector<std::string> namesOfFewStdHashSlots(int count, int bits, std::size_t window = 1)
{
    const std::size_t mask = (std::size_t(1) << bits) - 1;
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t candidate = 0; static_cast<int>(names.size()) < count; ++candidate)
    {
        // Appended rather than "n" + ..., which g++ 12 warns about (-Wrestrict) in Release.
        std::string name(1, 'n');
        name += std::to_string(candidate);
        if ((std::hash<std::string_view> {}(name) & mask) < window)
            names.push_back(std::move(name));
    }
    return names;
}

/** The first `count` names made of "Aa" and "BB" blocks, which all have one String::hashCode (the two blocks
    share theirs and hash alike in any position). */
inline std::vector<std::string> namesOfOneHashCode(int count)
{
    int blocks = 1;
    while ((std::int64_t(1) << blocks) < count)
        ++blocks;
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        std::string name;
        for (int b = blocks - 1; b >= 0; --b)
            name += ((i >> b) & 1) != 0 ? "BB" : "Aa";
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace Ferrox::testing
