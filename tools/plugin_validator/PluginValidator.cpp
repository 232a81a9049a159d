#include "PluginValidator.h"

#include "HandlerCallRecorder.h"
#include "NoRunLoopHost.h"

#include "support/AllocationCounter.h"

#include <juce_dsp/juce_dsp.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wnon-virtual-dtor")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#if JUCE_LINUX
    #include <pthread.h>
    #include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <chrono>
#include <functional>
#include <mutex>
#include <iterator>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace Ferrox::validator
{
namespace
{
/** One instance being processed: a buffer sized at prepare time, a test signal, and the output check. */
class Session
{
public:
    enum class Signal
    {
        noise,
        silence
    };

    explicit Session(juce::AudioPluginInstance& pluginToUse)
        : plugin(pluginToUse)
    {
    }

    void prepare(double sampleRate, int maxBlockSize)
    {
        plugin.setRateAndBufferSizeDetails(sampleRate, maxBlockSize);
        plugin.prepareToPlay(sampleRate, maxBlockSize);
        const auto channels = std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        buffer.setSize(std::max(1, channels), maxBlockSize);
        midi.ensureSize(256);
        rate = sampleRate;
    }

    /** Processes one block of numSamples (at most the prepared size) and checks its output. */
    bool process(int numSamples, Signal signal, CheckResult& result, float limit = PluginValidator::maxAbsoluteOutput)
    {
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* data = block.getWritePointer(ch);
            for (int i = 0; i < numSamples; ++i)
                data[i] = signal == Signal::noise ? 0.25f * (random.nextFloat() * 2.0f - 1.0f) : 0.0f;
        }
        midi.clear();
        plugin.processBlock(block, midi);
        for (int ch = 0; ch < plugin.getTotalNumOutputChannels() && ch < block.getNumChannels(); ++ch)
            outputPeak = std::max(outputPeak, block.getMagnitude(ch, 0, numSamples));
        return checkOutput(block, limit, result);
    }

    /** The largest output magnitude since the last call (NaN included as it comes). */
    float takeOutputPeak() noexcept { return std::exchange(outputPeak, 0.0f); }

    bool checkOutput(const juce::AudioBuffer<float>& block, float limit, CheckResult& result) const
    {
        for (int ch = 0; ch < plugin.getTotalNumOutputChannels() && ch < block.getNumChannels(); ++ch)
        {
            const auto* data = block.getReadPointer(ch);
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                if (!std::isfinite(data[i]))
                {
                    result.fail("non-finite output at " + juce::String(rate) + " Hz, block "
                                + juce::String(block.getNumSamples()) + ", channel " + juce::String(ch));
                    return false;
                }
                if (std::abs(data[i]) > limit)
                {
                    result.fail("output " + juce::String(data[i]) + " beyond " + juce::String(limit) + " at "
                                + juce::String(rate) + " Hz, block " + juce::String(block.getNumSamples()));
                    return false;
                }
            }
        }
        return true;
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random { 1234 };
    double rate = 44100.0;
    float outputPeak = 0.0f;
};

/** Processes about totalSamples in blocks of blockSize (at least four blocks). */
bool processFor(Session& session, int totalSamples, int blockSize, Session::Signal signal, CheckResult& result)
{
    const auto numBlocks = std::max(4, totalSamples / blockSize);
    for (int b = 0; b < numBlocks; ++b)
        if (!session.process(blockSize, signal, result))
            return false;
    return true;
}

std::vector<float> parameterValues(juce::AudioProcessor& plugin)
{
    std::vector<float> values;
    for (auto* parameter : plugin.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

void setParameter(juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(value);
    parameter.endChangeGesture();
}

/** Parameters whose values hosts keep outside the plug-in's state: bypass, the program number, and the MIDI
    controller stand-ins a VST3 wrapper adds for a plug-in that takes MIDI. */
bool isHostKeptParameter(juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter)
{
    return &parameter == plugin.getBypassParameter() || parameter.getName(64).startsWith("MIDI CC ")
           || (parameter.isDiscrete() && parameter.getName(64) == "Program"
               && parameter.getNumSteps() == plugin.getNumPrograms());
}

/** Where two chunks first differ, with a few printable bytes of each from there. */
juce::String describeDifference(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto* x = static_cast<const char*>(a.getData());
    const auto* y = static_cast<const char*>(b.getData());
    size_t at = 0;
    while (at < a.getSize() && at < b.getSize() && x[at] == y[at])
        ++at;
    const auto excerpt = [at](const char* data, size_t size)
    {
        juce::String text;
        const auto from = at >= 24 ? at - 24 : 0;
        for (size_t i = from; i < size && i < at + 40; ++i)
            text << (data[i] >= 32 && data[i] < 127 ? juce::String::charToString(juce::juce_wchar(data[i])) : juce::String("."));
        return text;
    };
    return "first difference at byte " + juce::String(int(at)) + ": [" + excerpt(x, a.getSize()) + "] then ["
           + excerpt(y, b.getSize()) + "]";
}

/** Runs the message loop for a while (editors and parameter listeners are served there). */
void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}
} // namespace

PluginValidator::PluginValidator(const juce::File& bundleToLoad)
    : bundle(bundleToLoad)
{
}

bool PluginValidator::load(juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return false;
    }
    description = *found[0];
    return createInstance(error) != nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> PluginValidator::createInstance(juce::String& error) const
{
    auto instance = const_cast<juce::VST3PluginFormat&>(format).createInstanceFromDescription(description, 44100.0,
                                                                                               512, error);
    return instance;
}

std::vector<PluginValidator::Check> PluginValidator::getChecks()
{
    return {
        { "editor open and close", [this] { return checkEditor(); } },
        { "rates and block sizes", [this] { return checkRatesAndBlockSizes(); } },
        { "changing block size", [this] { return checkChangingBlockSize(); } },
        { "mono and stereo layouts", [this] { return checkLayouts(); } },
        { "parameters random and at their ends", [this] { return checkParameterValues(); } },
        { "parameters from another thread", [this] { return checkParametersFromAnotherThread(); } },
        { "automation inside a block", [this] { return checkAutomationInsideBlock(); } },
        { "automation from three threads", [this] { return checkAutomationFromThreeThreads(); } },
        { "automation is reproducible offline", [this] { return checkOfflineAutomationReproducible(); } },
        { "state saved during automation holds what was set", [this] { return checkStateSavedDuringAutomation(); } },
        { "message-thread sweep of every parameter while blocks run", [this] { return checkMessageThreadSweep(); } },
        { "state round trip", [this] { return checkStateRoundTrip(); } },
        { "program changes", [this] { return checkPrograms(); } },
        { "silence in, bounded output", [this] { return checkSilence(); } },
        { "release and re-prepare", [this] { return checkReleaseAndReprepare(); } },
        { "latency and tail stable", [this] { return checkLatencyAndTail(); } },
        { "no allocation while processing", [this] { return checkNoAllocationWhileProcessing(); } },
        { "handler calls only on the message thread, inside gestures", [this] { return checkHandlerCalls(); } },
        { "with no run loop from its host, handler calls only on the host's thread, and what it changes reaches "
          "the host",
          [this] { return checkHostWithoutRunLoop(); } },
        { "after a reset or a re-activation it plays as a fresh instance", [this] { return checkResetPlaysAsFresh(); } },
        { "a restore after setup plays as a fresh instance given the state before setup",
          [this] { return checkRestoreAfterSetupPlaysAsFresh(); } },
        { "a re-prepare at every rate plays as a fresh instance at that rate",
          [this] { return checkRePrepareAtEveryRatePlaysAsFresh(); } },
        { "the same level and tone at every rate", [this] { return checkSameToneAtEveryRate(); } },
        { "a reset during what a parameter's move started plays as a fresh instance at the new value",
          [this] { return checkResetDuringFades(); } },
        { "a reset in real time under load right after a move plays as a fresh instance at the new value",
          [this] { return checkRealtimeResetAfterMoves(); } },
    };
}

namespace
{
CheckResult cannotCreate(const juce::String& error)
{
    CheckResult result;
    result.fail("cannot create an instance: " + error);
    return result;
}
} // namespace

CheckResult PluginValidator::checkEditor()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    if (!plugin->hasEditor())
        return result;

    Session session(*plugin);
    session.prepare(48000.0, 512);
    for (int cycle = 0; cycle < editorCycles; ++cycle)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        if (editor == nullptr)
        {
            result.fail("hasEditor is true but no editor was created (cycle " + juce::String(cycle) + ")");
            break;
        }
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        pumpMessages(100);
        if (editor->getWidth() < minimumEditorSide || editor->getHeight() < minimumEditorSide)
            result.fail("the editor shows nothing (" + juce::String(editor->getWidth()) + " x " +
                        juce::String(editor->getHeight()) + " pixels, cycle " + juce::String(cycle) + ")");
        session.process(512, Session::Signal::noise, result);
        plugin->editorBeingDeleted(editor.get());
        editor = nullptr;
        pumpMessages(20);
    }
    plugin->releaseResources();
    return result;
}

namespace
{
/** The rates of the rate check: those hosts' own validators ask for. The common ones run at every block size;
    the others (ratios to 44.1 kHz that are no power of two, the lowest and highest, and fractional rates) at
    two, which keeps the check's time in bounds. The first row is the reference for "it sounds". */
struct ValidatedRate
{
    double rateHz;
    bool everyBlockSize;
};
constexpr ValidatedRate validatedRates[] = {
    { 44100.0, true },   { 48000.0, true },    { 96000.0, true },     { 192000.0, true },  { 8000.0, false },
    { 22050.0, false },  { 32000.0, false },   { 88200.0, false },    { 132300.0, false }, { 144000.0, false },
    { 176400.0, false }, { 220500.0, false },  { 352800.0, false },   { 384000.0, false }, { 705600.0, false },
    { 768000.0, false }, { 1234.5678, false }, { 123456.789, false },
};
} // namespace

