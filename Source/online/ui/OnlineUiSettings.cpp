/*
 * Holds the four browser addresses in one shared object and copies them in and out under its
 * mutex. The public getters and setters only name a field; read and write do the locking, so a
 * caller gets its own copy and keeps it when another thread replaces the address.
 */
#include "online/ui/OnlineUiSettings.h"

#include "framework/PluginProperties.h"

#include <mutex>

namespace Ferrox
{

namespace
{
struct Addresses
{
    std::mutex lock;
    juce::String accountPages { "https://account.qorvane.example" };
    juce::String windowsInstallers { "https://downloads.qorvane.example/windows" };
    juce::String macInstallers { "https://downloads.qorvane.example/macos" };
    juce::String productPage { PluginProperties::getInstance().getProductWebPage() };
};

Addresses& addresses()
{
    // Built on first use, once even if threads race for it. PluginProperties is asked for the
    // product page at that moment and not again.
    static Addresses instance;
    return instance;
}

juce::String read(juce::String Addresses::*field)
{
    auto& all = addresses();
    const std::lock_guard guard(all.lock);
    return all.*field;
}

void write(juce::String Addresses::*field, const juce::String& value)
{
    auto& all = addresses();
    const std::lock_guard guard(all.lock);
    // Installer paths are appended with their own leading slash, so "host/win/" is stored as
    // "host/win".
    all.*field = value.trimCharactersAtEnd("/");
}
} // namespace

juce::String OnlineUiSettings::getAccountPagesAddress()
{
    return read(&Addresses::accountPages);
}
void OnlineUiSettings::setAccountPagesAddress(const juce::String& a)
{
    write(&Addresses::accountPages, a);
}
juce::String OnlineUiSettings::getWindowsInstallerAddress()
{
    return read(&Addresses::windowsInstallers);
}
void OnlineUiSettings::setWindowsInstallerAddress(const juce::String& a)
{
    write(&Addresses::windowsInstallers, a);
}
juce::String OnlineUiSettings::getMacInstallerAddress()
{
    return read(&Addresses::macInstallers);
}
void OnlineUiSettings::setMacInstallerAddress(const juce::String& a)
{
    write(&Addresses::macInstallers, a);
}
juce::String OnlineUiSettings::getProductPageAddress()
{
    return read(&Addresses::productPage);
}
void OnlineUiSettings::setProductPageAddress(const juce::String& a)
{
    write(&Addresses::productPage, a);
}

} // namespace Ferrox
