/*
 * Shows item tiles in a three-column grid, either as server pages in one scrolling list or as a
 * single grid of expansion packs. In the list, loadItems() drops the old pages and requests page
 * 1; the reply reaches applyPage() on the message thread, which remakes the page viewers if the
 * paging changed, fills the requested page and lays out the list. mLoadState is 1 while a page is
 * requested and 2 once it is filled. Positions are design units scaled to the current width, and a
 * page's first column follows from the number of tiles before it.
 */
#include "views/exchange/ItemListViews.h"

#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/ExchangeLookAndFeels.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "online/AutoLoginManager.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/ArtistPacksSection.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/UserProfileComponent.h"

#include <cmath>

namespace Ferrox
{

namespace
{
/** The smallest whole-pixel rectangle that holds the rectangle scaled by `scale`. */
juce::Rectangle<int> scaleOutwards(double x, double y, double width, double height, double scale)
{
    // The edges are rounded, not the width, so that neighbours sharing an edge never leave a gap.
    // With x 12, width 342 and scale 0.75, the edges 9 and 265.5 become 9 and 266, a width of 257.
    const int left = (int)std::floor(x * scale);
    const int top = (int)std::floor(y * scale);
    const int right = (int)std::ceil((x + width) * scale);
    const int bottom = (int)std::ceil((y + height) * scale);
    return { left, top, right - left, bottom - top };
}
} // namespace

ItemListSectionFactory makeItemListSectionFactory()
{
    ItemListSectionFactory factory;
    factory.makeProfileHeader = [](const MarivoUserInfo& user, MarivoMainComponent& main, MarivoManager& manager)
    { return std::unique_ptr<juce::Component>(std::make_unique<UserProfileComponent>(user, main, manager)); };
    factory.makeArtistPacksSection = [](const MarivoUserInfo& user, std::vector<ArtistPackInterface*> packs,
                                        MarivoMainComponent& main, MarivoManager& manager,
                                        PresetListBrowserInterface* browser)
    {
        return std::unique_ptr<juce::Component>(
            std::make_unique<ArtistPacksSection>(&user, std::move(packs), &main, &manager, browser));
    };
    return factory;
}

//==============================================================================
SinglePageItemViewer::SinglePageItemViewer(MarivoMainComponent& main, MarivoManager& manager,
                                           PresetListBrowserInterface* presetBrowser,
                                           ArtistExpansionsViewV2* expansionsView)
    : mMain(main)
    , mManager(manager)
    , mPresetBrowser(presetBrowser)
    , mExpansionsView(expansionsView)
    , mExpansionsMode(expansionsView != nullptr && presetBrowser != nullptr)
{
    if (mManager.mLoginManager != nullptr)
        mManager.mLoginManager->requestPopularPacksCheck(false);
    // In expansions mode this reads mCategory from the owning view, whose own constructor is still
    // running, so that field has to be initialised before its viewer.
    rebuildExpansionTiles();
    if (mManager.mLoginManager != nullptr)
        mManager.mLoginManager->addActionListener(this);
}

SinglePageItemViewer::~SinglePageItemViewer()
{
    // The listener is removed first so that no message can rebuild tiles during destruction; the
    // items then go while mDropShadow still exists.
    if (mManager.mLoginManager != nullptr)
        mManager.mLoginManager->removeActionListener(this);
    clearItems();
}

void SinglePageItemViewer::clearItems()
{
    // A component keeps only a plain pointer to its effect, so the shared shadow is detached
    // before the items are destroyed.
    for (auto& item : mItems)
        item->setComponentEffect(nullptr);
    mItems.clear();
}

void SinglePageItemViewer::fillWithItems(MarivoEntityPage page)
{
    mLoadState = 2;
    clearItems();
    for (auto& entity : page.items)
    {
        auto item = std::make_unique<MarivoItem>(std::move(entity), mManager, mMain);
        item->setComponentEffect(&mDropShadow);
        addAndMakeVisible(*item);
        mItems.push_back(std::move(item));
    }
    // Adding a child gives it no bounds, so the tiles are placed here. mFirstColumn must already
    // be set, as the first row starts from it.
    resized();
    repaint();
}

void SinglePageItemViewer::rebuildExpansionTiles()
{
    // List pages have no expansions view and leave here with their items untouched. Past this
    // point mExpansionsView is not null, because mExpansionsMode requires it.
    if (!mExpansionsMode || mPresetBrowser == nullptr)
        return;
    clearItems();
    const auto artistPacks = mMain.getArtistPacks();
    const auto ampPacks = mMain.getAmpPacks();
    const int category = mExpansionsView->mCategory;
    auto addTiles = [this](const std::vector<ArtistPackInterface*>& packs)
    {
        for (auto* pack : packs)
        {
            auto tile = std::make_unique<ArtistPackItemV2>(mMain, mManager, *mPresetBrowser, *pack);
            addAndMakeVisible(*tile);
            mItems.push_back(std::move(tile));
        }
    };
    // Category 1 shows amp packs alone, 2 shows artist packs followed by amp packs, and other
    // values show artist packs alone. The order matters: resized() looks for an artist tile
    // directly followed by an amp tile.
    if (category == 1)
        addTiles(ampPacks);
    else
    {
        addTiles(artistPacks);
        if (category == 2)
            addTiles(ampPacks);
    }
    resized();
    repaint();
}

int SinglePageItemViewer::getNumRows() const
{
    if (mItems.empty())
        return 0;
    // Rounds up to whole rows and counts the empty cells before the first tile. With mFirstColumn
    // 2, 5 tiles and no section shift, (2 + 5 + 0 + 2) / 3 gives 3 rows. mSectionShift comes from
    // the last resized() call, so a layout pass must run first.
    return (mFirstColumn + (int)mItems.size() + mSectionShift + 2) / 3;
}

void SinglePageItemViewer::actionListenerCallback(const juce::String& message)
{
    if (message == "POPULAR_PACKS_UPDATED")
        rebuildExpansionTiles();
}

void SinglePageItemViewer::visibilityChanged()
{
    if (isShowing() && mExpansionsMode)
        rebuildExpansionTiles();
}

void SinglePageItemViewer::resized()
{
    const double s = getWidth() / (double)designWidth;
    // The radius is kept at 1 or more because a drop shadow needs a positive radius, even in a
    // very narrow view.
    mDropShadow.setShadowProperties(
        juce::DropShadow(juce::Colour(0x90000000), (int)juce::jmax(4.0 * s, 1.0), { 0, 0 }));

    auto isAmpTile = [this](std::size_t i)
    {
        const auto* tile = dynamic_cast<const ArtistPackItemBase*>(mItems[i].get());
        return tile != nullptr && tile->isAmpExpansion();
    };
    const int category = mExpansionsView != nullptr ? mExpansionsView->mCategory : 0;

    // Only the first row is indented; later rows start again at 12. With mFirstColumn 2 the first
    // tile takes the third column, and (0 + 2 + 1) % 3 == 0 starts a new row right after it.
    int x = mFirstColumn * columnStep + 12;
    int y = 0;
    int shift = 0;
    mSectionShift = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(scaleOutwards(x, y, 342, 73, s));
        x += columnStep;
        const int index = (int)i;
        bool newRow = false;
        if (mExpansionsMode)
        {
            // Looking ahead to the next tile is what lets the current one end its row; the last
            // tile has no successor and is never a break.
            const bool sectionBreak = i + 1 < mItems.size() && !isAmpTile(i) && isAmpTile(i + 1);
            if (sectionBreak && category == 2)
            {
                shift = index % 3;
                mSectionShift = shift;
                newRow = true;
            }
            else
                newRow = (index + mFirstColumn + 1 + shift) % 3 == 0;
        }
        else
            newRow = (index + mFirstColumn + 1) % 3 == 0;
        if (newRow)
        {
            y += rowStep;
            x = 12;
        }
    }
}

