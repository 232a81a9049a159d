#include "online/ui/AccountVerificationComponent.h"

#include "editor/ChildAlerts.h"
#include "online/ui/SignInPageParts.h"

namespace Ferrox
{

AccountVerificationComponent::AccountVerificationComponent(AccountSection& accountToUse)
    : account(accountToUse)
{
    setName("AccountVerificationComponent");
    using namespace signin;
    setUpLabel(labelTitle, "labelTitle", "Register your device", 28.0f, true, juce::Justification::centred);
    setUpLabel(labelInstructions, "labelInstructions", getInstructions(), 15.0f, false, juce::Justification::topLeft);
    setUpLabel(labelVerificationCode, "labelVerificationCode", "Verification Code", 15.0f, false,
               juce::Justification::centredLeft);
    setUpLabel(labelVerificationCodeFormat, "labelVerificationCodeFormat", "Format: xxxxxx", 11.0f, false,
               juce::Justification::centredLeft);
    setUpField(textEditorVerificationCode, "textEditorVerificationCode",
               "Enter the Verification Code that has been sent to your E-Mail address. If you don't receive it "
               "within 2 minutes, check your spam folder or request a new one.");
    buttonVerify.setName("buttonVerify");
    buttonVerify.setComponentID("buttonVerify");
    buttonVerify.setButtonText("Verify");

    addChildComponent(spinner);
    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &buttonVerify, &labelVerificationCode, &textEditorVerificationCode,
                                                   &labelTitle, &labelInstructions, &labelVerificationCodeFormat })
        addAndMakeVisible(child);
    buttonVerify.addListener(this);

    lookAndFeelChanged();
    setSize(pageWidth, pageHeight);
}

AccountVerificationComponent::~AccountVerificationComponent()
{
    // Waited for without limit: the pool's own destructor kills a thread that outlives its short time-out. The
    // requests end within their transfer time-outs.
    jobPool.removeAllJobs(true, -1);
}

juce::String AccountVerificationComponent::getInstructions()
{
    return "This appears to be your first time logging in from this device.\n"
           "To verify your identity, we will send a verification code to the email address associated with your "
           "account.\n"
           "Please enter the code below and click \"Verify\" to register this device.\n"
           "\n"
           "Please check your spam folder if you haven't received the verification code within 2 minutes.";
}

void AccountVerificationComponent::lookAndFeelChanged()
{
    signin::applyFieldFont(textEditorVerificationCode, getLookAndFeel());
}

void AccountVerificationComponent::resized()
{
    labelTitle.setBounds(8, 8, 464, 40);
    labelInstructions.setBounds(24, 56, 432, 128);
    labelVerificationCode.setBounds(136, 192, 150, 24);
    textEditorVerificationCode.setBounds(136, 216, 208, 32);
    labelVerificationCodeFormat.setBounds(136, 248, 208, 24);
    buttonVerify.setBounds(176, 280, 128, 32);
    signin::placeSpinner(spinner, buttonVerify);
}

void AccountVerificationComponent::visibilityChanged()
{
    showPage();
}

void AccountVerificationComponent::parentHierarchyChanged()
{
    showPage();
}

void AccountVerificationComponent::showPage()
{
    setControlsEnabled(true);
    labelVerificationCode.setEnabled(true);
    labelVerificationCodeFormat.setEnabled(true);
    textEditorVerificationCode.setText({}, false);
}

void AccountVerificationComponent::setControlsEnabled(bool enabled)
{
    textEditorVerificationCode.setEnabled(enabled);
    buttonVerify.setEnabled(enabled);
}

void AccountVerificationComponent::buttonClicked(juce::Button* button)
{
    if (button != &buttonVerify)
        return;
    const auto code = textEditorVerificationCode.getText();
    signin::setOutline(textEditorVerificationCode, juce::Colours::white);
    if (code.isEmpty() || code.length() != codeLength)
    {
        signin::setOutline(textEditorVerificationCode, juce::Colour(signin::refusedOutlineColour));
        textEditorVerificationCode.repaint();
        return;
    }
    textEditorVerificationCode.repaint();

    SafePointer<AccountVerificationComponent> page(this);
    juce::MessageManager::callAsync(
        [page]
        {
            if (page == nullptr)
                return;
            page->spinner.setVisible(true);
            page->setControlsEnabled(false);
            page->sendActionMessage(blockingStartedMessage);
        });

    // The job carries a copy of the code; the page is only touched by posted messages that check it exists.
    jobPool.addJob(
        [page, &account = account, code = code.trim()]
        {
            juce::Thread::sleep(signin::jobStartDelayMs);
            const auto credentialError = account.checkCredentials(false);
            const auto verifyError = account.verifyDevice(code);
            const auto error = credentialError.isNotEmpty() ? credentialError : verifyError;
            const bool stillPending = error.isNotEmpty() && account.isVerificationPending();
            juce::MessageManager::callAsync(
                [page, error, stillPending]
                {
                    if (page == nullptr)
                        return;
                    page->showOutcome(error, stillPending);
                    page->sendActionMessage(blockingEndedMessage);
                });
        });
}

void AccountVerificationComponent::showOutcome(const juce::String& error, bool stillPending)
{
    spinner.setVisible(false);
    if (error.isEmpty())
    {
        sendActionMessage(verificationSucceededMessage);
        return;
    }
    (void)showMessageAlert(juce::MessageBoxIconType::WarningIcon, "Error", error, "Close", this, nullptr, nullptr);
    setControlsEnabled(true);
    if (!stillPending)
        sendActionMessage(sessionExpiredMessage);
}

} // namespace Ferrox
