#pragma once

#include "online/ui/AutoLoginOnlineAccount.h"
#include "online/ui/MarivoManager.h"
#include "online/ui/ProcessorMarivoSeams.h"
#include "processor/ProcessorServices.h"

#include <memory>

namespace Ferrox
{

/** The online services of one processor: a MarivoManager over a new BrevantMarivoImpl for the processor and its
    trace manager, the process's account session (shared by every processor), the shared usage-report handler
    and the account's configuration sync.

    Built and destroyed on the message thread with the processor; enqueueReport alone runs on the audio thread.
    The editor reaches the exchange through getMarivoManager(). */
class BrevantOnlineManager final : public ProcessorOnlineManager
{
public:
    explicit BrevantOnlineManager(const ProcessorServices::OnlineManagerContext& context);
    ~BrevantOnlineManager() override;

    [[nodiscard]] std::shared_ptr<OnlineAccount> getAccount() override { return account; }
    /** The report handler's next instance number. */
    [[nodiscard]] std::uint32_t nextInstanceNumber() override;
    /** Hands the record to the report handler's lock-free queue (dropped when full). @realtime */
    void enqueueReport(const online::ExtendedPluginProcReport& report) noexcept override;
    /** The account session's configuration sync (made on first use). */
    [[nodiscard]] SyncConfigStore* getSyncConfig() override;
    [[nodiscard]] MarivoManager* getMarivoManager() noexcept override { return &marivo; }

    /** The shared report handler this processor's records go to. */
    [[nodiscard]] const std::shared_ptr<online::ExtendedReportHandler>& getReportHandler() const noexcept
    {
        return reportHandler;
    }

    /** Makes every new processor build this manager (the deliverables call it once, before the first processor).
        @messageThread */
    static void install();

private:
    // The bridge's two seams outlive the bridge, which the MarivoManager owns.
    ProcessorMarivoHost host;
    TraceManagerLibrary traces;
    MarivoManager marivo;
    std::shared_ptr<online::ExtendedReportHandler> reportHandler;
    std::shared_ptr<AutoLoginOnlineAccount> account;
};

} // namespace Ferrox
