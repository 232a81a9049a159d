// A small effect that behaves, unless the environment variable BREVANT_BROKEN_PLUGIN_MODE picks one fault:
//   "state"   setStateInformation ignores the chunk
//   "nan"     every output sample is NaN
//   "alloc"   processBlock allocates
//   "absurd"  the output is a constant of 1000
//   "tail"    the tail length grows with every block
//   "editor"  hasEditor() is true but createEditor() makes none
//   "layout"  a mono output is NaN (as if the second channel were read)
//   "parameter" gain and mix both at 0 give NaN (a division by the summed controls)
//   "thread"  a parameter change from another thread during a block makes the block NaN (values read unguarded)
//   "program" any program but the first gives NaN
//   "rates"   plays only at 44.1, 48, 96 and 192 kHz and passes silence at every other rate
//   "reprepare" re-preparing at an earlier rate after a release reuses that rate's released table: NaN
//   "automation" a parameter change rebuilds a table on the thread that delivers it, the audio thread included
//   "sweep"   a parameter change heard on the message thread rebuilds there, at once, what takes 10 ms (as a
//             response resampled on every move of a control)
//   "defer"   (and "defer-state") parameter changes are applied on a thread of its own some time after they
//             arrive: automation lands late by a varying amount, and a state saved at once lacks the change
//   "repeat"  the gain glides to a new value over a ramp that a thread of its own starts again, with the same value,
//             whenever it gets to run after the change: where the ramp is heard twice depends on that thread
//   "atoms"   the display's window-manager atoms are left missing: under an X server without a window manager
//             its editor's window sets and reads properties with atom 0
//   "notify"  each prepare has a loader thread move the gain notifying the host, as a preset applied where it
//             loaded would: the host hears of it off its message thread
//   "gesture" a timer moves the gain notifying the host on the message thread, unasked and outside a gesture
//   "reset"   reset() and a new prepare keep the echo's line: after a host's reset the echo of what played before
//             still sounds
//   "rate-history" its echo's line keeps the length of its first prepare: prepared again at another rate its echo
//             comes after the first rate's count of samples
//   "rate-level" its level follows the rate (x 48000 / rate, as a response resampled from 48 kHz without its level
//             kept)
//   "restore-prepared" a state restored into a prepared instance sets the gain on another scale (0.8 of it), as a
//             restore that misses what a prepare derives
//   "fade"    reset() during the echo switch's fade ends the fade where it got to: the echo keeps that level for
//             good, though the switch has moved
//   "loopless" the echo switched on moves the gain by itself a little later, as a gesture from a timer: a host
//             that gives no run loop hears of it from the plug-in's own message thread
//   "untold"  the echo switched on moves the gain by itself a little later, telling no one: the host never hears
//   "reset-move" parameter changes are built on a thread of its own 20 ms after they arrive, as a response is, and
//             reset() leaves a change still waiting there: after a reset right after a move the old gain plays on
//   "library" a thread started by the constructor reads every file of the user's documents, never looking at its
//             exit flag, and the destructor stops it with a time-out: with a library installed, JUCE kills it
// The validator's tests load it once per mode and expect the matching check to fail.
#include "platform/WindowSystem.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// One slider per parameter. JUCE's generic editor is not used: it registers as a processor listener, and JUCE
// walks the processor's listener list unguarded when a parameter changes, so opening it while a host automates
// from another thread races inside JUCE rather than inside this plug-in.
class BrokenPluginEditor : public juce::AudioProcessorEditor
{
public:
    explicit BrokenPluginEditor(juce::AudioProcessor& processor)
        : juce::AudioProcessorEditor(processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto& slider = *sliders.emplace_back(std::make_unique<juce::Slider>());
            attachments.push_back(std::make_unique<juce::SliderParameterAttachment>(
                *dynamic_cast<juce::RangedAudioParameter*>(parameter), slider));
            addAndMakeVisible(slider);
        }
        setSize(320, 40 * int(sliders.size()) + 20);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced(10);
        for (auto& slider : sliders)
            slider->setBounds(area.removeFromTop(40));
    }

private:
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> attachments;
};

class LibraryReader : public juce::Thread
{
public:
    LibraryReader()
        : juce::Thread("Broken Library Reader")
    {
        startThread();
    }

