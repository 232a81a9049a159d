#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace Ferrox::online
{
class HttpSender;
}

/** One announcement of the online service, as the content managers read it. */
struct PackAnnouncement
{
    /** The argument of the download-link request. */
    juce::String id;
    /** Taken as the pack name. */
    juce::String title;
    /** Compared with the installed pack's version. */
    int version = 0;
};

/** What the content managers use of the signed-in online account: its broadcasts ("NUM_NOTIFICATIONS_UPDATED"
    after each fetch of the announcements), the downloadable-pack announcements, the session refresh, the
    download address of a pack and its transport, and the signed-in user. The online services implement it;
    OfflineAccount stands in when they are absent. @messageThread unless stated */
class OnlineAccount
{
public:
    /** The text broadcast after the announcements were fetched. */
    static constexpr const char* notificationsUpdated = "NUM_NOTIFICATIONS_UPDATED";

    virtual ~OnlineAccount() = default;

    [[nodiscard]] juce::ActionBroadcaster& getBroadcaster() noexcept { return broadcaster; }

    /** Restarts the announcements timer; broadcasts at once when announcements are known (unless `force`),
        otherwise fetches them and broadcasts when done. */
    virtual void requestNotificationCheck(bool force) = 0;
    /** Copies of the downloadable-pack announcements, seen or not. */
    [[nodiscard]] virtual std::vector<PackAnnouncement> getUnreadAnnouncements() = 0;
    /** Brings the sign-in up to date. May block on the network. @worker (the pack download) */
    virtual void refreshSession(bool force) = 0;
    /** Asks for a pack's download address. @returns an error text, empty on success (then `url` is set)
        @worker (the pack download) */
    [[nodiscard]] virtual juce::String getDownloadablePackLink(const juce::String& packId, juce::String& url) = 0;
    /** Empty when nobody is signed in. @anyThread */
    [[nodiscard]] virtual juce::String getLoggedUserId() = 0;
    [[nodiscard]] virtual juce::String getLoggedUserEmail() = 0;
    /** The signed-in user's display name; empty when nobody is signed in. @anyThread */
    [[nodiscard]] virtual juce::String getLoggedUserName() = 0;
    /** The transport that pack downloads go through; null when the account has none. @anyThread */
    [[nodiscard]] virtual std::shared_ptr<Ferrox::online::HttpSender> getHttpSender() { return nullptr; }

private:
    juce::ActionBroadcaster broadcaster;
};

/** The account when no online service is available: nobody signed in, no announcements, no downloads. */
class OfflineAccount : public OnlineAccount
{
public:
    void requestNotificationCheck(bool) override {}
    [[nodiscard]] std::vector<PackAnnouncement> getUnreadAnnouncements() override { return {}; }
    void refreshSession(bool) override {}
    [[nodiscard]] juce::String getDownloadablePackLink(const juce::String&, juce::String&) override
    {
        return "Not signed in";
    }
    [[nodiscard]] juce::String getLoggedUserId() override { return {}; }
    [[nodiscard]] juce::String getLoggedUserEmail() override { return {}; }
    [[nodiscard]] juce::String getLoggedUserName() override { return {}; }
};
