/*
 * Checks the details popups of a single trace and of a pack: the text and height they derive from
 * their content, the scale and place they are shown at, and how a change made in them reaches the
 * card they came from. Tests of size and text build the views directly as locals. The others use
 * the show functions, which add a scaled, modal view to `main`. Such a view deletes itself when it
 * closes, so a test must not use its pointer after that.
 */
#include "views/exchange/FeatureCardDetailsViews.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "FeatureCardTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

using FeatureCardDetailsViewsTest = FeatureCardFixture;

TEST_F(FeatureCardDetailsViewsTest, HeightsFollowTheTextAndTheNumberOfTraces)
{
    struct Row
    {
        const char* info;
        int height;
        const char* heading;
    };
    // The height is (lines × 35 + 313) / 2 in whole numbers: no lines give 313 / 2 = 156 and two
    // lines give 383 / 2 = 191. A line with nothing after its colon does not count, so the second
    // row equals an empty text and the third has two lines, not three.
    const Row rows[] = { { "", 156, "No details available." },
                         { "Amp: \nCab: \n", 156, "No details available." },
                         { "Amp: Plexi\nCab: \nMic: 57", (2 * 35 + 313) / 2, "Trace Details:" } };
    for (const auto& row : rows)
    {
        bridge->infoText = row.info;
        FeatureCardTraceDetailsView view(nullptr, *main, makeItem(makeCardTrace()), *manager);
        EXPECT_EQ(view.getWidth(), 425) << row.info;
        EXPECT_EQ(view.getHeight(), row.height) << row.info;
        EXPECT_EQ(view.mHeadingLabel.getText(), row.heading) << row.info;
    }
    FeatureCardTraceDetailsView trace(nullptr, *main, makeItem(makeCardTrace()), *manager);
    // `infoText` still holds the last row's text, from which the empty "Cab" line is dropped.
    EXPECT_EQ(trace.mDetailsEditor.getText(), "Amp: Plexi\nMic: 57\n");
    EXPECT_TRUE(trace.mDetailsEditor.isReadOnly());
    EXPECT_EQ(trace.mCreatorLabel.getText(), "maker");
    EXPECT_EQ(trace.mNameLabel.getText(), "Crunch");
    EXPECT_TRUE(trace.mBookmarkWidget->isVisible());
    EXPECT_FALSE(trace.mAuditionWidget->isVisible());
    EXPECT_FALSE(trace.mAuditionWidget->isEnabled());

    // The same formula with one line per trace, up to ten: one trace gives 348 / 2 = 174 and ten
    // give 663 / 2 = 331, which is also the height for 11 and 40. `mItemCount` keeps the full
    // number.
    const std::pair<int, int> packs[] = { { 0, 156 }, { 1, 174 }, { 10, 331 }, { 11, 331 }, { 40, 331 } };
    for (const auto& [count, height] : packs)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back("Trace " + std::to_string(i));
        FeatureCardTracePackDetailsView view(nullptr, *main, makeItem(makeCardPack(names)), *manager);
        EXPECT_EQ(view.getHeight(), height) << count;
        EXPECT_EQ(view.mItemCount, count);
    }
}

TEST_F(FeatureCardDetailsViewsTest, APackListsItsTracesIgnoringCase)
{
    FeatureCardTracePackDetailsView view(nullptr, *main, makeItem(makeCardPack({ "b", "A", "c" })), *manager);
    // The names are joined without a newline at the end, whereas a trace's details end with one.
    EXPECT_EQ(view.mDetailsEditor.getText(), "A\nb\nc");
    EXPECT_EQ(view.mHeadingLabel.getText(), "Pack Items (3):");
}

