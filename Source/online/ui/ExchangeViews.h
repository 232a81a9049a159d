#pragma once

#include "online/MarivoRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

class MarivoManager;

/** What the sign-up flow needs of the profile editor it shows. */
class ProfileEditorInterface
{
public:
    virtual ~ProfileEditorInterface() = default;
    /** Uploads what the user edited. @messageThread */
    virtual void saveChanges() = 0;
    /** Waits until the picture is in place, at most timeoutMs; false when the time ran out. @anyThread */
    virtual bool waitUntilImageLoaded(int timeoutMs) = 0;
};

/** The exchange views that the manager's flows show, made by the views library above it; the editor installs
    the implementation (MarivoManager::setExchangeViews). */
class ExchangeViews
{
public:
    virtual ~ExchangeViews() = default;
    /** A profile editor component that is also a ProfileEditorInterface. */
    [[nodiscard]] virtual std::unique_ptr<juce::Component> createProfileEditor(const MarivoUserInfo& user,
                                                                               MarivoManager& manager) = 0;
    [[nodiscard]] virtual std::unique_ptr<juce::Component> createMonetizationSignupPopup(MarivoManager& manager) = 0;
    [[nodiscard]] virtual std::unique_ptr<juce::Component>
    createMonetizationTermsPopup(const juce::String& termsMarkdown) = 0;
    /** The nearest Discover page among the component and its ancestors, or null. */
    [[nodiscard]] virtual juce::Component* findMainComponent(juce::Component& component) = 0;
};

} // namespace Ferrox
