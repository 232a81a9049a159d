/*
 * Keeps one log callback and one log level for the whole process and turns the event-driven WebGPU
 * calls into blocking waits. Device messages enter through deviceLog, are translated to the
 * backend's levels and are filtered before the callback sees them. pollQueueEmpty registers a
 * completion callback and lets pollUntil pump the instance's events until that callback has set
 * its flags or the time is up.
 */
#include "platform/webgpu/WebGpuNative.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Ferrox::webgpu
{
namespace
{
std::atomic<LogCallback> logCallback { nullptr };
std::atomic<int> logLevel { logWarn };

// The two scales run in opposite directions: Error is 4 in the device's enum but logError is 1, so
// casting the number would invert the filter.
int levelOf(WGPULoggingType type) noexcept
{
    switch (type)
    {
        case WGPULoggingType_Error:
            return logError;
        case WGPULoggingType_Warning:
            return logWarn;
        case WGPULoggingType_Info:
            return logInfo;
        case WGPULoggingType_Verbose:
            return logDebug;
    }
    return logTrace;
}

void deviceLog(WGPULoggingType type, WGPUStringView message, void*, void*)
{
    deliverDeviceLog(type, toString(message).c_str());
}

struct WorkDone
{
    std::atomic<bool> finished { false };
    std::atomic<bool> ok { false };
};

void onWorkDone(WGPUQueueWorkDoneStatus status, WGPUStringView, void* userdata1, void*)
{
    auto* const done = static_cast<WorkDone*>(userdata1);
    // ok is stored before finished: the waiter reads ok once it sees finished, so the reverse
    // order could show it a stale result.
    done->ok = status == WGPUQueueWorkDoneStatus_Success;
    done->finished = true;
}
} // namespace

void deliverDeviceLog(WGPULoggingType type, const char* message)
{
    const int level = levelOf(type);
    const LogCallback callback = logCallback.load();
    // At logWarn (2) an error (1) passes and an information message (3) is dropped.
    if (callback != nullptr && level <= logLevel.load())
        callback(level, message);
}

void setLogCallback(LogCallback callback) noexcept
{
    logCallback = callback;
}

void setLogLevel(int level) noexcept
{
    logLevel = level;
}

void attachLogging(const Functions& api, WGPUDevice device)
{
    WGPULoggingCallbackInfo info {};
    info.callback = &deviceLog;
    api.deviceSetLoggingCallback(device, info);
}

bool pollUntil(const Functions& api, WGPUInstance instance, const std::function<bool()>& done, double timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (int round = 0;; ++round)
    {
        api.instanceProcessEvents(instance);
        // done() is tested before the deadline, so even a zero time-out processes events and
        // checks once.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The device works on its own threads: spin briefly, then give the processor back.
        if (round > 64)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        else
            std::this_thread::yield();
    }
}

bool pollQueueEmpty(const Functions& api, WGPUInstance instance, WGPUQueue queue, double timeoutSeconds)
{
    // Heap-held: a time-out leaves the callback pending, and it may still run in a later poll.
    auto* const done = new WorkDone;
    WGPUQueueWorkDoneCallbackInfo info {};
    info.mode = WGPUCallbackMode_AllowProcessEvents;
    info.callback = &onWorkDone;
    info.userdata1 = done;
    (void)api.queueOnSubmittedWorkDone(queue, info);
    const bool finished = pollUntil(
        api, instance, [done] { return done->finished.load(); }, timeoutSeconds);
    if (!finished)
        return false; // leaked on purpose: the pending callback still owns it
    const bool ok = done->ok.load();
    delete done;
    return ok;
}

} // namespace Ferrox::webgpu
