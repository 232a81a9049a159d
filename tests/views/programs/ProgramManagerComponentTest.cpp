/*
 * Drives a ProgramManagerComponent through a recording subclass, working on real banks whose
 * programs are stored as files in a temporary folder. The fixture fills the banks, stores every
 * program, picks Rock/Crunch as current and only then builds the panel. A typical test calls a
 * panel action or menu id, ends the resulting dialog through finishDialog, and checks the banks,
 * the files on disk and the panel's last message. Toolbar clicks, dialog completions and tree
 * rebuilds arrive through the message loop, so the loop must be pumped before their effects are
 * checked. Bank indices can shift when folders come or go, which is why the tests look them up by
 * name.
 */
#include "views/programs/ProgramManagerComponent.h"
#include "support/SetUpBanks.h"

#include "../devices/ReferencePictures.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/EditorFixtures.h"
#include "editor/ThemeImageSource.h"
#include "framework/TestDescriptor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Ferrox::Program;
using Ferrox::ProgramBank;
using Ferrox::ProgramBankAggregator;

Program makeProgram(const juce::String& name)
{
    Program p(name, 3, "Brevant");
    p.storeDefaults();
    return p;
}

/** A panel with recording overrides and no columns of its own. */
class TestPanel : public ProgramManagerComponent
{
public:
    // Favourites are switched off in the panel here; the favourite flag is tested directly on the
    // manager instead.
    void setFavourite(int, juce::String, juce::String, bool, bool) override {}
    bool isFavourite(int, juce::String, juce::String) override { return false; }
    // Leaves the "Default" placeholder out of the rows, so a row number need not equal the
    // program's index in its bank. An unknown bank index adds no rows.
    void fillRows(int bankIndex, juce::XmlElement& rows) override
    {
        if (auto* bank = getBankList()->getProgramBank(bankIndex))
            for (int i = 0; i < bank->getNumPrograms(); ++i)
                if (const auto name = bank->getProgram(i)->getName().toJuceString(); name != "Default")
                    rows.createNewChildElement("item")->setAttribute("Name", name);
    }
    juce::StringArray getColumnTitles() override { return { "Name" }; }
    // Column ids count from one, so 1 is the single "Name" column.
    int getNameColumnId() override { return 1; }

    // Only records the request. The current program of the banks stays as it was, so a test that
    // needs another one has to call selectCurrent.
    void loadProgram(int b, int p) override { loads.push_back({ b, p }); }
    void openFullBrowser() override { ++browserOpened; }
    void programListChanged() override { ++listChanges; }
    void programStateChanged() override { ++stateChanges; }
    void handleExtraMenuResult(int id, int, int) override { extraResults.push_back(id); }

    // One { bank, program } pair for each load request, in call order.
    std::vector<std::vector<int>> loads;
    std::vector<int> extraResults;
    int browserOpened = 0, listChanges = 0, stateChanges = 0;
};

/** Menu entries by text: enabled flag, or missing. */
struct MenuEntry
{
    // A lookup with operator[] inserts these defaults for a text that is not in the menu. A
    // disabled result therefore does not show that the entry exists; count does.
    int id = 0;
    bool enabled = false;
    bool hasSubMenu = false;
};

// Takes a snapshot of the top level only: items inside a submenu are not collected, just the fact
// that there is one. The menu has to be built and read again after a state change.
std::map<juce::String, MenuEntry> entries(const juce::PopupMenu& menu)
{
    std::map<juce::String, MenuEntry> found;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (!item.isSeparator)
            found[item.text] = { item.itemID, item.isEnabled, item.subMenu != nullptr };
    }
    return found;
}

// Members are destroyed in reverse order, so the panel goes before the manager and banks it points
// to, and the temporary folder goes last.
class ProgramManagerComponentTest : public testing::Test
{
protected:
    // The order matters: banks first, then the files, then the current program, then the panel,
    // because the tree opens the current folder when it is initialised.
    ProgramManagerComponentTest()
    {
        banks.addOrReplaceProgramBank(ProgramBank("Default", makeProgram("Default"), Ferrox::testing::testDescriptor()),
                                      true);
        ProgramBank rock("Rock", makeProgram("Default"), Ferrox::testing::testDescriptor());
        rock.addOrReplaceProgram(makeProgram("Crunch"), false);
        rock.addOrReplaceProgram(makeProgram("Lead"), false);
        banks.addOrReplaceProgramBank(rock, false);
        banks.addOrReplaceProgramBank(ProgramBank("Jazz", makeProgram("Default"), Ferrox::testing::testDescriptor()),
                                      false);
        // Stores every program once, so that they begin as stored and unmodified with a file such
        // as Rock/Lead.bvup. Without this the tests for a disabled Save and for existing files
        // would have no starting point.
        for (int b = 0; b < banks.getNumProgramBanks(); ++b)
            for (int j = 0; j < banks.getProgramBank(b)->getNumPrograms(); ++j)
                EXPECT_TRUE(manager.overwriteProgram(b, j, 0).wasOk());
        selectCurrent("Rock", "Crunch");
        panel = std::make_unique<TestPanel>();
        panel->setBaseSize(1089, 600);
        panel->initialiseTree(&manager, &banks, root, "bvup", "Preset", "Tree");
    }