CheckResult PluginValidator::checkRatesAndBlockSizes()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    const bool hasInput = plugin->getTotalNumInputChannels() > 0;
    float firstPeak = 0.0f;
    for (const auto& row : validatedRates)
    {
        const auto blockSizes =
            row.everyBlockSize ? std::vector<int> { 1, 7, 64, 511, 4096 } : std::vector<int> { 7, 512 };
        for (const int blockSize : blockSizes)
        {
            session.prepare(row.rateHz, blockSize);
            // A tenth of a second (fewer for one-sample blocks, which cost a call each).
            const auto total = blockSize == 1 ? 2048 : int(row.rateHz / 10);
            if (!processFor(session, total, blockSize, Session::Signal::noise, result))
                return result;
            plugin->releaseResources();
        }
        // An effect that sounds at the first rate sounds at every rate: silence means it could not play there.
        const float peak = session.takeOutputPeak();
        if (&row == &validatedRates[0])
            firstPeak = peak;
        else if (hasInput && firstPeak > 0.0f && !(peak > 0.0f))
            result.fail("silent at " + juce::String(row.rateHz) + " Hz while noise in gives sound at " +
                        juce::String(validatedRates[0].rateHz) + " Hz");
    }
    return result;
}

CheckResult PluginValidator::checkChangingBlockSize()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    session.prepare(48000.0, 1024);
    juce::Random random(77);
    for (int b = 0; b < 200; ++b)
        if (!session.process(1 + random.nextInt(1024), Session::Signal::noise, result))
            break;
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkLayouts()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    int supported = 0;
    for (const auto& [in, out] : { std::pair { mono, mono }, std::pair { mono, stereo }, std::pair { stereo, stereo } })
    {
        auto layout = plugin->getBusesLayout();
        if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
            break;
        layout.inputBuses.getReference(0) = in;
        layout.outputBuses.getReference(0) = out;
        if (!plugin->checkBusesLayoutSupported(layout) || !plugin->setBusesLayout(layout))
            continue;
        ++supported;
        Session session(*plugin);
        session.prepare(48000.0, 256);
        if (!processFor(session, 4800, 256, Session::Signal::noise, result))
            break;
        plugin->releaseResources();
    }
    if (supported == 0)
        result.fail("neither a mono nor a stereo layout is accepted");
    return result;
}

CheckResult PluginValidator::checkParameterValues()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    session.prepare(48000.0, 256);
    juce::Random random(5);
    const auto& parameters = plugin->getParameters();

    for (const float end : { 0.0f, 1.0f })
    {
        for (auto* parameter : parameters)
            setParameter(*parameter, end);
        pumpMessages(10);
        if (!processFor(session, 4800, 256, Session::Signal::noise, result))
            return result;
    }
    for (int round = 0; round < 20; ++round)
    {
        for (auto* parameter : parameters)
            setParameter(*parameter, random.nextFloat());
        pumpMessages(5);
        if (!processFor(session, 1024, 256, Session::Signal::noise, result))
            return result;
    }
    // Each parameter alone at its ends, the rest at their defaults.
    for (auto* parameter : parameters)
        setParameter(*parameter, parameter->getDefaultValue());
    for (auto* parameter : parameters)
    {
        for (const float end : { 0.0f, 1.0f })
        {
            setParameter(*parameter, end);
            if (!session.process(256, Session::Signal::noise, result))
            {
                result.detail << " (parameter " << parameter->getParameterIndex() << " \"" << parameter->getName(64)
                              << "\")";
                return result;
            }
        }
        setParameter(*parameter, parameter->getDefaultValue());
    }
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkParametersFromAnotherThread()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    session.prepare(48000.0, 128);
    std::atomic<bool> done { false };

    // Bypass stays off: a bypassed block would not run the plug-in's processing at all.
    std::vector<juce::AudioProcessorParameter*> automated;
    for (auto* parameter : plugin->getParameters())
        if (parameter != plugin->getBypassParameter())
            automated.push_back(parameter);

    // As in a host: blocks run on an audio thread while this thread, the message thread, sends a burst of changes
    // about every millisecond (automation, a control surface) and serves the message loop, where a VST3 wrapper
    // hands changes to the plug-in when the transport is not playing. Only the audio thread touches `result`
    // until it is joined.
    std::thread audio(
        [&]
        {
            // At least 400 blocks and 300 ms, so that many bursts land while blocks run.
            const auto until = juce::Time::getMillisecondCounterHiRes() + 300.0;
            for (int b = 0; b < 400 || juce::Time::getMillisecondCounterHiRes() < until; ++b)
                if (!session.process(128, Session::Signal::noise, result))
                    break;
            done.store(true);
        });
    juce::Random random(9);
    while (!done.load())
    {
        for (int i = 0; i < 8 && !automated.empty(); ++i)
            automated[size_t(random.nextInt(int(automated.size())))]->setValue(random.nextFloat());
        pumpMessages(1);
    }
    audio.join();
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkAutomationInsideBlock()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    constexpr int hostBlock = 512;
    constexpr int steps = 8;
    session.prepare(48000.0, hostBlock);
    const auto& parameters = plugin->getParameters();

    // A ramp per parameter across each host block: the block is delivered in slices with a new value before each.
    for (int index = 0; index < parameters.size(); ++index)
        for (int step = 0; step < steps; ++step)
        {
            parameters[index]->setValue(float(step) / float(steps - 1));
            if (!session.process(hostBlock / steps, Session::Signal::noise, result))
            {
                result.detail << " (parameter " << index << ")";
                return result;
            }
        }
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkAutomationFromThreeThreads()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    constexpr int hostBlock = 256;
    constexpr int slices = 4;
    session.prepare(48000.0, hostBlock);
    processFor(session, 4096, hostBlock, Session::Signal::noise, result); // the host side sizes its buffers

    std::vector<juce::AudioProcessorParameter*> automated;
    for (auto* parameter : plugin->getParameters())
        if (parameter != plugin->getBypassParameter())
            automated.push_back(parameter);
    if (automated.empty())
        return result;

    // As a host automating a session while the user moves controls: the audio thread delivers a change before
    // each slice of every host block (the VST3 wrapper hands it over in the input parameter queue of that
    // process call), walking every parameter to random values and to its ends; a second thread sets the same
    // parameters meanwhile, and this thread, the message thread, opens and closes the editor and serves the
    // message loop. Whatever the plug-in does with a change on the audio thread is counted there: building,
    // resampling or re-staging allocates. Only the audio thread touches `result` until it is joined.
    std::atomic<bool> audioDone { false };
    std::int64_t audioAllocations = 0;
    int firstAllocatingParameter = -1;
    const int numBlocks = threadedAutomationBlocks;
    std::thread audio(
        [&]
        {
            juce::Random random(21);
            int next = 0;
            for (int b = 0; b < numBlocks && result.passed; ++b)
                for (int slice = 0; slice < slices && result.passed; ++slice)
                {
                    auto* parameter = automated[size_t(next++ % int(automated.size()))];
                    const float value = b % 3 == 0 ? float((b / 3) % 2) : random.nextFloat();
                    const Ferrox::test::AllocationCounter counter;
                    parameter->setValue(value);
                    session.process(hostBlock / slices, Session::Signal::noise, result);
                    if (const auto allocations = counter.getNumAllocations(); allocations > 0)
                    {
                        if (firstAllocatingParameter < 0)
                            firstAllocatingParameter = parameter->getParameterIndex();
                        audioAllocations += allocations;
                    }
                }
            audioDone.store(true);
        });
    std::thread control(
        [&]
        {
            juce::Random random(22);
            while (!audioDone.load())
            {
                automated[size_t(random.nextInt(int(automated.size())))]->setValue(random.nextFloat());
                std::this_thread::yield();
            }
        });

    const bool withEditor = openEditors && plugin->hasEditor();
    while (!audioDone.load())
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(withEditor ? plugin->createEditorIfNeeded() : nullptr);
        if (editor != nullptr)
        {
            editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible(true);
        }
        pumpMessages(30);
        if (editor != nullptr)
        {
            plugin->editorBeingDeleted(editor.get());
            editor = nullptr;
        }
        pumpMessages(10);
    }
    audio.join();
    control.join();
    pumpMessages(50);

    if (result.passed && audioAllocations > 0)
        result.fail(juce::String(audioAllocations) + " allocations on the audio thread while parameter changes " +
                    "arrived in its blocks (first with parameter " + juce::String(firstAllocatingParameter) + " \"" +
                    plugin->getParameters()[firstAllocatingParameter]->getName(64) + "\")");
    plugin->releaseResources();
    return result;
}

namespace
{
/** The parameters a host automates: all but bypass and those the host keeps itself. */
std::vector<juce::AudioProcessorParameter*> automatedParameters(juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> automated;
    for (auto* parameter : plugin.getParameters())
        if (!isHostKeptParameter(plugin, *parameter))
            automated.push_back(parameter);
    return automated;
}
} // namespace

