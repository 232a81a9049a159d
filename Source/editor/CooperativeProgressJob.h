#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A job on a worker thread behind JUCE's progress window that is never killed.

    juce::ThreadWithProgressWindow stops its thread with a time-out after which it kills it, which unwinds the
    job wherever it is and can take the process down. Here every stop asks the job to end and waits for it
    without limit: the window's own stops get no time-out, the time-out form of stopThread() is not available
    through this type, and stopJob() is the one way to stop. run() must therefore poll threadShouldExit() between
    its items. A subclass calls stopJob() first in its destructor, before the members its run() uses go.
    @code
    class ScanJob : public CooperativeProgressJob
    {
    public:
        ScanJob() : CooperativeProgressJob ("Scanning", true, nullptr) {}
        ~ScanJob() override { stopJob(); }
        void run() override { for (auto& item : items) if (threadShouldExit()) return; else scan (item); }
    };
    @endcode
    @messageThread, except run() (@worker)
*/
class CooperativeProgressJob : public juce::ThreadWithProgressWindow
{
public:
    /** A window without cancel button, centred on `centreOn` (the screen when null). */
    CooperativeProgressJob(const juce::String& title, bool hasProgressBar, juce::Component* centreOn)
        : juce::ThreadWithProgressWindow(title, hasProgressBar, false, waitWithoutLimit, {}, centreOn)
    {
    }

    ~CooperativeProgressJob() override { stopJob(); }

    /** A stop with a time-out would kill the thread when it runs out. */
    bool stopThread(int timeOutMilliseconds) = delete;

    /** Asks run() to return (waking a wait() in it) and waits until it has. */
    void stopJob()
    {
        signalThreadShouldExit();
        notify();
        (void)waitForThreadToExit(waitWithoutLimit);
    }

private:
    static constexpr int waitWithoutLimit = -1;
};
