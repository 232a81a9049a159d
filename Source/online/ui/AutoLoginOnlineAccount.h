#pragma once

#include "content/OnlineAccount.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace Ferrox
{

class AutoLoginManager;

/** The account session as the content managers and the processor see it: announcements, session refresh, pack
    download links and the signed-in user, read from the process's AutoLoginManager, whose broadcasts
    ("USER_ID_CHANGED", "NUM_NOTIFICATIONS_UPDATED") are relayed unchanged to this account's broadcaster.

    One instance exists while anybody holds it (getShared); it keeps the session alive. Made and released on the
    message thread. */
class AutoLoginOnlineAccount final : public OnlineAccount, private juce::ActionListener
{
public:
    /** The living account over this session, or a new one. @messageThread */
    [[nodiscard]] static std::shared_ptr<AutoLoginOnlineAccount> getShared(std::shared_ptr<AutoLoginManager> session);

    explicit AutoLoginOnlineAccount(std::shared_ptr<AutoLoginManager> session);
    ~AutoLoginOnlineAccount() override;

    AutoLoginOnlineAccount(const AutoLoginOnlineAccount&) = delete;
    AutoLoginOnlineAccount& operator=(const AutoLoginOnlineAccount&) = delete;

    void requestNotificationCheck(bool force) override;
    [[nodiscard]] std::vector<PackAnnouncement> getUnreadAnnouncements() override;
    /** false renews an expiring session too; true signs in again only when the account changed. */
    void refreshSession(bool onlyOnAccountChange) override;
    [[nodiscard]] juce::String getDownloadablePackLink(const juce::String& packId, juce::String& url) override;
    [[nodiscard]] juce::String getLoggedUserId() override;
    [[nodiscard]] juce::String getLoggedUserEmail() override;
    [[nodiscard]] juce::String getLoggedUserName() override;
    /** The online services' libcurl transport. */
    [[nodiscard]] std::shared_ptr<Ferrox::online::HttpSender> getHttpSender() override;

    [[nodiscard]] const std::shared_ptr<AutoLoginManager>& getSession() const noexcept { return session; }

private:
    void actionListenerCallback(const juce::String& message) override;

    std::shared_ptr<AutoLoginManager> session;
};

} // namespace Ferrox
