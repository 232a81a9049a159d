#pragma once

#include <juce_core/juce_core.h>

/** The most an external impulse-response file may hold (64 MiB). */
inline constexpr juce::int64 maxImpulseResponseBytes = juce::int64(64) << 20;

/** Why a path cannot play as an external impulse response, or an empty text when it can: an absolute path to an
    existing, non-empty WAV or AIFF file of at most maxImpulseResponseBytes whose header reads whole (every size it
    announces is there) and holds at least one frame. The texts are the cabinet views' ("Error: selected external
    IR doesn't exist", "... is damaged or cut short"...). Reads the header only, never the samples. @anyThread */
[[nodiscard]] juce::String whyImpulseResponseCannotPlay(const juce::String& path);
