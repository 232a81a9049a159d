/*
 * Checks that edits to banks and programs stay in step between memory, the files under a temporary
 * root and the messages sent to listeners. The fixture fills two banks in memory, writes them to
 * disk and only then registers a recording listener. A typical test performs one operation, then
 * compares the returned result, the banks and the files. Listener callbacks are asynchronous, so
 * tests that look at them first pump the message loop. Banks and programs are addressed by index,
 * so an edit that removes or moves one can change what an index means afterwards.
 */
#include "content/ProgramManager.h"
#include "support/SetUpBanks.h"

#include "core/JSON.h"
#include "framework/TestDescriptor.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace
{
/** A scope that ends before the banks it handed out are used does not compile. */
template <typename Manager>
concept HandsOutBanksUnderATemporaryScope = requires(Manager& manager)
{
    manager.getAggregator(manager.lockBanks());
};
// Passing the temporary from lockBanks() straight to getAggregator() must be rejected at compile
// time, since the lock would end with that expression while the returned banks were still in use.
static_assert(!HandsOutBanksUnderATemporaryScope<ProgramManager>);

using Ferrox::Program;
using Ferrox::ProgramBank;
using Ferrox::ProgramBankAggregator;

using Ferrox::test::pumpUntil;

// Stores what arrives instead of asserting in the callback, so a test can wait for a number of
// messages and then compare them in order of arrival.
struct RecordingListener : ProgramManager::Listener
{
    // Each call becomes one vector of five values in argument order, which lets a test compare a
    // whole message at once.
    void programManagerChanged(int a, int b, int c, int d, int e) override { changes.push_back({ a, b, c, d, e }); }
    void programManagerContentChanged() override { ++contentChanges; }
    std::vector<std::vector<int>> changes;
    int contentChanges = 0;
};

// Storing the defaults after setting the gain makes that gain the saved state: a later setValue()
// counts as a modification, and a revert returns to this value.
Program makeProgram(const char* name, float gain)
{
    Program p(name, 3, "Brevant");
    p.setValue(0, gain);
    p.storeDefaults();
    return p;
}

juce::String readText(const juce::File& f)
{
    return f.loadFileAsString();
}

/** Banks "Default" (Default) and "Rock" (Crunch, Lead), "Rock" current with "Crunch", mirrored on disk. */
class ProgramManagerTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order: the folder must exist before root takes a path in
    // it, and the guarded banks before the manager receives them.
    ProgramManagerTest()
        : guarded(Ferrox::testing::testDescriptor())
        , aggregator(Ferrox::testing::ownBanks(guarded))
        , root(juce::File(juce::String(folder.child("Presets"))))
        , manager(guarded, root, "bvup", "Preset")
    {
        aggregator.addOrReplaceProgramBank(
            ProgramBank("Default", makeProgram("Default", 0.5f), Ferrox::testing::testDescriptor()), true);
        // The program given to the constructor becomes the first in the bank, so Crunch sits at
        // index 0 and Lead, added next, at index 1.
        ProgramBank rock("Rock", makeProgram("Crunch", 0.2f), Ferrox::testing::testDescriptor());
        rock.addOrReplaceProgram(makeProgram("Lead", 0.8f), false);
        aggregator.addOrReplaceProgramBank(rock, false);
        // Selects Rock and then Crunch explicitly, so that current() gives Crunch at the start of
        // each test.
        aggregator.setCurrentProgramBankIndex(1);
        aggregator.getProgramBank(1)->setCurrentProgramIndex(0);
        // Writes each program to its file with notify mode 0, before the listener is added, so
        // that tests start with matching files and an empty record.
        for (int b = 0; b < 2; ++b)
            for (int j = 0; j < aggregator.getProgramBank(b)->getNumPrograms(); ++j)
                EXPECT_TRUE(manager.overwriteProgram(b, j, 0).wasOk());
        manager.addListener(&listener);
    }

    // The listener is declared after the manager and so is destroyed first; it has to be
    // unregistered before that happens.
    ~ProgramManagerTest() override { manager.removeListener(&listener); }

    // Dereferences without a check, so the index must name an existing bank. Tests that expect a
    // new bank or program assert that its index is not negative first.
    ProgramBank& bank(int i) { return *aggregator.getProgramBank(i); }
    // Looks the program up again on each call, so it follows the selection. After an operation
    // that changes the current program, the same expression names a different one.
    Program& current() { return *aggregator.getCurrentProgramBank()->getCurrentProgram(); }
    // Keeps the reader alive while the path is worked out, because the path depends on the bank
    // and program names. An index of -1 leaves out that level of the path.
    juce::File fileOf(int bankIndex, int programIndex) const
    {
        const auto reader = manager.readBanks();
        return manager.getProgramFile(reader, bankIndex, programIndex);
    }

    Ferrox::test::TemporaryFolder folder;
    Ferrox::juce_ext::GuardedProgramBanks guarded;
    // Refers to the banks held by guarded, so edits made here directly are the ones the manager
    // sees. It needs guarded to be declared first.
    ProgramBankAggregator& aggregator;
    juce::File root;
    ProgramManager manager;
    RecordingListener listener;
};