    ~ProgramManagerComponentTest() override
    {
        // The panel is dropped first and the loop pumped afterwards, so messages it left in the
        // queue run while the banks and the manager still exist.
        panel.reset();
        Ferrox::test::pumpFor(10);
    }

    // Sets the indices straight on the banks without telling the panel, so a test that looks at
    // the toolbar must refresh it afterwards. Both names have to exist, as the lookups are used
    // unchecked.
    void selectCurrent(const juce::String& bank, const juce::String& program)
    {
        const int b = banks.indexOfProgramBank(bank);
        banks.setCurrentProgramBankIndex(b);
        banks.getProgramBank(b)->setCurrentProgramIndex(banks.getProgramBank(b)->indexOfProgram(program));
    }
    // Negative when there is no such bank, which the tests use to check that a folder is gone or
    // was never made.
    int bankIndex(const juce::String& name) { return banks.indexOfProgramBank(name); }
    int programIndex(const juce::String& bank, const juce::String& name)
    {
        return banks.getProgramBank(bankIndex(bank))->indexOfProgram(name);
    }
    // Returns the live program inside the bank, so flags and values set through it are what the
    // panel and manager see. The program must exist, and the reference must not be used after it
    // is deleted.
    Program& program(const juce::String& bank, const juce::String& name)
    {
        return *banks.getProgramBank(bankIndex(bank))->getProgram(programIndex(bank, name));
    }

    /** Ends the open dialog with a button result, after typing into its text field when given. */
    void finishDialog(int result, const juce::String& typed = {}, const juce::String& field = {})
    {
        // A failed assertion leaves only this helper, and the calling test continues. Tests that
        // use the dialog themselves therefore check it first.
        auto* dialog = panel->getCurrentDialog();
        ASSERT_NE(dialog, nullptr);
        // Without a field name the suggested text stays in the editor, as when the user just
        // presses a button.
        if (field.isNotEmpty())
            dialog->getTextEditor(field)->setText(typed);
        // This only ends the modal state; the completion that acts on the result is queued. The
        // pump below lets it run, along with any tree rebuild it posts, and the dialog pointer
        // must not be used after it.
        dialog->exitModalState(result);
        Ferrox::test::pumpFor(40);
    }

    // Declared first so that it outlives everything that reads or writes files below it.
    Ferrox::test::TemporaryFolder folder;
    Ferrox::juce_ext::GuardedProgramBanks guardedBanks { Ferrox::testing::testDescriptor() };
    // The same banks the manager works on, reached directly, so a test can change state behind the
    // panel's back.
    ProgramBankAggregator& banks = Ferrox::testing::ownBanks(guardedBanks);
    juce::File root { juce::File(juce::String(folder.child("Presets"))) };
    // "bvup" is the extension of the stored files and "Preset" the word that appears in the
    // messages, as in "Preset not found". The root must be initialised before this member.
    ProgramManager manager { guardedBanks, root, "bvup", "Preset" };
    // Held by pointer so that a test can destroy the panel early or replace it with a new one.
    std::unique_ptr<TestPanel> panel;
};

