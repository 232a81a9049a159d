#pragma once

#include <juce_core/juce_core.h>

namespace Ferrox
{
/** True when the whole text reads as a decimal integer: an optional sign and at least one digit, nothing else
    (no blanks, no decimal point). */
[[nodiscard]] inline bool isIntegerText(const juce::String& text)
{
    auto p = text.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;
    if (p.isEmpty())
        return false;
    for (; !p.isEmpty(); ++p)
        if (!juce::CharacterFunctions::isDigit(*p))
            return false;
    return true;
}
} // namespace Ferrox
