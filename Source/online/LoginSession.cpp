/*
 * Empties and copies sessions under their own lock, and hands out the two process-wide instances,
 * each built on its first request and kept until the program ends.
 */
#include "online/LoginSession.h"

namespace Ferrox
{

void LoginSession::clear()
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    token.clear();
    userId.clear();
    email.clear();
    userName.clear();
    extraText.clear();
    expiryMs = 0;
}

juce::String LoginSession::copyToken() const
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    return token;
}

LoginSession& getAccountSession()
{
    static LoginSession session;
    return session;
}

LoginSession& getExchangeSession()
{
    static LoginSession session;
    return session;
}

} // namespace Ferrox
