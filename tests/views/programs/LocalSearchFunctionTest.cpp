/*
 * Checks the adapter that turns a LocalSearchProvider into the plain function the search views
 * call, with std::string section names in place of juce strings. The function is run with and
 * without the packs-only flag, and the reported sections and weights are collected in order.
 */
#include "FakeProgramViewsProcessor.h"
#include "editor/LocalSearchAdapters.h"
#include "views/programs/LocalSearchProvider.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

TEST(LocalSearchFunctionTest, ReportsTheProvidersSectionsAsTheSearchViewsWantThem)
{
    FakeProgramViewsProcessor processor;
    RecordingSearchNavigation navigation;
    LocalSearchProvider provider(processor, navigation);
    for (const bool packsOnly : { true, false })
    {
        std::vector<std::string> sections;
        std::vector<double> weights;
        // "zzzz" is meant to match nothing: the sections are reported even when they have no rows.
        makeLocalSearchFunction(provider,
                                packsOnly)("zzzz",
                                           [&](std::string section, std::vector<GlobalSearchResultRow>, double weight)
                                           {
                                               sections.push_back(section);
                                               weights.push_back(weight);
                                           });
        if (packsOnly)
            EXPECT_EQ(sections, std::vector<std::string> { "Artist Expansions" });
        else
            EXPECT_EQ(sections, (std::vector<std::string> { "Artist Expansions", "My Presets", "My Traces" }));
        // The artist section comes first in both modes and carries the largest weight, 9e11.
        EXPECT_DOUBLE_EQ(weights.front(), 900000000000.0);
    }
    makeLocalSearchFunction(provider, false)("zzzz", {}); // no callback: nothing to report to
}

} // namespace
