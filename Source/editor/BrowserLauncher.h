#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace Ferrox
{

/** Opens web pages in the system's default browser. Tests replace the opener to record the addresses.

    Only absolute https addresses with a host are opened; any other text opens nothing, is logged and gives
    false, so a server-provided address can never start another program. @messageThread */
class BrowserLauncher
{
public:
    using Opener = std::function<bool(const juce::URL&)>;

    /** Replaces the opener (an empty one restores the system browser); returns the previous one. */
    static Opener setOpener(Opener opener)
    {
        auto previous = std::move(getOpener());
        getOpener() = std::move(opener);
        return previous;
    }

    /** Whether the text is an https address with a host, and nothing that the browser could run. */
    [[nodiscard]] static bool isOpenableAddress(const juce::String& address)
    {
        if (!address.startsWithIgnoreCase("https://") || address.containsAnyOf(" \t\r\n\\\"<>"))
            return false;
        const juce::URL url(address);
        return url.getDomain().isNotEmpty();
    }

    /** Opens an https address; false (and logged) for anything else or when the opener fails. */
    static bool open(const juce::String& address)
    {
        if (!isOpenableAddress(address))
        {
            juce::Logger::writeToLog("Not opening a non-https address in the browser");
            return false;
        }
        const juce::URL url(address);
        if (auto& opener = getOpener())
            return opener(url);
        return url.launchInDefaultBrowser();
    }

private:
    static Opener& getOpener()
    {
        static Opener opener;
        return opener;
    }
};

} // namespace Ferrox
