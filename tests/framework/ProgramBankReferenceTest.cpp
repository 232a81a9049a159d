#include "framework/ProgramBankReference.h"

#include "framework/ApplicationDescriptor.h"
#include "framework/ExtendedProgram.h"
#include "framework/PackLibrary.h"
#include "framework/PackPresetLoader.h"
#include "framework/SyncConfigStore.h"
#include "support/HexBytes.h"
#include "support/TemporaryFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace
{
using Ferrox::Program;
using Ferrox::ProgramBank;
using Ferrox::String;

/** The pack manager: packs by name, each with a bank; counts locked reads and loads. */
class FakePackLibrary : public PackLibrary
{
public:
    FakePackLibrary()
        : descriptor(1)
    {
        descriptor.setName("Qorvane Brevant");
        descriptor.setVersionString("2.7.4");
    }

    void addPack(const char* name, std::initializer_list<const char*> presets)
    {
        // A new bank already has a program at index 0; it is removed so that the bank holds just
        // the presets given.
        ProgramBank bank(String(name), descriptor);
        bank.removeProgram(0);
        // Copied out of a scratch bank that is gone at the end of this statement, so the prototype
        // has to be a value and not a pointer into that bank.
        const Program prototype(*ProgramBank(String("Scratch"), descriptor).getProgram(0));
        for (const char* preset : presets)
            bank.addOrReplaceProgram(Program(String(preset), prototype, String(name), 1000), false);
        // Names and banks grow together: index i stands for the same pack in both, which
        // indexOfPack() and readPackBank() rely on.
        names.push_back(name);
        banks.push_back(bank);
    }

    int indexOfPack(const String& name) override
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (String(names[i]) == name)
                return (int)i;
        // The value for an unknown name, which readPackBank() turns down without calling the
        // reader.
        return -1;
    }

    bool readPackBank(int index, const std::function<void(const ProgramBank&)>& reader) override
    {
        if (index < 0 || index >= (int)banks.size())
            return false;
        // Counted after the range check, so it rises only when a bank is really handed out. A
        // count of 0 proves that an answer came without touching the bank.
        ++numLockedReads;
        // The reader runs before this returns and gets a reference to the stored bank, not a copy.
        reader(banks[(std::size_t)index]);
        return true;
    }

    Ferrox::Result loadPack(int index) override
    {
        loadedIndices.push_back(index);
        // Plays the start of a load by moving the reference to loading. Nothing here ever
        // completes it, so a test that needs another state sets it itself.
        if (reference != nullptr)
            reference->setState(ArtistPackInterface::loading);
        return Ferrox::Result::success();
    }

    juce::Image getCachedImage(const std::string& name) override
    {
        requestedImages.push_back(name);
        // The width of 8 marks this picture, as the cover files in the tests are 5 and 3 wide.
        return juce::Image(juce::Image::ARGB, 8, 8, true);
    }

    Ferrox::ApplicationDescriptor descriptor;
    std::vector<std::string> names;
    std::vector<ProgramBank> banks;
    // Not owned, and null unless a test sets it. The library is a fixture member and outlives a
    // reference local to the test, so loadPack() must not run once that local is gone.
    ProgramBankReference* reference = nullptr;
    int numLockedReads = 0;
    std::vector<int> loadedIndices;
    std::vector<std::string> requestedImages;
};

/** The synchronised configuration: values per namespace, in insertion order. */
class FakeSyncConfig : public SyncConfigStore
{
public:
    void setValue(const std::string& nameSpace, const std::string& key, const nlohmann::json& value) override
    {
        // An existing key is overwritten where it stands, so it keeps its place in the order. A
        // sorted map would not do, since the favourites test expects "Solo" before "A;B".
        for (auto& [storedKey, storedValue] : values[nameSpace])
            if (storedKey == key)
            {
                storedValue = value;
                return;
            }
        values[nameSpace].emplace_back(key, value);
    }

    bool hasValue(const std::string& nameSpace, const std::string& key) override
    {
        // Looking up an unknown namespace creates an empty one, which is harmless to the answers:
        // they stay false, null or an empty list.
        for (const auto& item : values[nameSpace])
            if (item.first == key)
                return true;
        return false;
    }

    nlohmann::json getValue(const std::string& nameSpace, const std::string& key) override
    {
        for (const auto& item : values[nameSpace])
            if (item.first == key)
                return item.second;
        // Empty braces make a null JSON value, which is different from a stored false.
        return {};
    }

    std::vector<std::pair<std::string, nlohmann::json>> getAllValues(const std::string& nameSpace) override
    {
        return values[nameSpace];
    }

