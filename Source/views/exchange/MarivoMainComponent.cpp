/*
 * Switches one page between a landing page, search results, an item list that also serves
 * profiles, and expansions, and keeps a stack of steps for going back. The show methods first put
 * the sort, filter, search text and user in place, then call showView, which copies most of that
 * state into a new step, sets which children are visible and runs the step's refresh callback. For
 * lists and profiles that callback ends in updateItemList, which reads the step back and asks the
 * list to load. goBack pops a step and replays the one below it without pushing again.
 */
#include "views/exchange/MarivoMainComponent.h"

#include "content/BrevantResourceLoader.h"
#include "editor/BrevantFonts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/ExchangeLookAndFeels.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/ExchangeViewsImpl.h"
#include "views/exchange/LandingPageViewportWrapper.h"
#include "views/exchange/MarivoItemBase.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

namespace
{
/** The landing page's content width; the search box is centred in the margin right of it. */
constexpr int landingContentWidth = 1032;

struct SortChoice
{
    const char* text;
    int id;
};
// These ids are stored in history steps and passed to loadItems, and other methods use them as
// literals: 5 is the default and 3 is set for profiles. Reordering the entries is harmless, but
// renumbering them means changing those literals too.
constexpr SortChoice sortChoices[] = { { "Popular", 5 },   { "Latest", 3 },     { "Oldest", 4 },  { "Following", 6 },
                                       { "Featured", 7 }, { "Bookmarked", 9 }, { "Trending", 10 } };

// Rounds the near edges down and the far edges up, so the result covers the whole scaled area.
// With x 849, width 213 and scale 1.5, the edges 1273.5 and 1593 give left 1273 and width 320.
// Rounding the width by itself could leave the far edge short.
juce::Rectangle<int> scaleOutwards(double x, double y, double width, double height, double scale)
{
    const int left = (int)std::floor(x * scale);
    const int top = (int)std::floor(y * scale);
    return { left, top, (int)std::ceil((x + width) * scale) - left, (int)std::ceil((y + height) * scale) - top };
}
} // namespace