// With both indices -1 the path is the root, with only the program index -1 it is the bank folder,
// and with both set it is a file with the extension given to the manager.
TEST_F(ProgramManagerTest, LaysBanksAndProgramsOutUnderTheRoot)
{
    EXPECT_EQ(fileOf(-1, -1), root);
    EXPECT_EQ(fileOf(1, -1), root.getChildFile("Rock"));
    EXPECT_EQ(fileOf(1, 1), root.getChildFile("Rock/Lead.bvup"));
    EXPECT_TRUE(root.getChildFile("Rock/Lead.bvup").existsAsFile());
    EXPECT_TRUE(readText(root.getChildFile("Rock/Lead.bvup")).contains("\"Lead\""));
}

TEST_F(ProgramManagerTest, CreatesFoldersAndRefusesClashesIgnoringCase)
{
    ASSERT_TRUE(manager.createFolder("Jazz", 0).wasOk());
    EXPECT_TRUE(root.getChildFile("Jazz").isDirectory());
    // The position is looked up by name, so the test makes no assumption about where a new bank is
    // placed.
    const int jazz = aggregator.indexOfProgramBank("Jazz");
    ASSERT_GE(jazz, 0);
    EXPECT_EQ(bank(jazz).getDefaultProgram().getName(), Ferrox::String("Default"));
    // Creating a folder leaves the selection alone: Rock is still current.
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 1);

    // The clash is found despite the different case, and the message repeats the name as it was
    // asked for, not as it is stored.
    EXPECT_EQ(manager.createFolder("rock", 0).getErrorMessage(),
              "A folder named 'rock' already exists, please remove it and try again or choose another name.");
    EXPECT_EQ(manager.createFolder("", 0).getErrorMessage(), "Folder name cannot be empty");
    EXPECT_EQ(manager.renameFolder(1, "jazz").getErrorMessage(),
              "A folder named 'jazz' already exists.\nPlease remove it and try again or choose another name.");
}

// Covers parent references, both kinds of separator, the two dot names and a control character.
// The same names go through create, save, rename item and rename folder, since each of them turns
// a name into a path.
TEST_F(ProgramManagerTest, RefusesNamesThatLeaveTheRoot)
{
    for (const char* name : { "../x", "a/b", "a\\b", "..", ".", "tab\there" })
    {
        EXPECT_TRUE(manager.createFolder(name, 0).failed()) << name;
        EXPECT_TRUE(manager.saveProgram(current(), name, 1, false, 0).failed()) << name;
        EXPECT_TRUE(manager.renameItem(1, 1, name, 0).failed()) << name;
        EXPECT_TRUE(manager.renameFolder(1, name).failed()) << name;
    }
    // Joined to the root without a check, "../x" would land beside it, so the neighbouring paths
    // must stay empty.
    EXPECT_FALSE(root.getSiblingFile("x").exists());
    EXPECT_FALSE(root.getSiblingFile("x.bvup").exists());
    // A refusal must also leave memory unchanged: no bank or program may be added for a name that
    // never reached the disk.
    EXPECT_EQ(aggregator.getNumProgramBanks(), 2);
    EXPECT_EQ(bank(1).getNumPrograms(), 2);
}

