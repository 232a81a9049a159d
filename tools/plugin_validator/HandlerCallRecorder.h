#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <thread>
#include <vector>

namespace Ferrox::validator
{

/** Records what a hosted instance tells its host about its parameters, with the thread each call arrives on and
    whether the parameter's gesture was open: every value the host hears of (a component handler's performEdit,
    or a value the plug-in reports from its processing) and every gesture (beginEdit, endEdit). JUCE's VST3 host
    turns those calls into the hosted parameters' gesture and value callbacks, which this listens to.

    A call is a fault when it arrives off the host's message thread, when a value arrives outside an open gesture
    of its parameter, when a gesture ends that never began, and when a gesture is still open at finish(). A value
    JUCE's host re-reads after the plug-in asked for a restart (it resets its parameters, then reports the program
    and the parameter info changed, on the message thread) is a re-read, not a call of the plug-in's.

    @code
    HandlerCallRecorder recorder(*plugin);
    // ... blocks on a thread that first calls recorder.setAudioThread(), the message loop run in short stretches,
    // each followed by recorder.settle() ...
    const auto tally = recorder.finish();
    @endcode
    @anyThread (construct, settle and finish on the message thread) */
class HandlerCallRecorder final : private juce::AudioProcessorListener
{
public:
    explicit HandlerCallRecorder(juce::AudioPluginInstance& plugin);
    ~HandlerCallRecorder() override;

    /** Names the calling thread the host's audio thread, for the descriptions. */
    void setAudioThread();

    /** Ends a stretch of the message loop: the values heard on the message thread since the last stretch that no
        re-read followed are the plug-in's own. @messageThread */
    void settle();

    struct Tally
    {
        int calls = 0;
        int offMessageThread = 0;
        int outsideGesture = 0;
        int gesturesLeftOpen = 0;
        int reReads = 0;
        /** The first fault: which call, on which thread. */
        juce::String firstFault;

        [[nodiscard]] int faults() const noexcept { return offMessageThread + outsideGesture + gesturesLeftOpen; }
        Tally& operator+=(const Tally& other);
    };

    /** Stops listening and returns what was recorded, counting the gestures still open. @messageThread */
    [[nodiscard]] Tally finish();

private:
    struct HeldValue
    {
        int index;
        juce::String thread;
    };

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    void gestureChanged(int index, bool starting);
    /** Counts the held message-thread values as the plug-in's calls. Under the lock. */
    void countHeldValues();
    void fault(int& counter, const juce::String& what);
    [[nodiscard]] juce::String describeCallingThread() const;
    [[nodiscard]] juce::String parameterName(int index) const;

    juce::AudioPluginInstance& plugin;
    std::mutex lock;
    std::vector<bool> gestureOpen;
    std::vector<HeldValue> held;
    std::thread::id audioThread;
    bool listening = true;
    Tally tally;
};

} // namespace Ferrox::validator
