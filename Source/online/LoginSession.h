#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <mutex>

namespace Ferrox
{

/** One signed-in Marivo session: the bearer token and what it was stored with. Every field is read and
    written only under `lock`, which is never held during network I/O. @anyThread

    Two process-wide instances exist: getAccountSession() (account-level endpoints) and getExchangeSession()
    (items, profiles, uploads). */
struct LoginSession
{
    juce::String token;
    juce::String userId;
    juce::String email;
    juce::String userName;
    /** Owned by the session owner; the client only clears it. */
    juce::String extraText;
    /** Milliseconds since 1970 ("exp" × 1000); 0 when signed out. */
    std::int64_t expiryMs = 0;
    mutable std::recursive_mutex lock;

    /** Empties every text and sets the expiry to 0, under the lock. */
    void clear();

    /** A copy of the token, under the lock. */
    [[nodiscard]] juce::String copyToken() const;
};

[[nodiscard]] LoginSession& getAccountSession();
[[nodiscard]] LoginSession& getExchangeSession();

} // namespace Ferrox
