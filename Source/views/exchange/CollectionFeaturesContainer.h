#pragma once

#include "editor/AutoScalingMixin.h"
#include "editor/PresetListBrowserInterface.h"
#include "online/MarivoRecords.h"
#include "online/MarivoSearchRequest.h"
#include "online/OnlineClock.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/SingleCollectionFeature.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ferrox
{

class MarivoMainComponent;

/** The landing page's eight collections, in a grid of three columns (342 × 332 units at a pitch of 347 for the
    1092-unit page): "Artist Expansions" and "Amp Expansions" (four installed packs each, in an order that changes
    once a day), then "Latest", "Top Artists", "Following", "Trending", "Bookmarked" and "Featured", filled from
    one combined request to the service. Each shows at most four tiles.

    A request runs under a "Loading" progress window; its reply is posted back and dropped when the container is
    gone. A failed request shows "Error" and leaves the collections as they were. @messageThread */
class CollectionFeaturesContainer : public AutoScalingMixin<juce::Component>
{
public:
    static constexpr int numCollections = 8;
    static constexpr int collectionWidth = 342;
    static constexpr int collectionHeight = 332;
    static constexpr int rowPitch = 342;
    /** The collection index of the bookmarked items and of the top creators. */
    static constexpr int bookmarkedIndex = 6;
    static constexpr int topArtistsIndex = 3;

    /** The list's sort kind for each collection index (3 newest, 6 followed, 10 hottest, 9 bookmarked, 7
        featured; 0 where an index asks nothing of the list). */
    static constexpr std::array<int, 8> sortKinds { 0, 0, 3, 0, 6, 10, 9, 7 };

    /** The main view, the manager and the browser outlive the container. */
    CollectionFeaturesContainer(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& browser);
    ~CollectionFeaturesContainer() override;

    /** Reloads every collection and the landing items once a Marivo session exists. */
    void requestItemsUpdate();
    /** An item's bookmark changed somewhere in Discover: the page reloads, and meanwhile "Bookmarked" takes or
        drops the item and the other collections show its new state. */
    void updateBookmarkedItem(const MarivoEntity& entity);

    /** The landing items of a successful reply that holds any (the "New releases" row takes them). */
    std::function<void(const std::vector<DiscoverItemEntity>&)> onDiscoverItems;
    /** Runs after every finished landing request, failed or not, and when none can start because the user is
        not signed in (the page then shows its content or its offline text). */
    std::function<void()> onRequestFinished;

    /** The clock whose day number orders the expansions (tests step it); the system clock by default. */
    void setClock(online::OnlineClock& clock) noexcept { mClock = &clock; }

    /** The order of n entries for a day: 0 … n − 1 shuffled from the end by a generator seeded with the day
        number (milliseconds since 1970 UTC / 86400000). */
    [[nodiscard]] static std::vector<int> shuffleForDay(int n, std::int64_t wallMs);

    [[nodiscard]] int getNumCollections() const noexcept { return (int)mCollections.size(); }
    [[nodiscard]] SingleCollectionFeature& getCollection(int index) const
    {
        return *mCollections.at((std::size_t)index);
    }
    /** The position of the collection with that index; none when no collection has it. */
    [[nodiscard]] std::optional<int> findCollection(int collectionIndex) const;

    /** Fills the collections from a reply (message thread). */
    void distributeReply(MarivoDiscoverData reply);

    void resized() override;

private:
    void requestBookmarkedItemsUpdate();
    void fillWithExpansions(SingleCollectionFeature& collection, bool amp);
    [[nodiscard]] std::vector<MarivoSearchRequest> makeQueries() const;
    void showError(const juce::String& message);

    MarivoMainComponent& mMain;
    MarivoManager& mManager;
    PresetListBrowserInterface& mBrowser;
    std::vector<std::unique_ptr<SingleCollectionFeature>> mCollections;
    online::OnlineClock* mClock = &online::OnlineClock::system();
};

} // namespace Ferrox