// The indices choose the kind of menu: -1, -1 is the background, a bank with -1 a folder, and a
// bank with a program a preset. The ids are compared as numbers because handleMenuResult is called
// with the same numbers.
TEST_F(ProgramManagerComponentTest, MenusFollowTheRowKind)
{
    auto background = entries(panel->createPopupMenuForItem(-1, -1, false, false));
    EXPECT_EQ(background["New Folder"].id, 0x4000);
    EXPECT_TRUE(background.count("Open Full Browser"));
    EXPECT_TRUE(background.count("Close All Folders"));
    EXPECT_TRUE(background["Close All Folders"].enabled); // the current folder opened with the tree
    // 0x400A closes all folders. With none left open, the entry is disabled in the next menu.
    panel->handleMenuResult(0x400A, -1, -1);
    EXPECT_FALSE(entries(panel->createPopupMenuForItem(-1, -1, false, false))["Close All Folders"].enabled);

    auto folderMenu = entries(panel->createPopupMenuForItem(bankIndex("Rock"), -1, false, false));
    EXPECT_EQ(folderMenu["Save To Folder"].id, 0x4001);
    EXPECT_EQ(folderMenu["Rename"].id, 0x4002);
    EXPECT_EQ(folderMenu["Delete"].id, 0x4003);
    EXPECT_TRUE(folderMenu.count("Open Full Browser"));

    const int rock = bankIndex("Rock");
    // With the flags true, false the current program's menu carries the info lines and no browser
    // entry. With false, true, used further down, it is the other way round.
    auto current = entries(panel->createPopupMenuForItem(rock, programIndex("Rock", "Crunch"), true, false));
    EXPECT_TRUE(current.count("Current Preset Info"));
    EXPECT_TRUE(current.count("Folder: Rock"));
    EXPECT_TRUE(current.count("Preset: Crunch"));
    EXPECT_TRUE(current["Move Preset To..."].hasSubMenu);
    EXPECT_FALSE(current["Save"].enabled); // stored and unmodified
    EXPECT_FALSE(current["Revert"].enabled);
    EXPECT_FALSE(current.count("Open Full Browser"));

    // The modified flag alone is enough to turn on both Save and Revert for the current program.
    program("Rock", "Crunch").setModified(true);
    current = entries(panel->createPopupMenuForItem(rock, programIndex("Rock", "Crunch"), false, true));
    EXPECT_TRUE(current["Save"].enabled);
    EXPECT_TRUE(current["Revert"].enabled);
    EXPECT_FALSE(current.count("Current Preset Info"));
    EXPECT_TRUE(current.count("Open Full Browser"));

    // Lead is not the current program, so its menu has no Save at all, while Rename works because
    // it is stored.
    auto other = entries(panel->createPopupMenuForItem(rock, programIndex("Rock", "Lead"), false, true));
    EXPECT_FALSE(other.count("Save"));
    EXPECT_TRUE(other["Rename"].enabled);

    // A program marked as unsaved cannot be renamed, moved, duplicated or deleted from its row.
    program("Rock", "Lead").setUnsaved(true);
    other = entries(panel->createPopupMenuForItem(rock, programIndex("Rock", "Lead"), false, true));
    for (const char* text : { "Rename", "Move Preset To...", "Duplicate", "Delete" })
        EXPECT_FALSE(other[text].enabled) << text;
}

TEST_F(ProgramManagerComponentTest, PasteWaitsForACopyAndTheSlotIsShared)
{
    // The clipboard is shared between managers, so one filled by another test would enable Paste
    // at once. It is emptied here and again at the end.
    manager.getSettingsClipboard().reset();
    const int rock = bankIndex("Rock");
    const int crunch = programIndex("Rock", "Crunch");
    EXPECT_FALSE(entries(panel->createPopupMenuForItem(rock, crunch, false, true))["Paste Settings"].enabled);

    panel->handleMenuResult(0x4008, rock, crunch);
    // The second manager has its own banks and its own root folder, so what it finds in the
    // clipboard can only have come from the copy made through the first.
    Ferrox::juce_ext::GuardedProgramBanks guardedOtherBanks { Ferrox::testing::testDescriptor() };
    ProgramManager otherManager { guardedOtherBanks, root.getSiblingFile("Other"), "bvup", "Preset" };
    EXPECT_TRUE(ProgramManager::hasCopiedSettings(otherManager.getSettingsClipboard()));
    EXPECT_TRUE(entries(panel->createPopupMenuForItem(rock, crunch, false, true))["Paste Settings"].enabled);

    panel->handleMenuResult(0x4009, rock, crunch);
    // Copy and paste together give one state change.
    EXPECT_EQ(panel->stateChanges, 1);
    // Copy and paste ids also reach handleExtraMenuResult, in the order they were handled.
    EXPECT_EQ(panel->extraResults, (std::vector<int> { 0x4008, 0x4009 }));
    manager.getSettingsClipboard().reset();
}

