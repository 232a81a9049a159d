/*
 * Tests the cards of the Discover page, each of which stands for an expansion, a pack of traces or
 * a single trace. The item decides the kind: without a preset the card is an expansion and looks
 * for a local pack with the item's title. The tests follow that choice through the widgets, labels
 * and colours to what a click opens. Views and alerts open through the message loop, so the tests
 * pump messages before they look, and they close one modal view before opening the next.
 */
#include "views/exchange/DiscoverBrowserFeatureCard.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "FeatureCardTestSupport.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/FeatureCardDetailsViews.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

using Kind = DiscoverBrowserFeatureCard::CardKind;

/** Noon, local time, of a calendar day. */
juce::Time localNoon(int year, int month, int day)
{
    // juce::Time counts months from 0, hence the subtraction. The final true makes it local time,
    // which the age calculation uses as well.
    return juce::Time(year, month - 1, day, 12, 0, 0, 0, true);
}

// The three packs cover the load states a card treats differently: loaded, failed without info,
// and still loading. They are declared before the cards, so they are destroyed after them.
class DiscoverBrowserFeatureCardTest : public FeatureCardFixture
{
protected:
    void SetUp() override
    {
        FeatureCardFixture::SetUp();
        main->setLocalPacks({ &loadedPack, &brokenPack, &loadingPack });
    }
    void TearDown() override
    {
        // Answers open alerts with 0, the result for "No", so tearing down never triggers a
        // reload.
        while (findAnswerableAlert() != nullptr)
            answerModalAlert(0);
        // The cards hold references to main and manager and must be gone before the base fixture
        // takes its parts down.
        cards.clear();
        FeatureCardFixture::TearDown();
    }

    // Returns a reference that stays valid when more cards are added, because the vector moves
    // only the unique_ptrs. Cards are 163 wide and placed 173 apart, and after four the position
    // starts again at 30. A fifth card therefore covers the first, which matters for tests that
    // send mouse events.
    DiscoverBrowserFeatureCard& addCard(DiscoverItemEntity item)
    {
        auto& card = *cards.emplace_back(
            std::make_unique<DiscoverBrowserFeatureCard>(*manager, *main, std::move(item), browser));
        // Side by side, so that mouse events reach the card they are meant for.
        card.setTopLeftPosition(30 + 173 * (int)((cards.size() - 1) % 4), 100);
        main->addAndMakeVisible(card);
        return card;
    }

    /** The card's pixel at a point, painted alone. */
    static juce::Colour pixelOf(DiscoverBrowserFeatureCard& card, juce::Point<int> point)
    {
        return paintComponentImage(card).getPixelAt(point.x, point.y);
    }

    ScriptedPack loadedPack { "Crunch Kings", "Kings", ArtistPackInterface::loaded, 3 };
    ScriptedPack brokenPack { "Broken Pack", "Breaker", ArtistPackInterface::failedWithoutInfo, 0 };
    ScriptedPack loadingPack { "Busy Pack", "Busy", ArtistPackInterface::loading, 0 };
    std::vector<std::unique_ptr<DiscoverBrowserFeatureCard>> cards;
};

TEST(DiscoverBrowserFeatureCardAgeTest, AgesCountCalendarDaysInLocalTime)
{
    const auto now = localNoon(2026, 3, 1);
    struct Row
    {
        const char* date;
        const char* days;
        const char* age;
    };
    // Only the calendar date counts, not the hours. Midnight on 28 February is 36 hours before now
    // but gives 1 day, and 23:59:59 today lies ahead of now but still gives 0. Thirty days is the
    // last exact age, and 31 already reads "30+ days ago". 29 February exists in 2024 but not in
    // 2026, so the second gives an empty text like any other unreadable date.
    const Row rows[] = {
        { "2026-03-01T23:59:59", "0", "Today" },
        { "2026-02-28T00:00:00", "1", "1 day ago" },
        { "2026-01-30T08:00:00", "30", "30 days ago" },
        { "2026-01-15T08:00:00", "45", "30+ days ago" },
        { "2026-01-29T08:00:00", "31", "30+ days ago" },
        { "2026-03-02T00:00:00", "-1", "Prerelease" },
        { "2024-02-29T12:00:00", "731", "30+ days ago" },
        { "2026-02-29T12:00:00", "", "" },
        { "yesterday", "", "" },
        { "", "", "" },
    };
    for (const auto& row : rows)
    {
        const auto days = computeDaysSinceRelease(row.date, now);
        // The number of days is passed on as text. An empty text means there is no usable date,
        // which keeps it apart from "0" for today.
        EXPECT_EQ(days, row.days) << row.date;
        EXPECT_EQ(DiscoverBrowserFeatureCard::formatReleaseAge(days), row.age) << row.date;
    }

    DiscoverItemEntity item;
    item.releaseDate = "2026-02-28T09:00:00";
    item.showReleaseDate = true;
    EXPECT_EQ(DiscoverBrowserFeatureCard::makeKindAndDateText(Kind::pack, item, now), "Pack ? 1 day ago");
    item.releaseDate = "not a date";
    // An unreadable date drops the separator as well as the age, and leaves the kind alone.
    EXPECT_EQ(DiscoverBrowserFeatureCard::makeKindAndDateText(Kind::trace, item, now), "Trace");
    item.showReleaseDate = false;
    item.releaseDate = "2026-02-28T09:00:00";
    // The date is valid again here, so only the switched-off flag can be what keeps the age out of
    // the text.
    for (const auto kind : { Kind::expansion, Kind::pack, Kind::trace })
        EXPECT_EQ(DiscoverBrowserFeatureCard::makeKindAndDateText(kind, item, now),
                  DiscoverBrowserFeatureCard::getKindText(kind));
}

