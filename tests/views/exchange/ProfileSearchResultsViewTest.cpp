/*
 * Checks the strip of creator cards: which cards a list of items produces, where they sit at
 * different scales, when the spinner shows and which profile a card opens. The tests feed items
 * straight into the strip and read the cards back, so no search is involved. The strip is given
 * the main component but is not added to it, so tests that change the scale lay it out themselves.
 * Opening a profile can start background work, which TearDown waits for before anything is
 * destroyed.
 */
#include "views/exchange/ProfileSearchResultsView.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

std::vector<MarivoEntity> byCreators(const std::vector<std::string>& creators)
{
    std::vector<MarivoEntity> entities;
    for (const auto& creator : creators)
    {
        MarivoEntity entity;
        entity.userName = creator;
        entity.name = "item of " + creator;
        entities.push_back(entity);
    }
    return entities;
}

class ProfileSearchResultsViewTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        // Signs in as "player"; the last test depends on this name to tell the user's own card
        // from another creator's.
        fillExchangeSession(60, "user@example.org", "player");
        // An empty page of presets, so that a profile view opened by a card gets a valid answer.
        server.setReply("GET", "/v1/presets",
                        jsonReply(200, R"({"page_size":36,"current_page":1,"total_pages":0,"items":[]})"));
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBaseSize(1308, 640);
        editor->addAndMakeVisible(*main);
        strip = std::make_unique<ProfileSearchResultsView>(main.get(), *manager);
        strip->setSize(1308, 400);
    }
    void TearDown() override
    {
        // Worker threads and modal windows have to end while main and the manager still exist. The
        // strip then goes before main, whose pointer it was given.
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 8000);
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        strip.reset();
        main.reset();
    }

    std::vector<std::string> cardNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < strip->getNumCards(); ++i)
            names.push_back(strip->getCard(i).mNameLabel.getText().toStdString());
        return names;
    }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    std::unique_ptr<ProfileSearchResultsView> strip;
};

// Only neighbouring items with the same creator are merged, so A, A, B, A gives three cards. An
// empty name at the start gives none, as if the previous name began empty, while an empty name
// after "x" differs from it and gets a card.
TEST_F(ProfileSearchResultsViewTest, OneCardPerRunOfTheSameCreatorAtMostSix)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> creators;
        std::vector<std::string> cards;
    };
    const Row rows[] = {
        { "consecutive runs merge", { "A", "A", "B", "A" }, { "A", "B", "A" } },
        { "nine creators", { "1", "2", "3", "4", "5", "6", "7", "8", "9" }, { "1", "2", "3", "4", "5", "6" } },
        { "leading empty name", { "", "x" }, { "x" } },
        { "empty name after a name", { "x", "" }, { "x", "" } },
        { "no items", {}, {} },
    };
    for (const auto& row : rows)
    {
        strip->setCards(byCreators(row.creators));
        EXPECT_EQ(cardNames(), row.cards) << row.name;
        EXPECT_FALSE(strip->mSpinner.isVisible()) << row.name;
        // The 2 stands for the title and the spinner. All rows use the same strip, so cards left
        // over from an earlier row would raise the count.
        EXPECT_EQ(strip->getNumChildComponents(), 2 + (int)row.cards.size()) << row.name << ": old cards deleted";
    }
    EXPECT_TRUE(strip->mArtistsTitleLabel.isVisible()) << "the title stays without cards";
}

TEST_F(ProfileSearchResultsViewTest, CardsSpreadOverTheDiscoverWidth)
{
    EXPECT_NEAR(ProfileSearchResultsView::getCardGap(1308), 68.196, 1e-9);
    // R is the width between the side margins: 1308 - 2 * 43 = 1222.
    EXPECT_EQ(ProfileSearchResultsView::getFirstCardX(1308), 43) << "R = 1222";

    strip->setCards(byCreators({ "a", "b", "c" }));
    EXPECT_EQ(strip->getCard(0).getBounds(), juce::Rectangle<int>(43, 38, 147, 171));
    // The fraction is kept until the end: the third card is at 43 + 2 * (68.196 + 147) = 473.392,
    // hence 473.
    EXPECT_EQ(strip->getCard(1).getX(), 258) << "trunc(43 + 68.196 + 147)";
    EXPECT_EQ(strip->getCard(2).getX(), 473);
    EXPECT_EQ(strip->mArtistsTitleLabel.getBounds(), juce::Rectangle<int>(35, 9, 155, 21));

    main->setScale(1.5);
    // Called by hand because the strip's own size has not changed, so the new scale alone would
    // not lay it out.
    strip->resized();
    // At 1.5 the card size becomes 220.5 by 256.5, and the rectangle grows to whole pixels: 221 by
    // 257.
    EXPECT_EQ(strip->getCard(1).getBounds(), juce::Rectangle<int>(387, 57, 221, 257)) << "rounded outwards";
    EXPECT_FLOAT_EQ(strip->mArtistsTitleLabel.getFont().getHeight(), 21.784f * 1.5f);
}

TEST_F(ProfileSearchResultsViewTest, TheSpinnerShowsUntilCardsArriveAndWhenAskedAgain)
{
    EXPECT_TRUE(strip->mSpinner.isVisible());
    EXPECT_TRUE(strip->mSpinner.isAlwaysOnTop());
    EXPECT_EQ(strip->mSpinner.getStyle(), juce::ProgressBar::Style::circular);
    strip->resized();
    EXPECT_EQ(strip->mSpinner.getWidth(), 34);
    strip->resized();
    // Across, (1308 - 34) / 2 = 637. Down, the spinner's centre is 133 + 17 = 150, which is 50
    // above the middle of the 400 pixel strip.
    EXPECT_EQ(strip->mSpinner.getBounds(), juce::Rectangle<int>(637, 133, 34, 34)) << "centred above the middle";
    strip->setCards({});
    EXPECT_FALSE(strip->mSpinner.isVisible());
    strip->setLoading(true);
    EXPECT_TRUE(strip->mSpinner.isVisible());
}

// The strip compares the card's creator with the signed-in user: "other" opens a user profile and
// is remembered as the current user, while "player" opens the own profile.
TEST_F(ProfileSearchResultsViewTest, ACardOpensItsCreatorsProfile)
{
    strip->setCards(byCreators({ "player", "other" }));
    strip->getCard(1).mOnClick();
    EXPECT_EQ(main->getCurrentView(), MarivoMainComponent::ExchangeViewType::UserProfile);
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("other"));

    strip->getCard(0).mOnClick();
    EXPECT_EQ(main->getCurrentView(), MarivoMainComponent::ExchangeViewType::OwnProfile)
        << "the signed-in user's own card";
}

} // namespace
