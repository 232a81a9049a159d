/*
 * Answers account queries from state that a test sets through script, setRenewedToken and
 * setVerificationPending. A successful credential check copies the renewed token into the access
 * token, while sign-in and device verification end in a notice to the listeners. One mutex guards
 * the texts and the listener list, the flag and the counter are atomic, and the mutex is released
 * before any callback runs.
 */
#pragma once

#include "online/AccountSection.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Ferrox::test
{

/** A scripted account section: e-mail, access token, the error of the next credential checks and whether a
    verification is pending. Counts the credential checks; notifies its listeners on request. */
class FakeAccountSection : public AccountSection
{
public:
    void script(const juce::String& newEmail, const juce::String& newToken)
    {
        const std::lock_guard<std::mutex> guard(lock);
        email = newEmail;
        accessToken = newToken;
    }

    /** Token handed out by the next successful credential check. */
    void setRenewedToken(const juce::String& token)
    {
        const std::lock_guard<std::mutex> guard(lock);
        renewedToken = token;
    }

    void setVerificationPending(bool pending) { verificationPending = pending; }

    juce::String getEmail() override
    {
        const std::lock_guard<std::mutex> guard(lock);
        return email;
    }

    juce::String getPassword() override { return "not-a-real-password"; }

    juce::String getAccessToken() override
    {
        const std::lock_guard<std::mutex> guard(lock);
        return accessToken;
    }

    // Accepts whatever password is given and leaves the access token alone. The lock ends with its
    // inner block because notify takes the same non-recursive mutex; holding it there would
    // deadlock.
    juce::String signIn(const juce::String& newEmail, const juce::String&, bool& deviceVerified) override
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            email = newEmail;
        }
        deviceVerified = !verificationPending;
        notify(true);
        return {};
    }

    // Counts before deciding, so refused checks count too. A pending verification refuses only
    // when requireVerified is set. The renewed token is not used up, so later checks succeed as
    // well.
    juce::String checkCredentials(bool requireVerified) override
    {
        ++numChecks;
        if (requireVerified && verificationPending)
            return "Please verify this device first.";
        const std::lock_guard<std::mutex> guard(lock);
        if (renewedToken.isEmpty())
            return "Sign-in failed";
        accessToken = renewedToken;
        return {};
    }

    juce::String verifyDevice(const juce::String&) override
    {
        verificationPending = false;
        notify(true);
        return {};
    }

    bool isVerificationPending() override { return verificationPending; }

    // Keeps a bare pointer, so a listener has to be removed before it is destroyed. Adding one
    // twice gives two notices, and one removal drops both entries.
    void addListener(Listener& listener) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        listeners.push_back(&listener);
    }

    void removeListener(Listener& listener) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
    }

    /** Sends a notice to the registered listeners, on the calling thread. */
    void notify(bool signedIn)
    {
        // Copied so that listeners can query, add or remove from within their callback without
        // blocking on the mutex.
        std::vector<Listener*> copy;
        {
            const std::lock_guard<std::mutex> guard(lock);
            copy = listeners;
        }
        for (auto* listener : copy)
            signedIn ? listener->accountSignedIn() : listener->accountSignedOut();
    }

    [[nodiscard]] std::size_t numListeners()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return listeners.size();
    }

    std::atomic<int> numChecks { 0 };

private:
    std::mutex lock;
    juce::String email;
    juce::String accessToken;
    juce::String renewedToken;
    std::atomic<bool> verificationPending { false };
    std::vector<Listener*> listeners;
};

} // namespace Ferrox::test
