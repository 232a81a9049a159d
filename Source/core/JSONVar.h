#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Ferrox::JSON
{

/** Reads JSON bytes from outside the program (service replies, downloaded documents) into a juce::var through
    Ferrox::JSON::parse: nesting is limited to maximumNestingDepth, texts are normalised UTF-8 without control
    characters (Ferrox::dropControlCharacters) and numbers that do not fit their type become doubles instead of
    overflowing.

    The root must be an object or an array; on any failure `result` is a void var and false is returned. Ints
    give int vars; integral doubles outside the int range but within ±2^53 give int64 vars (as a long integer
    literal reads in juce::JSON), all other numbers double vars. Members keep their order; a repeated name keeps
    its last value. @anyThread */
[[nodiscard]] bool parseToVar(const void* data, std::size_t size, juce::var& result);

/** parseToVar() of a text. */
[[nodiscard]] bool parseToVar(const juce::String& text, juce::var& result);

} // namespace Ferrox::JSON
