/*
 * Checks how an assistant reply is taken apart and turned into chat bubbles. The first tests call
 * the text helpers directly: finding the fenced JSON block, dropping line breaks, splitting at a
 * separator and parsing suggestions. The split tests then pass the extracted block and the whole
 * reply to the panel's handleReply, so no chat request is needed, and compare the bubbles that
 * follow the greeting. Both tables name their rows, and that name becomes the last part of the
 * test's name.
 */
#include "views/search/ChatReplyProcessing.h"

#include "ChatTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// `name` ends up in the GoogleTest test name, so it must be unique within the table and hold only
// letters and digits.
struct BlockCase
{
    const char* name;
    juce::String reply;
    juce::String block;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// BlockCase. Failures then print the row's name instead of its raw bytes.
void PrintTo(const BlockCase& row, std::ostream* os)
{
    *os << row.name;
}

class ExtractJsonBlockTest : public testing::TestWithParam<BlockCase>
{
};

TEST_P(ExtractJsonBlockTest, FindsTheFirstFencedBlockTrimmed)
{
    EXPECT_EQ(extractJsonBlock(GetParam().reply), GetParam().block);
}

INSTANTIATE_TEST_SUITE_P(Replies, ExtractJsonBlockTest,
                         testing::Values(BlockCase { "NoFence", "Just prose.", "" },
                                         BlockCase { "Plain", "```json\n[1]\n```", "[1]" },
                                         BlockCase { "InlineWithSpaces", "a```json   [1, 2]  ```b", "[1, 2]" },
                                         BlockCase { "FirstOfTwo", "```json x``` and ```json y```", "x" },
                                         BlockCase { "OnlyWhiteSpace", "```json\n   \n```", "" },
                                         BlockCase { "Unclosed", "```json [1]", "" },
                                         BlockCase { "FenceIsCaseSensitive", "```JSON [1]```", "" },
                                         BlockCase { "NoSpaceNeeded", "```json[2]```", "[2]" },
                                         BlockCase { "NonAsciiKept",
                                                     juce::String::fromUTF8("```json\n[\"caf\xc3\xa9\"]\n```"),
                                                     juce::String::fromUTF8("[\"caf\xc3\xa9\"]") }),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ExtractJsonBlockLimitTest, AHugeBlockIsNoBlockAndDoesNotExhaustTheStack)
{
    // The fences add 11 characters (8 for "```json " and 3 for "```"), so the whole text is 9
    // characters under the limit and must still be found.
    const juce::String inner = juce::String::repeatedString("a", maxFencedBlockChars - 20);
    EXPECT_EQ(extractJsonBlock("```json " + inner + "```"), inner);
    const juce::String huge = juce::String::repeatedString("a", 200000);
    EXPECT_EQ(extractJsonBlock("```json " + huge + "```"), "");
}

TEST(ChatTextHelpersTest, LineBreaksVanishAndSplitsHappenAtTheFirstOccurrence)
{
    // Both "\n" and "\r\n" are removed, but a "\r" with no "\n" after it is kept.
    EXPECT_EQ(removeLineBreaks("one\ntwo\r\nthree\r"), "onetwothree\r");
    EXPECT_EQ(splitAtFirst("a-b-c", "-"), std::make_pair(juce::String("a"), juce::String("b-c")));
    // Without the separator the whole text is the first part and the second is empty.
    EXPECT_EQ(splitAtFirst("abc", "-"), std::make_pair(juce::String("abc"), juce::String()));
    EXPECT_EQ(parseSuggestionItems("[1, 2]").size(), 2);
    // A single object counts as a list of one. Text that is not JSON also gives one element, a
    // void one, rather than an empty array.
    ASSERT_EQ(parseSuggestionItems("{\"name\":\"a\"}").size(), 1);
    ASSERT_EQ(parseSuggestionItems("not json").size(), 1);
    EXPECT_TRUE(parseSuggestionItems("not json")[0].isVoid());
}

// One reply in, the bubbles out: each expected bubble as its shown text (with "Wren\n" for the name line) and
// its number of suggestion rows.
struct SplitCase
{
    const char* name;
    juce::String reply;
    std::vector<std::pair<juce::String, int>> bubbles;
};

void PrintTo(const SplitCase& row, std::ostream* os)
{
    *os << row.name;
}

class ChatReplySplitTest : public testing::TestWithParam<SplitCase>, protected ChatFixture
{
};

TEST_P(ChatReplySplitTest, MakesTheExpectedBubbles)
{
    // start() has to come first because makePanel() dereferences the manager that it builds.
    start(goodConfiguration());
    // Set before the reply is handled, because a suggestion gets a row only if its pair is found
    // here.
    processor.installed = { { "Pack A", "Clean", 0 }, { "Pack B", "Lead", 0 } };
    auto panel = makePanel();
    const auto& row = GetParam();
    const auto block = extractJsonBlock(row.reply);
    panel->handleReply(block.isNotEmpty(), block, row.reply);

    auto& stack = panel->chatStack;
    // An assertion rather than an expectation, because the loop below would otherwise ask for
    // bubbles that do not exist.
    ASSERT_EQ(stack.getNumBubbles(), (int)row.bubbles.size() + 1) << "after the greeting";
    for (size_t i = 0; i < row.bubbles.size(); ++i)
    {
        auto& bubble = stack.getBubble((int)i + 1);
        EXPECT_EQ(bubble.getAttributedText().getText(), row.bubbles[i].first) << "bubble " << i;
        EXPECT_EQ(bubble.getNumRows(), row.bubbles[i].second) << "bubble " << i;
        EXPECT_EQ(bubble.getType(), ChatBubbleComponent::MessageType::assistant);
    }
}

// A list bubble's own text is just one bullet per row, joined by line breaks. The names are
// separate labels, which is why rows are counted apart from the text.
const juce::String bullet = juce::String::charToString((juce::juce_wchar)0x2022);
const juce::String twoPresets = R"([{"name":"Clean","full_name":"Pack A - Clean"},)"
                                R"({"name":"Lead","full_name":"Pack B - Lead"}])";

// Only prose before the block carries the name line. Numbered prose keeps its line breaks, other
// prose loses them. In SplitAtAnEarlierOccurrence the block's text already stands in the prose, so
// the split falls there: "Say" comes before it, and the rest appears without its first four
// characters, " twi", as many as the "\n```" that normally follows a block. A blank block counts
// as none, so the reply is shown whole with its fences, while invalid JSON still adds a list
// bubble without rows.
INSTANTIATE_TEST_SUITE_P(
    Replies, ChatReplySplitTest,
    testing::Values(
        SplitCase { "SentenceThenBlockAtTheEnd",
                    "Here you go:\n```json\n" + twoPresets + "\n```",
                    { { "Wren\nHere you go:", 0 }, { bullet + "\n" + bullet, 2 } } },
        SplitCase { "ProseBlockProse",
                    "Try these.\n```json\n" + twoPresets + "\n```\nEnjoy them.\nReally.",
                    { { "Wren\nTry these.", 0 }, { bullet + "\n" + bullet, 2 }, { "Enjoy them.Really.", 0 } } },
        SplitCase {
            "NumberedProseKeepsLineBreaks", "Steps:\n1. Open\n2. Play", { { "Wren\nSteps:\n1. Open\n2. Play", 0 } } },
        SplitCase { "OtherProseRunsTogether",
                    "Line one\nline two\r\nline three",
                    { { "Wren\nLine oneline twoline three", 0 } } },
        SplitCase { "SingleObjectIsAListOfOne",
                    "Pick:\n```json\n{\"name\":\"Clean\",\"full_name\":\"Pack A - Clean\"}\n```",
                    { { "Wren\nPick:", 0 }, { bullet, 1 } } },
        SplitCase { "BlockFirstHasNoHeaderBubble",
                    "```json\n" + twoPresets + "\n```\nAfter",
                    { { bullet + "\n" + bullet, 2 }, { "After", 0 } } },
        SplitCase { "SplitAtAnEarlierOccurrence",
                    "Say {\"name\":\"Clean\"} twice ```json\n{\"name\":\"Clean\"}\n``` done",
                    { { "Wren\nSay", 0 }, { "", 0 }, { "ce ```json{\"name\":\"Clean\"}``` done", 0 } } },
        SplitCase { "WhiteSpaceBlockIsNoBlock", "a ```json   ``` b", { { "Wren\na ```json   ``` b", 0 } } },
        SplitCase { "InvalidJsonGivesAnEmptyListBubble", "x\n```json\nnot json\n```", { { "Wren\nx", 0 }, { "", 0 } } },
        SplitCase { "EmptyReplyShowsOnlyTheHeader", "", { { "Wren", 0 } } }),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
