#pragma once

#include "online/usage/ExtendedReportHandler.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** An account session for the usage handler: a settable e-mail and a scripted usage-report request. */
class FakeUsageAccount final : public Ferrox::online::UsageReportAccount
{
public:
    std::string getLoggedUserEmail() override
    {
        const std::lock_guard guard(mutex);
        return email;
    }
    void refreshSession() override {}
    std::string getApiId() override { return "api-id"; }
    juce::ActionBroadcaster& getActionBroadcaster() override { return broadcaster; }

    std::string postUsageReports(const std::string& body) override
    {
        std::function<std::string()> script;
        {
            const std::lock_guard guard(mutex);
            bodies.push_back(body);
            script = answer;
        }
        changed.notify_all();
        return script ? script() : std::string();
    }

    void setEmail(std::string text)
    {
        const std::lock_guard guard(mutex);
        email = std::move(text);
    }

    [[nodiscard]] std::vector<std::string> getBodies()
    {
        const std::lock_guard guard(mutex);
        return bodies;
    }

    [[nodiscard]] bool waitForBodies(size_t count)
    {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return bodies.size() >= count; });
    }

    /** Set before the handler's threads run; called for each request (empty text: success). */
    std::function<std::string()> answer;

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::string email = "player@example.com";
    std::vector<std::string> bodies;
    juce::ActionBroadcaster broadcaster;
};

/** A report of `numSamples` at `sampleRate` using the given entity ids (flags: main for the first). */
inline Ferrox::online::ExtendedPluginProcReport makeReport(std::int32_t instance, std::int32_t sampleRate,
                                                           std::int32_t numSamples,
                                                           const std::vector<std::string>& entityIds,
                                                           std::int64_t timestampMs = 1000)
{
    Ferrox::online::ExtendedPluginProcReport report;
    report.mTimestampMs = timestampMs;
    report.mSampleRate = sampleRate;
    report.mNumSamples = numSamples;
    report.mPluginInstanceId = instance;
    report.mSystemInformationWrapperType = 6;
    report.mSystemInformationOsType = 0x2000;
    report.mSystemInformationHostType = 0;
    for (size_t i = 0; i < entityIds.size(); ++i)
    {
        Ferrox::online::UsageEntity entity;
        entity.mId = entityIds[i];
        entity.mIsMainEntity = i == 0;
        report.addEntity(entity);
    }
    return report;
}

} // namespace Ferrox::test
