#include "views/exchange/MarivoMainComponent.h"

#include "views/exchange/ArtistPackItems.h"

#include <algorithm>

namespace Ferrox
{

MarivoMainComponent::MarivoMainComponent(MarivoPluginInterface::PluginProcessorInterface* processor,
                                         MarivoManager& manager, PresetListBrowserInterface& browser,
                                         juce::Component* packBrowser, std::function<void()> exitCallback,
                                         const std::string& name)
    : mExitCallback(std::move(exitCallback))
    , mManager(manager)
    , mProcessor(processor)
    , mBrowser(browser)
    , mPackBrowser(packBrowser)
{
    setName(juce::String(name));
    mManager.addActionListener(this);
}

MarivoMainComponent::~MarivoMainComponent()
{
    mManager.removeActionListener(this);
}

void MarivoMainComponent::notifyTraceLoaded(const std::string& itemId)
{
    sendActionMessage(juce::String(traceLoadedPrefix) + juce::String(itemId));
}

void MarivoMainComponent::refreshBookmarkedItems(const MarivoEntity&)
{
    if (mCurrentView != ExchangeViewType::LandingPage)
        return;
    // The landing page's bookmarked row is refreshed here once the landing page is part of this view.
}

void MarivoMainComponent::exitDiscover()
{
    if (mExitCallback)
        mExitCallback();
}

void MarivoMainComponent::showUserProfile(const std::string& userName)
{
    mCurrentUser = userName;
    mCurrentView = userName == getLoggedUserName() ? ExchangeViewType::MyProfile : ExchangeViewType::UserProfile;
}

void MarivoMainComponent::actionListenerCallback(const juce::String&) {}

void MarivoMainComponent::setLocalPacks(std::vector<ArtistPackInterface*> packs)
{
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

} // namespace Ferrox