    ~LibraryReader() override { stopThread(100); }

    void run() override
    {
        const juce::File documents(juce::SystemStats::getEnvironmentVariable("BREVANT_DOCUMENTS_DIR", {}));
        if (documents.getFullPathName().isEmpty())
            return;
        for (const auto& file : documents.findChildFiles(juce::File::findFiles, true))
        {
            (void)file.loadFileAsString();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

class BrokenPlugin : public juce::AudioProcessor,
                     private juce::AudioProcessorParameter::Listener,
                     private juce::Timer
{
public:
    BrokenPlugin()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo())
                                   .withOutput("Output", juce::AudioChannelSet::stereo()))
        , mode(juce::SystemStats::getEnvironmentVariable("BREVANT_BROKEN_PLUGIN_MODE", {}))
    {
        // Continuous ranges: a snapping interval would make restored values differ from the ones a host set.
        const juce::NormalisableRange<float> range(0.0f, 1.0f);
        addParameter(gain = new juce::AudioParameterFloat(juce::ParameterID("gain", 1), "Gain", range, 0.5f));
        addParameter(mix = new juce::AudioParameterFloat(juce::ParameterID("mix", 1), "Mix", range, 1.0f));
        // A switch, off at first, published as many plug-ins publish theirs: continuous, reading "Off" and "On". A
        // check that wants to hear the echo has to find it and switch it on.
        addParameter(echo = new juce::AudioParameterFloat(
                         juce::ParameterID("echo", 1), "Echo", range, 0.0f,
                         juce::AudioParameterFloatAttributes().withStringFromValueFunction(
                             [](float value, int) { return juce::String(value >= 0.5f ? "On" : "Off"); })));
        appliedGain = gain->get();
        appliedMix = mix->get();
        if (mode == "automation")
            gain->addListener(this);
        if (mode == "sweep")
        {
            gain->addListener(this);
            mix->addListener(this);
        }
        if (deferring())
        {
            gain->addListener(this);
            mix->addListener(this);
            applier = std::thread([this] { applyDeferred(); });
        }
        if (mode == "repeat")
        {
            gain->addListener(this);
            repeater = std::thread([this] { repeatRamps(); });
        }
        if (mode == "gesture")
            startTimer(50);
        if (movesGainWithEcho())
            startTimer(10);
        if (mode == "library")
            libraryReader = std::make_unique<LibraryReader>();
    }

    ~BrokenPlugin() override
    {
        stopTimer();
        if (mode == "automation")
            gain->removeListener(this);
        if (mode == "sweep")
        {
            gain->removeListener(this);
            mix->removeListener(this);
        }
        if (deferring())
        {
            gain->removeListener(this);
            mix->removeListener(this);
            {
                const std::lock_guard<std::mutex> lock(deferredLock);
                stopping = true;
            }
            deferredChanged.notify_all();
            applier.join();
        }
        if (mode == "repeat")
        {
            gain->removeListener(this);
            {
                const std::lock_guard<std::mutex> lock(deferredLock);
                stopping = true;
            }
            deferredChanged.notify_all();
            repeater.join();
        }
    }

    const juce::String getName() const override { return "Broken Test Plugin"; }

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override
    {
        const auto in = layouts.getMainInputChannelSet();
        const auto out = layouts.getMainOutputChannelSet();
        return (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo())
               && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo())
               && in.size() <= out.size();
    }

    void prepareToPlay(double sampleRate, int) override
    {
        // A level derived from the rate at every prepare: the same at every rate, unless that is the fault.
        rateLevel = mode == "rate-level" ? float(48000.0 / sampleRate) : 1.0f;
        if (firstRate == 0.0)
            firstRate = sampleRate;
        prepared = true;
        staleTable = mode == "reprepare" && sampleRate != lastRate &&
                     std::find(preparedRates.begin(), preparedRates.end(), sampleRate) != preparedRates.end();
        if (std::find(preparedRates.begin(), preparedRates.end(), sampleRate) == preparedRates.end())
            preparedRates.push_back(sampleRate);
        lastRate = sampleRate;
        // A prepare takes the changes still waiting to be built, as a fresh instance starts with them.
        if (mode == "reset-move")
            applyWaitingChanges();
        // The echo's line, 50 ms at the rate (sized at every prepare); a sound plug-in starts it silent.
        const auto length = size_t(std::max(1.0, 0.05 * (mode == "rate-history" ? firstRate : sampleRate)));
        for (auto& line : echoLines)
            if (line.size() != length)
                line.assign(length, 0.0f);
        if (mode != "reset")
            reset();
        // A prepare starts the echo where the switch is, whatever the mode.
        settleEcho(echoTarget());
        if (mode == "notify")
            notifyFromLoaderThread();
    }
    void releaseResources() override { prepared = false; }