TEST_F(ProgramManagerComponentTest, NewFolderSuggestsTheFirstFreeNameAndShowsTheManagersTexts)
{
    // This folder exists on disk only and not in the banks. The suggestion has to look at the disk
    // too, which gives "New Folder(2)".
    ASSERT_TRUE(root.getChildFile("New Folder").createDirectory().wasOk());
    panel->createFolder({}, true);
    auto* dialog = panel->getCurrentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Create New Folder");
    EXPECT_EQ(dialog->getTextEditorContents("BankName"), "New Folder(2)");

    // Outer spaces and leading dots are stripped before use: "  ..Blues " becomes "Blues" for both
    // the bank and the directory.
    finishDialog(1, "  ..Blues ", "BankName");
    EXPECT_GE(bankIndex("Blues"), 0);
    EXPECT_TRUE(root.getChildFile("Blues").isDirectory());
    EXPECT_NE(panel->getTree()->findItem(bankIndex("Blues"), -1), nullptr); // the posted rebuild arrived

    panel->createFolder({}, true);
    // "rock" collides with "Rock", so names are compared without regard to case, while the message
    // quotes the name as typed.
    finishDialog(1, "rock", "BankName");
    ASSERT_NE(panel->getErrorBox(), nullptr);
    EXPECT_EQ(panel->getErrorBox()->getName(), "Error");
    EXPECT_EQ(panel->getLastBoxMessage(),
              "A folder named 'rock' already exists, please remove it and try again or choose another name.");

    panel->createFolder({}, true);
    // Result 0 is cancel, and the typed name is dropped.
    finishDialog(0, "Never", "BankName");
    EXPECT_LT(bankIndex("Never"), 0);
}

TEST_F(ProgramManagerComponentTest, TypedNamesThatAreNoPortableFileNameAreRefused)
{
    const int before = banks.getNumProgramBanks();
    // The last entry has no forbidden character, but nothing is left of it once spaces and leading
    // dots are stripped, so it stands for the empty name.
    for (const char* typed : { "a/b", "a\\b", "a:b", "a*b", "a?b", "a|b", "a<b", "a\"b", "a\tb", " .. " })
    {
        panel->createFolder({}, true);
        finishDialog(1, typed, "BankName");
        EXPECT_EQ(banks.getNumProgramBanks(), before) << typed;
        EXPECT_NE(panel->getErrorBox(), nullptr);
        // Only the common start of the message is compared, so the check fits each reason for
        // refusing a name.
        EXPECT_TRUE(panel->getLastBoxMessage().startsWith("Folder name cannot")) << typed;
    }
    // A refused rename must leave both sides alone: the program keeps its name in the bank, and
    // its file stays where it was.
    panel->renameProgram(bankIndex("Rock"), programIndex("Rock", "Lead"));
    finishDialog(1, "Le:ad", "ProgramName");
    EXPECT_GE(programIndex("Rock", "Lead"), 0);
    EXPECT_TRUE(panel->getLastBoxMessage().startsWith("Preset name cannot contain"));
    EXPECT_TRUE(root.getChildFile("Rock/Lead.bvup").existsAsFile());
}

TEST_F(ProgramManagerComponentTest, DialogsFindTheirItemsByNameAfterARebuild)
{
    panel->renameFolder(bankIndex("Rock"));
    // Meanwhile a new folder shifts the bank indices.
    ASSERT_TRUE(manager.createFolder("Acoustic", 3).wasOk());
    // Lets the tree rebuild while the rename dialog is still open, so the index it was opened with
    // may now belong to another folder.
    Ferrox::test::pumpFor(20);
    // The rename must reach Rock. Acoustic and Jazz keeping their names shows that no neighbour
    // was hit through a stale index.
    finishDialog(1, "Stone", "BankName");
    EXPECT_GE(bankIndex("Stone"), 0);
    EXPECT_GE(bankIndex("Acoustic"), 0);
    EXPECT_GE(bankIndex("Jazz"), 0);

    panel->deleteFolder(bankIndex("Jazz"));
    // Jazz disappears while its own delete question is open. Confirming afterwards finds no folder
    // of that name and must not delete the one that took its index.
    ASSERT_TRUE(manager.deleteFolder(bankIndex("Jazz")).wasOk());
    finishDialog(1);
    EXPECT_GE(bankIndex("Acoustic"), 0);
    EXPECT_GE(bankIndex("Stone"), 0);
}

