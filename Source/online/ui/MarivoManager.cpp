#include "online/ui/MarivoManager.h"

#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "online/usage/AccountUsageReporting.h"

#include <atomic>
#include <thread>

namespace Ferrox
{

namespace
{
/** Minutes a session must stay valid for an action to run without signing in again. */
constexpr int minimumSessionMinutes = 3;

std::atomic<int> imageCacheSpinLock { 0 };
std::weak_ptr<online::ProfileImageCache> sharedImageCache;

void showErrorAlert(juce::Component& component, const juce::String& message)
{
    (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, "Error", message, "OK", &getAlertParent(component),
                           nullptr, &getPelivoLookAndFeel());
}
} // namespace

juce::Component& getAlertParent(juce::Component& component)
{
    if (auto* editor = findEnclosingEditor(&component))
        return *editor;
    return *component.getTopLevelComponent();
}

std::shared_ptr<online::ProfileImageCache> MarivoManager::getSharedImageCache()
{
    int expected = 0;
    while (!imageCacheSpinLock.compare_exchange_weak(expected, 1, std::memory_order_acquire))
    {
        expected = 0;
        std::this_thread::yield();
    }
    auto cache = sharedImageCache.lock();
    if (cache == nullptr)
    {
        cache = std::make_shared<online::ProfileImageCache>();
        sharedImageCache = cache;
    }
    imageCacheSpinLock.store(0, std::memory_order_release);
    return cache;
}

MarivoManager::MarivoManager(std::unique_ptr<MarivoPluginInterface> pluginInterface)
    : mPluginInterface(std::move(pluginInterface))
    , mClient(mPluginInterface->getClientConfig())
    , mImageCache(getSharedImageCache())
    , mLoginManager(AutoLoginManager::getInstance(*mPluginInterface))
    , mAccount(mPluginInterface->getAccount())
    , alive(std::make_shared<MarivoManager*>(this))
{
}

MarivoManager::~MarivoManager()
{
    alive.reset();
    if (mSignUpAlert != nullptr && mSignUpAlert->getParentComponent() != nullptr)
        mSignUpAlert->getParentComponent()->removeComponentListener(this);
    mLoginManager.reset();
    mReportHandler.reset();
    mRegisterWindow.reset();
    mSignUpAlert.reset();
    mFolderDescriptionEditor.reset();
    mFolderUploadDialog.reset();
    mImageCache.reset();
}

juce::File MarivoManager::getImageCacheFolder() const
{
    const auto& path = mClient.getConfig().texts[MarivoClientConfig::imageCacheFolder];
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

online::SyncConfigManager& MarivoManager::getSyncConfigManager()
{
    return mLoginManager->getSyncConfigManager();
}

std::shared_ptr<online::ExtendedReportHandler> MarivoManager::getExtendedReportHandler()
{
    if (mReportHandler == nullptr)
        mReportHandler = online::AccountUsageReporting::getHandler(mLoginManager);
    return mReportHandler;
}

void MarivoManager::ensureUserIsLogged(juce::Component& component, std::function<void()> action, bool allowSignUp)
{
    {
        auto& session = getExchangeSession();
        std::unique_lock guard(session.lock);
        const bool complete = session.token.isNotEmpty() && session.userId.isNotEmpty() && session.email.isNotEmpty();
        const bool valid = complete && mClient.isSessionValidFor(session.expiryMs, minimumSessionMinutes);
        guard.unlock();
        if (valid)
        {
            if (action)
                action();
            return;
        }
    }

    const auto email = mAccount != nullptr ? mAccount->getEmail() : juce::String();
    if (email.isEmpty())
    {
        showErrorAlert(component, "Please log-in through the account section first.");
        return;
    }

    // The job works on copies; every result is handed to the message thread, which alone checks that the
    // component and the manager still exist.
    juce::Component::SafePointer<juce::Component> target(&component);
    std::weak_ptr<MarivoManager*> manager = alive;
    auto job = [client = mClient, account = mAccount, email, target, manager, action = std::move(action),
                allowSignUp]() mutable
    {
        const auto credentialError = account->checkCredentials(true);
        if (credentialError.isNotEmpty())
        {
            juce::MessageManager::callAsync([target, credentialError] {
                if (target != nullptr)
                    showErrorAlert(*target, credentialError);
            });
            return;
        }

        MarivoLoginReply reply;
        const auto result = client.login(account->getAccessToken(), reply);
        if (result.wasOk())
        {
            MarivoClient::setSessionToken(getExchangeSession(), reply.token, email, reply.userName);
            juce::MessageManager::callAsync([target, action = std::move(action)] {
                if (target != nullptr && action)
                    action();
            });
            return;
        }
        if (reply.statusCode == 404)
        {
            if (allowSignUp)
                juce::MessageManager::callAsync([target, manager, action = std::move(action)]() mutable {
                    const auto owner = manager.lock();
                    if (target != nullptr && owner != nullptr)
                        (*owner)->showUsernameSignUp(*target, std::move(action));
                });
            return;
        }
        juce::MessageManager::callAsync([target, error = result.getErrorMessage()] {
            if (target != nullptr)
                showErrorAlert(*target, error);
        });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Authenticating", std::move(job), true, &component, true))
        ->launch(juce::Thread::Priority::normal);
}

void MarivoManager::showUsernameSignUp(juce::Component& component, std::function<void()> continuation)
{
    if (signUpStarter)
        signUpStarter(component, std::move(continuation));
    else
        juce::Logger::writeToLog("Username sign-up is not available");
}

void MarivoManager::componentBeingDeleted(juce::Component& component)
{
    if (mSignUpAlert != nullptr && mSignUpAlert->getParentComponent() == &component)
    {
        component.removeComponentListener(this);
        mSignUpAlert.reset();
        mRegisterWindow.reset();
    }
}

std::string getLoggedUserName()
{
    const auto copyName = [](LoginSession& session) {
        const std::lock_guard guard(session.lock);
        return session.userName;
    };
    const auto usable = [](const juce::String& name) { return name.isNotEmpty() && !name.containsChar('#'); };
    if (const auto exchangeName = copyName(getExchangeSession()); usable(exchangeName))
        return exchangeName.toStdString();
    if (const auto accountName = copyName(getAccountSession()); usable(accountName))
        return accountName.toStdString();
    return {};
}

} // namespace Ferrox
