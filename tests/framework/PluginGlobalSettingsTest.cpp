/*
 * Exercises a JSON settings file that several instances and processes share: creation with
 * defaults, round trips through its entry objects, recovery from damaged text and saves that
 * contend for a lock file. The fixture gives a test its own temporary folder; the test builds a
 * settings object on a path in it, changes entries through getters, saves, then checks the raw
 * JSON or a second instance. Constructing that object already creates or repairs the file, so
 * later damage is written by hand. The closing tests race two instances on two threads, then two
 * real processes, the second being this executable started again.
 */
#include "framework/PluginGlobalSettings.h"

#include "core/JSON.h"
#include "framework/BrowserFilterComponentSettings.h"
#include "framework/FavoritePackSettings.h"
#include "framework/GlobalIntegerSettings.h"
#include "framework/TableSettings.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <latch>
#include <sstream>
#include <string>

namespace
{
using Ferrox::File;
using Ferrox::String;
using Ferrox::Variant;

std::string readText(const File& file)
{
    // Binary mode keeps line ends and control bytes as they are, so the result can be compared
    // with the text a test wrote. A file that cannot be opened reads as an empty string.
    std::ifstream in(file.getFullPathName().toUTF8(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const File& file, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on. Older content is replaced, but the folder must exist, as the stream
    // creates none.
    std::ofstream(file.getFullPathName().toUTF8(), std::ios::binary) << text;
}

Variant parseFile(const File& file)
{
    Variant root;
    // A parse error is recorded without ending the test, and root is returned all the same.
    // Callers that need an object therefore assert isObject() before they index into it.
    const auto result = Ferrox::JSON::parse(String(readText(file)), root);
    EXPECT_TRUE(result.ok) << result.message.toUTF8() << " in " << readText(file);
    return root;
}

const Variant& member(const Variant& root, const char* name)
{
    // The result is a reference, so root has to outlive its use. A temporary from parseFile()
    // inside an EXPECT_EQ lives until the end of that full expression, which is long enough.
    return root.getObjectReference().getValue(String(name));
}

// The order counts: position i must match both member i of a newly written file and
// getSubSettings(i), so "GUI Theme" at position 9 is entry 9 in both. A new key needs its place
// here and a change of the count 12 in the first test.
const char* const allKeys[] = { "Favorite Packs",
                                "Preset Table Settings",
                                "Preset Filter Component Settings",
                                "Trace Table Settings",
                                "Trace Filter Component Settings",
                                "Loading Amp Trace Alert Bypass",
                                "Tracer Close Alert Bypass",
                                "User Preset Settings",
                                "User Preset Component Settings",
                                "GUI Theme",
                                "Favorite Presets Table Settings",
                                "Favorite Presets Filter Component Settings" };

class PluginGlobalSettingsTest : public testing::Test
{
protected:
    Ferrox::test::TemporaryFolder folder;
    // Initialised from folder, which is declared first and so is built before it and destroyed
    // after it.
    File settingsFile { String(folder.child("Qorvane/Brevant/Settings.json")) };
};

//==============================================================================
TEST_F(PluginGlobalSettingsTest, FirstStartCreatesTheFileWithEveryDefault)
{
    PluginGlobalSettings settings(settingsFile);

    // No save is called: the constructor alone has to have written the file.
    ASSERT_TRUE(settingsFile.existsAsFile());
    EXPECT_FALSE(settings.getBackupFile().exists()) << "an empty new file needs no backup";
    const Variant root = parseFile(settingsFile);
    ASSERT_TRUE(root.isObject());
    // Fatal on a mismatch, because the loop below indexes entries 0 to 11.
    ASSERT_EQ(root.getObjectReference().size(), 12);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(root.getObjectReference()[i].name, String(allKeys[i])) << "entry " << i;
        EXPECT_EQ(settings.getSubSettings(i)->getKey(), String(allKeys[i]));
    }
    // One past the last entry answers null, which fixes the number of entries from the object's
    // side as well as the file's.
    EXPECT_EQ(settings.getSubSettings(12), nullptr);
    EXPECT_TRUE(member(root, "Favorite Packs").isArray());
    EXPECT_EQ(member(root, "Favorite Packs").getArrayReference().size(), 0);
    EXPECT_EQ(member(root, "GUI Theme"), Variant(0));
    EXPECT_EQ(member(root, "Loading Amp Trace Alert Bypass"), Variant(0));
    EXPECT_TRUE(member(root, "Preset Table Settings").isArray());
    EXPECT_TRUE(member(root, "Trace Filter Component Settings").isArray());
}

TEST_F(PluginGlobalSettingsTest, EveryKindOfEntryRoundTripsThroughTheFile)
{
    // The leading 3 and 7 are the numbers the reopened instance is asked for below, and the whole
    // structs are then compared.
    const TableSettings::ColumnSettings column { 3, 1, String("Name"), 240, false, -1 };
    const BrowserFilterComponentSettings::ListSettings filter { 7, 2, 120, true };
    {
        // The inner scope destroys the writing instance before the file is opened again, so the
        // values checked afterwards can come only from the file.
        PluginGlobalSettings settings(settingsFile);
        ASSERT_TRUE(settings.getFavoritePackSettings()->addFavoritePack(String("Blues Vol 2")).ok);
        ASSERT_TRUE(settings.getFavoritePackSettings()->addFavoritePack(String("Metal")).ok);
        settings.getGuiTheme()->setValue(1);
        settings.getTracerCloseAlertBypass()->setValue(1);
        (void)settings.getTraceTableSettings()->setColumnSettings(column, false);
        (void)settings.getFavoritePresetsFilterComponentSettings()->setListSettings(filter, false);
        // One save of the whole object has to carry the two packs, both integers, the column and
        // the list settings.
        ASSERT_TRUE(settings.save().ok);
    }

    PluginGlobalSettings reopened(settingsFile);
    EXPECT_TRUE(reopened.load().ok);
    const auto& packs = reopened.getFavoritePackSettings()->getFavoritePacks();
    ASSERT_EQ(packs.size(), 2);
    EXPECT_EQ(packs[0], String("Blues Vol 2"));
    EXPECT_EQ(packs[1], String("Metal"));
    EXPECT_EQ(reopened.getGuiTheme()->getValue(), 1);
    EXPECT_EQ(reopened.getTracerCloseAlertBypass()->getValue(), 1);
    // Entries that were left alone must come back as defaults, so a value that strayed into a
    // neighbour's key would show here or in the empty preset table below.
    EXPECT_EQ(reopened.getLoadingAmpTraceAlertBypass()->getValue(), 0);
    // Asserted rather than expected, since the next line dereferences the pointer.
    ASSERT_NE(reopened.getTraceTableSettings()->getColumnSettings(3), nullptr);
    EXPECT_TRUE(*reopened.getTraceTableSettings()->getColumnSettings(3) == column);
    ASSERT_NE(reopened.getFavoritePresetsFilterComponentSettings()->getListSettings(7), nullptr);
    EXPECT_TRUE(*reopened.getFavoritePresetsFilterComponentSettings()->getListSettings(7) == filter);
    EXPECT_TRUE(reopened.getPresetTableSettings()->isEmpty());
}

//==============================================================================
struct DamagedFileRow
{
    const char* name;
    // Written twice: before the constructor runs, and again after the repair to get the load
    // error. As a C string it cannot hold a zero byte.
    const char* text;
    /** The entry whose load names the damage (-1: the whole load), and its message. */
    int failingEntry;
    // Compared as a whole with the message of the second load, not just searched for.
    const char* loadMessage;
    /** The values the file's good members should still give, -1 for the default. */
    int guiTheme;
    // The test turns -1 into the default 0, so -1 means "not kept" or "not in the text", not a
    // stored value.
    int tracerCloseAlertBypass;
    bool keepsFavouritePack;
    // Tells whether "Window", a key none of the entries has, is in the rewritten file. False also
    // covers a row whose text had no such member, as in BadTableColumn.
    bool keepsUnknownMember;
};

// Adds the row to the fixture, so a row runs in its own temporary folder and finds no file left by
// another.
class PluginGlobalSettingsDamagedFileTest : public PluginGlobalSettingsTest,
                                            public testing::WithParamInterface<DamagedFileRow>
{
};

TEST_P(PluginGlobalSettingsDamagedFileTest, KeepsGoodMembersAndBacksUpBeforeRewriting)
{
    const auto& row = GetParam();
    // The damaged text has to be in place before the first settings object exists, so the folder
    // is made by hand.
    ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory().ok);
    writeText(settingsFile, row.text);

    PluginGlobalSettings settings(settingsFile);

    EXPECT_EQ(readText(settings.getBackupFile()), row.text) << "the damaged file is kept as it was";
    EXPECT_EQ(settings.getBackupFile().getFileName(), String("Settings_OLD.json"));
    // One bad member must not cost the others. ThemeIsAString has -1 here and expects theme 0,
    // while the bypass value 1 beside it survives; in BadTableColumn the table is bad and theme 2
    // is kept.
    EXPECT_EQ(settings.getGuiTheme()->getValue(), row.guiTheme < 0 ? 0 : row.guiTheme);
    EXPECT_EQ(settings.getTracerCloseAlertBypass()->getValue(),
              row.tracerCloseAlertBypass < 0 ? 0 : row.tracerCloseAlertBypass);
    EXPECT_EQ(settings.getFavoritePackSettings()->isFavoritePack(String("Blues")), row.keepsFavouritePack);

    const Variant root = parseFile(settingsFile);
    ASSERT_TRUE(root.isObject()) << "the file is a valid object again";
    for (const char* key : allKeys)
        EXPECT_TRUE(root.getObjectReference().contains(String(key))) << key;
    // The repaired file and the instance in memory have to agree, whether the theme was kept or
    // reset.
    EXPECT_EQ(member(root, "GUI Theme"), Variant(settings.getGuiTheme()->getValue()));
    EXPECT_EQ(root.getObjectReference().contains(String("Window")), row.keepsUnknownMember);

    // Only the damage of the original file made the first load fail: the rewritten one loads.
    EXPECT_TRUE(settings.load().ok);

    // The constructor has already repaired the file, so the damage is put back to see which error
    // a load reports for it.
    writeText(settingsFile, row.text);
    // With -1 the whole load is asked, otherwise just the one entry, so the message is tied to the
    // member that is at fault.
    const auto reload = row.failingEntry < 0 ? settings.load() : settings.getSubSettings(row.failingEntry)->load();
    EXPECT_FALSE(reload.ok);
    EXPECT_EQ(reload.message, String(row.loadMessage));
}

// Ordered from one bad member to text that is no JSON. While the root is an object, the readable
// members are kept: MissingMembers expects theme 4 and "Window". With an array root or a parse
// error nothing is kept: Truncated spells out theme 3 and a pack, yet expects the defaults.
const DamagedFileRow damagedFileRows[] = {
    { "ThemeIsAString",
      R"({ "GUI Theme" : "dark", "Favorite Packs" : [ "Blues" ], "Tracer Close Alert Bypass" : 1, "Window" : 3 })",
      PluginGlobalSettings::guiTheme, "Expected Variant object type not matching", -1, 1, true, true },
    { "BadTableColumn",
      R"({ "Preset Table Settings" : [ { "id" : 1 } ], "GUI Theme" : 2, "Favorite Packs" : [ "Blues" ] })",
      PluginGlobalSettings::presetTable, "Supplied Variant format is not valid", 2, -1, true, false },
    { "MissingMembers", R"({ "GUI Theme" : 4, "Window" : { "x" : 10 } })", -1, "Expected Variant object not found", 4,
      -1, false, true },
    { "RootIsAnArray", R"([ "GUI Theme", 2 ])", PluginGlobalSettings::guiTheme, "JSON root is not an Object", -1, -1,
      false, false },
    { "Truncated", R"({ "GUI Theme" : 3, "Favorite Packs" : [ "Blues")", -1, "Error parsing global settings file", -1,
      -1, false, false },
    { "Binary", "\x01\x02\xff\xfe", -1, "Error parsing global settings file", -1, -1, false, false },
};

INSTANTIATE_TEST_SUITE_P(Rows, PluginGlobalSettingsDamagedFileTest, testing::ValuesIn(damagedFileRows), rowName);

//==============================================================================
TEST_F(PluginGlobalSettingsTest, SavingOneEntryKeepsWhatOthersWroteSinceLoading)
{
    PluginGlobalSettings settings(settingsFile);

    // Another process changes the theme and adds a member of its own after this one loaded.
    Variant root = parseFile(settingsFile);
    // The file now says 5 while the instance still holds 0. A save that wrote all its entries from
    // memory would put the 0 back and drop "Window".
    root.getObjectReference().setValue(String("GUI Theme"), Variant(5));
    root.getObjectReference().setValue(String("Window"), Variant(String("big")));
    writeText(settingsFile, Ferrox::JSON::toString(root).toStdString());

    // Adding a pack saves by itself: no save() follows, and the file is read next.
    ASSERT_TRUE(settings.getFavoritePackSettings()->addFavoritePack(String("Blues")).ok);

    const Variant saved = parseFile(settingsFile);
    EXPECT_EQ(member(saved, "GUI Theme"), Variant(5));
    EXPECT_EQ(member(saved, "Window"), Variant(String("big")));
    ASSERT_EQ(member(saved, "Favorite Packs").getArrayReference().size(), 1);
}

TEST_F(PluginGlobalSettingsTest, RemovingAnUnknownFavouriteWritesNothing)
{
    PluginGlobalSettings settings(settingsFile);
    ASSERT_TRUE(settings.getFavoritePackSettings()->addFavoritePack(String("Blues")).ok);
    // With the file gone, a write gives itself away by creating it again.
    ASSERT_TRUE(settingsFile.deleteFile().ok);

    EXPECT_TRUE(settings.getFavoritePackSettings()->removeFavoritePack(String("Jazz")).ok);
    EXPECT_FALSE(settingsFile.exists());

    // This pack is in the list, so there is a change to write, and the new file must hold the
    // emptied list.
    EXPECT_TRUE(settings.getFavoritePackSettings()->removeFavoritePack(String("Blues")).ok);
    ASSERT_TRUE(settingsFile.existsAsFile()) << "a deleted file is written anew";
    EXPECT_EQ(member(parseFile(settingsFile), "Favorite Packs").getArrayReference().size(), 0);
}

TEST_F(PluginGlobalSettingsTest, ASaveWritesTheFileAnewWhenItsFolderWasDeleted)
{
    PluginGlobalSettings settings(settingsFile);
    // Takes away the place of both the settings file and its ".lock" neighbour, so the save has to
    // make the folder again first.
    juce::File(settingsFile.getParentDirectory().getFullPathName().toJuceString()).deleteRecursively();

    settings.getGuiTheme()->setValue(2);
    const auto saved = settings.getGuiTheme()->save();

    EXPECT_TRUE(saved.ok) << saved.message.toUTF8();
    ASSERT_TRUE(settingsFile.existsAsFile());
    EXPECT_EQ(member(parseFile(settingsFile), "GUI Theme"), Variant(2));
}

TEST_F(PluginGlobalSettingsTest, AnEntrySaveLeavesAnUnparsableFileUntouched)
{
    PluginGlobalSettings settings(settingsFile);
    // An entry's save merges into what the file holds, and here there is nothing to merge into. It
    // has to fail and leave the text alone, unlike the constructor, which backs such a file up and
    // starts a new one.
    writeText(settingsFile, "{ broken");

    settings.getGuiTheme()->setValue(2);
    const auto saved = settings.getGuiTheme()->save();

    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, String("Error parsing global settings file"));
    EXPECT_EQ(readText(settingsFile), "{ broken");
}