// The kind sets which widgets are laid out, counted from the right edge. The last two rows are
// both traces and differ only in entity type, which decides whether the Audition widget is
// offered.
TEST_F(DiscoverBrowserFeatureCardTest, EachKindHasItsWidgetsInPlace)
{
    struct Row
    {
        const char* name;
        std::optional<MarivoEntity> preset;
        Kind kind;
        std::vector<const char*> laidOut; ///< widget names, rightmost first
        const char* creator;
    };
    const Row rows[] = {
        { "expansion", std::nullopt, Kind::expansion, { "Folder" }, "Kings" },
        { "pack", makeCardPack({ "a" }), Kind::pack, { "Download", "Folder" }, "maker" },
        { "trace", makeCardTrace(), Kind::trace, { "Download", "Audition" }, "maker" },
        { "trace not to audition", makeCardTrace("abc", "entity_type_2"), Kind::trace, { "Download" }, "maker" },
    };
    for (const auto& row : rows)
    {
        auto& card = addCard(makeItem(row.preset, "Crunch Kings"));
        EXPECT_EQ(card.getKind(), row.kind) << row.name;
        EXPECT_EQ(card.getWidth(), 163);
        EXPECT_EQ(card.getHeight(), 231);
        ASSERT_EQ(card.mLaidOutWidgets.size(), row.laidOut.size()) << row.name;
        for (size_t i = 0; i < row.laidOut.size(); ++i)
        {
            const auto& widget = *card.mLaidOutWidgets[i];
            EXPECT_EQ(widget.getName(), row.laidOut[i]) << row.name;
            EXPECT_TRUE(widget.isVisible()) << row.name;
            // Widgets are 22 wide with a gap of 2, so the second one starts at 137 - 24 = 113. The
            // first ends at 159, 4 short of the card's right edge.
            EXPECT_EQ(widget.getBounds(), juce::Rectangle<int>(i == 0 ? 137 : 113, 206, 22, 22)) << row.name;
        }
        // Counts the visible widgets among the card's children, since a leftover widget of another
        // kind would not appear in mLaidOutWidgets.
        int visibleWidgets = 0;
        for (auto* child : card.getChildren())
            visibleWidgets += dynamic_cast<ExchangeWidget*>(child) != nullptr && child->isVisible() ? 1 : 0;
        EXPECT_EQ(visibleWidgets, (int)row.laidOut.size()) << row.name << ": no other widget shows";
        EXPECT_EQ(card.mCreatorNameLabel.getText(), row.creator) << row.name;
        // Compares only the first word, because the rest of the label may hold an age that depends
        // on the day the test runs.
        EXPECT_EQ(card.mKindAndDateLabel.getText().upToFirstOccurrenceOf(" ", false, false),
                  DiscoverBrowserFeatureCard::getKindText(row.kind));
    }

    main->setScale(1.5);
    auto& scaled = addCard(makeItem(makeCardTrace()));
    // Near edges round down and far edges round up. 113 * 1.5 = 169.5 gives 169, and the right
    // edge 135 * 1.5 = 202.5 gives 203, so the width is 34. Vertically 309 and 342 are exact,
    // which leaves a height of 33.
    EXPECT_EQ(scaled.mLaidOutWidgets[1]->getBounds(), juce::Rectangle<int>(169, 309, 34, 33));
    EXPECT_EQ(scaled.mTitleLabel.getBounds(), juce::Rectangle<int>(9, 246, 245, 20));
}

