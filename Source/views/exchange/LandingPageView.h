#pragma once

#include "editor/PresetListBrowserInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/CollectionFeaturesContainer.h"
#include "views/exchange/DiscoverBrowserHeaderView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Ferrox
{

class MarivoMainComponent;

/** The scrolled content of the Discover landing page: the "New releases" row above the eight collections. The
    collections hand their reply's landing items to the row. @messageThread */
class LandingPageView : public juce::Component
{
public:
    LandingPageView(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& browser);
    ~LandingPageView() override;

    /** Reloads the collections and the row. */
    void requestItemsUpdate();
    /** Passes a changed bookmark to the collections. */
    void updateBookmarkedItem(const MarivoEntity& entity);

    /** Runs after every finished landing request (set by the wrapper, which then shows the page or its offline
        text). */
    std::function<void()> onRequestFinished;

    [[nodiscard]] CollectionFeaturesContainer& getCollections() noexcept { return *mCollections; }
    [[nodiscard]] DiscoverBrowserHeaderView& getHeaderView() noexcept { return mHeaderView; }

    void resized() override;

private:
    MarivoMainComponent* mMain = nullptr;
    std::unique_ptr<CollectionFeaturesContainer> mCollections;
    DiscoverBrowserHeaderView mHeaderView;
};

} // namespace Ferrox
