#pragma once

#include "online/AccountSection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** The account section's device verification page (480 × 360): the 6-character code sent by e-mail, handed to
    the account section on a worker thread while a spinner turns.

    Action messages, in this order for one attempt: blockingStartedMessage; then verificationSucceededMessage, or
    on failure sessionExpiredMessage when the account section no longer has a pending verification; then
    blockingEndedMessage. Errors show in an "Error" alert on the page. @messageThread */
class AccountVerificationComponent : public juce::Component,
                                     public juce::ActionBroadcaster,
                                     public juce::Button::Listener
{
public:
    static constexpr const char* verificationSucceededMessage = "VerificationSucceeded";
    static constexpr const char* sessionExpiredMessage = "VerificationSessionExpired";
    static constexpr const char* blockingStartedMessage = "CommonActionMessageBlockingProcessStarted";
    static constexpr const char* blockingEndedMessage = "CommonActionMessageBlockingProcessEnded";
    static constexpr int codeLength = 6;

    explicit AccountVerificationComponent(AccountSection& account);
    /** Stops the job pool first: a running job finishes, its outcome is dropped. */
    ~AccountVerificationComponent() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    /** The five lines of instructions. */
    [[nodiscard]] static juce::String getInstructions();

    [[nodiscard]] juce::Component& getSpinner() noexcept { return spinner; }

private:
    void showPage();
    void setControlsEnabled(bool enabled);
    void showOutcome(const juce::String& error, bool stillPending);

    juce::ThreadPool jobPool { 4 };
    double progress = -1.0;
    juce::ProgressBar spinner { progress };
    AccountSection& account;
    juce::TextButton buttonVerify;
    juce::Label labelVerificationCode;
    juce::TextEditor textEditorVerificationCode;
    juce::Label labelTitle;
    juce::Label labelInstructions;
    juce::Label labelVerificationCodeFormat;

    JUCE_DECLARE_NON_COPYABLE(AccountVerificationComponent)
};

} // namespace Ferrox