MarivoMainComponent::MarivoMainComponent(MarivoPluginInterface::PluginProcessorInterface* processor,
                                         MarivoManager& manager, PresetListBrowserInterface& browser,
                                         juce::Component* packBrowser, std::function<void()> exitCallback,
                                         const std::string& name, DiscoverPageFactories factories)
    : mExitCallback(std::move(exitCallback))
    , mManager(manager)
    , mProcessor(processor)
    , mBrowser(browser)
    , mPackBrowser(packBrowser)
    , mTextEditorLookAndFeel(PelivoTextEditorLookAndFeel::getInstance())
    , mSortLookAndFeel(PelivoSortLookAndFeel::getInstance())
{
    setName(juce::String(name));
    // The sign-up and earnings flows find this page as the parent of their windows.
    ExchangeViewsImpl::install();
    // This must run before the filter box is filled below, since both the box's entries and
    // whether it is added at all depend on this list. Without a plugin interface the list stays
    // empty and no filter is offered.
    if (mManager.mPluginInterface != nullptr)
        mEntityTypes = mManager.mPluginInterface->getEntityTypes();

    mCloseButton = std::make_unique<CloseButtonX>("Exit Discover", false);
    mCloseButton->setDarkBackground(true);
    mBackButton = std::make_unique<DiscoverBrowserBackButton>();
    auto& resources = BrevantResourceLoader::getInstance();
    const auto searchIcon = resources.getDrawable("IconSearch.svg");
    const auto resetIcon = resources.getDrawable("IconReset.svg");
    mSearchBar = std::make_unique<DiscoverSearchBar>(searchIcon.get(), resetIcon.get(), juce::String());
    mItemList = std::make_unique<ItemListViewerWithNav>(*this, mManager, &mBrowser, factories.listSections);
    mArtistExpansionsView = std::make_unique<ArtistExpansionsViewV2>(*this, mManager, mBrowser);
    // A factory that is set must return a component, because both page pointers are dereferenced
    // without a check further down.
    mSearchResults = factories.makeSearchResults ? factories.makeSearchResults(*this, mManager, mBrowser, mProcessor)
                                                 : std::make_unique<juce::Component>();
    mLandingPage = factories.makeLandingPage ? factories.makeLandingPage(*this, mManager, mBrowser)
                                             : std::make_unique<LandingPageViewportWrapper>(*this, mManager, mBrowser);
    if (auto* page = landingPage())
        mHeader.setLandingViewport(page->getScrollViewport());

    setLookAndFeel(&PelivoLookAndFeel::getInstance());
    mCloseButton->onClick = [this] { exitDiscover(); };
    mBackButton->onClick = [this] { goBack(); };

    mSortBox.setLookAndFeel(mSortLookAndFeel.get());
    // The item ids must be in place before setSelectedId below, which can only select an id the
    // box already holds.
    for (const auto& choice : sortChoices)
        mSortBox.addItem(choice.text, choice.id);
    mSortBox.setSelectedId(5, juce::dontSendNotification);
    mSortBox.onChange = [this] { updateItemList(true); };
    mSortBox.getProperties().set("DrawSortArrows", true);

    mFilterBox.setLookAndFeel(mSortLookAndFeel.get());
    mFilterBox.addItem("All", 1);
    // Id 1 is "All", so the type at index i gets id i + 2; entityTypeOfFilter reverses this. The
    // second string of each pair is the label, the first is what the list is asked for.
    for (std::size_t i = 0; i < mEntityTypes.size(); ++i)
        mFilterBox.addItem(juce::String::fromUTF8(mEntityTypes[i].second.c_str()), (int)i + 2);
    mFilterBox.setSelectedId(1, juce::dontSendNotification);
    mFilterBox.onChange = [this] { updateItemList(true); };
    mFilterBox.getProperties().set("DrawChoiceArrows", true);

    mSearchBar->setLookAndFeel(mTextEditorLookAndFeel.get());
    // The search box draws its own placeholder (its layout gives the text editor the placeholder again).
    mSearchBar->setPlaceholder("Search artists, expansions, genres, presets...", getDialogTextColour());
    mSearchBar->setSearchCallback([this] { searchTextChanged(); });

    addChildComponent(*mArtistExpansionsView);
    addAndMakeVisible(mHeader);
    // The pages are added after the header and the controls and would otherwise be placed in front
    // of them. The landing page fills the whole area from the top, so it would cover them.
    mHeader.setAlwaysOnTop(true);
    mHeader.setInterceptsMouseClicks(false, false); // a backdrop: clicks reach what lies under it
    addAndMakeVisible(*mCloseButton);
    mCloseButton->setAlwaysOnTop(true);
    addChildComponent(*mBackButton);
    mBackButton->setAlwaysOnTop(true);
    addAndMakeVisible(*mSearchBar);
    mSearchBar->setAlwaysOnTop(true);
    addChildComponent(mSortBox);
    if (!mEntityTypes.empty())
        addChildComponent(mFilterBox);
    addAndMakeVisible(*mLandingPage);
    addChildComponent(*mItemList);
    mTitleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addChildComponent(mTitleLabel);
    addChildComponent(*mSearchResults);

    // Registered last, so that a message can only reach a page whose children all exist.
    mManager.addActionListener(this);
}

MarivoMainComponent::~MarivoMainComponent()
{
    // Undoes the registration first, so no list update arrives while the views are being taken
    // down.
    mManager.removeActionListener(this);
    // Components do not own their look and feel, so they are detached before the shared pointers
    // held by this object are released.
    mSortBox.setLookAndFeel(nullptr);
    mFilterBox.setLookAndFeel(nullptr);
    mSearchBar->setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
    // The views were constructed with a reference to this page. Left to member destruction they
    // would outlive mHistory and mCurrentUser, which are declared after them and so destroyed
    // earlier; resetting them here ends them while the page is still whole.
    mLandingPage.reset();
    mSearchResults.reset();
    mArtistExpansionsView.reset();
    mItemList.reset();
}

// Returns null when the page does not implement DiscoverContentPage, so callers test the result
// before use. The same holds for searchResultsPage, whose default page is a plain component.
DiscoverContentPage* MarivoMainComponent::landingPage() const
{
    return dynamic_cast<DiscoverContentPage*>(mLandingPage.get());
}

DiscoverContentPage* MarivoMainComponent::searchResultsPage() const
{
    return dynamic_cast<DiscoverContentPage*>(mSearchResults.get());
}

void MarivoMainComponent::notifyTraceLoaded(const std::string& itemId)
{
    // The listeners get one string, such as "loadedTraceWithId:42" for the id "42". JUCE delivers
    // it later through the message queue, not during this call.
    sendActionMessage(juce::String(traceLoadedPrefix) + juce::String(itemId));
}

