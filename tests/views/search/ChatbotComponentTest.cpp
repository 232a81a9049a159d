/*
 * Runs the chat panel and its popup against the loopback server, from typed text to the bubble
 * that shows the reply. A test starts the session, sets the reply of the chat route and makes a
 * panel, in that order, and then types and sends as a user would. The checks cover layout, the
 * length limit, the state while a reply is awaited, scrolling, the error view, and closing the
 * popup. The last test walks through a conversation mainly to save pictures of its stages.
 */
#include "views/search/ChatbotComponent.h"
#include "views/search/MixAssistantPopup.h"

#include "../../editor/XKeySender.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "ChatTestSupport.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using nlohmann::json;
using State = ChatbotComponent::ConfigurationState;

class ChatbotComponentTest : public testing::Test, protected ChatFixture
{
protected:
    // Replaces the whole input text and returns once the character counter and the send button
    // have followed it.
    void type(ChatbotComponent& panel, const juce::String& text)
    {
        panel.messageInput.setText(text, true);
        pumpFor(10); // text changes arrive asynchronously
    }
};

TEST_F(ChatbotComponentTest, LaysOutTheInputRowAndTheViewAtBaseSize)
{
    start(goodConfiguration());
    auto panel = makePanel();
    ASSERT_EQ(panel->getBounds().getWidth(), 800);
    ASSERT_EQ(panel->getHeight(), 680);
    EXPECT_EQ(panel->messageInput.getBounds(), juce::Rectangle<int>(89, 599, 530, 44));
    EXPECT_EQ(panel->sendButton.getBounds(), juce::Rectangle<int>(674, 610, 28, 28));
    EXPECT_EQ(panel->charCounter.getBounds(), juce::Rectangle<int>(572, 599, 100, 50));
    // The view is as wide as the chat stack, 768, which leaves 16 on each side of the 800-wide
    // panel.
    EXPECT_EQ(panel->chatView.getBounds(), juce::Rectangle<int>(16, 102, 768, 500));
    EXPECT_EQ(panel->chatStack.getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(panel->loadingSpinner.getBounds(), juce::Rectangle<int>(300, 315, 200, 50));
    EXPECT_EQ(panel->titleLabel.getBounds().getCentre(), juce::Point<int>(400, 34));
    EXPECT_EQ(panel->loadingSpinner.getResolvedStyle(), juce::ProgressBar::Style::circular);
    EXPECT_EQ(panel->charCounter.label.getFont().getTypefaceName(), "DejaVu Sans Mono");
}

TEST_F(ChatbotComponentTest, TheCounterTurnsRedAboveAHundredAndBlankTextNeverSends)
{
    start(goodConfiguration());
    auto panel = makePanel();
    EXPECT_EQ(panel->charCounter.label.getText(), "0/100");
    EXPECT_FALSE(panel->sendButton.isEnabled());
    // JUCE stores a component's alpha in 8 bits, so the value read back is only close to the one
    // set.
    EXPECT_NEAR(panel->sendButton.getAlpha(), 0.875f, 0.005f);

    type(*panel, juce::String::repeatedString("x", 101));
    EXPECT_EQ(panel->charCounter.label.getText(), "101/100");
    EXPECT_EQ(panel->charCounter.label.findColour(juce::Label::textColourId), juce::Colour(0xffff0000));
    EXPECT_FALSE(panel->sendButton.isEnabled());
    // Called directly, past the disabled button, to show that sending checks the length itself.
    panel->sendCurrentMessage();
    EXPECT_EQ(panel->chatStack.getNumBubbles(), 1) << "too long to send";

    // 100 is the last length allowed and 101 the first refused. The colour must also go back to
    // white.
    type(*panel, juce::String::repeatedString("x", 100));
    EXPECT_EQ(panel->charCounter.label.findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_TRUE(panel->sendButton.isEnabled());
    EXPECT_NEAR(panel->sendButton.getAlpha(), 1.0f, 0.005f);

    // Five spaces are well within the limit, so here it is the blank text that blocks sending. The
    // return key is tried too because it does not go through the button.
    type(*panel, "     ");
    EXPECT_FALSE(panel->sendButton.isEnabled());
    panel->messageInput.onReturnKey();
    EXPECT_EQ(panel->chatStack.getNumBubbles(), 1) << "spaces never send";
    EXPECT_TRUE(chatRequests().empty());
}

TEST_F(ChatbotComponentTest, SendingShowsTheBubbleAndTheAnimationUntilTheReplyHasArrived)
{
    start(goodConfiguration());
    auto reply = jsonReply(200, R"({"text":"Try the **Clean** preset."})");
    // Holds the reply back long enough for the checks below to run while it is still awaited.
    reply.delayMs = 200;
    server.setReply("POST", chatPath, reply);
    auto panel = makePanel();
    type(*panel, "Something warm?");
    // The input is cleared and the bubble and animation appear within this call, so the next
    // checks need no pumping.
    panel->messageInput.onReturnKey();

    EXPECT_EQ(panel->messageInput.getText(), "");
    EXPECT_EQ(panel->charCounter.label.getText(), "0/100");
    ASSERT_EQ(panel->chatStack.getNumBubbles(), 2);
    auto& sent = panel->chatStack.getBubble(1);
    EXPECT_EQ(sent.getType(), ChatBubbleComponent::MessageType::user);
    EXPECT_EQ(sent.getAttributedText().getText(), "Something warm?");
    EXPECT_TRUE(panel->chatStack.hasLoadingAnimation());
    EXPECT_FALSE(panel->sendButton.isEnabled());

    type(*panel, "another");
    EXPECT_EQ(panel->charCounter.label.getText(), "7/100") << "typing still counts";
    EXPECT_FALSE(panel->sendButton.isEnabled()) << "a reply is awaited";
    // A second message during the wait is refused and not queued: there is no new bubble, and the
    // server sees one request in all.
    panel->messageInput.onReturnKey();
    EXPECT_EQ(panel->chatStack.getNumBubbles(), 2);

    int bubblesWhenAnimationWent = -1;
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            if (panel->chatStack.hasLoadingAnimation())
                return false;
            // Counted in the same pass that first finds the animation gone, so a reply bubble
            // added after that moment would not be in the count. The -1 stays if that never
            // happens.
            bubblesWhenAnimationWent = panel->chatStack.getNumBubbles();
            return true;
        },
        10000));
    EXPECT_EQ(bubblesWhenAnimationWent, 3) << "the reply came before the animation went";
    EXPECT_EQ(panel->chatStack.getBubble(2).getAttributedText().getText(), "Wren\nTry the Clean preset.");
    // "another" is still in the input, yet the reply alone does not enable the button.
    EXPECT_FALSE(panel->sendButton.isEnabled()) << "disabled until the next text change";
    EXPECT_EQ(chatRequests().size(), 1u);
    waitForRequestThreads();
}

