#pragma once

#include <juce_core/juce_core.h>

namespace Ferrox
{

/** Addresses that the online dialogs open in the browser: process-wide settings, read and written under a lock.
    Each is an https address without a trailing slash. @anyThread */
class OnlineUiSettings
{
public:
    /** The maker's account web pages (sign-in help and account creation). */
    [[nodiscard]] static juce::String getAccountPagesAddress();
    static void setAccountPagesAddress(const juce::String& address);

    /** The hosts that serve the installers of new releases, one per system. */
    [[nodiscard]] static juce::String getWindowsInstallerAddress();
    static void setWindowsInstallerAddress(const juce::String& address);
    [[nodiscard]] static juce::String getMacInstallerAddress();
    static void setMacInstallerAddress(const juce::String& address);

    /** The product's web page, opened when no installer address can be made. */
    [[nodiscard]] static juce::String getProductPageAddress();
    static void setProductPageAddress(const juce::String& address);
};

} // namespace Ferrox
