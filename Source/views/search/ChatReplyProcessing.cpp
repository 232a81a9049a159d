#include "views/search/ChatReplyProcessing.h"
#include "core/JSONVar.h"

#include <regex>
#include <string>

namespace Ferrox
{

juce::String extractJsonBlock(const juce::String& replyText)
{
    // The leftmost match can only start at the first opening fence and end at the first fence after it (white
    // space holds no backtick), so the expression runs on that stretch alone; this bounds its recursion.
    const std::string reply = replyText.toStdString();
    const auto open = reply.find("```json");
    if (open == std::string::npos)
        return {};
    const auto close = reply.find("```", open + 7);
    if (close == std::string::npos)
        return {};
    const std::string stretch = reply.substr(open, close + 3 - open);
    if (juce::String::fromUTF8(stretch.data(), (int)stretch.size()).length() > maxFencedBlockChars)
        return {};

    static const std::regex fence("```json\\s*([\\s\\S]*?)```", std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_search(stretch, match, fence))
        return {};
    return juce::String::fromUTF8(match[1].str().c_str()).trim();
}

juce::String removeLineBreaks(const juce::String& text)
{
    static const std::regex lineBreak("\r?\n", std::regex::ECMAScript);
    return juce::String::fromUTF8(std::regex_replace(text.toStdString(), lineBreak, "").c_str());
}

std::pair<juce::String, juce::String> splitAtFirst(const juce::String& text, const juce::String& separator)
{
    const int at = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (at < 0)
        return { text, {} };
    return { text.substring(0, at), text.substring(at + separator.length()) };
}

juce::Array<juce::var> parseSuggestionItems(const juce::String& blockText)
{
    juce::var parsed;
    if (!Ferrox::JSON::parseToVar(blockText, parsed))
        parsed = juce::var();
    juce::Array<juce::var> items;
    if (const auto* array = parsed.getArray())
        items.addArray(*array);
    else
        items.add(parsed);
    return items;
}

} // namespace Ferrox