//==============================================================================
ItemListViewerWithNav::ItemListViewerWithNav(MarivoMainComponent& main, MarivoManager& manager,
                                             PresetListBrowserInterface* presetBrowser,
                                             ItemListSectionFactory sections)
    : mMain(main)
    , mManager(manager)
    , mPresetBrowser(presetBrowser)
    , mSections(std::move(sections))
    , mNavigator([this](int page) { scrollToPage(page); }, "PageNavigator")
{
    mViewport = std::make_unique<CustomViewport>(*this);
    mViewport->setViewedComponent(&mContent, false);
    mViewport->setScrollBarsShown(true, false);
    mViewport->setPagingEnabled(true);
    addAndMakeVisible(*mViewport);
}

ItemListViewerWithNav::~ItemListViewerWithNav()
{
    // The viewport does not own mContent, a member of this class, so it has to let go of it before
    // the members are destroyed.
    mViewport->setPagingEnabled(false);
    mViewport->setViewedComponent(nullptr, false);
}

void ItemListViewerWithNav::deletePages()
{
    for (auto& page : mPages)
        mContent.removeChildComponent(page.get());
    mPages.clear();
}

void ItemListViewerWithNav::loadItems(int sortType, juce::String searchText, std::optional<std::string> userName,
                                      std::optional<std::string> entityType)
{
    mSortId = sortType;
    mSearchText = std::move(searchText);
    mUserName = std::move(userName);
    mEntityType = std::move(entityType);
    deletePages();
    // With the total at 0, a reply that has pages always differs from it, so applyPage() builds
    // new viewers even if the new query has as many pages as the old one.
    mTotalPages = 0;
    requestItemsUpdate(1);
}

