/*
 * Builds the row of feature cards and lays it out. setItems swaps in a fresh set of cards and then
 * calls resized, which turns fixed unit positions into pixels with the main view's current scale.
 * A change of that scale alone moves nothing here until resized runs again.
 */
#include "views/exchange/DiscoverBrowserHeaderView.h"

#include "editor/BrevantFonts.h"
#include "views/exchange/DiscoverBrowserFeatureCard.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ScaledRectangle.h"

#include <algorithm>

namespace Ferrox
{

DiscoverBrowserHeaderView::DiscoverBrowserHeaderView(MarivoMainComponent& main, MarivoManager& manager,
                                                     PresetListBrowserInterface& browser)
    : mManager(&manager)
    , mTitleLabel({}, "New releases")
    , mLoadingLabel({}, "Loading...")
    , mMain(&main)
    , mBrowser(&browser)
{
    mTitleLabel.setJustificationType(juce::Justification::topLeft);
    mTitleLabel.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    mTitleLabel.setAlwaysOnTop(true);
    mLoadingLabel.setJustificationType(juce::Justification::centred);
    mLoadingLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.7f));
    addAndMakeVisible(mTitleLabel);
    addAndMakeVisible(mLoadingLabel);
    setInterceptsMouseClicks(false, true);
}

// Defined here because destroying mCards needs the complete card type, which the header only
// forward-declares.
DiscoverBrowserHeaderView::~DiscoverBrowserHeaderView() = default;

// The old cards are destroyed, so a reference from getCard must not be kept past this call. An
// empty list leaves the row without cards.
void DiscoverBrowserHeaderView::setItems(const std::vector<DiscoverItemEntity>& items)
{
    for (auto& card : mCards)
        removeChildComponent(card.get());
    mCards.clear();
    const auto count = std::min<std::size_t>(items.size(), maxCards);
    for (std::size_t i = 0; i < count; ++i)
    {
        mCards.push_back(std::make_unique<DiscoverBrowserFeatureCard>(*mManager, *mMain, items[i], *mBrowser));
        addAndMakeVisible(*mCards.back());
    }
    mLoadingLabel.setVisible(false);
    for (auto& card : mCards)
        card->setVisible(true);
    // New cards have no bounds yet, and JUCE does not call resized by itself while the row keeps
    // its size.
    resized();
}

int DiscoverBrowserHeaderView::getCardX(int index) noexcept
{
    int x = 30;
    // The cast truncates on each pass, so the effective step is 173: 203.92 becomes 203, then
    // 376.92 becomes 376.
    for (int i = 0; i < index; ++i)
        x = (int)(x + 173.92);
    return x;
}

void DiscoverBrowserHeaderView::resized()
{
    mContentWidth = contentWidth;
    const double s = mMain->getScale();
    // Guards the division by s below; the previous bounds stay.
    if (s <= 0.0)
        return;
    const auto fs = (float)s;
    for (std::size_t i = 0; i < mCards.size(); ++i)
        mCards[i]->setBounds(scaleRectangleOutwards({ (float)getCardX((int)i), 54.0f, 163.0f, 231.0f }, fs));

    mTitleLabel.setFont(makeFont(getInterBoldTypeface(), (float)(21.784 * s)));
    const juce::Rectangle<float> title(38.0f * fs, 32.0f * fs, 200.0f * fs, 28.0f * fs);
    mTitleLabel.setBounds(scaleRectangleOutwards(title, 0.778f));

    mLoadingLabel.setFont(makeFont(getInterRegularTypeface(), (float)(14.004 * s)));
    // Rounded down to whole units first: 1000 pixels at scale 1.5 give 666 units, so 999 pixels.
    const float width = (float)(int)(mMain->getWidth() / s) * fs;
    mLoadingLabel.setBounds(scaleRectangleOutwards({ 0.0f, 162.0f * fs, width, 14.0f * fs }, 1.0f));
}

} // namespace Ferrox