TEST_F(DiscoverBrowserFeatureCardTest, TitlesAreCutAtTwentyFourBytesOnACharacterStart)
{
    // The limit counts UTF-8 bytes, not characters. In the third row byte 24 falls inside a
    // two-byte character, so the cut moves back to 23. In the fourth, 22 + 3 = 25 bytes are too
    // many and the three-byte character goes completely. In the last, 21 + 3 = 24 fits and nothing
    // is cut.
    const std::pair<std::string, std::string> rows[] = {
        { std::string(24, 'a'), std::string(24, 'a') },
        { std::string(25, 'a'), std::string(24, 'a') + "..." },
        { std::string(23, 'a') + "\xc3\xa9" + "b", std::string(23, 'a') + "..." },
        { std::string(22, 'a') + "\xe2\x82\xac", std::string(22, 'a') + "..." },
        { std::string(21, 'a') + "\xe2\x82\xac", std::string(21, 'a') + "\xe2\x82\xac" },
    };
    for (const auto& [title, shown] : rows)
    {
        auto& card = addCard(makeItem(makeCardTrace(), title));
        EXPECT_EQ(card.mTitleLabel.getText().toStdString(), shown) << title;
    }
}

TEST_F(DiscoverBrowserFeatureCardTest, TheCardBrightensOnHoverAndDarkensWhilePressed)
{
    EXPECT_EQ(DiscoverBrowserFeatureCard::getFillColour(false), juce::Colour(0xff1a1a1a));
    EXPECT_EQ(DiscoverBrowserFeatureCard::getFillColour(true), juce::Colour(0xff1e1e1e));
    // The overlay needs both states. Holding the button after leaving the card, or hovering
    // without a press, adds nothing.
    EXPECT_FALSE(DiscoverBrowserFeatureCard::getPressedOverlayColour(true, false).has_value());
    EXPECT_FALSE(DiscoverBrowserFeatureCard::getPressedOverlayColour(false, true).has_value());
    EXPECT_EQ(DiscoverBrowserFeatureCard::getPressedOverlayColour(true, true), juce::Colours::black.withAlpha(0.225f));

    auto& card = addCard(makeItem(makeCardTrace()));
    const juce::Point<int> plain { 150, 175 };
    EXPECT_EQ(pixelOf(card, plain), juce::Colour(0xff1a1a1a));
    // The listener's state is set directly, so the painted result does not depend on mouse events
    // or their timing.
    card.mCardListener.hovered = card.mCardListener.pressed = true;
    const auto pressed = pixelOf(card, plain);
    // Black at an alpha of 0.225 over a grey of 26 leaves 26 * 0.775 = 20.15. The tolerance allows
    // for rounding while blending.
    EXPECT_NEAR(pressed.getRed(), 0x1a * (1.0 - 0.225), 1.5);
    EXPECT_EQ(pressed.getAlpha(), 255);
    card.mCardListener.hovered = card.mCardListener.pressed = false;
    // 0.865 * 231 is 199.8, so row 199 is read. At x = 80 the line brightens the fill, while x = 2
    // on the same row still shows the plain fill.
    EXPECT_GT(pixelOf(card, { 80, (int)(0.865 * 231) }).getRed(), 0x1a) << "the separator line";
    EXPECT_EQ(pixelOf(card, { 2, (int)(0.865 * 231) }), juce::Colour(0xff1a1a1a)) << "inset from the edges";
}

