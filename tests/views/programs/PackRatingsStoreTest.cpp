/*
 * Checks how star ratings are kept on disk, one JSON file per pack in a settings folder. Tests
 * prepare the folder with raw text through write(), build a store on it, and then look at both
 * sides: getRating for what the store holds and parsed() or read() for what the file holds.
 * Building a second store on the same folder stands in for a restart or for another process.
 */
#include "views/programs/PackRatingsStore.h"

#include "core/JSON.h"
#include "platform/FileLock.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using Ferrox::String;
using Ferrox::Variant;

class PackRatingsStoreTest : public testing::Test
{
protected:
    // Declaration order matters here: folderPath is built from root, and folder from folderPath.
    Ferrox::test::TemporaryFolder root;
    std::filesystem::path folderPath = root.path() / "Pack Settings";
    Ferrox::File folder { String(folderPath.string()) };

    // Each call gives an independent store, so a rating seen through a new one must have come from
    // the files.
    std::unique_ptr<PackRatingsStore> makeStore() { return std::make_unique<PackRatingsStore>(folder, String("bvps")); }

    void write(const std::string& name, const std::string& text)
    {
        // The store is normally built after the files are written, so the folder has to be made
        // here first.
        std::filesystem::create_directories(folderPath);
        // Binary mode keeps the bytes as given, without newline translation, and the temporary
        // stream is closed at the end of the statement.
        std::ofstream(folderPath / name, std::ios::binary) << text;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(folderPath / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Variant parsed(const std::string& name) const
    {
        Variant value;
        EXPECT_TRUE(Ferrox::JSON::parse(String(read(name)), value).ok) << read(name);
        return value;
    }

    static const Variant& member(const Variant& object, const char* name)
    {
        // The result refers into the object passed in, so that object must stay alive while the
        // reference is used; callers that keep one hold the parsed file in a local first.
        return object.getObjectReference().getValue(String(name));
    }
};

TEST_F(PackRatingsStoreTest, MissingFolderIsCreatedAndAFirstRatingMakesTheFile)
{
    auto store = makeStore();
    EXPECT_TRUE(std::filesystem::is_directory(folderPath));
    EXPECT_EQ(store->getRating(String("Blues"), String("Lead")), 0);

    ASSERT_TRUE(store->setRating(String("Blues"), String("Lead"), 4).ok);
    EXPECT_EQ(store->getRating(String("Blues"), String("Lead")), 4);
    // Preset names are case-sensitive: "lead" does not find the rating of "Lead".
    EXPECT_EQ(store->getRating(String("Blues"), String("lead")), 0);
    const auto file = parsed("Blues.bvps");
    ASSERT_TRUE(member(file, "Profile Ratings").isArray());
    ASSERT_EQ(member(file, "Profile Ratings").getArrayReference().size(), 1);
    const auto& element = member(file, "Profile Ratings").getArrayReference()[0];
    EXPECT_EQ(member(element, "profile").getStringReference(), String("Lead"));
    EXPECT_EQ(member(element, "rating").getInt(), 4);

    ASSERT_TRUE(store->setRating(String("Blues"), String("Lead"), 0).ok);
    EXPECT_EQ(store->getRating(String("Blues"), String("Lead")), 0);
    // A rating of 0 removes the preset's element instead of storing a zero, while the array itself
    // stays in the file.
    EXPECT_EQ(member(parsed("Blues.bvps"), "Profile Ratings").getArrayReference().size(), 0);

    // A new store reads the folder back.
    ASSERT_TRUE(store->setRating(String("Blues"), String("Rhythm & <Clean> \"2\""), 3).ok);
    EXPECT_EQ(makeStore()->getRating(String("Blues"), String("Rhythm & <Clean> \"2\"")), 3);
}

TEST_F(PackRatingsStoreTest, ASaveChangesOnlyThatPresetsElement)
{
    // Element B has a text rating and A has an extra member, so the test can tell whether a save
    // keeps data that the store does not use itself.
    write("Metal.bvps", R"({"Author":"me","Profile Ratings":[{"profile":"A","rating":2,"note":"x"},
        {"profile":"B","rating":"bad"},{"profile":"C","rating":5}],"Other":[1,2]})");
    auto store = makeStore();
    EXPECT_EQ(store->getRating(String("Metal"), String("A")), 2);
    EXPECT_EQ(store->getRating(String("Metal"), String("B")), 0); // skipped, reading went on
    EXPECT_EQ(store->getRating(String("Metal"), String("C")), 5);

    ASSERT_TRUE(store->setRating(String("Metal"), String("C"), 1).ok);
    const auto file = parsed("Metal.bvps");
    EXPECT_EQ(member(file, "Author").getStringReference(), String("me"));
    EXPECT_TRUE(member(file, "Other").isArray());
    const auto& elements = member(file, "Profile Ratings").getArrayReference();
    // Still three elements: C was changed in place, and the unusable B was neither dropped nor
    // repaired.
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(member(elements[0], "note").getStringReference(), String("x"));
    EXPECT_TRUE(member(elements[1], "rating").isString());
    EXPECT_EQ(member(elements[2], "rating").getInt(), 1);
}