namespace
{
/** Threads that keep every core busy while they live, so that what another thread of the plug-in does runs late,
    early or in between, as on a loaded machine. */
class BusyCores
{
public:
    BusyCores()
    {
        const auto count = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            spinners.emplace_back(
                [this]
                {
                    std::uint32_t x = 1;
                    while (!stop.load(std::memory_order_relaxed))
                        x = x * 1664525u + 1013904223u;
                    sink.fetch_add(x, std::memory_order_relaxed);
                });
    }
    ~BusyCores()
    {
        stop.store(true);
        for (auto& spinner : spinners)
            spinner.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop { false };
    std::atomic<std::uint32_t> sink { 0 };
    std::vector<std::thread> spinners;
};

/** The values one parameter's visit of the offline check sets, block by block and slice by slice (a slice is a
    quarter of a host block): many points inside a block, the ends and values between, across blocks. The visit
    ends at the parameter's default; its quiet blocks are where a change applied again late would be heard. */
constexpr int offlineSlices = 4;
constexpr float noChange = -1.0f;
constexpr float itsDefault = 2.0f;
constexpr float offlineVisit[][offlineSlices] = {
    { 1.0f, 0.0f, 0.3f, 0.7f },
    { 0.0f, noChange, noChange, noChange },
    { noChange, noChange, noChange, noChange },
    { 1.0f, noChange, 0.45f, noChange },
    { 0.55f, noChange, noChange, noChange },
    { noChange, noChange, noChange, noChange },
    { itsDefault, noChange, noChange, noChange },
    { noChange, noChange, noChange, noChange },
};
constexpr int offlineVisitBlocks = int(std::size(offlineVisit));
} // namespace

CheckResult PluginValidator::checkOfflineAutomationReproducible()
{
    CheckResult result;
    constexpr int hostBlock = 512;
    constexpr int slice = hostBlock / offlineSlices;
    constexpr int numInstances = 3;

    // As a host bouncing a session offline, three times on fresh instances, while the machine is busy: the same
    // input, and every automatable parameter in turn moved at several points inside blocks and across them (the
    // host block delivered in slices, each slice's change in its input queue), then left alone for a while.
    // Blocks run back to back on a render thread; the bounces must be the same to the bit, which they are only
    // if no change lands at a block that depends on when one of the plug-in's own threads runs.
    juce::String error;
    auto probe = createInstance(error);
    if (probe == nullptr)
        return cannotCreate(error);
    // Names the parameter of the first differing block.
    const auto named = automatedParameters(*probe);
    const int numParameters = int(named.size());
    if (numParameters == 0)
        return result;
    const int numBlocks = std::max(offlineRenderBlocks, numParameters * offlineVisitBlocks);

    std::vector<std::vector<float>> renders(numInstances);
    int channels = 1;
    {
        const BusyCores busy;
        for (auto& render : renders)
        {
            auto plugin = createInstance(error);
            if (plugin == nullptr)
                return cannotCreate(error);
            const auto automated = automatedParameters(*plugin);
            plugin->setNonRealtime(true);
            Session session(*plugin);
            session.prepare(48000.0, hostBlock);
            channels = std::max(1, plugin->getTotalNumOutputChannels());
            std::thread renderThread(
                [&]
                {
                    for (int b = 0; b < numBlocks && result.passed; ++b)
                    {
                        auto& parameter = *automated[size_t((b / offlineVisitBlocks) % numParameters)];
                        for (int s = 0; s < offlineSlices && result.passed; ++s)
                        {
                            const float value = offlineVisit[b % offlineVisitBlocks][s];
                            if (value != noChange)
                                parameter.setValue(value == itsDefault ? parameter.getDefaultValue() : value);
                            session.process(slice, Session::Signal::noise, result);
                            for (int ch = 0; ch < channels; ++ch)
                                render.insert(render.end(), session.buffer.getReadPointer(ch),
                                              session.buffer.getReadPointer(ch) + slice);
                        }
                    }
                });
            renderThread.join();
            plugin->releaseResources();
            if (!result.passed)
                return result;
        }
    }

    const auto perBlock = size_t(channels * hostBlock);
    int worstBlocks = 0, worstSamples = 0, firstBlock = -1;
    float largest = 0.0f;
    for (int instance = 1; instance < numInstances; ++instance)
    {
        const auto& other = renders[size_t(instance)];
        if (other.size() != renders[0].size())
        {
            result.fail("the renders have different lengths");
            return result;
        }
        int blocks = 0, samples = 0, lastBlock = -1;
        for (size_t i = 0; i < other.size(); ++i)
            if (other[i] != renders[0][i])
            {
                ++samples;
                largest = std::max(largest, std::abs(other[i] - renders[0][i]));
                const int block = int(i / perBlock);
                if (block != lastBlock)
                {
                    ++blocks;
                    lastBlock = block;
                    if (firstBlock < 0 || block < firstBlock)
                        firstBlock = block;
                }
            }
        worstBlocks = std::max(worstBlocks, blocks);
        worstSamples = std::max(worstSamples, samples);
    }

    result.measured = juce::String(worstBlocks) + " of " + juce::String(numBlocks) + " blocks, "
                      + juce::String(worstSamples) + " of " + juce::String(int(renders[0].size()))
                      + " samples differ (by up to " + juce::String(largest, 9) + "), "
                      + juce::String(numParameters) + " parameters";
    if (worstBlocks > 0)
    {
        const auto* first = named[size_t((firstBlock / offlineVisitBlocks) % numParameters)];
        result.fail(juce::String(worstBlocks) + " of " + juce::String(numBlocks)
                    + " blocks differ between offline renders of the same automation under load, from block "
                    + juce::String(firstBlock) + " (\"" + first->getName(64) + "\")");
    }
    return result;
}

CheckResult PluginValidator::checkStateSavedDuringAutomation()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    auto reader = createInstance(error);
    if (plugin == nullptr || reader == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    constexpr int hostBlock = 256;
    session.prepare(48000.0, hostBlock);
    const auto automated = automatedParameters(*plugin);
    if (automated.size() < 2)
        return result;

    // The audio thread automates every other parameter inside its blocks; this thread sets one of the rest to a
    // new value, at once saves the state, and restores it into a second instance, which must report that value.
    std::atomic<bool> stop { false };
    CheckResult audioResult;
    std::thread audio(
        [&]
        {
            juce::Random random(31);
            for (int b = 0; !stop.load() && audioResult.passed; ++b)
            {
                automated[size_t(2 * random.nextInt((int(automated.size()) + 1) / 2))]->setValue(random.nextFloat());
                session.process(hostBlock, Session::Signal::noise, audioResult);
            }
        });

    juce::Random random(32);
    int lost = 0;
    juce::String firstLost;
    for (int attempt = 0; attempt < savesDuringAutomation; ++attempt)
    {
        auto* parameter = automated[size_t(1 + 2 * random.nextInt(int(automated.size()) / 2))];
        // A value away from the current one, so that the change is a change.
        const float value = std::fmod(parameter->getValue() + 0.25f + 0.5f * random.nextFloat(), 1.0f);
        parameter->setValueNotifyingHost(value);
        juce::MemoryBlock state;
        plugin->getStateInformation(state);

        reader->setStateInformation(state.getData(), int(state.getSize()));
        auto* restored = reader->getParameters()[parameter->getParameterIndex()];
        const auto until = juce::Time::getMillisecondCounterHiRes() + 150.0;
        while (std::abs(restored->getValue() - parameter->getValue()) > 1.0e-4f
               && juce::Time::getMillisecondCounterHiRes() < until)
            pumpMessages(2);
        if (std::abs(restored->getValue() - parameter->getValue()) > 1.0e-4f)
        {
            if (lost++ == 0)
                firstLost = "\"" + parameter->getName(64) + "\" set to " + juce::String(parameter->getValue()) +
                            ", saved " + juce::String(restored->getValue());
        }
    }
    stop = true;
    audio.join();
    pumpMessages(20);

    result.measured = juce::String(lost) + " of " + juce::String(savesDuringAutomation) + " values lost";
    if (!audioResult.passed)
        result.fail(audioResult.detail);
    else if (lost > 0)
        result.fail(juce::String(lost) + " of " + juce::String(savesDuringAutomation) +
                    " states saved right after a change lack it (first: " + firstLost + ")");
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkMessageThreadSweep()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    constexpr int hostBlock = 32;
    session.prepare(44100.0, hostBlock);
    const auto automated = automatedParameters(*plugin);

    // As a strict public validator does, and times as one test: the message thread sets every parameter to a
    // random value, round after round, as a plug-in's own controls would (the host hands each value to the
    // plug-in's controller at once, which a plug-in hears while the transport stands), while an audio thread
    // runs as many short blocks, each after a host automation point for every parameter.
    CheckResult audioResult;
    std::atomic<bool> started { false };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::thread audio(
        [&]
        {
            juce::Random random(43);
            while (!started.load())
                std::this_thread::yield();
            for (int block = 0; block < sweepRounds && audioResult.passed; ++block)
            {
                for (auto* parameter : automated)
                    parameter->setValue(random.nextFloat());
                session.process(hostBlock, Session::Signal::noise, audioResult);
            }
        });

    juce::Random random(41);
    started = true;
    for (int round = 0; round < sweepRounds; ++round)
        for (auto* parameter : automated)
            parameter->setValueNotifyingHost(random.nextFloat());
    audio.join();
    plugin->releaseResources();
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    pumpMessages(50);

    result.measured = juce::String(sweepRounds) + " sweeps of " + juce::String(int(automated.size())) +
                      " parameters and as many blocks in " + juce::String(seconds, 2) + " s";
    if (!audioResult.passed)
        result.fail(audioResult.detail);
    else if (seconds > sweepLimitSeconds)
        result.fail("the sweep and its blocks took " + juce::String(seconds, 2) + " s (limit " +
                    juce::String(sweepLimitSeconds, 1) + " s)");
    return result;
}

CheckResult PluginValidator::checkStateRoundTrip()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    session.prepare(48000.0, 256);
    juce::Random random(3);
    // The host keeps bypass and the program number itself; every other parameter must travel in the state.
    for (auto* parameter : plugin->getParameters())
        if (!isHostKeptParameter(*plugin, *parameter))
            setParameter(*parameter, random.nextFloat());
    pumpMessages(20);
    processFor(session, 2048, 256, Session::Signal::noise, result);

    juce::MemoryBlock first;
    plugin->getStateInformation(first);
    const auto firstValues = parameterValues(*plugin);

    // Restores a state into a fresh instance and saves it again; false when no instance could be made.
    const auto restoreIntoFreshInstance = [this, &result](const juce::MemoryBlock& state, juce::MemoryBlock& saved,
                                                          std::vector<float>& values)
    {
        juce::String instanceError;
        auto instance = createInstance(instanceError);
        if (instance == nullptr)
        {
            result.fail("cannot create another instance: " + instanceError);
            return false;
        }
        instance->setStateInformation(state.getData(), int(state.getSize()));
        // Restored values reach the host's view of the parameters through the message loop.
        pumpMessages(200);
        instance->getStateInformation(saved);
        values = parameterValues(*instance);
        return true;
    };
    const auto compareValues = [&](const std::vector<float>& values, const char* when)
    {
        if (firstValues.size() != values.size())
            result.fail("the restored instance has another number of parameters");
        for (size_t i = 0; i < firstValues.size() && i < values.size(); ++i)
            if (std::abs(firstValues[i] - values[i]) > 1.0e-6f)
            {
                result.fail("parameter " + juce::String(int(i)) + " \"" + plugin->getParameters()[int(i)]->getName(64)
                            + "\" is " + juce::String(values[i]) + " " + when + ", was " + juce::String(firstValues[i]));
                break;
            }
    };

