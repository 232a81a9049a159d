#pragma once

#include "editor/AutoScalingMixin.h"
#include "editor/CloseButtonX.h"
#include "editor/PresetListBrowserInterface.h"
#include "framework/ArtistPackInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/ExchangeViews.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/BrowserHeader.h"
#include "views/exchange/DiscoverControls.h"
#include "views/exchange/IconTextEditorV2.h"
#include "views/exchange/ItemListViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{

/** What the Discover page asks of its landing and search results pages. */
class DiscoverContentPage
{
public:
    virtual ~DiscoverContentPage() = default;
    /** Requests the page's contents again. */
    virtual void requestItemsUpdate() = 0;
    /** The search text changed (search results page only). */
    virtual void restartSearch(bool /*showResults*/) {}
    /** Whether the result sections show (search results page only). */
    virtual void setResultSectionsShown(bool /*shown*/) {}
    /** An item's bookmark changed while the page is shown (landing page only). */
    virtual void updateBookmarkedItem(const MarivoEntity& /*entity*/) {}
    /** The scroll area whose position fades in the header strip (landing page only). */
    [[nodiscard]] virtual juce::Viewport* getScrollViewport() { return nullptr; }
};

/** Makes the pages the Discover page switches between; each made page should implement DiscoverContentPage. Left
    empty, the landing page is LandingPageViewportWrapper and the search results page an empty component (no
    page calls reach it). */
struct DiscoverPageFactories
{
    std::function<std::unique_ptr<juce::Component>(MarivoMainComponent&, MarivoManager&, PresetListBrowserInterface&,
                                                   MarivoPluginInterface::PluginProcessorInterface*)>
        makeSearchResults;
    std::function<std::unique_ptr<juce::Component>(MarivoMainComponent&, MarivoManager&, PresetListBrowserInterface&)>
        makeLandingPage;
    ItemListSectionFactory listSections = makeItemListSectionFactory();
};

/** The Discover page: the panel through which the user browses the Marivo service (design size 1092 × 640): a
    header with search box, back and close buttons, sort and filter boxes, a title, and the landing page, search
    results, paged item list (also for profiles) and expansions views, with a back history whose every step knows
    how to refresh its view. It is the broadcaster through which exchange items learn which trace was last
    auditioned, and the parent of their progress windows. @messageThread */
