#pragma once

#include <juce_core/juce_core.h>

/** One entry of the quick search: a pack (bank) name, a preset name (empty for the pack itself), a keyword text
    and the preset name lower-cased and trimmed, which the constructor derives. Two candidates are the same when
    their pack and preset names are equal byte for byte. */
struct SearchCandidate
{
    SearchCandidate(const juce::String& pack, const juce::String& preset, const juce::String& keywordText)
        : packName(pack)
        , presetName(preset)
        , keywords(keywordText)
        , normalisedName(preset.toLowerCase().trim())
    {
    }

    [[nodiscard]] bool isSameAs(const SearchCandidate& other) const
    {
        return packName == other.packName && presetName == other.presetName;
    }

    juce::String packName;
    juce::String presetName;
    juce::String keywords;
    juce::String normalisedName;
};
