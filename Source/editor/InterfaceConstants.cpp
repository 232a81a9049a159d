/*
 * Defines the shared texts and the small helpers that interpret them. These objects are built at
 * start-up in no fixed order relative to statics of other source files, whose initialisers must
 * not read them.
 */
#include "editor/InterfaceConstants.h"

namespace InterfaceConstants
{
const juce::String FavouritePresetsChangedActionMessage { "FavouritePresetsChangedActionMessage" };
const juce::String ActionMessageQuantityModeChanged { "ActionMessageQuantityModeChanged" };
const juce::String NextProfile { "NextProfile" };
const juce::String PreviousProfile { "PreviousProfile" };
const juce::String NextNeuralAmpTrace { "NextNeuralAmpTrace" };
const juce::String PreviousNeuralAmpTrace { "PreviousNeuralAmpTrace" };
const juce::String NotAvailableText { "NA" };
const juce::String NoneText { "None" };
const juce::String ListSeparator { "," };
// classifyFavourite() uses these by index, so their order matters.
const juce::StringArray FavouriteKindTexts { "Artist", "My Preset", "My Trace: " };
const juce::String GpuTrainingHintText {
    "In most cases, utilizing your computer's GPU will typically lead to faster Training times.\n"
    "However, if your computer has a low-spec GPU, then using your computer's CPU may be faster.\n\n"
    "Please be aware: this choice does not impact the Trace quality."
};
const Ferrox::String RatingProfileKey { "profile" };
const Ferrox::String RatingValueKey { "rating" };

bool isFavouritesChangedMessage(const juce::String& message)
{
    return message == FavouritePresetsChangedActionMessage;
}

int classifyFavourite(const juce::String& descriptiveField, const juce::String& secondField)
{
    // The descriptive field is tested first: "ARTIST" gives 0 even if the second field contains
    // "My Trace: ". That last test is case-sensitive, so "my trace: Lead" alone gives -1.
    if (descriptiveField.equalsIgnoreCase(FavouriteKindTexts[0]))
        return 0;
    if (descriptiveField.equalsIgnoreCase(FavouriteKindTexts[1]))
        return 1;
    if (secondField.contains(FavouriteKindTexts[2]))
        return 2;
    return -1;
}

juce::StringArray splitList(const juce::String& text)
{
    juce::StringArray tokens;
    // Tokens aren't trimmed: "a, b" gives "a" and " b". An empty text gives no tokens.
    tokens.addTokens(text, ListSeparator, "");
    return tokens;
}
} // namespace InterfaceConstants
