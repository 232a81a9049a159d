/*
 * Drives the stack of chat bubbles on its own, with no panel or server. Each test adds messages,
 * suggestions or the loading animation and reads texts, fonts, rows and positions back from the
 * bubbles. The fixture's recording processor decides through its installed list which suggestions
 * get a row, and its lookups and loads show what the stack asked of it. Bubble 0 is the greeting
 * made with the stack, so whatever a test adds starts at index 1.
 */
#include "views/search/ChatStackComponent.h"

#include "ChatTestSupport.h"
#include "editor/BrevantFonts.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using Type = ChatBubbleComponent::MessageType;

// Builds one suggestion as a parsed JSON object would look. The returned var shares ownership of
// the reference-counted object, so nothing has to delete it.
juce::var preset(const juce::String& name, const juce::String& fullName)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("name", name);
    object->setProperty("full_name", fullName);
    return juce::var(object);
}

class ChatStackComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The second pair has equal pack and preset names, for suggestions whose full name has no
        // " - " in it.
        processor.installed = { { "Pack A", "Clean", 0 }, { "Solo", "Solo", 0 } };
        stack = std::make_unique<ChatStackComponent>(processor);
    }

    // Declared before the stack so that it is destroyed after it, since the stack calls back into
    // it.
    RecordingPresetProcessor processor;
    std::unique_ptr<ChatStackComponent> stack;
};

TEST_F(ChatStackComponentTest, StartsWithTheGreetingUnderTheBoldName)
{
    ASSERT_EQ(stack->getNumBubbles(), 1);
    auto& greeting = stack->getBubble(0);
    EXPECT_EQ(greeting.getType(), Type::assistant);
    EXPECT_EQ(greeting.getAttributedText().getText(), "Wren\nHi! What can I help you with?");
    // "Wren" covers indices 0 to 3 and the line break is 4, so 0 and 3 are the ends of the bold
    // run and 6 lies in "Hi!".
    EXPECT_EQ(typefaceAt(greeting.getAttributedText(), 0), getInterBoldTypeface().get());
    EXPECT_EQ(typefaceAt(greeting.getAttributedText(), 3), getInterBoldTypeface().get());
    EXPECT_EQ(typefaceAt(greeting.getAttributedText(), 6), getInterRegularTypeface().get());
    EXPECT_EQ(stack->getWidth(), 768);
    EXPECT_EQ(stack->getHeight(), 500);
    EXPECT_EQ(greeting.getPosition(), juce::Point<int>(10, 10));
}

TEST_F(ChatStackComponentTest, DoubleAsteriskRunsAreBoldAndALonePairStays)
{
    stack->addMessage("a **big** word, a lone ** here", Type::assistant, nullptr, nullptr, false);
    const auto& text = stack->getBubble(1).getAttributedText();
    ASSERT_EQ(text.getText(), "a big word, a lone ** here");
    // Indices refer to the text after the markers are removed: "big" is 2 to 4, and the lone pair
    // starts at 19.
    EXPECT_EQ(typefaceAt(text, 0), getInterRegularTypeface().get());
    EXPECT_EQ(typefaceAt(text, 2), getInterBoldTypeface().get());
    EXPECT_EQ(typefaceAt(text, 4), getInterBoldTypeface().get());
    EXPECT_EQ(typefaceAt(text, 5), getInterRegularTypeface().get());
    EXPECT_EQ(typefaceAt(text, 19), getInterRegularTypeface().get()) << "the lone pair";

    stack->addMessage("**x**", Type::assistant, nullptr, nullptr, false);
    EXPECT_EQ(stack->getBubble(2).getAttributedText().getText(), "x");
    stack->addMessage("**", Type::assistant, nullptr, nullptr, false);
    EXPECT_EQ(stack->getBubble(3).getAttributedText().getText(), "**") << "too short to hold a run";
    stack->addMessage("<b>x</b> [link](https://example.org) `code` _y_", Type::assistant, nullptr, nullptr, false);
    EXPECT_EQ(stack->getBubble(4).getAttributedText().getText(), "<b>x</b> [link](https://example.org) `code` _y_")
        << "no other markup is interpreted";
}

