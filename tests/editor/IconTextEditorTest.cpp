/*
 * Tests a text editor with an icon on its left and a clear button on its right. A shared fixture
 * gives it a size of 200 x 30 and two single-colour squares, so positions can be worked out from
 * the height and recolouring shows in one pixel. The icon is set after the size and needs another
 * layout, which is why several tests call resized() first. Nothing is on screen, so the editor
 * never has the focus; the click and the change message arrive through the message loop.
 */
#include "EditorFixtures.h"

#include "editor/IconTextEditor.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
/** A square drawable filled with one colour, so that colour replacement is visible. */
std::unique_ptr<Drawable> squareIcon(Colour colour)
{
    // The fill must be the same colour that is later named to the editor with the icon, because
    // that is the colour it looks for when it recolours.
    auto path = std::make_unique<DrawablePath>();
    Path square;
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    path->setPath(square);
    path->setFill(colour);
    return path;
}

class IconTextEditorTest : public ::testing::Test
{
protected:
    IconTextEditorTest()
    {
        editor.setSize(200, 30);
        editor.setIcon(icon.get(), Colours::red);
        editor.setClearButton(cross.get(), Colours::blue);
    }

    // The drawables stand before the editor so that they exist when its pointers are set and are
    // destroyed after it.
    std::unique_ptr<Drawable> icon = squareIcon(Colours::red);
    std::unique_ptr<Drawable> cross = squareIcon(Colours::blue);
    IconTextEditor editor { "search" };
};

// At height 30 the icon is 30 / 2 = 15 pixels, at x 5 and y (30 - 15) / 2 = 7.5. With 5 pixels on
// both sides the inset is 25. The clear button mirrors it at 200 - 5 - 15 = 180, with its y cut to
// 7.
TEST_F(IconTextEditorTest, LaysOutIconClearButtonInsetsAndFontFromTheHeight)
{
    editor.resized(); // the icon takes effect at the next layout
    EXPECT_EQ(editor.getIconBounds(), Rectangle<float>(5.0f, 7.5f, 15.0f, 15.0f));
    EXPECT_EQ(editor.getLeftInset(), 25);
    ASSERT_NE(editor.getClearButton(), nullptr);
    EXPECT_EQ(editor.getClearButton()->getName(), "buttonClear");
    EXPECT_EQ(editor.getClearButton()->getBounds(), Rectangle<int>(180, 7, 15, 15));
    EXPECT_EQ(editor.getRightInset(), 25);
    EXPECT_FLOAT_EQ(editor.getFont().getHeight(), 15.0f);
    EXPECT_EQ(editor.getBorder(), BorderSize<int>(0, 25, 0, 25));

    // The order is top, left, bottom, right. The insets are added to the caller's sides: 4 + 25 =
    // 29 and 6 + 25 = 31.
    editor.setBorder(BorderSize<int>(3, 4, 3, 6));
    EXPECT_EQ(editor.getBorder(), BorderSize<int>(0, 29, 0, 31)); // the caller's top and bottom are not kept

    // Without the two drawables the insets are 0 and the caller's 4 and 6 come back, so the editor
    // has to remember them apart from the sum.
    editor.setIcon(nullptr, {});
    editor.setClearButton(nullptr, {});
    EXPECT_EQ(editor.getClearButton(), nullptr);
    EXPECT_EQ(editor.getLeftInset(), 0);
    EXPECT_EQ(editor.getBorder(), BorderSize<int>(0, 4, 0, 6));
}

TEST_F(IconTextEditorTest, StartsWithItsColourIdsUnsetAndTransparentFrame)
{
    for (const int id : { 1000, 1001, 1002, (int)TextEditor::backgroundColourId, (int)TextEditor::outlineColourId,
                          (int)TextEditor::focusedOutlineColourId })
        EXPECT_TRUE(editor.findColour(id).isTransparent()) << id;
    EXPECT_FALSE(editor.isMultiLine());
}

