#include "views/search/GlobalSearchComponent.h"
#include "QuickSearchFixture.h"
#include "views/exchange/MarivoItemBase.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

using GlobalSearchComponentTest = QuickSearchFixture;

TEST_F(GlobalSearchComponentTest, StartsClosedAtTheBoxSizeWithTheEditorProportions)
{
    EXPECT_EQ(search->getName(), "GlobalSearchComponent");
    EXPECT_EQ(search->getTextBox().getName(), "Search");
    EXPECT_EQ(search->getTree().getName(), "Search Results List");
    EXPECT_EQ(search->getFilterBar().getName(), "FilterBarComponent");
    EXPECT_EQ(search->getBounds().withZeroOrigin(), juce::Rectangle<int>(640, 34));
    EXPECT_EQ(search->getTextBox().getBounds(), juce::Rectangle<int>(400, 0, 240, 34)) << "x 400 to 640";
    EXPECT_FALSE(search->getPopup().isVisible());
    EXPECT_FALSE(search->isCurrentlyModal(false));
    EXPECT_EQ(search->getTextBox().getProperties()["MenuIsOpen"].toString(), "false");
    EXPECT_EQ(search->getTextEditorLookAndFeel().getPlusMinusBoxColour(), juce::Colour(0xfffcfcfc));
    EXPECT_EQ(search->getTextEditorLookAndFeel().getSeparatorColour(), juce::Colour(0xffb7b7b7));
    EXPECT_EQ(search->getTextBox().findColour(juce::CaretComponent::caretColourId),
              juce::Colour(0xfffd9536).withAlpha(0.5f));
}

TEST_F(GlobalSearchComponentTest, OnlyQueriesOfThreeBytesOrMoreStartTheDelayedWebSearch)
{
    const std::pair<const char*, bool> rows[] = {
        { "a", false }, { "ab", false }, { "  ab  ", false }, { "\xe2\x82\xac", true }, { "abc", true },
    };
    for (const auto& [text, starts] : rows)
    {
        search->stopTimer();
        type(juce::String::fromUTF8(text));
        EXPECT_EQ(search->isTimerRunning(), starts) << text;
        if (starts)
        {
            EXPECT_EQ(search->getTimerInterval(), 500) << text;
            EXPECT_EQ(search->getPendingWebQuery(), std::string(text)) << text;
        }
    }
    EXPECT_EQ(providerQueries.back(), "abc");
    EXPECT_TRUE(searchQueries().empty()) << "nothing is sent before the timer fires";

    search->stopTimer();
    search->marivoMainComponent = nullptr;
    type("abcd");
    EXPECT_FALSE(search->isTimerRunning()) << "no web search without the Discover view";
}

TEST_F(GlobalSearchComponentTest, TypingWithinTheDelaySendsOneRequestForTheLastText)
{
    // The job renews the account session first; an anonymous account leaves the exchange session alone.
    auto login = jsonReply(201, R"({"username":"player","anon":true})");
    login.headers.push_back({ "Authorization", "Bearer " + makeToken("account-user", nowSeconds() + 3600) });
    server.setReply("POST", "/v1/login_v2", login);
    answerSearch({ makeItem("amy", "Abcd Lead") });
    type("abc");
    type("abcd");
    fireTimerAndWait();
    EXPECT_FALSE(search->isTimerRunning()) << "the timer stops when it starts a search";

    const auto queries = searchQueries();
    ASSERT_EQ(queries.size(), 1u);
    for (const char* part : { "search=abcd", "page=1", "page-size=10", "sort=desc_relevance", "group_folders=true" })
        EXPECT_NE(queries[0].find(part), std::string::npos) << part << " in " << queries[0];
    const auto requests = server.requests();
    const auto request =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/v1/presets"; });
    const auto accountToken = getAccountSession().copyToken().toStdString();
    EXPECT_FALSE(accountToken.empty());
    EXPECT_NE(accountToken, getExchangeSession().copyToken().toStdString());
    EXPECT_EQ(request->header("authorization"), "Bearer " + accountToken) << "the account session's token";

    const auto* discover = section("Discover");
    ASSERT_NE(discover, nullptr);
    ASSERT_EQ(discover->size(), 1u);
    EXPECT_EQ((*discover)[0].title, "amy");
    EXPECT_DOUBLE_EQ((*discover)[0].score, 120.0);
}

TEST_F(GlobalSearchComponentTest, ASearchInFlightIsRetriedEvery500MsUntilItHasDelivered)
{
    answerSearch({ makeItem("amy", "abc one") }, 300);
    type("abc");
    search->timerCallback();
    ASSERT_TRUE(search->isWebSearchInFlight());
    type("abcd");
    search->timerCallback();
    EXPECT_TRUE(search->isTimerRunning()) << "waits for the running search";
    EXPECT_EQ(search->getTimerInterval(), 500);
    EXPECT_EQ(search->getPendingWebQuery(), "abcd");

    search->stopTimer(); // the test gives the next tick itself
    ASSERT_TRUE(pumpMessagesUntil([this] { return !search->isWebSearchInFlight(); }, 8000));
    ASSERT_NE(section("Discover"), nullptr);
    EXPECT_EQ(section("Discover")->size(), 1u) << "the older query's answer is shown when it arrives";
    EXPECT_EQ(searchQueries().size(), 1u);

    search->timerCallback();
    ASSERT_TRUE(pumpMessagesUntil([this] { return !search->isWebSearchInFlight(); }, 8000));
    const auto queries = searchQueries();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_NE(queries[1].find("search=abcd"), std::string::npos);
}

