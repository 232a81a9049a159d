#include "processor/ProcessorServices.h"

#include <mutex>

namespace
{
/** Function-local, so a deliverable may install its factories from static initialisation in another file. */
struct Factories
{
    std::mutex lock;
    ProcessorServices::OnlineManagerFactory online;
    ProcessorServices::TracingManagerFactory tracing;
};

Factories& factories()
{
    static Factories instance;
    return instance;
}

std::shared_ptr<OnlineAccount> sharedOfflineAccount()
{
    static std::mutex lock;
    static std::weak_ptr<OnlineAccount> holder;
    const std::scoped_lock scoped(lock);
    // The weak pointer does not keep the account alive: after the last holder lets go, lock()
    // gives null and the next caller builds a new one. The mutex stops two callers from each
    // building their own.
    auto account = holder.lock();
    if (account == nullptr)
    {
        account = std::make_shared<OfflineAccount>();
        holder = account;
    }
    return account;
}
} // namespace

OfflineOnlineManager::OfflineOnlineManager()
    : account(sharedOfflineAccount())
{
}

std::uint32_t OfflineOnlineManager::nextInstanceNumber()
{
    // Shared by all offline managers in the process; the pre-increment makes the first number 1,
    // the next 2.
    static std::atomic<std::uint32_t> counter { 0 };
    return ++counter;
}

StandInTracingManager::StandInTracingManager(ParameterCallback parameterCallback, MetadataCallback metadataCallback)
    : parameter(std::move(parameterCallback))
    , metadata(std::move(metadataCallback))
{
}

namespace ProcessorServices
{
void setOnlineManagerFactory(OnlineManagerFactory factory)
{
    auto& f = factories();
    const std::scoped_lock scoped(f.lock);
    f.online = std::move(factory);
}

void setTracingManagerFactory(TracingManagerFactory factory)
{
    auto& f = factories();
    const std::scoped_lock scoped(f.lock);
    f.tracing = std::move(factory);
}

std::unique_ptr<ProcessorOnlineManager> makeOnlineManager()
{
    auto& f = factories();
    const std::scoped_lock scoped(f.lock);
    if (f.online)
        if (auto made = f.online())
            return made;
    return std::make_unique<OfflineOnlineManager>();
}

std::unique_ptr<ProcessorTracingManager> makeTracingManager(const TracingManagerContext& context)
{
    TracingManagerFactory factory;
    {
        auto& f = factories();
        const std::scoped_lock scoped(f.lock);
        // Taking a copy lets a setter replace the installed factory while this one runs, and lets
        // the factory itself call the setters without deadlock.
        factory = f.tracing;
    }
    // Called unlocked: the real manager pushes its whole trace program to the callbacks while it is built.
    if (factory)
        if (auto made = factory(context))
            return made;
    return std::make_unique<StandInTracingManager>(context.parameter, context.metadata);
}
} // namespace ProcessorServices
