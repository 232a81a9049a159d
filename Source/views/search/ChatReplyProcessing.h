#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace Ferrox
{

/** Longest fenced block, in characters from the opening fence to the closing one, that extractJsonBlock searches
    with the regular expression. The standard library's ECMAScript engine recurses once per character of a lazy
    run, so a much longer block would exhaust the thread's stack; such a reply is shown as plain text. */
constexpr int maxFencedBlockChars = 16384;

/** The text of the first block fenced as "```json ... ```" in an assistant reply, trimmed at both ends, or an
    empty text when there is none (or only white space inside it). Matches the ECMAScript expression
    "```json\s*([\s\S]*?)```". @anyThread (the request thread calls it) */
[[nodiscard]] juce::String extractJsonBlock(const juce::String& replyText);

/** The text with every "\n" and "\r\n" removed (not replaced by a space). @anyThread */
[[nodiscard]] juce::String removeLineBreaks(const juce::String& text);

/** The part before the first occurrence of the separator and the part after it; without one, the whole text
    and an empty text. @anyThread */
[[nodiscard]] std::pair<juce::String, juce::String> splitAtFirst(const juce::String& text,
                                                                 const juce::String& separator);

/** The suggestion list of a block: an array's elements in order, any other value (a block that fails to parse
    gives the empty value) as a list of one. @anyThread */
[[nodiscard]] juce::Array<juce::var> parseSuggestionItems(const juce::String& blockText);

} // namespace Ferrox
