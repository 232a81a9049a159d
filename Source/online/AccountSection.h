#pragma once

#include <juce_core/juce_core.h>

namespace Ferrox
{

/** The editor's account area, where the user signs in to the maker's account service. The account session
    signs in to Marivo with its access token. Notices are delivered after the operations complete, on the
    thread that ran them. @anyThread */
class AccountSection
{
public:
    virtual ~AccountSection() = default;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** After a sign-in, a device verification or a credential check that succeeded. */
        virtual void accountSignedIn() = 0;
        /** After the user signed out in the account section. */
        virtual void accountSignedOut() = 0;
    };

    /** The signed-in account's e-mail; empty while nobody is signed in. */
    [[nodiscard]] virtual juce::String getEmail() = 0;
    /** The held password (shown masked; never logged or stored by the online code). */
    [[nodiscard]] virtual juce::String getPassword() = 0;
    /** A JWT whose payload carries "exp" in seconds. */
    [[nodiscard]] virtual juce::String getAccessToken() = 0;
    /** Signs in and keeps the credentials; an empty text means success. deviceVerified tells whether the device
        needs no further verification. */
    virtual juce::String signIn(const juce::String& email, const juce::String& password, bool& deviceVerified) = 0;
    /** Signs in again with the held credentials (renews the access token); empty text on success. */
    virtual juce::String checkCredentials(bool requireVerified) = 0;
    /** Submits the verification code of a pending sign-in; empty text on success. */
    virtual juce::String verifyDevice(const juce::String& code) = 0;
    [[nodiscard]] virtual bool isVerificationPending() = 0;
    virtual void addListener(Listener& listener) = 0;
    virtual void removeListener(Listener& listener) = 0;
};

/** The product's account section where no account service exists: nobody is ever signed in, and every
    operation answers that the service is not available. */
class UnavailableAccountSection : public AccountSection
{
public:
    /** "The account service is not available." */
    [[nodiscard]] static juce::String getUnavailableText();

    juce::String getEmail() override { return {}; }
    juce::String getPassword() override { return {}; }
    juce::String getAccessToken() override { return {}; }
    juce::String signIn(const juce::String&, const juce::String&, bool& deviceVerified) override;
    juce::String checkCredentials(bool) override { return getUnavailableText(); }
    juce::String verifyDevice(const juce::String&) override { return getUnavailableText(); }
    bool isVerificationPending() override { return false; }
    void addListener(Listener&) override {}
    void removeListener(Listener&) override {}
};

} // namespace Ferrox