    // A restore may file the state's program where the plug-in keeps its programs (an unsaved "Default"
    // program becomes a user program), so the first state saved after a restore may differ from the one
    // restored; from then on a state must restore to exactly itself.
    juce::MemoryBlock second, third;
    std::vector<float> secondValues, thirdValues;
    if (!restoreIntoFreshInstance(first, second, secondValues) || !restoreIntoFreshInstance(second, third, thirdValues))
        return result;
    compareValues(secondValues, "after the restore");
    compareValues(thirdValues, "after a second restore");
    if (second != third)
        result.fail("the state saved after a restore differs from the one restored (" + juce::String(second.getSize())
                    + " and " + juce::String(third.getSize()) + " bytes): " + describeDifference(second, third));
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkPrograms()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    session.prepare(48000.0, 256);
    const auto numPrograms = std::min(plugin->getNumPrograms(), 64);
    for (int program = 0; program < numPrograms; ++program)
    {
        plugin->setCurrentProgram(program);
        juce::ignoreUnused(plugin->getProgramName(program));
        pumpMessages(5);
        if (!processFor(session, 1024, 256, Session::Signal::noise, result))
        {
            result.detail << " (program " << program << ")";
            break;
        }
    }
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkSilence()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    for (const double rate : { 44100.0, 96000.0 })
    {
        session.prepare(rate, 512);
        const auto numBlocks = int(rate) / 512;
        for (int b = 0; b < numBlocks; ++b)
            if (!session.process(512, Session::Signal::silence, result, maxSilenceOutput))
                return result;
        plugin->releaseResources();
    }
    return result;
}

CheckResult PluginValidator::checkReleaseAndReprepare()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    for (int round = 0; round < 4; ++round)
    {
        session.prepare(round % 2 == 0 ? 48000.0 : 96000.0, round % 2 == 0 ? 256 : 1024);
        if (!processFor(session, 4096, round % 2 == 0 ? 256 : 1024, Session::Signal::noise, result))
            return result;
        plugin->releaseResources();
    }
    session.prepare(48000.0, 256);
    processFor(session, 4096, 256, Session::Signal::noise, result);
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkLatencyAndTail()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    session.prepare(48000.0, 512);
    const auto latency = plugin->getLatencySamples();
    const auto tail = plugin->getTailLengthSeconds();
    if (latency < 0)
        result.fail("negative latency " + juce::String(latency));
    if (!std::isfinite(tail) || tail < 0.0)
        result.fail("tail length " + juce::String(tail) + " s");

    for (int b = 0; b < 100 && result.passed; ++b)
    {
        session.process(512, Session::Signal::noise, result);
        if (plugin->getLatencySamples() != latency)
            result.fail("latency changed while processing: " + juce::String(latency) + " then "
                        + juce::String(plugin->getLatencySamples()));
        if (plugin->getTailLengthSeconds() != tail)
            result.fail("tail changed while processing: " + juce::String(tail) + " then "
                        + juce::String(plugin->getTailLengthSeconds()));
    }
    plugin->releaseResources();
    session.prepare(48000.0, 512);
    if (plugin->getLatencySamples() != latency)
        result.fail("latency differs after re-preparing at the same settings");
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkNoAllocationWhileProcessing()
{
    CheckResult result;
    juce::String error;
    auto plugin = createInstance(error);
    if (plugin == nullptr)
        return cannotCreate(error);
    Session session(*plugin);
    session.prepare(48000.0, 512);
    // Warm up first: the host side sizes its own buffers on the first calls.
    processFor(session, 8192, 512, Session::Signal::noise, result);

    std::int64_t allocations = 0;
    for (int b = 0; b < 50; ++b)
    {
        Ferrox::test::AllocationCounter counter;
        session.process(512, Session::Signal::noise, result);
        allocations += counter.getNumAllocations();
    }
    if (allocations > 0)
        result.fail(juce::String(allocations) + " allocations in 50 blocks");
    plugin->releaseResources();
    return result;
}

CheckResult PluginValidator::checkHandlerCalls()
{
    // As a host that opens a project does, again and again: create an instance, prepare it, play 20 blocks on an
    // audio thread (every other cycle with host automation before each block), idle 300 ms serving the message
    // loop, and destroy it. Nothing here asks the plug-in to tell the host anything, so every call of its
    // component handler is unprompted: it must come on the message thread, inside a gesture.
    constexpr int hostBlock = 512, numBlocks = 20, idleMs = 300, stretchMs = 10;
    CheckResult result;
    HandlerCallRecorder::Tally total;
    int cyclesWithCalls = 0;
    for (int cycle = 0; cycle < handlerCycles; ++cycle)
    {
        juce::String error;
        auto plugin = createInstance(error);
        if (plugin == nullptr)
            return cannotCreate(error);
        HandlerCallRecorder recorder(*plugin);
        Session session(*plugin);
        session.prepare(44100.0, hostBlock);
        const auto automated = cycle % 2 == 1 ? automatedParameters(*plugin) : std::vector<juce::AudioProcessorParameter*> {};

        CheckResult audioResult;
        std::atomic<bool> played { false };
        std::thread audio(
            [&]
            {
                recorder.setAudioThread();
                juce::Random random(cycle);
                for (int b = 0; b < numBlocks && audioResult.passed; ++b)
                {
                    if (!automated.empty())
                        automated[size_t(random.nextInt(int(automated.size())))]->setValue(random.nextFloat());
                    session.process(hostBlock, Session::Signal::noise, audioResult);
                }
                played.store(true);
            });
        while (!played.load())
        {
            pumpMessages(1);
            recorder.settle();
        }
        audio.join();
        for (int waited = 0; waited < idleMs; waited += stretchMs)
        {
            pumpMessages(stretchMs);
            recorder.settle();
        }
        plugin->releaseResources();
        const auto tally = recorder.finish();
        plugin = nullptr;

        if (!audioResult.passed)
        {
            result.fail(audioResult.detail);
            return result;
        }
        if (tally.calls > 0)
            ++cyclesWithCalls;
        total += tally;
    }

    result.measured = juce::String(total.calls) + " handler calls in " + juce::String(cyclesWithCalls) + " of "
                      + juce::String(handlerCycles) + " cycles (" + juce::String(total.offMessageThread)
                      + " off the message thread, " + juce::String(total.outsideGesture) + " outside a gesture, "
                      + juce::String(total.gesturesLeftOpen) + " gestures left open), "
                      + juce::String(total.reReads) + " values re-read after restarts";
    if (total.faults() > 0)
        result.fail(juce::String(total.faults()) + " unprompted handler calls off the message thread or outside a "
                    "gesture (first: " + total.firstFault + ")");
    return result;
}

CheckResult PluginValidator::checkHostWithoutRunLoop()
{
    // As a host that gives no run loop (Linux::IRunLoop), in its host context or anywhere: the plug-in serves its
    // messages on a thread of its own, from which it must never call the host's component handler, which belongs
    // to the host's UI thread (this one). Each cycle creates an instance and plays blocks on an audio thread,
    // paced as a device would; the automation sets every switch off and then one on (a plug-in may switch on by
    // itself what that switch needs), for each switch in turn, and then moves every other parameter to its far
    // end, and then every MIDI controller of the first channel (through the parameters the plug-in maps them to).
    // After each switch, and after each phase, the audio thread waits while the host asks the plug-in for its
    // values as after a restore: a value that differs from the host's view (what it set, and what the plug-in
    // reported by performEdit or in the output parameter changes of its blocks) is one the plug-in changed
    // without the host hearing of it.
    constexpr int hostBlock = 512, settleBlocks = 30;
    constexpr auto blockPause = std::chrono::milliseconds(2);
    CheckResult result;
    NoRunLoopHost::HandlerCalls calls;
    int untold = 0, compared = 0, reported = 0, reportedByEdits = 0;
    juce::String firstUntold;
    // Calls off the host's thread by phase: switches, other parameters, MIDI controllers.
    std::array<int, 3> offByPhase {};

    for (int cycle = 0; cycle < noRunLoopCycles; ++cycle)
    {
        NoRunLoopHost host(bundle);
        juce::String error;
        if (!host.load(error, hostBlock))
            return cannotCreate(error);
        const auto& parameters = host.getParameters();
        std::vector<int> switches, others, controllers;
        for (int i = 0; i < int(parameters.size()); ++i)
            if (parameters[size_t(i)].automatable)
                (parameters[size_t(i)].isSwitch ? switches : others).push_back(i);
        for (int cc = 0; cc < 128; ++cc)
            if (const auto index = host.findMidiControllerParameter(0, cc); index >= 0)
                controllers.push_back(index);

        std::binary_semaphore paused { 0 }, resumed { 0 };
        std::atomic<bool> played { false };
        juce::String pausedAfter;
        size_t pausedPhase = 0;
        int offBefore = 0;
        std::thread audio(
            [&]
            {
                const auto play = [&](int numBlocks)
                {
                    for (int b = 0; b < numBlocks; ++b)
                    {
                        host.process(hostBlock);
                        std::this_thread::sleep_for(blockPause);
                    }
                };
                const auto pauseForResync = [&](size_t phase, const juce::String& after)
                {
                    pausedPhase = phase;
                    pausedAfter = after;
                    paused.release();
                    resumed.acquire();
                };
                for (const int on : switches)
                {
                    for (const int s : switches)
                        host.setParameter(s, 0.0);
                    play(1);
                    host.setParameter(on, 1.0);
                    play(settleBlocks);
                    pauseForResync(0, "\"" + parameters[size_t(on)].title + "\" switched on");
                }
                for (const int i : others)
                {
                    const auto& parameter = parameters[size_t(i)];
                    host.setParameter(i, parameter.defaultValue < 0.5 ? 1.0 : 0.0);
                    play(1);
                }
                play(settleBlocks);
                pauseForResync(1, "every parameter moved");
                // A controller the plug-in learned moves what it is bound to, by itself.
                for (const int i : controllers)
                {
                    host.setParameter(i, 0.75);
                    play(1);
                }
                play(settleBlocks);
                pauseForResync(2, "every MIDI controller of channel 1 moved");
                played.store(true);
            });

        while (!played.load())
        {
            if (!paused.try_acquire_for(std::chrono::milliseconds(5)))
                continue;
            const auto offNow = host.getHandlerCalls().offHostThread;
            offByPhase[pausedPhase] += offNow - offBefore;
            const auto values = host.resync();
            for (size_t i = 0; i < values.size(); ++i)
            {
                if (!parameters[i].automatable)
                    continue;
                ++compared;
                if (std::abs(values[i] - host.viewValue(int(i))) > 1.0e-6 && untold++ == 0)
                    firstUntold = "\"" + parameters[i].title + "\" is " + juce::String(values[i], 3)
                                  + " in the plug-in, " + juce::String(host.viewValue(int(i)), 3)
                                  + " in the host's view (after " + pausedAfter + ")";
            }
            // A host re-reads every value after a restore.
            for (size_t i = 0; i < values.size(); ++i)
                host.setViewValue(int(i), values[i]);
            offBefore = host.getHandlerCalls().offHostThread;
            resumed.release();
        }
        audio.join();
        host.stopProcessing();
        const auto cycleCalls = host.getHandlerCalls();
        if (calls.firstOffHostThread.isEmpty())
            calls.firstOffHostThread = cycleCalls.firstOffHostThread;
        calls.calls += cycleCalls.calls;
        calls.offHostThread += cycleCalls.offHostThread;
        reported += host.reportedByProcess();
        reportedByEdits += host.reportedByEdits();
    }

    result.measured = juce::String(calls.calls) + " handler calls, " + juce::String(calls.offHostThread)
                      + " off the host's thread (" + juce::String(offByPhase[0]) + " with the switches, "
                      + juce::String(offByPhase[1]) + " with the other parameters, " + juce::String(offByPhase[2])
                      + " with the MIDI controllers); " + juce::String(reported)
                      + " values reported in output parameter changes, " + juce::String(reportedByEdits) + " by performEdit; " + juce::String(untold) + " of "
                      + juce::String(compared) + " values compared not in the host's view ("
                      + juce::String(noRunLoopCycles) + " cycles)";
    if (calls.offHostThread > 0)
        result.fail(juce::String(calls.offHostThread) + " handler calls off the host's thread while it gives no run "
                    "loop (first: " + calls.firstOffHostThread + ")");
    if (untold > 0)
        result.fail(juce::String(untold) + " values the plug-in changed by itself never reached the host (first: "
                    + firstUntold + ")");
    return result;
}