TEST_F(ProgramManagerTest, SavesANewProgramAndRefusesATakenName)
{
    // Edits Crunch in Rock from 0.2 to 0.9, then saves it into the other bank, so the checks show
    // that the unsaved value is what gets stored.
    current().setValue(0, 0.9f);
    ASSERT_TRUE(manager.saveProgram(current(), "Solo", 0, false, 0).wasOk());
    EXPECT_TRUE(root.getChildFile("Default/Solo.bvup").existsAsFile());
    // Saving into another bank also makes that bank current, so current() in the next save is no
    // longer Crunch.
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0);
    const int solo = bank(0).indexOfProgram("Solo");
    ASSERT_GE(solo, 0);
    EXPECT_FLOAT_EQ(bank(0).getProgram(solo)->getParameterValue(0), 0.9f);
    EXPECT_EQ(bank(0).getProgram(solo)->getBankName(), Ferrox::String("Default"));

    EXPECT_EQ(manager.saveProgram(current(), "SOLO", 0, false, 0).getErrorMessage(),
              "A Preset named 'SOLO' already exists in 'Default'. Please remove it and try again or choose another "
              "name or folder.");
    EXPECT_EQ(manager.saveProgram(current(), "", 0, false, 0).getErrorMessage(), "Preset name cannot be empty");
}

// The fourth argument asks for the current program to be replaced. As Crunch is marked unsaved, it
// leaves the bank and Saved takes over as current.
TEST_F(ProgramManagerTest, SaveWithReplaceCurrentDropsTheUnsavedCurrentProgram)
{
    current().setUnsaved(true);
    // A copy is needed because current() names a different program once the save has succeeded.
    const Program source(current());
    ASSERT_TRUE(manager.saveProgram(current(), "Saved", 1, true, 0).wasOk());
    EXPECT_EQ(bank(1).indexOfProgram("Crunch"), -1);
    EXPECT_EQ(current().getName(), Ferrox::String("Saved"));
    EXPECT_FLOAT_EQ(current().getParameterValue(0), source.getParameterValue(0));
}

TEST_F(ProgramManagerTest, OverwriteWritesTheCurrentValuesAndNeedsAProgram)
{
    // Changes Lead, which is not the current program, to show that overwriting goes by the given
    // indices and not by the selection.
    bank(1).getProgram(1)->setValue(0, 0.1f);
    ASSERT_TRUE(manager.overwriteProgram(1, 1, 0).wasOk());
    Ferrox::Variant json;
    ASSERT_TRUE(Ferrox::JSON::parse(readText(fileOf(1, 1)), json).ok);
    // Rebuilds a program from the file's JSON, so the check covers what was written and not just
    // what memory holds.
    Program fromFile(json);
    EXPECT_FLOAT_EQ(fromFile.getParameterValue(0), 0.1f);
    EXPECT_FALSE(bank(1).getProgram(1)->isModified());

    // An index without a program and a read-only program give different messages, so a caller can
    // tell the two apart.
    EXPECT_EQ(manager.overwriteProgram(-1, 0, 0).getErrorMessage(), "Preset not found");
    bank(1).getProgram(1)->setReadOnly(true);
    EXPECT_EQ(manager.overwriteProgram(1, 1, 0).getErrorMessage(), "Preset is read-only");
}

TEST_F(ProgramManagerTest, RenamesAProgramAndItsFile)
{
    EXPECT_TRUE(manager.renameItem(1, 1, "LEAD", 0).wasOk()); // case only: nothing happens
    EXPECT_EQ(bank(1).getProgram(1)->getName(), Ferrox::String("Lead"));

    ASSERT_TRUE(manager.renameItem(1, 1, "Screamer", 0).wasOk());
    EXPECT_EQ(bank(1).getProgram(1)->getName(), Ferrox::String("Screamer"));
    EXPECT_FALSE(root.getChildFile("Rock/Lead.bvup").exists());
    EXPECT_TRUE(root.getChildFile("Rock/Screamer.bvup").existsAsFile());

    // Another program in the bank, Crunch, already has this name apart from case. Renaming a
    // program to its own name in another case, as above, is not a clash.
    EXPECT_EQ(manager.renameItem(1, 1, "crunch", 0).getErrorMessage(),
              "A Preset named 'crunch' already exists.\nPlease remove it and try again or choose another name.");
}

