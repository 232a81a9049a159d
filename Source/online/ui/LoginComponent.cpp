/*
 * Runs the sign-in page: the fields are checked on the message thread, the sign-in itself runs on
 * the page's thread pool, and the answer comes back as a posted message to showOutcome. Meanwhile
 * the controls are disabled and the spinner shows. showPage enables the controls again and refills
 * the fields from the account section. That section is held by reference and used from the worker,
 * so it must outlive the page.
 */
#include "online/ui/LoginComponent.h"

#include "editor/BrowserLauncher.h"
#include "editor/ChildAlerts.h"
#include "online/ui/OnlineUiSettings.h"
#include "online/ui/SignInPageParts.h"

#include <regex>

namespace Ferrox
{

LoginComponent::LoginComponent(AccountSection& accountToUse)
    : account(accountToUse)
{
    setName("LoginComponent");
    using namespace signin;
    setUpLabel(labelTitle, "labelTitle", "Access your account", 28.0f, true, juce::Justification::centred);
    setUpLabel(labelInstructions, "labelInstructions", "Login using your Qorvane Sounds account credentials", 15.0f,
               false, juce::Justification::centred);
    setUpLabel(labelEmailAddress, "labelEmailAddress", "Email", 15.0f, false, juce::Justification::centredLeft);
    setUpLabel(labelPassword, "labelPassword", "Password", 15.0f, false, juce::Justification::centredLeft);
    setUpField(textEditorEmail, "textEditorEmail", "Enter your E-Mail address");
    setUpField(textEditorPassword, "textEditorPassword", "Enter your password");
    textEditorPassword.setPasswordCharacter((juce::juce_wchar)0x2022);
    textEditorPassword.setPopupMenuEnabled(false);
    buttonLogin.setName("buttonLogin");
    buttonLogin.setComponentID("buttonLogin");
    buttonLogin.setButtonText("Log In");
    forgottenPasswordLink.setButtonText("Forgot your password?");
    createAccountLink.setButtonText("Create account");
    // The links are built with an empty URL: buttonClicked opens their pages.

    addChildComponent(spinner);
    // Unlike the spinner, which stays hidden until a sign-in starts, these are visible at once.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &textEditorEmail, &labelEmailAddress, &labelTitle, &labelPassword, &textEditorPassword, &buttonLogin,
             &forgottenPasswordLink, &createAccountLink, &labelInstructions })
        addAndMakeVisible(child);

    buttonLogin.addListener(this);
    forgottenPasswordLink.addListener(this);
    createAccountLink.addListener(this);
    textEditorEmail.onReturnKey = [this] { validateAndAttemptLogin(); };
    textEditorPassword.onReturnKey = [this] { validateAndAttemptLogin(); };

    // Called by hand because JUCE calls it only when the look-and-feel changes later; without this
    // the fields would start unstyled.
    lookAndFeelChanged();
    setSize(pageWidth, pageHeight);
}

LoginComponent::~LoginComponent()
{
    // Waited for without limit: the pool's own destructor kills a thread that outlives its short time-out. The
    // requests end within their transfer time-outs.
    jobPool.removeAllJobs(true, -1);
}

void LoginComponent::lookAndFeelChanged()
{
    signin::applyFieldFont(textEditorEmail, getLookAndFeel());
    signin::applyFieldFont(textEditorPassword, getLookAndFeel());
    signin::applyLinkStyle(forgottenPasswordLink, getLookAndFeel());
    signin::applyLinkStyle(createAccountLink, getLookAndFeel());
}

void LoginComponent::resized()
{
    // The numbers fit a page 480 wide: a field of 208 starts at (480 - 208) / 2 = 136 and the
    // button of 128 at (480 - 128) / 2 = 176, so both are centred.
    labelTitle.setBounds(8, 8, 464, 40);
    labelInstructions.setBounds(8, 56, 464, 32);
    labelEmailAddress.setBounds(136, 96, 150, 24);
    textEditorEmail.setBounds(136, 120, 208, 32);
    labelPassword.setBounds(136, 152, 150, 24);
    textEditorPassword.setBounds(136, 176, 208, 32);
    buttonLogin.setBounds(176, 232, 128, 32);
    forgottenPasswordLink.setBounds(136, 280, 206, 20);
    createAccountLink.setBounds(136, 304, 206, 20);
    signin::placeSpinner(spinner, buttonLogin);
    // The links' font follows their height.
    signin::applyLinkStyle(forgottenPasswordLink, getLookAndFeel());
    signin::applyLinkStyle(createAccountLink, getLookAndFeel());
}