TEST_F(GlobalSearchComponentTest, DeletingDownToTwoBytesKeepsThePendingQueryWithoutSearching)
{
    type("abc");
    type("ab");
    EXPECT_EQ(search->getPendingWebQuery(), "abc");
    search->timerCallback();
    EXPECT_TRUE(search->isTimerRunning()) << "keeps running while the text differs";
    EXPECT_FALSE(search->isWebSearchInFlight());
    EXPECT_TRUE(searchQueries().empty());
}

TEST_F(GlobalSearchComponentTest, EveryChangeEmptiesDiscoverBeforeTheLocalResults)
{
    localSections = { { "My Presets", { makeRow("Clean", "(My Presets)", 90.0, { "a", "b" }) }, presetsWeight } };
    answerSearch({ makeItem("amy", "Crunchy"), makeItem("bob", "Crunch") });
    type("crunch");
    fireTimerAndWait();
    ASSERT_EQ(section("Discover")->size(), 2u);

    type("crunchy");
    ASSERT_NE(section("Discover"), nullptr) << "the emptied section stays";
    EXPECT_TRUE(section("Discover")->empty());
    EXPECT_EQ(providerQueries, (std::vector<std::string> { "crunch", "crunchy" }));
    EXPECT_TRUE(search->getFilterBar().isVisible()) << "at least the All button shows";
    EXPECT_EQ(headerTitles(), std::vector<std::string> { "My Presets" });
}

TEST_F(GlobalSearchComponentTest, AFailedWebSearchDeliversAnEmptyDiscoverAndAllowsTheNextOne)
{
    server.setReply("GET", "/v1/presets", jsonReply(500, R"({"error":"down"})"));
    type("abc");
    fireTimerAndWait();
    ASSERT_NE(section("Discover"), nullptr);
    EXPECT_TRUE(section("Discover")->empty());
    EXPECT_FALSE(search->isWebSearchInFlight());

    answerSearch({ makeItem("amy", "abcd") });
    type("abcd");
    fireTimerAndWait();
    EXPECT_EQ(searchQueries().size(), 2u) << "the next search still runs";
    EXPECT_EQ(section("Discover")->size(), 1u);
}

TEST_F(GlobalSearchComponentTest, ResultsForAComponentThatIsGoneAreDropped)
{
    localSections = { { "My Presets", { makeRow("Clean", "", 1.0) }, presetsWeight } };
    answerSearch({ makeItem("amy", "abc") }, 200);
    type("abc");
    search->timerCallback();
    auto callback = lastCallback;
    search.reset();
    callback("My Presets", { makeRow("Late", "", 1.0) }, presetsWeight);
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    pumpMessagesFor(400); // lets the job's answer reach the message thread
}

TEST_F(GlobalSearchComponentTest, DeletingWhileTheTreeHasTheFocusIsClean)
{
    localSections = { { "My Presets", { makeRow("Clean", "", 1.0) }, presetsWeight } };
    type("clean");
    search->textEditorReturnKeyPressed(search->getTextBox());
    ASSERT_TRUE(search->getTree().hasKeyboardFocus(false));
    search.reset();
}

TEST_F(GlobalSearchComponentTest, RowOrderAndHeaderOrderFollowScoresAndWeights)
{
    localSections = { { "My Traces",
                        { makeRow("beta", "(My Traces)", 50.0), makeRow("Alpha", "(My Traces)", 50.0) },
                        700000000000.0 },
                      { "Artist Expansions", { makeRow("Pack", "(Artist Expansions)", 10.0) }, 900000000000.0 },
                      { "My Presets", { makeRow("Preset", "(My Presets)", 99.0) }, presetsWeight } };
    answerSearch({ makeItem("amy", "abc") });
    type("abc");
    fireTimerAndWait();
    EXPECT_EQ(headerTitles(),
              (std::vector<std::string> { "Artist Expansions", "My Presets", "My Traces", "Discover" }));
    EXPECT_EQ((*section("My Traces"))[0].title, "Alpha");
    EXPECT_EQ(search->getHeight(), 487) << "34 + 6 + 400 + the filter bar's 47";
    EXPECT_EQ(search->getPopup().getBounds(), juce::Rectangle<int>(0, 40, 640, 447));
    EXPECT_TRUE(search->isCurrentlyModal(false));

    search->closeResults();
    search->rebuildResultsTree();
    EXPECT_FALSE(search->getFilterBar().isVisible()) << "no sections, no filter bar";
    EXPECT_EQ(search->getHeight(), 440);
}

