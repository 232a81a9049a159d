#pragma once

#include "neural_tracer/training/TrainingSession.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Ferrox::test
{

/** Counts a session's status and model callbacks and lets a test wait for them. */
struct SessionReports
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<juce::String> statuses;
    std::vector<nlohmann::json> models;

    void attach(TrainingSession& session)
    {
        session.setCpuThreadCount(2);
        session.setModelCallback(
            [this](const nlohmann::json& json)
            {
                const std::lock_guard<std::mutex> guard(lock);
                models.push_back(json);
            });
        session.setStatusCallback(
            [this](const juce::String& text)
            {
                {
                    const std::lock_guard<std::mutex> guard(lock);
                    statuses.push_back(text);
                }
                changed.notify_all();
            });
    }

    /** Waits until the session is idle after at least one status report. */
    bool waitForEnd(TrainingSession& session, int seconds = 120)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(seconds),
                                [&] { return !statuses.empty() && session.isIdle(); });
    }
};

} // namespace Ferrox::test