TEST_F(PluginGlobalSettingsTest, BackupReplacesTheOlderCopy)
{
    PluginGlobalSettings settings(settingsFile);
    writeText(settingsFile, "first");
    // Neither text is JSON, so the backup has to copy bytes without parsing them. The first call
    // creates the copy, the second must overwrite it.
    ASSERT_TRUE(settings.backupSettingsFile());
    writeText(settingsFile, "second");
    ASSERT_TRUE(settings.backupSettingsFile());
    EXPECT_EQ(readText(settings.getBackupFile()), "second");

    ASSERT_TRUE(settingsFile.deleteFile().ok);
    // With no source file the call succeeds and the older copy stays, so a missing file does not
    // cost the last backup.
    EXPECT_TRUE(settings.backupSettingsFile()) << "nothing to back up is a success";
    EXPECT_EQ(readText(settings.getBackupFile()), "second");
}

TEST_F(PluginGlobalSettingsTest, ASaveFailsWithoutWritingWhileAnotherProcessHoldsTheLock)
{
    PluginGlobalSettings settings(settingsFile);
    const std::string before = readText(settingsFile);
    // The path must be exactly the settings file's path plus ".lock", or the two sides would lock
    // different files and the save would go through.
    Ferrox::platform::FileLock otherProcess((settingsFile.getFullPathName() + ".lock").toStdString());
    ASSERT_EQ(otherProcess.acquire(0), 0);

    // A short wait lets the save give up quickly instead of holding the test up.
    settings.setLockTimeoutMs(20);
    settings.getGuiTheme()->setValue(3);
    const auto saved = settings.getGuiTheme()->save();

    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.message.startsWith(String("Global settings file is locked"))) << saved.message.toUTF8();
    EXPECT_EQ(readText(settingsFile), before);

    otherProcess.release();
    // After the release the same entry saves, so the failed attempt has left the instance able to
    // take the lock again.
    EXPECT_TRUE(settings.getGuiTheme()->save().ok);
}

