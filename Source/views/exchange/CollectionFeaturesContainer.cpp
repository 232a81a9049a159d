/*
 * Builds the landing page's collections from a fixed table and fills them from installed packs and
 * from one combined reply. A reload runs on the message thread up to the launch of a job, asks the
 * service from that job, and comes back through callAsync to distributeReply. Result pages carry
 * no label here: they are matched to collections by position alone, so makeQueries and
 * distributeReply must walk mCollections in the same order and skip the same ones. A change of
 * bookmark also edits the tiles in place and may start a second, smaller request.
 */
#include "views/exchange/CollectionFeaturesContainer.h"

#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ScaledRectangle.h"
#include "views/exchange/UserProfileItem.h"

#include <algorithm>
#include <utility>

namespace Ferrox
{

namespace
{
constexpr std::int64_t msPerDay = 86400000;
constexpr int maxTiles = 4;

// One row of the table below, read once by the constructor to make one collection.
struct CollectionDefinition
{
    const char* title;
    // The place in sortKinds that gives the request's sort kind; none marks a row filled from
    // installed packs, which asks nothing of the service.
    std::optional<int> index;
    /** The list's sort kind of "Show all"; 0 for none. Expansion rows open the expansions view instead. */
    int showAllSort;
    const char* emptyText;
};

// The position of the first two rows matters: the constructor passes the row number on as the
// expansion category, and distributeReply fills collection 0 with artist packs and collection 1
// with amp packs. For rows with a "Show all" list, showAllSort equals sortKinds at the row's
// index, such as 10 at index 5, so the full list and the four tiles use the same sort.
const CollectionDefinition collectionDefinitions[CollectionFeaturesContainer::numCollections] = {
    { "Artist Expansions", std::nullopt, 0, "" },
    { "Amp Expansions", std::nullopt, 0, "" },
    { "Latest", 2, 3, "" },
    { "Top Artists", 3, 0, "" },
    { "Following", 4, 6, "Nothing here yet! Follow your favorite artists\nto stay on top of their newest tones." },
    { "Trending", 5, 10, "" },
    { "Bookmarked", 6, 9,
      "Whoops! Looks like you haven't bookmarked anything yet. Try searching for your favorite gear, genre or "
      "artists!" },
    { "Featured", 7, 7, "" },
};

// Makes one tile for each entity in the order of the page. The number is not cut to maxTiles here,
// and the page for "Bookmarked" may hold eight.
SingleCollectionFeature::Items makeExchangeItems(const MarivoEntityPage& page, MarivoManager& manager,
                                                 MarivoMainComponent& main)
{
    SingleCollectionFeature::Items items;
    for (const auto& entity : page.items)
        items.push_back(std::make_unique<MarivoItem>(entity, manager, main));
    return items;
}
} // namespace

CollectionFeaturesContainer::CollectionFeaturesContainer(MarivoMainComponent& main, MarivoManager& manager,
                                                         PresetListBrowserInterface& browser)
    : mMain(main)
    , mManager(manager)
    , mBrowser(browser)
{
    // The "Show all" actions hold this weak pointer rather than a reference and do nothing once
    // the main view is gone.
    juce::Component::SafePointer<MarivoMainComponent> view(&mMain);
    for (int k = 0; k < numCollections; ++k)
    {
        const auto& definition = collectionDefinitions[k];
        std::function<void()> showAll;
        if (!definition.index.has_value())
        {
            const int category = k; // 0 artist expansions, 1 amp expansions
            showAll = [view, category]
            {
                if (view == nullptr)
                    return;
                view->mArtistExpansionsView->mCategory = category;
                view->showArtistExpansions(true);
            };
        }
        else if (definition.showAllSort != 0)
        {
            const int sort = definition.showAllSort;
            showAll = [view, sort]
            {
                if (view != nullptr)
                    view->showItemList(sort, std::nullopt);
            };
        }
        mCollections.push_back(std::make_unique<SingleCollectionFeature>(
            mMain, definition.title, maxTiles, 1, SingleCollectionFeature::Items {}, definition.index,
            std::move(showAll), nullptr, definition.emptyText));
        addAndMakeVisible(*mCollections.back());
    }
}

CollectionFeaturesContainer::~CollectionFeaturesContainer() = default;

std::optional<int> CollectionFeaturesContainer::findCollection(int collectionIndex) const
{
    // An empty optional never equals a number, so the two expansion collections cannot be found
    // this way.
    for (std::size_t k = 0; k < mCollections.size(); ++k)
        if (mCollections[k]->getCollectionId() == collectionIndex)
            return (int)k;
    return std::nullopt;
}

// With the table above this gives five queries, with the sort kinds 3, 6, 10, 9 and 7 in that
// order. "Top Artists" has no query of its own, since its tiles come from the reply's topCreators.
std::vector<MarivoSearchRequest> CollectionFeaturesContainer::makeQueries() const
{
    std::vector<MarivoSearchRequest> queries;
    for (const auto& collection : mCollections)
    {
        const auto& index = collection->getCollectionId();
        if (!index.has_value() || *index == topArtistsIndex || *index < 0 || *index >= (int)sortKinds.size())
            continue;
        MarivoSearchRequest query;
        query.page = 1;
        query.sortType = sortKinds[(std::size_t)*index];
        // Sort kind 9, the bookmarked items, asks for eight entries; the others ask for the four
        // that are shown.
        query.pageSize = query.sortType == 9 ? 8 : maxTiles;
        queries.push_back(query);
    }
    return queries;
}

void CollectionFeaturesContainer::showError(const juce::String& message)
{
    (void)showMessageAlert(juce::MessageBoxIconType::WarningIcon, "Error", message, "Close", &getAlertParent(*this),
                           nullptr, &getPelivoLookAndFeel(), false, 8);
}

void CollectionFeaturesContainer::requestItemsUpdate()
{
    // The job only carries this pointer along; it is dereferenced in callbacks on the message
    // thread, where components may be used and deleted.
    juce::Component::SafePointer<CollectionFeaturesContainer> self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self]
        {
            if (self == nullptr)
                return;
            // The job works on copies: the queries are read here, on the message thread.
            juce::Array<MarivoSearchRequest> queries;
            for (auto& query : self->makeQueries())
                queries.add(query);
            // The client is captured by value, so the background thread does not reach into the
            // manager or the container.
            auto job = [self, queries, client = self->mManager.mClient]
            {
                // Shared, because the posted callback outlives the job and std::function needs a
                // callable that can be copied.
                auto reply = std::make_shared<MarivoDiscoverData>();
                int status = 0;
                const auto result = client.getDiscoverContent(queries, *reply, status);
                juce::MessageManager::callAsync(
                    [self, reply, result]
                    {
                        if (self == nullptr)
                            return; // the landing page closed while the request ran
                        if (result.wasOk())
                            self->distributeReply(std::move(*reply));
                        else
                            self->showError(result.getErrorMessage());
                        // Tested a second time, since distributeReply runs the owner's
                        // onDiscoverItems callback, which could have closed the page.
                        if (self != nullptr && self->onRequestFinished)
                            self->onRequestFinished();
                    });
            };
            (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, self.getComponent(), true))
                ->launch(juce::Thread::Priority::normal);
        },
        true,
        // Not signed in, no request runs: it is over, with nothing brought.
        [self]
        {
            if (self != nullptr && self->onRequestFinished)
                self->onRequestFinished();
        });
}

