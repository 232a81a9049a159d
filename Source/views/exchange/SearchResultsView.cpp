/*
 * Shows the results for the search bar's text as two tile groups and a strip of profile cards.
 * refresh() asks the local provider at once and parks the web query until timerCallback() hands it
 * to performWebSearch(). Rows enter through setSectionResults(), which sorts and stores them by
 * section name and rebuilds the matching group. The community tiles are built from
 * entitiesByCreator, so that map has to be filled before the community rows are set.
 */
#include "views/exchange/SearchResultsView.h"

#include "editor/BrevantFonts.h"
#include "editor/SearchRowOrder.h"
#include "online/ui/WebSearchJob.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/ItemListViews.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/ScaledRectangle.h"
#include "views/exchange/SingleCollectionFeature.h"

namespace Ferrox
{

namespace
{
// The same tile width, row step and title height as in SingleCollectionFeature.cpp; change them
// together, or a group's bounds no longer fit the tiles it places.
constexpr int tileStepX = 342;
constexpr int tileStepY = 76;
constexpr int groupTitleHeight = 28;
constexpr int groupWidth = SearchResultsView::groupColumns * tileStepX;                  // 1026
constexpr int groupHeight = SearchResultsView::groupRows * tileStepY + groupTitleHeight; // 180
/** The "desc_datetime" sort of the paged list that "Show all" opens. */
constexpr int latestSortId = 3;
/** The expansions view's category that shows artist and amp expansions together. */
constexpr int allExpansionsCategory = 2;
} // namespace

// Needs a non-null main component, which is dereferenced below. The button callbacks capture this
// page; the groups that hold them are its members.
SearchResultsView::SearchResultsView(MarivoMainComponent* main, MarivoManager& managerToUse,
                                     PresetListBrowserInterface& browserToUse,
                                     MarivoPluginInterface::PluginProcessorInterface* processorToUse)
    : marivoMainComponent(main)
    , manager(managerToUse)
    , browser(browserToUse)
    , processor(processorToUse)
    , profileResults(main, managerToUse)
{
    jassert(main != nullptr);
    noResultsLabel.setText(noResultsText, juce::dontSendNotification);

    auto showAllExpansions = [this]
    {
        // Set first, so that the view already has its category when it is shown.
        marivoMainComponent->mArtistExpansionsView->mCategory = allExpansionsCategory;
        marivoMainComponent->showArtistExpansions(true);
    };
    auto openInBrowser = [this]
    {
        const auto query = currentQuery; // leaving Discover may change the page
        marivoMainComponent->exitDiscover();
        browser.showPackBrowserWithSearch(query);
    };
    // Uses the text last queued for the web search, not currentQuery, which follows the local
    // search.
    auto showAllCommunity = [this] { marivoMainComponent->showItemList(latestSortId, pendingWebQuery); };
    // The order matters: getExpansionsGroup() and getCommunityGroup() find the groups by index 0
    // and 1. Both start without items. A null callback, as for the community group's second
    // button, means that the button isn't made.
    groups.push_back(std::make_unique<SingleCollectionFeature>(*main, "Expansions", groupRows, groupColumns,
                                                               SingleCollectionFeature::Items {}, std::nullopt,
                                                               showAllExpansions, openInBrowser, std::string()));
    groups.push_back(std::make_unique<SingleCollectionFeature>(*main, "From the Community", groupRows, groupColumns,
                                                               SingleCollectionFeature::Items {}, std::nullopt,
                                                               showAllCommunity, nullptr, std::string()));
    for (auto& group : groups)
        addAndMakeVisible(*group);
    addAndMakeVisible(profileResults);

    noResultsLabel.setFont(juce::Font(
        juce::FontOptions(getInterRegularTypeface()).withHeight((float)(20.0 * marivoMainComponent->getScale()))));
    noResultsLabel.setJustificationType(juce::Justification::centred);
    noResultsLabel.setColour(juce::Label::textColourId, getExchangeSecondaryTextColour());
    addChildComponent(noResultsLabel);
}

SearchResultsView::~SearchResultsView()
{
    // Stopped first, so that no tick reaches a page that is being taken apart.
    stopTimer();
    lastWebItem.reset();
}

std::string SearchResultsView::getSearchText() const
{
    // Without a search bar the text counts as empty, so refresh() queues no web search.
    if (marivoMainComponent == nullptr || marivoMainComponent->mSearchBar == nullptr)
        return {};
    return normaliseSearchText(marivoMainComponent->mSearchBar->getText());
}

void SearchResultsView::refresh(bool newSearch)
{
    noResultsLabel.setVisible(false);
    // Has to come before the setLoading(true) calls: clearing the section runs updateCommunity(),
    // which ends by switching both spinners off.
    if (newSearch)
        setSectionResults(discoverSection, {}, 0.0);
    requestItemsUpdate();
    getCommunityGroup().setLoading(true);
    profileResults.setLoading(true);
    auto text = getSearchText();
    // Each new text restarts the countdown: changes at 0, 200 and 400 ms lead to one tick at 900
    // ms. An empty text leaves the old pending query in place, and the comparison in
    // timerCallback() then holds it back.
    if (!text.empty() && marivoMainComponent != nullptr && newSearch)
    {
        pendingWebQuery = std::move(text);
        startTimer(webSearchDelayMs);
    }
}

void SearchResultsView::requestItemsUpdate()
{
    // Kept for the "Open in browser" button, so it is updated even when no web search is queued.
    currentQuery = getSearchText();
    requestSectionResults(searchProvider, currentQuery, *this);
}

void SearchResultsView::setResultSectionsShown(bool shown)
{
    getCommunityGroup().setVisible(shown);
    profileResults.setVisible(shown);
    // Runs after the visibility changes, because the layout gives no space to a hidden group.
    resized();
}

void SearchResultsView::performWebSearch(const std::string& query)
{
    // Raised before the job starts; until it falls, timerCallback() starts no other search.
    webSearchInFlight = true;
    startWebSearchFor<SearchResultsView>(*this, manager, query,
                                         [](SearchResultsView& page, WebSearchAnswer answer)
                                         {
                                             // Stored before the rows are set, since
                                             // updateCommunity() looks up each row's items in this
                                             // map by the row's title.
                                             page.entitiesByCreator = std::move(answer.entitiesByCreator);
                                             page.webSearchInFlight = false;
                                             page.setSectionResults(discoverSection, std::move(answer.rows), 0.0);
                                             // Read after setSectionResults(), which has just
                                             // settled the community group's visibility and
                                             // switched off both spinners. The text therefore
                                             // appears when neither local packs nor web items were
                                             // found.
                                             const bool nothingShown = !page.getExpansionsGroup().isVisible() &&
                                                                       !page.getCommunityGroup().isVisible() &&
                                                                       !page.getCommunityGroup().isLoading() &&
                                                                       !page.profileResults.mSpinner.isVisible();
                                             page.noResultsLabel.setVisible(nothingShown);
                                         });
}

void SearchResultsView::runWebItemAction(const MarivoEntity& entity)
{
    startWebItemSave(lastWebItem, *this, entity, marivoMainComponent, processor);
}

void SearchResultsView::setSectionResults(std::string section, std::vector<GlobalSearchResultRow> rows, double weight)
{
    // Sorted before storing, because the update methods keep just the first rows. A section with a
    // name other than the two below is stored but changes no group.
    sortSearchRows(rows);
    sectionRows[section] = std::move(rows);
    sectionWeights[section] = weight;
    if (section == MarivoMainComponent::artistExpansionsText)
        updateExpansions();
    else if (section == discoverSection)
        updateCommunity();
    resized();
}

// Works on a copy, so cutting it to six rows leaves the stored section whole. The group's
// visibility follows the rows, not the tiles: a row whose title matches no pack adds no tile but
// still counts.
void SearchResultsView::updateExpansions()
{
    auto rows = sectionRows[MarivoMainComponent::artistExpansionsText];
    auto& group = getExpansionsGroup();
    group.clearItems();
    if (rows.size() > (std::size_t)maxTiles)
        rows.resize((std::size_t)maxTiles);

    SingleCollectionFeature::Items tiles;
    const auto& packs = marivoMainComponent->getAllPacks();
    for (const auto& row : rows)
    {
        const auto title = row.title.toStdString();
        // The match is by exact name, and the first pack with that name wins.
        const auto pack = std::find_if(packs.begin(), packs.end(),
                                       [&](const ArtistPackInterface* p) { return p->getName() == title; });
        if (pack != packs.end())
            tiles.push_back(std::make_unique<ArtistPackItemV2>(*marivoMainComponent, manager, browser, **pack,
                                                               manager.getSyncConfigManager()));
    }
    if (!rows.empty())
        group.setItems(std::move(tiles));
    group.setVisible(!rows.empty());
}

void SearchResultsView::updateCommunity()
{
    auto rows = sectionRows[discoverSection];
    auto& group = getCommunityGroup();
    group.clearItems();
    // refresh() also comes here to clear the page, possibly while a job is still running, so this
    // branch leaves webSearchInFlight alone.
    if (rows.empty())
        profileResults.setCards({});
    else
    {
        webSearchInFlight = false;
        if (rows.size() > (std::size_t)maxTiles)
            rows.resize((std::size_t)maxTiles);
        SingleCollectionFeature::Items tiles;
        std::vector<MarivoEntity> entities;
        for (const auto& row : rows)
        {
            const auto found = entitiesByCreator.find(row.title.toStdString());
            // Rows and items come from the same answer; a row without its items makes no tiles.
            const std::size_t available = found != entitiesByCreator.end() ? found->second.size() : 0;
            // The row's children and the creator's items are walked by the same index, so the
            // shorter list sets the end. The limit counts tiles over all rows: creators with 4 and
            // 5 items give 4 and 2 tiles, and the outer loop then stops.
            for (std::size_t j = 0; j < row.children.size() && j < available && (int)tiles.size() < maxTiles; ++j)
            {
                const auto& item = found->second[j];
                tiles.push_back(std::make_unique<MarivoItem>(item, manager, *marivoMainComponent));
                // Collected in tile order, which keeps one creator's items side by side;
                // setCards() relies on that to make a single card of them.
                entities.push_back(item);
            }
            if ((int)tiles.size() >= maxTiles)
                break;
        }
        group.setItems(std::move(tiles));
        profileResults.setCards(entities);
    }
    group.setVisible(!rows.empty());
    // Items without creator names may yield no card at all, so the strip's visibility depends on
    // the cards actually made.
    profileResults.setVisible(profileResults.getNumCards() > 0);
    group.setLoading(false);
    profileResults.setLoading(false);
}

void SearchResultsView::timerCallback()
{
    // The timer stops only when a search starts. Otherwise it ticks on every 500 ms: a query typed
    // during a running job is sent at the first tick after that job's answer, provided that the
    // search bar still holds it.
    if (getSearchText() == pendingWebQuery && !webSearchInFlight)
    {
        stopTimer();
        performWebSearch(pendingWebQuery);
    }
}

void SearchResultsView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

void SearchResultsView::resized()
{
    // The group getters use at() and would throw if the layout ran before both groups exist.
    if (marivoMainComponent == nullptr || groups.size() < 2)
        return;
    const double s = marivoMainComponent->getScale();
    const auto scale = (float)s;
    const int MW = marivoMainComponent->getWidth();
    const int baseWidth = marivoMainComponent->getBaseWidth();
    const int baseHeight = marivoMainComponent->getBaseHeight();
    const int H = getHeight();
    // In design units, hence the division by the scale: a main component 1200 pixels wide at scale
    // 1 gives (1200 - 1026) / 2 = 87.
    const int left = (int)(((double)MW / s - groupWidth) * 0.5);
    const auto outwards = [scale](int x, int y, int w, int h) {
        return scaleRectangleOutwards({ (float)x, (float)y, (float)w, (float)h }, scale);
    };

    // The top of the next free band. With both groups shown, the community group starts at 180 and
    // y ends at 360; with the expansions hidden, the community group moves up to 0.
    int y = 0;
    auto& expansions = getExpansionsGroup();
    auto& community = getCommunityGroup();
    if (expansions.isVisible())
    {
        expansions.setBounds(outwards(left, 0, groupWidth, groupHeight));
        y = groupHeight;
    }
    if (community.isVisible())
    {
        community.setBounds(outwards(left, y, groupWidth, groupHeight));
        y += groupHeight;
        // Begins 5 units above the end of the community group, and is placed only while that group
        // is visible.
        profileResults.setBounds(outwards(0, y - 5, baseWidth, baseHeight - y));
    }
    noResultsLabel.setFont(juce::Font(juce::FontOptions(getInterRegularTypeface()).withHeight((float)(20.0 * s))));
    // Slightly above the middle: a height of 600 at scale 1 gives a top edge of 300 - 56 - 15 =
    // 229.
    noResultsLabel.setBounds(outwards(0, (int)((double)H / s * 0.5 - 56 - 15), baseWidth, 22));
}

// The returned factory keeps both functions and copies them into each page it makes, so it can be
// called more than once.
std::function<std::unique_ptr<juce::Component>(MarivoMainComponent&, MarivoManager&, PresetListBrowserInterface&,
                                               MarivoPluginInterface::PluginProcessorInterface*)>
makeSearchResultsPageFactory(SearchProviderFunction provider, std::function<void()> onShowDiscover)
{
    return [provider = std::move(provider), onShowDiscover = std::move(onShowDiscover)](
               MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& browser,
               MarivoPluginInterface::PluginProcessorInterface* processor) -> std::unique_ptr<juce::Component>
    {
        auto page = std::make_unique<SearchResultsView>(&main, manager, browser, processor);
        page->setSearchProvider(provider);
        page->onShowDiscover = onShowDiscover;
        return page;
    };
}

} // namespace Ferrox
