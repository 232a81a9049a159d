/*
 * Switches one visible component between an online Discover page and a built-in offline view.
 * Calls go to the online page whenever one is held and to the offline view otherwise, while
 * `shown` points at the component whose visibility is changed. The page number is kept here, apart
 * from the view type, which is read live from the active view.
 */
#include "editor/shell/DiscoverHost.h"

DiscoverHost::DiscoverHost(Ferrox::juce_ext::AudioApplication& application)
    : offline(application, componentName, baseWidth, baseHeight)
{
}

DiscoverHost::~DiscoverHost() = default;

void DiscoverHost::showPage(int newPage, const std::function<void()>& exit)
{
    if (newPage == 0)
    {
        close();
        return;
    }
    // Both conditions matter: with page 2 open on a non-zero view type, asking for 2 again
    // requests the profile once more instead of running `exit`.
    if (newPage == page && getViewType() == 0)
    {
        exit();
        return;
    }
    shown->setVisible(true);
    if (newPage == 1)
    {
        if (online != nullptr)
            online->showLandingPage();
        else
            offline.showHome();
    }
    else if (newPage == 2)
    {
        if (online != nullptr)
            online->requestMyProfileScreen();
        else
            offline.requestMyProfileScreen();
    }
    page = newPage;
}

void DiscoverHost::close()
{
    page = 0;
    shown->setVisible(false);
}

void DiscoverHost::show()
{
    shown->setVisible(true);
}

void DiscoverHost::host(std::unique_ptr<Ferrox::MarivoMainComponent> onlinePage)
{
    online = std::move(onlinePage);
    if (online != nullptr)
    {
        online->setBaseSize(baseWidth, baseHeight);
        shown = online.get();
    }
    else
    {
        offline.setOpaque(true);
        offline.caption = "Discover is offline.";
    }
}

void DiscoverHost::release()
{
    // Repointed before the page is destroyed, so `getComponent()` has no moment of referring to a
    // deleted component.
    shown = &offline;
    online.reset();
}

void DiscoverHost::setPacks(const std::function<std::vector<ArtistPackInterface*>()>& allPacks,
                            const std::function<int()>& packCount)
{
    // An empty callback counts as no packs: an empty list online, 0 offline.
    if (online != nullptr)
        online->setLocalPacks(allPacks ? allPacks() : std::vector<ArtistPackInterface*>());
    else
        offline.setPacks(packCount ? packCount() : 0);
}

juce::String DiscoverHost::getSearchText() const
{
    // An online page without a search bar also falls back to the offline view's text.
    return online != nullptr && online->mSearchBar != nullptr ? online->mSearchBar->getText() : offline.searchText;
}

int DiscoverHost::getViewType() const
{
    return online != nullptr ? (int)online->getCurrentView() : offline.viewType;
}

void DiscoverHost::setScaledBounds(int x, int y, double scale)
{
    if (online != nullptr)
        online->setScaledBounds(x, y, scale);
    else
        offline.setScaledBounds(x, y, scale);
}
