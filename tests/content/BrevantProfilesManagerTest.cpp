/*
 * Exercises the profile pack manager on temporary user and system folders. Each test writes pack
 * files, builds a manager that scans them, and then follows a pack's state through loading,
 * lookup, indexing, adding and replacing. In the pack states used here, 0 is registered but not
 * loaded and 2 is loaded, while 3, 4 and 5 are different ways of being unavailable. A pack that
 * cannot be handed out is answered with the fallback bank, so callers receive a bank in those
 * cases too. Files have to exist before the manager is built, unless they are announced with
 * addPackFile.
 */
#include "content/BrevantProfilesManager.h"

#include "content/PackFixtures.h"
#include "content/ProfileTemplate.h"
#include "core/Unicode.h"
#include "support/HexBytes.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

using Ferrox::test::packBankJson;
using Ferrox::test::writePack;

/** Waits on a condition with a time-out, without pumping messages. */
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    // The condition is tested before the clock, so it is evaluated at least once and a result that
    // is already there costs no waiting.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::yield();
    }
    return true;
}

class BrevantProfilesManagerTest : public ::testing::Test
{
protected:
    // Only the system folder is created explicitly; a manager whose system folder is missing
    // reports an error instead of "OK".
    BrevantProfilesManagerTest()
        : user(juce::String(folder.child("User")))
        , system(juce::String(folder.child("System")))
    {
        (void)system.createDirectory();
    }

    std::unique_ptr<BrevantProfilesManager> makeManager()
    {
        auto manager = std::make_unique<BrevantProfilesManager>(user, system);
        // State 2 means the index thread has finished. Tests that read index states rely on this
        // wait. EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(waitUntil([&manager] { return manager->getIndexLoadingState() == 2; }));
        return manager;
    }

    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in order of declaration.
    Ferrox::test::TemporaryFolder folder;
    juce::File user;
    juce::File system;
};

TEST_F(BrevantProfilesManagerTest, TemplateHasThePackPresetLayout)
{
    const auto program = ProfileTemplate::makeTemplateProgram();
    // The indexes are fixed on purpose: a parameter inserted or removed in the template shifts 213
    // and 217 and fails here.
    ASSERT_EQ(program.getNumParameters(), 218);
    EXPECT_EQ(program.getParameterName(0), Ferrox::String("Input Level"));
    EXPECT_EQ(program.getParameterName(213), Ferrox::String("FuzzImpedance"));
    EXPECT_FLOAT_EQ(program.getParameterDefaultValue(213), 0.2f);
    EXPECT_EQ(program.getParameterName(217), Ferrox::String("Direct Level"));
    EXPECT_EQ(program.getMetadataMap().size(), 35);
    EXPECT_EQ(program.getMetadata("TracerAmpInternalCabIR2").getStringReference(),
              Ferrox::String("4x12 Cali V30 - Dyn 57"));
    EXPECT_EQ(program.getMetadata("TraceArtist").getStringReference(), Ferrox::String("Unknown"));
}

TEST_F(BrevantProfilesManagerTest, ScansUserAndSystemFoldersWithTheCorePackFirst)
{
    writePack(system, "Alpha", packBankJson("Alpha", { "A" }));
    writePack(system, "Brevant Core Vol 01", packBankJson("Brevant Core Vol 01", { "C" }));
    writePack(system, "Shared", packBankJson("Shared", { "S" }), true, "System");
    writePack(user, "Shared", packBankJson("Shared", { "S" }), true, "User");
    // Differs from "Shared" only in case and counts as a pack of its own, because pack names are
    // compared case-sensitively.
    writePack(system, "shared", packBankJson("shared", { "S" }));
    user.getChildFile("notes.txt").replaceWithText("no pack");

    auto manager = makeManager();
    EXPECT_EQ(manager->getScanResult().message.toStdString(), "OK");
    // Five packs were written, but "Shared" exists in both folders and is registered once, which
    // leaves four.
    ASSERT_EQ(manager->getNumPacks(), 4);
    // The core pack comes before "Alpha" although it would sort after it by name.
    EXPECT_EQ(manager->getReference(0)->getName(), "Brevant Core Vol 01");
    EXPECT_EQ(manager->getReference(1)->getName(), "Alpha");
    const int shared = manager->indexOfPack("Shared");
    ASSERT_GE(shared, 0);
    // The artist tells the two copies apart: the one in the user folder wins over the system one.
    EXPECT_EQ(manager->getReference(shared)->getArtist(), Ferrox::String("User"));
    EXPECT_GE(manager->indexOfPack("shared"), 0);
    EXPECT_EQ(manager->indexOfPack("SHARED"), -1);
}

