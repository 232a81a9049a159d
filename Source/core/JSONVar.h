#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Ferrox::JSON
{

/** The most named members, counted over all objects, that parseToVar() converts. A juce::var object finds each
    new member by scanning the earlier ones and pools every name process-wide, so a conversion costs time
    quadratic in the member count: this many take a fraction of a second, while a reply of a million members
    would hold its thread for over an hour. No reply the product reads comes near it. The parse stops at the
    member past it, so a longer reply costs no more than this many. */
inline constexpr int maximumVarMembers = 50000;

/** Reads JSON bytes from outside the program (service replies, downloaded documents) into a juce::var through
    Ferrox::JSON::parse: nesting is limited to maximumNestingDepth, texts are normalised UTF-8 without control
    characters (Ferrox::dropControlCharacters) and numbers that do not fit their type become doubles instead of
    overflowing.

    The root must be an object or an array, with at most maximumVarMembers named members in all; on any failure `result` is a void var and false is returned. Ints
    give int vars; integral doubles outside the int range but within ±2^53 give int64 vars (as a long integer
    literal reads in juce::JSON), all other numbers double vars. Members keep their order; a repeated name keeps
    its last value. @anyThread */
[[nodiscard]] bool parseToVar(const void* data, std::size_t size, juce::var& result);

/** parseToVar() of a text. */
[[nodiscard]] bool parseToVar(const juce::String& text, juce::var& result);

} // namespace Ferrox::JSON
