/*
 * Paints sample widgets, popup menus and alert windows in both theme modes and writes one PNG
 * sheet for each mode. The parts are painted into images of their own, placed on the sheet at
 * fixed positions and saved in the gallery directory. The theme belongs to a shared look-and-feel
 * object, so it is switched before the widgets are built and set back to dark at the end. The test
 * checks that the files are written, not what their pixels look like.
 */
#include "EditorFixtures.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/DialogLookAndFeel.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
/** The widgets of one look-and-feel family side by side. */
struct WidgetRow : Component
{
    // Builds and places the widgets. The look for the second combo box may be null, and that box
    // then uses the look of the row. A look passed in is only borrowed and must outlive the row.
    explicit WidgetRow(LookAndFeel* boldCombo)
    {
        normal.setButtonText("Load");
        toggled.setButtonText("On");
        toggled.setToggleState(true, dontSendNotification);
        disabled.setButtonText("Disabled");
        disabled.setEnabled(false);
        alt.setButtonText("Alt text");
        // A look set on the child itself wins over the one it would inherit from the row, so this
        // button keeps its style in both families.
        alt.setLookAndFeel(&BrevantAltTextButtonLookAndFeel::getInstance());
        bold.setButtonText("Bold");
        bold.setLookAndFeel(&BrevantBoldTextButtonLookAndFeel::getInstance());
        // Item ids start at 1 because 0 means no selection in a ComboBox; id 2 is therefore
        // "Analog".
        combo.addItemList({ "Digital", "Analog", "Tape" }, 1);
        combo.setSelectedId(2, dontSendNotification);
        modelCombo.addItemList({ "Digital", "Analog" }, 1);
        modelCombo.setSelectedId(1, dontSendNotification);
        if (boldCombo != nullptr)
            modelCombo.setLookAndFeel(boldCombo);
        horizontal.setSliderStyle(Slider::LinearHorizontal);
        horizontal.setTextBoxStyle(Slider::NoTextBox, true, 0, 0);
        horizontal.setValue(0.6);
        horizontal.setRange(0.0, 1.0);
        horizontal.setValue(0.6, dontSendNotification);
        vertical.setSliderStyle(Slider::LinearVertical);
        vertical.setTextBoxStyle(Slider::NoTextBox, true, 0, 0);
        vertical.setRange(0.0, 1.0);
        vertical.setValue(0.3, dontSendNotification);
        label.setText("Label", dontSendNotification);
        label.setColour(Label::outlineColourId, Colours::grey);
        editor.setText("Text editor");
        tick.setButtonText("Remember");
        tick.setToggleState(true, dontSendNotification);
        tick.setLookAndFeel(&BrevantAltToggleButtonLookAndFeel::getInstance());

        // Five buttons of 100 pixels, 110 apart, start at 10, 120, 230, 340 and 450. The last ends
        // at 550, which leaves a margin of 10 in the row's width of 560.
        int x = 10;
        for (Component* c : std::initializer_list<Component*> { &normal, &toggled, &disabled, &alt, &bold })
        {
            addAndMakeVisible(c);
            c->setBounds(x, 10, 100, 30);
            x += 110;
        }
        addAndMakeVisible(combo);
        combo.setBounds(10, 50, 150, 24);
        addAndMakeVisible(modelCombo);
        modelCombo.setBounds(170, 50, 150, 24);
        addAndMakeVisible(horizontal);
        horizontal.setBounds(330, 50, 150, 20);
        addAndMakeVisible(vertical);
        vertical.setBounds(490, 40, 20, 80);
        addAndMakeVisible(label);
        label.setBounds(10, 90, 100, 24);
        addAndMakeVisible(editor);
        editor.setBounds(120, 90, 150, 24);
        addAndMakeVisible(tick);
        tick.setBounds(280, 90, 160, 24);
        setSize(560, 130);
    }

    // Detaches the children from their looks before the widgets are destroyed. A look set on the
    // row itself is not cleared here; whoever set it does that.
    ~WidgetRow() override
    {
        for (Component* c : getChildren())
            c->setLookAndFeel(nullptr);
    }

    TextButton normal, toggled, disabled, alt, bold;
    ComboBox combo, modelCombo;
    Slider horizontal, vertical;
    Label label;
    TextEditor editor;
    ToggleButton tick;
};