TEST_F(ProgramManagerComponentTest, DeletingANotStoredProgramAsksTwice)
{
    // Lead is stored and unmodified, so one question is enough and the first OK deletes it.
    panel->deleteProgram(bankIndex("Rock"), programIndex("Rock", "Lead"));
    EXPECT_EQ(panel->getCurrentDialog()->getName(), "Delete Preset");
    EXPECT_EQ(panel->getLastBoxMessage(), "Are you sure you want to delete 'Lead'?");
    finishDialog(1);
    EXPECT_LT(programIndex("Rock", "Lead"), 0);
    EXPECT_EQ(panel->stateChanges, 1);

    // Marks the current program as unsaved, so deleting its folder would lose it. The first OK
    // then leads to a second box, and answering that with 0 keeps the whole folder.
    program("Rock", "Crunch").setUnsaved(true);
    panel->deleteFolder(bankIndex("Rock"));
    finishDialog(1);
    ASSERT_NE(panel->getCurrentDialog(), nullptr);
    EXPECT_EQ(panel->getCurrentDialog()->getName(), "Warning");
    EXPECT_EQ(panel->getLastBoxMessage(),
              "Current Preset is not saved and will be discarded, do you wish to continue?");
    finishDialog(0);
    EXPECT_GE(bankIndex("Rock"), 0);

    program("Rock", "Crunch").setUnsaved(false);
    // Modified but stored does not count as unsaved here: a single OK deletes the folder.
    program("Rock", "Crunch").setModified(true);
    panel->deleteFolder(bankIndex("Rock"));
    finishDialog(1);
    EXPECT_LT(bankIndex("Rock"), 0);
}

TEST_F(ProgramManagerComponentTest, AddProgramWithoutSelectionUsesTheDefaultBank)
{
    panel->getToolBarButton(1).triggerClick();
    // triggerClick posts the click rather than running it, so the dialog exists only after the
    // loop has been pumped.
    Ferrox::test::pumpFor(20);
    auto* dialog = panel->getCurrentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Add New Preset");
    EXPECT_EQ(dialog->getTextEditorContents("ProgramName"), "New Preset");
    ASSERT_NE(dialog->getComboBoxComponent("BankIndex"), nullptr);
    // Nothing is selected in the tree, and the box starts on Rock, the fixture's current bank.
    EXPECT_EQ(dialog->getComboBoxComponent("BankIndex")->getText(), "Rock");
    finishDialog(1, "Fresh", "ProgramName");
    EXPECT_GE(programIndex("Rock", "Fresh"), 0);
    EXPECT_TRUE(root.getChildFile("Rock/Fresh.bvup").existsAsFile());

    const auto other = makeProgram("x");
    // The "Default" bank is not a folder that can be saved to, so the call returns false and the
    // message asks for a folder.
    EXPECT_FALSE(panel->saveProgramToFolder(&other, bankIndex("Default"), "x", false, false, false, false));
    EXPECT_EQ(panel->getLastBoxMessage(), "No folder selected. Please create or open a folder.");
}

TEST_F(ProgramManagerComponentTest, SavingTheCurrentProgramAsNewKeepsWhatWasSetWhileItsNameWasTyped)
{
    // Each way to the name dialog that saves the current program: the tool bar's add button, the folder menu's
    // "save to", and a save of the placeholder.
    const std::vector<std::function<void()>> openers {
        [this] { panel->getToolBarButton(1).triggerClick(); },
        [this] { panel->handleMenuResult(ProgramManagerComponent::saveToFolderBaseId + bankIndex("Jazz"), -1, -1); },
        [this]
        {
            // Overrides the selection made by the loop, so in this round the value typed meanwhile
            // goes into the placeholder and must reach the new preset from there.
            selectCurrent("Rock", "Default");
            panel->saveCurrentProgram();
        },
    };
    for (size_t i = 0; i < openers.size(); ++i)
    {
        // Each round starts again from Crunch, whatever program the previous save left as the
        // current one.
        selectCurrent("Rock", "Crunch");
        openers[i]();
        Ferrox::test::pumpFor(20);
        ASSERT_NE(panel->getCurrentDialog(), nullptr) << i;
        // Gives 0.25, 0.375 and 0.5 for the three rounds. The values differ, so one left over from
        // an earlier round cannot satisfy the check.
        const float typedMeanwhile = 0.25f + 0.125f * static_cast<float>(i);
        // Changes the program after the dialog has opened. The save therefore has to read the
        // program when the dialog is confirmed; a copy made on opening would hold the old value.
        banks.getCurrentProgramBank()->getCurrentProgram()->setValue(1, typedMeanwhile);
        const auto name = "Meanwhile " + juce::String(static_cast<int>(i));
        finishDialog(1, name, "ProgramName");

        const Program* saved = nullptr;
        // The rounds save into different folders, the second one into Jazz, so the new program is
        // searched for by name in all banks.
        for (int b = 0; b < banks.getNumProgramBanks() && saved == nullptr; ++b)
            if (const int j = banks.getProgramBank(b)->indexOfProgram(name); j >= 0)
                saved = banks.getProgramBank(b)->getProgram(j);
        ASSERT_NE(saved, nullptr) << i;
        EXPECT_FLOAT_EQ(saved->getParameterValue(1), typedMeanwhile) << i;
    }
}