class MarivoMainComponent : public juce::ActionListener,
                            public AutoScalingMixin<juce::Component>,
                            public juce::ActionBroadcaster,
                            public DiscoverSearchActions
{
public:
    /** The prefix of the broadcast after an audition; the item id follows. */
    static constexpr const char* traceLoadedPrefix = "loadedTraceWithId:";
    /** The upload flows' message after which a shown list is requested again. */
    static constexpr const char* listNeedsUpdateMessage = "Marivo list needs update";
    /** The name of the expansion-pack section of the search results. */
    static constexpr const char* artistExpansionsText = "Artist Expansions";

    enum class ExchangeViewType
    {
        LandingPage = 0,
        SearchResults,
        ItemList,
        OwnProfile,
        UserProfile,
        ArtistExpansions
    };

    /** One step of the back history. */
    struct ViewHistoryEntry
    {
        ExchangeViewType type = ExchangeViewType::LandingPage;
        std::string searchText;
        int sortId = 5;
        std::function<void()> refresh;
        std::optional<std::string> userName;
        std::optional<int> expansionCategory;
    };

    MarivoMainComponent(MarivoPluginInterface::PluginProcessorInterface* processor, MarivoManager& manager,
                        PresetListBrowserInterface& browser, juce::Component* packBrowser,
                        std::function<void()> exitCallback, const std::string& name,
                        DiscoverPageFactories factories = {});
    ~MarivoMainComponent() override;

    /** Sends "loadedTraceWithId:" followed by the id to every exchange item. */
    void notifyTraceLoaded(const std::string& itemId);
    /** A bookmark changed: the landing page's bookmarked row follows while the landing page is shown. */
    void refreshBookmarkedItems(const MarivoEntity& entity);
    /** Runs the exit callback, when set. */
    void exitDiscover();

    void showLandingPage();
    /** Signs in when needed, then shows the own profile. */
    void requestMyProfileScreen();
    /** Shows the profile of a user: the own profile when the name is the signed-in user's, else another user's. */
    void showUserProfile(const std::string& userName) override;
    /** Saves an item through a hidden MarivoItemBase of `owner` (see DiscoverSearchActions). */
    [[nodiscard]] std::unique_ptr<juce::Component>
    startItemSave(juce::Component& owner, const MarivoEntity& entity,
                  MarivoPluginInterface::PluginProcessorInterface* processor) override;
    void showItemList(int sortId, std::optional<std::string> searchText);
    /** The callers set the expansions view's category first. */
    void showArtistExpansions(bool clearSearch);
    /** The back button: the previous step; with no previous step, the landing page. */
    void goBack();

    /** The user whose profile is shown; none before any. */
    [[nodiscard]] const std::optional<std::string>& getCurrentUser() const noexcept { return mCurrentUser; }
    [[nodiscard]] ExchangeViewType getCurrentView() const noexcept { return mCurrentView; }
    [[nodiscard]] MarivoManager& getManager() noexcept { return mManager; }
    [[nodiscard]] const std::vector<ViewHistoryEntry>& getHistory() const noexcept { return mHistory; }
    [[nodiscard]] std::optional<ViewHistoryEntry> getCurrentHistoryEntry() const;

    void actionListenerCallback(const juce::String& message) override;

    /** The installed expansion packs (owned by the profiles manager, which outlives this view): sorted by name
        (byte-wise), then split into artist and amp expansions. Replaces the previous lists. */
    void setLocalPacks(std::vector<ArtistPackInterface*> packs);
    [[nodiscard]] const std::vector<ArtistPackInterface*>& getAllPacks() const noexcept { return mAllPacks; }
    [[nodiscard]] const std::vector<ArtistPackInterface*>& getArtistPacks() const noexcept { return mArtistPacks; }
    [[nodiscard]] const std::vector<ArtistPackInterface*>& getAmpPacks() const noexcept { return mAmpPacks; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Closes the Discover page and shows the editor's preset tabs; set by the editor. */
    std::function<void()> mOnShowPresets;

private:
    void showView(ExchangeViewType type, bool skipHistory);
    std::function<void()> getCallbackFunctionForView(ExchangeViewType type);
    void updateViewVisibility();
    void updateTitleLabel();
    void updateItemList(bool fromChoice);
    void searchTextChanged();
    void clearSearchText();
    [[nodiscard]] std::optional<std::string> entityTypeOfFilter() const;
    [[nodiscard]] DiscoverContentPage* landingPage() const;
    [[nodiscard]] DiscoverContentPage* searchResultsPage() const;

    std::function<void()> mExitCallback;
    MarivoManager& mManager;
    MarivoPluginInterface::PluginProcessorInterface* mProcessor = nullptr;
    PresetListBrowserInterface& mBrowser;
    juce::Component* mPackBrowser = nullptr;
    std::vector<ArtistPackInterface*> mAllPacks;
    std::vector<ArtistPackInterface*> mArtistPacks;
    std::vector<ArtistPackInterface*> mAmpPacks;
    std::vector<std::pair<std::string, std::string>> mEntityTypes;
    std::shared_ptr<PelivoTextEditorLookAndFeel> mTextEditorLookAndFeel;
    std::shared_ptr<PelivoSortLookAndFeel> mSortLookAndFeel;

public:
    std::unique_ptr<CloseButtonX> mCloseButton;
    std::unique_ptr<DiscoverBrowserBackButton> mBackButton;
    std::unique_ptr<DiscoverSearchBar> mSearchBar;
    BrowserHeader mHeader;
    juce::ComboBox mFilterBox { "Filter" };
    juce::ComboBox mSortBox { "Sort" };
    juce::Label mTitleLabel;
    std::unique_ptr<ItemListViewerWithNav> mItemList;
    std::unique_ptr<ArtistExpansionsViewV2> mArtistExpansionsView;
    std::unique_ptr<juce::Component> mSearchResults;
    std::unique_ptr<juce::Component> mLandingPage;

private:
    ExchangeViewType mCurrentView = ExchangeViewType::ArtistExpansions;
    std::vector<ViewHistoryEntry> mHistory;
    std::optional<std::string> mCurrentUser;
};

} // namespace Ferrox