// The arguments are source bank, program, destination bank and notify mode. The unsaved 0.7 has to
// travel with the program in memory, while the file keeps the saved 0.2.
TEST_F(ProgramManagerTest, MovesTheCurrentModifiedProgramAndKeepsItCurrentAndModified)
{
    current().setValue(0, 0.7f);
    ASSERT_TRUE(current().isModified());
    ASSERT_TRUE(manager.moveItem(1, 0, 0, 0).wasOk());
    EXPECT_FALSE(root.getChildFile("Rock/Crunch.bvup").exists());
    EXPECT_TRUE(root.getChildFile("Default/Crunch.bvup").existsAsFile());
    EXPECT_EQ(bank(1).indexOfProgram("Crunch"), -1);
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0);
    EXPECT_EQ(current().getName(), Ferrox::String("Crunch"));
    EXPECT_TRUE(current().isModified());
    EXPECT_FLOAT_EQ(current().getParameterValue(0), 0.7f);
    // The file holds the saved values, not the unsaved edit.
    EXPECT_TRUE(readText(root.getChildFile("Default/Crunch.bvup")).contains("0.2"));
}

// The destination already holds a program called Lead, namely the one being moved, so the ordinary
// clash check also covers a move within one folder.
TEST_F(ProgramManagerTest, MovingIntoItsOwnFolderFails)
{
    EXPECT_EQ(manager.moveItem(1, 1, 1, 0).getErrorMessage(),
              "A Preset named 'Lead' already exists in the destination folder.\nPlease rename it and try again.");
}

TEST_F(ProgramManagerTest, DeletingTheCurrentProgramAtZeroSelectsTheNext)
{
    // Removing index 0 shifts Lead from 1 to 0, and the selection has to settle on it instead of
    // moving to -1.
    ASSERT_TRUE(manager.deleteProgram(1, 0).wasOk());
    EXPECT_FALSE(root.getChildFile("Rock/Crunch.bvup").exists());
    EXPECT_EQ(current().getName(), Ferrox::String("Lead"));

    // A file that is already gone counts as deleted.
    ASSERT_TRUE(root.getChildFile("Rock/Lead.bvup").deleteFile());
    // Lead is now at index 0, so the same call deletes it. The bank may end up with no programs at
    // all.
    EXPECT_TRUE(manager.deleteProgram(1, 0).wasOk());
    EXPECT_EQ(bank(1).getNumPrograms(), 0);
}

TEST_F(ProgramManagerTest, DeletingTheCurrentFolderAtZeroKeepsTheNextBankCurrent)
{
    aggregator.setCurrentProgramBankIndex(0);
    // Rock slides from index 1 to 0. The current index stays 0 but now means another bank.
    ASSERT_TRUE(manager.deleteFolder(0).wasOk());
    EXPECT_FALSE(root.getChildFile("Default").exists());
    EXPECT_EQ(aggregator.getNumProgramBanks(), 1);
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0);
    EXPECT_EQ(aggregator.getCurrentProgramBank()->getName(), Ferrox::String("Rock"));
    EXPECT_TRUE(root.isDirectory());

    bank(0).setReadOnly(true);
    EXPECT_EQ(manager.deleteFolder(0).getErrorMessage(), "Bank is read-only");
}

