#pragma once

#include "editor/PresetListBrowserInterface.h"
#include "framework/ArtistPackInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/CustomViewport.h"
#include "views/exchange/PageNavigator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{

class ArtistExpansionsViewV2;
class MarivoMainComponent;
class PelivoDiscoverBrowserButtonLookAndFeel;

/** What a list reads of the artist block above the pages of a profile: how many pack tiles it holds. */
class ArtistPacksSectionInterface
{
public:
    virtual ~ArtistPacksSectionInterface() = default;
    [[nodiscard]] virtual int getNumTiles() const = 0;
};

/** Makes the profile header and the artist block of a profile list. */
struct ItemListSectionFactory
{
    using HeaderMaker =
        std::function<std::unique_ptr<juce::Component>(const MarivoUserInfo&, MarivoMainComponent&, MarivoManager&)>;
    /** The result should implement ArtistPacksSectionInterface; a block without it counts as holding no tile. */
    using PacksSectionMaker = std::function<std::unique_ptr<juce::Component>(
        const MarivoUserInfo&, std::vector<ArtistPackInterface*>, MarivoMainComponent&, MarivoManager&,
        PresetListBrowserInterface*)>;

    HeaderMaker makeProfileHeader;
    PacksSectionMaker makeArtistPacksSection;
};

/** The lists' own sections: the profile page header (UserProfileComponent) and the artist's pack tiles
    (ArtistPacksSection). */
[[nodiscard]] ItemListSectionFactory makeItemListSectionFactory();

/** One page of a paged list: up to 36 exchange items in rows of three (design width 1061, tiles 342 × 73 at steps
    349 and 76), continuing the row of what precedes it. In expansions mode (made with its expansions view and a
    preset browser) it shows the installed packs as tiles instead, amp packs on rows of their own.
    @messageThread */
class SinglePageItemViewer : public juce::Component, public juce::ActionListener
{
public:
    static constexpr int designWidth = 1061;
    static constexpr int columnStep = 349;
    static constexpr int rowStep = 76;

    SinglePageItemViewer(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface* presetBrowser,
                         ArtistExpansionsViewV2* expansionsView);
    ~SinglePageItemViewer() override;

    /** One exchange item per entity, in reply order; the page counts as filled. */
    void fillWithItems(MarivoEntityPage page);
    /** Expansions mode only: one tile per installed pack of the expansions view's category. */
    void rebuildExpansionTiles();
    /** 0 without items, else the rows from the first column on, with the section shift. */
    [[nodiscard]] int getNumRows() const;
    [[nodiscard]] int getNumItems() const noexcept { return (int)mItems.size(); }
    [[nodiscard]] bool isExpansionsMode() const noexcept { return mExpansionsMode; }

    void actionListenerCallback(const juce::String& message) override;
    void visibilityChanged() override;
    void resized() override;

    MarivoMainComponent& mMain;
    MarivoManager& mManager;
    PresetListBrowserInterface* mPresetBrowser = nullptr;
    ArtistExpansionsViewV2* mExpansionsView = nullptr;
    std::vector<std::unique_ptr<juce::Component>> mItems;
    juce::DropShadowEffect mDropShadow;
    /** 0 not requested, 1 requested, 2 filled. */
    int mLoadState = 0;
    const bool mExpansionsMode;
    int mFirstColumn = 0;
    int mSectionShift = 0;

private:
    void clearItems();
};

/** The scrolling column of every list of shared items (design width 1092): an optional profile header, an
    optional artist block, then one page per page of the server's result, each fetched when it scrolls into view.
    @messageThread */
class ItemListViewerWithNav : public juce::Component, public CustomViewport::Owner
{
public:
    static constexpr int designWidth = 1092;
    static constexpr int pageSize = 36;
    static constexpr int emptyPageRows = 12;
    static constexpr int profileHeaderHeight = 166;

    ItemListViewerWithNav(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface* presetBrowser,
                          ItemListSectionFactory sections = makeItemListSectionFactory());
    ~ItemListViewerWithNav() override;

    /** Starts a new result: deletes every page and requests page 1. */
    void loadItems(int sortType, juce::String searchText, std::optional<std::string> userName,
                   std::optional<std::string> entityType);

    void resized() override;

    // CustomViewport::Owner
    int getListWidth() const override { return getWidth(); }
    bool showsProfileHeader() const override { return mProfileHeader != nullptr; }
    PageNavigator& getPageNavigator() override { return mNavigator; }
    int getNumPages() const override { return (int)mPages.size(); }
    int getPageLoadState(int page) const override;
    /** Marks the page requested and fetches it once a Marivo session exists. */
    void requestItemsUpdate(int page) override;

    [[nodiscard]] SinglePageItemViewer* getPage(int page) const;
    [[nodiscard]] CustomViewport& getViewport() noexcept { return *mViewport; }
    [[nodiscard]] juce::Component& getContent() noexcept { return mContent; }
    [[nodiscard]] juce::Component* getProfileHeader() const noexcept { return mProfileHeader.get(); }
    [[nodiscard]] juce::Component* getArtistPacksSection() const noexcept { return mArtistPacksSection.get(); }
    [[nodiscard]] int getNumArtistTiles() const;
    [[nodiscard]] int getTotalPages() const noexcept { return mTotalPages; }

    /** Applies a reply of the service (message thread). */
    void applyPage(MarivoEntityPage page);

private:
    void deletePages();
    void scrollToPage(int page);

    MarivoMainComponent& mMain;
    MarivoManager& mManager;
    PresetListBrowserInterface* mPresetBrowser = nullptr;
    ItemListSectionFactory mSections;
    std::vector<std::unique_ptr<SinglePageItemViewer>> mPages;
    PageNavigator mNavigator;
    int mPageSize = pageSize;
    int mTotalPages = 0;
    int mSortId = 5;
    juce::String mSearchText;
    std::optional<std::string> mUserName;
    std::optional<std::string> mEntityType;
    juce::Component mContent;
    std::unique_ptr<CustomViewport> mViewport;
    std::unique_ptr<juce::Component> mProfileHeader;
    std::unique_ptr<juce::Component> mArtistPacksSection;
};

/** The installed expansion packs as tiles (category 0 artist, 1 amp, 2 all) under a "Show all in browser" pill.
    @messageThread */
class ArtistExpansionsViewV2 : public juce::Component
{
public:
    ArtistExpansionsViewV2(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& presetBrowser);
    ~ArtistExpansionsViewV2() override;

    /** Rebuilds the tiles and lays out. */
    void refresh();

    void visibilityChanged() override;
    void resized() override;

    std::shared_ptr<PelivoDiscoverBrowserButtonLookAndFeel> mButtonLookAndFeel;
    MarivoMainComponent& mMain;
    PresetListBrowserInterface& mPresetBrowser;
    /** Read by the viewer while it is built, so it comes first. */
    int mCategory = 0;
    SinglePageItemViewer mViewer;
    std::unique_ptr<juce::Viewport> mViewport;
    std::unique_ptr<juce::TextButton> mShowAllButton;
};

} // namespace Ferrox
