#include "core/FerroxThread.h"

#include <juce_core/juce_core.h>

#include <chrono>

namespace Ferrox
{

Thread::Thread(const String& threadName, Runnable* task)
    : name(threadName)
    , runnable(task)
{
}

Thread::~Thread()
{
    const std::lock_guard<std::mutex> control(controlLock);
    stopRequested = true;
    waitLocked(-1);
}

void Thread::startThread()
{
    const std::lock_guard<std::mutex> control(controlLock);
    if (running)
        return;

    // A task that has returned still has its std::thread to be joined; that is immediate.
    if (worker.joinable())
        worker.join();

    stopRequested = false;
    running = true;
    try
    {
        worker = std::thread([this] { threadEntry(); });
    }
    catch (const std::system_error& error)
    {
        running = false;
        juce::Logger::writeToLog("Thread \"" + name.toJuceString() + "\" could not start: " + error.what());
    }
}

bool Thread::stopThread(int timeoutMs)
{
    const std::lock_guard<std::mutex> control(controlLock);
    if (!running && !worker.joinable())
        return true;

    stopRequested = true;
    if (waitLocked(timeoutMs))
        return true;

    juce::Logger::writeToLog("Thread \"" + name.toJuceString() + "\" did not stop within " + juce::String(timeoutMs) +
                             " ms; it is left running");
    return false;
}

bool Thread::waitForThreadToExit(int timeoutMs)
{
    const std::lock_guard<std::mutex> control(controlLock);
    return waitLocked(timeoutMs);
}

bool Thread::waitLocked(int timeoutMs)
{
    {
        std::unique_lock<std::mutex> state(stateLock);
        const auto hasFinished = [this] { return !running.load(); };
        if (timeoutMs < 0)
            finished.wait(state, hasFinished);
        else if (!finished.wait_for(state, std::chrono::milliseconds(timeoutMs), hasFinished))
            return false;
    }
    if (worker.joinable())
        worker.join();
    return true;
}

void Thread::run()
{
    if (runnable != nullptr)
        runnable->run();
}

void Thread::threadEntry()
{
    juce::Thread::setCurrentThreadName(name.toJuceString());
    try
    {
        run();
    }
    catch (const std::exception& error)
    {
        // An exception must not end the process from a worker; the task is over either way.
        juce::Logger::writeToLog("Thread \"" + name.toJuceString() + "\" ended with an exception: " + error.what());
    }
    catch (...)
    {
        juce::Logger::writeToLog("Thread \"" + name.toJuceString() + "\" ended with an unknown exception");
    }

    {
        const std::lock_guard<std::mutex> state(stateLock);
        running = false;
    }
    finished.notify_all();
}

} // namespace Ferrox