TEST_F(ProgramManagerTest, DeletingALinkedFolderLeavesItsTargetAlone)
{
    const juce::File outside = root.getSiblingFile("Outside");
    // Creates the folder Outside together with the file that must survive.
    ASSERT_TRUE(outside.getChildFile("Keep.bvup").create().wasOk());
    const juce::File link = root.getChildFile("Linked");
    ASSERT_TRUE(outside.createSymbolicLink(link, false));
    ASSERT_TRUE(manager.createFolder("Other", 0).wasOk());
    // Adds the bank in memory only. Its folder path under the root is the link made above, so
    // deleting the bank acts on the link.
    aggregator.addOrReplaceProgramBank(ProgramBank("Linked", makeProgram("X", 0.1f), Ferrox::testing::testDescriptor()),
                                       false);

    ASSERT_TRUE(manager.deleteFolder(aggregator.indexOfProgramBank("Linked")).wasOk());
    // exists() follows links and the target is still there, so a false result shows that the link
    // itself is gone.
    EXPECT_FALSE(link.exists());
    EXPECT_TRUE(outside.getChildFile("Keep.bvup").existsAsFile());
}

TEST_F(ProgramManagerTest, RenamingAFolderMovesItsFilesAndLeavesDefaultUntouched)
{
    ASSERT_TRUE(manager.saveProgram(current(), "Default", 1, false, 0).wasOk());
    const juce::File defaultFile = root.getChildFile("Rock/Default.bvup");
    // This text is not valid program JSON, so finding it unchanged after the rename proves that
    // the file was moved without being rewritten.
    ASSERT_TRUE(defaultFile.replaceWithText("untouched"));

    EXPECT_TRUE(manager.renameFolder(1, "ROCK").wasOk()); // case only: nothing happens
    EXPECT_TRUE(root.getChildFile("Rock").isDirectory());

    ASSERT_TRUE(manager.renameFolder(1, "Metal").wasOk());
    EXPECT_FALSE(root.getChildFile("Rock").exists());
    EXPECT_EQ(readText(root.getChildFile("Metal/Default.bvup")), "untouched");
    // Other program files carry the name of their bank, so they are written again with the new
    // one.
    EXPECT_TRUE(readText(root.getChildFile("Metal/Lead.bvup")).contains("\"Metal\""));
    EXPECT_EQ(bank(1).getName(), Ferrox::String("Metal"));
}