SinglePageItemViewer* ItemListViewerWithNav::getPage(int page) const
{
    // Pages are numbered from 1 while the vector starts at 0. Numbers outside the range give null,
    // which callers have to check.
    return page >= 1 && page <= (int)mPages.size() ? mPages[(std::size_t)page - 1].get() : nullptr;
}

int ItemListViewerWithNav::getPageLoadState(int page) const
{
    const auto* viewer = getPage(page);
    return viewer != nullptr ? viewer->mLoadState : 0;
}

int ItemListViewerWithNav::getNumArtistTiles() const
{
    // The factory returns a plain component, so the tile count is reached by a cast; a missing
    // section or one without the interface counts as 0 tiles.
    const auto* section = dynamic_cast<const ArtistPacksSectionInterface*>(mArtistPacksSection.get());
    return section != nullptr ? juce::jmax(0, section->getNumTiles()) : 0;
}

void ItemListViewerWithNav::requestItemsUpdate(int page)
{
    // On the first request after loadItems() there is no viewer yet, so there is no page to mark
    // as loading.
    if (auto* viewer = getPage(page))
    {
        viewer->mLoadState = 1;
        viewer->repaint();
    }

    MarivoSearchRequest request;
    request.page = page;
    request.pageSize = pageSize;
    request.sortType = mSortId;
    request.search = mSearchText;
    request.userName = mUserName.has_value() ? juce::String::fromUTF8(mUserName->c_str()) : juce::String();
    request.entityType = mEntityType.has_value() ? juce::String::fromUTF8(mEntityType->c_str()) : juce::String();

    // Login and download can both outlast this component. The pointer turns null when the list is
    // deleted, and it is tested before the download starts and again when the reply arrives.
    juce::Component::SafePointer<ItemListViewerWithNav> self(this);
    auto* manager = &mManager;
    mManager.ensureUserIsLogged(
        *this,
        [self, manager, request]
        {
            if (self == nullptr)
                return;
            // The fetch works on its copy of the query and touches no component; the reply is posted back.
            auto fetch = [self, manager, request]
            {
                // The reply is shared because the posted message uses it after the fetch function
                // has returned.
                auto reply = std::make_shared<MarivoEntityPage>();
                int status = 0;
                const auto result = manager->mClient.getPresets(request, false, *reply, status);
                juce::MessageManager::callAsync(
                    [self, result, reply]
                    {
                        if (self == nullptr)
                            return; // the list is gone
                        if (result.wasOk())
                        {
                            self->applyPage(std::move(*reply));
                            return;
                        }
                        (void)showMessageAlert(juce::MessageBoxIconType::WarningIcon, "Error",
                                               result.getErrorMessage(), "Close",
                                               findEnclosingEditor(self.getComponent()), nullptr,
                                               getPopupAlertsLookAndFeel());
                    });
            };
            (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(fetch), true, self.getComponent(), true))
                ->launch(juce::Thread::Priority::normal);
        },
        true);
}

