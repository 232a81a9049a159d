/*
 * Adapts the account session to the interface that the usage report handler works with, by
 * forwarding calls to the session manager and its client. getHandler ties the pieces together: it
 * fetches the session's storage, wraps the session and passes both to the handler's own
 * getInstance.
 */
#include "online/usage/AccountUsageReporting.h"

#include "online/AutoLoginManager.h"
#include "online/storage/DbStorage.h"

namespace Ferrox::online
{

AccountUsageReporting::AccountUsageReporting(std::shared_ptr<AutoLoginManager> managerToUse)
    : manager(std::move(managerToUse))
{
}

std::string AccountUsageReporting::getLoggedUserEmail()
{
    return Ferrox::getLoggedUserEmail();
}

void AccountUsageReporting::refreshSession()
{
    manager->refreshSession(false);
}

std::string AccountUsageReporting::postUsageReports(const std::string& body)
{
    int statusCode = 0;
    const auto result = manager->getClient().postUsageReports(body, statusCode);
    if (result.wasOk())
        return {};
    // The caller reads an empty string as success, so a failure without a message needs a text of
    // its own.
    const auto error = result.getErrorMessage().toStdString();
    return error.empty() ? std::string("Request failed") : error;
}

std::string AccountUsageReporting::getApiId()
{
    return manager->getClient().getConfig().texts[MarivoClientConfig::apiId].toStdString();
}

juce::ActionBroadcaster& AccountUsageReporting::getActionBroadcaster()
{
    return *manager;
}

std::shared_ptr<ExtendedReportHandler> AccountUsageReporting::getHandler(std::shared_ptr<AutoLoginManager> session)
{
    // Fetched in a statement of its own, because the next one moves the session away.
    auto storage = DbStorage::getInstance(session);
    return ExtendedReportHandler::getInstance(std::make_shared<AccountUsageReporting>(std::move(session)),
                                              std::move(storage));
}

} // namespace Ferrox::online
