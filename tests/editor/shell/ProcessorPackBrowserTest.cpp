/*
 * Checks the adapter that lets the pack browser work on the real processor. The fixture registers
 * a pack of three presets and waits until it is loaded, so its tests start from a known index.
 * Preset loads and steps leave the adapter through two callbacks: the first loads into the
 * processor, the second just records the direction. The current pack and preset are then read back
 * through the adapter, and the last test puts a real browser component on top.
 */
#include "editor/EditorFixtures.h"

#include "content/PackFixtures.h"
#include "editor/shell/ProcessorPackBrowser.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/TemporaryFolder.h"
#include "views/programs/PackBrowserComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using LoadState = PackBrowserProcessor::LoadState;

// The manager's states are plain integers. 3 and 4 both read as failed, 5 has a state of its own,
// and -1 and 6, just outside the table, must fall back to failed too.
TEST(ProcessorPackBrowserTest, TheManagersStatesReadAsTheBrowsersLoadStates)
{
    const std::pair<int, LoadState> rows[] = {
        { 0, LoadState::notLoaded }, { 1, LoadState::loading }, { 2, LoadState::loaded },
        { 3, LoadState::failed },    { 4, LoadState::failed },  { 5, LoadState::needsNewerVersion },
        { -1, LoadState::failed },   { 6, LoadState::failed },
    };
    for (const auto& [state, expected] : rows)
        EXPECT_EQ(ProcessorPackBrowser::loadStateOf(state), expected) << state;
}

/** The real processor with one loaded pack of three presets, loads going through the processor. */
class ProcessorPackBrowserOnAPack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto file = Ferrox::test::writePack(juce::File(folder.child("packs")), packName,
                                                  Ferrox::test::packBankJson(packName, { "Alpha", "Beta", "Gamma" }));
        auto& manager = processor.getProfilesManager();
        ASSERT_EQ(manager.addPackFile(file, true), juce::String());
        index = manager.indexOfPack(Ferrox::String(packName));
        ASSERT_GE(index, 0);
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // loadPack() may not succeed at once, so it is retried for up to 10 seconds. The call
        // after the loop shows that loading a pack again once it is loaded still reports ok.
        while (!manager.loadPack(index).ok && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(manager.loadPack(index).ok);
    }

    const juce::String packName { "Adapter Pack" };
    Ferrox::test::TemporaryFolder folder;
    BrevantProfilerAudioProcessor processor;
    PackBrowserProcessor::Session session;
    // Built after the processor and session it refers to. The callbacks write to loaded and steps,
    // which are declared further down and not yet initialised at this point, so they must not run
    // while the adapter is being constructed.
    ProcessorPackBrowser adapter { processor, session,
                                   [this](const juce::String& pack, const juce::String& preset) {
                                       Ferrox::Result result = Ferrox::Result::success();
                                       loaded = processor
                                                    .loadPackPreset(result, Ferrox::String(pack),
                                                                    Ferrox::String(preset), false, true)
                                                    .ok;
                                   },
                                   [this](bool next) { steps.push_back(next); } };
    // Stays -1 until SetUp() has found the pack.
    int index = -1;
    bool loaded = false;
    std::vector<bool> steps;
};

TEST_F(ProcessorPackBrowserOnAPack, TheCatalogueIsTheProfilesManagers)
{
    // Indices mean the same in the adapter and the manager, so one taken from either can be used
    // with the other.
    EXPECT_EQ(adapter.getNumPacks(), processor.getProfilesManager().getNumPacks());
    EXPECT_EQ(adapter.indexOfPack(packName), index);
    EXPECT_EQ(adapter.indexOfPack("No such pack"), -1);
    EXPECT_EQ(adapter.getPackState(index), LoadState::loaded);
    ASSERT_NE(adapter.getPackBank(index), nullptr);
    EXPECT_EQ(adapter.getPackBank(index)->getNumPrograms(), 3);
    // A state exists even for an index without a pack: -1 reads as failed, while its bank is null.
    EXPECT_EQ(adapter.getPackState(-1), LoadState::failed);
    EXPECT_EQ(adapter.getPackBank(-1), nullptr); // not the manager's fallback bank
    EXPECT_EQ(&adapter.getPackBrowserSession(), &session);
    EXPECT_EQ(&adapter.getAudioApplication(), &processor.getAudioApplication());
}

TEST_F(ProcessorPackBrowserOnAPack, LoadsGoThroughTheSeamsAndTheCurrentPresetIsTheProgramsMetadata)
{
    adapter.loadPackPreset(packName, "Beta", 0, 1);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(adapter.getCurrentProfilePack(), packName);
    EXPECT_EQ(adapter.getCurrentProfileName(), "Beta");
    // This callback only notes the direction, so the step does not move the processor off "Beta";
    // the last expectation relies on that.
    adapter.stepPackPreset(true);
    EXPECT_EQ(steps, std::vector<bool> { true });

    // It shares the fixture's processor, so a load that did get through would show up in the other
    // adapter as "Gamma".
    ProcessorPackBrowser bare(processor); // no seams: nothing loads
    bare.loadPackPreset(packName, "Gamma", 0, 1);
    bare.stepPackPreset(false);
    EXPECT_EQ(adapter.getCurrentProfileName(), "Beta");
}

TEST_F(ProcessorPackBrowserOnAPack, WithoutAnAccountNoPresetIsAFavourite)
{
    EXPECT_FALSE(adapter.isPresetFavourite(packName, "Alpha"));
    // Setting the mark without an account has to be ignored: the preset reads false before and
    // after it.
    adapter.setPresetFavourite(packName, "Alpha", true);
    EXPECT_FALSE(adapter.isPresetFavourite(packName, "Alpha"));
    EXPECT_FALSE(adapter.isPresetFavourite("No such pack", "Alpha"));
}

TEST_F(ProcessorPackBrowserOnAPack, ThePackBrowserListsTheCurrentPacksPresets)
{
    adapter.loadPackPreset(packName, "Gamma", 0, 1);
    ASSERT_TRUE(loaded);
    PackBrowserComponent browser(adapter, PackBrowserComponent::BrowserMode::SinglePack);
    browser.refreshControls(true);
    // The rows are read only once the browser reports its load as done; before that the list may
    // be incomplete.
    ASSERT_TRUE(browser.isLoadDone());
    std::vector<juce::String> presets;
    for (const auto* item : browser.getVisibleRows()->getChildIterator())
        presets.push_back(item->getStringAttribute("Preset"));
    // The vectors are compared element by element, so the pack's own order is checked along with
    // the names.
    EXPECT_EQ(presets, (std::vector<juce::String> { "Alpha", "Beta", "Gamma" }));
}
} // namespace
