/*
 * Tests the local search from scoring up to the actions of the result rows. The scoring tests feed
 * hand-made index entries through normalising, tokenising, scoring and grouping, often with a
 * scorer whose ratios are fixed so that the sums can be worked out by hand. The provider tests
 * fill a fake processor with preset banks, a pack and traces, search them, and run the rows'
 * actions. What those actions did is read from the processor's and the navigation's records.
 */
#include "views/programs/LocalSearchProvider.h"
#include "support/SetUpBanks.h"

#include "FakeProgramViewsProcessor.h"
#include "support/ModalAlertDriver.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Ferrox::test::FakeProgramViewsProcessor;
using Ferrox::test::makeViewsBank;
using Ferrox::test::makeViewsProgram;
using Ferrox::test::RecordingSearchNavigation;

/** A scorer with chosen ratios per token (0 for any other token), whatever the search text. */
SearchScorerFactory chosenRatios(std::map<std::string, double> ratios)
{
    // Both lambdas capture by value, so a scorer stays valid after the factory and its map are
    // gone.
    return [ratios](const std::string& token) -> SearchTokenScorer
    {
        const auto it = ratios.find(token);
        const double ratio = it != ratios.end() ? it->second : 0.0;
        return [ratio](std::string_view) { return ratio; };
    };
}

std::vector<double> scoresOf(const std::vector<SearchIndexEntry>& entries, const juce::String& query,
                             const SearchScorerFactory& factory = makePartialRatioScorerFactory())
{
    // Runs the query through the same steps in order: normalise, tokenise, score. The result is
    // indexed like entries, and an entry that was dropped keeps -1, which tells it apart from one
    // that was kept.
    const auto normalised = normaliseSearchQuery(query);
    std::vector<double> scores(entries.size(), -1.0);
    for (const auto& kept : scoreSearchCandidates(normalised, tokeniseSearchQuery(normalised), entries, factory))
        scores[kept.index] = kept.score;
    return scores;
}

TEST(LocalSearchScoringTest, EmptyQueryScores120ForEveryEntry)
{
    const std::vector<SearchIndexEntry> entries { { "Rock", "Crunch", "rock crunch" }, { "Jazz", "", "jazz" } };
    EXPECT_EQ(scoresOf(entries, ""), (std::vector<double> { 120.0, 120.0 }));
}

TEST(LocalSearchScoringTest, NameWordScores220WithTheRealScorer)
{
    const std::vector<SearchIndexEntry> entries { { "Rock", "Crunch Lead", "rock crunch lead" } };
    // The query is trimmed and matched ignoring case. A match in the preset's name adds 120 to the
    // token's full ratio of 100, giving 220.
    EXPECT_EQ(scoresOf(entries, "  CRUNCH "), (std::vector<double> { 220.0 }));
}

TEST(LocalSearchScoringTest, KeepsOnlyScoresAboveSixty)
{
    const std::vector<SearchIndexEntry> entries { { "Rock", "Lead", "rock lead" } };
    // Token ratios add up and the limit is exclusive: 31 + 31 = 62 is kept, while 30 + 30 = 60 and
    // a single 60 are dropped. Neither token occurs in the name, so there is no bonus.
    EXPECT_EQ(scoresOf(entries, "ab cd", chosenRatios({ { "ab", 31 }, { "cd", 31 } })), (std::vector<double> { 62.0 }));
    EXPECT_EQ(scoresOf(entries, "ab cd", chosenRatios({ { "ab", 30 }, { "cd", 30 } })), (std::vector<double> { -1.0 }));
    EXPECT_EQ(scoresOf(entries, "ab", chosenRatios({ { "ab", 60 } })), (std::vector<double> { -1.0 }));
}

TEST(LocalSearchScoringTest, AdjacentSeparatorsGiveAnEmptyTokenThatScoresZero)
{
    // Separators are not merged: two spaces enclose an empty token, and so do the "\r" and "\n" of
    // one line end.
    EXPECT_EQ(tokeniseSearchQuery("plexi  crunch"), (std::vector<std::string> { "plexi", "", "crunch" }));
    EXPECT_EQ(tokeniseSearchQuery("a\tb\r\nc"), (std::vector<std::string> { "a", "b", "", "c" }));
    // The empty token has to score 0. Any other value would raise the total of a query with a
    // doubled space, and the comparison below would fail.
    EXPECT_EQ(makePartialRatioScorerFactory()("")("any text"), 0.0);
    const std::vector<SearchIndexEntry> entries { { "Rock", "Lead", "plexi crunch" } };
    EXPECT_EQ(scoresOf(entries, "plexi  crunch"), scoresOf(entries, "plexi crunch"));
}

