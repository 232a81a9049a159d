#pragma once

#include "online/usage/ExtendedReportHandler.h"

#include <memory>

namespace Ferrox
{
class AutoLoginManager;
}

namespace Ferrox::online
{

/** The usage report handler's view of the account session: its e-mail, token refresh, client and broadcaster.
    Holds the session for as long as the handler lives. */
class AccountUsageReporting final : public UsageReportAccount
{
public:
    explicit AccountUsageReporting(std::shared_ptr<AutoLoginManager> manager);

    std::string getLoggedUserEmail() override;
    void refreshSession() override;
    std::string postUsageReports(const std::string& body) override;
    std::string getApiId() override;
    juce::ActionBroadcaster& getActionBroadcaster() override;

    /** The process's handler for this account session, on the session's local database. */
    [[nodiscard]] static std::shared_ptr<ExtendedReportHandler> getHandler(std::shared_ptr<AutoLoginManager> manager);

private:
    std::shared_ptr<AutoLoginManager> manager;
};

} // namespace Ferrox::online
