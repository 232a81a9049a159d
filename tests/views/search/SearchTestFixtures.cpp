#include "SearchTestFixtures.h"

namespace Ferrox::test
{

MarivoEntity makeItem(const std::string& creator, const std::string& name, const std::string& id)
{
    MarivoEntity entity;
    entity.userName = creator;
    entity.name = name;
    entity.id = id.empty() ? creator + "/" + name : id;
    entity.entityType = "entity_type_0";
    return entity;
}

std::string makePageJson(const std::vector<MarivoEntity>& items)
{
    juce::Array<juce::var> array;
    for (const auto& item : items)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("id", juce::String(item.id));
        object->setProperty("name", juce::String::fromUTF8(item.name.c_str()));
        object->setProperty("user_name", juce::String::fromUTF8(item.userName.c_str()));
        object->setProperty("entity_type", juce::String(item.entityType));
        array.add(juce::var(object));
    }
    auto* page = new juce::DynamicObject();
    page->setProperty("page_size", 10);
    page->setProperty("current_page", 1);
    page->setProperty("total_pages", 1);
    page->setProperty("items", array);
    return juce::JSON::toString(juce::var(page), true).toStdString();
}

GlobalSearchResultRow makeRow(const std::string& title, const std::string& tag, double score,
                              const std::vector<std::string>& childTags)
{
    GlobalSearchResultRow row;
    row.title = juce::String::fromUTF8(title.c_str());
    row.tag = juce::String::fromUTF8(tag.c_str());
    row.score = score;
    row.isGroup = !childTags.empty();
    for (const auto& childTag : childTags)
    {
        GlobalSearchResultRow child;
        child.tag = juce::String::fromUTF8(childTag.c_str());
        child.score = score;
        row.children.push_back(std::move(child));
    }
    return row;
}

void clickWithMouse(juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    const auto onScreen = component.localPointToGlobal(component.getLocalBounds().getCentre()).toFloat();
    const auto position = peer->globalToLocal(onScreen);
    const auto time = juce::Time::currentTimeMillis();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent(source, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, time);
    peer->handleMouseEvent(source, position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           time + 1);
    peer->handleMouseEvent(source, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, time + 2);
}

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
