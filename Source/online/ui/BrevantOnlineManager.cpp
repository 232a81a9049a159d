#include "online/ui/BrevantOnlineManager.h"

#include "online/BrevantMarivoImpl.h"

namespace Ferrox
{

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
    return &marivo.getSyncConfigManager();
}

void BrevantOnlineManager::install()
{
    ProcessorServices::setOnlineManagerFactory([](const ProcessorServices::OnlineManagerContext& context)
                                               { return std::make_unique<BrevantOnlineManager>(context); });
}

} // namespace Ferrox
