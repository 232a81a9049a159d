#pragma once

#include <juce_core/juce_core.h>

/** A typed item name without surrounding white space and without leading dots. */
[[nodiscard]] juce::String trimItemName(const juce::String& text);