TEST_F(FeatureCardDetailsViewsTest, PopupsArePresentedScaledNearTheMouseAndLaidOutInUnits)
{
    main->setScale(1.25);
    bridge->infoText = "Amp: Plexi\nCab: 4x12\nMic: 57";
    DiscoverItemEntity item = makeItem(makeCardTrace());
    auto* trace = showFeatureCardTraceDetails(nullptr, *main, item, *manager);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->getParentComponent(), main.get());
    // A popup is shown at 0.8 of the main component's scale. Here 1.25 × 0.8 = 1, so the view is
    // 425 wide and, with three lines, 418 / 2 = 209 high.
    EXPECT_EQ(trace->getWidth(), (int)(425 * 1.25 * 0.8));
    EXPECT_EQ(trace->getHeight(), (int)((3 * 35 + 313) / 2 * 1.25 * 0.8));
    EXPECT_TRUE(trace->isCurrentlyModal());
    // The layout counts 850 units across the width, so a unit is 425 / 850 = 0.5 pixels here.
    const float x = (float)trace->getWidth() / 850.0f;
    // Converts units to pixels, rounding left and top down and right and bottom up so that no part
    // is cut off. The close button at (810, 13, 29, 29) spans 405 to 420 and 6 to 21, which makes
    // it 15 × 15.
    const auto outwards = [x](float l, float t, float w, float h)
    {
        const int left = (int)std::floor(l * x), top = (int)std::floor(t * x);
        return juce::Rectangle<int>(left, top, (int)std::ceil((l + w) * x) - left, (int)std::ceil((t + h) * x) - top);
    };
    EXPECT_EQ(trace->mCloseButton.getBounds(), outwards(810, 13, 29, 29));
    EXPECT_EQ(trace->mCreatorLabel.getBounds(), outwards(305, 30, 485, 55));
    EXPECT_EQ(trace->mBookmarkWidget->getX(), (int)std::floor(310 * x));
    EXPECT_EQ(trace->mDownloadWidget->getX(), (int)std::floor(369 * x));
    EXPECT_GT(trace->mHeadingLabel.getY(), trace->mBookmarkWidget->getBottom());
    EXPECT_GT(trace->mDetailsEditor.getY(), trace->mHeadingLabel.getBottom());
    saveScreenshot(*trace, "FeatureCardTraceDetailsView");
    // The pumping lets the first popup finish closing before the pack's popup becomes the modal
    // one.
    trace->closeView();
    pumpMessagesFor(20);

    auto* pack = showFeatureCardTracePackDetails(nullptr, *main, makeItem(makeCardPack({ "Lead", "Rhythm", "Clean" })),
                                                 *manager);
    EXPECT_EQ(pack->getHeight(), (int)((3 * 35 + 313) / 2 * 1.25 * 0.8));
    // Near the right and bottom edges a margin of 10 × scale × 0.8 stays.
    EXPECT_LE(pack->getRight(), main->getWidth() - (int)(10 * 1.25 * 0.8) + 1);
    EXPECT_LE(pack->getBottom(), main->getHeight() - (int)(10 * 1.25 * 0.8) + 1);
    saveScreenshot(*pack, "FeatureCardTracePackDetailsView");
    pack->mCloseButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

TEST_F(FeatureCardDetailsViewsTest, ABookmarkAndASaveMadeInThePopupReachTheCardItCameFrom)
{
    server.setReply("POST", "/v1/actions/bookmark/abc", jsonReply(200, "{}"));
    serveFiles("POST", "abc", { "TRACE" }, false);
    FeatureCardBase card(*main, *manager, makeItem(makeCardTrace()));
    main->addAndMakeVisible(card);
    // The SafePointer becomes null when the popup deletes itself, which lets the test see whether
    // it is still open.
    juce::Component::SafePointer<FeatureCardTraceDetailsView> popup(
        showFeatureCardTraceDetails(&card, *main, card.getItem(), *manager));
    EXPECT_EQ(popup->linkedCard, &card);

    popup->mBookmarkWidget->triggerClick();
    waitForJobs();
    ASSERT_NE(popup, nullptr) << "a click on its own widget does not close the popup";
    EXPECT_TRUE(popup->mBookmarkWidget->getToggleState());
    EXPECT_TRUE(card.mBookmarkWidget->getToggleState());
    EXPECT_TRUE(card.getItem().preset->bookmarked);

    popup->initiateSave(nullptr);
    pumpMessagesFor(20);
    popup->mSaveDialog->getTextEditor("BankName")->setText("Riffs", true);
    // 1 is the result of Save, as 0 is that of Cancel. The job then runs as after a click on the
    // button.
    popup->mSaveDialog->exitModalState(1);
    const auto alert = alertAfterJobs();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Download successful!");
    EXPECT_TRUE(pumpMessagesUntil([&] { return popup == nullptr; })) << "a completed save closes the popup";
    EXPECT_TRUE(card.getItem().preset->downloaded);
    EXPECT_TRUE(card.mDownloadWidget->getToggleState());
    main->removeChildComponent(&card);
}

} // namespace