void MarivoMainComponent::refreshBookmarkedItems(const MarivoEntity& entity)
{
    if (mCurrentView != ExchangeViewType::LandingPage)
        return;
    if (auto* page = landingPage())
        page->updateBookmarkedItem(entity);
}

void MarivoMainComponent::exitDiscover()
{
    if (mExitCallback)
        mExitCallback();
}

void MarivoMainComponent::clearSearchText()
{
    mSearchBar->setText({}, false);
}

// Returns a copy, so the entry stays valid when the history is changed afterwards.
std::optional<MarivoMainComponent::ViewHistoryEntry> MarivoMainComponent::getCurrentHistoryEntry() const
{
    if (mHistory.empty())
        return std::nullopt;
    return mHistory.back();
}

// The boxes are reset without notification, because their onChange would start a list load. If the
// landing page is already the top step, showView returns early and its items are not requested
// again.
void MarivoMainComponent::showLandingPage()
{
    mCurrentUser.reset();
    mSortBox.setSelectedId(5, juce::dontSendNotification);
    mFilterBox.setSelectedId(1, juce::dontSendNotification);
    showView(ExchangeViewType::LandingPage, false);
}

void MarivoMainComponent::requestMyProfileScreen()
{
    // Signing in may finish after the page has been closed, so the callback holds a pointer that
    // turns null when the page is deleted.
    juce::Component::SafePointer<MarivoMainComponent> self(this);
    mManager.ensureUserIsLogged(
        *this,
        [self]
        {
            if (self != nullptr)
                self->showUserProfile(getLoggedUserName());
        },
        true);
}

std::unique_ptr<juce::Component>
MarivoMainComponent::startItemSave(juce::Component& owner, const MarivoEntity& entity,
                                   MarivoPluginInterface::PluginProcessorInterface* processor)
{
    auto item = std::make_unique<MarivoItemBase>(entity, mManager, *this, false);
    // The item gets its parent before the save begins and stays invisible. The caller has to keep
    // the returned pointer for as long as the save needs the item: destroying it also removes it
    // from the owner.
    owner.addChildComponent(*item);
    item->initiateSave(processor);
    return item;
}

// The user and the sort id must be set before showView, which copies both into the new step.
void MarivoMainComponent::showUserProfile(const std::string& userName)
{
    const bool own = userName == getLoggedUserName();
    if (own)
    {
        // The own profile restarts the history on a single landing step, so the stack becomes
        // landing page, own profile, and one step back always reaches the landing page. It also
        // means the top step is never already the own profile, so showView does not return early.
        mHistory.clear();
        mHistory.push_back({ ExchangeViewType::LandingPage, mSearchBar->getText().toStdString(),
                             mSortBox.getSelectedId(), getCallbackFunctionForView(ExchangeViewType::LandingPage),
                             std::nullopt, std::nullopt });
    }
    mCurrentUser = userName;
    mSortBox.setSelectedId(3, juce::dontSendNotification);
    mFilterBox.setSelectedId(1, juce::dontSendNotification);
    showView(own ? ExchangeViewType::OwnProfile : ExchangeViewType::UserProfile, false);
}

// Search text and sort id are set first because showView records them in the step, and the refresh
// then loads from that step and not from the arguments.
void MarivoMainComponent::showItemList(int sortId, std::optional<std::string> searchText)
{
    mSearchBar->setText(searchText.has_value() ? juce::String::fromUTF8(searchText->c_str()) : juce::String(), false);
    mFilterBox.setSelectedId(1, juce::dontSendNotification);
    mSortBox.setSelectedId(sortId, juce::dontSendNotification);
    showView(ExchangeViewType::ItemList, false);
}

void MarivoMainComponent::showArtistExpansions(bool clearSearch)
{
    if (clearSearch)
    {
        clearSearchText();
        mSearchBar->giveAwayKeyboardFocus();
    }
    // A first visit pushes a step holding the view's current category, which is why the category
    // has to be set before this call.
    showView(ExchangeViewType::ArtistExpansions, false);
    mArtistExpansionsView->mViewport->setViewPosition(0, 0);
    // When the expansions are already the top step, showView returns without refreshing, so a
    // newly set category would not appear without this call.
    mArtistExpansionsView->refresh();
}