TEST_F(ProgramManagerComponentTest, ToolBarEnablementFollowsTheCurrentProgram)
{
    struct Case
    {
        // The first five fields are the state to set up, the last three the expected enablement of
        // buttons 2, 1 and 3.
        const char* program;
        bool modified, unsaved, readOnly, saveUnmodified;
        bool save, add, options;
    };
    panel->setVisible(true);
    // Save needs a modified or unsaved program that is not read-only, or the saveUnmodified
    // permission. The placeholder row is modified and still cannot be saved or give options, but
    // can be added as a new preset.
    for (const auto& c : { Case { "Crunch", false, false, false, false, false, true, true },
                           Case { "Crunch", true, false, false, false, true, true, true },
                           Case { "Crunch", false, true, false, false, true, true, true },
                           Case { "Crunch", true, false, true, false, false, true, true },
                           Case { "Crunch", false, false, false, true, true, true, true },
                           Case { "Default", true, false, false, false, false, true, false } })
    {
        selectCurrent("Rock", c.program);
        auto& p = program("Rock", c.program);
        p.setModified(c.modified);
        p.setUnsaved(c.unsaved);
        p.setReadOnly(c.readOnly);
        panel->setSaveUnmodifiedAllowed(c.saveUnmodified);
        // The refresh is forced because the panel has no parent or window, so JUCE does not count
        // it as showing even though it is visible.
        panel->refreshCurrentProgramState(true);
        EXPECT_EQ(panel->getToolBarButton(2).isEnabled(), c.save) << c.program << c.modified << c.unsaved;
        EXPECT_EQ(panel->getToolBarButton(1).isEnabled(), c.add);
        EXPECT_EQ(panel->getToolBarButton(3).isEnabled(), c.options);
        EXPECT_TRUE(panel->getToolBarButton(0).isEnabled());
        // The Crunch rows share one program, so read-only is taken off before the next row sets
        // its flags.
        p.setReadOnly(false);
    }
    // The last row left the placeholder current. With this permission withdrawn, the add button
    // goes off as well.
    panel->setSaveWhenDefaultAllowed(false);
    panel->refreshCurrentProgramState(true);
    EXPECT_FALSE(panel->getToolBarButton(1).isEnabled());

    // Not showing: an unforced refresh changes nothing.
    selectCurrent("Rock", "Crunch");
    // A forced refresh would enable the add button again for Crunch. That it stays off shows the
    // call returned without touching the toolbar.
    panel->refreshCurrentProgramState(false);
    EXPECT_FALSE(panel->getToolBarButton(1).isEnabled());
}

TEST_F(ProgramManagerComponentTest, TheNameBoxMatchesItsReferenceInBothThemes)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    for (const int theme : { 0, 1 })
    {
        laf.setThemeMode(theme, false);
        panel->getToolBarButton(1).triggerClick();
        Ferrox::test::pumpFor(20);
        auto* dialog = panel->getCurrentDialog();
        ASSERT_NE(dialog, nullptr);
        // The look-and-feel is set on the dialog just for the picture and removed before the
        // dialog closes.
        dialog->setLookAndFeel(&laf);
        const auto picture = Ferrox::test::paintComponent(*dialog);
        dialog->setLookAndFeel(nullptr);
        // Theme 0 is compared with AddNewPresetDialog_dark and theme 1 with
        // AddNewPresetDialog_light.
        EXPECT_TRUE(Ferrox::test::matchesReference(picture, juce::String("AddNewPresetDialog") +
                                                                (theme == 0 ? "_dark" : "_light")));
        // Cancelled, so no preset is added and the second round shows the same suggested name and
        // folder.
        finishDialog(0);
    }
    // The look-and-feel is a single shared instance, so a theme left at 1 would carry over into
    // later tests.
    laf.setThemeMode(0, false);
}

TEST_F(ProgramManagerComponentTest, SaveOnThePlaceholderAsksForANewName)
{
    selectCurrent("Rock", "Default");
    panel->saveCurrentProgram();
    // No pump is needed here: saveCurrentProgram opens the dialog directly, unlike a click on the
    // toolbar.
    ASSERT_NE(panel->getCurrentDialog(), nullptr);
    EXPECT_EQ(panel->getCurrentDialog()->getName(), "Add New Preset");
    finishDialog(0);

    // A bank index of -1 is answered with a message instead of being used for a lookup.
    panel->saveProgram(-1, 0);
    EXPECT_EQ(panel->getLastBoxMessage(), "Preset not found");
}

