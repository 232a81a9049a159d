/*
 * Checks how a star rating travels from a table cell to its row's owner and on to the stored pack
 * settings, and how a wheel movement becomes a sideways scroll of the filter panels. The cell
 * reports a change with the row it was last configured for, and applyRating answers with the
 * rating that is stored afterwards.
 */
#include "views/programs/RatingColumnComponent.h"

#include "editor/EditorFixtures.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// Keeps each reported row and rating in order of arrival, so silence can be checked as well as
// content.
struct RecordingOwner : RatingColumnComponent::Owner
{
    std::vector<std::pair<int, int>> ratings;
    void setRowRating(int row, int rating) override { ratings.emplace_back(row, rating); }
};

TEST(RatingColumnComponentTest, ConfigureIsSilentAndAChangeReportsTheRow)
{
    RecordingOwner owner;
    RatingColumnComponent cell(owner);
    // Filling a cell must not count as rating it, or merely showing a row would write its rating
    // back.
    cell.configure(7, 3, juce::Colours::white);
    EXPECT_EQ(cell.getStars().getValue(), 3.0);
    EXPECT_TRUE(owner.ratings.empty());

    // Synchronous notification reaches the owner before setValue returns, so no messages are
    // pumped. Both values differ from the one before (3 to 0, then 0 to 4), since setting an equal
    // value sends nothing.
    cell.getStars().setValue(0.0, juce::sendNotificationSync);
    cell.getStars().setValue(4.0, juce::sendNotificationSync);
    ASSERT_EQ(owner.ratings.size(), 2u);
    EXPECT_EQ(owner.ratings[0], std::make_pair(7, 0));
    EXPECT_EQ(owner.ratings[1], std::make_pair(7, 4));
}

TEST(RatingColumnComponentTest, AFailedSaveShowsTheErrorAndAnswersTheStoredRating)
{
    Ferrox::test::TemporaryFolder root;
    const Ferrox::File folder { Ferrox::String(root.child("Pack Settings")) };
    PackRatingsStore store(folder, Ferrox::String("bvps"));
    juce::StringArray errors;
    const auto showError = [&errors](const juce::String& message) { errors.add(message); };

    EXPECT_EQ(RatingColumnComponent::applyRating(store, "Good", "A", 3, showError), 3);
    EXPECT_TRUE(errors.isEmpty());

    // The stream does not create folders, so "Pack Settings" must exist by now. The content is not
    // valid JSON, which makes the next call fail.
    std::ofstream(root.path() / "Pack Settings" / "Broken.bvps") << "{ nope";
    // The requested 5 is not echoed: with nothing readable stored the answer is 0.
    EXPECT_EQ(RatingColumnComponent::applyRating(store, "Broken", "A", 5, showError), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "Error parsing pack settings file");
}

TEST(BrowserFilterViewportTest, SidewaysWheelScrollsAtLeastOnePixel)
{
    BrowserFilterViewport viewport;
    juce::Component panel;
    panel.setSize(1500, 146);
    viewport.setViewedComponent(&panel, false);
    viewport.setSize(600, 160);
    // A 1500 wide panel in a 600 wide view scrolls from 0 to 900, so 500 leaves room both ways.
    viewport.setViewPosition(500, 0);

    auto wheel = [&viewport](float dx, float dy, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        viewport.mouseWheelMove(Ferrox::test::mouseEventOn(viewport, mods), details);
    };
    // A positive delta moves left: 0.5 gives 112 pixels, or 224 for a full unit, so 500 becomes
    // 388.
    wheel(0.5f, 0.0f);
    EXPECT_EQ(viewport.getViewPositionX(), 500 - 112);
    // 0.001 of 224 is about 0.2 pixels and would round to nothing; the one-pixel minimum takes 388
    // to 389.
    wheel(-0.001f, 0.0f);
    EXPECT_EQ(viewport.getViewPositionX(), 500 - 112 + 1);
    const int before = viewport.getViewPositionX();
    wheel(0.5f, 0.0f, juce::ModifierKeys::ctrlModifier);
    EXPECT_NE(viewport.getViewPositionX(), before - 112);

    // Events of other components are ignored.
    const int now = viewport.getViewPositionX();
    juce::MouseWheelDetails details {};
    // A full unit would move 224 pixels if the event were taken.
    details.deltaX = 1.0f;
    viewport.mouseWheelMove(Ferrox::test::mouseEventOn(panel, {}), details);
    EXPECT_EQ(viewport.getViewPositionX(), now);
}
} // namespace