    void reset() override
    {
        if (mode == "reset")
            return;
        for (auto& line : echoLines)
            std::fill(line.begin(), line.end(), 0.0f);
        echoPosition = 0;
        // Settled on the switch's value, as a fresh instance starts.
        settleEcho(mode == "fade" ? echoLevel : echoTarget());
    }

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // Output channels without an input (mono in, stereo out) come as the host left them.
        for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
            buffer.clear(ch, 0, buffer.getNumSamples());
        const auto gainAtStart = gain->get();
        // A restored state starts afresh, as a fresh instance given it would: nothing of what played before sounds.
        if (restoreClearsEcho.exchange(false))
            reset();
        if (mode == "repeat")
            playRamp(buffer);
        else
        {
            const auto g = deferring() ? appliedGain.load() * 2.0f * appliedMix.load()
                                       : gain->get() * 2.0f * mix->get();
            buffer.applyGain(g * 0.5f * rateLevel);
        }
        playEcho(buffer);

        if (mode == "thread")
        {
            // A block long enough for a change from another thread to land inside it.
            const auto until = juce::Time::getHighResolutionTicks() + juce::Time::secondsToHighResolutionTicks(0.0003);
            while (juce::Time::getHighResolutionTicks() < until)
            {
            }
        }

        const bool broken = (mode == "nan") || (mode == "layout" && getTotalNumOutputChannels() == 1) ||
                            (mode == "parameter" && gain->get() == 0.0f && mix->get() == 0.0f) ||
                            (mode == "thread" && gain->get() != gainAtStart) || (mode == "program" && program != 0) ||
                            staleTable;
        if (broken)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch),
                                                  std::numeric_limits<float>::quiet_NaN(), buffer.getNumSamples());
        else if (mode == "rates" && lastRate != 44100.0 && lastRate != 48000.0 && lastRate != 96000.0 &&
                 lastRate != 192000.0)
            buffer.clear();
        else if (mode == "absurd")
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 1000.0f, buffer.getNumSamples());
        else if (mode == "alloc")
            scratch = std::make_unique<std::vector<float>>(size_t(buffer.getNumSamples()), 0.0f);
        else if (mode == "tail")
            blocks.fetch_add(1);
    }

    double getTailLengthSeconds() const override { return 0.1 + 0.001 * double(blocks.load()); }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override
    {
        return mode == "editor" ? nullptr : new BrokenPluginEditor(*this);
    }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return mode == "program" ? 3 : 1; }
    int getCurrentProgram() override { return program; }
    void setCurrentProgram(int index) override { program = juce::jlimit(0, getNumPrograms() - 1, index); }
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& data) override
    {
        juce::XmlElement state("BrokenTestState");
        state.setAttribute("gain", double(deferring() ? appliedGain.load() : gain->get()));
        state.setAttribute("mix", double(deferring() ? appliedMix.load() : mix->get()));
        state.setAttribute("echo", double(echo->get()));
        copyXmlToBinary(state, data);
    }

    void setStateInformation(const void* data, int size) override
    {
        if (mode == "state")
            return;
        if (const auto state = getXmlFromBinary(data, size))
        {
            const float scale = mode == "restore-prepared" && prepared ? 0.8f : 1.0f;
            *gain = scale * float(state->getDoubleAttribute("gain", gain->get()));
            *mix = float(state->getDoubleAttribute("mix", mix->get()));
            *echo = float(state->getDoubleAttribute("echo", echo->get()));
            restoreClearsEcho = true;
        }
    }