TEST_F(BrevantProfilesManagerTest, WithoutPacksLookupsFindNothingAndBanksFallBack)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->getScanResult().message.toStdString(), "OK");
    EXPECT_EQ(manager->indexOfPack("Anything"), -1);
    // An index of -1, as returned by a failed lookup, can be passed straight on and yields the
    // fallback bank.
    EXPECT_EQ(manager->getPackBank(-1), &manager->getFallbackBank());
    EXPECT_TRUE(manager->isPackUnavailable(-1));

    ASSERT_TRUE(system.deleteRecursively());
    // Built directly, without the wait in makeManager: the scan result can be read as soon as the
    // constructor returns.
    BrevantProfilesManager withoutSystem(user, system);
    EXPECT_EQ(withoutSystem.getScanResult().message.toStdString(), "System profiles folder does not exist");
}

struct StateRow
{
    const char* label;
    bool withImage;
    bool withInfo;
    // Text of the info file. Its fields are separated by two semicolons; the first is the artist
    // and a later one can name the application version the pack requires.
    const char* infoText;
    const char* applicationName;
    // State right after the scan, before the bank file has been loaded.
    int registeredState;
    int stateAfterLoad;
};

// Adds only the parameter interface, since the fixture already derives from testing::Test and
// TestWithParam would bring in a second copy.
class PackStateTest : public BrevantProfilesManagerTest, public ::testing::WithParamInterface<StateRow>
{
};

TEST_P(PackStateTest, EndsInItsState)
{
    const auto& row = GetParam();
    writePack(user, "Pack", packBankJson("Pack", { "Lead", "Clean" }, row.applicationName), row.withImage, row.infoText,
              row.withInfo);
    auto manager = makeManager();
    ASSERT_EQ(manager->getNumPacks(), 1);
    EXPECT_EQ(manager->getReference(0)->getState(), row.registeredState);

    const auto result = manager->loadPack(0);
    // loadPack reports just "OK" or "KO"; the reason for a failure is found in the state.
    EXPECT_EQ(result.message.toStdString(), row.stateAfterLoad == 2 ? "OK" : "KO");
    EXPECT_EQ(manager->getReference(0)->getState(), row.stateAfterLoad);
    const bool loaded = row.stateAfterLoad == 2;
    // A pack is either loaded with its own bank or unavailable with the fallback bank, and both
    // views must agree.
    EXPECT_EQ(manager->getPackBank(0) != &manager->getFallbackBank(), loaded);
    EXPECT_EQ(manager->isPackUnavailable(0), !loaded);
}

INSTANTIATE_TEST_SUITE_P(BrevantProfilesManager, PackStateTest,
                         ::testing::Values(StateRow { "Valid", true, true, "Jane", "Brevant - Tracer", 0, 2 },
                                           StateRow { "NoImage", false, true, "Jane", "Brevant - Tracer", 4, 4 },
                                           StateRow { "NoInfo", true, false, "", "Brevant - Tracer", 4, 4 },
                                           StateRow { "ForeignApplication", true, true, "Jane", "Other", 0, 4 },
                                           StateRow { "RequiredVersionIsCurrent", true, true, "Jane;;x;;d;;100;;2.7.4",
                                                      "Brevant - Tracer", 0, 2 },
                                           StateRow { "NeedsNewerDotted", true, true, "Jane;;x;;d;;100;;2.10.0",
                                                      "Brevant - Tracer", 5, 5 }),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.label); });

TEST_F(BrevantProfilesManagerTest, APackFileGoneBeforeLoadingIsUnreadable)
{
    const auto pack = writePack(user, "Pack", packBankJson("Pack", { "Lead" }));
    auto manager = makeManager();
    // Deleted after the scan, so the pack is registered and the failure appears only at loading,
    // with state 3 instead of 4.
    ASSERT_TRUE(pack.deleteFile());
    EXPECT_EQ(manager->loadPack(0).message.toStdString(), "KO");
    EXPECT_EQ(manager->getReference(0)->getState(), 3);
}

TEST_F(BrevantProfilesManagerTest, ABankNamedUnlikeItsPackLoadsButIsNotHandedOut)
{
    writePack(user, "Pack", packBankJson("Elsewhere", { "Lead" }));
    auto manager = makeManager();
    // No loadPack call comes first: getPackBank loads the pack on demand, which is why the state
    // below is 2 even though the fallback is returned.
    EXPECT_EQ(manager->getPackBank(0), &manager->getFallbackBank());
    EXPECT_EQ(manager->getReference(0)->getState(), 2);
}

