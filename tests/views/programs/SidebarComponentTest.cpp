/*
 * Tests the sidebar against a fake processor and a fake editor: which section is selected, what
 * the Save and Settings menus offer, and which editor calls each choice makes. The fixture
 * prepares the bank and current program before the sidebar is built. Commands go in through
 * pressSection and the menu result handlers, and effects are read from the editor's recorded
 * calls, the sidebar's getters or the shared look and feel. Work that runs through the message
 * loop or the periodic refresh is awaited before it is checked.
 */
#include "views/programs/SidebarComponent.h"
#include "support/SetUpBanks.h"

#include "FakeProgramViewsProcessor.h"
#include "FakeSidebarNavigation.h"
#include "FakeUserPresetsPanel.h"

#include "core/Variant.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/EditorFixtures.h"
#include "editor/ThemeImageSource.h"
#include "framework/PluginGlobalSettings.h"
#include "online/update/PluginVersionChecker.h"
#include "support/ModalAlertDriver.h"
#include "support/TemporaryFolder.h"
#include "views/programs/ProgramManagerComponent.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::test::FakeProgramViewsProcessor;
using Ferrox::test::FakeSidebarNavigation;
using Ferrox::test::makeViewsBank;
using Ferrox::test::makeViewsProgram;
using Section = SidebarComponent::Section;
using View = SidebarNavigation::View;

/** Keeps the update row's checker off the network. */
bool offlineUpdateChecks()
{
    // The result is a constant true, which setUpProcessor passes on so that the whole setup can
    // run in a member initialiser.
    Ferrox::online::PluginVersionChecker::setServiceAddress("http://127.0.0.1:9");
    return true;
}

// Flattens a menu into its item texts, going into submenus, with a submenu's own item ahead of its
// entries. With states asked for, a disabled item named Save becomes "Save (off)", and a ticked
// one gets " (ticked)" after that.
juce::StringArray itemTexts(const juce::PopupMenu& menu, bool withStates = false)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Headers and separators are left out, so indexes into the result count selectable items
        // only.
        if (item.isSectionHeader || item.isSeparator)
            continue;
        auto text = item.text;
        if (withStates)
            text << (item.isEnabled ? "" : " (off)") << (item.isTicked ? " (ticked)" : "");
        texts.add(text);
    }
    return texts;
}

class SidebarComponentTest : public ::testing::Test
{
protected:
    // Runs while the members are being initialised, ahead of the sidebar's constructor. Crunch
    // starts with the pack "Alpha", the value the undo test expects to get back.
    bool setUpProcessor()
    {
        Ferrox::testing::setUpBanks(processor.application)
            ->addOrReplaceProgramBank(
                makeViewsBank("Rock", { makeViewsProgram("Crunch", { { "ProfilePack", "Alpha" } }) }), true);
        auto& bank = *Ferrox::testing::setUpBanks(processor.application)->getCurrentProgramBank();
        // The program is looked up by name, so the fixture does not depend on its position in the
        // bank.
        bank.setCurrentProgramIndex(bank.indexOfProgram(Ferrox::String("Crunch")));
        return offlineUpdateChecks();
    }

    // Looked up afresh on each call, so it follows the bank's current program.
    Ferrox::Program& current()
    {
        return *Ferrox::testing::setUpBanks(processor.application)->getCurrentProgramBank()->getCurrentProgram();
    }

    // The sidebar does its full refresh once in every getFullRefreshDivider() calls. Running that
    // many in a row covers one, wherever its count stood before.
    void fullRefresh()
    {
        for (int i = 0; i < sidebar.getFullRefreshDivider(); ++i)
            sidebar.refreshControls(true);
    }

    FakeProgramViewsProcessor processor;
    FakeSidebarNavigation editor;
    // Exists for its side effect. Members are initialised in the order they are declared, so this
    // must stay after processor and before sidebar.
    const bool ready = setUpProcessor();
    SidebarComponent sidebar { processor, editor, "Sidebar" };
};

TEST_F(SidebarComponentTest, UndoAndRedoFollowTheHistoryWithinOneFullRefresh)
{
    // With no history yet, both buttons must be hidden after a refresh.
    fullRefresh();
    EXPECT_FALSE(sidebar.getUndoButton().isVisible());
    EXPECT_FALSE(sidebar.getRedoButton().isVisible());

    // One undoable edit, Alpha to Beta, gives something to undo and nothing to redo.
    ASSERT_TRUE(processor.application
                    .setProgramMetadataUndoable(Ferrox::String("ProfilePack"), Ferrox::Variant(Ferrox::String("Beta")))
                    .ok);
    fullRefresh();
    EXPECT_TRUE(sidebar.getUndoButton().isVisible());
    EXPECT_FALSE(sidebar.getRedoButton().isVisible());

    // triggerClick only posts the click, so the test waits until the history is used up before it
    // refreshes.
    sidebar.getUndoButton().triggerClick();
    Ferrox::test::pumpMessagesUntil([&] { return !processor.application.undoRedoHandler.canUndo(); }, 2000);
    fullRefresh();
    EXPECT_FALSE(sidebar.getUndoButton().isVisible());
    EXPECT_TRUE(sidebar.getRedoButton().isVisible());
    EXPECT_EQ(processor.application.getProgramMetadata(Ferrox::String("ProfilePack")).toString(), "Alpha");
}

