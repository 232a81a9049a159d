/*
 * Builds the profile editor and the monetization popups for the manager and hands each one over as
 * a plain juce::Component that the caller then owns.
 */
#include "views/exchange/ExchangeViewsImpl.h"

#include "online/ui/MarivoManager.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/MonetizationSignupPopup.h"
#include "views/exchange/MonetizationTermsPopup.h"
#include "views/exchange/UserProfileEditor.h"

namespace Ferrox
{

std::unique_ptr<juce::Component> ExchangeViewsImpl::createProfileEditor(const MarivoUserInfo& user,
                                                                        MarivoManager& manager)
{
    return std::make_unique<UserProfileEditor>(user, manager);
}

std::unique_ptr<juce::Component> ExchangeViewsImpl::createMonetizationSignupPopup(MarivoManager& manager)
{
    return std::make_unique<MonetizationSignupPopup>(manager);
}

std::unique_ptr<juce::Component> ExchangeViewsImpl::createMonetizationTermsPopup(const juce::String& termsMarkdown)
{
    return std::make_unique<MonetizationTermsPopup>(termsMarkdown);
}

// The search starts at the component itself, so a page passed in finds itself. The result is null
// when no ancestor is a MarivoMainComponent.
juce::Component* ExchangeViewsImpl::findMainComponent(juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* main = dynamic_cast<MarivoMainComponent*>(c))
            return main;
    return nullptr;
}

void ExchangeViewsImpl::install()
{
    // A function-local static lives until the program exits, so the raw pointer given to the
    // manager stays valid; a second call passes the same address.
    static ExchangeViewsImpl instance;
    MarivoManager::setExchangeViews(&instance);
}

} // namespace Ferrox