void ItemListViewerWithNav::applyPage(MarivoEntityPage page)
{
    // A change in paging makes the old viewers and their positions useless, so all are replaced
    // and the view returns to the top. Otherwise the filled pages stay and only the requested one
    // is refilled.
    if (page.pageSize != mPageSize || page.totalPages != mTotalPages)
    {
        mPageSize = page.pageSize;
        mTotalPages = page.totalPages;
        deletePages();
        for (int i = 0; i < juce::jmax(0, mTotalPages); ++i)
        {
            auto viewer = std::make_unique<SinglePageItemViewer>(mMain, mManager, mPresetBrowser, nullptr);
            mContent.addAndMakeVisible(*viewer);
            mPages.push_back(std::move(viewer));
        }
        mViewport->setViewPosition(0, 0);
    }

    if (page.userInfo != nullptr && mSections.makeProfileHeader)
    {
        mProfileHeader = mSections.makeProfileHeader(MarivoUserInfo(*page.userInfo), mMain, mManager);
        if (mProfileHeader != nullptr)
            mContent.addAndMakeVisible(*mProfileHeader);
    }
    else
        mProfileHeader.reset();

    // The artist section is decided only by a reply for page 1; replies for later pages leave it
    // as it is.
    if (page.currentPage == 1)
    {
        const bool artist = page.userInfo != nullptr
                            && (page.userInfo->userType == "verified_artist" || page.userInfo->userType == "admin");
        if (artist && mSections.makeArtistPacksSection)
        {
            mArtistPacksSection = mSections.makeArtistPacksSection(MarivoUserInfo(*page.userInfo), mMain.getAllPacks(),
                                                                   mMain, mManager, mPresetBrowser);
            if (mArtistPacksSection != nullptr)
                mContent.addAndMakeVisible(*mArtistPacksSection);
        }
        else
            mArtistPacksSection.reset();
    }

    const int tiles = getNumArtistTiles();
    // This uses the same running count as resized(): the artist tiles plus pageSize for each
    // earlier page. With 4 artist tiles, page 1 starts in column 4 % 3 = 1. It must run before
    // fillWithItems(), which places tiles from this value.
    for (std::size_t i = 0; i < mPages.size(); ++i)
        mPages[i]->mFirstColumn = (tiles + pageSize * (int)i) % 3;

    if (auto* viewer = getPage(page.currentPage))
        viewer->fillWithItems(std::move(page));

    resized();
    // A viewport reports its visible area only when that area changes. New pages can appear under
    // an unchanged view, so the report is made by hand.
    mViewport->visibleAreaChanged(mViewport->getViewArea());
    repaint();
}

void ItemListViewerWithNav::scrollToPage(int page)
{
    if (auto* viewer = getPage(page))
        mViewport->setViewPosition(0, viewer->getY());
}

void ItemListViewerWithNav::resized()
{
    const double x = getWidth() / (double)designWidth;
    // Leaving at zero width also avoids the division by x in the next step.
    if (x <= 0.0)
        return;
    const int H = (int)(getHeight() / x);

    mViewport->setScrollBarThickness(juce::jmax(1, (int)(10 * x)));
    mNavigator.setBounds(scaleOutwards(0, H - 39, designWidth, 39, x));
    // The viewport ends 17 units above the bottom and the navigator starts 39 above it, so the two
    // overlap by 22 units.
    mViewport->setBounds(scaleOutwards(12, 0, 1080, H - 17, x));

    int offset = 0;
    if (mProfileHeader != nullptr)
    {
        mProfileHeader->setBounds(scaleOutwards(230, 0, 600, 155, x));
        offset = profileHeaderHeight;
    }
    int y = offset;
    const int tiles = getNumArtistTiles();
    if (mArtistPacksSection != nullptr)
    {
        const int rows = (tiles + 2) / 3;
        mArtistPacksSection->setBounds(scaleOutwards(0, offset, 1061, SinglePageItemViewer::rowStep * rows, x));
        y = offset + SinglePageItemViewer::rowStep * rows;
    }

    int f = tiles;
    for (auto& page : mPages)
    {
        // A filled page is as high as the rows it touches, including a row shared with the tiles
        // before it. With f = 4 and 5 items, (5 + 4 + 2) / 3 - 4 / 3 = 3 - 1 gives 2 rows. A page
        // not yet filled gets a fixed height instead.
        const int h = page->mLoadState == 2
                          ? ((page->getNumItems() + f + 2) / 3 - f / 3) * SinglePageItemViewer::rowStep
                          : emptyPageRows * SinglePageItemViewer::rowStep;
        if (f % 3 != 0)
            y -= SinglePageItemViewer::rowStep; // the page begins on the unfinished row above it
        page->setBounds((int)std::floor(0.0), (int)std::floor(y * x), (int)(1061 * x), (int)(h * x));
        y += h;
        // This adds pageSize, not the page's own item count, to agree with the first columns set
        // in applyPage().
        f += pageSize;
    }
    mContent.setSize((int)std::ceil(1061 * x), (int)std::ceil((int)(y + 11.67) * x));
}