    std::string getPackFavouritesNamespace() const override { return "u42_artist_pack_favourites"; }
    std::string getPresetFavouritesNamespace() const override { return "u42_artist_preset_favourites"; }

    std::map<std::string, std::vector<std::pair<std::string, nlohmann::json>>> values;
};

/** A processor with nothing but the hooks juce::AudioProcessor requires. */
class PlainProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "Plain"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

// Adds the PackPresetLoader interface to a plain processor, so code that holds a
// juce::AudioProcessor pointer has to find the interface at run time.
class LoadingProcessor : public PlainProcessor, public PackPresetLoader
{
public:
    Ferrox::Result loadPackPreset(const String& packName, const String& presetName, bool keepTraceMetadata,
                                  bool notifyHost) override
    {
        // Folds the four arguments into one string, so "Blues/Solo/drop/notify" stands for
        // keepTraceMetadata false and notifyHost true.
        calls.push_back(packName.toStdString() + "/" + presetName.toStdString() + "/" +
                        (keepTraceMetadata ? "keep" : "drop") + "/" + (notifyHost ? "notify" : "quiet"));
        return Ferrox::Result::failure(String("Preset not found in selected Pack"));
    }

    std::vector<std::string> calls;
};

void writeImage(const juce::File& file, int width)
{
    juce::Image image(juce::Image::ARGB, width, 2, true);
    // The file is written as PNG whatever its extension, and the width is what tells one picture
    // from another. A failed assert leaves just this helper; the calling test goes on and fails at
    // its own width check.
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

class ProgramBankReferenceTest : public testing::Test
{
protected:
    juce::File packFile(const char* name) const { return juce::File(folder.child(name)); }

    Ferrox::test::TemporaryFolder folder;
    FakePackLibrary library;
};

//==============================================================================
TEST_F(ProgramBankReferenceTest, StartsFromThePackFileWithItsDefaults)
{
    // No pack file is written, so all that follows comes from the path and the built-in defaults.
    // The name is the file name without its extension, and the index file is its neighbour ending
    // in ".bvidx".
    const ProgramBankReference reference(packFile("Blues Vol 2.bvpack"), &library);

    EXPECT_EQ(reference.getName(), "Blues Vol 2");
    EXPECT_EQ(reference.getArtist(), String("TBA"));
    EXPECT_EQ(reference.getReleaseDate(), "2020-01-01");
    EXPECT_EQ(reference.getVersion(), 100);
    EXPECT_EQ(reference.getRequiredVersion(), juce::String("2.3.6"));
    // getProgress() hands out a writable reference and is not const, hence the cast.
    EXPECT_EQ(const_cast<ProgramBankReference&>(reference).getProgress(), -1.0);
    EXPECT_EQ(reference.getState(), ArtistPackInterface::notLoaded);
    EXPECT_EQ(reference.getLoadState(), 0);
    EXPECT_EQ(reference.getIndexFile(), packFile("Blues Vol 2.bvidx"));
    EXPECT_FALSE(reference.getCoverImage().isValid()) << "no picture beside the pack";
    EXPECT_EQ(reference.getImage().getWidth(), 8);
    // One request in total: getImage() falls back to the library's picture, while getCoverImage()
    // above it asked for nothing.
    EXPECT_EQ(library.requestedImages, (std::vector<std::string> { "BVLogoWhite.png" }));
}

TEST_F(ProgramBankReferenceTest, TheCoverComesFromTheFirstPictureFileAndCopiesOwnTheirOwn)
{
    // Both picture files exist with different widths, so a cover 5 wide shows that ".bvpn" goes
    // before ".bvp".
    writeImage(packFile("Blues Vol 2.bvpn"), 5);
    writeImage(packFile("Blues Vol 2.bvp"), 3);
    ProgramBankReference reference(packFile("Blues Vol 2.bvpack"), &library);
    ASSERT_EQ(reference.getCoverImage().getWidth(), 5);

    reference.setArtist(String("Ana"));
    reference.setState(ArtistPackInterface::loaded);
    // Only the pair "\r\n" is taken out; the single "\r" and the single "\n" stay, which gives
    // "onetwo\rthree\n".
    reference.setInfoText1("one\r\ntwo\rthree\n");
    reference.getProgress() = 0.5;
    const ProgramBankReference copy(reference);
    // Starts as another pack without a library, so whatever matches afterwards must have come
    // through the assignment.
    ProgramBankReference assigned(packFile("Other.bvpack"), nullptr);
    assigned = reference;

    for (const ProgramBankReference* other : { &copy, static_cast<const ProgramBankReference*>(&assigned) })
    {
        EXPECT_TRUE(other->isSamePack(reference));
        EXPECT_EQ(other->getArtist(), String("Ana"));
        EXPECT_EQ(other->getState(), ArtistPackInterface::loaded);
        EXPECT_EQ(other->getInfoText1(), "onetwo\rthree\n");
        EXPECT_EQ(other->getCoverImage().getWidth(), 5);
        // juce::Image compares equal when two images share the same pixel data, as a plain copy
        // does. Unequal images of the same width therefore mean that the pixels were duplicated.
        EXPECT_FALSE(other->getCoverImage() == reference.getCoverImage()) << "the picture is duplicated";
    }
    // Names are compared with regard to case, so "blues vol 2" is another pack.
    EXPECT_FALSE(assigned.isSamePack(ProgramBankReference(packFile("blues vol 2.bvpack"), nullptr)));
}

TEST_F(ProgramBankReferenceTest, AHostileCoverIsAMissingCover)
{
    for (const char* hex :
         { "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001049204154789c63f8cfc00044"
           "0c100a001fee03fd8b5f14d40000000049454e44ae426082",
           "47494638396104000300f00000ff504b35151521f90400000000002c00000000040003000055c76c9019da3b",
           "47494638396104b3ff929255ffffff00507f4b24b202f90a0000002cfffffeff785f30635f302e9292929292ff0a0000002c"
           "fffffeffffffffffff200014" })
    {
        const auto bytes = Ferrox::test::fromHex(hex);
        // Each round overwrites the same picture file and builds a new reference. Whatever the
        // reader makes of the bytes, construction has to succeed and leave an invalid image, just
        // as with no file at all.
        ASSERT_TRUE(packFile("Blues Vol 2.bvpn").replaceWithData(bytes.getData(), bytes.getSize()));
        const ProgramBankReference reference(packFile("Blues Vol 2.bvpack"), &library);
        EXPECT_FALSE(reference.getCoverImage().isValid()) << hex;
    }
}

TEST_F(ProgramBankReferenceTest, PresetsAreAnsweredOnlyOnceThePackIsLoaded)
{
    library.addPack("Metal", { "Riff" });
    // Second in the library, so its index is 1. A reference that took the first pack instead of
    // looking up its name would answer with "Riff" and a count of 1.
    library.addPack("Blues", { "Solo", "Intro" });
    ProgramBankReference reference(packFile("Blues.bvpack"), &library);

    reference.setState(ArtistPackInterface::loading);
    EXPECT_EQ(reference.getNumPresets(), 0) << "the bank already has programs, but the pack is not loaded";
    EXPECT_TRUE(reference.getPresets().empty());
    // The state alone decided the answer: the bank was not read.
    EXPECT_EQ(library.numLockedReads, 0);

    reference.setState(ArtistPackInterface::loaded);
    ASSERT_EQ(reference.getNumPresets(), 2);
    const auto presets = reference.getPresets();
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0]->getName(), "Solo") << "in bank order";
    EXPECT_EQ(presets[1]->getName(), "Intro");
    // The cast to a reference throws if a preset is of another type, so it checks the type as well
    // as the bank name.
    EXPECT_EQ(dynamic_cast<const ExtendedProgram&>(*presets[1]).getBankName(), "Blues");

    const ProgramBankReference unknown(packFile("Jazz.bvpack"), &library);
    // Marked as loaded although the library has no such pack: the lookup gives -1, and the count
    // must be 0 instead of another pack's.
    const_cast<ProgramBankReference&>(unknown).setState(ArtistPackInterface::loaded);
    EXPECT_EQ(unknown.getNumPresets(), 0);
}