#if !defined(_WIN32)
// A folder that does not allow writing is no other process's doing. Root writes anywhere, so the test then saves
// as an unprivileged user.
TEST_F(PluginGlobalSettingsTest, ASaveInAReadOnlyFolderSaysSo)
{
    PluginGlobalSettings settings(settingsFile);
    const auto settingsFolder = std::filesystem::path(settingsFile.getFullPathName().toStdString()).parent_path();
    (void)std::filesystem::remove(settingsFolder / "Settings.json.lock");
    // Strips the owner's rights, then adds back reading and searching for the owner and for
    // others, the latter for the user switched to below. The lock file was removed just above, so
    // the save must create one and meets the folder's missing write right; an existing one could
    // be opened without writing to the folder.
    std::filesystem::permissions(settingsFolder, std::filesystem::perms::owner_all, std::filesystem::perm_options::remove);
    std::filesystem::permissions(settingsFolder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);

    const bool asRoot = ::geteuid() == 0;
    // Changes only the effective user, so a root process can switch back with seteuid(0). For any
    // other user the first operand is true and the call is skipped.
    ASSERT_TRUE(!asRoot || ::seteuid(65534) == 0);
    settings.getGuiTheme()->setValue(3);
    const auto saved = settings.getGuiTheme()->save();
    ASSERT_TRUE(!asRoot || ::seteuid(0) == 0);
    // Rights are given back before the result is checked, so the temporary folder can be cleaned
    // up however the checks turn out.
    std::filesystem::permissions(settingsFolder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);

    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, String("Global settings file cannot be written: its folder is read-only"));
}
#endif

