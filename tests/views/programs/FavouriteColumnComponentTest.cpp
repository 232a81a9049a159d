/*
 * Checks the heart cell of a preset list against a fake browser that stores favourites and records
 * each setFavourite call. The cell is configured for a preset, reads its state from the browser,
 * and on a click writes the new state back through it. Clicks arrive asynchronously, so the
 * message loop has to run before the recorded calls are read. The icons come from a process-wide
 * drawable provider, which the fixture clears after each test.
 */
#include "views/programs/PresetBrowserUtils.h"

#include "editor/ThemeImageSource.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
struct FakeBrowser : BrowserInterface
{
    struct Call
    {
        int source;
        juce::String bank, program;
        bool favourite, notify;
    };
    // Keys are "bank;program", so "Metal;Drop" marks program Drop of bank Metal. The source number
    // is recorded in calls but is not part of the key.
    std::set<juce::String> favourites;
    std::vector<Call> calls;

    void setFavourite(int source, juce::String bank, juce::String program, bool favourite, bool notify) override
    {
        calls.push_back({ source, bank, program, favourite, notify });
        if (favourite)
            favourites.insert(bank + ";" + program);
        else
            favourites.erase(bank + ";" + program);
    }
    bool isFavourite(int, juce::String bank, juce::String program) override
    {
        return favourites.count(bank + ";" + program) > 0;
    }
};

std::unique_ptr<juce::Drawable> square()
{
    auto path = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    path->setPath(p);
    path->setFill(juce::Colours::black);
    return path;
}

class FavouriteColumnTest : public testing::Test
{
protected:
    // The provider is static and would otherwise stay installed for the tests that run next in
    // this process.
    ~FavouriteColumnTest() override { ThemeImageSource::setDrawableProvider({}); }

    FakeBrowser browser;
    // Declared after browser because it is constructed with a reference to it.
    PresetBrowserUtils::FavouriteColumnComponent cell { browser };
};

TEST_F(FavouriteColumnTest, EmptyHeartShowsOnHoverAndAClickMarksThePreset)
{
    cell.setSize(24, 20);
    cell.configure(-1, "Blues", "Crunch & <Lead>", false);
    EXPECT_FALSE(cell.getButton().isVisible());
    cell.setHovered(true);
    EXPECT_TRUE(cell.getButton().isVisible());

    // triggerClick only posts the click, so without the dispatch loop below calls would still be
    // empty.
    cell.getButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    ASSERT_EQ(browser.calls.size(), 1u);
    EXPECT_EQ(browser.calls[0].source, -1);
    EXPECT_EQ(browser.calls[0].program, "Crunch & <Lead>");
    EXPECT_TRUE(browser.calls[0].favourite);
    EXPECT_TRUE(browser.calls[0].notify);
    // A marked heart stays visible without the pointer over it. After the second click clears the
    // mark, the same step hides it.
    cell.setHovered(false);
    EXPECT_TRUE(cell.getButton().isVisible());

    cell.getButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    ASSERT_EQ(browser.calls.size(), 2u);
    EXPECT_FALSE(browser.calls[1].favourite);
    cell.setHovered(false);
    EXPECT_FALSE(cell.getButton().isVisible());
}

TEST_F(FavouriteColumnTest, RefreshMirrorsTheOwnerAndLayoutNeverGoesNegative)
{
    // Inserted straight into the set, so an empty call log below proves that configure reads the
    // state without writing it back.
    browser.favourites.insert("Metal;Drop");
    cell.configure(-1, "Metal", "Drop", false);
    EXPECT_TRUE(cell.getButton().getToggleState());
    EXPECT_TRUE(cell.getButton().isVisible());
    EXPECT_TRUE(browser.calls.empty());

    // The button keeps a margin of 4 on each side. Width 6 would give 6 - 8 = -2 and is held at 0;
    // 30 by 20 gives 22 by 12 at (4, 4).
    cell.setSize(6, 20);
    EXPECT_EQ(cell.getButton().getWidth(), 0);
    cell.setSize(30, 20);
    EXPECT_EQ(cell.getButton().getBounds(), juce::Rectangle<int>(4, 4, 22, 12));
}

TEST_F(FavouriteColumnTest, ImagesChangeOnlyWhenBothIconsExist)
{
    ThemeImageSource::setDrawableProvider([](const juce::String& name) -> std::unique_ptr<juce::Drawable>
                                          { return name == "IconHeart.svg" ? square() : nullptr; });
    // With just one of the two icons available neither is set, so the button never has an image
    // for one state and none for the other.
    cell.configure(-1, "A", "B", false);
    EXPECT_EQ(cell.getButton().getNormalImage(), nullptr);

    ThemeImageSource::setDrawableProvider([](const juce::String&) { return square(); });
    cell.configure(-1, "A", "B", true);
    ASSERT_NE(cell.getButton().getNormalImage(), nullptr);

    ThemeImageSource::setDrawableProvider({});
    // Compares the pointer, so the button must keep the very same drawable when the provider
    // yields nothing, not merely an equal one.
    auto* before = cell.getButton().getNormalImage();
    cell.configure(-1, "A", "B", false);
    EXPECT_EQ(cell.getButton().getNormalImage(), before);
}
} // namespace
