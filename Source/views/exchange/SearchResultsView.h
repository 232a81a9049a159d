#pragma once

#include "editor/GlobalSearchResultRow.h"
#include "editor/LocalSearchAdapters.h"
#include "editor/PresetListBrowserInterface.h"
#include "online/MarivoPluginInterface.h"
#include "online/MarivoRecords.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ProfileSearchResultsView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ferrox
{

class MarivoManager;
class SingleCollectionFeature;

/** The Discover search results page: the matching local packs ("Expansions"), the matching exchange items
    ("From the Community") and their creators' cards, or "No search results found.".

    It searches like the quick search box, with the Discover search box as its text: the local provider (packs
    only) at once, the exchange 500 ms after the last change of any non-empty text (one job at a time; a newer
    text waits). Each group holds at most 2 × 3 tiles. Laid out in design units times the Discover page's scale.
    @messageThread */
class SearchResultsView : public juce::Component, public juce::Timer, public DiscoverContentPage
{
public:
    static constexpr int groupRows = 2;
    static constexpr int groupColumns = 3;
    static constexpr int maxTiles = groupRows * groupColumns;
    static constexpr int webSearchDelayMs = 500;
    static constexpr const char* discoverSection = "Discover";
    static constexpr const char* noResultsText = "No search results found.";

    /** `main` must not be null; it owns this page. */
    SearchResultsView(MarivoMainComponent* main, MarivoManager& manager, PresetListBrowserInterface& browser,
                      MarivoPluginInterface::PluginProcessorInterface* processor);
    ~SearchResultsView() override;

    /** The Discover search text changed: hides the empty-result text, with newSearch first empties the community
        group, runs the local search, shows the loading indicators and, with newSearch and a non-empty text,
        (re)starts the delayed exchange search. */
    void refresh(bool newSearch);

    /** Runs the local provider for the Discover search text (nothing for an empty text or without a provider). */
    void requestItemsUpdate() override;
    /** The Discover page's name for refresh(). */
    void restartSearch(bool start) override { refresh(start); }
    /** The community group and the creators' cards show only while the Discover search box holds text. */
    void setResultSectionsShown(bool shown) override;

    /** Queues the exchange search for a trimmed, lower-cased query. */
    void performWebSearch(const std::string& query);
    /** Sorts and stores a section; "Artist Expansions" fills the expansions group, "Discover" the community. */
    void setSectionResults(std::string section, std::vector<GlobalSearchResultRow> rows, double weight);
    void updateExpansions();
    void updateCommunity();

    void setSearchProvider(SearchProviderFunction provider) { searchProvider = std::move(provider); }

    [[nodiscard]] MarivoMainComponent* getDiscoverView() const noexcept { return marivoMainComponent; }
    /** A web item row was chosen: saves the item through a hidden exchange item that replaces the previous one. */
    void runWebItemAction(const MarivoEntity& entity);

    [[nodiscard]] SingleCollectionFeature& getExpansionsGroup() const { return *groups.at(0); }
    [[nodiscard]] SingleCollectionFeature& getCommunityGroup() const { return *groups.at(1); }
    [[nodiscard]] ProfileSearchResultsView& getProfileResults() noexcept { return profileResults; }
    [[nodiscard]] juce::Label& getNoResultsLabel() noexcept { return noResultsLabel; }
    [[nodiscard]] const std::string& getCurrentQuery() const noexcept { return currentQuery; }
    [[nodiscard]] const std::string& getPendingWebQuery() const noexcept { return pendingWebQuery; }
    [[nodiscard]] bool isWebSearchInFlight() const noexcept { return webSearchInFlight; }
    [[nodiscard]] const std::map<std::string, std::vector<GlobalSearchResultRow>>& getSectionRows() const noexcept
    {
        return sectionRows;
    }
    [[nodiscard]] juce::Component* getLastWebItem() const noexcept { return lastWebItem.get(); }

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** Shows the Discover view; set by the editor. */
    std::function<void()> onShowDiscover;

private:
    [[nodiscard]] std::string getSearchText() const;

    MarivoMainComponent* marivoMainComponent;
    MarivoManager& manager;
    PresetListBrowserInterface& browser;
    MarivoPluginInterface::PluginProcessorInterface* processor;

    std::vector<std::unique_ptr<SingleCollectionFeature>> groups;
    ProfileSearchResultsView profileResults;
    juce::Label noResultsLabel;

    SearchProviderFunction searchProvider;
    std::string currentQuery;
    std::string pendingWebQuery;
    bool webSearchInFlight = false;
    std::map<std::string, std::vector<GlobalSearchResultRow>> sectionRows;
    std::map<std::string, double> sectionWeights;
    std::map<std::string, std::vector<MarivoEntity>> entitiesByCreator;
    std::unique_ptr<juce::Component> lastWebItem;
};

/** The Discover page's factory of its search results page: a SearchResultsView with this provider (the editor's
    local search in packs-only mode) and this way to show the Discover view. @messageThread
    @code
    DiscoverPageFactories factories;
    factories.makeSearchResults = makeSearchResultsPageFactory (makeLocalSearchFunction (provider, true), showDiscover);
    @endcode */
[[nodiscard]] std::function<std::unique_ptr<juce::Component>(MarivoMainComponent&, MarivoManager&,
                                                             PresetListBrowserInterface&,
                                                             MarivoPluginInterface::PluginProcessorInterface*)>
makeSearchResultsPageFactory(SearchProviderFunction provider, std::function<void()> onShowDiscover);

} // namespace Ferrox
