#pragma once

#include "online/MarivoPluginInterface.h"
#include "online/MarivoRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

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

/** What the quick search's web rows ask of the Discover page they act on; the Discover page implements it. */
class DiscoverSearchActions
{
public:
    virtual ~DiscoverSearchActions() = default;
    /** Shows a creator's profile. @messageThread */
    virtual void showUserProfile(const std::string& userName) = 0;
    /** Makes a hidden exchange item for `entity`, adds it to `owner` as a hidden child and opens its save dialog.
        The caller keeps the item; dropping it makes its jobs drop their results. @messageThread */
    [[nodiscard]] virtual std::unique_ptr<juce::Component>
    startItemSave(juce::Component& owner, const MarivoEntity& entity,
                  MarivoPluginInterface::PluginProcessorInterface* processor) = 0;
};

} // namespace Ferrox