TEST_F(PackRatingsStoreTest, TwoProcessesRatingTwoPresetsKeepBoth)
{
    auto first = makeStore();
    // Both stores exist before either one saves, so the second starts without knowing about the
    // rating "One".
    auto second = makeStore();
    ASSERT_TRUE(first->setRating(String("Shared"), String("One"), 5).ok);
    // This save has to take in the file's present content first; writing only what the second
    // store had in memory would lose "One".
    ASSERT_TRUE(second->setRating(String("Shared"), String("Two"), 2).ok);

    auto later = makeStore();
    EXPECT_EQ(later->getRating(String("Shared"), String("One")), 5);
    EXPECT_EQ(later->getRating(String("Shared"), String("Two")), 2);
    // The second store also picked up the other store's rating during its own save.
    EXPECT_EQ(second->getRating(String("Shared"), String("One")), 5);
}

TEST_F(PackRatingsStoreTest, AFailedSaveKeepsTheFileAndTheStoredRating)
{
    write("Broken.bvps", "not json {");
    auto store = makeStore();
    const auto result = store->setRating(String("Broken"), String("A"), 3);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, String("Error parsing pack settings file"));
    // The file that could not be parsed is left exactly as it was, not replaced by a new one.
    EXPECT_EQ(read("Broken.bvps"), "not json {");
    EXPECT_EQ(store->getRating(String("Broken"), String("A")), 0);

    // A successful save comes first, so there is an earlier rating of 2 to hold on to when the
    // next save fails.
    ASSERT_TRUE(store->setRating(String("Locked"), String("A"), 2).ok);
    // With a timeout of 0 the store gives up at once instead of waiting for the lock held below.
    store->setLockTimeoutMs(0);
    // The lock is a separate file beside the settings, named after it with ".lock" added, and
    // acquire returns 0 on success.
    Ferrox::platform::FileLock other((folderPath / "Locked.bvps.lock").string());
    ASSERT_EQ(other.acquire(0), 0);
    EXPECT_FALSE(store->setRating(String("Locked"), String("A"), 5).ok);
    // The value in memory changes only when the save succeeds, so 2 is still reported and not 5.
    EXPECT_EQ(store->getRating(String("Locked"), String("A")), 2);
}

TEST_F(PackRatingsStoreTest, OnlyPackFilesAreReadAndLoadReportsItsFailures)
{
    write("Good.bvps", R"({"Profile Ratings":[{"profile":"P","rating":4}]})");
    write("Other.json", R"({"Profile Ratings":[{"profile":"P","rating":4}]})");
    write("Upper.BVPS", R"({"Profile Ratings":[{"profile":"P","rating":4}]})");
    // A folder whose name ends in the right extension must not be taken for a settings file.
    std::filesystem::create_directories(folderPath / "Folder.bvps");
    write("NoMember.bvps", R"({"x":1})");
    write("NotArray.bvps", R"({"Profile Ratings":{}})");
    write("Array.bvps", R"([1])");
    // The store is built over several malformed files, and these must not keep the good one from
    // loading.
    auto store = makeStore();
    EXPECT_EQ(store->getRating(String("Good"), String("P")), 4);
    EXPECT_EQ(store->getRating(String("Other"), String("P")), 0);
    // The extension is matched with its case, so ".BVPS" is ignored.
    EXPECT_EQ(store->getRating(String("Upper"), String("P")), 0);

    // Each kind of failure has its own message: no file, no ratings member, a member that is not
    // an array, and a root that is not an object.
    EXPECT_EQ(store->loadPackSettings(String("Missing")).message, String("File doesn't exist"));
    EXPECT_EQ(store->loadPackSettings(String("NoMember")).message, String("Expected Variant object not found"));
    EXPECT_EQ(store->loadPackSettings(String("NotArray")).message, String("Expected Variant object type not matching"));
    EXPECT_EQ(store->loadPackSettings(String("Array")).message, String("JSON root is not an Object"));
}

TEST_F(PackRatingsStoreTest, PackNamesNeverLeaveTheFolder)
{
    auto store = makeStore();
    EXPECT_EQ(store->getPackSettingsFile(String("Blues Vol 2")).getFileName(), String("Blues Vol 2.bvps"));
    // The names cover both kinds of slash, a bare parent reference and nested climbing.
    for (const char* name : { "../x", "a/b", "a\\b", "..", "../../evil" })
    {
        const auto file = store->getPackSettingsFile(String(name));
        EXPECT_EQ(file.getParentDirectory(), folder) << name;
        ASSERT_TRUE(store->setRating(String(name), String("P"), 3).ok) << name;
        // A changed file name must still be usable: the rating is saved under it and found again
        // through the original pack name.
        EXPECT_TRUE(file.existsAsFile()) << name;
        EXPECT_EQ(store->getRating(String(name), String("P")), 3) << name;
    }
    // Joined to the folder unchanged, "../x" would have produced this path.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "x.bvps"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "evil.bvps"));
}
} // namespace
