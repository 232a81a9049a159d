/*
 * Fetches the latest version and the changelog on a single-thread pool and keeps the result as
 * texts that other threads can copy. A refresh sets mIsRefreshing and queues runCheck, which does
 * its network calls first, then writes the texts under textLock, and finally clears the flag and
 * wakes the listeners under listenerLock. The two locks are never held together. Views read the
 * outcome through getTexts or getUpdateState.
 */
#include "online/update/PluginVersionChecker.h"

#include "core/JSONVar.h"
#include "online/HttpTransport.h"

#include <optional>

namespace Ferrox::online
{

namespace
{
// Guards the address below, which can be set and read from different threads.
std::mutex addressLock;
juce::String& serviceAddressSetting()
{
    static juce::String address { "https://account.qorvane.example" };
    return address;
}

/** GET with a 5000 ms connection time-out; an object on status 200, else nothing. */
std::optional<juce::var> fetchObject(const juce::String& url)
{
    HttpRequest request;
    request.url = url.toStdString();
    request.headerBlock = "Content-Type: application/json";
    request.connectTimeoutMs = 5000;
    request.totalTimeoutMs = 30000;
    request.maxReplyBytes = 4u * 1024u * 1024u;
    const auto response = sendHttpRequest(request);
    if (!response.opened() || response.status != 200)
        return std::nullopt;
    juce::var parsed;
    if (!Ferrox::JSON::parseToVar(response.body.data(), response.body.size(), parsed) || !parsed.isObject())
        return std::nullopt;
    return parsed;
}
} // namespace

void PluginVersionChecker::setServiceAddress(const juce::String& address)
{
    const std::lock_guard guard(addressLock);
    serviceAddressSetting() = address;
}

juce::String PluginVersionChecker::getServiceAddress()
{
    const std::lock_guard guard(addressLock);
    return serviceAddressSetting();
}

std::shared_ptr<PluginVersionChecker> PluginVersionChecker::getInstance()
{
    // Held while the checker is constructed, so two simultaneous callers cannot create two of
    // them.
    static juce::SpinLock lock;
    // A weak reference: the checker goes with its last holder, and the next call makes a new one,
    // which picks up the current service address.
    static std::weak_ptr<PluginVersionChecker> instance;
    const juce::SpinLock::ScopedLockType guard(lock);
    if (auto living = instance.lock())
        return living;
    auto created = std::make_shared<PluginVersionChecker>(getServiceAddress());
    instance = created;
    return created;
}

PluginVersionChecker::PluginVersionChecker(const juce::String& address, const juce::String& installedVersion)
    : serviceAddress(address.trimCharactersAtEnd("/"))
    , mThreadPool(std::make_unique<juce::ThreadPool>(1))
{
    // Set before the first check is queued, as the pool thread writes the same texts. With both
    // versions equal, the state reads upToDate until an answer arrives.
    texts.latestVersion = installedVersion;
    texts.installedVersion = installedVersion;
    asyncRefresh();
}

PluginVersionChecker::~PluginVersionChecker()
{
    // The pool's own destructor would wait 5 s for a running check, then kill its thread: wait for it here.
    mThreadPool->removeAllJobs(true, -1);
    mThreadPool.reset();
}

void PluginVersionChecker::asyncRefresh()
{
    // The exchange tests and sets the flag in one step, so of two simultaneous callers just one
    // queues a check.
    if (mIsRefreshing.exchange(true))
        return;
    mThreadPool->addJob([this] { runCheck(); });
}

void PluginVersionChecker::runCheck()
{
    // Both requests run before textLock is taken, so readers never wait for the network.
    const auto version = fetchObject(serviceAddress + "/license_service/api/version/4");
    const auto changelog = fetchObject(serviceAddress + "/license_service/api/version/2/changelog");
    {
        const std::lock_guard guard(textLock);
        // A reply without a "version" property gives an empty text, which computeUpdateState
        // reports as noAnswer.
        if (version.has_value())
            texts.latestVersion = version->getProperty("version", {}).toString();
        if (changelog.has_value())
        {
            texts.lastUpdateSummary = changelog->getProperty("lastUpdateSummary", {}).toString();
            texts.changelogContent = changelog->getProperty("content", {}).toString();
        }
        else
        {
            texts.lastUpdateSummary = texts.changelogContent = changelogErrorText;
        }
    }
    // Clearing the flag and waking under the lock that addListener takes means a new listener is
    // either in this loop or sees the flag cleared and is woken there. It also makes
    // removeListener wait until the loop no longer uses the pointer.
    const juce::ScopedLock guard(listenerLock);
    // Cleared before the wake-ups, so a listener that asks for a check from its handler gets a new one.
    mIsRefreshing = false;
    for (auto* listener : mListeners)
        listener->triggerAsyncUpdate();
}

void PluginVersionChecker::addListener(juce::AsyncUpdater* listener)
{
    const juce::ScopedLock guard(listenerLock);
    mListeners.addIfNotAlreadyThere(listener);
    if (!mIsRefreshing.load())
        listener->triggerAsyncUpdate();
}

void PluginVersionChecker::removeListener(juce::AsyncUpdater* listener)
{
    const juce::ScopedLock guard(listenerLock);
    mListeners.removeAllInstancesOf(listener);
}

PluginVersionChecker::Texts PluginVersionChecker::getTexts() const
{
    const std::lock_guard guard(textLock);
    return texts;
}

int PluginVersionChecker::getUpdateState() const
{
    // One copy supplies both versions, so a check ending meanwhile cannot mix old and new texts.
    const auto current = getTexts();
    return computeUpdateState(current.installedVersion, current.latestVersion);
}

int PluginVersionChecker::computeUpdateState(const juce::String& installedVersion, const juce::String& latestVersion)
{
    if (latestVersion.isEmpty())
        return noAnswer;
    // Natural order compares runs of digits as numbers: installed "2.7.4" against latest "2.7.10"
    // gives a negative order, hence updateAvailable, where a plain text comparison would put
    // "2.7.10" first.
    const int order = installedVersion.compareNatural(latestVersion, false);
    return order == 0 ? upToDate : (order < 0 ? updateAvailable : newerThanRelease);
}

} // namespace Ferrox::online