TEST_F(ProgramManagerComponentTest, ClosingThePanelWithADialogOpenDoesNothing)
{
    panel->renameFolder(bankIndex("Rock"));
    auto* dialog = panel->getCurrentDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->getTextEditor("BankName")->setText("Gone");
    dialog->exitModalState(1); // the completion step is still queued
    // Destroys the panel between the dialog's end and its completion. When the pump below runs the
    // queued step, it must notice that the panel is gone and leave Rock unrenamed.
    panel.reset();
    Ferrox::test::pumpFor(40);
    EXPECT_GE(bankIndex("Rock"), 0);
    EXPECT_LT(bankIndex("Gone"), 0);
}

/** "Show in Explorer" on a machine where no program shows the folder: no opener on the PATH, or one that finds
    no program for it (its exit status). */
class ProgramManagerRevealTest : public ProgramManagerComponentTest, public testing::WithParamInterface<int>
{
protected:
    // Set up after the base fixture has built its panel, and undone before that panel is
    // destroyed. The parameter is -1 for no opener, otherwise the opener's exit status.
    Ferrox::test::ScopedOpenerPath machine { GetParam() };
};

TEST_P(ProgramManagerRevealTest, TheErrorBoxSaysWhereTheFolderIs)
{
    const int rock = bankIndex("Rock");
    // A program index of -1 asks for the folder itself, so the path is a directory and can be
    // compared with the message.
    const auto shown = panel->getItemFile(rock, -1);
    ASSERT_TRUE(shown.isDirectory());
    panel->handleMenuResult(ProgramManagerComponent::revealId, rock, -1);
    // The failure is reported some time after the menu call returns, so the test waits for a
    // message, with an upper limit, instead of pumping for a fixed time.
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return panel->getLastBoxMessage().isNotEmpty(); }, 5000));
    EXPECT_EQ(panel->getLastBoxMessage(),
              "No file manager could be opened to show \"Rock\". It is here:\n" + shown.getFullPathName());
    ASSERT_NE(panel->getErrorBox(), nullptr);
    EXPECT_EQ(panel->getErrorBox()->getName(), "Error");
}

// The function turns the parameter into a readable test name: -1 gives NoOpener, 3 gives
// OpenerFindsNoProgram.
INSTANTIATE_TEST_SUITE_P(Machines, ProgramManagerRevealTest, testing::Values(-1, 3),
                         [](const auto& row) { return row.param < 0 ? "NoOpener" : "OpenerFindsNoProgram"; });

TEST_F(ProgramManagerComponentTest, DoubleClickLoadsAndSelectionReachesTheTables)
{
    const int rock = bankIndex("Rock");
    // A double click on a program loads it and one on a folder opens the full browser. The event
    // may be null, since only the indices are used to decide.
    panel->itemDoubleClicked(rock, 1, nullptr);
    panel->itemDoubleClicked(rock, -1, nullptr);
    EXPECT_EQ(panel->loads, (std::vector<std::vector<int>> { { rock, 1 } }));
    EXPECT_EQ(panel->browserOpened, 1);

    panel->itemSelectionChanged(rock, 2, true);
    EXPECT_EQ(panel->getSelectedProgramBankIndex(), rock);
    EXPECT_EQ(panel->getSelectedProgramIndex(), 2);
    EXPECT_EQ(panel->getSelectedBankIndex(), rock);
    // Deselecting clears the selected bank, but the program index last selected is kept.
    panel->itemSelectionChanged(rock, 2, false);
    EXPECT_EQ(panel->getSelectedBankIndex(), -1);
    EXPECT_EQ(panel->getSelectedProgramIndex(), 2);
}
} // namespace