TEST_F(SidebarComponentTest, SaveIsOfferedOnlyForAChangedOrUnsavedEditableProgram)
{
    // One row sets the whole state that decides whether Save is enabled; expected is the answer.
    struct Case
    {
        const char* name;
        bool readOnly, modified, unsaved, expected;
    };
    const Case cases[] = {
        { "Crunch", false, false, false, false }, // stored, unchanged
        { "Crunch", false, true, false, true },   // modified
        { "Crunch", false, false, true, true },   // new, never stored
        { "Crunch", true, true, true, false },    // read-only
        { "Default", false, true, true, false },  // the placeholder
    };
    for (const auto& c : cases)
    {
        // Each row rewrites the same program, so all four properties are set every time and
        // nothing carries over from the row before.
        auto& program = current();
        program.setName(Ferrox::String(c.name));
        program.setModified(c.modified);
        program.setUnsaved(c.unsaved);
        program.setReadOnly(c.readOnly);
        EXPECT_EQ(sidebar.canSaveCurrentProgram(), c.expected) << c.name << c.readOnly << c.modified << c.unsaved;
        // Only the Save item changes with the state. The other two must stay enabled in every row,
        // since they show no " (off)".
        EXPECT_EQ(itemTexts(sidebar.createSaveMenu(), true).joinIntoString(","),
                  juce::String(c.expected ? "Save" : "Save (off)") + ",Save As New Preset,Create Preset Folder");
        // Leaves the program writable again before the next row renames it.
        program.setReadOnly(false);
    }
}

TEST_F(SidebarComponentTest, DiscoverTwiceOpensThenClosesAndIsSelectedOnlyOnPageOne)
{
    sidebar.pressSection(Section::discover);
    EXPECT_EQ(editor.discoverPage, 1);
    EXPECT_TRUE(sidebar.getSectionHeader(Section::discover)->isSelected());
    // A second press on an open Discover closes it. No other view is showing in the fake editor,
    // so the selection falls back to none.
    sidebar.pressSection(Section::discover);
    EXPECT_EQ(editor.discoverPage, 0);
    EXPECT_FALSE(sidebar.getSectionHeader(Section::discover)->isSelected());
    EXPECT_EQ(sidebar.getSelectedSection(), Section::none);

    sidebar.pressSection(Section::myProfile);
    EXPECT_EQ(sidebar.getSelectedSection(), Section::myProfile);
}

TEST_F(SidebarComponentTest, SelectionFollowsThePriorityOfTheShownViews)
{
    // Four candidates compete here: the library tabs, favourites, the tracer and Discover on page
    // 1. The library must win.
    editor.showing = { View::libraryTabs, View::favouritesBrowser, View::tracer };
    editor.discoverPage = 1;
    sidebar.updateSelectedSection();
    EXPECT_EQ(sidebar.getSelectedSection(), Section::myLibrary);
    editor.showing.insert(View::softwareUpdate);
    // The new view is noticed by the periodic refresh alone, without a direct call to
    // updateSelectedSection.
    fullRefresh();
    EXPECT_EQ(sidebar.getSelectedSection(), Section::softwareUpdate);
    // Exactly one header may be selected, so the loop also checks that the library's header was
    // cleared.
    for (int i = 0; i < SidebarComponent::numSections; ++i)
        EXPECT_EQ(sidebar.getSectionHeader((Section)i)->isSelected(), (Section)i == Section::softwareUpdate) << i;
    // discoverPage is still 1, so this also shows that the tracer outranks Discover.
    editor.showing = { View::tracer };
    sidebar.updateSelectedSection();
    EXPECT_EQ(sidebar.getSelectedSection(), Section::captureMyGear);
}

TEST_F(SidebarComponentTest, RowsRunTheirEditorSteps)
{
    sidebar.pressSection(Section::myFavorites);
    sidebar.pressSection(Section::captureMyGear);
    sidebar.pressSection(Section::softwareUpdate);
    // Favourites and capture each close Discover before their own step, hence "discover 0" twice.
    // Order matters in this string, as it is the order the editor received the calls.
    EXPECT_EQ(editor.calls.joinIntoString(","), "discover 0,favourites reset,discover 0,tracer 0 1 -1,-1");
    EXPECT_TRUE(editor.isViewShowing(View::tracer));
    EXPECT_FALSE(editor.isViewShowing(View::favouritesBrowser));
    EXPECT_EQ(sidebar.getSelectedSection(), Section::softwareUpdate);
}

