/*
 * Shows scrollable terms and withholds the accept button until revealAccept() runs. Two paths lead
 * there: toggleScroll(), on a click of the scroll button, and the mouse listener, which compares
 * the view position with the end of the text. Both keep mScrolledToBottom and the scroll button's
 * text in step, so the text names what the next click does. Once revealed, the accept button
 * stays, even after scrolling back up.
 */
#include "views/exchange/MonetizationTermsPopup.h"

#include "editor/BrevantFonts.h"
#include "views/exchange/MonetizationMarkup.h"

namespace Ferrox
{

namespace
{
constexpr double buttonFontProportion = 0.622;
/** How near the end the view must be for the terms to count as read, pixels. */
constexpr int endTolerance = 5;
} // namespace

MonetizationTermsPopup::MonetizationTermsPopup(const juce::String& termsMarkdown)
    : mButtonLookAndFeel(getSharedDialogLookAndFeel())
    , mTitleLabel("Terms of Service Agreement", "Terms of Service Agreement")
    , mCloseButton(std::make_unique<CloseButtonX>("Exit Settings", false))
{
    // The true also delivers the mouse events of nested children, so moves over the text display
    // are seen.
    addMouseListener(&mMouseListener, true);
    mTitleLabel.setJustificationType(juce::Justification::left);
    mTitleLabel.setBorderSize({});
    mTitleLabel.setFont(makeFont(getInterBoldTypeface(), 22.0f));
    addAndMakeVisible(mTitleLabel);
    addAndMakeVisible(mDisplay);
    mDisplay.getViewport().setScrollBarsShown(true, false);
    setUpEarningsDisplay(mDisplay, termsMarkdown);
    mDisplay.getViewport().setViewPosition(0, 0);
    addAndMakeVisible(mScrollButton);
    // Added without being shown; revealAccept() makes it visible and enables it.
    addChildComponent(mAcceptButton);
    for (auto* button : { &mScrollButton, &mAcceptButton })
        button->getProperties().set("TextButtonFontProportion", buttonFontProportion);
    mScrollButton.setLookAndFeel(mButtonLookAndFeel.get());
    mAcceptButton.setEnabled(false);
    mCloseButton->setDarkBackground(true);
    addAndMakeVisible(*mCloseButton);

    mScrollButton.onClick = [this] { toggleScroll(); };
    mAcceptButton.onClick = [this] { endParent(1); };
    mCloseButton->onClick = [this] { endParent(0); };
    setSize(350, 340);
}

MonetizationTermsPopup::~MonetizationTermsPopup()
{
    // The listener is a member and is destroyed before the Component base, which must not keep a
    // pointer to it.
    removeMouseListener(&mMouseListener);
    mScrollButton.setLookAndFeel(nullptr);
}

void MonetizationTermsPopup::endParent(int result)
{
    if (auto* parent = getParentComponent())
        parent->exitModalState(result);
}

void MonetizationTermsPopup::resized()
{
    const double w = getWidth();
    const double b = w * 0.058;
    const double c = w * 0.884;
    // Centres the 110-pixel buttons: at a width of 350 this is (309.4 - 110) / 2 + 20.3, about
    // 120.
    const int d = (int)((c - 110.0) * 0.5 + b);
    mTitleLabel.setBounds((int)(b - 5), 0, (int)c, 30);
    mDisplay.setBounds((int)b, 35, (int)c, 210);
    mScrollButton.setBounds(d, 260, 110, 30);
    mAcceptButton.setBounds(d, 295, 110, 30);
    mCloseButton->setBounds(getWidth() - 17, 0, 17, 17);
}

void MonetizationTermsPopup::revealAccept()
{
    mAcceptButton.setEnabled(true);
    mAcceptButton.setVisible(true);
}

void MonetizationTermsPopup::toggleScroll()
{
    mScrolledToBottom = !mScrolledToBottom;
    revealAccept();
    auto& viewport = mDisplay.getViewport();
    if (mScrolledToBottom)
    {
        mScrollButton.setButtonText("Scroll to Top");
        const auto* content = viewport.getViewedComponent();
        // The content height is past the last valid position, and the viewport limits it: 900
        // pixels of text in a 210-pixel view end up at 690.
        viewport.setViewPosition(0, content != nullptr ? content->getHeight() : 0);
    }
    else
    {
        mScrollButton.setButtonText("Scroll to Bottom");
        viewport.setViewPosition(0, 0);
    }
    repaint();
}

// The position is checked on mouse moves only, so scrolling with the wheel counts at the next
// move.
void MonetizationTermsPopup::CustomMouseListener::mouseMove(const juce::MouseEvent&)
{
    auto& viewport = owner.mDisplay.getViewport();
    const auto* content = viewport.getViewedComponent();
    if (content == nullptr)
        return;
    // m is the largest scroll offset. With 900 pixels of text in a 210-pixel view it is 690, and
    // the end counts as reached from 685 on. Text that fits the view gives m below 1, and then the
    // scroll button is the way to reveal the accept button.
    const int m = content->getHeight() - viewport.getHeight();
    if (m >= 1 && viewport.getViewPositionY() >= m - endTolerance)
    {
        owner.revealAccept();
        // Takes over the state the scroll button would have set, so its next click goes to the
        // top.
        if (!owner.mScrolledToBottom)
        {
            owner.mScrolledToBottom = true;
            owner.mScrollButton.setButtonText("Scroll to Top");
        }
    }
}

} // namespace Ferrox