void CollectionFeaturesContainer::distributeReply(MarivoDiscoverData reply)
{
    if (!reply.discoverItems.empty() && onDiscoverItems)
        onDiscoverItems(reply.discoverItems);

    // The packs do not come from the reply, yet they are refilled with it. This is the only place
    // that fills them, so they first show with the first successful reply, and a reload after
    // midnight UTC brings the new day's order.
    if (!mCollections[0]->getCollectionId().has_value())
        fillWithExpansions(*mCollections[0], false);
    if (!mCollections[1]->getCollectionId().has_value())
        fillWithExpansions(*mCollections[1], true);

    // Counts the collections that had a query, not all collections: "Latest" takes page 0, "Top
    // Artists" takes none and "Following" takes page 1.
    int page = 0;
    for (auto& collection : mCollections)
    {
        const auto& index = collection->getCollectionId();
        if (!index.has_value())
            continue;
        SingleCollectionFeature::Items items;
        if (*index == topArtistsIndex)
        {
            const auto count = std::min<std::size_t>(reply.topCreators.size(), maxTiles);
            for (std::size_t i = 0; i < count; ++i)
                items.push_back(std::make_unique<UserProfileItem>(mMain, mManager, reply.topCreators[i]));
        }
        else
        {
            // When the reply holds fewer pages than were asked for, the collection is emptied; the
            // counter still moves on, so that it stays in step with the queries.
            if (page < reply.presetResults.size())
                items = makeExchangeItems(reply.presetResults.getReference(page), mManager, mMain);
            ++page;
        }
        collection->setItems(std::move(items));
    }
}

std::vector<int> CollectionFeaturesContainer::shuffleForDay(int n, std::int64_t wallMs)
{
    std::vector<int> order((std::size_t)std::max(0, n));
    for (int i = 0; i < n; ++i)
        order[(std::size_t)i] = i;
    // Whole division gives every time of one UTC day the same seed: 0 to 86399999 all give 0. The
    // same n and day therefore always give the same order.
    juce::Random random(wallMs / msPerDay);
    // nextInt(j + 1) returns 0 to j, so an entry may stay where it is. For n of 1 or less nothing
    // is swapped, and for n of 0 or less the result is empty.
    for (int j = n - 1; j >= 1; --j)
        std::swap(order[(std::size_t)j], order[(std::size_t)random.nextInt(j + 1)]);
    return order;
}

