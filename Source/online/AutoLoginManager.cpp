#include "online/AutoLoginManager.h"

#include "core/Unicode.h"
#include "online/MarivoPluginInterface.h"
#include "online/storage/DbStorage.h"

namespace Ferrox
{
namespace
{
class AutoLoginManagerMakeSharedEnabler : public AutoLoginManager
{
public:
    AutoLoginManagerMakeSharedEnabler(MarivoPluginInterface& bridge, online::OnlineClock& clock)
        : AutoLoginManager(bridge, clock)
    {
    }

    // Stops the other threads while this is still the dynamic type: they call into the session through its
    // virtual bases, which the base destructor would change under them.
    ~AutoLoginManagerMakeSharedEnabler() override { shutDown(); }
};

std::mutex instanceLock;
std::weak_ptr<AutoLoginManager> instance;

juce::String copyField(const LoginSession& session, juce::String LoginSession::*field)
{
    const std::lock_guard<std::recursive_mutex> guard(session.lock);
    return session.*field;
}
} // namespace

std::shared_ptr<AutoLoginManager> AutoLoginManager::getInstance(MarivoPluginInterface& bridge,
                                                                online::OnlineClock& clock)
{
    const std::lock_guard<std::mutex> guard(instanceLock);
    if (auto live = instance.lock())
        return live;
    auto made = std::make_shared<AutoLoginManagerMakeSharedEnabler>(bridge, clock);
    instance = made;
    return made;
}

MarivoClientConfig AutoLoginManager::takeConfig(MarivoPluginInterface& bridge)
{
    return bridge.getClientConfig();
}

AutoLoginManager::AutoLoginManager(MarivoPluginInterface& bridge, online::OnlineClock& clock)
    : AnnouncementManager(this, clock)
    , PopularPacksManager(this, clock)
    , DownloadableContentManager(this, clock)
    , ProductDataBroadcastManager(this, clock)
    , client(takeConfig(bridge))
    , sessionFile(client.getConfig().texts[MarivoClientConfig::sessionFilePath].toStdString(),
                  UserKeyStore::forCurrentUser())
    , productVersion(client.getConfig().texts[MarivoClientConfig::productVersion])
{
    account = bridge.getAccount();
    localNamespaces = bridge.getLocalNamespaces();
    syncedNamespaces = bridge.getSyncedNamespaces();
    loadStoredSession();
    refreshSession(true);
    if (account != nullptr)
    {
        account->addListener(*this);
        listening = true;
    }
}

AutoLoginManager::~AutoLoginManager()
{
    shutDown();
}

void AutoLoginManager::shutDown()
{
    {
        // Under the refresh lock, so that a refresh running on another thread cannot register again after this.
        const std::lock_guard guard(refreshLock);
        if (listening.exchange(false))
            account->removeListener(*this);
    }

    // The pollers' jobs use the client, the sync manager and the pollers themselves: no new job after this, a
    // queued one is dropped, and the running one (its requests are time-limited) finishes before anything goes.
    AnnouncementManager::stopPollTimer();
    DownloadableContentManager::stopPollTimer();
    {
        const std::lock_guard guard(jobLock);
        closing = true;
    }
    if (!jobPool.removeAllJobs(true, 30000))
    {
        // The pool's own destructor would kill a thread that does not stop; wait for it instead.
        online::printStorageLine("Account session: still waiting for a background job to finish");
        jobPool.removeAllJobs(true, -1);
    }

    // Stops the sync worker, which sends through this object.
    const std::lock_guard guard(syncManagerMutex);
    syncManagerPointer = nullptr;
    syncManager.reset();
}

bool AutoLoginManager::addPollerJob(std::function<void()> job)
{
    const std::lock_guard guard(jobLock);
    if (closing)
        return false;
    jobPool.addJob(std::move(job));
    return true;
}

void AutoLoginManager::clearSession(LoginSession& session)
{
    session.clear();
}

void AutoLoginManager::loadStoredSession()
{
    const auto text = sessionFile.read();
    if (!text || text->find('|') == std::string::npos)
        return;
    // The file may have been damaged or written by someone else: the token's bytes and the text's encoding are
    // checked before any String is made of them.
    if (!MarivoClient::isWellFormedToken(text->data(), text->find('|')) || !isStrictUtf8(text->data(), text->size()))
        return;
    juce::StringArray fields;
    fields.addTokens(juce::String::fromUTF8(text->data(), static_cast<int>(text->size())), "|", "");
    const int n = fields.size();
    const bool anonymous = n < 5 || fields[4] == "true";
    const juce::String userName = n > 3 ? fields[3] : juce::String();
    if (n > 1)
    {
        MarivoClient::setSessionToken(getAccountSession(), fields[0], fields[1], userName);
        if (!anonymous)
            MarivoClient::setSessionToken(getExchangeSession(), fields[0], fields[1], userName);
    }
    if (n > 2)
    {
        auto& session = getAccountSession();
        const std::lock_guard<std::recursive_mutex> guard(session.lock);
        session.extraText = fields[2];
    }
}

void AutoLoginManager::storeSession()
{
    auto& accountSession = getAccountSession();
    const auto token = copyField(accountSession, &LoginSession::token);
    const auto userId = copyField(accountSession, &LoginSession::userId);
    const auto email = copyField(accountSession, &LoginSession::email);
    if (token.isEmpty() || userId.isEmpty() || email.isEmpty())
    {
        sessionFile.remove();
    }
    else
    {
        const auto extra = copyField(accountSession, &LoginSession::extraText);
        const auto userName = copyField(accountSession, &LoginSession::userName);
        const auto exchangeName = copyField(getExchangeSession(), &LoginSession::userName);
        const bool sameUser = userName.isNotEmpty() && userName == exchangeName;
        // "|" inside a field would shift the fields on reading; such a session is not stored.
        const juce::StringArray fields { token, email, extra, userName, sameUser ? "false" : "true" };
        const bool splittable =
            std::none_of(fields.begin(), fields.end(), [](const juce::String& f) { return f.containsChar('|'); });
        if (!splittable || !sessionFile.write(fields.joinIntoString("|").toStdString()))
            sessionFile.remove();
    }
    sendActionMessage(userIdChangedMessage);
}

void AutoLoginManager::refreshSession(bool onlyOnAccountChange)
{
    const std::lock_guard<std::mutex> guard(refreshLock);
    auto& accountSession = getAccountSession();
    const juce::String accountEmail = account != nullptr ? account->getEmail() : juce::String();
    const auto sessionEmail = copyField(accountSession, &LoginSession::email);

    if (accountEmail.isEmpty())
    {
        if (sessionEmail.isNotEmpty())
        {
            clearSession(accountSession);
            storeSession();
        }
        return;
    }

    bool needsSignIn =
        accountEmail != sessionEmail || copyField(accountSession, &LoginSession::extraText) != productVersion;
    if (!onlyOnAccountChange)
    {
        const std::lock_guard<std::recursive_mutex> sessionGuard(accountSession.lock);
        if (accountSession.token.isEmpty() || accountSession.userId.isEmpty() || accountSession.email.isEmpty())
            needsSignIn = true;
        else if (!client.isSessionValidFor(accountSession.expiryMs, 3))
            needsSignIn = true;
    }

    if (!copyField(accountSession, &LoginSession::userName).isEmpty() && !needsSignIn)
        return;

    clearSession(accountSession);
    juce::String error;
    if (!client.isTokenValidFor(account->getAccessToken(), 5))
    {
        // Unregistered while checking, so that the section's own sign-in notice does not re-enter this lock;
        // during construction the manager is not registered yet and stays so.
        const bool wasListening = listening.load();
        if (wasListening)
            account->removeListener(*this);
        error = account->checkCredentials(true);
        if (wasListening)
            account->addListener(*this);
    }
    if (error.isEmpty())
    {
        MarivoLoginReply reply;
        if (client.loginV2(account->getAccessToken(), reply).wasOk())
        {
            MarivoClient::setSessionToken(accountSession, reply.token, accountEmail, reply.userName);
            {
                const std::lock_guard<std::recursive_mutex> sessionGuard(accountSession.lock);
                accountSession.extraText = productVersion;
            }
            if (!reply.anonymous)
                MarivoClient::setSessionToken(getExchangeSession(), reply.token, accountEmail, reply.userName);
        }
    }
    storeSession();
}

void AutoLoginManager::accountSignedIn()
{
    refreshSession(true);
    DownloadableContentManager::refreshIfStarted();
    AnnouncementManager::refreshIfStarted();
    PopularPacksManager::refreshIfStarted();
    ProductDataBroadcastManager::refreshIfStarted();
}

void AutoLoginManager::accountSignedOut()
{
    clearSession(getExchangeSession());
    refreshSession(true);
}

online::SyncConfigManager& AutoLoginManager::getSyncConfigManager(online::OnlineClock& clock)
{
    if (auto* existing = syncManagerPointer.load())
        return *existing;
    const std::lock_guard guard(syncManagerMutex);
    if (syncManager == nullptr)
    {
        syncManager = std::make_shared<online::SyncConfigManager>(static_cast<online::SyncConfigOwner&>(*this),
                                                                  online::DbStorage::getInstance(*this), clock);
        syncManagerPointer = syncManager.get();
    }
    return *syncManager;
}

std::string AutoLoginManager::getLoggedUserId()
{
    return Ferrox::getLoggedUserId();
}

std::string AutoLoginManager::getApiId()
{
    return client.getConfig().texts[MarivoClientConfig::apiId].toStdString();
}

std::optional<std::vector<online::ConfigNamespace>>
AutoLoginManager::sendConfigNamespaces(const std::vector<online::ConfigNamespace>& namespaces)
{
    refreshSession(false);
    std::vector<online::ConfigNamespace> reply;
    int statusCode = 0;
    if (client.syncUserConfig(namespaces, reply, statusCode).failed())
        return std::nullopt;
    return reply;
}

std::string getLoggedUserId()
{
    return copyField(getAccountSession(), &LoginSession::userId).toStdString();
}

std::string getLoggedUserEmail()
{
    return copyField(getAccountSession(), &LoginSession::email).toStdString();
}

} // namespace Ferrox