TEST_F(ChatStackComponentTest, UserBubblesEndTenUnitsFromTheRightAtAnyScale)
{
    stack->addMessage("Which preset for blues?", Type::user, nullptr, nullptr, false);
    // The same bubbles are used at both scales, so setScale must lay out existing bubbles again
    // and not just later ones.
    for (const double scale : { 1.0, 1.5 })
    {
        stack->setScale(scale);
        auto& bubble = stack->getBubble(1);
        const double right = bubble.getX() + (double)bubble.getBubbleWidth();
        // At scale 1.5 the stack is 1152 wide and the bubble should end at 1137. The tolerance of
        // one pixel covers rounding to whole coordinates.
        EXPECT_NEAR(right, 768.0 * scale - 10.0 * scale, 1.0) << scale;
        EXPECT_EQ(stack->getBubble(0).getX(), (int)(10.0 * scale));
        EXPECT_GT(bubble.getY(), stack->getBubble(0).getBottom());
    }
}

TEST_F(ChatStackComponentTest, TheAnimationAddsFortyUnitsBelowTheLastBubble)
{
    for (int i = 0; i < 14; ++i)
        stack->addMessage("A message long enough to wrap over two lines of the bubble text, " + juce::String(i),
                          Type::user, nullptr, nullptr, false);
    const int withoutAnimation = stack->getBaseHeight();
    // A stack with only the greeting is already 500 high, so the content must be taller than that
    // or the 40 extra units might not show in the height.
    ASSERT_GT(withoutAnimation, 500);
    stack->showLoadingAnimation();
    ASSERT_TRUE(stack->hasLoadingAnimation());
    EXPECT_EQ(stack->getBaseHeight(), withoutAnimation + 40);
    EXPECT_EQ(stack->getLoadingAnimation()->getX(), 6);
    const int lastBottom = stack->getBubble(stack->getNumBubbles() - 1).getBottom();
    // The cast drops the half: with a last bottom of 600 the animation sits at 587.5, so at 587.
    EXPECT_EQ(stack->getLoadingAnimation()->getY(), (int)((lastBottom + 10) - 22.5));

    stack->showLoadingAnimation();
    EXPECT_EQ(stack->getBaseHeight(), withoutAnimation + 40) << "a second show replaces the first";
    stack->hideLoadingAnimation();
    EXPECT_FALSE(stack->hasLoadingAnimation());
    EXPECT_EQ(stack->getBaseHeight(), withoutAnimation);
}

TEST_F(ChatStackComponentTest, TheAnimationCyclesThreeFramesEvery250Ms)
{
    stack->showLoadingAnimation();
    auto& animation = *stack->getLoadingAnimation();
    EXPECT_EQ(animation.getTimerInterval(), 250);
    std::vector<int> frames { animation.getCurrentFrame() };
    for (int i = 0; i < 3; ++i)
    {
        // Called directly instead of waiting for the timer, so the frames do not depend on timing.
        // The third call wraps from frame 2 back to 0.
        animation.timerCallback();
        frames.push_back(animation.getCurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int> { 0, 1, 2, 0 }));
}

TEST_F(ChatStackComponentTest, SuggestionsListOnlyInstalledPresetsWithTheirPacks)
{
    // Four elements, two rows: "Missing" is looked up but is not installed, and the empty object
    // is dropped before any lookup.
    juce::Array<juce::var> items { preset("Clean", "Pack A - Clean"), preset("Missing", "Pack A - Missing"),
                                   juce::var(new juce::DynamicObject()), preset("Solo", "Solo") };
    stack->addPresetSuggestions(items);
    auto& bubble = stack->getBubble(1);
    ASSERT_EQ(bubble.getNumRows(), 2);
    EXPECT_EQ(bubble.getNameLabel(0).getText(), "Clean");
    EXPECT_EQ(bubble.getPackLabel(0).getText(), "by Pack A");
    EXPECT_EQ(bubble.getNameLabel(1).getText(), "Solo");
    EXPECT_EQ(bubble.getPackLabel(1).getText(), "by Solo") << "no \" - \": the whole full name is the pack";
    // The ID is the index among the rows shown, not in the suggestion list, where "Solo" is
    // element 3.
    EXPECT_EQ(bubble.getNameLabel(1).getComponentID(), "1");
    EXPECT_EQ(processor.lookups.size(), 3u) << "the element without a name is skipped";
    EXPECT_FALSE(bubble.getShowHeader());

    stack->addPresetSuggestions({ preset("Gone", "X - Gone") });
    EXPECT_EQ(stack->getNumBubbles(), 3) << "added even with no row";
    EXPECT_EQ(stack->getBubble(2).getNumRows(), 0);
}

