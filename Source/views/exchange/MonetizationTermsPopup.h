#pragma once

#include "editor/BarelyMLDisplay.h"
#include "editor/CloseButtonX.h"
#include "editor/ExchangeLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

/** The creator-earnings terms (350 × 340), the custom component of its alert. "Accept & Continue" appears once
    the terms were scrolled to their end (by the scroll button, or by the mouse moving while the end is in view)
    and ends the alert with 1; the close button ends it with 0. @messageThread */
class MonetizationTermsPopup : public juce::Component
{
public:
    /** Watches the scroll position whenever the mouse moves over the popup. */
    class CustomMouseListener : public juce::MouseListener
    {
    public:
        explicit CustomMouseListener(MonetizationTermsPopup& popup)
            : owner(popup)
        {
        }
        void mouseMove(const juce::MouseEvent&) override;

    private:
        MonetizationTermsPopup& owner;
    };

    explicit MonetizationTermsPopup(const juce::String& termsMarkdown);
    ~MonetizationTermsPopup() override;

    void resized() override;

    std::shared_ptr<DialogLookAndFeelBase> mButtonLookAndFeel;
    CustomMouseListener mMouseListener { *this };
    juce::Label mTitleLabel;
    BarelyMLDisplay mDisplay;
    juce::TextButton mScrollButton { "Scroll to Bottom" };
    juce::TextButton mAcceptButton { "Accept & Continue" };
    std::unique_ptr<CloseButtonX> mCloseButton;
    bool mScrolledToBottom = false;

private:
    void toggleScroll();
    void revealAccept();
    void endParent(int result);
};

} // namespace Ferrox
