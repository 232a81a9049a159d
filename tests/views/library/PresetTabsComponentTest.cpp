/*
 * Checks a two-tab library view, with a presets page and a traces page, against an editor double
 * that records the calls it receives as strings. The tests get the view from the fixture's make(),
 * drive it through tab changes, visibility changes or clicks on the close button, then compare its
 * state or the ordered call list. Clicks arrive through the message loop, so the closing test
 * pumps messages before it checks a result. The layout test works out the expected pixels from
 * base coordinates and the scale factor.
 */
#include "views/library/PresetTabsComponent.h"

#include "FakeBrowserProcessor.h"

#include "editor/BrevantFonts.h"
#include "editor/EditorFixtures.h"
#include "online/ui/MarivoManager.h"

#include <cstddef>

#include <gtest/gtest.h>

namespace
{
class PresetTabsTest : public testing::Test
{
protected:
    // Each call builds a new view and then destroys the previous one by assigning to tabs, so a
    // reference from an earlier call must not be used again.
    PresetTabsComponent& make(std::function<void()> onExit = {})
    {
        tabs = std::make_unique<PresetTabsComponent>(editor, nullptr, std::move(onExit), juce::Colour(67, 254, 101));
        tabs->setBaseSize(1089, 637);
        return *tabs;
    }