TEST_F(SidebarComponentTest, SettingsMenuOffersAudioAndMidiOnlyInTheStandalone)
{
    EXPECT_EQ(itemTexts(sidebar.createSettingsMenu()).joinIntoString(","),
              "Plugin Size,Small,Medium,Large,Appearance,Light,Dark,User Manual," + SidebarComponent::getVersionLine());
    // Pins the exact text, so a new version number or another processor architecture needs a new
    // expected string.
    EXPECT_EQ(SidebarComponent::getVersionLine(), "v2.7.4 2025.12 x86_64");

    // The wrapper type is picked up by the next processor to be constructed. It is set back right
    // after, so that later processors are not taken for standalone ones.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    FakeProgramViewsProcessor standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    SidebarComponent standaloneSidebar(standalone, editor, "Sidebar");
    EXPECT_EQ(itemTexts(standaloneSidebar.createSettingsMenu())[0], "Audio & MIDI");
}

TEST_F(SidebarComponentTest, SizeItemsScaleTheEditorsBaseSize)
{
    // Taking medium as 1, small is 0.75 and large 1.25. For the height of 843 that gives 632.25
    // and 1053.75, expected as 632 and 1053, so fractions are cut off and not rounded.
    for (const int id :
         { SidebarComponent::smallSizeId, SidebarComponent::mediumSizeId, SidebarComponent::largeSizeId })
        sidebar.handleSettingsMenuResult(id);
    EXPECT_EQ(editor.calls.joinIntoString(","), "size 981x632,size 1308x843,size 1635x1053");
}

TEST_F(SidebarComponentTest, LightIsWrittenToTheSettingsFileBeforeTheThemeChanges)
{
    // Reads the settings file from inside the change callback, so it records what was on disk at
    // the moment listeners were told. A file without the property gives -1, which matches neither
    // theme.
    struct ThemeWatcher : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override
        {
            const auto file = PluginGlobalSettings::getInstance().getSettingsFile().toJuceFile();
            const auto json = juce::JSON::parse(file.loadFileAsString());
            storedAtChange = (int)json.getProperty("GUI Theme", -1);
            ++changes;
        }
        int storedAtChange = -1;
        int changes = 0;
    } watcher;
    auto& laf = BrevantLookAndFeel::getInstance();
    laf.addChangeListener(&watcher);
    sidebar.handleSettingsMenuResult(SidebarComponent::lightThemeId);
    EXPECT_EQ(laf.getThemeMode(), 1);
    // The mode changes at once, but listeners are told through the message loop, so the callback
    // has to be waited for.
    Ferrox::test::pumpMessagesUntil([&] { return watcher.changes > 0; }, 2000);
    EXPECT_EQ(watcher.storedAtChange, 1);
    // Index 5 follows Plugin Size, Small, Medium, Large and Appearance.
    EXPECT_EQ(itemTexts(sidebar.createSettingsMenu(), true)[5], "Light (ticked)");

    // Checks the way back and also returns the shared look and feel to dark for the tests that
    // follow.
    sidebar.handleSettingsMenuResult(SidebarComponent::darkThemeId);
    Ferrox::test::pumpMessagesUntil([&] { return watcher.changes > 1; }, 2000);
    // The look and feel outlives this local watcher, so the watcher must be taken off its list
    // before the test ends.
    laf.removeChangeListener(&watcher);
    EXPECT_EQ(watcher.storedAtChange, 0);
    EXPECT_EQ(laf.getThemeMode(), 0);
}

TEST_F(SidebarComponentTest, LayoutPlacesRowsAndFootButtons)
{
    // The test sets no size first, so these are the bounds the sidebar gives itself.
    ASSERT_EQ(sidebar.getBounds(), juce::Rectangle<int>(0, 0, 182, 758));
    EXPECT_EQ(sidebar.getSectionStack().getBounds(), juce::Rectangle<int>(0, 0, 182, 758));
    // The centre of this button is at 31, 732, on the same line as the three buttons below.
    EXPECT_EQ(sidebar.getSettingsButton().getBounds(), juce::Rectangle<int>(21, 722, 20, 20));
    EXPECT_EQ(sidebar.getSaveButton().getBounds().getCentre(), juce::Point<int>(72, 732));
    EXPECT_EQ(sidebar.getUndoButton().getBounds().getCentre(), juce::Point<int>(109, 732));
    EXPECT_EQ(sidebar.getRedoButton().getBounds().getCentre(), juce::Point<int>(150, 732));
    EXPECT_EQ(sidebar.getSettingsButton().getTooltip(), "Global Settings");
    EXPECT_EQ(sidebar.getSaveButton().getName(), "buttonSave");
    for (int i = 0; i < SidebarComponent::numSections; ++i)
        EXPECT_EQ(sidebar.getSectionStack().getPanelSizes()[(size_t)i].minSize, 35) << i;

    // Twice the width and height: the minimum row height must follow, from 35 to 70.
    sidebar.setSize(364, 1516);
    for (int i = 0; i < SidebarComponent::numSections; ++i)
        EXPECT_EQ(sidebar.getSectionStack().getPanelSizes()[(size_t)i].minSize, 70) << i;
    EXPECT_EQ(sidebar.getSectionHeader(Section::softwareUpdate)->getName(), "SoftwareUpdateSidebarComponent");
}