void LoginComponent::visibilityChanged()
{
    showPage();
}

void LoginComponent::parentHierarchyChanged()
{
    showPage();
}

// Runs on each change of visibility or parent, hiding included, so text the user typed is replaced
// by the account section's. The false arguments keep setText from sending change messages.
void LoginComponent::showPage()
{
    setControlsEnabled(true);
    textEditorEmail.setText(account.getEmail(), false);
    textEditorPassword.setText(account.getPassword(), false);
}

void LoginComponent::setControlsEnabled(bool enabled)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &textEditorEmail, &textEditorPassword, &buttonLogin, &forgottenPasswordLink, &createAccountLink })
        c->setEnabled(enabled);
}

void LoginComponent::buttonClicked(juce::Button* button)
{
    if (button == &buttonLogin)
        validateAndAttemptLogin();
    else if (button == &forgottenPasswordLink)
        BrowserLauncher::open(OnlineUiSettings::getAccountPagesAddress() + recoverPath);
    else if (button == &createAccountLink)
        BrowserLauncher::open(OnlineUiSettings::getAccountPagesAddress() + registerPath);
}

bool LoginComponent::isAcceptableEmail(const juce::String& email)
{
    static const std::regex pattern(
        R"(([a-zA-Z0-9_.-]+)@([a-zA-Z0-9_.-]+)([\.])([a-zA-Z0-9_.-]+)(?:([\.])([a-zA-Z0-9_.-]+))?)",
        std::regex::ECMAScript);
    return email.isNotEmpty() && std::regex_match(email.toStdString(), pattern);
}

// Both outlines are reset first, so a field corrected since the last attempt loses its red. Both
// fields are checked before returning, so two mistakes show together.
bool LoginComponent::validateInputs()
{
    const auto email = textEditorEmail.getText();
    const auto password = textEditorPassword.getText();
    signin::resetOutline(textEditorEmail, getLookAndFeel());
    signin::resetOutline(textEditorPassword, getLookAndFeel());
    const bool emailOk = isAcceptableEmail(email);
    const bool passwordOk = password.isNotEmpty();
    if (!emailOk)
        signin::setOutline(textEditorEmail, juce::Colour(signin::refusedOutlineColour));
    if (!passwordOk)
        signin::setOutline(textEditorPassword, juce::Colour(signin::refusedOutlineColour));
    textEditorEmail.repaint();
    textEditorPassword.repaint();
    return emailOk && passwordOk;
}

void LoginComponent::validateAndAttemptLogin()
{
    if (!validateInputs())
        return;

    // The spinner message is posted before the job is added, so it runs ahead of the outcome
    // message that hides the spinner again.
    SafePointer<LoginComponent> page(this);
    juce::MessageManager::callAsync(
        [page]
        {
            if (page == nullptr)
                return;
            page->spinner.setVisible(true);
            page->setControlsEnabled(false);
        });

    // The job works on copies; only posted messages touch the page, after checking that it still exists.
    jobPool.addJob(
        [page, &account = account, email = textEditorEmail.getText(), password = textEditorPassword.getText()]
        {
            juce::Thread::sleep(signin::jobStartDelayMs);
            bool deviceVerified = false;
            const auto error = account.signIn(email.toLowerCase().trim(), password, deviceVerified);
            juce::MessageManager::callAsync(
                [page, error, deviceVerified]
                {
                    if (page != nullptr)
                        page->showOutcome(error, deviceVerified);
                });
        });
}

// A failed attempt unlocks the page for another try. After a success the controls stay disabled
// until showPage runs again, and what happens next is up to the listeners of the action message.
void LoginComponent::showOutcome(const juce::String& error, bool deviceVerified)
{
    spinner.setVisible(false);
    if (error.isNotEmpty())
    {
        (void)showMessageAlert(juce::MessageBoxIconType::WarningIcon, "Error", error, "Close", this, nullptr, nullptr);
        setControlsEnabled(true);
        return;
    }
    sendActionMessage(deviceVerified ? loginSucceededMessage : loginRequiresVerificationMessage);
}

} // namespace Ferrox
