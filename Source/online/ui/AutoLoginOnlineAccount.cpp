#include "online/ui/AutoLoginOnlineAccount.h"

#include "online/AutoLoginManager.h"
#include "online/HttpTransport.h"
#include "online/ui/MarivoManager.h"

#include <mutex>

namespace Ferrox
{

std::shared_ptr<AutoLoginOnlineAccount> AutoLoginOnlineAccount::getShared(std::shared_ptr<AutoLoginManager> session)
{
    static std::mutex lock;
    static std::weak_ptr<AutoLoginOnlineAccount> holder;
    const std::scoped_lock guard(lock);
    auto account = holder.lock();
    if (account == nullptr || account->session != session)
    {
        account = std::make_shared<AutoLoginOnlineAccount>(std::move(session));
        holder = account;
    }
    return account;
}

AutoLoginOnlineAccount::AutoLoginOnlineAccount(std::shared_ptr<AutoLoginManager> sessionToUse)
    : session(std::move(sessionToUse))
{
    jassert(session != nullptr);
    session->addActionListener(this);
}

AutoLoginOnlineAccount::~AutoLoginOnlineAccount()
{
    session->removeActionListener(this);
}

void AutoLoginOnlineAccount::actionListenerCallback(const juce::String& message)
{
    getBroadcaster().sendActionMessage(message);
}

void AutoLoginOnlineAccount::requestNotificationCheck(bool force)
{
    session->requestNotificationCheck(force);
}

std::vector<PackAnnouncement> AutoLoginOnlineAccount::getUnreadAnnouncements()
{
    std::vector<PackAnnouncement> announcements;
    for (const auto& item : session->getPackAnnouncements())
        announcements.push_back({ juce::String::fromUTF8(item.id.c_str()), juce::String::fromUTF8(item.title.c_str()),
                                  item.version.value_or(0) });
    return announcements;
}

void AutoLoginOnlineAccount::refreshSession(bool onlyOnAccountChange)
{
    session->refreshSession(onlyOnAccountChange);
}

juce::String AutoLoginOnlineAccount::getDownloadablePackLink(const juce::String& packId, juce::String& url)
{
    MarivoLinkReply reply;
    const auto result = session->getClient().getDownloadablePackLink(packId, reply);
    if (result.failed())
        return result.getErrorMessage().isNotEmpty() ? result.getErrorMessage() : juce::String("Invalid response");
    url = juce::String::fromUTF8(reply.url.c_str());
    return {};
}

juce::String AutoLoginOnlineAccount::getLoggedUserId()
{
    return juce::String::fromUTF8(Ferrox::getLoggedUserId().c_str());
}

juce::String AutoLoginOnlineAccount::getLoggedUserEmail()
{
    return juce::String::fromUTF8(Ferrox::getLoggedUserEmail().c_str());
}

juce::String AutoLoginOnlineAccount::getLoggedUserName()
{
    return juce::String::fromUTF8(Ferrox::getLoggedUserName().c_str());
}

std::shared_ptr<Ferrox::online::HttpSender> AutoLoginOnlineAccount::getHttpSender()
{
    static const auto sender = std::make_shared<Ferrox::online::CurlHttpSender>();
    return sender;
}

} // namespace Ferrox