namespace
{
TEST_F(ProgramManagerComponentTest, AFavouriteFlagIsStoredAloneAndEditsStayUnsaved)
{
    const int rock = bankIndex("Rock");
    const int lead = programIndex("Rock", "Lead");
    auto& p = program("Rock", "Lead");
    // An unsaved edit, so that the flag can be shown to reach the file without it.
    p.setValue(0, 0.9f);
    ASSERT_TRUE(p.isModified());

    // Writes the flag into the stored file only. The edited value stays in memory, and the program
    // remains modified.
    ASSERT_TRUE(manager.storeFavouriteFlag(rock, lead, true, 0).wasOk());
    EXPECT_TRUE(p.isFavourited());
    EXPECT_TRUE(p.isModified());
    EXPECT_FLOAT_EQ(p.getParameterValue(0), 0.9f);

    const auto text = root.getChildFile("Rock/Lead.bvup").loadFileAsString();
    auto parsed = juce::JSON::parse(text);
    EXPECT_TRUE((bool)parsed["Attributes"]["Favourited"]);
    // The value 0.9 was set in memory just before, so finding it in the text would mean the edit
    // had been written along with the flag.
    EXPECT_FALSE(text.contains("0.9"));

    // Unmodified stays unmodified.
    auto& crunch = program("Rock", "Crunch");
    ASSERT_FALSE(crunch.isModified());
    ASSERT_TRUE(manager.storeFavouriteFlag(rock, programIndex("Rock", "Crunch"), true, 0).wasOk());
    EXPECT_FALSE(crunch.isModified());

    // Not stored: memory only.
    crunch.setUnsaved(true);
    // The file from the fixture is still there although the program is now marked unsaved. Its
    // text is kept to show that the next call changes memory alone.
    const auto before = root.getChildFile("Rock/Crunch.bvup").loadFileAsString();
    ASSERT_TRUE(manager.storeFavouriteFlag(rock, programIndex("Rock", "Crunch"), false, 0).wasOk());
    EXPECT_FALSE(crunch.isFavourited());
    EXPECT_EQ(root.getChildFile("Rock/Crunch.bvup").loadFileAsString(), before);

    // A read-only program refuses the flag, and an index past the end, such as 99, gives an error
    // result.
    crunch.setReadOnly(true);
    EXPECT_EQ(manager.storeFavouriteFlag(rock, programIndex("Rock", "Crunch"), true, 0).getErrorMessage(),
              "Preset is read-only");
    EXPECT_EQ(manager.storeFavouriteFlag(rock, 99, true, 0).getErrorMessage(), "Preset not found");
}
} // namespace

namespace
{
TEST_F(ProgramManagerComponentTest, OpenFoldersAreDrawnDarkInBothThemes)
{
    // The provider is shared by all users of the image source, so it is set before the panel is
    // built and cleared at the end of the test.
    ThemeImageSource::setDrawableProvider(ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
    // A panel built after the icons are available, so its tool-bar shows them.
    panel = std::make_unique<TestPanel>();
    panel->setBaseSize(1089, 600);
    panel->initialiseTree(&manager, &banks, root, "bvup", "Preset", "Tree");
    auto& laf = BrevantLookAndFeel::getInstance();
    // Kept so that the theme found at the start can be put back at the end.
    const int oldTheme = laf.getThemeMode();
    for (const int theme : { 0, 1 })
    {
        laf.setThemeMode(theme, false);
        panel->setScaledBounds(0, 0, 1.0);
        panel->setVisible(true);
        // Selects Rock, and the final 1 asks for it to be open.
        panel->refreshTree(bankIndex("Rock"), -1, -1, -1, 1);
        Ferrox::test::pumpFor(50); // the tree lays its rows out (and creates the tables) asynchronously
        const auto image = Ferrox::test::paintComponent(*panel, laf.getBackgroundColour());
        const auto file = juce::File(BREVANT_SCREENSHOT_DIR)
                              .getChildFile(theme == 0 ? "ProgramManagerDark.png" : "ProgramManagerLight.png");
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out(file);
        // A JUCE file stream on an existing file starts at its end. Going to the start and
        // truncating replaces the old picture instead of appending to it.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(image, out);

        // The folder panel colour is the same dark grey whatever the theme.
        auto* folderRow = panel->getTree()->findItem(bankIndex("Jazz"), -1);
        ASSERT_NE(folderRow, nullptr);
        // The item position is relative to the tree's content, so the tree's place in the panel is
        // added to get picture coordinates. This holds while the tree is not scrolled.
        const auto row =
            folderRow->getItemPosition(false).translated(panel->getTree()->getX(), panel->getTree()->getY());
        const auto pixel = image.getPixelAt(row.getX() + 200, row.getCentreY());
        // 0x2b is 43, and the tolerance of 1 accepts 42 to 44 for each channel.
        EXPECT_NEAR(pixel.getRed(), 0x2b, 1) << theme;
        EXPECT_NEAR(pixel.getGreen(), 0x2b, 1) << theme;
        EXPECT_NEAR(pixel.getBlue(), 0x2b, 1) << theme;
    }
    laf.setThemeMode(oldTheme, false);
    ThemeImageSource::setDrawableProvider({});
}
} // namespace