// The texts are set without a change message, and the button must follow them all the same.
// Read-only hides it although the text stays.
TEST_F(IconTextEditorTest, ClearButtonShowsOnlyForEditableText)
{
    auto& clear = *editor.getClearButton();
    EXPECT_FALSE(clear.isVisible());
    editor.setText("amp", false);
    EXPECT_TRUE(clear.isVisible());
    editor.setText({}, false);
    EXPECT_FALSE(clear.isVisible());

    editor.setText("amp", false);
    editor.setReadOnly(true);
    EXPECT_FALSE(clear.isVisible());
    editor.setReadOnly(false);
    EXPECT_TRUE(clear.isVisible());

    // Unfocused (nothing is on screen here), the flag alone decides.
    editor.setClearButtonAlwaysVisible(false);
    EXPECT_FALSE(clear.isVisible());
    editor.setClearButtonAlwaysVisible(true);
    EXPECT_TRUE(clear.isVisible());
}

TEST_F(IconTextEditorTest, ClearClickCallsBackThenEmptiesTheTextWithAChangeMessage)
{
    struct Listener : TextEditor::Listener
    {
        void textEditorTextChanged(TextEditor&) override { ++changes; }
        int changes = 0;
    } listener;
    editor.addListener(&listener);
    editor.setText("crunch", false);

    String textSeenByCallback;
    // The callback has to run while the text is still there, so that it can use what is about to
    // be cleared.
    editor.onClear = [&] { textSeenByCallback = editor.getText(); };
    editor.getClearButton()->triggerClick();
    // triggerClick() and the editor's change message are both delivered later by the message loop,
    // so the result has to be waited for.
    Ferrox::test::pumpUntil([&] { return listener.changes > 0; });

    EXPECT_EQ(textSeenByCallback, "crunch");
    EXPECT_TRUE(editor.isEmpty());
    // Exactly one: setting "crunch" was silent, and clearing counts once.
    EXPECT_EQ(listener.changes, 1);
    EXPECT_FALSE(editor.getClearButton()->isVisible());
    // The listener is a local of this test and must be gone from the editor before it is
    // destroyed.
    editor.removeListener(&listener);
}

TEST_F(IconTextEditorTest, ColourIdsRecolourTheIconAndTheClearButton)
{
    editor.setText("x", false);
    editor.resized();
    auto image = Ferrox::test::paintComponent(editor);
    // Both points lie in the middle of their squares, away from blended edges: the icon spans x 5
    // to 20, the button 180 to 195.
    EXPECT_EQ(image.getPixelAt(12, 15).getARGB(), Colours::red.getARGB()); // the colour given with it
    EXPECT_EQ(image.getPixelAt(187, 14).getARGB(), Colours::blue.getARGB());

    editor.setColour(IconTextEditor::iconColourId, Colours::lime);
    editor.setColour(IconTextEditor::clearButtonColourId, Colours::yellow);
    image = Ferrox::test::paintComponent(editor);
    EXPECT_EQ(image.getPixelAt(12, 15).getARGB(), Colours::lime.getARGB());
    EXPECT_EQ(image.getPixelAt(187, 14).getARGB(), Colours::yellow.getARGB());

    // Unfocused, the focused colour is not used.
    editor.setColour(IconTextEditor::iconFocusedColourId, Colours::magenta);
    image = Ferrox::test::paintComponent(editor);
    EXPECT_EQ(image.getPixelAt(12, 15).getARGB(), Colours::lime.getARGB());
}

// Counts the columns that hold a bright pixel. Columns below 21 are skipped because the red icon
// there would count as bright too, and the break counts a column once.
TEST_F(IconTextEditorTest, PlaceholderIsDrawnRightOfTheIconWhileEmpty)
{
    editor.resized();
    editor.setPlaceholderText("Search");
    editor.setPlaceholderColour(Colours::white);
    const auto drawn = Ferrox::test::paintComponent(editor, Colours::black);
    int brightColumns = 0;
    int leftmost = 1000;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 30; ++y)
            if (x >= 21 && drawn.getPixelAt(x, y).getBrightness() > 0.5f)
            {
                ++brightColumns;
                leftmost = jmin(leftmost, x);
                break;
            }
    EXPECT_GT(brightColumns, 10);
    // If nothing was drawn, leftmost would still be 1000 and pass, so the count above is needed as
    // well.
    EXPECT_GE(leftmost, 25);

    editor.setText("a", false);
    const auto withText = Ferrox::test::paintComponent(editor, Colours::black);
    // The typed text is drawn in the editor's own text colour; the placeholder is gone from its far end.
    EXPECT_LT(withText.getPixelAt(leftmost + 30, 15).getBrightness(), 0.5f);
}
} // namespace