namespace
{
/** A parameter that switches something on and off: a two-step one, or one whose ends read as "Off" and "On"
    (plug-ins often publish their switches as continuous parameters with those texts). Bypass and what the host
    keeps are none. */
bool isSwitch(juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter)
{
    if (isHostKeptParameter(plugin, parameter))
        return false;
    if (parameter.isBoolean() || (parameter.isDiscrete() && parameter.getNumSteps() == 2))
        return true;
    const auto off = parameter.getText(0.0f, 32).trim();
    const auto on = parameter.getText(1.0f, 32).trim();
    return off.equalsIgnoreCase("off") && on.equalsIgnoreCase("on");
}

/** The two ways a VST3 host resets a plug-in that stays loaded. */
enum class HostReset
{
    processingOffAndOn, // IAudioProcessor::setProcessing(false), then (true)
    deactivateAndActivate // IComponent::setActive(false), then (true)
};

/** Resets the hosted plug-in as the host's own calls do; false when the bundle's component does not take them. */
bool resetHosted(juce::AudioPluginInstance& plugin, HostReset how)
{
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    auto* component = visitor.component;
    if (component == nullptr)
        return false;
    if (how == HostReset::deactivateAndActivate)
        return component->setActive(false) == Steinberg::kResultOk && component->setActive(true) == Steinberg::kResultOk;

    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (component->queryInterface(Steinberg::Vst::IAudioProcessor_iid, reinterpret_cast<void**>(&processor))
            != Steinberg::kResultOk
        || processor == nullptr)
        return false;
    // A plug-in may answer kNotImplemented for a call it needs no work for; that is no failure.
    processor->setProcessing(false);
    processor->setProcessing(true);
    processor->release();
    return true;
}
} // namespace

CheckResult PluginValidator::checkResetPlaysAsFresh()
{
    // As a host that exports a session twice in one process: an instance plays, every switch on, offline; the host
    // resets it (stops and restarts processing, or deactivates and activates it); then it plays a new input. Its
    // output must be, to the bit, that of a fresh instance set the same way playing that input: no echo, tail or
    // filter state of what played before may remain.
    constexpr int hostBlock = 512;
    constexpr int inputSeed = 4321;
    CheckResult result;
    int switches = 0;

    // A fresh instance, set up and prepared offline as the host loads one.
    const auto makeSetUp = [this, &switches](juce::String& error)
    {
        auto plugin = createInstance(error);
        if (plugin == nullptr)
            return plugin;
        plugin->setNonRealtime(true);
        switches = 0;
        for (auto* parameter : plugin->getParameters())
            if (isSwitch(*plugin, *parameter))
            {
                parameter->setValue(1.0f);
                ++switches;
            }
        return plugin;
    };
    CheckResult audio;
    const auto play = [&](Session& session, int seed, std::vector<float>& out)
    {
        session.random.setSeed(seed);
        out.clear();
        for (int b = 0; b < resetRenderBlocks && audio.passed; ++b)
        {
            session.process(hostBlock, Session::Signal::noise, audio);
            for (int ch = 0; ch < session.plugin.getTotalNumOutputChannels(); ++ch)
                out.insert(out.end(), session.buffer.getReadPointer(ch), session.buffer.getReadPointer(ch) + hostBlock);
        }
    };

    juce::String measured;
    for (const auto how : { HostReset::processingOffAndOn, HostReset::deactivateAndActivate })
    {
        const juce::String what = how == HostReset::processingOffAndOn ? "setProcessing(false/true)"
                                                                       : "setActive(false/true)";
        juce::String error;
        auto played = makeSetUp(error);
        auto fresh = makeSetUp(error);
        if (played == nullptr || fresh == nullptr)
            return cannotCreate(error);

        Session playedSession(*played), freshSession(*fresh);
        playedSession.prepare(48000.0, hostBlock);
        freshSession.prepare(48000.0, hostBlock);
        std::vector<float> before, afterReset, freshOutput;
        play(playedSession, 1234, before);
        if (!resetHosted(*played, how))
        {
            result.fail("the plug-in refused " + what);
            return result;
        }
        play(playedSession, inputSeed, afterReset);
        play(freshSession, inputSeed, freshOutput);
        played->releaseResources();
        fresh->releaseResources();
        if (!audio.passed)
            return audio;

        int differing = 0, firstBlock = -1;
        float largest = 0.0f;
        const auto channels = size_t(std::max(1, played->getTotalNumOutputChannels()));
        for (size_t i = 0; i < afterReset.size() && i < freshOutput.size(); ++i)
            if (afterReset[i] != freshOutput[i])
            {
                if (differing++ == 0)
                    firstBlock = int(i / (channels * hostBlock));
                largest = std::max(largest, std::abs(afterReset[i] - freshOutput[i]));
            }
        measured << (measured.isEmpty() ? "" : "; ") << what << ": " << differing << " of "
                 << int(afterReset.size()) << " samples differ (by up to " << juce::String(largest, 9)
                 << (differing > 0 ? ", from block " + juce::String(firstBlock) : juce::String()) << ")";
        if (afterReset.size() != freshOutput.size())
            result.fail("after " + what + " the output has another length than a fresh instance's");
        else if (differing > 0)
            result.fail("after " + what + ", " + juce::String(differing) + " of " + juce::String(int(afterReset.size()))
                        + " samples differ from a fresh instance's, by up to " + juce::String(largest, 9));
    }
    result.measured = measured + ", " + juce::String(switches) + " switches on";
    return result;
}

namespace
{
/** An offline render: blocks of noise from `seed`, every output channel of each block in turn. */
std::vector<float> renderNoise(Session& session, int seed, int numBlocks, int blockSize, CheckResult& audio)
{
    session.random.setSeed(seed);
    std::vector<float> out;
    for (int b = 0; b < numBlocks && audio.passed; ++b)
    {
        session.process(blockSize, Session::Signal::noise, audio);
        for (int ch = 0; ch < session.plugin.getTotalNumOutputChannels(); ++ch)
            out.insert(out.end(), session.buffer.getReadPointer(ch), session.buffer.getReadPointer(ch) + blockSize);
    }
    return out;
}

/** How a render differs from a fresh instance's: the samples that differ, by how much, and both levels. */
struct RenderDifference
{
    RenderDifference(const std::vector<float>& played, const std::vector<float>& fresh)
        : sameLength(played.size() == fresh.size())
        , numSamples(int(std::min(played.size(), fresh.size())))
    {
        double sum = 0.0, freshSum = 0.0;
        for (size_t i = 0; i < size_t(numSamples); ++i)
        {
            peak = std::max(peak, std::abs(played[i]));
            freshPeak = std::max(freshPeak, std::abs(fresh[i]));
            sum += double(played[i]) * played[i];
            freshSum += double(fresh[i]) * fresh[i];
            if (played[i] != fresh[i])
            {
                ++differing;
                largest = std::max(largest, std::abs(played[i] - fresh[i]));
            }
        }
        rms = numSamples > 0 ? std::sqrt(sum / numSamples) : 0.0;
        freshRms = numSamples > 0 ? std::sqrt(freshSum / numSamples) : 0.0;
    }

    [[nodiscard]] bool same() const noexcept { return sameLength && differing == 0; }

    [[nodiscard]] juce::String describe() const
    {
        if (!sameLength)
            return "the output has another length than a fresh instance's";
        return juce::String(differing) + " of " + juce::String(numSamples) + " samples differ, by up to "
               + juce::String(largest, 6) + " (peak " + juce::String(peak, 4) + " against " + juce::String(freshPeak, 4)
               + ", RMS " + juce::String(rms, 4) + " against " + juce::String(freshRms, 4) + ")";
    }