// Pushes a step unless skipHistory is set, then updates visibility and runs the top step's
// refresh. goBack passes true because the step it returns to is already on the stack.
void MarivoMainComponent::showView(ExchangeViewType type, bool skipHistory)
{
    const bool packBrowserShown = mPackBrowser != nullptr && mPackBrowser->isVisible();
    if (!mHistory.empty() && packBrowserShown && type != ExchangeViewType::OwnProfile)
        type = mHistory.back().type; // the pack browser lies over the page: keep the view, close the browser
    else
    {
        if (!skipHistory)
        {
            // Asking for the view that is already on top adds no second step and refreshes
            // nothing. Typing in the search box relies on this: each change calls showView, yet
            // the results take up one step.
            if (!mHistory.empty() && mHistory.back().type == type)
                return;
            // The landing page is the bottom of the stack, so reaching it drops the earlier steps.
            if (type == ExchangeViewType::LandingPage)
                mHistory.clear();
            ViewHistoryEntry step;
            step.type = type;
            step.searchText = mSearchBar->getText().toStdString();
            step.sortId = mSortBox.getSelectedId();
            step.refresh = getCallbackFunctionForView(type);
            step.userName = mCurrentUser;
            if (type == ExchangeViewType::ArtistExpansions)
                step.expansionCategory = mArtistExpansionsView->mCategory;
            mHistory.push_back(std::move(step));
        }
        if (mHistory.empty() || type == ExchangeViewType::LandingPage)
            clearSearchText();
    }

    mCurrentView = type;
    // Visibility comes before the refresh: the landing page's callback does nothing while that
    // page is hidden, so in the reverse order its items would not be requested.
    updateViewVisibility();
    if (!mHistory.empty() && mHistory.back().type == type && mHistory.back().refresh)
    {
        // A copy is run because a refresh that changes mHistory could otherwise destroy the
        // function while it is executing.
        const auto refresh = mHistory.back().refresh;
        refresh();
    }
    // Done after the refresh, since updateItemList can set the user again from the step.
    if (mCurrentView != ExchangeViewType::OwnProfile && mCurrentView != ExchangeViewType::UserProfile)
        mCurrentUser.reset();
}

std::function<void()> MarivoMainComponent::getCallbackFunctionForView(ExchangeViewType type)
{
    // The callbacks live in history entries, which getCurrentHistoryEntry hands out as copies, so
    // one may outlast the page. Each therefore checks this pointer before using it.
    juce::Component::SafePointer<MarivoMainComponent> self(this);
    switch (type)
    {
        case ExchangeViewType::LandingPage:
            return [self]
            {
                // isShowing also takes the parents into account, so nothing is requested while the
                // page as a whole is off screen.
                if (self == nullptr || !self->mLandingPage->isVisible() || !self->mLandingPage->isShowing())
                    return;
                if (auto* page = self->landingPage())
                    page->requestItemsUpdate();
            };
        case ExchangeViewType::SearchResults:
            return [self]
            {
                if (self != nullptr)
                    if (auto* page = self->searchResultsPage())
                        page->requestItemsUpdate();
            };
        case ExchangeViewType::ItemList:
        case ExchangeViewType::OwnProfile:
        case ExchangeViewType::UserProfile:
            // The three list views share one callback; what tells them apart is the sort id,
            // search text and user name in the top step, which updateItemList reads.
            return [self]
            {
                if (self != nullptr)
                    self->updateItemList(false);
            };
        case ExchangeViewType::ArtistExpansions:
            return [self]
            {
                if (self != nullptr)
                    self->mArtistExpansionsView->refresh();
            };
    }
    return [] {};
}

void MarivoMainComponent::updateViewVisibility()
{
    const auto v = mCurrentView;
    const bool list = v == ExchangeViewType::ItemList || v == ExchangeViewType::OwnProfile
                      || v == ExchangeViewType::UserProfile;
    mLandingPage->setVisible(v == ExchangeViewType::LandingPage);
    mSearchResults->setVisible(v == ExchangeViewType::SearchResults);
    mItemList->setVisible(list);
    mSortBox.setVisible(list);
    // Without entity types the box was never added as a child, so it stays hidden in the list
    // views too.
    mFilterBox.setVisible(list && !mEntityTypes.empty());
    mBackButton->setVisible(v != ExchangeViewType::LandingPage);
    mArtistExpansionsView->setVisible(v == ExchangeViewType::ArtistExpansions);
    // Every change of view closes the pack browser. showView has read its visibility before this
    // point, so the order matters there.
    if (mPackBrowser != nullptr)
        mPackBrowser->setVisible(false);
    updateTitleLabel();
    repaint();
}

