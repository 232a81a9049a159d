/*
 * Offers a choice and reports it by ending the parent's modal state, so the popup has to be a
 * direct child of the modal component. The link leaves that state alone: onLearnMore() hands a
 * download to a background job, which posts its result back to the message thread. The popup may
 * be closed in the meantime, so the job and the posted step hold a SafePointer to it.
 */
#include "views/exchange/MonetizationSignupPopup.h"

#include "editor/BrevantFonts.h"
#include "editor/ChildAlerts.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "views/exchange/MonetizationFAQContent.h"

namespace Ferrox
{

namespace
{
constexpr double buttonFontProportion = 0.622;
}

juce::String MonetizationSignupPopup::getOfferText()
{
    return "Turn your presets into a new income stream today.\nEarn royalties every time your sounds are used and "
           "enjoy\nseamless automatic payouts.\n\nSigning up is free, secure, and only takes a few minutes.";
}

MonetizationSignupPopup::MonetizationSignupPopup(MarivoManager& manager)
    : mManager(manager)
    , mButtonLookAndFeel(getSharedDialogLookAndFeel())
    , mTitleLabel("Monetize your account?", "Monetize your account?")
    , mTextLabel({}, getOfferText())
{
    mTitleLabel.setJustificationType(juce::Justification::centred);
    mTitleLabel.setFont(makeFont(getInterBoldTypeface(), 22.0f));
    mTextLabel.setJustificationType(juce::Justification::centred);
    mTextLabel.setFont(makeFont(getInterBoldTypeface(), 12.0f));
    mNoThanksButton.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    // Only this button gets the shared dialog look-and-feel; the start button keeps the inherited
    // one.
    mNoThanksButton.setLookAndFeel(mButtonLookAndFeel.get());
    for (auto* button : { &mStartButton, &mNoThanksButton })
        button->getProperties().set("TextButtonFontProportion", buttonFontProportion);
    mLearnMoreLink.setButtonText("Click here to learn more");
    // The false keeps the font at 12 instead of fitting it to the link's height.
    mLearnMoreLink.setFont(juce::Font(juce::FontOptions(12.0f)).withStyle(juce::Font::underlined), false,
                           juce::Justification::centred);
    mLearnMoreLink.setColour(juce::HyperlinkButton::textColourId, juce::Colour(0xff5bacd4));

    for (juce::Component* child : std::initializer_list<juce::Component*> { &mTitleLabel, &mTextLabel, &mStartButton,
                                                                            &mNoThanksButton, &mLearnMoreLink })
        addAndMakeVisible(child);
    mStartButton.onClick = [this] { endParent(1); };
    mNoThanksButton.onClick = [this] { endParent(0); };
    // The link has no URL, so a click runs just this callback and opens no browser.
    mLearnMoreLink.onClick = [this] { onLearnMore(); };
    setSize(350, 340);
}

MonetizationSignupPopup::~MonetizationSignupPopup()
{
    mNoThanksButton.setLookAndFeel(nullptr);
}

void MonetizationSignupPopup::endParent(int result)
{
    // Without a parent the click has no effect.
    if (auto* parent = getParentComponent())
        parent->exitModalState(result);
}

void MonetizationSignupPopup::resized()
{
    const double w = getWidth();
    const double b = w * 0.058;
    const double d = w * 0.884;
    // Centres the two 85-pixel buttons and their 10-pixel gap, 180 in all. At a width of 350, b is
    // 20.3 and d is 309.4, so e is about 85 and the buttons span roughly 85 to 170 and 180 to 265.
    const double e = (d - 180.0) * 0.5 + b;
    mTitleLabel.setBounds((int)b, 40, (int)d, 30);
    mTextLabel.setBounds((int)b, 90, (int)d, 100);
    mNoThanksButton.setBounds((int)e, 210, 85, 30);
    mStartButton.setBounds((int)(e + 95), 210, 85, 30);
    mLearnMoreLink.setBounds((int)(d * 0.5 + b - 100), 255, 200, 20);
}

void MonetizationSignupPopup::onLearnMore()
{
    SafePointer<MonetizationSignupPopup> self(this);
    // The client is copied into the job, so the download does not reach through the popup or the
    // manager.
    auto job = [self, client = mManager.mClient]
    {
        MarivoEula eula;
        int status = 0;
        const auto result = client.getEula("ce_faq", eula, status);
        // Components may be touched only on the message thread, so the alert and the bubble are
        // made there.
        juce::MessageManager::callAsync(
            [self, error = result.getErrorMessage(), eula]
            {
                // The popup was closed during the download, so both the text and any error are
                // dropped.
                if (self == nullptr)
                    return;
                if (error.isNotEmpty())
                {
                    (void)showMessageAlert(juce::MessageBoxIconType::WarningIcon, "Error",
                                           "Failed to load FAQ content. " + error, "OK", &getAlertParent(*self),
                                           nullptr, getPopupAlertsLookAndFeel());
                    return;
                }
                // The call-out box takes ownership of the content. With no parent component it
                // sits on the desktop, which is why the area is in screen coordinates.
                juce::CallOutBox::launchAsynchronously(
                    std::make_unique<MonetizationFAQContent>(juce::String::fromUTF8(eula.contents.c_str())),
                    self->getScreenBounds(), nullptr);
            });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, this, true))
        ->launch(juce::Thread::Priority::normal);
}

} // namespace Ferrox
