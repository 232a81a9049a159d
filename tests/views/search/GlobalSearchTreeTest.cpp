#include "../../online/ui/ScreenshotSupport.h"
#include "QuickSearchFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

using GlobalSearchTreeTest = QuickSearchFixture;

MyTreeViewItem* itemAt(juce::TreeViewItem* parent, int index)
{
    return parent != nullptr ? dynamic_cast<MyTreeViewItem*>(parent->getSubItem(index)) : nullptr;
}

std::vector<std::string> childTexts(juce::TreeViewItem* parent)
{
    std::vector<std::string> texts;
    for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
        texts.push_back(itemAt(parent, i)->getDisplayText().toStdString());
    return texts;
}

MyTreeViewItem* header(GlobalSearchComponent& search, const std::string& title)
{
    auto* root = search.getTree().getRootItem();
    for (int i = 0; root != nullptr && i < root->getNumSubItems(); ++i)
        if (itemAt(root, i)->getTitle() == title)
            return itemAt(root, i);
    return nullptr;
}

/** Moves the mouse over a point of a component, through its window. */
void moveMouse(juce::Component& component, juce::Point<int> local)
{
    auto* peer = component.getPeer();
    const auto position = peer->globalToLocal(component.localPointToGlobal(local).toFloat());
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}

TEST_F(GlobalSearchTreeTest, ASectionOfFiveShowsTwoRowsAndShowThreeMoreUntilChosen)
{
    std::vector<GlobalSearchResultRow> presets;
    for (int i = 0; i < 5; ++i)
        presets.push_back(makeRow("Preset " + std::to_string(i), "(My Presets)", 100.0 - i));
    localSections = { { "My Presets", presets, presetsWeight },
                      { "My Traces", { makeRow("Trace", "(My Traces)", 5.0, { "t1", "t2" }) }, 700000000000.0 } };
    search->popupHeight = 60; // small enough to scroll
    type("pre");
    auto* presetsHeader = header(*search, "My Presets");
    ASSERT_NE(presetsHeader, nullptr);
    EXPECT_EQ(childTexts(presetsHeader),
              (std::vector<std::string> { "Preset 0  (My Presets)", "Preset 1  (My Presets)", "Show 3 more  " }));
    EXPECT_EQ(itemAt(presetsHeader, 2)->getKind(), MyTreeViewItem::showMore);
    EXPECT_DOUBLE_EQ(presetsHeader->getScore(), presetsWeight) << "the weight outranks the rows' scores";

    header(*search, "My Traces")->setOpen(false);
    auto* viewport = search->getTree().getViewport();
    viewport->setViewPosition(0, 20);
    const auto scrolled = viewport->getViewPosition();
    ASSERT_GT(scrolled.y, 0);

    itemAt(presetsHeader, 2)->choose();
    EXPECT_EQ(presetsHeader->getNumSubItems(), 2) << "the show-more row removed itself";
    ASSERT_TRUE(pumpMessagesUntil([this] { return header(*search, "My Presets")->getNumSubItems() == 5; }, 2000));
    EXPECT_FALSE(header(*search, "My Traces")->isOpen()) << "openness kept";
    EXPECT_EQ(search->getTree().getViewport()->getViewPosition(), scrolled) << "scroll position kept";
    EXPECT_TRUE(search->isGroupExpanded(header(*search, "My Presets")->getItemIdentifierString()));

    type("pres");
    EXPECT_EQ(header(*search, "My Presets")->getNumSubItems(), 3) << "an edit forgets the expanded groups";
}

TEST_F(GlobalSearchTreeTest, ARowWithThreeSubRowsShowsShowOneMoreUnderlinedInTheSecondaryColour)
{
    localSections = { { "My Traces", { makeRow("Folder", "(My Traces)", 5.0, { "b", "a", "c" }) }, 1.0 } };
    type("fol");
    auto* row = itemAt(header(*search, "My Traces"), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(childTexts(row), (std::vector<std::string> { "  a", "  b", "  Show 1 more" }));
    auto* more = itemAt(row, 2);
    EXPECT_EQ(more->getKind(), MyTreeViewItem::showMore);
    EXPECT_EQ(more->getTitle(), "");

    const int w = 300, h = more->getItemHeight();
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(image);
        more->paintItem(g, w, h);
    }
    // The underline is the only ink below the text (y = 0.91 h); it starts after two spaces.
    juce::Colour strongest;
    for (int y = (int)(0.91 * h) - 1; y <= (int)(0.91 * h) + 1; ++y)
        for (int x = 10; x < 40; ++x)
            if (image.getPixelAt(x, y).getAlpha() > strongest.getAlpha())
                strongest = image.getPixelAt(x, y);
    EXPECT_GT(strongest.getAlpha(), 100);
    EXPECT_NEAR(strongest.getRed(), 0xb7, 6);
    EXPECT_EQ(image.getPixelAt(0, (int)(0.91 * h)).getAlpha(), 0) << "nothing under the two spaces' start";
}

