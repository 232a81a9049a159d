#include "processor/ProcessorServices.h"

#include <mutex>

namespace
{
std::mutex factoryLock;
ProcessorServices::TracingManagerFactory tracingFactory;

/** Made on first use: a deliverable installs its factory during static initialisation, possibly before this
    file's own objects are initialised. */
ProcessorServices::OnlineManagerFactory& onlineFactory()
{
    static ProcessorServices::OnlineManagerFactory factory;
    return factory;
}

std::shared_ptr<OnlineAccount> sharedOfflineAccount()
{
    static std::mutex lock;
    static std::weak_ptr<OnlineAccount> holder;
    const std::scoped_lock scoped(lock);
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
    static std::atomic<std::uint32_t> counter { 0 };
    return ++counter;
}

ProcessorTracingManager::ProcessorTracingManager(ParameterCallback parameterCallback, MetadataCallback metadataCallback)
    : parameter(std::move(parameterCallback))
    , metadata(std::move(metadataCallback))
{
}

const TonestackModelTable& TonestackModelTable::getInstance()
{
    static const TonestackModelTable table = []
    {
        TonestackModelTable t;
        t.add("TonestackModelGenericAmp", { 0, "Generic Amp", 0, 0 });
        return t;
    }();
    return table;
}

const TonestackModelTable::Entry* TonestackModelTable::find(const juce::String& key) const
{
    const auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second;
}

namespace ProcessorServices
{
void setOnlineManagerFactory(OnlineManagerFactory factory)
{
    const std::scoped_lock scoped(factoryLock);
    onlineFactory() = std::move(factory);
}

void setTracingManagerFactory(TracingManagerFactory factory)
{
    const std::scoped_lock scoped(factoryLock);
    tracingFactory = std::move(factory);
}

std::unique_ptr<ProcessorOnlineManager> makeOnlineManager(const OnlineManagerContext& context)
{
    const std::scoped_lock scoped(factoryLock);
    if (const auto& factory = onlineFactory())
        if (auto made = factory(context))
            return made;
    return std::make_unique<OfflineOnlineManager>();
}

std::unique_ptr<ProcessorTracingManager> makeTracingManager(ProcessorTracingManager::ParameterCallback parameter,
                                                            ProcessorTracingManager::MetadataCallback metadata)
{
    const std::scoped_lock scoped(factoryLock);
    if (tracingFactory)
        if (auto made = tracingFactory(parameter, metadata))
            return made;
    return std::make_unique<ProcessorTracingManager>(std::move(parameter), std::move(metadata));
}
} // namespace ProcessorServices
