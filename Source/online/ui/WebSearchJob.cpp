/*
 * Runs one exchange search in the background and turns its reply into rows for a search list.
 * startWebSearchJob queues the work on the session's pool; the job fetches a page, groups it with
 * groupWebSearchItems and posts the answer to the message thread. Grouping works on its arguments
 * alone, so it needs no lock. startWebItemSave is the follow-up for a chosen row and keeps the
 * running save in a slot of the caller.
 */
#include "online/ui/WebSearchJob.h"

#include "online/ui/MarivoManager.h"

#include <algorithm>

namespace Ferrox
{

WebSearchAnswer groupWebSearchItems(const juce::Array<MarivoEntity>& items, const std::string& query,
                                    const WebSearchRowActions& actions)
{
    WebSearchAnswer answer;
    const auto lowerQuery = juce::String::fromUTF8(query.c_str()).toLowerCase();
    // The map below sorts by name, so the order of first appearance has to be kept separately.
    std::vector<std::string> creators; // in order of their first item
    for (const auto& item : items)
    {
        auto [entry, isNew] = answer.entitiesByCreator.try_emplace(item.userName);
        if (isNew)
            creators.push_back(item.userName);
        entry->second.push_back(item);
    }
    answer.rows.reserve(creators.size());
    for (const auto& creator : creators)
    {
        GlobalSearchResultRow group;
        group.title = juce::String::fromUTF8(creator.c_str());
        group.tag = webSearchTag;
        group.isGroup = true;
        group.score = webSearchBaseScore;
        if (actions.makeCreatorAction)
            group.action = actions.makeCreatorAction(creator);
        for (const auto& item : answer.entitiesByCreator[creator])
        {
            GlobalSearchResultRow child;
            const auto name = juce::String::fromUTF8(item.name.c_str());
            child.tag = name;
            child.isGroup = false;
            child.score = name.toLowerCase().contains(lowerQuery) ? webSearchMatchScore : webSearchBaseScore;
            if (actions.makeItemAction)
                child.action = actions.makeItemAction(item);
            // The group rises to its best child: items scoring 100 and 120 give a group score of
            // 120.
            group.score = std::max(group.score, child.score);
            group.children.push_back(std::move(child));
        }
        answer.rows.push_back(std::move(group));
    }
    return answer;
}

void startWebSearchJob(MarivoManager& manager, std::string query, WebSearchRowActions actions,
                       std::function<void(WebSearchAnswer)> deliver)
{
    // The session's own client: the session waits for its pool's running job before the client goes, so the job
    // never outlives what it calls, whichever manager is deleted first.
    auto* session = manager.mLoginManager.get();
    auto* client = &session->getClient();
    session->getJobPool().addJob(
        [session, client, query = std::move(query), actions = std::move(actions), deliver = std::move(deliver)]
        {
            session->refreshSession(false);
            MarivoSearchRequest request;
            request.page = 1;
            request.pageSize = webSearchPageSize;
            request.sortType = webSearchSortRelevance;
            request.search = juce::String::fromUTF8(query.c_str());
            MarivoEntityPage page;
            int status = 0;
            const auto result = client->getPresets(request, true, page, status);
            // Held by pointer because callAsync stores a copyable function; the contents can then
            // still be moved out through the lambda's const capture.
            auto answer = std::make_shared<WebSearchAnswer>();
            // After a failed request the answer stays empty but is delivered all the same, so the
            // receiver learns that the search has ended.
            if (result.wasOk())
                *answer = groupWebSearchItems(page.items, query, actions);
            juce::MessageManager::callAsync([deliver, answer] { deliver(std::move(*answer)); });
        });
}

void startWebItemSave(std::unique_ptr<juce::Component>& slot, juce::Component& owner, const MarivoEntity& entity,
                      DiscoverSearchActions* discover, MarivoPluginInterface::PluginProcessorInterface* processor)
{
    if (discover == nullptr)
        return;
    // Destroys the earlier item before the new one is made; plain assignment would let both exist
    // at once.
    slot.reset();
    slot = discover->startItemSave(owner, entity, processor);
}

} // namespace Ferrox