// Draws a menu through the look's own drawing methods, without opening one. Five items of 22
// pixels and a margin of 4 above and below give a height of 118.
Image popupMenu(LookAndFeel& laf)
{
    Image image(Image::ARGB, 200, 5 * 22 + 8, true, SoftwareImageType());
    Graphics g(image);
    laf.drawPopupMenuBackground(g, image.getWidth(), image.getHeight());
    const char* items[] = { "Digital", "Analog", "", "Tape", "Disabled" };
    for (int i = 0; i < 5; ++i)
    {
        const Rectangle<int> area(0, 4 + i * 22, 200, 22);
        // Restores the graphics state after the item, so that a colour or font set for one does
        // not reach the next.
        const Graphics::ScopedSaveState state(g);
        // The flags give the items one state after another: ticked, highlighted, separator,
        // submenu with a shortcut text, and inactive.
        laf.drawPopupMenuItem(g, area, i == 2, i != 4, i == 1, i == 0, i == 3, items[i], i == 3 ? "Ctrl+T" : "",
                              nullptr, nullptr);
    }
    return image;
}

// Paints an alert without showing it. The look is set before the buttons are added, so they are
// laid out with it, and taken off again once the image is made.
Image alertWindow(LookAndFeel& laf)
{
    AlertWindow alert("Error", "The preset could not be loaded.", MessageBoxIconType::WarningIcon);
    alert.setLookAndFeel(&laf);
    alert.addButton("Retry", 1);
    alert.addButton("Close", 0);
    auto image = Ferrox::test::paintComponent(alert);
    alert.setLookAndFeel(nullptr);
    return image;
}

// Saves the image under the gallery directory. A failed ASSERT leaves only this helper and the
// calling test goes on; its later checks look just for the files.
void writePng(const Image& image, const String& name)
{
    const auto dir = File(BREVANT_GALLERY_DIR);
    dir.createDirectory();
    const auto file = dir.getChildFile(name);
    // FileOutputStream appends to an existing file, so the picture of an earlier run has to go
    // first.
    file.deleteFile();
    FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(PNGImageFormat().writeImageToStream(image, out));
}

TEST(GalleryTest, WritesWidgetsOfBothThemesAndTheDialogStyle)
{
    auto& product = BrevantLookAndFeel::getInstance();
    for (const int mode : { 0, 1 })
    {
        product.setThemeMode(mode, true);
        // The change message is delivered by the message loop; running it briefly lets listeners
        // take up the new theme before anything is painted.
        Ferrox::test::pumpFor(20);
        // Declared before the row that borrows it, and so destroyed after it.
        BrevantBoldComboBoxLookAndFeel boldCombo;

        WidgetRow productRow(&boldCombo);
        WidgetRow dialogRow(nullptr);
        dialogRow.setLookAndFeel(&DialogLookAndFeel::getInstance());

        const auto menu = popupMenu(product);
        const auto dialogMenu = popupMenu(DialogLookAndFeel::getInstance());
        const auto alert = alertWindow(getPelivoLookAndFeel());
        const auto productAlert = alertWindow(product);

        // The menus start at y = 300, which is 20 + 2 * 140. Below that there is room for the
        // taller of the menu and the first alert, and 20 more.
        const int width = 580, height = 20 + 2 * 140 + juce::jmax(menu.getHeight(), alert.getHeight()) + 20;
        Image sheet(Image::ARGB, width + alert.getWidth() + productAlert.getWidth(), height, true);
        {
            // The inner block ends the Graphics before the sheet is written out.
            Graphics g(sheet);
            g.fillAll(product.getBackgroundColour());
            g.drawImageAt(Ferrox::test::paintComponent(productRow), 10, 10);
            g.setColour(getDialogPanelColour());
            g.fillRect(0, 150, width, 140);
            g.drawImageAt(Ferrox::test::paintComponent(dialogRow), 10, 155);
            g.drawImageAt(menu, 10, 300);
            g.drawImageAt(dialogMenu, 220, 300);
            g.drawImageAt(alert, width, 10);
            g.drawImageAt(productAlert, width + alert.getWidth(), 10);
        }
        // Must come before the row is destroyed at the end of the loop body, since its destructor
        // clears only the children.
        dialogRow.setLookAndFeel(nullptr);
        writePng(sheet, mode == 0 ? "gallery-dark.png" : "gallery-light.png");
    }
    product.setThemeMode(0, true);
    Ferrox::test::pumpFor(20);
    EXPECT_TRUE(File(BREVANT_GALLERY_DIR).getChildFile("gallery-dark.png").existsAsFile());
    EXPECT_TRUE(File(BREVANT_GALLERY_DIR).getChildFile("gallery-light.png").existsAsFile());
}
} // namespace
