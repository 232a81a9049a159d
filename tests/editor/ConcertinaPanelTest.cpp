/*
 * Drives the panel through its public calls and through mouse events handed straight to the
 * holder, the parent component that the panel puts around each content component. Target sizes can
 * be read from getPanelSizes as soon as a click returns, while the holders' bounds follow by
 * animation and have to be awaited with pumpUntil. The rules for sharing out space are tested on
 * their own through the static fitSizes, which needs no components. A closed panel is 12 high
 * unless its header size is changed.
 */
#include "EditorFixtures.h"

#include "editor/CustomConcertinaPanel.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
using Sizes = std::vector<CustomConcertinaPanel::PanelSize>;

// Drops the limits so that a whole layout can be compared with one plain vector.
std::vector<int> sizesOf(const Sizes& s)
{
    std::vector<int> out;
    for (const auto& e : s)
        out.push_back(e.size);
    return out;
}

// Reports its own deletion by setting the caller's flag, which is held by reference and so has to
// outlive the component.
struct DeletionFlag : Component
{
    explicit DeletionFlag(bool& f)
        : flag(f)
    {
    }
    ~DeletionFlag() override { flag = true; }
    bool& flag;
};

MouseEvent clickOn(Component& c, ModifierKeys mods)
{
    // Fetched on the first call rather than at static initialisation, because the Desktop
    // singleton needs JUCE to be running.
    static auto source = Desktop::getInstance().getMainMouseSource();
    const auto now = Time::getCurrentTime();
    return MouseEvent(source, { 5.0f, 5.0f }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { 5.0f, 5.0f }, now, 1,
                      false);
}

TEST(ConcertinaPanelTest, OnePanelFillsTheHeightBelowTheGap)
{
    CustomConcertinaPanel panel;
    Component content;
    panel.addPanel(0, &content, false);
    EXPECT_EQ(panel.getPanelSizes()[0].size, 12);
    EXPECT_EQ(panel.getPanelSizes()[0].minSize, 12);
    EXPECT_EQ(panel.getPanelSizes()[0].maxSize, std::numeric_limits<int>::max());
    panel.setSize(200, 300);
    // The holder moves down by the gap of 10 but keeps the full height of 300. Inside it the
    // content starts under the 12 of header and gets 300 - 12 = 288.
    EXPECT_EQ(content.getParentComponent()->getBounds(), Rectangle<int>(0, 10, 200, 300));
    EXPECT_EQ(content.getBounds(), Rectangle<int>(0, 12, 200, 288));
}

TEST(ConcertinaPanelTest, FittingGrowsHalfOpenPanelsFirstFromTheLast)
{
    // A size equal to the minimum of 12 counts as closed, and one above it as half-open. In the
    // second case below, 101 - 52 leaves 49 to share: the last panel takes 49 / 2 = 24 and ends at
    // 44, and the first takes the other 25 and ends at 45. In the capped case 64 is left over: the
    // last panel can take only 18 to reach 30, so the middle one gets 46 and ends at 58.
    const auto panel = [](int size) {
        return CustomConcertinaPanel::PanelSize { size, 12, std::numeric_limits<int>::max() };
    };
    // Only the half-open panel (the middle one) grows.
    EXPECT_EQ(sizesOf(CustomConcertinaPanel::fitSizes({ panel(12), panel(50), panel(12) }, 200)),
              (std::vector<int> { 12, 176, 12 }));
    // Two half-open panels share the space, walked from the last (which gets diff / 2, the first the rest).
    EXPECT_EQ(sizesOf(CustomConcertinaPanel::fitSizes({ panel(20), panel(12), panel(20) }, 101)),
              (std::vector<int> { 45, 12, 44 }));
    // Nothing half-open: everything goes to the last panel.
    EXPECT_EQ(sizesOf(CustomConcertinaPanel::fitSizes({ panel(12), panel(12), panel(12) }, 100)),
              (std::vector<int> { 12, 12, 76 }));
    // A capped last panel passes the rest on backwards.
    EXPECT_EQ(sizesOf(CustomConcertinaPanel::fitSizes({ panel(12), panel(12), { 12, 12, 30 } }, 100)),
              (std::vector<int> { 12, 58, 30 }));
    // Too little space: shrink from the last, never below the header.
    EXPECT_EQ(sizesOf(CustomConcertinaPanel::fitSizes({ panel(100), panel(100) }, 120)),
              (std::vector<int> { 100, 20 }));
    // Two minimums of 12 do not fit into 10. The minimums win, so the sizes may add up to more
    // than the space asked for.
    EXPECT_EQ(sizesOf(CustomConcertinaPanel::fitSizes({ panel(100), panel(100) }, 10)), (std::vector<int> { 12, 12 }));
}

TEST(ConcertinaPanelTest, OutOfRangeLookupsAreNull)
{
    CustomConcertinaPanel panel;
    Component a;
    panel.addPanel(0, &a, false);
    EXPECT_EQ(panel.getPanel(0), &a);
    EXPECT_EQ(panel.getPanel(-1), nullptr);
    EXPECT_EQ(panel.getPanel(panel.getNumPanels()), nullptr);
    // Index 0 is valid here; null means that no custom header has been set.
    EXPECT_EQ(panel.getPanelHeader(0), nullptr);
    EXPECT_EQ(panel.getPanelHeader(-1), nullptr);
}