TEST_F(ChatbotComponentTest, ALongChatScrollsToTheBottom)
{
    start(goodConfiguration());
    server.setReply("POST", chatPath,
                    jsonReply(200, R"({"text":"A reply long enough to fill two lines of its bubble, or more."})"));
    auto panel = makePanel();
    for (int i = 0; i < 6; ++i)
        sendAndWait(*panel, "Question number " + juce::String(i) + " that takes up a little room");
    // Six exchanges add twelve bubbles to the greeting. The stack must be taller than the view, or
    // the position checked next would be 0 without any scrolling.
    ASSERT_GT(panel->chatStack.getHeight(), panel->chatView.getHeight());
    EXPECT_EQ(panel->chatView.getViewPositionY(), panel->chatStack.getHeight() - panel->chatView.getHeight());
}

TEST_F(ChatbotComponentTest, AnErrorShowsOnlyTheTitlesAndTheErrorText)
{
    // The configuration holds only an error text, which puts the panel in its error state.
    start(json { { "error", "The assistant is resting." } });
    auto panel = makePanel();
    ASSERT_EQ(panel->getConfigurationState(), State::error);
    EXPECT_TRUE(panel->titleLabel.isVisible());
    EXPECT_TRUE(panel->subtitleLabel.isVisible());
    EXPECT_TRUE(panel->errorLabel.isVisible());
    EXPECT_EQ(panel->errorLabel.getText(), "The assistant is resting.");
    for (juce::Component* hidden : std::initializer_list<juce::Component*> {
             &panel->messageInput, &panel->sendButton, &panel->chatView, &panel->charCounter, &panel->loadingSpinner })
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    // Passing false sends no change notification, and sendUserMessage is called directly, so the
    // refusal comes from the panel's state and not from the disabled controls.
    panel->messageInput.setText("hello", false);
    panel->sendUserMessage({});
    EXPECT_EQ(panel->chatStack.getNumBubbles(), 1) << "only a ready panel sends";

    // The input field is not drawn: the row below the chat area stays black.
    const auto image = saveScreenshot(*panel, "ChatbotError");
    // x = 90 lies just inside the input field, which starts at 89, and x = 81 just to its left.
    EXPECT_EQ(image.getPixelAt(90, 620), juce::Colour(0xff000000));
    EXPECT_EQ(image.getPixelAt(81, 620), juce::Colour(0xff000000));
}

