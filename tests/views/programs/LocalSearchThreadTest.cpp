/*
 * Runs pack searches on the test's thread while a second thread keeps merging entries into a real
 * profiles manager. The fake processor hands out the manager's entries, so the provider's searches
 * go through the manager's own locking. The number of found presets may grow from one search to
 * the next but must not shrink, and it must be complete once the loader has been joined.
 */
#include "views/programs/LocalSearchProvider.h"

#include "FakeProgramViewsProcessor.h"

#include "content/BrevantProfilesManager.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** The pack entries come from a real profiles manager, as the processor serves them. */
class ManagerBackedProcessor : public Ferrox::test::FakeProgramViewsProcessor
{
public:
    explicit ManagerBackedProcessor(BrevantProfilesManager& m)
        : manager(m)
    {
    }
    // Returns the entries by value, so a search works on its own copy while the loader goes on
    // merging.
    std::vector<SearchIndexEntry> copyPackSearchEntries() const override { return manager.getSearchCandidates(); }

private:
    BrevantProfilesManager& manager;
};

// A loading thread merges pack entries under the manager's lock while the message thread searches a copy taken
// under it; each search sees a consistent prefix of the merged entries.
TEST(LocalSearchThreadTest, SearchesWhileALoadingThreadMergesEntries)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File root(juce::String(folder.path().string()));
    BrevantProfilesManager manager(root.getChildFile("user"), root.getChildFile("system"));
    ManagerBackedProcessor processor(manager);
    Ferrox::test::RecordingSearchNavigation editor;
    LocalSearchProvider provider(processor, editor);

    constexpr int packs = 8, presetsPerPack = 120;
    std::atomic<bool> merged { false };
    std::thread loader(
        [&]
        {
            for (int p = 0; p < packs; ++p)
            {
                const juce::String pack = "Pack " + juce::String(p);
                for (int i = 0; i < presetsPerPack; ++i)
                    manager.mergeSearchEntry(
                        SearchCandidate(pack, "Crunch " + juce::String(i), pack.toLowerCase() + " crunch plexi"));
                // The pack's own entry has no preset name and adds no child row, so it does not
                // enter the count.
                manager.mergeSearchEntry(SearchCandidate(pack, {}, pack.toLowerCase()));
            }
            merged.store(true);
        });

    const auto search = [&]
    {
        size_t count = 0;
        provider.runLocalSearch(
            "crunch",
            [&](const juce::String&, std::vector<GlobalSearchResultRow> rows, double)
            {
                for (const auto& row : rows)
                    count += row.children.size();
            },
            true);
        return count;
    };
    size_t lastCount = 0;
    // Searches at least three times, even if the loader is done before the first one.
    for (int searches = 0; !merged.load() || searches < 3; ++searches)
    {
        const auto count = search();
        // Must stay a non-fatal check: an ASSERT would leave the function before join, and
        // destroying a joinable std::thread ends the process.
        EXPECT_GE(count, lastCount);
        lastCount = count;
    }
    loader.join();
    // After the join the count is exact: 8 packs with 120 presets give 960 children.
    EXPECT_EQ(search(), (size_t)(packs * presetsPerPack));
}
} // namespace
