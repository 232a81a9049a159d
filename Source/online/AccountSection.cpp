/*
 * Answers each sign-in with a fixed, non-empty text, which callers read as failure, and reports
 * the device as unverified.
 */
#include "online/AccountSection.h"

namespace Ferrox
{

juce::String UnavailableAccountSection::getUnavailableText()
{
    return "The account service is not available.";
}

juce::String UnavailableAccountSection::signIn(const juce::String&, const juce::String&, bool& deviceVerified)
{
    deviceVerified = false;
    return getUnavailableText();
}

} // namespace Ferrox