// Walks through the click targets in one go. A trace card opens its details, a folder widget opens
// the content of a pack or expansion, the body of an expansion card goes to the pack browser, and
// the creator name leads to that user.
TEST_F(DiscoverBrowserFeatureCardTest, ClicksOpenTheDetailsThePackOrTheCreator)
{
    auto& trace = addCard(makeItem(makeCardTrace()));
    clickAt(trace, { 80, 60 });
    auto* traceDetails = dynamic_cast<FeatureCardTraceDetailsView*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(traceDetails, nullptr);
    EXPECT_EQ(traceDetails->linkedCard, &trace);
    // The modal view opens from within the click, and the card must not stay drawn as pressed
    // behind it.
    EXPECT_FALSE(trace.mCardListener.pressed);
    traceDetails->closeView();
    pumpMessagesFor(20);

    auto& pack = addCard(makeItem(makeCardPack({ "a", "b" })));
    pack.mFolderWidget->triggerClick();
    // The folder click takes effect through the message loop, so the modal view is waited for
    // rather than expected at once.
    ASSERT_TRUE(pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    auto* packDetails = dynamic_cast<FeatureCardTracePackDetailsView*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(packDetails, nullptr) << "the folder widget opens the pack's traces";
    EXPECT_EQ(packDetails->mItemCount, 2);
    packDetails->closeView();
    pumpMessagesFor(20);

    auto& expansion = addCard(makeItem(std::nullopt, "Crunch Kings"));
    expansion.mFolderWidget->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    auto* expansionDetails = dynamic_cast<ArtistPackDetailsView*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(expansionDetails, nullptr);
    // Compares addresses: the card must have found the fixture's own pack by its title.
    EXPECT_EQ(&expansionDetails->getPack(), &loadedPack);
    expansionDetails->closeView();
    pumpMessagesFor(20);
    clickAt(expansion, { 80, 60 });
    EXPECT_EQ(browser.shown, std::vector<std::string> { "Crunch Kings (3)" });
    EXPECT_FALSE(main->isVisible()) << "the Discover page makes way for the pack browser";
    // Opening the browser hid main. It is shown again because the following mouse steps need a
    // card that can be reached.
    main->setVisible(true);

    auto& creator = trace.mCreatorNameLabel;
    // Cleared first, so the check below proves that moving onto the label alone marks the card as
    // hovered.
    trace.mCardListener.hovered = false;
    mouseAt(editor->getLocalPoint(&creator, juce::Point<int>(2, 2)), {});
    EXPECT_EQ(creator.findColour(juce::Label::textColourId), juce::Colour(0xff00e000));
    EXPECT_TRUE(trace.mCardListener.hovered) << "the card counts as hovered too";
    mouseAt({ 890, 690 }, {});
    EXPECT_EQ(creator.findColour(juce::Label::textColourId), juce::Colour(0xffb0b0b0));
    clickAt(creator, { 2, 2 });
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("maker"));
    EXPECT_EQ(dynamic_cast<FeatureCardTraceDetailsView*>(juce::Component::getCurrentlyModalComponent()), nullptr)
        << "the creator click is not a card click";
}

// Covers an expansion whose pack is still loading, one whose title matches no pack, and one that
// failed to load. The first two ignore clicks; the third asks whether to reload.
TEST_F(DiscoverBrowserFeatureCardTest, ExpansionsOpenOnlyWhenLoadedAndOfferAReloadWithoutInfo)
{
    auto& loading = addCard(makeItem(std::nullopt, "Busy Pack"));
    clickAt(loading, { 80, 60 });
    auto& unknown = addCard(makeItem(std::nullopt, "No Such Pack"));
    EXPECT_EQ(unknown.mCreatorNameLabel.getText(), "");
    clickAt(unknown, { 80, 60 });
    unknown.mFolderWidget->triggerClick();
    // Gives anything that would open through the message loop time to appear, so that the checks
    // for nothing below mean something.
    pumpMessagesFor(30);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE(browser.shown.empty());

    auto& broken = addCard(makeItem(std::nullopt, "Broken Pack"));
    clickAt(broken, { 80, 60 });
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Warning");
    EXPECT_EQ(alert->message, "An error has occurred when trying to load the selected Expansion Pack.\n"
                              "Do you want to try to reload it?");
    EXPECT_EQ(alert->buttons, (juce::StringArray { "Yes", "No" }));
    // The answers are result values, not button positions: 0 stands for "No" although it is the
    // second button, and 1 for "Yes".
    answerModalAlert(0);
    EXPECT_EQ(brokenPack.reloads, 0);
    clickAt(broken, { 80, 60 });
    ASSERT_TRUE(waitForModalAlert().has_value());
    answerModalAlert(1);
    EXPECT_EQ(brokenPack.reloads, 1);
    EXPECT_EQ(exits, 1);
    // The list holds one entry after two clicks on the broken card, so the declined alert opened
    // nothing and only the reload went on to the browser.
    EXPECT_EQ(browser.shown, std::vector<std::string> { "Broken Pack (0)" });
}

TEST_F(DiscoverBrowserFeatureCardTest, ScreenshotsOfEachKind)
{
    // The title is longer than 24 bytes, so the picture also shows a cut title, "Plexi Crunch
    // Deluxe Edit...".
    auto item = makeItem(makeCardTrace(), "Plexi Crunch Deluxe Edition Signature");
    // Uses the current time in the format the card reads, so the age in the picture does not grow
    // with the date of the run.
    item.releaseDate = juce::Time::getCurrentTime().formatted("%Y-%m-%dT%H:%M:%S").toStdString();
    item.preset->userName = "Tone Maker";
    saveScreenshot(addCard(item), "DiscoverBrowserFeatureCardTrace", juce::Colour(0xff000000));
    auto packItem = makeItem(makeCardPack({ "a", "b" }), "Heavy Pack");
    packItem.showReleaseDate = false;
    saveScreenshot(addCard(packItem), "DiscoverBrowserFeatureCardPack", juce::Colour(0xff000000));
    saveScreenshot(addCard(makeItem(std::nullopt, "Crunch Kings")), "DiscoverBrowserFeatureCardExpansion",
                   juce::Colour(0xff000000));
}

} // namespace