    bool sameLength;
    int numSamples;
    int differing = 0;
    float largest = 0.0f, peak = 0.0f, freshPeak = 0.0f;
    double rms = 0.0, freshRms = 0.0;
};

/** The hosted plug-in's VST3 component, or null. */
Steinberg::Vst::IComponent* componentOf(juce::AudioPluginInstance& plugin)
{
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    return visitor.component;
}

/** When a host restores a state into an instance it has set up. */
enum class RestoreMoment
{
    processingOff, // between IAudioProcessor::setProcessing(false) and (true)
    inactive, // between IComponent::setActive(false) and (true)
    whilePlaying, // between two blocks
    beforeFirstBlock // after the prepare, before any block
};

/** Restores `state` at `moment` as a host's own calls do; false when the component refuses a call. */
bool restoreHosted(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state, RestoreMoment moment)
{
    const auto restore = [&] { plugin.setStateInformation(state.getData(), int(state.getSize())); };
    if (moment == RestoreMoment::whilePlaying || moment == RestoreMoment::beforeFirstBlock)
    {
        restore();
        return true;
    }
    auto* component = componentOf(plugin);
    if (component == nullptr)
        return false;
    if (moment == RestoreMoment::inactive)
    {
        if (component->setActive(false) != Steinberg::kResultOk)
            return false;
        restore();
        return component->setActive(true) == Steinberg::kResultOk;
    }
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (component->queryInterface(Steinberg::Vst::IAudioProcessor_iid, reinterpret_cast<void**>(&processor))
            != Steinberg::kResultOk
        || processor == nullptr)
        return false;
    // A plug-in may answer kNotImplemented for a call it needs no work for; that is no failure.
    processor->setProcessing(false);
    restore();
    processor->setProcessing(true);
    processor->release();
    return true;
}

juce::String describe(RestoreMoment moment)
{
    switch (moment)
    {
        case RestoreMoment::processingOff:
            return "while processing is off";
        case RestoreMoment::inactive:
            return "while inactive";
        case RestoreMoment::whilePlaying:
            return "while playing";
        case RestoreMoment::beforeFirstBlock:
            return "before the first block";
    }
    return {};
}

/** Every switch on, and every other parameter a host automates away from its default. */
void changeEveryParameter(juce::AudioPluginInstance& plugin)
{
    juce::Random random(57);
    for (auto* parameter : automatedParameters(plugin))
    {
        const float away = std::fmod(parameter->getDefaultValue() + 0.25f + 0.5f * random.nextFloat(), 1.0f);
        parameter->setValue(isSwitch(plugin, *parameter) ? 1.0f : away);
    }
}

/** Each rate after each other: a walk through every ordered pair of distinct rates, each pair once (an Euler
    circuit of the complete directed graph), as indices into the rates; it starts and ends at the first. */
std::vector<int> everyRateAfterEveryOther(int numRates)
{
    std::vector<std::vector<int>> unused(size_t(std::max(0, numRates)));
    for (int from = 0; from < numRates; ++from)
        for (int to = numRates - 1; to >= 0; --to)
            if (to != from)
                unused[size_t(from)].push_back(to);
    std::vector<int> stack { 0 }, walk;
    while (!stack.empty())
    {
        auto& next = unused[size_t(stack.back())];
        if (next.empty())
        {
            walk.push_back(stack.back());
            stack.pop_back();
        }
        else
        {
            stack.push_back(next.back());
            next.pop_back();
        }
    }
    std::reverse(walk.begin(), walk.end());
    return walk;
}
} // namespace

CheckResult PluginValidator::checkRestoreAfterSetupPlaysAsFresh()
{
    // As a host loading a session restores each plug-in after it set the plug-in up: while processing is off, while
    // inactive, between two blocks or before the first. From then on the instance must play, to the bit offline, as
    // a fresh instance given the same state before its setup: the default state, and one with every parameter
    // changed.
    constexpr int hostBlock = 512;
    constexpr double rate = 48000.0;
    constexpr int inputSeed = 8642;
    CheckResult result;

    juce::String error;
    std::vector<std::pair<juce::String, juce::MemoryBlock>> states;
    {
        auto source = createInstance(error);
        if (source == nullptr)
            return cannotCreate(error);
        source->getStateInformation(states.emplace_back("the default state", juce::MemoryBlock()).second);
        changeEveryParameter(*source);
        // The component hears the host's values in its blocks.
        Session session(*source);
        session.prepare(rate, hostBlock);
        processFor(session, 4 * hostBlock, hostBlock, Session::Signal::noise, result);
        source->releaseResources();
        pumpMessages(20);
        source->getStateInformation(states.emplace_back("a changed state", juce::MemoryBlock()).second);
    }

    CheckResult audio;
    juce::String measured;
    for (const auto& [what, state] : states)
    {
        auto fresh = createInstance(error);
        if (fresh == nullptr)
            return cannotCreate(error);
        fresh->setNonRealtime(true);
        fresh->setStateInformation(state.getData(), int(state.getSize()));
        Session freshSession(*fresh);
        freshSession.prepare(rate, hostBlock);
        const auto freshOutput = renderNoise(freshSession, inputSeed, restoreRenderBlocks, hostBlock, audio);
        fresh->releaseResources();

        for (const auto moment : { RestoreMoment::processingOff, RestoreMoment::inactive, RestoreMoment::whilePlaying,
                                   RestoreMoment::beforeFirstBlock })
        {
            auto restored = createInstance(error);
            if (restored == nullptr)
                return cannotCreate(error);
            restored->setNonRealtime(true);
            Session session(*restored);
            session.prepare(rate, hostBlock);
            if (moment != RestoreMoment::beforeFirstBlock)
                (void)renderNoise(session, 1357, 8, hostBlock, audio);
            if (!restoreHosted(*restored, state, moment))
            {
                result.fail("the plug-in refused a host's call around a restore " + describe(moment));
                return result;
            }
            const auto output = renderNoise(session, inputSeed, restoreRenderBlocks, hostBlock, audio);
            restored->releaseResources();
            if (!audio.passed)
                return audio;

            const RenderDifference difference(output, freshOutput);
            if (!difference.same())
            {
                measured << (measured.isEmpty() ? "" : "; ") << what << " restored " << describe(moment) << ": "
                         << difference.describe();
                result.fail(what + " restored " + describe(moment) + ": " + difference.describe());
            }
        }
    }
    result.measured = measured.isEmpty() ? juce::String("every restore plays as a fresh instance") : measured;
    return result;
}

CheckResult PluginValidator::checkRePrepareAtEveryRatePlaysAsFresh()
{
    // As a host whose device changes rate: one instance is released and prepared at each rate of the rate check
    // after each other, and plays there. Each time it must play, to the bit offline, as a fresh instance prepared
    // at that rate only, with its defaults and with every switch on.
    constexpr int hostBlock = 512;
    constexpr int inputSeed = 9753;
    CheckResult result, audio;
    const auto numRates = int(std::size(validatedRates));
    const auto walk = everyRateAfterEveryOther(numRates);
    int compared = 0, differing = 0;
    juce::String firstDifference;

    for (const bool switchesOn : { false, true })
    {
        const auto makeSetUp = [this, switchesOn](juce::String& error)
        {
            auto plugin = createInstance(error);
            if (plugin == nullptr)
                return plugin;
            plugin->setNonRealtime(true);
            if (switchesOn)
                for (auto* parameter : plugin->getParameters())
                    if (isSwitch(*plugin, *parameter))
                        parameter->setValue(1.0f);
            return plugin;
        };

        juce::String error;
        std::vector<std::vector<float>> freshOutputs;
        for (const auto& rate : validatedRates)
        {
            auto fresh = makeSetUp(error);
            if (fresh == nullptr)
                return cannotCreate(error);
            Session session(*fresh);
            session.prepare(rate.rateHz, hostBlock);
            freshOutputs.push_back(renderNoise(session, inputSeed, reprepareRenderBlocks, hostBlock, audio));
            fresh->releaseResources();
        }

        auto moved = makeSetUp(error);
        if (moved == nullptr)
            return cannotCreate(error);
        Session session(*moved);
        for (size_t step = 0; step < walk.size(); ++step)
        {
            const auto to = size_t(walk[step]);
            if (step > 0)
                moved->releaseResources();
            session.prepare(validatedRates[to].rateHz, hostBlock);
            const auto output = renderNoise(session, inputSeed, reprepareRenderBlocks, hostBlock, audio);
            if (!audio.passed)
                return audio;
            if (step == 0)
                continue;
            ++compared;
            const RenderDifference difference(output, freshOutputs[to]);
            if (!difference.same() && differing++ == 0)
                firstDifference = "at " + juce::String(validatedRates[to].rateHz) + " Hz after "
                                  + juce::String(validatedRates[size_t(walk[step - 1])].rateHz) + " Hz"
                                  + (switchesOn ? " with every switch on" : "") + ", " + difference.describe();
        }
        moved->releaseResources();
    }

    result.measured = juce::String(differing) + " of " + juce::String(compared) + " re-prepares differ from a fresh "
                      "instance" + (firstDifference.isEmpty() ? juce::String() : " (first " + firstDifference + ")");
    if (differing > 0)
        result.fail(juce::String(differing) + " of " + juce::String(compared) + " re-prepares differ from a fresh "
                    "instance at their rate; first " + firstDifference);
    return result;
}