TEST_F(ProgramBankReferenceTest, ExtendedProgramsLoadOnlyIntoAPackPresetLoader)
{
    ExtendedProgram preset("Blues", "Solo");
    LoadingProcessor loader;
    PlainProcessor plain;

    preset.load(&loader);
    preset.load(&plain);
    // Neither a processor without the loader interface nor a null pointer may crash or add a call,
    // so one entry is expected from three loads.
    preset.load(nullptr);

    EXPECT_EQ(loader.calls, (std::vector<std::string> { "Blues/Solo/drop/notify" }));
}

TEST_F(ProgramBankReferenceTest, ReloadRunsOnlyFromStatesThatMayLoadAgain)
{
    library.addPack("Metal", {});
    library.addPack("Blues", {});
    ProgramBankReference reference(packFile("Blues.bvpack"), &library);
    // Lets the fake's loadPack() move this reference to loading, which makes a started load
    // visible in the state.
    library.reference = &reference;

    for (const int state :
         { ArtistPackInterface::loading, ArtistPackInterface::loaded, ArtistPackInterface::needsNewerApplication })
    {
        reference.setState(state);
        reference.reload();
        EXPECT_EQ(reference.getState(), state);
    }
    // Needed besides the state checks: from loading, a wrongly started load would leave the state
    // as it was and show up only here.
    EXPECT_TRUE(library.loadedIndices.empty());

    for (const int state :
         { ArtistPackInterface::notLoaded, ArtistPackInterface::failed, ArtistPackInterface::failedWithoutInfo })
    {
        reference.setState(state);
        reference.reload();
        EXPECT_EQ(reference.getState(), ArtistPackInterface::loading) << "from " << state;
    }
    // Three states give one load each, with index 1 because "Blues" was added after "Metal".
    EXPECT_EQ(library.loadedIndices, (std::vector<int> { 1, 1, 1 }));
}

