#include "views/exchange/MarivoMainComponent.h"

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

} // namespace Ferrox
