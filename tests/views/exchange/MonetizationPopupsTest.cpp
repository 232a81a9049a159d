/*
 * Checks the markup display and the popups built on it: the sign-up offer, its FAQ and the terms.
 * The display tests call the text conversion, colour parsing and block layout directly. The popup
 * tests read what a popup shows, or place it in an alert and wait for the result that its buttons
 * end the alert with. Clicks, downloads and alert results arrive through the message loop, so
 * those tests pump messages before they check.
 */
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "views/exchange/MonetizationFAQContent.h"
#include "views/exchange/MonetizationSignupPopup.h"
#include "views/exchange/MonetizationTermsPopup.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

TEST(BarelyMLDisplayTest, MarkdownKeepsOnlyTheTextOfLinksImagesAndTags)
{
    EXPECT_EQ(BarelyMLDisplay::convertMarkdownToMarkup("See [our site](https://example.org) now"), "See our site now");
    EXPECT_EQ(BarelyMLDisplay::convertMarkdownToMarkup("![logo](https://example.org/a.png)"), "logo");
    // Only the tags go: the text between them stays, even that of a script element.
    EXPECT_EQ(BarelyMLDisplay::convertMarkdownToMarkup("<b>bold</b> <script>x</script>"), "bold x");
    EXPECT_EQ(BarelyMLDisplay::convertMarkdownToMarkup("__strong__ and _soft_"), "**strong** and *soft*");
    // Underscores inside a word are not emphasis, so names such as snake_case_name survive
    // unchanged.
    EXPECT_EQ(BarelyMLDisplay::convertMarkdownToMarkup("a snake_case_name"), "a snake_case_name");
    EXPECT_EQ(BarelyMLDisplay::convertMarkdownToMarkup("+ item"), "- item");
    EXPECT_EQ(BarelyMLDisplay::convertMarkdownToMarkup("```\ncode\n```"), "code");
}

TEST(BarelyMLDisplayTest, ParsesShortAndLongColourTexts)
{
    // The short form doubles each digit, so #FFF equals #FFFFFF. With eight digits the first two
    // are the alpha, and a text without # falls back to white.
    EXPECT_EQ(BarelyMLDisplay::parseColour("#FFF"), juce::Colours::white);
    EXPECT_EQ(BarelyMLDisplay::parseColour("#00e000"), juce::Colour(0xff00e000));
    EXPECT_EQ(BarelyMLDisplay::parseColour("#80000000"), juce::Colour(0x80000000));
    EXPECT_EQ(BarelyMLDisplay::parseColour("red"), juce::Colours::white);
}

TEST(BarelyMLDisplayTest, LaysOutHeadingsParagraphsAndListsAsBlocks)
{
    BarelyMLDisplay display;
    display.setSize(300, 200);
    display.setMarkupString("# Title\n\nFirst **bold** and *soft*\ncontinued\n\n- one\n- two\n1. three\n"
                            "{color:accent}green{/color} {color:unknown}same{/color}");
    // A single line break joins two lines into one paragraph, while each list item is a block even
    // without a blank line between them. List markers and colour tags leave no trace in the text,
    // including the tag with an unknown colour name.
    EXPECT_EQ(display.getBlockTexts(),
              juce::StringArray({ "Title", "First bold and soft continued", "one", "two", "three", "green same" }));
    // The pointer is read again after the margin and the text have changed, so the display has to
    // keep this component and not build a new one.
    auto* content = display.getViewport().getViewedComponent();
    ASSERT_NE(content, nullptr);
    const int heightWithMargin = content->getHeight();
    display.setMargin(10);
    // A margin of 10 counts at the top and at the bottom: 2 * 10 = 20.
    EXPECT_EQ(content->getHeight(), heightWithMargin - 20);

    juce::String longText;
    // Sixty copies of 32 characters make one paragraph of 1920 characters, far more than fits in
    // 300 by 200.
    for (int i = 0; i < 60; ++i)
        longText << "A line of the terms that wraps. ";
    display.setMarkupString(longText);
    EXPECT_GT(content->getHeight(), display.getHeight()) << "scrolls inside the viewport";
}

class MonetizationPopupsTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override { makeManager(); }

    /** Shows a popup as the custom component of an alert on the editor, as the earnings flow does. */
    juce::AlertWindow* showInAlert(juce::Component& popup)
    {
        auto* alert =
            makeChildAlertWindow(juce::MessageBoxIconType::NoIcon, {}, {}, editor.get(), &getPelivoLookAndFeel());
        // The alert does not take ownership of a custom component, so the caller must keep the
        // popup alive while the alert shows it.
        alert->addCustomComponent(&popup);
        showAlertWindowAsync(alert, juce::ModalCallbackFunction::create([this](int r) { result = r; }), false, nullptr,
                             0);
        return alert;
    }

    // -1 means that no alert has ended yet. The popups end with 0 or 1, so a test can wait for any
    // other value than -1.
    int result = -1;
};

TEST_F(MonetizationPopupsTest, TheOfferEndsItsAlertWithOneOrZero)
{
    auto popup = std::make_unique<MonetizationSignupPopup>(*manager);
    EXPECT_EQ(popup->getWidth(), 350);
    // The two buttons span 84 to 265 with a gap of 11, which leaves 84 and 85 at the sides of the
    // 350 wide popup.
    EXPECT_EQ(popup->mStartButton.getBounds(), juce::Rectangle<int>(180, 210, 85, 30));
    EXPECT_EQ(popup->mNoThanksButton.getBounds(), juce::Rectangle<int>(84, 210, 85, 30));
    EXPECT_EQ(popup->mTextLabel.getText(), MonetizationSignupPopup::getOfferText());
    EXPECT_DOUBLE_EQ((double)popup->mStartButton.getProperties()["TextButtonFontProportion"], 0.622);
    saveScreenshot(*popup, "MonetizationSignupPopup");

    // A SafePointer turns null if the alert is deleted, where a raw pointer would dangle.
    juce::Component::SafePointer<juce::AlertWindow> alert = showInAlert(*popup);
    static_cast<juce::Component*>(alert.getComponent())->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 0) << "Escape, like No thanks";

    // Without this reset the next wait would end at once on the 0 left by Escape.
    result = -1;
    auto again = std::make_unique<MonetizationSignupPopup>(*manager);
    showInAlert(*again);
    again->mStartButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 1);
}

TEST_F(MonetizationPopupsTest, AFailedFaqDownloadExplainsItself)
{
    server.setReply("GET", "/v1/eula", jsonReply(500, "{}"));
    auto popup = std::make_unique<MonetizationSignupPopup>(*manager);
    editor->addAndMakeVisible(*popup);
    popup->mLearnMoreLink.triggerClick();
    // The download runs after the click returns, so the test waits up to 8000 ms for the alert.
    const auto alert = waitForModalAlert(8000);
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    // Only the fixed start of the message is compared; the detail after it may vary.
    EXPECT_TRUE(alert->message.startsWith("Failed to load FAQ content. ")) << alert->message;
    EXPECT_EQ(alert->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_NE(server.requests().back().query.find("name=ce_faq"), std::string::npos);
}

TEST_F(MonetizationPopupsTest, TheFaqOpensInACallOutOfItsOwnSize)
{
    server.setReply("GET", "/v1/eula",
                    jsonReply(200, "{\"id\":\"1\",\"name\":\"ce_faq\",\"contents\":\"## FAQ\\n\\nShort answer.\"}"));
    auto popup = std::make_unique<MonetizationSignupPopup>(*manager);
    editor->addAndMakeVisible(*popup);
    popup->mLearnMoreLink.triggerClick();
    juce::CallOutBox* callOut = nullptr;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            // The call-out is looked for among the desktop's windows, again on each check, because
            // it appears only once the FAQ text has arrived.
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* box = dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i)))
                    callOut = box;
            return callOut != nullptr;
        },
        8000));
    MonetizationFAQContent* faq = nullptr;
    for (auto* child : callOut->getChildren())
        if (auto* content = dynamic_cast<MonetizationFAQContent*>(child))
            faq = content;
    ASSERT_NE(faq, nullptr);
    // A short text gives a content lower than 540, so the height follows the text.
    EXPECT_LT(faq->getHeight(), 540);
    EXPECT_EQ(faq->mDisplay.getBlockTexts(), juce::StringArray({ "FAQ", "Short answer." }));
    saveScreenshot(*faq, "MonetizationFAQContent");
    callOut->dismiss();
    // dismiss works through a posted message, so pumping lets the call-out close before the test's
    // objects go away.
    pumpMessagesFor(50);
}