void MarivoMainComponent::updateTitleLabel()
{
    // The label's visibility from the previous call decides which text is set. On the way to a
    // list the first call, from updateViewVisibility, may find it hidden and only reveals it; the
    // second, at the end of updateItemList, then finds it visible and writes the sort name, for
    // example "Latest" for id 3.
    if (mTitleLabel.isVisible() && mCurrentView != ExchangeViewType::ArtistExpansions)
        mTitleLabel.setText(mSortBox.getText(), juce::dontSendNotification);
    else
    {
        const int category = mArtistExpansionsView->mCategory;
        mTitleLabel.setText(category == 1   ? "Amp Expansions"
                            : category == 2 ? "All Expansions"
                                            : artistExpansionsText,
                            juce::dontSendNotification);
    }
    const int v = (int)mCurrentView;
    // By the enum's order this keeps the header for LandingPage (0) and SearchResults (1) and
    // hides it for the values 2 to 5, so inserting or reordering views changes the result.
    mHeader.setVisible(v < 2 || v > 5);
    mTitleLabel.setVisible(mCurrentView == ExchangeViewType::ItemList
                           || mCurrentView == ExchangeViewType::ArtistExpansions);
    resized();
}

std::optional<std::string> MarivoMainComponent::entityTypeOfFilter() const
{
    const int id = mFilterBox.getSelectedId();
    // Id 3, for instance, gives index 1. "All" (1) and no selection (0) fall through to no type,
    // and so does an id past the end of the list.
    if (id > 1 && (std::size_t)(id - 2) < mEntityTypes.size())
        return mEntityTypes[(std::size_t)(id - 2)].first;
    return std::nullopt;
}

// With fromChoice true the user has picked something in a box, so sort id and user come from the
// current state; with false they come from the top step. The step is not rewritten by a choice: a
// profile pushed with sort 3 and switched to 4 goes back to 3 at the next refresh.
void MarivoMainComponent::updateItemList(bool fromChoice)
{
    // Nothing to refresh before the first step: the landing page is the page's start.
    if (!fromChoice && mHistory.empty())
    {
        showLandingPage();
        return;
    }
    const auto entityType = entityTypeOfFilter();
    const auto last = getCurrentHistoryEntry();
    if (fromChoice)
        mSortBox.setSelectedId(mSortBox.getSelectedId(), juce::dontSendNotification);
    else
    {
        // The step certainly exists here, because an empty history has already returned above when
        // fromChoice is false.
        mSortBox.setSelectedId(last->sortId, juce::dontSendNotification);
        mFilterBox.setSelectedId(1, juce::dontSendNotification);
    }
    if (last.has_value() && last->userName.has_value())
        mCurrentUser = last->userName;

    const auto userName = fromChoice ? mCurrentUser : (last.has_value() ? last->userName : std::nullopt);
    // A profile lists one user's items, so the search text is dropped as soon as a user is set.
    const juce::String searchText = mCurrentUser.has_value() || !last.has_value()
                                        ? juce::String()
                                        : juce::String::fromUTF8(last->searchText.c_str());
    const int sortId = fromChoice || !last.has_value() ? mSortBox.getSelectedId() : last->sortId;
    mItemList->loadItems(sortId, searchText, userName, entityType);
    updateTitleLabel();
}

void MarivoMainComponent::searchTextChanged()
{
    // Runs even when the text has just been emptied, so that the search step is on top and goBack
    // below removes that step and not the one before it. From landing page, results, clearing the
    // box leaves just the landing page.
    showView(ExchangeViewType::SearchResults, false);
    mCurrentUser.reset();
    if (auto* page = searchResultsPage())
    {
        page->restartSearch(false);
        page->restartSearch(true);
        page->setResultSectionsShown(mSearchBar->getText().isNotEmpty());
    }
    if (mSearchBar->getText().isEmpty())
        goBack();
    mSearchBar->grabKeyboardFocus();
}