TEST_F(GlobalSearchTreeTest, EqualScoresAreShownInStringCompareOrderOfTheUniqueNames)
{
    localSections = { { "My Presets",
                        { makeRow("cherry", "", 1.0), makeRow("apple", "", 1.0), makeRow("Banana", "", 1.0) },
                        presetsWeight } };
    type("a");
    // The stored order (lower-cased) picks apple and Banana; the tree shows them code-point ordered.
    EXPECT_EQ(childTexts(header(*search, "My Presets")),
              (std::vector<std::string> { "Banana  ", "apple  ", "Show 1 more  " }));
}

TEST_F(GlobalSearchTreeTest, TheFilterBarShowsOnlyTheChosenSection)
{
    localSections = { { "My Presets", { makeRow("Crunch", "(My Presets)", 1.0) }, presetsWeight } };
    answerSearch({ makeItem("amy", "crunch 1"), makeItem("bob", "crunch 2"), makeItem("amy", "crunch 3"),
                   makeItem("amy", "crunch 4") });
    type("crunch");
    search->timerCallback();
    ASSERT_TRUE(pumpMessagesUntil([this] { return !search->isWebSearchInFlight(); }, 8000));

    auto& bar = search->getFilterBar();
    ASSERT_EQ(bar.getSectionButtons().size(), 2u);
    EXPECT_EQ(bar.getSectionButtons().at("My Presets")->getButtonText(), "My Presets (0)") << "counts sub-rows";
    auto& discover = *bar.getSectionButtons().at("Discover");
    EXPECT_EQ(discover.getButtonText(), "Discover (4)");
    EXPECT_TRUE(bar.getAllButton().getToggleState());
    EXPECT_EQ(childTexts(search->getTree().getRootItem()), (std::vector<std::string> { "MY PRESETS  ", "DISCOVER  " }));

    discover.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return bar.getSelectedSection() == "Discover"; }, 2000));
    pumpMessagesFor(20);
    EXPECT_EQ(childTexts(search->getTree().getRootItem()), std::vector<std::string> { "DISCOVER  " });
    EXPECT_FALSE(bar.getAllButton().getToggleState());

    search->setSectionResults("Discover", {}, 0.0);
    EXPECT_EQ(bar.getSectionButtons().count("Discover"), 0u) << "the button goes with its rows";
    EXPECT_TRUE(bar.getAllButton().getToggleState());
    EXPECT_EQ(childTexts(search->getTree().getRootItem()), std::vector<std::string> { "MY PRESETS  " });
}