namespace
{
/** The rates of the tone check, the reference first: 44.1 and 48 kHz and their doubles and quadruples, the rates
    hosts offer most. */
constexpr double toneRates[] = { 48000.0, 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 };

/** The bands of the tone measure, in Hz: the test tone's fundamental and the harmonics an amp adds, all within
    what every rate carries. */
struct ToneBand
{
    double lowHz, highHz;
};
constexpr ToneBand toneBands[] = { { 100.0, 400.0 }, { 400.0, 1500.0 }, { 1500.0, 5000.0 }, { 5000.0, 12000.0 } };

/** A render's level and tone in dB: the RMS over every output channel, and the same in each band. */
struct ToneMeasure
{
    double levelDb = 0.0;
    std::array<double, std::size(toneBands)> bandDb {};
};

/** 20 log10 of the RMS of `sum` over `count` samples; -300 for silence. */
double rmsDb(double sum, size_t count)
{
    const double rms = count > 0 ? std::sqrt(sum / double(count)) : 0.0;
    return rms > 0.0 ? 20.0 * std::log10(rms) : -300.0;
}

/** Plays `seconds` of a test tone (0.25 x sine 220 Hz with 0.05 x sine 2750 Hz, the same in every input channel)
    and measures the output from `fromSeconds` on. */
ToneMeasure measureTone(Session& session, double seconds, double fromSeconds, int blockSize, CheckResult& audio)
{
    const auto rate = session.rate;
    const auto channels = size_t(std::max(0, session.plugin.getTotalNumOutputChannels()));
    std::vector<std::vector<float>> out(channels);
    const auto total = std::int64_t(seconds * rate);
    for (std::int64_t at = 0; at + blockSize <= total && audio.passed; at += blockSize)
    {
        juce::AudioBuffer<float> block(session.buffer.getArrayOfWritePointers(), session.buffer.getNumChannels(),
                                       blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = double(at + i) / rate;
            const auto x = float(0.25 * std::sin(juce::MathConstants<double>::twoPi * 220.0 * t)
                                 + 0.05 * std::sin(juce::MathConstants<double>::twoPi * 2750.0 * t));
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample(ch, i, x);
        }
        session.midi.clear();
        session.plugin.processBlock(block, session.midi);
        if (!session.checkOutput(block, PluginValidator::maxAbsoluteOutput, audio))
            break;
        for (size_t ch = 0; ch < channels && int(ch) < block.getNumChannels(); ++ch)
            out[ch].insert(out[ch].end(), block.getReadPointer(int(ch)), block.getReadPointer(int(ch)) + blockSize);
    }

    // Level: the RMS from fromSeconds on. Bands: the same window's power spectrum (the longest power of two that
    // fits, Hann-windowed), its bins summed over each band and scaled by Parseval's theorem to a mean square, so
    // that no filter of the measure's own changes with the rate.
    const auto from = size_t(fromSeconds * rate);
    ToneMeasure measure;
    double sum = 0.0;
    size_t count = 0;
    for (const auto& channel : out)
        for (size_t i = from; i < channel.size(); ++i, ++count)
            sum += double(channel[i]) * channel[i];
    measure.levelDb = rmsDb(sum, count);

    const auto available = out.empty() || out[0].size() <= from ? size_t(0) : out[0].size() - from;
    int order = 0;
    while (order < 20 && (size_t(2) << order) <= available)
        ++order;
    const auto n = size_t(1) << order;
    juce::dsp::FFT fft(order);
    juce::dsp::WindowingFunction<float> window(n, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> ones(n, 1.0f);
    window.multiplyWithWindowingTable(ones.data(), n);
    double windowPower = 0.0;
    for (const float w : ones)
        windowPower += double(w) * w;
    std::array<double, std::size(toneBands)> bandPower {};
    std::vector<float> spectrum(2 * n);
    for (const auto& channel : out)
    {
        if (channel.size() < from + n)
            continue;
        std::fill(spectrum.begin(), spectrum.end(), 0.0f);
        std::copy_n(channel.begin() + long(from), n, spectrum.begin());
        window.multiplyWithWindowingTable(spectrum.data(), n);
        fft.performFrequencyOnlyForwardTransform(spectrum.data(), true);
        for (size_t b = 0; b < std::size(toneBands); ++b)
            for (auto k = size_t(std::ceil(toneBands[b].lowHz * double(n) / rate));
                 k < n / 2 && double(k) * rate / double(n) < toneBands[b].highHz; ++k)
                bandPower[b] += 2.0 * double(spectrum[k]) * spectrum[k];
    }
    for (size_t b = 0; b < std::size(toneBands); ++b)
        measure.bandDb[b] = rmsDb(bandPower[b] / (double(n) * windowPower), std::max<size_t>(1, out.size()));
    return measure;
}
} // namespace

CheckResult PluginValidator::checkSameToneAtEveryRate()
{
    // As a user who moves a session to another rate, or whose device runs at another rate: fresh instances at each
    // rate, with their defaults and with every switch on, play a test tone offline. Level and band levels must
    // stay within toneToleranceDb of the reference rate's (with every switch on the bands within
    // switchedBandToleranceDb). Differences left are those between band-limited resamplings of the same responses
    // and of the same circuit and, with the effects on, of how the delayed copies of the tone add up (see
    // switchedBandToleranceDb), far below a level that follows the rate.
    constexpr int hostBlock = 512;
    constexpr double seconds = 2.5, fromSeconds = 1.0, quietBandDb = 40.0;
    CheckResult result, audio;

    juce::String error;
    juce::String measured, firstFailure;
    int failing = 0;
    for (const bool switchesOn : { false, true })
    {
        std::vector<ToneMeasure> measures;
        for (const double rate : toneRates)
        {
            auto plugin = createInstance(error);
            if (plugin == nullptr)
                return cannotCreate(error);
            if (plugin->getTotalNumInputChannels() == 0)
            {
                result.measured = "no input to play a tone into";
                return result;
            }
            plugin->setNonRealtime(true);
            if (switchesOn)
                for (auto* parameter : plugin->getParameters())
                    if (isSwitch(*plugin, *parameter))
                        parameter->setValue(1.0f);
            Session session(*plugin);
            session.prepare(rate, hostBlock);
            measures.push_back(measureTone(session, seconds, fromSeconds, hostBlock, audio));
            plugin->releaseResources();
            if (!audio.passed)
                return audio;
        }

        const auto& reference = measures.front();
        measured << (measured.isEmpty() ? "" : "; ") << (switchesOn ? "every switch on" : "defaults") << ": "
                 << juce::String(reference.levelDb, 2) << " dB at " << juce::String(toneRates[0] / 1000.0) << " kHz";
        for (size_t r = 1; r < measures.size(); ++r)
        {
            const double levelOff = measures[r].levelDb - reference.levelDb;
            double worstBandOff = 0.0;
            size_t worstBand = 0;
            for (size_t b = 0; b < std::size(toneBands); ++b)
            {
                // A band the reference leaves (nearly) empty holds only rounding, whose level is no tone.
                if (reference.bandDb[b] < reference.levelDb - quietBandDb)
                    continue;
                const double off = measures[r].bandDb[b] - reference.bandDb[b];
                if (std::abs(off) > std::abs(worstBandOff))
                {
                    worstBandOff = off;
                    worstBand = b;
                }
            }
            const auto band = juce::String(toneBands[worstBand].lowHz) + "-" + juce::String(toneBands[worstBand].highHz)
                              + " Hz";
            measured << ", " << juce::String(toneRates[r] / 1000.0) << " kHz " << juce::String(levelOff, 2) << " dB ("
                     << band << " " << juce::String(worstBandOff, 2) << ")";
            const double bandTolerance = switchesOn ? switchedBandToleranceDb : toneToleranceDb;
            if (std::abs(levelOff) > toneToleranceDb || std::abs(worstBandOff) > bandTolerance)
                if (failing++ == 0)
                    firstFailure = "at " + juce::String(toneRates[r]) + " Hz" + (switchesOn ? " with every switch on" : "")
                                   + " the level is " + juce::String(levelOff, 2) + " dB and the " + band + " band "
                                   + juce::String(worstBandOff, 2) + " dB from " + juce::String(toneRates[0])
                                   + " Hz's";
        }
    }
    result.measured = measured;
    if (failing > 0)
        result.fail(juce::String(failing) + " rates play at another level or tone than "
                    + juce::String(toneRates[0]) + " Hz; first " + firstFailure);
    return result;
}

namespace
{
/** A value well away from `value`: the other end for a switch, else 0.4 up or down. */
float movedValue(juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter, float value)
{
    if (isSwitch(plugin, parameter))
        return value >= 0.5f ? 0.0f : 1.0f;
    return value < 0.5f ? value + 0.4f : value - 0.4f;
}

/** How many samples of two renders differ, by how much at most, and from which block. */
struct ResetDifference
{
    int differing = 0;
    float largest = 0.0f;
    int firstBlock = -1;
};

ResetDifference compareRenders(const std::vector<float>& a, const std::vector<float>& b, size_t samplesPerBlock)
{
    ResetDifference difference;
    if (a.size() != b.size())
        difference.differing = int(std::max(a.size(), b.size()));
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
        {
            if (difference.differing++ == 0)
                difference.firstBlock = int(i / samplesPerBlock);
            difference.largest = std::max(difference.largest, std::abs(a[i] - b[i]));
        }
    return difference;
}
} // namespace

CheckResult PluginValidator::checkResetDuringFades()
{
    // As a host that moves a control and then resets the plug-in (an export started, the transport relocated)
    // while what the move started still runs: a crossfade to a new response, a ramp, a switch's fade. Every
    // switch is on; each parameter in turn moves, with the plug-in reset after a zero-sample block (a host's
    // parameter flush: the move is taken but nothing played) or after 1, 2 or 8 blocks. After the reset the
    // plug-in must play, to the bit, as a fresh instance given the new value before it was set up.
    constexpr int hostBlock = 512;
    constexpr double rate = 48000.0;
    constexpr int inputSeed = 8765;
    constexpr int blocksIntoMove[] { 0, 1, 2, 8 };
    CheckResult result;

    // An instance as the host loads it, every switch on and the parameter at `index` (if any) at `value`.
    const auto makeSetUp = [this](juce::String& error, int index, float value)
    {
        auto plugin = createInstance(error);
        if (plugin == nullptr)
            return plugin;
        plugin->setNonRealtime(true);
        const auto& parameters = plugin->getParameters();
        for (auto* parameter : parameters)
            if (isSwitch(*plugin, *parameter))
                parameter->setValue(1.0f);
        if (index >= 0)
            parameters[index]->setValue(value);
        return plugin;
    };
    CheckResult audio;
    const auto play = [&](Session& session, int numBlocks, std::vector<float>* out)
    {
        for (int b = 0; b < numBlocks && audio.passed; ++b)
        {
            session.process(hostBlock, Session::Signal::noise, audio);
            if (out != nullptr)
                for (int ch = 0; ch < session.plugin.getTotalNumOutputChannels(); ++ch)
                    out->insert(out->end(), session.buffer.getReadPointer(ch),
                                session.buffer.getReadPointer(ch) + hostBlock);
        }
    };

    juce::String error;
    auto probe = makeSetUp(error, -1, 0.0f);
    if (probe == nullptr)
        return cannotCreate(error);
    std::vector<float> startValues = parameterValues(*probe);
    std::vector<int> moved;
    for (int i = 0; i < probe->getParameters().size(); ++i)
        if (!isHostKeptParameter(*probe, *probe->getParameters()[i]))
            moved.push_back(i);

    int resets = 0, failedParameters = 0;
    ResetDifference worst;
    juce::StringArray failures;
    for (const int index : moved)
    {
        auto& probeParameter = *probe->getParameters()[index];
        const float target = movedValue(*probe, probeParameter, startValues[size_t(index)]);
        const auto name = probeParameter.getName(64);

        auto fresh = makeSetUp(error, index, target);
        if (fresh == nullptr)
            return cannotCreate(error);
        Session freshSession(*fresh);
        freshSession.prepare(rate, hostBlock);
        freshSession.random.setSeed(inputSeed);
        std::vector<float> freshOutput;
        play(freshSession, fadeResetRenderBlocks, &freshOutput);
        fresh->releaseResources();
        fresh = nullptr;

        ResetDifference parameterWorst;
        juce::String failedAt;
        for (const int blocks : blocksIntoMove)
        {
            auto played = makeSetUp(error, -1, 0.0f);
            if (played == nullptr)
                return cannotCreate(error);
            Session session(*played);
            session.prepare(rate, hostBlock);
            play(session, 4, nullptr);
            played->getParameters()[index]->setValue(target);
            if (blocks == 0)
                (void)session.process(0, Session::Signal::noise, audio);
            play(session, blocks, nullptr);
            const auto how = blocks % 2 == 0 ? HostReset::processingOffAndOn : HostReset::deactivateAndActivate;
            if (!resetHosted(*played, how))
            {
                result.fail("the plug-in refused a reset");
                return result;
            }
            ++resets;
            session.random.setSeed(inputSeed);
            std::vector<float> afterReset;
            play(session, fadeResetRenderBlocks, &afterReset);
            played->releaseResources();
            if (!audio.passed)
                return audio;

            const auto channels = size_t(std::max(1, played->getTotalNumOutputChannels()));
            const auto difference = compareRenders(afterReset, freshOutput, channels * hostBlock);
            if (difference.differing > 0 && failedAt.isEmpty())
                failedAt = juce::String(blocks) + " blocks into the move";
            if (difference.largest > parameterWorst.largest || (parameterWorst.differing == 0 && difference.differing > 0))
                parameterWorst = difference;
        }
        if (parameterWorst.differing == 0)
            continue;
        ++failedParameters;
        if (failures.size() < 6)
            failures.add(name + " to " + juce::String(target, 2) + " (" + failedAt + ", "
                         + juce::String(parameterWorst.differing) + " samples, by up to "
                         + juce::String(parameterWorst.largest, 9) + ")");
        if (parameterWorst.largest >= worst.largest)
            worst = parameterWorst;
    }

    result.measured = juce::String(int(moved.size())) + " parameters moved, " + juce::String(resets)
                      + " resets; largest difference from a fresh instance " + juce::String(worst.largest, 9);
    if (failedParameters > 0)
        result.fail(juce::String(failedParameters) + " parameters play otherwise than a fresh instance after a reset "
                    "in their move: " + failures.joinIntoString("; "));
    return result;
}

namespace
{
/** A busy core, as a host's machine under load has: while it lives, the calling thread and every thread started
    from it (a plug-in instance's workers among them) run on the CPU it was on, which a thread of its own keeps
    busy. Where threads cannot be pinned, the busy thread still runs. */
class BusyCore
{
public:
    BusyCore()
    {
#if JUCE_LINUX
        pinned = pthread_getaffinity_np(pthread_self(), sizeof(previous), &previous) == 0;
        const int cpu = sched_getcpu();
        if (pinned && cpu >= 0)
        {
            CPU_ZERO(&single);
            CPU_SET(cpu, &single);
            pinned = pthread_setaffinity_np(pthread_self(), sizeof(single), &single) == 0;
        }
        else
            pinned = false;
#endif
        spinner = std::thread(
            [this]
            {
                volatile std::uint64_t spins = 0;
                while (!stop.load(std::memory_order_relaxed))
                    spins = spins + 1;
            });
    }

