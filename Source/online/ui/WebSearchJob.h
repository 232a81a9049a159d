#pragma once

#include "editor/GlobalSearchResultRow.h"
#include "online/MarivoPluginInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/ExchangeViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ferrox
{

class MarivoManager;

/** The answer of one exchange search, grouped by creator. */
struct WebSearchAnswer
{
    /** One group row per creator (tag "(Discover)", score 100 raised to its best item's), in the order of the
        creator's first item in the page; its children are the creator's items in page order (empty title, the
        item name as tag, score 120 when the name contains the query, else 100). Unsorted. */
    std::vector<GlobalSearchResultRow> rows;
    /** Each creator's items in page order. */
    std::map<std::string, std::vector<MarivoEntity>> entitiesByCreator;
};

/** How the rows of an answer act when chosen; called on the worker that groups the answer, so the actions
    they make must only capture copies and weak references. */
struct WebSearchRowActions
{
    std::function<std::function<void()>(const std::string& creatorName)> makeCreatorAction;
    std::function<std::function<void()>(const MarivoEntity& item)> makeItemAction;
};

/** The row actions of the search views: a creator row calls the owner's onShowDiscover, then shows the creator's
    profile in the owner's Discover view; an item row asks the owner to save the item (runWebItemAction). Both do
    nothing once the owner is gone. */
template <typename Owner>
[[nodiscard]] WebSearchRowActions makeWebSearchRowActions(juce::Component::SafePointer<Owner> owner)
{
    WebSearchRowActions actions;
    actions.makeCreatorAction = [owner](const std::string& creator) -> std::function<void()>
    {
        return [owner, creator]
        {
            auto* component = owner.getComponent();
            if (component == nullptr)
                return;
            if (component->onShowDiscover)
                component->onShowDiscover();
            if (auto* main = component->getDiscoverView())
                main->showUserProfile(creator);
        };
    };
    actions.makeItemAction = [owner](const MarivoEntity& item) -> std::function<void()>
    {
        return [owner, item]
        {
            if (auto* component = owner.getComponent())
                component->runWebItemAction(item);
        };
    };
    return actions;
}

/** The exchange search's page request: page 1 of 10, sorted by relevance ("desc_relevance"). */
inline constexpr int webSearchPageSize = 10;
inline constexpr int webSearchSortRelevance = 1;
inline constexpr double webSearchBaseScore = 100.0;
inline constexpr double webSearchMatchScore = 120.0;
inline constexpr const char* webSearchTag = "(Discover)";

/** Groups a page's items by creator (see WebSearchAnswer); `query` is already trimmed and lower-cased. Items
    with an empty creator name form a group of that name like any other. @anyThread */
[[nodiscard]] WebSearchAnswer groupWebSearchItems(const juce::Array<MarivoEntity>& items, const std::string& query,
                                                  const WebSearchRowActions& actions);

/** Queues one exchange search on the account session's job pool. The job renews the account session when due,
    asks for the query's first page with the account session's token, groups a successful answer (a failed one
    gives an empty answer) and posts it to the message thread, where `deliver` runs. The job holds only copies;
    `deliver` must check that its receiver still exists. The request goes through the session's own client, which
    lives as long as the pool that runs the job. @messageThread */
void startWebSearchJob(MarivoManager& manager, std::string query, WebSearchRowActions actions,
                       std::function<void(WebSearchAnswer)> deliver);

/** startWebSearchJob for a search view: the rows' actions act on `owner`, and `deliver` runs with the owner and the
    answer only while the owner still exists. @messageThread */
template <typename Owner>
void startWebSearchFor(Owner& owner, MarivoManager& manager, std::string query,
                       std::function<void(Owner&, WebSearchAnswer)> deliver)
{
    juce::Component::SafePointer<Owner> self(&owner);
    startWebSearchJob(manager, std::move(query), makeWebSearchRowActions(self),
                      [self, deliver = std::move(deliver)](WebSearchAnswer answer)
                      {
                          if (auto* component = self.getComponent())
                              deliver(*component, std::move(answer));
                      });
}

/** Saves a web row's item through a hidden item of `owner` that the Discover view makes: the item replaces the one
    in `slot` (an earlier save's item goes, and its jobs drop their results), joins the owner as a hidden child and
    opens its save dialog. Nothing happens without a Discover view. @messageThread */
void startWebItemSave(std::unique_ptr<juce::Component>& slot, juce::Component& owner, const MarivoEntity& entity,
                      DiscoverSearchActions* discover, MarivoPluginInterface::PluginProcessorInterface* processor);

} // namespace Ferrox
