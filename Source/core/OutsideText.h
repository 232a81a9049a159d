#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

namespace Ferrox
{

class Variant;

/** Outside text (service replies, downloaded documents and names, pack files) made fit for the screen: every C0
    control character other than tab and the line breaks (LF, and the CR of CRLF files such as pack info) is
    dropped. JUCE 8's text shaper reads past its buffers on some of them (the separators U+001C-U+001E), and none
    of them has a place in a name or a description. Text without them comes back unchanged. @anyThread */
[[nodiscard]] juce::String withoutControlCharacters(const juce::String& text);

/** withoutControlCharacters() of UTF-8 bytes, for outside text read without escapes (CSV). */
[[nodiscard]] std::string withoutControlCharacters(std::string_view bytes);

/** withoutControlCharacters() on every string of a parsed outside document, member names included. */
void dropControlCharacters(Variant& document);

} // namespace Ferrox
