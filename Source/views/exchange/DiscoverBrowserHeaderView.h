#pragma once

#include "editor/PresetListBrowserInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Ferrox
{

class DiscoverBrowserFeatureCard;
class MarivoMainComponent;

/** The "New releases" row at the top of the landing page: a title and up to six feature cards (163 × 231 units
    at x 30, 203, 376, 549, 722 and 895, in units of the Discover page's scale), with "Loading..." until the
    first landing items arrive. Clicks on its empty area reach what lies behind it. @messageThread */
class DiscoverBrowserHeaderView : public juce::Component
{
public:
    static constexpr int maxCards = 6;
    /** The width of the landing page's content, units; the Discover page centres its search box right of it. */
    static constexpr int contentWidth = 1032;

    /** The main view, the manager and the browser outlive the row. */
    DiscoverBrowserHeaderView(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& browser);
    ~DiscoverBrowserHeaderView() override;

    /** Replaces the cards with one per item, for the first six items; hides "Loading..." for good. */
    void setItems(const std::vector<DiscoverItemEntity>& items);

    [[nodiscard]] int getNumCards() const noexcept { return (int)mCards.size(); }
    [[nodiscard]] DiscoverBrowserFeatureCard& getCard(int index) const { return *mCards.at((std::size_t)index); }
    [[nodiscard]] int getContentWidth() const noexcept { return mContentWidth; }

    /** The left edge of card i, units: 30, then steps of 173.92 truncated. */
    [[nodiscard]] static int getCardX(int index) noexcept;

    void resized() override;

    MarivoManager* mManager = nullptr;
    juce::Label mTitleLabel;
    juce::Label mLoadingLabel;

private:
    MarivoMainComponent* mMain = nullptr;
    PresetListBrowserInterface* mBrowser = nullptr;
    std::vector<std::unique_ptr<DiscoverBrowserFeatureCard>> mCards;
    int mContentWidth = contentWidth;
};

} // namespace Ferrox