TEST_F(SidebarComponentTest, SaveMenuAsksTheUserPresetsManagerAfterShowingMyPresets)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File root(juce::String(folder.child("Presets")));
    auto heldBanks = Ferrox::testing::setUpBanks(processor.application);
    auto& banks = *heldBanks;
    ProgramManager programs(processor.application.getProgramBanks(), root, "bvup", "Preset");
    Ferrox::test::UserPresetsPanel manager;
    manager.setBaseSize(600, 400);
    manager.initialiseTree(&programs, &banks, root, "bvup", "Preset", "Tree");
    // The sidebar reaches the preset panel through the editor, so this must be set before a save
    // menu item runs.
    editor.manager = &manager;

    // This first command also switches to My Presets, which accounts for the one "tab 0" checked
    // further down.
    sidebar.handleSaveMenuResult(SidebarComponent::createFolderId);
    ASSERT_NE(manager.getCurrentDialog(), nullptr);
    EXPECT_EQ(manager.getCurrentDialog()->getName(), "Create New Folder");
    EXPECT_EQ(manager.getCurrentDialog()->getTextEditorContents("BankName"), "New Folder");
    // Closes the folder dialog without confirming it, so that the next command opens a dialog of
    // its own.
    manager.getCurrentDialog()->exitModalState(0);
    Ferrox::test::pumpFor(20);

    // My Presets already shows: no second switch (which would hide the tabs).
    sidebar.handleSaveMenuResult(SidebarComponent::saveAsNewId);
    ASSERT_NE(manager.getCurrentDialog(), nullptr);
    EXPECT_EQ(manager.getCurrentDialog()->getTextEditorContents("ProgramName"), "New Preset");
    EXPECT_EQ(editor.calls.joinIntoString(","), "tab 0");
    EXPECT_TRUE(editor.isViewShowing(View::libraryTabs));
    manager.getCurrentDialog()->exitModalState(0);
    Ferrox::test::pumpFor(20);
    // The panel is a local of this test and the editor outlives it, so the pointer is cleared
    // here.
    editor.manager = nullptr;
}

/** The sidebar in both themes with a row selected and both history buttons, for a look. */
TEST_F(SidebarComponentTest, ScreenshotsInBothThemes)
{
    Ferrox::test::installTestArchive();
    // The icons are drawn from the test archive, so the provider has to be set before updateIcons
    // runs.
    ThemeImageSource::setDrawableProvider(ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
    auto& laf = BrevantLookAndFeel::getInstance();
    // Two edits and one undo leave the history in the middle: Beta can still be undone and Gamma
    // redone, so both buttons show.
    ASSERT_TRUE(processor.application
                    .setProgramMetadataUndoable(Ferrox::String("ProfilePack"), Ferrox::Variant(Ferrox::String("Beta")))
                    .ok);
    ASSERT_TRUE(processor.application
                    .setProgramMetadataUndoable(Ferrox::String("ProfilePack"), Ferrox::Variant(Ferrox::String("Gamma")))
                    .ok);
    (void)processor.application.undoRedoHandler.undo();
    editor.showing = { View::libraryTabs };
    for (const int theme : { 0, 1 })
    {
        laf.setThemeMode(theme, false);
        // The icons are renewed after the mode is set, so that the picture shows those of the
        // theme under test.
        sidebar.updateIcons();
        sidebar.setVisible(true);
        fullRefresh();
        sidebar.refreshAll();
        const auto image = Ferrox::test::paintComponent(sidebar, laf.getPanelColour());
        const auto file = juce::File(BREVANT_SCREENSHOT_DIR)
                              .getChildFile(juce::String("Sidebar_") + (theme == 0 ? "dark" : "light") + ".png");
        file.getParentDirectory().createDirectory();
        // A FileOutputStream starts at the end of an existing file, so an old picture is deleted
        // or the new one would be appended to it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        EXPECT_TRUE(sidebar.getSectionHeader(Section::myLibrary)->isSelected());
    }
    // The look and feel is shared by all tests, so the dark mode is put back after the light
    // picture.
    laf.setThemeMode(0, false);
}
} // namespace