// Two instances stand for two processes: only the lock file orders their saves (each has its own mutex).
TEST_F(PluginGlobalSettingsTest, ConcurrentSavesOfTwoInstancesLoseNothingAndNeverCorrupt)
{
    // Both are built before the threads start, so each holds 0 for the entry the other one is
    // about to change.
    PluginGlobalSettings first(settingsFile);
    PluginGlobalSettings second(settingsFile);
    constexpr int numSaves = 40;
    // Holds both threads until the second arrives, so that their saves overlap.
    std::latch start(2);

    auto saveRepeatedly = [&start](GlobalIntegerSettings& entry)
    {
        start.arrive_and_wait();
        bool allSaved = true;
        for (int i = 1; i <= numSaves; ++i)
        {
            entry.setValue(i);
            // The save stands left of &&, so it still runs after an earlier failure and the loop
            // gets through all its values.
            allSaved = entry.save().ok && allSaved;
        }
        return allSaved;
    };
    // Different entries are written: a save that took the other entry from its own memory would
    // reset it, and the final count would not be 40 for both.
    auto a = std::async(std::launch::async, saveRepeatedly, std::ref(*first.getGuiTheme()));
    auto b = std::async(std::launch::async, saveRepeatedly, std::ref(*second.getTracerCloseAlertBypass()));
    ASSERT_EQ(a.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_EQ(b.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(a.get());
    EXPECT_TRUE(b.get());

    // A third instance reads the result, as first and second may each hold an outdated value for
    // the other's entry.
    PluginGlobalSettings reader(settingsFile);
    EXPECT_TRUE(reader.load().ok);
    EXPECT_EQ(reader.getGuiTheme()->getValue(), numSaves);
    EXPECT_EQ(reader.getTracerCloseAlertBypass()->getValue(), numSaves);
    EXPECT_FALSE(reader.getBackupFile().exists()) << "no save ever left a damaged file";
}

// Carries the path from the parent test to the child process; both sides use this constant.
constexpr const char* childFileVariable = "BREVANT_SETTINGS_CHILD_FILE";
constexpr int numChildSaves = 60;

// Run only as the second process of the test below, which names the settings file.
TEST(PluginGlobalSettingsChildProcess, DISABLED_SavesRepeatedly)
{
    const char* path = std::getenv(childFileVariable);
    if (path == nullptr)
        GTEST_SKIP() << "started without a settings file";
    PluginGlobalSettings settings { File(String(path)) };
    for (int i = 1; i <= numChildSaves; ++i)
    {
        settings.getTracerCloseAlertBypass()->setValue(i);
        // A failed save ends the child's test at once and makes its exit code nonzero, which the
        // parent checks.
        ASSERT_TRUE(settings.getTracerCloseAlertBypass()->save().ok) << "save " << i;
    }
}

TEST_F(PluginGlobalSettingsTest, SavesOfTwoProcessesAtOnceNeverCorruptTheFile)
{
    PluginGlobalSettings settings(settingsFile);
    // Must be set before the child starts, because a process takes its environment at launch.
    const Ferrox::test::ScopedEnvironmentVariable childFile(childFileVariable,
                                                            settingsFile.getFullPathName().toStdString());
    juce::ChildProcess child;
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    // The child test has the DISABLED_ prefix and needs the first flag to run at all. The filter
    // keeps the child from running the parent's test, which would start children of its own.
    ASSERT_TRUE(child.start(juce::StringArray { executable, "--gtest_also_run_disabled_tests",
                                                "--gtest_filter=PluginGlobalSettingsChildProcess.*" }));

    // Saves and loads until the other process is done: every load sees a whole object with every member.
    int saves = 0;
    bool allSavedAndLoaded = true;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (child.isRunning() && juce::Time::getMillisecondCounter() < deadline)
    {
        // Counting up gives each save a new value, so the theme in the file must equal the number
        // of saves at the end.
        settings.getGuiTheme()->setValue(++saves);
        allSavedAndLoaded = settings.getGuiTheme()->save().ok && allSavedAndLoaded;
        allSavedAndLoaded = settings.load().ok && allSavedAndLoaded;
    }
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE(child.waitForProcessToFinish(1000));
    EXPECT_EQ(child.getExitCode(), 0u) << output;
    // Exit code 0 is not enough: a child that skipped for want of a path would return it too, but
    // would report no passed test.
    EXPECT_NE(output.indexOf("[  PASSED  ] 1 test"), -1) << output;
    EXPECT_TRUE(allSavedAndLoaded) << "after " << saves << " saves";

    PluginGlobalSettings reader(settingsFile);
    EXPECT_TRUE(reader.load().ok);
    EXPECT_EQ(reader.getTracerCloseAlertBypass()->getValue(), numChildSaves);
    // Holds even if the child finishes before the loop starts: saves is then 0, which is also the
    // default theme.
    EXPECT_EQ(reader.getGuiTheme()->getValue(), saves);
    EXPECT_FALSE(reader.getBackupFile().exists()) << "no save ever left a damaged file";
}

} // namespace
