/*
 * Sorts the parameter callbacks of a hosted plug-in into calls, faults and re-reads. A value heard
 * on the message thread outside a gesture cannot be judged on arrival, so it is held: a restart
 * report turns it into a re-read, while settle(), finish(), a gesture or another change report
 * turns it into a fault. The callbacks may come from several threads, so one mutex guards the held
 * values, the gesture flags and the tally.
 */
#include "HandlerCallRecorder.h"

#if JUCE_LINUX || JUCE_BSD
 #include <pthread.h>
#endif

namespace Ferrox::validator
{

// The gesture flags are sized once, from the parameter count at this moment; a later index beyond
// them is treated as having no open gesture.
HandlerCallRecorder::HandlerCallRecorder(juce::AudioPluginInstance& pluginToWatch)
    : plugin(pluginToWatch)
    , gestureOpen(size_t(pluginToWatch.getParameters().size()), false)
{
    plugin.addListener(this);
}

// finish() clears the flag, so the listener is removed here only when finish() was not called.
HandlerCallRecorder::~HandlerCallRecorder()
{
    if (listening)
        plugin.removeListener(this);
}

// Keeps the left side's first fault when there is one, so summing the runs in order preserves the
// earliest description.
HandlerCallRecorder::Tally& HandlerCallRecorder::Tally::operator+=(const Tally& other)
{
    if (firstFault.isEmpty())
        firstFault = other.firstFault;
    calls += other.calls;
    offMessageThread += other.offMessageThread;
    outsideGesture += other.outsideGesture;
    gesturesLeftOpen += other.gesturesLeftOpen;
    reReads += other.reReads;
    return *this;
}

void HandlerCallRecorder::setAudioThread()
{
    const std::lock_guard<std::mutex> scoped(lock);
    audioThread = std::this_thread::get_id();
}

void HandlerCallRecorder::settle()
{
    const std::lock_guard<std::mutex> scoped(lock);
    countHeldValues();
}

HandlerCallRecorder::Tally HandlerCallRecorder::finish()
{
    if (listening)
        plugin.removeListener(this);
    listening = false;

    const std::lock_guard<std::mutex> scoped(lock);
    countHeldValues();
    for (size_t i = 0; i < gestureOpen.size(); ++i)
        if (gestureOpen[i])
            fault(tally.gesturesLeftOpen, "a gesture of \"" + parameterName(int(i)) + "\" left open");
    return tally;
}

// Off the message thread a value is a fault at once, even inside an open gesture. On it, a value
// inside a gesture is a plain call and the rest wait in the held list.
void HandlerCallRecorder::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float)
{
    const bool onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    const std::lock_guard<std::mutex> scoped(lock);
    if (!onMessageThread)
    {
        ++tally.calls;
        fault(tally.offMessageThread, "a value of \"" + parameterName(index) + "\" " + describeCallingThread());
        return;
    }
    if (index >= 0 && size_t(index) < gestureOpen.size() && gestureOpen[size_t(index)])
    {
        ++tally.calls;
        return;
    }
    // Outside a gesture: an edit of the plug-in's unless a re-read follows.
    held.push_back({ index, describeCallingThread() });
}

void HandlerCallRecorder::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    const bool onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    const std::lock_guard<std::mutex> scoped(lock);
    // JUCE's host reports a restart so once it has reset its parameters to the controller's values.
    if (onMessageThread && details.programChanged && details.parameterInfoChanged)
    {
        // Three held values followed by this report add 3 to reReads and leave calls and the fault
        // counts alone.
        tally.reReads += int(held.size());
        held.clear();
        return;
    }
    countHeldValues();
}

void HandlerCallRecorder::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    gestureChanged(index, true);
}

void HandlerCallRecorder::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    gestureChanged(index, false);
}

// Held values are counted before the flag changes, so a gesture that begins after a value cannot
// excuse it. An end that never began and also arrives off the message thread counts as two faults
// but one call.
void HandlerCallRecorder::gestureChanged(int index, bool starting)
{
    const bool onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    const std::lock_guard<std::mutex> scoped(lock);
    countHeldValues();
    ++tally.calls;
    const auto what = juce::String(starting ? "a gesture begun on \"" : "a gesture ended on \"") + parameterName(index)
                      + "\" ";
    if (!onMessageThread)
        fault(tally.offMessageThread, what + describeCallingThread());
    const bool known = index >= 0 && size_t(index) < gestureOpen.size();
    if (!starting && !(known && gestureOpen[size_t(index)]))
        fault(tally.outsideGesture, what + "that never began");
    if (known)
        gestureOpen[size_t(index)] = starting;
}

// The caller must already hold the lock; std::mutex is not recursive, so taking it here again
// would deadlock.
void HandlerCallRecorder::countHeldValues()
{
    for (const auto& value : held)
    {
        ++tally.calls;
        fault(tally.outsideGesture, "a value of \"" + parameterName(value.index) + "\" outside a gesture " + value.thread);
    }
    held.clear();
}

void HandlerCallRecorder::fault(int& counter, const juce::String& what)
{
    if (tally.firstFault.isEmpty())
        tally.firstFault = what;
    ++counter;
}

// The message thread is tested first, so it is named so even if it also does the processing. Until
// setAudioThread() runs, audioThread is a default id that matches no running thread.
juce::String HandlerCallRecorder::describeCallingThread() const
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        return "on the message thread";
    if (std::this_thread::get_id() == audioThread)
        return "on the audio thread (from the plug-in's processing)";
#if JUCE_LINUX || JUCE_BSD
    char name[32] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) == 0 && name[0] != 0)
        return "on the thread \"" + juce::String(name) + "\"";
#endif
    return "on another thread";
}

juce::String HandlerCallRecorder::parameterName(int index) const
{
    const auto& parameters = plugin.getParameters();
    return index >= 0 && index < parameters.size() ? parameters[index]->getName(64) : "#" + juce::String(index);
}

} // namespace Ferrox::validator