void CollectionFeaturesContainer::fillWithExpansions(SingleCollectionFeature& collection, bool amp)
{
    const auto& packs = amp ? mMain.getAmpPacks() : mMain.getArtistPacks();
    // The whole list is shuffled and its first four entries are shown. A changed number of packs
    // gives another order even within the day, while fewer than four packs give fewer tiles.
    const auto order = shuffleForDay((int)packs.size(), mClock->wallNowMs());
    SingleCollectionFeature::Items items;
    for (std::size_t i = 0; i < order.size() && (int)i < maxTiles; ++i)
        items.push_back(std::make_unique<ArtistPackItemV2>(mMain, mManager, mBrowser, *packs[(std::size_t)order[i]],
                                                           mManager.getSyncConfigManager()));
    collection.setItems(std::move(items));
}

void CollectionFeaturesContainer::updateBookmarkedItem(const MarivoEntity& entity)
{
    requestItemsUpdate();
    const auto bookmarked = findCollection(bookmarkedIndex);
    if (!bookmarked.has_value())
        return;
    auto& collection = *mCollections[(std::size_t)*bookmarked];
    // With four tiles showing, a dropped bookmark leads to a reload of this collection; with three
    // or fewer there is nothing further to move up, so the tile is simply taken out.
    if (entity.bookmarked)
        collection.insertItem(std::make_unique<MarivoItem>(entity, mManager, mMain));
    else if (collection.getNumItems() == maxTiles)
        requestBookmarkedItemsUpdate(); // a fifth bookmark may move up into the freed place
    else
        collection.removeItemsWithId(entity);

    // The expansion collections, which have no index, are left out because their tiles are packs
    // and not exchange items.
    for (std::size_t k = 0; k < mCollections.size(); ++k)
        if ((int)k != *bookmarked && mCollections[k]->getCollectionId().has_value())
            mCollections[k]->updateBookmarkState(entity);
}

// Reloads "Bookmarked" alone. Unlike requestItemsUpdate it does not run onRequestFinished, and
// without a session it ends quietly.
void CollectionFeaturesContainer::requestBookmarkedItemsUpdate()
{
    juce::Component::SafePointer<CollectionFeaturesContainer> self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self]
        {
            if (self == nullptr)
                return;
            MarivoSearchRequest query;
            query.page = 1;
            query.pageSize = 8;
            query.sortType = sortKinds[bookmarkedIndex];
            auto job = [self, query, client = self->mManager.mClient]
            {
                auto page = std::make_shared<MarivoEntityPage>();
                int status = 0;
                const auto result = client.getPresets(query, false, *page, status);
                juce::MessageManager::callAsync(
                    [self, page, result]
                    {
                        if (self == nullptr)
                            return;
                        // A failure returns before setItems, so the tiles shown so far stay.
                        if (result.failed())
                        {
                            self->showError(result.getErrorMessage());
                            return;
                        }
                        const auto b = self->findCollection(bookmarkedIndex);
                        if (b.has_value() && *b > 0 && *b < self->getNumCollections())
                            self->getCollection(*b).setItems(makeExchangeItems(*page, self->mManager, self->mMain));
                    });
            };
            (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, self.getComponent(), true))
                ->launch(juce::Thread::Priority::normal);
        },
        true);
}

void CollectionFeaturesContainer::resized()
{
    const double s = mMain.getScale();
    const int W = mMain.getBaseWidth();
    // For a width of 1092 the gap g is 5.46, so left is (1092 - 10 - 1026) * 0.45 = 25 after
    // truncation and pitch is 5 + 342 = 347. The columns then start at 25, 372 and 719; 1026 is
    // the width of three collections.
    const float g = (float)W * 0.5f * 0.01f;
    const int left = (int)((W - (int)(2.0f * g) - 1026) * 0.5 * 0.9);
    const int pitch = (int)g + collectionWidth;
    for (std::size_t k = 0; k < mCollections.size(); ++k)
    {
        const int column = (int)k % 3;
        const int row = (int)k / 3;
        const juce::Rectangle<float> units((float)(left + column * pitch), (float)(row * rowPitch),
                                           (float)collectionWidth, (float)collectionHeight);
        mCollections[k]->setBounds(scaleRectangleOutwards(units, (float)s));
        // setBounds calls resized only when the size changes; this call lays out the content in
        // the other cases too.
        mCollections[k]->resized();
    }
}

} // namespace Ferrox