    ~BusyCore()
    {
        stop = true;
        spinner.join();
#if JUCE_LINUX
        if (pinned)
            pthread_setaffinity_np(pthread_self(), sizeof(previous), &previous);
#endif
    }

    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

    /** True when the threads share the one busy CPU. */
    [[nodiscard]] bool isPinned() const noexcept { return pinned; }

private:
    bool pinned = false;
#if JUCE_LINUX
    cpu_set_t previous {}, single {};
#endif
    std::atomic<bool> stop { false };
    std::thread spinner;
};

/** A host's audio thread: run() hands it a task (blocks to process) and waits until it is done, so that the
    host's other calls come from the calling thread, between blocks. */
class HostAudioThread
{
public:
    HostAudioThread()
        : thread([this] { serve(); })
    {
    }

    ~HostAudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    HostAudioThread(const HostAudioThread&) = delete;
    HostAudioThread& operator=(const HostAudioThread&) = delete;

    void run(std::function<void()> task)
    {
        std::unique_lock<std::mutex> lock(mutex);
        pending = std::move(task);
        changed.notify_all();
        changed.wait(lock, [this] { return !pending; });
    }

private:
    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            changed.wait(lock, [this] { return stopping || pending != nullptr; });
            if (pending == nullptr)
                return;
            lock.unlock();
            pending();
            lock.lock();
            pending = nullptr;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> pending;
    bool stopping = false;
    std::thread thread;
};
} // namespace

CheckResult PluginValidator::checkRealtimeResetAfterMoves()
{
    // As a host playing live on a loaded machine that moves a control and stops and restarts processing a block or
    // two later (a transport relocated): what the move builds may not have been built yet when the reset comes.
    // Every switch is on; each parameter in turn moves, and the plug-in, its blocks played in real time on the
    // host's audio thread, is reset from the message thread with setProcessing(false/true) after a zero-sample
    // block (the host's parameter flush) or after 1 or 2 blocks.
    // From the reset on it must play, to the bit, as a fresh instance given the new value before it was set up.
    constexpr int hostBlock = 512;
    constexpr double rate = 48000.0;
    constexpr int inputSeed = 2468;
    constexpr int blocksIntoMove[] { 0, 1, 2 };
    CheckResult result, audio;

    const auto makeSetUp = [this](juce::String& error, int index, float value, bool offline)
    {
        auto plugin = createInstance(error);
        if (plugin == nullptr)
            return plugin;
        plugin->setNonRealtime(offline);
        const auto& parameters = plugin->getParameters();
        for (auto* parameter : parameters)
            if (isSwitch(*plugin, *parameter))
                parameter->setValue(1.0f);
        if (index >= 0)
            parameters[index]->setValue(value);
        return plugin;
    };
    const auto play = [&](Session& session, int numBlocks, std::vector<float>* out)
    {
        for (int b = 0; b < numBlocks && audio.passed; ++b)
        {
            session.process(hostBlock, Session::Signal::noise, audio);
            if (out != nullptr)
                for (int ch = 0; ch < session.plugin.getTotalNumOutputChannels(); ++ch)
                    out->insert(out->end(), session.buffer.getReadPointer(ch),
                                session.buffer.getReadPointer(ch) + hostBlock);
        }
    };

    juce::String error;
    auto probe = makeSetUp(error, -1, 0.0f, true);
    if (probe == nullptr)
        return cannotCreate(error);
    const auto startValues = parameterValues(*probe);
    std::vector<int> moved;
    for (int i = 0; i < probe->getParameters().size(); ++i)
        if (!isHostKeptParameter(*probe, *probe->getParameters()[i]))
            moved.push_back(i);

    // The fresh instances' renders, made before the load: a fresh instance builds what its set-up asks for in
    // its prepare.
    std::vector<std::vector<float>> freshOutputs;
    for (const int index : moved)
    {
        const float target = movedValue(*probe, *probe->getParameters()[index], startValues[size_t(index)]);
        auto fresh = makeSetUp(error, index, target, true);
        if (fresh == nullptr)
            return cannotCreate(error);
        Session freshSession(*fresh);
        freshSession.prepare(rate, hostBlock);
        freshSession.random.setSeed(inputSeed);
        play(freshSession, realtimeResetRenderBlocks, &freshOutputs.emplace_back());
        fresh->releaseResources();
    }

    int resets = 0, differingResets = 0;
    ResetDifference worst;
    juce::StringArray failures;
    std::vector<int> differingByParameter(moved.size(), 0);
    int differingByBlocks[std::size(blocksIntoMove)] {};
    const BusyCore load;
    HostAudioThread audioThread;
    for (int round = 0; round < realtimeResetRounds; ++round)
        for (size_t m = 0; m < moved.size(); ++m)
        {
            const int index = moved[m];
            const float target = movedValue(*probe, *probe->getParameters()[index], startValues[size_t(index)]);
            for (size_t b = 0; b < std::size(blocksIntoMove); ++b)
            {
                const int blocks = blocksIntoMove[b];
                auto played = makeSetUp(error, -1, 0.0f, false);
                if (played == nullptr)
                    return cannotCreate(error);
                Session session(*played);
                session.prepare(rate, hostBlock);
                audioThread.run([&] { play(session, 4, nullptr); });
                played->getParameters()[index]->setValue(target);
                audioThread.run(
                    [&]
                    {
                        if (blocks == 0)
                            (void)session.process(0, Session::Signal::noise, audio);
                        play(session, blocks, nullptr);
                    });
                if (!resetHosted(*played, HostReset::processingOffAndOn))
                {
                    result.fail("the plug-in refused setProcessing(false/true)");
                    return result;
                }
                ++resets;
                session.random.setSeed(inputSeed);
                std::vector<float> afterReset;
                audioThread.run([&] { play(session, realtimeResetRenderBlocks, &afterReset); });
                played->releaseResources();
                if (!audio.passed)
                    return audio;

                const auto channels = size_t(std::max(1, played->getTotalNumOutputChannels()));
                const auto difference = compareRenders(afterReset, freshOutputs[m], channels * hostBlock);
                if (difference.differing == 0)
                    continue;
                ++differingResets;
                ++differingByBlocks[b];
                if (differingByParameter[m]++ == 0 && failures.size() < 6)
                    failures.add(probe->getParameters()[index]->getName(64) + " to " + juce::String(target, 2) + " ("
                                 + juce::String(blocks) + " blocks into the move, " + juce::String(difference.differing)
                                 + " samples from block " + juce::String(difference.firstBlock) + ", by up to "
                                 + juce::String(difference.largest, 9) + ")");
                if (difference.largest >= worst.largest)
                    worst = difference;
            }
        }

    juce::StringArray perParameter;
    for (size_t m = 0; m < moved.size(); ++m)
        if (differingByParameter[m] > 0)
            perParameter.add(probe->getParameters()[moved[m]]->getName(64) + " "
                             + juce::String(differingByParameter[m]) + " of "
                             + juce::String(realtimeResetRounds * int(std::size(blocksIntoMove))));
    result.measured = juce::String(differingResets) + " of " + juce::String(resets) + " resets differ from a fresh "
                      "instance (" + juce::String(int(moved.size())) + " parameters, "
                      + (load.isPinned() ? "one busy core" : "a busy thread, unpinned") + "; largest difference "
                      + juce::String(worst.largest, 9) + "; after 0, 1 and 2 blocks: "
                      + juce::String(differingByBlocks[0]) + ", " + juce::String(differingByBlocks[1]) + ", "
                      + juce::String(differingByBlocks[2]) + ")"
                      + (perParameter.isEmpty() ? juce::String() : ": " + perParameter.joinIntoString(", "));
    if (differingResets > 0)
        result.fail(juce::String(differingResets) + " of " + juce::String(resets) + " resets right after a move play "
                    "otherwise than a fresh instance: " + failures.joinIntoString("; "));
    return result;
}

} // namespace Ferrox::validator