TEST_F(ProgramManagerTest, WritesReplaceInOneStepAndAFailureNamesTheFile)
{
    // A plain file stands where the target's parent folder would have to be, which makes the write
    // fail on any account.
    const juce::File blocker = root.getChildFile("blocker");
    ASSERT_TRUE(blocker.replaceWithText("a file, not a folder"));
    juce::MemoryBlock bytes("new", 3);
    const auto target = blocker.getChildFile("x.bvup");
    const auto failed = ProgramManager::writeProgramFile(target, bytes, true);
    EXPECT_TRUE(failed.failed());
    EXPECT_TRUE(failed.getErrorMessage().isNotEmpty());

    const juce::File existing = root.getChildFile("Rock/Lead.bvup");
    ASSERT_TRUE(ProgramManager::writeProgramFile(existing, bytes, true).wasOk());
    // The last argument chooses between replacing, with true, and appending, with false. Here the
    // old JSON must be gone completely.
    EXPECT_EQ(readText(existing), "new");
    // No temporary file is left beside it.
    EXPECT_EQ(existing.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 2);

    // Appending and writing a new file also go through a renamed temporary file: a second name of the old
    // file keeps the old bytes, where a write in place would change them too.
    const juce::File twin = root.getChildFile("twin.bvup");
    // The second name lies in the root and not in Rock, so it does not disturb the file counts
    // taken there.
    ASSERT_EQ(::link(existing.getFullPathName().toRawUTF8(), twin.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(ProgramManager::writeProgramFile(existing, juce::MemoryBlock("+1", 2), false).wasOk());
    EXPECT_EQ(readText(existing), "new+1");
    EXPECT_EQ(readText(twin), "new");
    const juce::File fresh = root.getChildFile("Rock/Fresh.bvup");
    ASSERT_TRUE(ProgramManager::writeProgramFile(fresh, bytes, false).wasOk());
    EXPECT_EQ(readText(fresh), "new");
    // Crunch, Lead and Fresh: appending to a missing file creates it, and again no temporary file
    // remains.
    EXPECT_EQ(fresh.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 3);
}

// Mode 1 reports a content change, mode 2 a change with five times -1, and mode 3 a change with
// the given values. Modes 0 and 7 add nothing to the expected counts.
TEST_F(ProgramManagerTest, NotifyModesPostTheRightMessages)
{
    manager.postChangeMessage(0, 1, 2, 3, 4, 5);
    manager.postChangeMessage(1, 1, 2, 3, 4, 5);
    manager.postChangeMessage(2, 1, 2, 3, 4, 5);
    manager.postChangeMessage(3, 1, 2, 3, 4, 5);
    manager.postChangeMessage(7, 1, 2, 3, 4, 5);
    EXPECT_TRUE(listener.changes.empty()); // nothing is called directly
    ASSERT_TRUE(pumpUntil([this] { return listener.changes.size() == 2 && listener.contentChanges == 1; }));
    EXPECT_EQ(listener.changes[0], (std::vector<int> { -1, -1, -1, -1, -1 }));
    EXPECT_EQ(listener.changes[1], (std::vector<int> { 1, 2, 3, 4, 5 }));
}

TEST_F(ProgramManagerTest, OperationsPostTheirSelectionHints)
{
    ASSERT_TRUE(manager.saveProgram(current(), "Solo", 1, false, 3).wasOk());
    const int solo = bank(1).indexOfProgram("Solo");
    ASSERT_TRUE(pumpUntil([this] { return listener.changes.size() == 1; }));
    // A save in mode 3 passes bank 1 and the new program's index twice, followed by -1.
    EXPECT_EQ(listener.changes[0], (std::vector<int> { 1, solo, 1, solo, -1 }));

    // The rename uses mode 0, so the second recorded change must come from the deletion. Had the
    // rename posted too, changes[1] would hold its values instead.
    ASSERT_TRUE(manager.renameItem(1, solo, "Solo 2", 0).wasOk());
    ASSERT_TRUE(manager.deleteProgram(1, solo).wasOk()); // always posts
    ASSERT_TRUE(pumpUntil([this] { return listener.changes.size() == 2; }));
    EXPECT_EQ(listener.changes[1], (std::vector<int> { 1, -1, -1, -1, -1 }));
}

TEST_F(ProgramManagerTest, AMessageForADeletedManagerIsDropped)
{
    {
        // Shares banks and root with the fixture's manager, but is destroyed before the message
        // loop runs, while its message is still waiting.
        ProgramManager shortLived(guarded, root, "bvup", "Preset");
        shortLived.addListener(&listener);
        shortLived.postChangeMessage(2, 0, 0, 0, 0, 0);
        shortLived.removeListener(&listener);
    }
    // Posted later by a living manager: once this one arrives, the earlier message has had its
    // turn and left no change behind.
    manager.postChangeMessage(1, 0, 0, 0, 0, 0);
    ASSERT_TRUE(pumpUntil([this] { return listener.contentChanges == 1; }));
    EXPECT_TRUE(listener.changes.empty());
}

TEST_F(ProgramManagerTest, CopiesAndPastesSettings)
{
    ProgramManager::Clipboard holder;
    EXPECT_FALSE(ProgramManager::hasCopiedSettings(holder));
    // Pasting from an empty holder must leave the current program as it is; the copy that follows
    // still reads 0.2.
    manager.pasteSettings(holder); // nothing to paste
    manager.copySettings(holder);
    ASSERT_TRUE(ProgramManager::hasCopiedSettings(holder));
    EXPECT_FLOAT_EQ(holder->getParameterValue(0), 0.2f);

    manager.selectProgram(1, false);
    // Only the parameter values come from the holder. The target keeps its name and its saved
    // state, which is why the revert below brings back 0.8.
    manager.pasteSettings(holder);
    EXPECT_EQ(current().getName(), Ferrox::String("Lead"));
    EXPECT_FLOAT_EQ(current().getParameterValue(0), 0.2f);

    manager.revertCurrentProgram();
    EXPECT_FLOAT_EQ(current().getParameterValue(0), 0.8f);
    // Two calls must return the same object, so that what one caller copies is there for the next
    // to paste.
    EXPECT_EQ(&manager.getSettingsClipboard(), &manager.getSettingsClipboard());
}

} // namespace