TEST_F(GlobalSearchComponentTest, TheClearButtonClosesAndNoEmptyPopupReopens)
{
    localSections = { { "My Presets", { makeRow("Clean", "", 1.0) }, presetsWeight } };
    type("clean");
    ASSERT_TRUE(search->getPopup().isVisible());
    if (search->getTextBox().getClearButton() == nullptr) // the test run has no resource archive
    {
        juce::DrawablePath cross;
        search->getTextBox().setClearButton(&cross, juce::Colours::black);
    }
    auto* clear = search->getTextBox().getClearButton();
    ASSERT_NE(clear, nullptr);
    clear->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([this] { return !search->getPopup().isVisible(); }, 2000));
    pumpMessagesFor(50); // any text change the click caused has been delivered
    EXPECT_TRUE(search->getTextBox().isEmpty());
    EXPECT_FALSE(search->getPopup().isVisible());
    EXPECT_TRUE(search->getSectionRows().empty());
    EXPECT_EQ(search->getHeight(), 34);
    EXPECT_FALSE(search->isCurrentlyModal(false));
}

TEST_F(GlobalSearchComponentTest, EscapeAndClicksOutsideClose)
{
    localSections = { { "My Presets", { makeRow("Clean", "", 1.0) }, presetsWeight } };
    type("clean");
    search->textEditorEscapeKeyPressed(search->getTextBox());
    EXPECT_FALSE(search->getPopup().isVisible());
    EXPECT_TRUE(search->getTextBox().isEmpty());

    focusBox();
    type("clean");
    search->inputAttemptWhenModal();
    EXPECT_FALSE(search->getPopup().isVisible());
    EXPECT_FALSE(search->isCurrentlyModal(false));
}

TEST_F(GlobalSearchComponentTest, ReturnAndTheDownArrowSelectRowZeroWhenThereIsOne)
{
    type("zz");
    search->textEditorReturnKeyPressed(search->getTextBox());
    EXPECT_TRUE(search->getTextBox().hasKeyboardFocus(false)) << "no rows: nothing happens";

    localSections = { { "My Presets", { makeRow("Clean", "", 1.0) }, presetsWeight } };
    type("clean");
    EXPECT_TRUE(search->keyPressed(juce::KeyPress(juce::KeyPress::downKey), &search->getTextBox()));
    auto& tree = search->getTree();
    EXPECT_TRUE(tree.hasKeyboardFocus(false));
    ASSERT_NE(tree.getItemOnRow(0), nullptr);
    EXPECT_TRUE(tree.getItemOnRow(0)->isSelected());
    EXPECT_EQ(tree.getNumSelectedItems(), 1);
    EXPECT_TRUE(search->getPopup().isVisible()) << "moving the focus inside keeps the popup open";

    EXPECT_TRUE(search->keyPressed(juce::KeyPress(juce::KeyPress::upKey), &tree)) << "up at row 0";
    EXPECT_TRUE(search->getTextBox().hasKeyboardFocus(false));
    EXPECT_EQ(search->getTextBox().getCaretPosition(), 5);

    search->textEditorReturnKeyPressed(search->getTextBox());
    EXPECT_TRUE(search->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), &tree));
    EXPECT_TRUE(search->getTextBox().hasKeyboardFocus(false));
    EXPECT_FALSE(search->keyPressed(juce::KeyPress('a'), &search->getTextBox()));
}

TEST_F(GlobalSearchComponentTest, EditsHideTheAssistantAndClicksReportTheBoxClick)
{
    assistant.setVisible(true);
    search->getTextBox().setText("x", true); // the editor reports the change from the message loop
    EXPECT_TRUE(pumpMessagesUntil([this] { return !assistant.isVisible(); }, 2000));

    std::vector<juce::Component::FocusChangeType> clicks;
    search->setOnSearchBoxClicked([&](juce::Component::FocusChangeType cause) { clicks.push_back(cause); });
    search->closeResults();
    search->getTextBox().giveAwayKeyboardFocus();
    focusBox();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], juce::Component::focusChangedByMouseClick);
}

TEST_F(GlobalSearchComponentTest, WebRowsShowTheCreatorOrSaveTheItem)
{
    answerSearch({ makeItem("amy", "abc tone", "item-7") });
    type("abc");
    fireTimerAndWait();
    const auto rows = *section("Discover");
    ASSERT_EQ(rows.size(), 1u);

    rows[0].children[0].action();
    auto* item = dynamic_cast<MarivoItemBase*>(search->getLastWebItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getEntity().id, "item-7");
    EXPECT_EQ(item->getParentComponent(), search.get());
    EXPECT_FALSE(item->isVisible());
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal != search.get())
            modal->exitModalState(0);
        else
            break;

    rows[0].action();
    EXPECT_EQ(discoverShown, 1);
    EXPECT_EQ(main->getCurrentView(), MarivoMainComponent::ExchangeViewType::UserProfile);
    EXPECT_EQ(main->getCurrentUser(), std::optional<std::string>("amy"));

    search.reset();
    rows[0].action(); // outlives the component: does nothing
    EXPECT_EQ(discoverShown, 1);
}

} // namespace
