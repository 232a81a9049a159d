#include "editor/MyThreadWithProgressWindowSelfDestruct.h"

#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"

MyThreadWithProgressWindowSelfDestruct::MyThreadWithProgressWindowSelfDestruct(const juce::String& title,
                                                                               std::function<void()> jobToRun,
                                                                               bool showProgress,
                                                                               juce::Component* parent, bool spinner)
    : juce::Thread("MyThreadWithProgressWindowSelfDestruct")
    , job(std::move(jobToRun))
{
    ++liveInstances;
    alertWindow.reset(
        makeChildAlertWindow(juce::MessageBoxIconType::NoIcon, title, {}, parent, &getPelivoLookAndFeel()));
    alertWindow->setEscapeKeyCancels(false);

    if (showProgress && spinner)
    {
        progressComponent = std::make_unique<juce::ProgressBar>(progress);
        progressComponent->setSize(30, 30);
        progressComponent->setPercentageDisplay(false);
        alertWindow->addCustomComponent(progressComponent.get());
        progressComponent->setTopLeftPosition(alertWindow->getWidth() / 2 - progressComponent->getWidth() / 2,
                                              progressComponent->getY());
    }
    else if (showProgress)
    {
        alertWindow->addProgressBarComponent(progress);
    }
}

MyThreadWithProgressWindowSelfDestruct::~MyThreadWithProgressWindowSelfDestruct()
{
    stopTimer();
    // Only reached once the thread has ended (timer or requestStop), so this wait returns at once; it has no
    // time-out, since JUCE kills a thread that outlives one.
    signalThreadShouldExit();
    (void)waitForThreadToExit(-1);
    job = nullptr;
    alertWindow.reset();
    progressComponent.reset();
    --liveInstances;
}

void MyThreadWithProgressWindowSelfDestruct::launch(juce::Thread::Priority priority)
{
    startThread(priority);
    startTimer(100);
    showAlertWindowAsync(alertWindow.get(), nullptr, true, nullptr, 4);
}

void MyThreadWithProgressWindowSelfDestruct::requestStop()
{
    signalThreadShouldExit();
    if (waitForThreadToExit(stopTimeoutMs))
    {
        delete this;
        return;
    }
    // No forced termination: the object must outlive its thread, so the timer deletes it when the job returns.
    juce::Logger::writeToLog("Progress job \"" + getThreadName() +
                             "\" still running after the stop wait; "
                             "it is deleted when the job returns");
    if (!isTimerRunning())
        startTimer(100);
}

void MyThreadWithProgressWindowSelfDestruct::run()
{
    if (job)
        job();

    // Gives up when the message thread is waiting for this thread to stop; the object then deletes the alert
    // itself on the message thread once the thread has ended.
    const juce::MessageManagerLock lock(this);
    if (lock.lockWasGained())
    {
        alertWindow.reset();
    }
}

void MyThreadWithProgressWindowSelfDestruct::timerCallback()
{
    if (isThreadRunning())
        return;
    stopTimer();
    delete this;
}
