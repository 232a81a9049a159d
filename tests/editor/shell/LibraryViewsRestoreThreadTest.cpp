#include "ViewTestFixtures.h"

#include "core/JSON.h"
#include "editor/shell/ProcessorLibrary.h"
#include "framework/StateIds.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "views/library/UserPresetBrowserComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace
{
/** The processor's saved state under another program name. */
std::string renamedState(BrevantProfilerAudioProcessor& processor, const char* name)
{
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    Ferrox::Variant json;
    const std::string text(static_cast<const char*>(saved.getData()), saved.getSize() - 1);
    if (!Ferrox::JSON::parse(Ferrox::String(text.c_str()), json).ok)
        return {};
    json.getObjectReference().setValue("Name", Ferrox::Variant(Ferrox::String(name)));
    return Ferrox::JSON::toString(json).toJuceString().toStdString();
}

// An open preset browser while a host restores states on its own thread: what the browser and the managers read of
// the banks (its rows, the current folder and preset, which row is current, a program's file) is read under the
// banks' scope or copied, so no restore replaces it meanwhile (under ThreadSanitizer a report fails the run).
TEST(LibraryViewsRestoreThreadTest, ThePresetBrowserReadsNothingARestoreReplaces)
{
    constexpr int restores = 120;
    BrevantProfilerAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    // The first two replace the program restored before them (the replaced one is deleted), the third adds one.
    const std::string states[] = { renamedState(processor, "Restored"), renamedState(processor, "Restored"),
                                   renamedState(processor, "Restored Too") };
    for (const auto& state : states)
        ASSERT_FALSE(state.empty());

    // A preset of its own, so that the browser has a row to paint and mark as current or not.
    const juce::String folderName = "Race " + juce::String(juce::Random::getSystemRandom().nextInt64());
    ASSERT_TRUE(processor.createFolder(folderName, 0).wasOk());
    const int folderIndex = [&]
    {
        const auto reader = processor.readBanks();
        return processor.getAggregator(reader).indexOfProgramBank(Ferrox::String(folderName));
    }();
    ASSERT_TRUE(processor.saveCurrentProgramAs("Mine", folderIndex, false, 0).wasOk());

    ProcessorLibrary library(processor);
    UserPresetBrowserComponent browser(library);
    browser.setSize(1089, 318);
    browser.refreshAll();

    std::atomic<int> restored { 0 };
    std::atomic<int> failed { 0 };
    std::thread host(
        [&]
        {
            for (int i = 0; i < restores; ++i)
            {
                const auto& state = states[size_t(i % 3)];
                processor.setStateInformation(state.c_str(), int(state.size() + 1));
                if (!processor.getLastStateRestoreResult().ok)
                    ++failed;
                ++restored;
            }
        });

    while (restored.load() < restores)
    {
        browser.resetView();
        browser.buildRows();
        browser.refreshAll();
        (void)browser.createComponentSnapshot(browser.getLocalBounds());
        {
            const auto reader = processor.readBanks();
            (void)processor.getProgramFile(reader, 0, 0);
        }
        {
            auto& traces = library.getTraceManager();
            const auto reader = traces.readBanks();
            (void)traces.getProgramFile(reader, 0, 0);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_GE(browser.getNumRows(), 1);
    const auto deleted = [&]
    {
        auto scope = processor.lockBanks();
        return processor.deleteFolder(processor.getAggregator(scope).indexOfProgramBank(Ferrox::String(folderName)));
    }();
    EXPECT_TRUE(deleted.wasOk());
}
} // namespace
