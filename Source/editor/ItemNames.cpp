#include "editor/ItemNames.h"

juce::String trimItemName(const juce::String& text)
{
    // Blanks between leading dots go too: " . . .Crunch" is "Crunch".
    auto name = text.trim();
    while (name.startsWith("."))
        name = name.trimCharactersAtStart(".").trim();
    return name;
}
