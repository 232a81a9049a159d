#pragma once

#include "editor/ExchangeLookAndFeels.h"
#include "online/ui/MarivoManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

/** The creator-earnings offer (350 × 340), the custom component of its alert: "Start earning" ends the alert
    with 1, "No thanks" and Escape with 0; the link shows the FAQ in a call-out bubble. @messageThread */
class MonetizationSignupPopup : public juce::Component
{
public:
    explicit MonetizationSignupPopup(MarivoManager& manager);
    ~MonetizationSignupPopup() override;

    /** Downloads the FAQ ("ce_faq") under a "Loading" progress window and shows it beside the popup. */
    void onLearnMore();
    void resized() override;

    [[nodiscard]] static juce::String getOfferText();

    MarivoManager& mManager;
    std::shared_ptr<DialogLookAndFeelBase> mButtonLookAndFeel;
    juce::Label mTitleLabel;
    juce::Label mTextLabel;
    juce::TextButton mStartButton { "Start earning" };
    juce::TextButton mNoThanksButton { "No thanks" };
    juce::HyperlinkButton mLearnMoreLink;

private:
    void endParent(int result);
};

} // namespace Ferrox