private:
    [[nodiscard]] bool deferring() const { return mode.startsWith("defer") || mode == "reset-move"; }

    [[nodiscard]] float echoTarget() const { return echo->get() >= 0.5f ? 1.0f : 0.0f; }

    /** Ends the echo's fade with the echo at `level`, the switch's value taken as the fade's target. */
    void settleEcho(float level)
    {
        echoFadeFrom = echoFadeTo = echoTarget();
        echoLevel = level;
        echoFadePosition = echoFadeLength;
    }

    /** A feedback echo (0.5) on every channel, heard while the switch is on; its line runs either way. A move of
        the switch fades the echo's level over echoFadeLength samples. */
    void playEcho(juce::AudioBuffer<float>& buffer)
    {
        if (echoTarget() != echoFadeTo)
        {
            echoFadeFrom = echoLevel;
            echoFadeTo = echoTarget();
            echoFadePosition = 0;
        }
        // Past a fade's end the level is its target; with no fade running, the level held.
        const float after = echoFadePosition < echoFadeLength ? echoFadeTo : echoLevel;
        size_t position = echoPosition;
        int fadePosition = echoFadePosition;
        for (int ch = 0; ch < buffer.getNumChannels() && size_t(ch) < echoLines.size(); ++ch)
        {
            auto& line = echoLines[size_t(ch)];
            if (line.empty())
                continue;
            auto* data = buffer.getWritePointer(ch);
            position = echoPosition;
            fadePosition = echoFadePosition;
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float level = fadePosition >= echoFadeLength
                                        ? after
                                        : echoFadeFrom
                                              + (echoFadeTo - echoFadeFrom) * float(fadePosition) / float(echoFadeLength);
                fadePosition = std::min(echoFadeLength, fadePosition + 1);
                const float delayed = line[position];
                line[position] = data[i] + 0.5f * delayed;
                if (level != 0.0f)
                    data[i] += 0.5f * level * delayed;
                position = (position + 1) % line.size();
            }
        }
        echoPosition = position;
        if (echoFadePosition < echoFadeLength && fadePosition >= echoFadeLength)
            echoLevel = echoFadeTo;
        else if (fadePosition < echoFadeLength)
            echoLevel = echoFadeFrom + (echoFadeTo - echoFadeFrom) * float(fadePosition) / float(echoFadeLength);
        echoFadePosition = fadePosition;
    }

    /** The gain's ramp: each start, the repeated one included, glides from the gain the last change left over
        256 samples to the target. */
    void playRamp(juce::AudioBuffer<float>& buffer)
    {
        if (rampRestart.exchange(false))
        {
            const float target = rampTarget.load();
            if (target != rampTo)
                rampFrom = std::exchange(rampTo, target);
            rampPosition = 0;
        }
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float t = float(std::min(rampPosition, rampLength)) / float(rampLength);
            const float g = rampFrom + (rampTo - rampFrom) * t;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.getWritePointer(ch)[i] *= g;
            rampPosition = std::min(rampPosition + 1, rampLength);
        }
    }

    // The repeating thread: a little after a change, whenever it gets to run, it starts the ramp again.
    void repeatRamps()
    {
        std::unique_lock<std::mutex> lock(deferredLock);
        while (!stopping)
        {
            deferredChanged.wait(lock, [this] { return stopping || repeatPending; });
            repeatPending = false;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            rampRestart = true;
            lock.lock();
        }
    }

    /** A new gain, away from the current one, announced to the host as the plug-in's own change. */
    void moveGainNotifyingHost() { gain->setValueNotifyingHost(std::fmod(gain->get() + 0.25f, 1.0f)); }

    void notifyFromLoaderThread()
    {
        std::thread loader([this] { moveGainNotifyingHost(); });
        loader.join();
    }

    [[nodiscard]] bool movesGainWithEcho() const { return mode == "loopless" || mode == "untold"; }

    void timerCallback() override
    {
        if (movesGainWithEcho())
        {
            moveGainWithEcho();
            return;
        }
        stopTimer();
        moveGainNotifyingHost();
    }

    // Once per switch-on of the echo, on the message thread, whatever thread that is.
    void moveGainWithEcho()
    {
        const bool on = echo->get() >= 0.5f;
        const bool switchedOn = on && !echoWasOn;
        echoWasOn = on;
        if (!switchedOn)
            return;
        const float moved = std::fmod(gain->get() + 0.25f, 1.0f);
        if (mode == "untold")
        {
            static_cast<juce::AudioProcessorParameter*>(gain)->setValue(moved);
            return;
        }
        gain->beginChangeGesture();
        gain->setValueNotifyingHost(moved);
        gain->endChangeGesture();
    }

    // As a gain curve redesigned on every change: heavy work and allocation wherever the change arrives.
    void parameterValueChanged(int index, float value) override
    {
        if (deferring())
        {
            {
                const std::lock_guard<std::mutex> lock(deferredLock);
                (index == gain->getParameterIndex() ? pendingGain : pendingMix) = value;
            }
            deferredChanged.notify_all();
            return;
        }
        if (mode == "repeat")
        {
            rampTarget = value;
            rampRestart = true;
            {
                const std::lock_guard<std::mutex> lock(deferredLock);
                repeatPending = true;
            }
            deferredChanged.notify_all();
            return;
        }
        if (mode == "sweep")
        {
            if (juce::MessageManager::existsAndIsCurrentThread())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        const std::lock_guard<std::mutex> lock(tableLock);
        table.assign(size_t(4096 + int(value * 16.0f)), value);
    }

    void applyWaitingChanges()
    {
        const std::lock_guard<std::mutex> lock(deferredLock);
        if (pendingGain >= 0.0f)
            appliedGain = std::exchange(pendingGain, -1.0f);
        if (pendingMix >= 0.0f)
            appliedMix = std::exchange(pendingMix, -1.0f);
    }

    // The applying thread: a change takes effect a millisecond or so after it arrives, whenever this thread runs.
    void applyDeferred()
    {
        std::unique_lock<std::mutex> lock(deferredLock);
        while (!stopping)
        {
            deferredChanged.wait(lock, [this] { return stopping || pendingGain >= 0.0f || pendingMix >= 0.0f; });
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(mode == "reset-move" ? 20000 : 1500));
            lock.lock();
            if (pendingGain >= 0.0f)
                appliedGain = std::exchange(pendingGain, -1.0f);
            if (pendingMix >= 0.0f)
                appliedMix = std::exchange(pendingMix, -1.0f);
        }
    }
    void parameterGestureChanged(int, bool) override {}

    const juce::String mode;
    std::mutex tableLock;
    std::vector<float> table;
    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterFloat* echo = nullptr;
    std::array<std::vector<float>, 2> echoLines;
    size_t echoPosition = 0;
    // The echo's level and its fade (50 ms at 48 kHz).
    static constexpr int echoFadeLength = 2400;
    float echoLevel = 0.0f;
    float echoFadeFrom = 0.0f;
    float echoFadeTo = 0.0f;
    int echoFadePosition = echoFadeLength;
    std::unique_ptr<std::vector<float>> scratch;
    std::atomic<int> blocks { 0 };
    int program = 0;
    std::vector<double> preparedRates;
    double lastRate = 0.0;
    bool staleTable = false;
    float rateLevel = 1.0f;
    double firstRate = 0.0;
    std::atomic<bool> prepared { false };
    std::atomic<bool> restoreClearsEcho { false };

    std::atomic<float> appliedGain { 0.5f };
    std::atomic<float> appliedMix { 1.0f };
    std::mutex deferredLock;
    std::condition_variable deferredChanged;
    float pendingGain = -1.0f;
    float pendingMix = -1.0f;
    bool stopping = false;
    std::thread applier;

    static constexpr int rampLength = 256;
    std::atomic<float> rampTarget { 0.5f };
    std::atomic<bool> rampRestart { false };
    float rampFrom = 0.5f;
    float rampTo = 0.5f;
    int rampPosition = rampLength;
    bool repeatPending = false;
    std::thread repeater;

    bool echoWasOn = false;
    std::unique_ptr<LibraryReader> libraryReader;
};
} // namespace

namespace
{
// As the product does, when the binary is loaded (before the wrapper's message thread reads the atoms), unless
// that is the fault.
[[maybe_unused]] const bool windowSystemPrepared = []
{
    if (juce::SystemStats::getEnvironmentVariable("BREVANT_BROKEN_PLUGIN_MODE", {}) != "atoms")
        Ferrox::platform::prepareWindowSystem();
    return true;
}();
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrokenPlugin();
}
