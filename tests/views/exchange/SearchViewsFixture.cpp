/*
 * Builds a Discover main component on the test editor, over a fake bridge and a scripted server,
 * and takes it down in a fixed order. The session and an empty presets reply are in place before
 * the component is made, so a search it might start at once has an answer.
 */
#include "SearchViewsFixture.h"

namespace Ferrox::test
{

SearchViewsFixture::SearchViewsFixture()
{
    manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
    fillExchangeSession(60);
    answerSearch({});
    main = std::make_unique<MarivoMainComponent>(
        nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
    main->setBaseSize(1092, 640);
    editor->addChildComponent(*main);
}

SearchViewsFixture::~SearchViewsFixture()
{
    // Ends stacked modal windows one after another with result 0; the pump then lets their
    // callbacks run while main still exists.
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState(0);
    pumpMessagesFor(20);
    main.reset();
}

void SearchViewsFixture::answerSearch(const std::vector<MarivoEntity>& items, int delayMs)
{
    auto reply = jsonReply(200, makePageJson(items));
    reply.delayMs = delayMs;
    server.setReply("GET", "/v1/presets", reply);
}

std::vector<std::string> SearchViewsFixture::searchQueries() const
{
    std::vector<std::string> queries;
    for (const auto& request : server.requests())
        if (request.path == "/v1/presets")
            queries.push_back(request.query);
    return queries;
}

} // namespace Ferrox::test
