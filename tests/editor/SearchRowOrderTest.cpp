#include "editor/SearchRowOrder.h"
#include "SearchRows.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

std::vector<std::string> titlesOf(const std::vector<GlobalSearchResultRow>& rows)
{
    std::vector<std::string> titles;
    for (const auto& row : rows)
        titles.push_back(row.title.toStdString() + "|" + row.tag.toStdString());
    return titles;
}

TEST(SearchRowOrderTest, HigherScoreFirstThenLowerCasedTitleThenTag)
{
    std::vector<GlobalSearchResultRow> rows = { makeRow("beta", "x", 100.0), makeRow("Alpha", "x", 100.0),
                                                makeRow("zulu", "x", 120.0), makeRow("same", "B tag", 100.0),
                                                makeRow("same", "a tag", 100.0) };
    sortSearchRows(rows);
    EXPECT_EQ(titlesOf(rows), (std::vector<std::string> { "zulu|x", "Alpha|x", "beta|x", "same|a tag", "same|B tag" }));
}

TEST(SearchRowOrderTest, LowerCasingComparesBytesOfUtf8)
{
    // "é" (0xc3 0xa9) sorts after every ASCII letter byte-wise.
    std::vector<GlobalSearchResultRow> rows = { makeRow("\xc3\xa9t\xc3\xa9", "", 1.0), makeRow("Zed", "", 1.0),
                                                makeRow("\xc3\x89"
                                                        "cho",
                                                        "", 1.0) };
    sortSearchRows(rows);
    EXPECT_EQ(titlesOf(rows), (std::vector<std::string> { "Zed|",
                                                          "\xc3\x89"
                                                          "cho|",
                                                          "\xc3\xa9t\xc3\xa9|" }));
}

TEST(SearchRowOrderTest, ChildrenAreSortedToo)
{
    auto row = makeRow("group", "", 100.0, { "b", "C", "a" });
    row.children[2].score = 120.0;
    std::vector<GlobalSearchResultRow> rows = { row };
    sortSearchRows(rows);
    EXPECT_EQ(titlesOf(rows[0].children), (std::vector<std::string> { "|a", "|b", "|C" }));
}

TEST(SearchRowOrderTest, TitlesDifferingOnlyInCaseStillGiveOneOrder)
{
    // Without a final byte-wise step these three would not form a strict weak order.
    std::vector<GlobalSearchResultRow> rows = { makeRow("alpha", "y", 1.0), makeRow("Alpha", "z", 1.0),
                                                makeRow("Alpha", "x", 1.0), makeRow("alpha", "x", 1.0) };
    for (const auto& a : rows)
    {
        EXPECT_FALSE(searchRowBefore(a, a));
        for (const auto& b : rows)
        {
            if (&a != &b)
            {
                EXPECT_NE(searchRowBefore(a, b), searchRowBefore(b, a));
            }
        }
    }
    sortSearchRows(rows);
    EXPECT_EQ(titlesOf(rows), (std::vector<std::string> { "Alpha|x", "alpha|x", "alpha|y", "Alpha|z" }));
}

TEST(SearchRowOrderTest, NormalisedTextIsTrimmedAndLowerCased)
{
    EXPECT_EQ(normaliseSearchText("  AbC \t"), "abc");
    EXPECT_EQ(normaliseSearchText(juce::String::fromUTF8("\xe2\x82\xac")), "\xe2\x82\xac");
}

} // namespace