TEST(LocalSearchScoringTest, GroupsFollowBestScoreThenNameBytes)
{
    // The keywords are empty since the fixed scorer ignores the text. The two "a" entries are
    // apart on purpose: they must end up in one group, in their original order.
    const std::vector<SearchIndexEntry> entries {
        { "b", "x1", "" }, { "a", "x2", "" }, { "B", "x3", "" }, { "c", "hit", "" }, { "a", "x4", "" },
    };
    // "hit" is found by name (120); the others score the token's 70.
    const auto lines = filterSearchRows(entries, "hit", chosenRatios({ { "hit", 70 } }));
    juce::StringArray shown;
    for (const auto& line : lines)
        shown.add((line.isGroup ? "#" : "") + line.text + ":" + juce::String(line.score));
    // A group carries the best score among its entries, so "c" leads with 120 + 70 = 190. The rest
    // tie at 70 and go by the bytes of their names, which puts "B" before "a".
    EXPECT_EQ(shown.joinIntoString(" "), "#c:190 hit:190 #B:70 x3:70 #a:70 x2:70 x4:70 #b:70 x1:70");
}

TEST(LocalSearchScoringTest, CapsEntriesPerGroupAndPlacedCandidates)
{
    // Padding to three digits makes byte order equal number order. With equal scores the groups
    // are then placed from "Pack 000" on, and the last one is the one left out.
    const auto group = [](int n) { return "Pack " + juce::String(n).paddedLeft('0', 3); };
    std::vector<SearchIndexEntry> entries;
    entries.reserve(41 * SearchLimits::maxEntriesPerGroup + 1);
    const juce::String name("p"), text("t");
    for (int g = 0; g < 41; ++g)
        for (size_t i = 0; i < SearchLimits::maxEntriesPerGroup + (g == 0 ? 1 : 0); ++i)
            entries.emplace_back(group(g), name, text);

    const auto lines = filterSearchRows(entries, "q", chosenRatios({ { "q", 70 } }));
    std::map<juce::String, size_t> perGroup;
    juce::String current;
    size_t items = 0;
    // Group lines come before their items, so the latest group line names the group an item
    // belongs to.
    for (const auto& line : lines)
    {
        if (line.isGroup)
            current = line.text;
        else
        {
            ++perGroup[current];
            ++items;
        }
    }
    EXPECT_EQ(items, SearchLimits::maxPlacedCandidates);
    EXPECT_EQ(perGroup[group(0)], SearchLimits::maxEntriesPerGroup);
    EXPECT_EQ(perGroup.size(), 40u); // 40 full groups reach the overall cap; the last group gets none
}

//======================================================================================================================
class LocalSearchProviderTest : public ::testing::Test
{
protected:
    LocalSearchProviderTest()
    {
        // The handle stays in scope for as long as the banks reference is used.
        auto heldBanks = Ferrox::testing::setUpBanks(processor.application);
        auto& banks = *heldBanks;
        // Neither this bank nor its program may turn up in the results; the collector test lists
        // the Rock bank alone.
        banks.addOrReplaceProgramBank(makeViewsBank("Default", { makeViewsProgram("Hidden") }), false);
        banks.addOrReplaceProgramBank(
            makeViewsBank("Rock",
                          { makeViewsProgram("Crunch", { { "TraceAmplifier", "Plexi" } }), makeViewsProgram("default"),
                            makeViewsProgram("Pack Copy", { { "ProfileReference", "ref" },
                                                            { "ProfilePack", "Alpha" },
                                                            { "ProfileName", "LEAD" } }) }),
            true);
        processor.addPack("Alpha", { makeViewsProgram("Lead", { { "TraceAmplifier", "Twin" },
                                                                { "TraceNotes", "Warm" },
                                                                { "TraceInstrumentType", "Bass" },
                                                                { "TracePedals", "Fuzz" } }) });
        processor.traceBanks.addOrReplaceProgramBank(
            makeViewsBank("Captures", { makeViewsProgram("Boost", { { "TraceType", "Stomp" } }),
                                        makeViewsProgram("Head", { { "TraceType", "Merged Amp" } }) }),
            true);
    }

    std::vector<GlobalSearchResultRow> presets(const juce::String& query)
    {
        return getUserPresetsSearchResults(query, processor, editor);
    }

    FakeProgramViewsProcessor processor;
    RecordingSearchNavigation editor;
};

TEST_F(LocalSearchProviderTest, CollectorsSkipExactDefaultAndAppendMetadata)
{
    // Must outlive the collecting call, which reads the banks through this scope.
    const Ferrox::juce_ext::ProgramReadScope reader(processor.application);
    const auto entries =
        collectPresetSearchCandidates(processor, processor.application.getProgramBankAggregator(reader), true);
    juce::StringArray texts;
    for (const auto& e : entries)
        texts.add(e.packName + "/" + e.presetName + "=" + e.keywords);
    const auto blanks = [](int n) { return juce::String::repeatedString(" ", n); };
    // "default" took the place of the bank's "Default" placeholder (names match ignoring case).
    EXPECT_EQ(texts.joinIntoString("|"), "Rock/default=rock default" + blanks(10) + "|Rock/Crunch=rock crunch" +
                                             blanks(5) + "plexi" + blanks(5) +
                                             "|Rock/Pack Copy=rock pack copy alpha lead twin     warm bass  fuzz");

    // Without metadata the keywords are just the bank and the name in lower case.
    const auto bare = collectTraceSearchCandidates(processor, processor.traceBanks, false);
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare[0].keywords, "captures boost");
    EXPECT_EQ(bare[1].normalisedName, "head");
}

