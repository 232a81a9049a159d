/*
 * Stresses the browser's refresh while another thread keeps changing the load states it reads. The
 * loader cycles both states until told to stop and then leaves them at loaded; after the join a
 * new browser must show the pack in full. The processor is filled before the thread starts, and
 * from then on the loader writes nothing but the two states.
 */
#include "views/programs/PackBrowserComponent.h"

#include "FakePackBrowserProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using LoadState = PackBrowserProcessor::LoadState;

// A loading thread moves the index and pack states while the message thread polls them on every refresh (and
// returns to waiting after each); the browser only reads the states, so it ends built once they settle.
TEST(PackBrowserThreadTest, RefreshesPollLoadStatesThatALoadingThreadMoves)
{
    Ferrox::test::FakePackBrowserProcessor processor;
    juce::Array<juce::StringArray> rows;
    rows.add(juce::StringArray { "Crunch", "Alpha", "Plexi", "4x12", "SM57", "Strat", "Neck", "" });
    rows.add(juce::StringArray { "Clean", "Alpha", "Twin", "2x12", "R121", "Tele", "Bridge", "" });
    auto& pack = processor.addPack("Alpha", rows);
    processor.makeBank(pack);
    processor.setCurrent("Alpha", "Clean");
    processor.indexesState = LoadState::notLoaded;
    pack.state = LoadState::notLoaded;

    // The flag is atomic because the test thread sets it while the loader polls it.
    std::atomic<bool> stop { false };
    std::thread loader(
        [&]
        {
            constexpr LoadState cycle[] = { LoadState::notLoaded, LoadState::loading, LoadState::loaded,
                                            LoadState::failed, LoadState::needsNewerVersion };
            for (int i = 0; !stop.load(); ++i)
            {
                processor.indexesState.store(cycle[i % 5]);
                // The offset of 2 keeps the two states apart: at i = 0 the index is notLoaded
                // while the pack is loaded, and at i = 3 the index is failed while the pack is
                // notLoaded.
                pack.state.store(cycle[(i + 2) % 5]);
                std::this_thread::yield();
            }
            // The loop can stop at any point of the cycle, so both states are set to loaded here
            // to give the final check a fixed start.
            processor.indexesState.store(LoadState::loaded);
            pack.state.store(LoadState::loaded);
        });

    for (const auto mode :
         { PackBrowserComponent::BrowserMode::AllPacks, PackBrowserComponent::BrowserMode::SinglePack })
    {
        PackBrowserComponent browser(processor, mode);
        for (int i = 0; i < 300; ++i)
        {
            browser.refreshAll();
            if (browser.isLoadDone())
                browser.resetView();
        }
    }
    stop.store(true);
    // Joining first guarantees that the final loaded states are in place before the last browser
    // reads them.
    loader.join();

    PackBrowserComponent browser(processor, PackBrowserComponent::BrowserMode::SinglePack);
    browser.refreshAll();
    ASSERT_TRUE(browser.isLoadDone());
    EXPECT_EQ(browser.getTable().getNumRows(), 2);
    // "Clean" was added second, so row 1 shows that the current preset is selected and that the
    // rows keep their order.
    EXPECT_EQ(browser.getTable().getSelectedRow(), 1);
}
} // namespace
