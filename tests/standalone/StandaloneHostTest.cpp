// Built with the deliverables' editor and tracer installations: the holder makes the processor through
// createPluginFilter() and the editor comes from createEditor(), with nothing installed by the test.
#include "editor/BrevantLookAndFeel.h"
#include "editor/shell/BrevantMainEditor.h"
#include "standalone/StandalonePluginEditor.h"
#include "standalone/StandalonePluginHolder.h"
#include "support/ColourContrast.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"
#include "views/devices/EffectsComponent.h"
#include "views/programs/AudioSettingsDialogSeam.h"
#include "views/programs/SidebarComponent.h"

#include <gtest/gtest.h>

#include <memory>

// Hands back a raw pointer that the caller owns; the tests that call it directly wrap it in a
// unique_ptr.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Iterates without recursion, so a submenu adds its own title but not its entries. The menu's
// order is kept, which lets a test check which item comes first.
juce::StringArray topLevelItems(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.add(it.getItem().text);
    return texts;
}

// Searches the windows now on the desktop and returns nullptr while none matches, so it can serve
// as a polling condition. The pointer does not own the dialog.
juce::Component* findDialog(const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(i));
            dialog != nullptr && dialog->getName() == title)
            return dialog;
    return nullptr;
}

/** The processor and editor a host of each kind makes, each closed before the processor goes. */
class StandaloneHostTest : public ::testing::Test
{
protected:
    StandaloneHostTest()
        : settings(juce::File(folder.child("test.settings")), juce::PropertiesFile::Options())
    {
    }

    // The holder gets a bare pointer to the fixture's settings. They outlive it because a test's
    // local holder is destroyed before the fixture's members.
    std::unique_ptr<StandalonePluginHolder> makeHolder()
    {
        juce::Array<StandalonePluginHolder::PluginInOuts> channels;
        channels.add({ 2, 2 });
        return std::make_unique<StandalonePluginHolder>(&settings, false, juce::String(), nullptr, channels, false);
    }

    // Returns the processor's active editor, making one if there is none. A failed cast only
    // records a failure here, so callers must still assert before they use the pointer. The caller
    // ends the editor with close() before the processor is destroyed.
    static BrevantMainEditor* open(juce::AudioProcessor& processor)
    {
        auto* editor = dynamic_cast<BrevantMainEditor*>(processor.createEditorIfNeeded());
        EXPECT_NE(editor, nullptr);
        return editor;
    }

    static void close(juce::AudioProcessor& processor)
    {
        // The processor is told first, so that it drops its active editor pointer before the
        // object behind it is deleted. Without an active editor nothing happens.
        if (auto* editor = processor.getActiveEditor())
        {
            processor.editorBeingDeleted(editor);
            delete editor;
        }
    }

    // Declared before settings because the constructor asks it for the file's path. Destruction
    // runs the other way, so the settings go while the folder still exists.
    Ferrox::test::TemporaryFolder folder;
    juce::PropertiesFile settings;
};

TEST_F(StandaloneHostTest, TheHoldersProcessorIsTheStandalonesWithAudioMidiTempoAndTap)
{
    auto holder = makeHolder();
    auto& processor = *holder->getProcessor();
    EXPECT_EQ(processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    auto* editor = open(processor);
    ASSERT_NE(editor, nullptr);
    const auto items = topLevelItems(editor->getSidebar().createSettingsMenu());
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items[0], "Audio & MIDI");

    auto& effects = editor->getEffectsView();
    EXPECT_TRUE(effects.hasTempoControls());
    // Checking the parent shows that the caption is really placed in the view and does not merely
    // exist as a member.
    EXPECT_EQ(effects.tempoCaption.getParentComponent(), &effects);
    EXPECT_EQ(effects.tapButton.getParentComponent(), &effects);
    EXPECT_EQ(effects.tapButton.getButtonText(), "TAP");

    // "Audio & MIDI" opens the holder's dialog.
    editor->getSidebar().handleSettingsMenuResult(SidebarComponent::audioMidiId);
    // The dialog need not be up when the menu handler returns, so messages are pumped until it
    // appears.
    ASSERT_TRUE(Ferrox::test::pumpUntil([] { return findDialog("Audio/MIDI Settings") != nullptr; }));
    // The dialog is a desktop window of its own, so closing the editor would not remove it. It
    // goes first, while the editor and the holder still exist.
    delete findDialog("Audio/MIDI Settings");
    close(processor);

    // The processor belongs to the holder, so the reference above dangles from here on. That is
    // why the editor was closed first.
    holder.reset();
    EXPECT_FALSE(AudioSettingsDialogSeam::open()) << "no opener outlives its holder";
}

