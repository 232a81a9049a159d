#include "core/OutsideText.h"

#include "core/Variant.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Ferrox
{
namespace
{
// In UTF-8 every byte below 20 is the control character itself: no sequence of a larger code point holds one.
bool isDropped(char c)
{
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

/** The bytes without the dropped characters, or false when there is none to drop. */
bool withoutDropped(const char* bytes, std::size_t size, std::string& kept)
{
    if (std::none_of(bytes, bytes + size, isDropped))
        return false;
    kept.reserve(size);
    std::copy_if(bytes, bytes + size, std::back_inserter(kept), [](char c) { return !isDropped(c); });
    return true;
}

void dropIn(String& text)
{
    if (text.isNullOrEmpty())
        return;
    const auto bytes = text.toStdString();
    if (std::string kept; withoutDropped(bytes.data(), bytes.size(), kept))
        text = String(kept);
}
} // namespace

juce::String withoutControlCharacters(const juce::String& text)
{
    std::string kept;
    if (!withoutDropped(text.toRawUTF8(), text.getNumBytesAsUTF8(), kept))
        return text;
    return juce::String::fromUTF8(kept.data(), static_cast<int>(kept.size()));
}

std::string withoutControlCharacters(std::string_view bytes)
{
    std::string kept;
    if (!withoutDropped(bytes.data(), bytes.size(), kept))
        kept.assign(bytes);
    return kept;
}

void dropControlCharacters(Variant& document)
{
    if (document.isString())
        dropIn(document.getStringReference());
    else if (document.isObject())
        for (auto& member : document.getObjectReference())
        {
            dropIn(member.name);
            dropControlCharacters(member.value);
        }
    else if (document.isArray())
        for (auto& item : document.getArrayReference())
            dropControlCharacters(item);
}

} // namespace Ferrox
