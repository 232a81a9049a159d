/*
 * Binds four pollers to one account session. They take this object as their owner, and its
 * overrides hand them the session's client, job pool and broadcaster through the shared manager.
 */
#include "online/pollers/AccountPollers.h"

#include "online/AutoLoginManager.h"

namespace Ferrox::online
{

AccountPollers::AccountPollers(std::shared_ptr<AutoLoginManager> managerToUse, OnlineClock& clock)
    : announcements(*this, clock)
    , downloadableContent(*this, clock)
    , popularPacks(*this, clock)
    , broadcastData(*this, clock)
    , manager(std::move(managerToUse))
{
}

AccountPollers::~AccountPollers()
{
    // The wait belongs in the destructor body: members are destroyed after it, `manager` first,
    // and a running job may still need both its poller and the session. The result is discarded,
    // so destruction goes on either way.
    for (const BaseManagerExtension* poller : { static_cast<const BaseManagerExtension*>(&announcements),
                                                static_cast<const BaseManagerExtension*>(&downloadableContent),
                                                static_cast<const BaseManagerExtension*>(&popularPacks),
                                                static_cast<const BaseManagerExtension*>(&broadcastData) })
        (void)poller->waitUntilIdle(130000);
}

void AccountPollers::refreshIfStarted()
{
    // With a one-thread pool, the order of these calls decides which request runs first.
    downloadableContent.refreshIfStarted();
    announcements.refreshIfStarted();
    popularPacks.refreshIfStarted();
    broadcastData.refreshIfStarted();
}

MarivoClient& AccountPollers::getPollerClient()
{
    return manager->getClient();
}

juce::ThreadPool& AccountPollers::getPollerJobPool()
{
    return manager->getJobPool();
}

juce::ActionBroadcaster& AccountPollers::getPollerBroadcaster()
{
    return *manager;
}

void AccountPollers::refreshPollerSession()
{
    manager->refreshSession(false);
}

} // namespace Ferrox::online
