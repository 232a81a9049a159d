/*
 * Pins the editor's shared texts, colours and key combinations to exact values and checks the
 * small functions that work on them. Messages are told apart by their text alone, so a changed
 * letter would break the match without a compile error. The other tests cover how a favourite is
 * sorted into a kind and how a list is split.
 */
#include "support/TableRows.h"

#include "editor/InterfaceConstants.h"

#include <gtest/gtest.h>

using namespace InterfaceConstants;

namespace
{
TEST(InterfaceConstantsTest, ExactTexts)
{
    EXPECT_EQ(FavouritePresetsChangedActionMessage, "FavouritePresetsChangedActionMessage");
    EXPECT_EQ(ActionMessageQuantityModeChanged, "ActionMessageQuantityModeChanged");
    EXPECT_EQ(NextProfile, "NextProfile");
    EXPECT_EQ(PreviousProfile, "PreviousProfile");
    EXPECT_EQ(NextNeuralAmpTrace, "NextNeuralAmpTrace");
    EXPECT_EQ(PreviousNeuralAmpTrace, "PreviousNeuralAmpTrace");
    EXPECT_EQ(NotAvailableText, "NA");
    EXPECT_EQ(NoneText, "None");
    EXPECT_EQ(ListSeparator, ",");
    // The order counts: the positions 0, 1 and 2 agree with the kinds expected from
    // classifyFavourite below.
    EXPECT_EQ(FavouriteKindTexts, juce::StringArray({ "Artist", "My Preset", "My Trace: " }));
    // The long text is checked by its length, its start and the place of its paragraph break
    // instead of being repeated in full.
    EXPECT_EQ(GpuTrainingHintText.length(), 247);
    EXPECT_TRUE(GpuTrainingHintText.startsWith("In most cases, utilizing your computer's GPU"));
    EXPECT_TRUE(GpuTrainingHintText.contains("faster.\n\nPlease be aware"));
    EXPECT_EQ(ChatOutlineColour.getARGB(), 0xff2a2a2au);
    EXPECT_EQ(ChatBubbleDarkColour.getARGB(), 0xff201f22u);
    EXPECT_EQ(ChatBubbleBlueColour.getARGB(), 0xff3399ffu);
    EXPECT_EQ(FuzzValueLabelColour.getARGB(), 0xffe1bb53u);
    EXPECT_EQ(ConfigurationMenuModifiers.getRawFlags(), 32);
    EXPECT_EQ(TypeValueModifiers.getRawFlags(), 34);
    EXPECT_TRUE(RatingProfileKey == Ferrox::String("profile"));
    EXPECT_TRUE(RatingValueKey == Ferrox::String("rating"));
}

// A different case or a trailing space makes it another message.
TEST(InterfaceConstantsTest, MessagesCompareByExactText)
{
    EXPECT_TRUE(isFavouritesChangedMessage("FavouritePresetsChangedActionMessage"));
    EXPECT_FALSE(isFavouritesChangedMessage("favouritePresetsChangedActionMessage"));
    EXPECT_FALSE(isFavouritesChangedMessage("FavouritePresetsChangedActionMessage "));
}

// Input and expected kind for one favourite; -1 stands for none of the known kinds.
struct KindRow
{
    const char* name;
    const char* descriptive;
    const char* second;
    int kind;
};

class FavouriteKindTest : public ::testing::TestWithParam<KindRow>
{
};

TEST_P(FavouriteKindTest, Classifies)
{
    EXPECT_EQ(classifyFavourite(GetParam().descriptive, GetParam().second), GetParam().kind);
}

// The first text decides kinds 0 and 1 whatever its case. Kind 2 is found in the second text,
// where "My Trace: " may stand after other words but must match in case, so "my trace: Lead" gives
// -1.
INSTANTIATE_TEST_SUITE_P(Entries, FavouriteKindTest,
                         ::testing::Values(KindRow { "Artist", "Artist", "", 0 },
                                           KindRow { "ArtistLowerCase", "artist", "", 0 },
                                           KindRow { "UserPreset", "MY PRESET", "", 1 },
                                           KindRow { "UserTraceAfterWords", "Pack", "Saved as My Trace: Lead", 2 },
                                           KindRow { "TraceTextCaseMatters", "Pack", "my trace: Lead", -1 },
                                           KindRow { "Other", "Factory", "Clean", -1 }),
                         rowName);

TEST(InterfaceConstantsTest, TwoSeparatorsGiveAnEmptyToken)
{
    // Two separators in a row keep the empty entry between them, so the positions of later entries
    // do not shift.
    EXPECT_EQ(splitList("a,,b"), juce::StringArray({ "a", "", "b" }));
    EXPECT_EQ(splitList("\"x,y\""), juce::StringArray({ "\"x", "y\"" })) << "no quote characters";
}
} // namespace