TEST_F(LocalSearchProviderTest, PackRowsGroupPresetsAndAPacksOwnEntryGivesAGroupWithoutChildren)
{
    // An entry with an empty preset name stands for the pack itself. Alpha's own entry lacks
    // "twin", so its group appears because of Lead; Zeta matches by its own entry and therefore
    // has no children.
    processor.addPackEntry("Alpha", "", "alpha");
    processor.addPackEntry("Alpha", "Lead", "alpha lead twin");
    processor.addPackEntry("Zeta", "", "zeta twin");
    const auto rows = getArtistPackSearchResults("twin", processor, editor);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "Alpha");
    EXPECT_EQ(rows[0].tag, "(Artist Expansions)");
    EXPECT_TRUE(rows[0].isGroup);
    ASSERT_EQ(rows[0].children.size(), 1u);
    EXPECT_EQ(rows[0].children[0].title, "");
    EXPECT_EQ(rows[0].children[0].tag, "Alpha Lead");
    EXPECT_FALSE(rows[0].children[0].isGroup);
    EXPECT_EQ(rows[1].title, "Zeta");
    EXPECT_TRUE(rows[1].children.empty());

    // Running the child's action loads the preset and then updates the editor once.
    rows[0].children[0].action();
    ASSERT_EQ(processor.loadedPackPresets.size(), 1u);
    EXPECT_EQ(processor.loadedPackPresets[0].pack + "/" + processor.loadedPackPresets[0].preset, "Alpha/Lead");
    EXPECT_EQ(processor.loadedPackPresets[0].a, 0);
    EXPECT_EQ(processor.loadedPackPresets[0].b, 1);
    EXPECT_EQ(editor.updates, 1);

    rows[0].action();
    // Zeta has a search entry but was never added as a pack, so its action finds nothing to open.
    rows[1].action(); // "Zeta" is no longer known: nothing
    EXPECT_EQ(editor.calls.joinIntoString(","), "pack Alpha 2");
}

TEST_F(LocalSearchProviderTest, DefaultPlaceholdersAreNeverListed)
{
    // The search ignores case but the exclusion does not: the program named exactly "default" is
    // found, while the exact name "Default" is skipped.
    const auto rows = presets("default");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "Rock");
    EXPECT_EQ(rows[0].tag, "(My Presets)");
    ASSERT_EQ(rows[0].children.size(), 1u);
    EXPECT_EQ(rows[0].children[0].tag, "Rock default");
    // 120 for the match in the name plus 100 for the token.
    EXPECT_EQ(rows[0].children[0].score, 220.0);
}

TEST_F(LocalSearchProviderTest, PacksOnlyReportsOneSectionOtherwiseThreeWithTheirWeights)
{
    LocalSearchProvider provider(processor, editor);
    juce::StringArray sections;
    std::vector<double> weights;
    const auto record = [&](const juce::String& name, std::vector<GlobalSearchResultRow>, double weight)
    {
        sections.add(name);
        weights.push_back(weight);
    };
    provider.runLocalSearch("zzzz", record, true);
    EXPECT_EQ(sections.joinIntoString(","), "Artist Expansions");
    sections.clear();
    weights.clear();
    provider.runLocalSearch("zzzz", record, false);
    EXPECT_EQ(sections.joinIntoString(","), "Artist Expansions,My Presets,My Traces");
    EXPECT_EQ(weights, (std::vector<double> { 9e11, 8e11, 7e11 }));
}

TEST_F(LocalSearchProviderTest, TraceItemsLoadAsStompOrAmpAndGroupsOpenTheBrowsers)
{
    // The word occurs in the bank's name alone, and still brings up both of its traces.
    const auto rows = getUserTracesSearchResults("captures", processor, editor);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tag, "(My Traces)");
    ASSERT_EQ(rows[0].children.size(), 2u);
    rows[0].action();
    for (const auto& child : rows[0].children)
        child.action();
    // The temporary vector lives until the end of the full expression, so the action may run on it
    // directly.
    presets("rock")[0].action();
    // Sorted so that the comparison does not depend on the order in which the rows were listed.
    editor.calls.sort(false);
    EXPECT_EQ(editor.calls.joinIntoString(","),
              "loadTrace Captures/Boost 1,loadTrace Captures/Head 4,traces 0 11,userPresets 11");
}

TEST_F(LocalSearchProviderTest, PresetItemOfAVanishedPresetDoesNothing)
{
    const auto rows = presets("crunch");
    ASSERT_FALSE(rows.empty());
    // Refers into rows, which therefore has to stay in scope until the action has run.
    const auto& item = rows[0].children[0];
    auto heldBanks = Ferrox::testing::setUpBanks(processor.application);
    auto& banks = *heldBanks;
    auto* rock = banks.getProgramBank(banks.indexOfProgramBank(Ferrox::String("Rock")));
    // Removed after the search, so the row still holds an action for a program that is gone. The
    // action must look the program up when it runs.
    rock->removeProgram(rock->indexOfProgram(Ferrox::String("Crunch")));
    item.action();
    EXPECT_TRUE(processor.loadedBankPrograms.empty());
}

} // namespace