void MarivoMainComponent::goBack()
{
    if (mCurrentView != ExchangeViewType::UserProfile)
        clearSearchText();
    if (!mHistory.empty())
        mHistory.pop_back();
    // Nowhere to go back to: the landing page is the page's start.
    if (mHistory.empty())
    {
        showLandingPage();
        return;
    }
    // Copied, not referenced, because the history is cleared and refilled below while this entry
    // is still needed.
    const auto previous = mHistory.back();
    if (previous.type == ExchangeViewType::ArtistExpansions && previous.expansionCategory.has_value())
    {
        // Restored before showView, whose refresh then works on the category this step was
        // recorded with.
        mArtistExpansionsView->mCategory = *previous.expansionCategory;
        mArtistExpansionsView->mViewport->setViewPosition(0, 0);
    }
    if (previous.type == ExchangeViewType::LandingPage)
    {
        // The old landing step is replaced by a fresh one, and showView is told to skip the
        // history, so the stack ends with exactly one entry.
        mHistory.clear();
        mHistory.push_back({ ExchangeViewType::LandingPage, mSearchBar->getText().toStdString(), 1,
                             getCallbackFunctionForView(ExchangeViewType::LandingPage), std::nullopt, std::nullopt });
    }
    updateTitleLabel();
    showView(previous.type, true);
}

void MarivoMainComponent::actionListenerCallback(const juce::String& message)
{
    // The refresh goes through the top step, so it restores that step's sort id. A message that
    // comes while the page is invisible is dropped, not kept for later.
    if (message == listNeedsUpdateMessage && isVisible())
        updateItemList(false);
}

void MarivoMainComponent::setLocalPacks(std::vector<ArtistPackInterface*> packs)
{
    // Null entries go first, since the comparison and the split below dereference each pointer.
    packs.erase(std::remove(packs.begin(), packs.end(), nullptr), packs.end());
    // std::string compares as unsigned bytes.
    std::stable_sort(packs.begin(), packs.end(),
                     [](const ArtistPackInterface* a, const ArtistPackInterface* b) { return a->getName() < b->getName(); });
    mArtistPacks.clear();
    mAmpPacks.clear();
    for (auto* pack : packs)
        (isAmpExpansionPack(*pack) ? mAmpPacks : mArtistPacks).push_back(pack);
    mAllPacks = std::move(packs);
}

void MarivoMainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

void MarivoMainComponent::resized()
{
    // The page can be given a size before its children exist; there is nothing to lay out then.
    if (mItemList == nullptr)
        return;
    // Falls back to the design size while no base size is set, so the layout never works with a
    // width or height of zero.
    const int W = getBaseWidth() > 0 ? getBaseWidth() : 1092;
    const int H = getBaseHeight() > 0 ? getBaseHeight() : 640;
    const double s = getScale();

    setChildSize(*mCloseButton, 13, 13);
    setChildCentrePosition(*mCloseButton, (int)(W - 17.505), 13);
    setChildBounds(mHeader, 0, 0, (int)(W * 0.99), 48);
    // The right edge shared by the search box and the sort box, halfway across the margin. At
    // width 1092 it is 1032 + 30 = 1062, so the search box spans 849 to 1062, the filter box 849
    // to 953 and the sort box 958 to 1062.
    const int R = landingContentWidth + (W - landingContentWidth) / 2;
    // This box and the back button get bounds that are already scaled, so they bypass the
    // setChildBounds helper used for the others, which is given unscaled values.
    mSearchBar->setBounds(scaleOutwards(R - 213, 9, 213, 24, s));
    mBackButton->setBounds(scaleOutwards(R - 244, 9, 24, 24, s));
    const int h = (int)(9 + 24 + 9);
    setChildBounds(mFilterBox, R - 213, h, 104, 24);
    setChildBounds(mSortBox, R - 104, h, 104, 24);
    setChildBounds(*mItemList, 0, (int)(h + 24 + 4.5 + 1.556), W, H - 61);
    setChildBounds(*mLandingPage, 0, 0, W, H);
    setChildBounds(*mSearchResults, 0, 66, W, H - 18);
    setChildBounds(*mArtistExpansionsView, 0, 48, W, H - 42);
    mTitleLabel.setBounds(juce::roundToInt(34 * 0.778 * s), juce::roundToInt(11 * 0.778 * s),
                          juce::roundToInt(250 * 0.778 * s), juce::roundToInt(30 * 0.778 * s));
    mTitleLabel.setFont(juce::Font(juce::FontOptions(getInterBoldTypeface()).withHeight((float)(28 * 0.778 * s))));
    mSearchBar->applyFontToAllText(
        juce::Font(juce::FontOptions(getInterRegularTypeface()).withHeight((float)(13.504 * 0.778 * s))));
    // Uses the height set above, so it has to follow setBounds. At scale 1 the height of 24 gives
    // 8.4, cut to an indent of 8.
    mSearchBar->setIndents((int)(mSearchBar->getHeight() * 0.45 * 0.778), 0);
}

} // namespace Ferrox
