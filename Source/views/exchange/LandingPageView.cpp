/*
 * Puts a row of new releases above the landing collections and links the two. A reload goes only
 * to the collections, which pass their discover items on to the row through a callback.
 */
#include "views/exchange/LandingPageView.h"

#include "views/exchange/MarivoMainComponent.h"

namespace Ferrox
{

LandingPageView::LandingPageView(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& browser)
    : mMain(&main)
    , mCollections(std::make_unique<CollectionFeaturesContainer>(main, manager, browser))
    , mHeaderView(main, manager, browser)
{
    mCollections->onDiscoverItems = [this](const std::vector<DiscoverItemEntity>& items)
    { mHeaderView.setItems(items); };
    mCollections->onRequestFinished = [this]
    {
        // Tested on each call because the wrapper assigns its handler after this page is built.
        if (onRequestFinished)
            onRequestFinished();
    };
    // The row spans the whole page behind the collections; it lets clicks through where it has no card.
    addAndMakeVisible(mHeaderView);
    addAndMakeVisible(*mCollections);
}

LandingPageView::~LandingPageView() = default;

void LandingPageView::requestItemsUpdate()
{
    mCollections->requestItemsUpdate();
}

void LandingPageView::updateBookmarkedItem(const MarivoEntity& entity)
{
    mCollections->updateBookmarkedItem(entity);
}

void LandingPageView::resized()
{
    const double s = mMain->getScale();
    const int a = (int)(25 * 0.778 * s);
    mHeaderView.setBounds(0, a, getWidth(), getHeight());
    // At scale 1, a is 19, so the collections start at 322 and end at 1348, inside the wrapper's
    // 1350-unit page.
    mCollections->setBounds(0, (int)(303 * s + a), (int)(mMain->getBaseWidth() * s), (int)(1026 * s));
}

} // namespace Ferrox