//==============================================================================
ArtistExpansionsViewV2::ArtistExpansionsViewV2(MarivoMainComponent& main, MarivoManager& manager,
                                               PresetListBrowserInterface& presetBrowser)
    : mButtonLookAndFeel(PelivoDiscoverBrowserButtonLookAndFeel::getInstance())
    , mMain(main)
    , mPresetBrowser(presetBrowser)
    , mViewer(main, manager, &presetBrowser, this)
{
    mViewport = std::make_unique<juce::Viewport>();
    mShowAllButton = std::make_unique<juce::TextButton>("Show all in browser");
    mShowAllButton->setLookAndFeel(mButtonLookAndFeel.get());
    mShowAllButton->onClick = [this]
    {
        // The browser pointer is copied first so that nothing after exitDiscover() reads from this
        // view.
        auto* browser = &mPresetBrowser;
        mMain.exitDiscover();
        browser->showPackBrowserWithSearch(std::nullopt);
    };
    addAndMakeVisible(*mShowAllButton);
    mViewport->setViewedComponent(&mViewer, false);
    mViewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, getDialogPanelColour());
    mViewport->setScrollBarsShown(true, false);
    setInterceptsMouseClicks(true, true);
    addAndMakeVisible(*mViewport);
}

ArtistExpansionsViewV2::~ArtistExpansionsViewV2()
{
    // The button must not keep pointing to a look-and-feel that may be gone, and the viewport must
    // release mViewer, a member it does not own.
    mShowAllButton->setLookAndFeel(nullptr);
    mViewport->setViewedComponent(nullptr, false);
}

void ArtistExpansionsViewV2::refresh()
{
    mViewer.rebuildExpansionTiles();
    // A new number of tiles can change the number of rows, so the viewer's height is set again
    // after the rebuild.
    resized();
}

void ArtistExpansionsViewV2::visibilityChanged()
{
    mViewport->setVisible(isVisible());
    mViewer.rebuildExpansionTiles();
    resized();
}

void ArtistExpansionsViewV2::resized()
{
    const double x = getWidth() / 1092.0;
    if (x <= 0.0)
        return;
    mShowAllButton->setBounds(scaleOutwards(939, 0, 120, 19, x));
    // The rows are counted after a layout pass, which settles the section shift.
    mViewer.setSize((int)(1061 * x), juce::jmax(1, (int)(mViewer.getNumRows() * 76 * x)));
    // setSize() calls resized() only when the size really changes, so the explicit call makes sure
    // the row count is current before the final height is set. At x = 1, three rows give 228
    // pixels.
    mViewer.resized();
    mViewer.setSize((int)(1061 * x), (int)(mViewer.getNumRows() * 76 * x));
    mViewport->setScrollBarThickness(juce::jmax(1, (int)(10 * 0.778 * x)));
    // The list starts below the button only while that button is visible; its height leaves out 25
    // units in both cases.
    const int top = mShowAllButton != nullptr && mShowAllButton->isVisible() ? 22 : 0;
    mViewport->setBounds(scaleOutwards(12, top, 1080, (int)(getHeight() / x) - 25, x));
}

} // namespace Ferrox
