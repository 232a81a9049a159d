/*
 * Keeps the 21 labels in a function-local static, ordered triplet, plain, dotted for each note
 * length, so the quarter notes take indexes 9 to 11.
 */
#include "processor/TempoDivisionNames.h"

const juce::StringArray& getTempoDivisionNames()
{
    static const juce::StringArray names { "1/32 T", "1/32", "1/32 D", "1/16 T", "1/16", "1/16 D", "1/8 T",
                                           "1/8",    "1/8 D", "1/4 T", "1/4",    "1/4 D", "1/2 T",  "1/2",
                                           "1/2 D",  "1 T",   "1",     "1 D",    "2 T",   "2",      "2 D" };
    return names;
}
