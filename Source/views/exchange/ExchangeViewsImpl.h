#pragma once

#include "online/ui/ExchangeViews.h"

namespace Ferrox
{

/** The exchange views of this library for the manager's sign-up and earnings flows; their windows go on the
    nearest Discover page, else on the enclosing editor. */
class ExchangeViewsImpl : public ExchangeViews
{
public:
    std::unique_ptr<juce::Component> createProfileEditor(const MarivoUserInfo& user, MarivoManager& manager) override;
    std::unique_ptr<juce::Component> createMonetizationSignupPopup(MarivoManager& manager) override;
    std::unique_ptr<juce::Component> createMonetizationTermsPopup(const juce::String& termsMarkdown) override;
    juce::Component* findMainComponent(juce::Component& component) override;

    /** The process's instance, installed into the manager (idempotent). @messageThread */
    static void install();
};

} // namespace Ferrox