TEST_F(ChatbotComponentTest, ThePopupScalesItsPanelAndEscapeHidesItWithTheOverlay)
{
    start(goodConfiguration());
    juce::Component overlay;
    editor->addChildComponent(overlay);
    // Declared after the overlay it refers to, so it is destroyed first.
    MixAssistantPopup popup(processor, overlay, *manager, "MixAssistantPopup", 3000);
    editor->addChildComponent(popup);
    popup.setBaseSize(900, 720);
    popup.setScale(1.5);
    // At 1.5 this is the 800 by 680 panel placed at (50, 20). The close button is 22 pixels from
    // both the top and the right edge of the 1350-wide popup.
    EXPECT_EQ(popup.getChatbot().getBounds(), juce::Rectangle<int>(75, 30, 1200, 1020));
    EXPECT_EQ(popup.getCloseButton().getBounds(), juce::Rectangle<int>(1297, 22, 31, 31));
    EXPECT_EQ(popup.getCloseButton().getName(), "Exit Settings");

    popup.setScale(1.0);
    popup.setVisible(true);
    EXPECT_TRUE(overlay.isVisible()) << "shown together";
    // Gives the chat something to lose: with the greeting it makes two bubbles, which must survive
    // hiding along with the conversation's id.
    popup.getChatbot().chatStack.addMessage("kept", ChatBubbleComponent::MessageType::user, nullptr, nullptr, false);
    const auto id = popup.getChatbot().getConversationId();
    popup.getCloseButton().triggerClick();
    // triggerClick() only posts the click, so the popup hides once messages are pumped.
    pumpFor(20);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(popup.getChatbot().chatStack.getNumBubbles(), 2) << "hiding leaves the chat as it is";
    EXPECT_EQ(popup.getChatbot().getConversationId(), id);

    popup.setVisible(true);
    ASSERT_TRUE(overlay.isVisible());
    // The key goes to the native window and reaches the popup only if it or one of its children
    // has the focus.
    popup.grabKeyboardFocus();
    ASSERT_TRUE(pumpUntil([&] { return popup.hasKeyboardFocus(true); }));
    ASSERT_TRUE(sendKeyToWindow(editor->getPeer()->getNativeHandle(), escapeKeysym()));
    ASSERT_TRUE(pumpUntil([&] { return !popup.isVisible(); }));
    EXPECT_FALSE(overlay.isVisible());
    // The popup is local and the editor is not, so it is taken out before it is destroyed.
    editor->removeChildComponent(&popup);
}

TEST_F(ChatbotComponentTest, ScreenshotsOfAConversation)
{
    start(goodConfiguration());
    // Both pairs match a full_name in the reply below, so both suggestions get a row.
    processor.installed = { { "Blues Pack", "Warm Drive", 0 }, { "Stadium", "Big Lead With A Very Long Name", 0 } };
    server.setReply(
        "POST", chatPath,
        jsonReply(200, json { { "text", "For a **warm** blues tone try these:\n```json\n"
                                        "[{\"name\":\"Warm Drive\",\"full_name\":\"Blues Pack - Warm Drive\"},"
                                        "{\"name\":\"Big Lead With A Very Long Name\",\"full_name\":\"Stadium - Big "
                                        "Lead With A Very Long Name\"}]\n```\nTurn the gain down a little." } }
                           .dump()));
    juce::Component overlay;
    MixAssistantPopup popup(processor, overlay, *manager, "MixAssistantPopup", 3000);
    popup.setBaseSize(900, 720);
    editor->setSize(900, 720);
    editor->addAndMakeVisible(popup);
    auto& panel = popup.getChatbot();
    // The configuration may already have arrived, so this picture is taken only if the panel is
    // still loading, and the test does not depend on it.
    if (panel.getConfigurationState() == State::loading)
        saveScreenshot(popup, "MixAssistantPopupLoading");
    ASSERT_TRUE(pumpUntil([&] { return panel.getConfigurationState() == State::ready; }, 10000));
    sendAndWait(panel, "What should I use for blues?");
    // Greeting, question, opening prose, suggestion list and closing prose, which puts the list at
    // index 3.
    ASSERT_EQ(panel.chatStack.getNumBubbles(), 5);
    EXPECT_EQ(panel.chatStack.getBubble(3).getNumRows(), 2);
    panel.messageInput.setText("And for metal?", true);
    pumpFor(20);
    saveScreenshot(popup, "MixAssistantPopup");

    // The status is a success but the body is not JSON, which brings up the panel's failure
    // display.
    server.setReply("POST", chatPath, { 200, {}, "<html></html>" });
    sendAndWait(panel, "Are you there?");
    saveScreenshot(popup, "MixAssistantPopupFailure");

    // Shown by hand, without a request, so the picture does not depend on catching a reply in
    // flight.
    panel.chatStack.showLoadingAnimation();
    saveScreenshot(popup, "MixAssistantPopupResponding");
    panel.chatStack.hideLoadingAnimation();
    editor->removeChildComponent(&popup);
}

} // namespace