TEST_F(BrevantProfilesManagerTest, LoadedPresetsReadOverTheTemplateAndBecomeSearchCandidates)
{
    writePack(user, "Pack", packBankJson("Pack", { "Lead", "Clean" }), true, "Jane");
    auto manager = makeManager();
    auto* bank = manager->getPackBank(0);
    ASSERT_EQ(bank->getNumPrograms(), 2);
    EXPECT_EQ(bank->getProgram(0)->getName(), Ferrox::String("Clean")); // sorted by name
    const auto* clean = bank->getProgram(0);
    EXPECT_EQ(clean->getNumParameters(), 218);
    // One value is read from the preset, and the next is the template's default of 0.2, which
    // shows that parameters absent from a preset are filled in.
    EXPECT_FLOAT_EQ(clean->getParameterValue(clean->indexOfParameter("Preamp Gain")), 0.75f);
    EXPECT_FLOAT_EQ(clean->getParameterValue(clean->indexOfParameter("FuzzImpedance")), 0.2f);

    // A reload merges again without duplicating; loading a loaded pack merges nothing.
    manager->getReference(0)->setState(0);
    // The first call reloads because the state was reset to 0; the second finds the pack loaded
    // and still reports success.
    ASSERT_TRUE(manager->loadPack(0).ok);
    ASSERT_TRUE(manager->loadPack(0).ok);
    const auto candidates = manager->getSearchCandidates();
    // Two presets and one entry for the pack itself. A second merge of the same pack would raise
    // this number.
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].presetName, "Clean");
    EXPECT_EQ(candidates[0].keywords,
              "pack clean clean amp unknown unknown unknown unknown unknown unknown unknown unknown");
    // The entry for the pack has an empty preset name, comes after its presets, and carries the
    // info text as its keywords.
    EXPECT_EQ(candidates[2].presetName, "");
    EXPECT_EQ(candidates[2].keywords, "Jane");
}

TEST_F(BrevantProfilesManagerTest, HostileCoverAndInfoFilesLeaveTheScanStanding)
{
    // A damaged cover once killed the scan at every start, and a three-byte info file read past its buffer.
    writePack(user, "A", packBankJson("A", { "x" }));
    const auto cover =
        Ferrox::test::fromHex("89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a7300000010"
                              "49204154789c63f8cfc000440c100a001fee03fd8b5f14d40000000049454e44ae426082");
    // Both files replace the good ones written above, and this has to happen before the manager is
    // built because the scan reads them.
    ASSERT_TRUE(user.getChildFile("A.bvpn").replaceWithData(cover.getData(), cover.getSize()));
    const auto info = Ferrox::test::fromHex("f23b3b");
    ASSERT_TRUE(user.getChildFile("A.bvi").replaceWithData(info.getData(), info.getSize()));

    auto manager = makeManager();
    ASSERT_EQ(manager->getNumPacks(), 1);
    const auto* reference = manager->getReference(0);
    EXPECT_EQ(reference->getName(), "A");
    // An unreadable cover costs the pack only its image; it stays registered under its name.
    EXPECT_FALSE(reference->getCoverImage().isValid());
    const auto artist = reference->getArtist().toJuceString();
    // Whatever bytes the info file holds, the text taken from it must come out as valid UTF-8.
    EXPECT_TRUE(Ferrox::isStrictUtf8(artist.toRawUTF8(), artist.getNumBytesAsUTF8()));
}

