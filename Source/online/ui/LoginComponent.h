#pragma once

#include "online/AccountSection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** The account section's sign-in page (480 × 360): e-mail and password, handed to the account section on a
    worker thread while a spinner turns.

    Outcomes reach the host as action messages: loginSucceededMessage, or loginRequiresVerificationMessage when
    the device still has to be verified. Errors of the account section show in an "Error" alert on the page.
    The password is never stored by the page: it shows the account section's in-memory text of this run.
    @messageThread */
class LoginComponent : public juce::Component, public juce::ActionBroadcaster, public juce::Button::Listener
{
public:
    static constexpr const char* loginSucceededMessage = "LoginSucceeded";
    static constexpr const char* loginRequiresVerificationMessage = "LoginRequiresVerification";

    explicit LoginComponent(AccountSection& account);
    /** Stops the job pool first: a running job finishes, its outcome is dropped. */
    ~LoginComponent() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    /** Checks both fields, turning refused ones red; true when both are acceptable. */
    bool validateInputs();
    /** Checks the fields and, when they pass, signs in on the worker thread. */
    void validateAndAttemptLogin();

    /** The e-mail check: the whole text as typed matches the address pattern. @anyThread */
    [[nodiscard]] static bool isAcceptableEmail(const juce::String& email);

    /** Paths (with query and fragment) of the two account pages, under the account pages address. */
    static constexpr const char* recoverPath = "/account/login?return_url=%2Faccount#recover";
    static constexpr const char* registerPath = "/account/register";

    [[nodiscard]] juce::Component& getSpinner() noexcept { return spinner; }
    [[nodiscard]] juce::HyperlinkButton& getForgottenPasswordLink() noexcept { return forgottenPasswordLink; }
    [[nodiscard]] juce::HyperlinkButton& getCreateAccountLink() noexcept { return createAccountLink; }

private:
    void showPage();
    void setControlsEnabled(bool enabled);
    void showOutcome(const juce::String& error, bool deviceVerified);

    juce::ThreadPool jobPool { 4 };
    double progress = -1.0;
    juce::ProgressBar spinner { progress };
    AccountSection& account;
    juce::TextEditor textEditorEmail;
    juce::Label labelEmailAddress;
    juce::Label labelTitle;
    juce::Label labelPassword;
    juce::TextEditor textEditorPassword;
    juce::TextButton buttonLogin;
    juce::HyperlinkButton forgottenPasswordLink;
    juce::HyperlinkButton createAccountLink;
    juce::Label labelInstructions;

    JUCE_DECLARE_NON_COPYABLE(LoginComponent)
};

} // namespace Ferrox