TEST_F(ProgramBankReferenceTest, WaitingEndsWhenTheStateLeavesLoadingOrTheTimeOutPasses)
{
    ProgramBankReference reference(packFile("Blues.bvpack"), &library);
    reference.setState(ArtistPackInterface::loading);

    // Nothing changes the state, so the 20 ms run out and the state as it stands is returned.
    EXPECT_EQ(reference.waitUntilLoaded(20), ArtistPackInterface::loading) << "a pack that never loads";

    std::thread loader(
        [&reference]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            reference.setState(ArtistPackInterface::failedWithoutInfo);
        });
    // The limit is far longer than the thread's 20 ms sleep, so it matters only if the change goes
    // unnoticed.
    EXPECT_EQ(reference.waitUntilLoaded(60000), ArtistPackInterface::failedWithoutInfo);
    // Joined before the test ends, because the thread uses the local reference.
    loader.join();
    // With the state already settled, a wait of 0 ms answers at once.
    EXPECT_EQ(reference.waitUntilLoaded(0), ArtistPackInterface::failedWithoutInfo);
}

TEST_F(ProgramBankReferenceTest, FavouritesLiveInTheSynchronisedConfiguration)
{
    FakeSyncConfig config;
    const ProgramBankReference blues(packFile("Blues.bvpack"), &library);
    const ProgramBankReference bluesTwo(packFile("Blues Vol 2.bvpack"), &library);

    blues.setPackFavourite(true, config);
    bluesTwo.setPresetFavourite("Intro", true, config);
    // Same preset name, another pack: this false must not undo the true just stored for "Blues Vol
    // 2".
    blues.setPresetFavourite("Intro", false, config);
    blues.setPresetFavourite("Solo", true, config);
    // The preset name contains the character that parts pack from preset in a key. The key
    // "Blues;A;B" has to be read as pack "Blues" and preset "A;B", so only the first semicolon
    // splits it.
    blues.setPresetFavourite("A;B", true, config);
    config.setValue(config.getPresetFavouritesNamespace(), "Blues;Odd", nlohmann::json("yes"));
    // A key without a separator names no preset, so it must not turn up in the list even though
    // its value is true.
    config.setValue(config.getPresetFavouritesNamespace(), "Blues", nlohmann::json(true));

    EXPECT_EQ(config.getValue("u42_artist_pack_favourites", "Blues"), nlohmann::json(true));
    EXPECT_TRUE(blues.isPresetFavourite("Solo", config));
    EXPECT_FALSE(blues.isPresetFavourite("Intro", config));
    EXPECT_FALSE(blues.isPresetFavourite("Unknown", config));
    EXPECT_FALSE(blues.isPresetFavourite("Odd", config)) << "only a true bool counts";
    EXPECT_TRUE(bluesTwo.isPresetFavourite("Intro", config));
    // Stored order, without "Intro" (false), "Odd" (a string) and the bare "Blues". The key of
    // "Blues Vol 2" also begins with "Blues", so the match has to include the separator.
    EXPECT_EQ(blues.getFavouritePresets(config), (std::vector<std::string> { "Solo", "A;B" }));
    EXPECT_EQ(bluesTwo.getFavouritePresets(config), (std::vector<std::string> { "Intro" }));

    blues.setPresetFavourite("Solo", false, config);
    EXPECT_EQ(blues.getFavouritePresets(config), (std::vector<std::string> { "A;B" }));
}

TEST(ProgramBankReferenceAllPacksTest, MatchesTheFilterTextExactly)
{
    EXPECT_TRUE(ProgramBankReference::isAllPacks(String("All packs")));
    // A different case or a trailing space is enough to make the text an ordinary pack name.
    EXPECT_FALSE(ProgramBankReference::isAllPacks(String("all packs")));
    EXPECT_FALSE(ProgramBankReference::isAllPacks(String("All packs ")));
    EXPECT_FALSE(ProgramBankReference::isAllPacks(String()));
}

} // namespace