TEST_F(StandaloneHostTest, APluginHostsProcessorHasNeitherAudioMidiNorTempo)
{
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    EXPECT_EQ(processor->wrapperType, juce::AudioProcessor::wrapperType_Undefined);
    // A holder's processor does not leave its type to the next one.
    makeHolder().reset();
    // Made after a holder has come and gone: a standalone type left behind in shared state would
    // show up in this processor.
    std::unique_ptr<juce::AudioProcessor> next(createPluginFilter());
    EXPECT_EQ(next->wrapperType, juce::AudioProcessor::wrapperType_Undefined);
    next.reset();

    auto* editor = open(*processor);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(topLevelItems(editor->getSidebar().createSettingsMenu()).contains("Audio & MIDI"));
    EXPECT_FALSE(editor->getEffectsView().hasTempoControls());
    // The button is a member of the view either way; without tempo controls it has no parent and
    // so is not shown.
    EXPECT_EQ(editor->getEffectsView().tapButton.getParentComponent(), nullptr);
    close(*processor);
}

TEST_F(StandaloneHostTest, APluginSizeFromTheSettingsMenuKeepsTheWindowOnTheScreen)
{
    juce::Array<StandalonePluginHolder::PluginInOuts> channels;
    channels.add({ 2, 2 });
    StandalonePluginEditor window("Brevant", juce::Colours::black, &settings, false, {}, nullptr, channels, false);
    window.setVisible(true);
    auto* editor = dynamic_cast<BrevantMainEditor*>(window.getMainContent()->getEditor());
    ASSERT_NE(editor, nullptr);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window.getScreenBounds());
    ASSERT_NE(display, nullptr);
    // The user area leaves out panels and taskbars, so the limits below are tighter than the full
    // display.
    const auto area = display->userArea;

    for (const int size : { SidebarComponent::mediumSizeId, SidebarComponent::largeSizeId })
    {
        // Small, low on the screen: the next size grows the window past the bottom unless it moves.
        editor->getSidebar().handleSettingsMenuResult(SidebarComponent::smallSizeId);
        // With an area bottom of 1080 and a window 600 high, the top goes to 470 and 10 pixels
        // stay free. Growing to 800 without moving would end at 1270, 190 pixels too low.
        window.setTopLeftPosition(area.getX() + 40, area.getBottom() - window.getHeight() - 10);
        editor->getSidebar().handleSettingsMenuResult(size);
        const auto bounds = window.getBounds();
        // The window must be at least as high as its editor, which shows that it followed the new
        // size before its position is judged.
        ASSERT_GT(bounds.getHeight(), editor->getHeight() - 1) << size;
        // A window larger than the screen keeps its top-left corner, and the title bar, on it.
        if (bounds.getHeight() <= area.getHeight())
            EXPECT_LE(bounds.getBottom(), area.getBottom()) << size;
        else
            EXPECT_EQ(bounds.getY(), area.getY()) << size;
        if (bounds.getWidth() <= area.getWidth())
            EXPECT_LE(bounds.getRight(), area.getRight()) << size;
        else
            EXPECT_EQ(bounds.getX(), area.getX()) << size;
        // Holds in both cases: moving up to fit the bottom must not push the title bar above the
        // area.
        EXPECT_GE(bounds.getY(), area.getY()) << size;
    }
}

TEST_F(StandaloneHostTest, TheTempoCaptionReadsAtFourAndAHalfToOneInBothThemes)
{
    auto holder = makeHolder();
    auto* editor = open(*holder->getProcessor());
    ASSERT_NE(editor, nullptr);
    // The editor has no window around it in this test, so it is put on the desktop itself.
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->showDeviceView(BrevantMainEditor::effectsIndex);
    auto& effects = editor->getEffectsView();
    ASSERT_TRUE(effects.hasTempoControls());
    for (const int theme : { SidebarComponent::lightThemeId, SidebarComponent::darkThemeId })
    {
        editor->getSidebar().handleSettingsMenuResult(theme);
        // Delivers the theme's change message now instead of on a later turn of the message loop,
        // so the colours read below belong to this theme.
        BrevantLookAndFeel::getInstance().dispatchPendingMessages();
        editor->refreshAll();
        // The page beside the caption's text (its label border leaves the corner clear).
        const auto corner = effects.getLocalPoint(&effects.tempoCaption, juce::Point<int>(1, 1));
        // Renders a single pixel of the effects view, children included, so the background is the
        // colour actually painted and not one looked up by id.
        const auto page = effects.createComponentSnapshot({ corner.x, corner.y, 1, 1 }, true, 1.0f).getPixelAt(0, 0);
        EXPECT_GE(Ferrox::test::contrastRatio(effects.tempoCaption.findColour(juce::Label::textColourId), page), 4.5)
            << "theme item " << theme;
    }
    close(*holder->getProcessor());
}

} // namespace
