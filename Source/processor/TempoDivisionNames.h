#pragma once

#include <juce_core/juce_core.h>

/** Number of tempo divisions of the tempo-synced delays and tremolos. */
inline constexpr int numTempoDivisions = 21;

/** The labels of the tempo divisions, from "1/32 T" to "2 D"; index i names entry i of the delays'
    division table. "T" is the triplet (2/3) and "D" the dotted (3/2) value of the plain note.

    The array is made once, on the first call (safe when several threads make that call together), and is the
    same object on every call. @anyThread */
[[nodiscard]] const juce::StringArray& getTempoDivisionNames();