TEST_F(BrevantProfilesManagerTest, AddsAndReplacesPackFiles)
{
    writePack(user, "A", packBankJson("A", { "x" }));
    writePack(user, "B", packBankJson("B", { "x" }));
    auto manager = makeManager();
    // The result is an error text, and an empty string means success. Existence is checked
    // separately from the extension, hence the two messages.
    EXPECT_EQ(manager->addPackFile(user.getChildFile("missing.bvt"), false), "file is not a file");
    EXPECT_EQ(manager->addPackFile(user.getChildFile("A.bvi"), false), "file is not a profile bank file");

    // Replacing drops the old entry and appends the new one, so A moves from index 0 to 1 and B
    // takes its place. Indexes held from before the call no longer fit.
    EXPECT_EQ(manager->addPackFile(user.getChildFile("A.bvt"), true), "");
    ASSERT_EQ(manager->getNumPacks(), 2);
    EXPECT_EQ(manager->getReference(1)->getName(), "A");
    EXPECT_EQ(manager->getReference(0)->getName(), "B");

    for (int i = 0; i < 3; ++i)
        writePack(user, "P" + juce::String(i), packBankJson("P" + juce::String(i), { "x" }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager->addPackFile(user.getChildFile("P" + juce::String(i) + ".bvt"), false), "");
    // Two packs and three added ones make five, so index 4 is the last and has a loading thread of
    // its own.
    ASSERT_NE(manager->getPackThread(4), nullptr);
    EXPECT_EQ(manager->getPackThread(4)->getThreadName(), Ferrox::String("Pack Loading Thread 4"));
    EXPECT_EQ(manager->getIndexThread().getThreadName(), Ferrox::String("Pack Indexes Loading Thread "));
    // Added after the index thread ran: not read until asked.
    EXPECT_EQ(manager->getIndexState(4), 0);
}

TEST_F(BrevantProfilesManagerTest, ReadsPackIndexes)
{
    writePack(user, "A", packBankJson("A", { "x" }));
    user.getChildFile("A.bvidx").replaceWithText("x;A;amp;cab;mic;g;p;n;i;gt;gl;s\n");
    writePack(user, "B", packBankJson("B", { "x" }));
    // Rows of three and two fields, against the twelve in A's row.
    user.getChildFile("B.bvidx").replaceWithText("x;B;amp\ny;B\n");
    writePack(user, "C", packBankJson("C", { "x" }));
    // The required version 9.0 keeps this pack out, so its index is not read although the file
    // exists.
    writePack(user, "D", packBankJson("D", { "x" }), true, "Jane;;x;;d;;1;;9.0");
    user.getChildFile("D.bvidx").replaceWithText("x;D\n");

    auto manager = makeManager();
    // The four packs cover the outcomes in turn: 2 for an index that was read, 4 for one that was
    // rejected, 1 for a missing file, and 0 for one never tried.
    EXPECT_EQ(manager->getIndexState(0), 2);
    EXPECT_EQ(manager->getPackIndex(0).rows[0][2], Ferrox::String("amp"));
    EXPECT_EQ(manager->getIndexState(1), 4);
    EXPECT_EQ(manager->getIndexState(2), 1);
    EXPECT_EQ(manager->getIndexState(3), 0);

    EXPECT_EQ(manager->loadPackIndex(-1), "index out of bounds");
    EXPECT_EQ(manager->loadPackIndex(4), "index out of bounds");
    EXPECT_EQ(manager->loadPackIndex(2), "index file does not exist");
    // Skipping the unavailable pack is not an error: the text is empty, yet the state stays 0.
    EXPECT_EQ(manager->loadPackIndex(3), "");
    EXPECT_EQ(manager->getIndexState(3), 0);
}

TEST_F(BrevantProfilesManagerTest, LoadsAllPacksOnceAndOnRequest)
{
    for (const char* name : { "A", "B", "C" })
        writePack(user, name, packBankJson(name, { "x", "y" }));
    auto manager = makeManager();
    manager->stopLoadAllProfilePacks(); // no thread yet: returns at once

    // Returns the state found at the time of the call while the load goes on in the background, so
    // the first request gives 0 and a later one 2.
    EXPECT_EQ(manager->requestPackLoad(0), 0);
    ASSERT_TRUE(waitUntil([&] { return manager->getReference(0)->getState() == 2; }));
    EXPECT_EQ(manager->requestPackLoad(0), 2);

    manager->startLoadAllProfilePacks();
    // A second start must be harmless whether the first run is still going or already over.
    manager->startLoadAllProfilePacks();
    ASSERT_TRUE(waitUntil([&] { return manager->getLoadAllState() == 2; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager->getReference(i)->getState(), 2);

    // Resetting one pack works as a probe: if loading all ran again, this state would go back to
    // 2.
    manager->getReference(1)->setState(0);
    manager->startLoadAllProfilePacks(); // finished once: never again for this manager
    EXPECT_EQ(manager->getLoadAllState(), 2);
    manager->stopLoadAllProfilePacks();
    EXPECT_EQ(manager->getReference(1)->getState(), 0);
}

TEST_F(BrevantProfilesManagerTest, SharedManagerLivesWhileHeld)
{
    auto first = BrevantProfilesManager::getShared();
    auto second = BrevantProfilesManager::getShared();
    EXPECT_EQ(first, second);
    // A weak pointer observes without holding, so it expires only if nothing besides the two
    // references kept the manager alive.
    std::weak_ptr<BrevantProfilesManager> watch = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
