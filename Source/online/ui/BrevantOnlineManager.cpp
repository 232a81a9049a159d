/*
 * Ties one processor to the online services. install registers a factory that builds this manager
 * for a processor; the constructor sets up the exchange bridge first and takes the report handler
 * and the account session from it. Standard exceptions thrown while the bridge or the
 * configuration sync is made are caught, logged and turned into a null pointer, so callers must
 * take null as being offline.
 */
#include "online/ui/BrevantOnlineManager.h"

#include "online/BrevantMarivoImpl.h"

#include <exception>

namespace Ferrox
{

// The order matters: the bridge receives pointers to host and traces, and the report handler and
// the account are both read from marivo, which has to be complete before them.
BrevantOnlineManager::BrevantOnlineManager(const ProcessorServices::OnlineManagerContext& context)
    : host(context.processor, context.traceManager)
    , traces(context.traceManager)
    , marivo(std::make_unique<BrevantMarivoImpl>(&host, &traces))
    , reportHandler(marivo.getExtendedReportHandler())
    , account(AutoLoginOnlineAccount::getShared(marivo.mLoginManager))
{
}

BrevantOnlineManager::~BrevantOnlineManager() = default;

std::uint32_t BrevantOnlineManager::nextInstanceNumber()
{
    return static_cast<std::uint32_t>(reportHandler->nextPluginInstanceId());
}

void BrevantOnlineManager::enqueueReport(const online::ExtendedPluginProcReport& report) noexcept
{
    reportHandler->pushReport(report);
}

SyncConfigStore* BrevantOnlineManager::getSyncConfig()
{
    try
    {
        return &marivo.getSyncConfigManager();
    }
    catch (const std::exception& error)
    {
        // The account's local database cannot be opened: the favourites stay local, as offline.
        juce::Logger::writeToLog(juce::String("Configuration sync unavailable: ") + error.what());
        return nullptr;
    }
}

void BrevantOnlineManager::install()
{
    ProcessorServices::setOnlineManagerFactory(
        [](const ProcessorServices::OnlineManagerContext& context) -> std::unique_ptr<ProcessorOnlineManager>
        {
            try
            {
                return std::make_unique<BrevantOnlineManager>(context);
            }
            catch (const std::exception& error)
            {
                // The session's local database (usage reports) cannot be opened: the processor runs offline
                // rather than failing to load.
                juce::Logger::writeToLog(juce::String("Online services unavailable: ") + error.what());
                return nullptr;
            }
        });
}

} // namespace Ferrox
