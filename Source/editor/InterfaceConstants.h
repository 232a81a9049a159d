#pragma once

#include "core/FerroxString.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Texts and colours the views share. Action messages are compared by exact text. Immutable; any thread. */
namespace InterfaceConstants
{
extern const juce::String FavouritePresetsChangedActionMessage;
extern const juce::String ActionMessageQuantityModeChanged;
extern const juce::String NextProfile;
extern const juce::String PreviousProfile;
extern const juce::String NextNeuralAmpTrace;
extern const juce::String PreviousNeuralAmpTrace;
extern const juce::String NotAvailableText;
extern const juce::String NoneText;
/** Break character of comma-separated lists (split with no quote characters). */
extern const juce::String ListSeparator;
/** "Artist", "My Preset", "My Trace: ": see classifyFavourite. */
extern const juce::StringArray FavouriteKindTexts;
extern const juce::String GpuTrainingHintText;

inline const juce::Colour ChatOutlineColour { 0xff2a2a2au };
inline const juce::Colour ChatBubbleDarkColour { 0xff201f22u };
inline const juce::Colour ChatBubbleBlueColour { 0xff3399ffu };

// Constants of single views.
inline const juce::Colour FuzzValueLabelColour { 0xffe1bb53u };
inline const juce::Colour ModelSelectorColour { 0xff000000u };
inline const juce::Colour PresetTabsTextColour { 0xffafafafu };
inline const juce::Colour PresetTabsFrontOutlineColour { 0xff4d4d4du };
/** Right mouse button: opens a control's configuration menu. */
inline const juce::ModifierKeys ConfigurationMenuModifiers { 32 };
/** Right mouse button with ctrl: opens a knob's value label for typing. */
inline const juce::ModifierKeys TypeValueModifiers { 34 };
extern const Ferrox::String RatingProfileKey;
extern const Ferrox::String RatingValueKey;

/** True only for the exact text of the favourites message (case matters). */
[[nodiscard]] bool isFavouritesChangedMessage(const juce::String& message);

/** 0 artist pack preset (descriptive field equals "Artist", any case), 1 user preset ("My Preset", any case),
    2 user trace (second field contains "My Trace: "), else -1. */
[[nodiscard]] int classifyFavourite(const juce::String& descriptiveField, const juce::String& secondField);

/** Splits a list at ListSeparator (no quote characters; two separators in a row give an empty token). */
[[nodiscard]] juce::StringArray splitList(const juce::String& text);
} // namespace InterfaceConstants