TEST_F(MonetizationPopupsTest, TermsAreAcceptedOnlyAfterReachingTheirEnd)
{
    juce::String terms = "# Terms\n\n";
    // Thirty clauses make the text taller than the 210 pixels of the display, so there is an end
    // to scroll to.
    for (int i = 0; i < 30; ++i)
        terms << "Clause " << i << ": the creator keeps the rights to every preset shared.\n\n";
    auto popup = std::make_unique<MonetizationTermsPopup>(terms);
    EXPECT_FALSE(popup->mAcceptButton.isVisible());
    EXPECT_EQ(popup->mDisplay.getBounds(), juce::Rectangle<int>(20, 35, 309, 210));
    EXPECT_EQ(popup->mCloseButton->getName(), "Exit Settings");
    saveScreenshot(*popup, "MonetizationTermsPopup");
    auto& viewport = popup->mDisplay.getViewport();

    // One click jumps to the end, which reveals Accept and turns the button into the way back to
    // the top.
    popup->mScrollButton.triggerClick();
    pumpMessagesFor(20);
    EXPECT_EQ(popup->mScrollButton.getButtonText(), "Scroll to Top");
    EXPECT_GT(viewport.getViewPositionY(), 0);
    EXPECT_TRUE(popup->mAcceptButton.isVisible());
    popup->mScrollButton.triggerClick();
    pumpMessagesFor(20);
    EXPECT_EQ(popup->mScrollButton.getButtonText(), "Scroll to Bottom");
    EXPECT_EQ(viewport.getViewPositionY(), 0);
    // Reaching the end once is enough: scrolling back up does not hide Accept again.
    EXPECT_TRUE(popup->mAcceptButton.isVisible()) << "stays available";
    EXPECT_TRUE(popup->mAcceptButton.isEnabled());

    juce::Component::SafePointer<juce::AlertWindow> alert = showInAlert(*popup);
    popup->mAcceptButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 1);
}

TEST_F(MonetizationPopupsTest, ScrollingToTheEndWithTheMouseRevealsAccept)
{
    juce::String terms;
    for (int i = 0; i < 30; ++i)
        terms << "Clause " << i << " of a long agreement.\n\n";
    MonetizationTermsPopup popup(terms);
    auto& viewport = popup.mDisplay.getViewport();
    // Sends a mouse move straight to the popup's listener. The event is the same each time, so a
    // change in the outcome comes from the viewport's position.
    const auto moved = [&]
    {
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &popup, &popup, juce::Time::getCurrentTime(), {}, juce::Time(), 0, false);
        popup.mMouseListener.mouseMove(event);
    };
    moved();
    EXPECT_FALSE(popup.mAcceptButton.isVisible());
    // The largest scroll offset: content 1000 high in a view 210 high could move down by 790.
    const int end = viewport.getViewedComponent()->getHeight() - viewport.getHeight();
    // Three pixels short of the end still counts as having reached it.
    viewport.setViewPosition(0, end - 3);
    moved();
    EXPECT_TRUE(popup.mAcceptButton.isVisible());
    EXPECT_EQ(popup.mScrollButton.getButtonText(), "Scroll to Top");

    // With nothing to scroll, a mouse move alone must not count as having read to the end.
    MonetizationTermsPopup shortTerms("Short terms.");
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &shortTerms, &shortTerms, juce::Time::getCurrentTime(), {}, juce::Time(), 0,
                                 false);
    shortTerms.mMouseListener.mouseMove(event);
    EXPECT_FALSE(shortTerms.mAcceptButton.isVisible()) << "short terms need the scroll button";
}

} // namespace
