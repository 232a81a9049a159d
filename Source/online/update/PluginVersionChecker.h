#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace Ferrox::online
{

/** Asks the maker's account service for the latest release and its notes, and wakes the views that show them.

    One checker is shared by whoever holds it (getInstance); a new checker starts a check at once. Checks run
    one at a time on the checker's own pool thread, over https only (plain http only to the loopback address)
    and without any sign-in. The texts are read under a lock (getTexts), so a view may read while the next check
    writes. Listeners are juce::AsyncUpdater objects, woken once at the end of each check; each removes itself
    before it is destroyed. @anyThread
*/
class PluginVersionChecker
{
public:
    /** 0 up to date, 1 update available, 2 newer than the latest release, 3 no version in the answer. */
    enum UpdateState
    {
        upToDate = 0,
        updateAvailable = 1,
        newerThanRelease = 2,
        noAnswer = 3
    };

    struct Texts
    {
        juce::String latestVersion;
        juce::String installedVersion;
        juce::String lastUpdateSummary;
        juce::String changelogContent;
    };

    /** The shared checker (a new one, which starts a check, when nobody holds one). */
    [[nodiscard]] static std::shared_ptr<PluginVersionChecker> getInstance();

    /** The address of the account service, e.g. "https://account.example" (a process-wide setting). */
    static void setServiceAddress(const juce::String& address);
    [[nodiscard]] static juce::String getServiceAddress();

    /** Starts a check against `serviceAddress`. */
    explicit PluginVersionChecker(const juce::String& serviceAddress,
                                  const juce::String& installedVersion = "2.7.4 2025.12");
    /** Waits for a running check. */
    ~PluginVersionChecker();
    PluginVersionChecker(const PluginVersionChecker&) = delete;
    PluginVersionChecker& operator=(const PluginVersionChecker&) = delete;

    /** Starts a check unless one is running (that one wakes every listener when it ends). */
    void asyncRefresh();

    /** Adds a listener; when no check runs it is woken at once with the last result. */
    void addListener(juce::AsyncUpdater* listener);
    void removeListener(juce::AsyncUpdater* listener);

    [[nodiscard]] Texts getTexts() const;
    [[nodiscard]] bool isRefreshing() const noexcept { return mIsRefreshing.load(); }

    /** The update state of the current texts. */
    [[nodiscard]] int getUpdateState() const;
    [[nodiscard]] static int computeUpdateState(const juce::String& installedVersion,
                                                const juce::String& latestVersion);

    static constexpr const char* changelogErrorText =
        "There was an error getting the changelog from the update server.";

private:
    void runCheck();

    const juce::String serviceAddress;
    mutable std::mutex textLock;
    Texts texts;
    std::atomic<bool> mIsRefreshing { false };
    juce::CriticalSection listenerLock;
    juce::Array<juce::AsyncUpdater*> mListeners;
    std::unique_ptr<juce::ThreadPool> mThreadPool;
};

} // namespace Ferrox::online