TEST_F(GlobalSearchTreeTest, ChoosingARowRunsItsActionAndOthersOpenOrClose)
{
    int runs = 0;
    auto row = makeRow("Clean", "(My Presets)", 1.0, { "x" });
    row.action = [&] { ++runs; };
    localSections = { { "My Presets", { row, makeRow("Plain", "(My Presets)", 0.5, { "y" }) }, presetsWeight } };
    type("clean");
    auto* presets = header(*search, "My Presets");
    auto* plain = itemAt(presets, 1);
    ASSERT_TRUE(plain->isOpen());
    plain->choose();
    EXPECT_FALSE(plain->isOpen()) << "no action: it closes";
    presets->choose();
    EXPECT_FALSE(presets->isOpen());
    presets->setOpen(true);

    auto& tree = search->getTree();
    itemAt(presets, 0)->setSelected(true, true);
    EXPECT_TRUE(tree.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(search->getPopup().isVisible()) << "the results close before the action";
}

TEST_F(GlobalSearchTreeTest, HoverMovesTheSelectionExceptWhileSuspended)
{
    localSections = { { "My Presets", { makeRow("One", "", 2.0), makeRow("Two", "", 1.0) }, presetsWeight } };
    type("o");
    auto& tree = search->getTree();
    auto* second = tree.getItemOnRow(2);
    ASSERT_NE(second, nullptr);
    const auto rowCentre = second->getItemPosition(true).getCentre();
    {
        const auto suspended = tree.suspendMouseListening();
        moveMouse(tree, rowCentre);
        EXPECT_FALSE(second->isSelected());
    }
    moveMouse(tree, rowCentre + juce::Point<int>(0, 1));
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(tree.getNumSelectedItems(), 1);
    EXPECT_TRUE(tree.hasKeyboardFocus(false));
}

TEST_F(GlobalSearchTreeTest, RowHeightsFollowTheScale)
{
    localSections = { { "My Presets", { makeRow("One", "", 2.0, { "a" }) }, presetsWeight } };
    type("o");
    auto* presets = header(*search, "My Presets");
    EXPECT_EQ(presets->getItemHeight(), 26);
    EXPECT_EQ(itemAt(presets, 0)->getItemHeight(), 24);
    search->setScale(1.5);
    EXPECT_EQ(presets->getItemHeight(), 39);
    EXPECT_EQ(itemAt(itemAt(presets, 0), 0)->getItemHeight(), 36);
    EXPECT_EQ(search->getTree().getIndentSize(), 30);
}

TEST(GlobalSearchLookAndFeelTest, TheOpenBoxHasASquareLowerHalfAndASeparator)
{
    GlobalSearchComponentTextEditorLookAndFeel lookAndFeel;
    lookAndFeel.setSeparatorColour(juce::Colours::red);
    juce::TextEditor box;
    box.setColour(juce::TextEditor::backgroundColourId, juce::Colours::blue);
    for (const bool open : { false, true })
    {
        box.getProperties().set("MenuIsOpen", open ? "true" : "false");
        juce::Image image(juce::Image::ARGB, 200, 40, true);
        {
            juce::Graphics g(image);
            lookAndFeel.fillTextEditorBackground(g, 200, 40, box);
        }
        EXPECT_EQ(image.getPixelAt(0, 39).getAlpha() == 255, open) << "lower-left corner, open " << open;
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "the upper corners stay round";
        EXPECT_EQ(image.getPixelAt(100, 36) == juce::Colours::red, open) << "separator at 0.9 h";
        EXPECT_EQ(image.getPixelAt(5, 36) == juce::Colours::red, false) << "it spans 5 % to 95 %";
    }
}

TEST(GlobalSearchLookAndFeelTest, TheTriangleFitsTheReducedCentredSquare)
{
    using LF = GlobalSearchComponentTextEditorLookAndFeel;
    EXPECT_EQ(LF::getTriangleArea({ 0.0f, 0.0f, 20.0f, 16.0f }), juce::Rectangle<float>(4.0f, 2.0f, 12.0f, 12.0f));
    EXPECT_EQ(LF::getTriangle(true).getBounds(), juce::Rectangle<float>(0.0f, 0.0f, 1.0f, 0.5f)) << "open: down";
    EXPECT_EQ(LF::getTriangle(false).getBounds(), juce::Rectangle<float>(0.0f, 0.0f, 0.5f, 1.0f)) << "closed: right";
}

TEST_F(GlobalSearchTreeTest, ScreenshotOfThePopupWithResults)
{
    localSections = {
        { "Artist Expansions",
          { makeRow("Crunch Masters", "(Artist Expansions)", 95.0, { "Crunch Masters Clean", "Crunch Lead", "Dry" }) },
          900000000000.0 },
        { "My Presets",
          { makeRow("Rock", "(My Presets)", 90.0, { "Rock Crunch" }), makeRow("Blues", "(My Presets)", 80.0),
            makeRow("Jazz", "(My Presets)", 70.0) },
          presetsWeight },
    };
    answerSearch({ makeItem("amy", "Crunchy Plexi"), makeItem("bob", "Crunch 800"), makeItem("amy", "Dirty") });
    type("crunch");
    search->timerCallback();
    ASSERT_TRUE(pumpMessagesUntil([this] { return !search->isWebSearchInFlight(); }, 8000));
    search->getTree().getItemOnRow(2)->setSelected(true, true);
    const auto image = saveScreenshot(*search, "QuickSearchPopup", juce::Colour(0xff111111));
    EXPECT_EQ(image.getHeight(), 487);
}

} // namespace
