#include <juce_core/juce_core.h>
int ferroxPlaceholder() { return juce::String("x").length(); }
