#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

/** A self-deleting background job that shows a progress alert (a child of the parent view) while a function
    runs on a worker thread. The caller creates it with new, calls launch() and keeps no pointer.

    The worker runs the job, then deletes the alert under the message-manager lock; the 100 ms timer deletes the
    object at its first tick after the thread has ended. The object is never destroyed while its thread runs:
    requestStop() waits up to the stop time-out and, if the job ignores the request, leaves the deletion to the
    timer (logged). Escape does not dismiss the alert.

    @code
    (new MyThreadWithProgressWindowSelfDestruct("Loading", [] { loadPacks(); }, true, this, true))
        ->launch(juce::Thread::Priority::normal);
    @endcode
*/
class MyThreadWithProgressWindowSelfDestruct : public juce::Thread, private juce::Timer
{
public:
    /** @messageThread */
    MyThreadWithProgressWindowSelfDestruct(const juce::String& title, std::function<void()> job, bool showProgress,
                                           juce::Component* parent, bool spinner);

    /** Starts the worker, the timer and shows the alert. @messageThread */
    void launch(juce::Thread::Priority priority);

    /** Asks the job to stop and waits up to the stop time-out; deletes the object when the thread has ended,
        otherwise the timer deletes it once the job returns. The object may be gone on return. @messageThread */
    void requestStop();

    /** The alert while it is shown (null once the job has finished). @messageThread */
    [[nodiscard]] juce::AlertWindow* getAlertWindow() const noexcept { return alertWindow.get(); }

    /** Objects alive in the process (for tests and leak checks). @anyThread */
    [[nodiscard]] static int getNumLiveInstances() noexcept { return liveInstances.load(); }

    /** How long requestStop() waits for the thread (5000 ms by default) before leaving it to finish. */
    void setStopTimeoutMs(int ms) noexcept { stopTimeoutMs = ms; }

    /** JUCE kills a thread that outlives a stop's time-out; requestStop() asks and never kills. */
    bool stopThread(int timeOutMilliseconds) = delete;

private:
    ~MyThreadWithProgressWindowSelfDestruct() override;
    void run() override;
    void timerCallback() override;

    double progress = -1.0;
    std::unique_ptr<juce::AlertWindow> alertWindow;
    std::unique_ptr<juce::ProgressBar> progressComponent;
    std::function<void()> job;
    int stopTimeoutMs = 5000;

    static inline std::atomic<int> liveInstances { 0 };
};
