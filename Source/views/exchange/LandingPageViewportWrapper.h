#pragma once

#include "editor/PresetListBrowserInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/DiscoverClickableLabel.h"
#include "views/exchange/LandingPageView.h"
#include "views/exchange/MarivoMainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Ferrox
{

/** The Discover landing page: the page of new releases and collections in a vertical scroll area (1350 units
    tall), or, once a landing request has finished without bringing any new release (no connection, a failed
    request), the text "Whoops! Discover requires internet access.\nClick here to load your expansions.", whose
    click leaves Discover for the local pack browser. The next request that brings releases shows the page again.
    @messageThread */
class LandingPageViewportWrapper : public juce::Component, public DiscoverContentPage
{
public:
    static constexpr const char* offlineText =
        "Whoops! Discover requires internet access.\nClick here to load your expansions.";

    /** The main view, the manager and the browser outlive the page. */
    LandingPageViewportWrapper(MarivoMainComponent& main, MarivoManager& manager,
                               PresetListBrowserInterface& presetBrowser);
    ~LandingPageViewportWrapper() override;

    /** Shows the page when the row of new releases holds cards, else the offline text; then lays out. */
    void updateConnectionState();
    [[nodiscard]] bool isOffline() const noexcept { return mOffline; }

    // DiscoverContentPage
    void requestItemsUpdate() override;
    void updateBookmarkedItem(const MarivoEntity& entity) override;
    juce::Viewport* getScrollViewport() override { return mViewport.get(); }

    [[nodiscard]] LandingPageView& getPage() noexcept { return mPage; }
    [[nodiscard]] juce::Viewport& getViewport() noexcept { return *mViewport; }

    void resized() override;
    void visibilityChanged() override;

    /** The scroll area; it repaints the Discover page's header strip, which fades in with the scrolling. */
    class LandingViewport : public juce::Viewport
    {
    public:
        std::function<void()> onMoved;
        void visibleAreaChanged(const juce::Rectangle<int>&) override
        {
            if (onMoved)
                onMoved();
        }
    };

private:
    MarivoMainComponent* mMain = nullptr;
    LandingPageView mPage;
    std::unique_ptr<LandingViewport> mViewport;

public:
    DiscoverClickableLabel mOfflineLabel;

private:
    bool mOffline = false;
};

} // namespace Ferrox