TEST_F(ChatStackComponentTest, LongNamesAreShortenedAfterTwentyFiveCharacters)
{
    const juce::String thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    const juce::String twentyFive = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    // The installed names are the full ones, so the rows below appear only if the lookup uses the
    // name before it is shortened.
    processor.installed = { { "P", thirty.toStdString(), 0 }, { "P", twentyFive.toStdString(), 0 } };
    stack->addPresetSuggestions({ preset(thirty, "P - " + thirty), preset(twentyFive, "P - " + twentyFive) });
    auto& bubble = stack->getBubble(1);
    ASSERT_EQ(bubble.getNumRows(), 2);
    // The 30-character name becomes its first 20 characters plus three dots, 23 in all. The name
    // of exactly 25 is left whole.
    EXPECT_EQ(bubble.getNameLabel(0).getText(), "ABCDEFGHIJKLMNOPQRST...");
    EXPECT_EQ(bubble.getNameLabel(1).getText(), twentyFive);
}

TEST_F(ChatStackComponentTest, ClickingANameLoadsThatRowsPresetButThePackLabelDoesNothing)
{
    juce::Component host;
    // The host needs a window of its own, because clickThroughPeer does nothing for a component
    // without a peer.
    putOnDesktop(host, 800, 600);
    host.addAndMakeVisible(*stack);
    stack->addPresetSuggestions({ preset("Clean", "Pack A - Clean"), preset("Solo", "Solo") });
    auto& bubble = stack->getBubble(1);

    clickThroughPeer(host, bubble.getNameLabel(1));
    ASSERT_EQ(processor.loads.size(), 1u);
    // The row clicked first is the second one, so a handler that ignored the row would load the
    // wrong pair. The load passes option 1, unlike the 0 used for lookups.
    EXPECT_EQ(processor.loads[0], (RecordingPresetProcessor::Call { "Solo", "Solo", 1 }));

    clickThroughPeer(host, bubble.getPackLabel(0));
    EXPECT_EQ(processor.loads.size(), 1u) << "\"by \" labels are not clickable";
    clickThroughPeer(host, bubble.getNameLabel(0));
    ASSERT_EQ(processor.loads.size(), 2u);
    EXPECT_EQ(processor.loads[1], (RecordingPresetProcessor::Call { "Pack A", "Clean", 1 }));
    // The fixture owns the stack and it outlives this local host, so it is detached while both
    // still exist.
    host.removeChildComponent(stack.get());
}

TEST_F(ChatStackComponentTest, RowsSitBesideTheBulletsAndWidenTheBubble)
{
    stack->addPresetSuggestions({ preset("Clean", "Pack A - Clean"), preset("Solo", "Solo") });
    auto& bubble = stack->getBubble(1);
    EXPECT_EQ(bubble.getNameLabel(0).getX(), 20);
    EXPECT_EQ(bubble.getNameLabel(0).getBounds().getCentreY(), 15);
    // The rows are 19 units apart from centre to centre (15, then 34), which keeps each label
    // level with its bullet.
    EXPECT_EQ(bubble.getNameLabel(1).getBounds().getCentreY(), 34);
    EXPECT_EQ(bubble.getPackLabel(0).getX(), bubble.getNameLabel(0).getWidth() + 7);
    // The bullets alone would make a very narrow bubble, so its width has to take in the right
    // edge of the labels.
    EXPECT_GE(bubble.getBubbleWidth(), (float)bubble.getPackLabel(0).getRight());
}

} // namespace