TEST(ConcertinaPanelTest, CustomHeadersAreOwnedOrDeletedAsTold)
{
    CustomConcertinaPanel panel;
    Component content, stranger;
    panel.addPanel(0, &content, false);

    bool orphanDeleted = false;
    // The stranger was never added, so the header has no panel to go to. Ownership was handed over
    // with true, so the header is deleted on the spot instead of leaking.
    panel.setCustomPanelHeader(&stranger, new DeletionFlag(orphanDeleted), true);
    EXPECT_TRUE(orphanDeleted);

    bool firstDeleted = false;
    panel.setCustomPanelHeader(&content, new DeletionFlag(firstDeleted), true);
    auto* header = new CustomConcertinaPanel::PanelHeader(nullptr, nullptr, "Presets");
    // Replacing an owned header deletes the earlier one during the call, so a caller must not keep
    // a pointer to it.
    panel.setCustomPanelHeader(&content, header, true);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(panel.getPanelHeader(0), header);

    // The current size rises together with the minimum: a panel closed at 12 becomes one closed at
    // 40 and never sits below its own limit.
    panel.setPanelHeaderSize(&content, 40);
    EXPECT_EQ(panel.getPanelSizes()[0].minSize, 40);
    EXPECT_EQ(panel.getPanelSizes()[0].size, 40);
}

TEST(ConcertinaPanelTest, HeaderClickOpensOnePanelAndASecondClickClosesIt)
{
    CustomConcertinaPanel panel;
    Component a, b;
    panel.addPanel(0, &a, false);
    panel.addPanel(1, &b, false);
    panel.setSize(200, 300);
    EXPECT_EQ(sizesOf(panel.getPanelSizes()), (std::vector<int> { 12, 12 }));

    auto* holderA = a.getParentComponent();
    holderA->mouseDown(clickOn(*holderA, {}));
    // The open panel gets the total minus the other header, 300 - 12 = 288. These are the targets,
    // set at once; the holder reaches them only after the animation, hence the wait that follows.
    EXPECT_EQ(sizesOf(panel.getPanelSizes()), (std::vector<int> { 288, 12 }));
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return holderA->getHeight() == 288; }, 3000)) << "animated to size";

    // Opening the last panel while another is open: the collapse hands the space to the last panel first,
    // which must not be taken for "already open".
    auto* holderB = b.getParentComponent();
    holderB->mouseDown(clickOn(*holderB, {}));
    EXPECT_EQ(sizesOf(panel.getPanelSizes()), (std::vector<int> { 12, 288 }));
    EXPECT_TRUE(
        Ferrox::test::pumpUntil([&] { return holderB->getHeight() == 288 && holderA->getHeight() == 12; }, 3000));

    holderA->mouseDown(clickOn(*holderA, {}));
    EXPECT_EQ(sizesOf(panel.getPanelSizes()), (std::vector<int> { 288, 12 }));
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return holderA->getHeight() == 288; }, 3000));
    holderA->mouseDown(clickOn(*holderA, {}));
    EXPECT_EQ(panel.getPanelSizes()[0].size, 12) << "a second click closes the open panel";
}

// No content component is passed in this mode, yet getPanel still returns one whose parent is the
// holder to click on.
TEST(ConcertinaPanelTest, ShiftClickWithoutAShiftCallbackCallsTheNormalOne)
{
    CustomConcertinaPanel panel;
    int clicks = 0, shiftClicks = 0;
    panel.addPanelWithCallbacks(
        0, [&](const MouseEvent&) { ++clicks; }, nullptr);
    panel.addPanelWithCallbacks(
        1, [&](const MouseEvent&) { ++clicks; }, [&](const MouseEvent&) { ++shiftClicks; });
    panel.setSize(200, 300);

    auto* first = panel.getPanel(0)->getParentComponent();
    first->mouseDown(clickOn(*first, ModifierKeys::shiftModifier));
    EXPECT_EQ(clicks, 1);
    auto* second = panel.getPanel(1)->getParentComponent();
    second->mouseDown(clickOn(*second, ModifierKeys::shiftModifier));
    EXPECT_EQ(shiftClicks, 1);
    // A double click without shift goes to the normal callback even though this panel has a shift
    // callback too, which takes clicks from 1 to 2.
    second->mouseDoubleClick(clickOn(*second, {}));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sizesOf(panel.getPanelSizes()), (std::vector<int> { 12, 12 })) << "callbacks do not open panels";
}

TEST(ConcertinaPanelTest, HeaderHoverFollowsTheMouse)
{
    CustomConcertinaPanel panel;
    Component content;
    panel.addPanel(0, &content, false);
    auto* header = new CustomConcertinaPanel::PanelHeader(nullptr, nullptr, "Tracer");
    panel.setCustomPanelHeader(&content, header, true);
    panel.setSize(196, 300);
    auto* holder = content.getParentComponent();
    // The events go to the holder, not to the header, so this checks that the holder passes the
    // hover state on.
    holder->mouseEnter(clickOn(*holder, {}));
    EXPECT_TRUE(header->isHovered());
    holder->mouseExit(clickOn(*holder, {}));
    EXPECT_FALSE(header->isHovered());
    EXPECT_EQ(header->getHeight(), 12);
}
} // namespace