    // Declared before tabs, so it is destroyed after the view that was constructed with it.
    Ferrox::test::RecordingLibraryEditor editor;
    std::unique_ptr<PresetTabsComponent> tabs;
};

TEST_F(PresetTabsTest, TabLengthIsTheNamePlusTheDepthWithinTwoAndEightDepths)
{
    auto& t = make();
    auto& bar = t.getTabbedButtonBar();
    struct Case
    {
        const char* name;
        int expected; // -1: the measured width plus the depth
    };
    // At depth 32 the limits are 2 * 32 = 64 and 8 * 32 = 256. The narrow "i" is raised to 64, the
    // long name is cut to 256, and the middle name lies between them, so its length is the text
    // width plus 32.
    for (const auto& c : { Case { "i", 64 }, Case { "  My Traces  ", -1 },
                           Case { "A very long tab name that no tab bar should ever have", 256 } })
    {
        MyTabBarButton button(c.name, bar, t, 0);
        // Repeats the measurement with a font height of 0.6 * 32 = 19.2 and a trimmed name, so the
        // spaces around "My Traces" must add no width.
        const int measured = (int)juce::GlyphArrangement::getStringWidth(
                                 juce::Font(juce::FontOptions(getInterBoldTypeface()).withHeight(0.6f * 32)),
                                 juce::String(c.name).trim()) +
                             32;
        EXPECT_EQ(button.getBestTabLength(32), c.expected < 0 ? measured : c.expected) << c.name;
    }
}

TEST_F(PresetTabsTest, TabsHoldTheManagersAndReportOnlyAChange)
{
    auto& t = make();
    ASSERT_EQ(t.getNumTabs(), 2);
    EXPECT_EQ(t.getTabNames(), (juce::StringArray { "My Presets", "My Traces" }));
    EXPECT_EQ(t.getTabContentComponent(0), &t.getPresetsManager());
    EXPECT_EQ(t.getTabContentComponent(1), &t.getTracesManager());
    EXPECT_EQ(t.getTracesManager().getName(), "TracesManagerComponent");
    EXPECT_NE(dynamic_cast<MyTabBarButton*>(t.getTabbedButtonBar().getTabButton(1)), nullptr);

    // Drops anything recorded while the view was built, so the list holds the effects of the
    // showTab calls alone. The second showTab(1) selects the tab already shown and must add no
    // entry.
    editor.calls.clear();
    t.showTab(1);
    t.showTab(1);
    EXPECT_EQ(editor.calls, juce::StringArray { "tab 1" });
    t.showTab(0);
    EXPECT_EQ(editor.calls, (juce::StringArray { "tab 1", "tab 0" }));
}

TEST_F(PresetTabsTest, ShowingHidesThePackBrowserAndReportsTheTab)
{
    auto& t = make();
    t.setVisible(false);
    t.showTab(1);
    // The tab change made while hidden is cleared here, so "tab 1" in the list below can come only
    // from the view becoming visible again.
    editor.calls.clear();
    t.setVisible(true);
    EXPECT_EQ(editor.calls, (juce::StringArray { "hide packs", "tab 1" }));
    t.setVisible(false);
    EXPECT_EQ(editor.calls.size(), 2);
}

TEST_F(PresetTabsTest, CloseRunsTheExitCallbackThenHides)
{
    auto& plain = make();
    plain.setVisible(true);
    plain.getCloseButton().triggerClick();
    // triggerClick() queues the click instead of running it at once, so the handler runs during
    // this pump.
    Ferrox::test::pumpFor(20);
    EXPECT_FALSE(plain.isVisible());

    int exits = 0;
    auto& withExit = make([&exits] { ++exits; });
    withExit.setVisible(true);
    withExit.getCloseButton().triggerClick();
    Ferrox::test::pumpFor(20);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(withExit.isVisible());
    EXPECT_EQ(withExit.getCloseButton().getName(), "Exit Presets");

    // An exit callback that closes the view with its editor: nothing touches the view afterwards (ASan).
    auto& closing = make([this] { tabs.reset(); });
    closing.setVisible(true);
    closing.getCloseButton().triggerClick();
    Ferrox::test::pumpFor(20);
    // The callback has destroyed the view by now, which leaves closing dangling, so the check
    // reads the fixture's pointer instead.
    EXPECT_EQ(tabs, nullptr);
}

TEST_F(PresetTabsTest, LayoutCentresTheTabButtonsAtAnyScale)
{
    for (const double scale : { 1.0, 1.25 })
    {
        auto& t = make();
        t.setScale(scale);
        auto& bar = t.getTabbedButtonBar();
        const int sum = bar.getTabButton(0)->getWidth() + bar.getTabButton(1)->getWidth();
        SCOPED_TRACE(scale);
        // Scaled values are truncated, not rounded: at 1.25 the centre is 1332.5 and 22.5, which
        // gives (1332, 22).
        EXPECT_EQ(t.getCloseButton().getBounds().getCentre(), juce::Point<int>((int)(1066 * scale), (int)(18 * scale)));
        EXPECT_EQ(t.getCloseButton().getWidth(), (int)(17 * scale));
        // The left edge is truncated twice, first in base units and then in pixels. With a sum of
        // 300 at scale 1.25, (1089 - 240) * 0.5 = 424.5 becomes 424, and 424 * 1.25 = 530.
        EXPECT_EQ(bar.getX(), (int)((int)((1089 - sum / scale) * 0.5) * scale));
        EXPECT_EQ(bar.getY(), (int)(38 * scale));
        EXPECT_EQ(bar.getHeight(), (int)(32 * scale));
        EXPECT_EQ(t.getPresetsManager().getY(), (int)(90 * scale));
        // The page fills the base height below the tabs, 637 - 90 = 547. At 1.25 that is 683.75,
        // so 683 pixels.
        EXPECT_EQ(t.getTracesManager().getBounds(),
                  juce::Rectangle<int>(0, (int)(90 * scale), (int)(1089 * scale), (int)(547 * scale)));
    }
}

TEST_F(PresetTabsTest, TabBarColours)
{
    auto& bar = make().getTabbedButtonBar();
    EXPECT_EQ(bar.findColour(juce::TabbedButtonBar::tabOutlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(bar.findColour(juce::TabbedButtonBar::tabTextColourId), juce::Colour(0xffafafaf));
    EXPECT_EQ(bar.findColour(juce::TabbedButtonBar::frontOutlineColourId), juce::Colour(0xff4d4d4d));
    // The front tab's text takes the colour that make() passes to the constructor.
    EXPECT_EQ(bar.findColour(juce::TabbedButtonBar::frontTextColourId), juce::Colour(67, 254, 101));
    EXPECT_EQ(tabs->getTabBackgroundColour(0), juce::Colours::transparentBlack);
}
} // namespace
