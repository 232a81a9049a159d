/*
 * Shows either the scrolling landing page or a clickable offline text. Each finished request runs
 * updateConnectionState(), which picks one by the number of cards in the header row and lays out
 * again. mOffline keeps that choice for later visibility changes and layouts.
 */
#include "views/exchange/LandingPageViewportWrapper.h"

#include "editor/BrevantFonts.h"
#include "editor/DialogLookAndFeel.h"

namespace Ferrox
{

LandingPageViewportWrapper::LandingPageViewportWrapper(MarivoMainComponent& main, MarivoManager& manager,
                                                       PresetListBrowserInterface& presetBrowser)
    : mMain(&main)
    , mPage(main, manager, presetBrowser)
    , mViewport(std::make_unique<LandingViewport>())
{
    // False leaves ownership here: mPage is a member, so the viewport must not delete it. The
    // destructor detaches it for the same reason.
    mViewport->setViewedComponent(&mPage, false);
    mViewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, getDialogPanelColour());
    mViewport->setScrollBarsShown(true, false);
    juce::Component::SafePointer<MarivoMainComponent> view(&main);
    mViewport->onMoved = [view]
    {
        if (view != nullptr)
            view->mHeader.repaint();
    };
    setInterceptsMouseClicks(true, true);
    addAndMakeVisible(*mViewport);

    mOfflineLabel.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    mOfflineLabel.setText(offlineText, juce::dontSendNotification);
    mOfflineLabel.setJustificationType(juce::Justification::centred);
    auto* browser = &presetBrowser;
    mOfflineLabel.setOnClick(
        [view, browser]
        {
            if (view != nullptr)
                view->exitDiscover();
            browser->showPackBrowserWithSearch(std::nullopt);
        });
    addChildComponent(mOfflineLabel);

    mPage.onRequestFinished = [this] { updateConnectionState(); };
}

LandingPageViewportWrapper::~LandingPageViewportWrapper()
{
    mViewport->setViewedComponent(nullptr, false);
}

void LandingPageViewportWrapper::requestItemsUpdate()
{
    mPage.requestItemsUpdate();
}

void LandingPageViewportWrapper::updateBookmarkedItem(const MarivoEntity& entity)
{
    mPage.updateBookmarkedItem(entity);
}

void LandingPageViewportWrapper::updateConnectionState()
{
    // No cards counts as offline whatever the cause, so a request that succeeds without releases
    // shows the text too.
    mOffline = mPage.getHeaderView().getNumCards() == 0;
    mViewport->setVisible(!mOffline);
    mOfflineLabel.setVisible(mOffline);
    // Needed because the label gets its fonts and bounds only while mOffline is set.
    resized();
}

void LandingPageViewportWrapper::visibilityChanged()
{
    // Hidden while the offline text stands in for the page.
    mViewport->setVisible(isVisible() && !mOffline);
}

void LandingPageViewportWrapper::resized()
{
    const double s = mMain->getScale();
    // Guards the divisions by s below; before the main view has a scale there is nothing to lay
    // out.
    if (s <= 0.0)
        return;
    const int C = (int)(getWidth() / s);
    const int D = (int)(getHeight() / s);
    mPage.setSize((int)(mMain->getBaseWidth() * s), (int)(1350 * s));
    mViewport->setScrollBarThickness((int)(10 * 0.778 * s));
    mViewport->setBounds(0, 0, (int)(C * s), (int)(D * s));

    if (mOffline)
    {
        const auto fontHeight = (float)(14 * 0.778 * s);
        mOfflineLabel.setNormalFont(makeFont(getInterSemiBoldTypeface(), fontHeight));
        mOfflineLabel.setPressedFont(makeFont(getInterBoldTypeface(), fontHeight));
        // For D = 700, L is 322, so the 27-unit label ends at 349, just above the middle.
        const int L = (int)((D - 27.23) * 0.5 - 13.615);
        mOfflineLabel.setBounds(0, (int)(L * s), (int)(C * s), (int)(27 * s));
    }
}

} // namespace Ferrox
