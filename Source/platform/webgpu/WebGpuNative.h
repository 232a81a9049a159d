#pragma once

#include "platform/webgpu/WebGpuLibrary.h"

#include <functional>

namespace Ferrox::webgpu
{

/**
    The three native services the tensor backend needs beyond webgpu.h, built over the standard
    calls: a process-wide log callback and log level over the device's logging callback, and a
    blocking poll that waits on a pending future.
*/

/** Log levels of the process-wide callback: 1 error, 2 warning, 3 information, 4 debug, 5 trace. */
enum LogLevel : int
{
    logOff = 0,
    logError = 1,
    logWarn = 2,
    logInfo = 3,
    logDebug = 4,
    logTrace = 5,
};

/** Receives one message of the implementation at a level that passes the log level. @anyThread */
using LogCallback = void (*)(int level, const char* message);

/** Installs the process-wide log callback (none: messages are dropped). @anyThread */
void setLogCallback(LogCallback callback) noexcept;
/** Sets the process-wide log level: messages above it are dropped. @anyThread */
void setLogLevel(int level) noexcept;

/** Hands one message of the implementation's own logging to the callback when its level passes. @anyThread */
void deliverDeviceLog(WGPULoggingType type, const char* message);

/** Routes the device's own logging through the process-wide callback and level. */
void attachLogging(const Functions& api, WGPUDevice device);

/**
    Blocking poll: processes the instance's events on the calling thread (callbacks run here)
    until done() answers true or timeoutSeconds pass. True when done() became true.
*/
[[nodiscard]] bool pollUntil(const Functions& api, WGPUInstance instance, const std::function<bool()>& done,
                             double timeoutSeconds);

/**
    Blocking device poll: waits until the work submitted to queue so far has finished, or
    timeoutSeconds pass. True when the queue is empty.
*/
[[nodiscard]] bool pollQueueEmpty(const Functions& api, WGPUInstance instance, WGPUQueue queue, double timeoutSeconds);

} // namespace Ferrox::webgpu
