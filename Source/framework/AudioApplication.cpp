#include "framework/AudioApplication.h"

#include "core/JSON.h"
#include "framework/ApplicationBanks.h"
#include "framework/StateChunk.h"
#include "framework/HostCallToken.h"
#include "framework/HostParameterFactory.h"
#include "framework/MidiActionRouter.h"
#include "framework/TapTempoDetector.h"
#include "platform/ThreadScheduling.h"

#include <cmath>
#include <iostream>
#include <string>

namespace Ferrox::juce_ext
{
namespace
{
// The parameter whose move, already applied by MIDI on the audio thread, the application is handing on to the
// other listeners; its own listener callbacks skip that one parameter so that the move is not applied twice and
// its gesture makes no undo step.
thread_local int forwardedParameter = -1;

constexpr int offlineStagingTimeoutMs = 60000;

float clampHostValue(float value) noexcept
{
    // A host may send anything; the program, the chain and JUCE's parameter then agree on the value kept.
    return std::isfinite(value) ? juce::jlimit(0.0f, 1.0f, value) : 0.0f;
}

/** The one detector behind every tap binding of every application in the process (message thread only). */
TapTempoDetector& sharedTapDetector()
{
    static TapTempoDetector detector(3, 3000, 2.0, 960.0);
    return detector;
}
} // namespace

//==============================================================================
/** Drains the audio thread's queue on the message thread. */
class AudioApplication::Dispatcher : private juce::Timer
{
public:
    static constexpr int intervalMs = 10;

    explicit Dispatcher(AudioApplication& owner)
        : application(owner)
    {
        startTimer(intervalMs);
    }

    ~Dispatcher() override { stopTimer(); }

private:
    void timerCallback() override
    {
        application.dispatchPendingMidiActions();
        if (application.blockFailed.exchange(false, std::memory_order_acq_rel))
            application.reportFailure("a block failed, passing silence until the host prepares again");
    }

    AudioApplication& application;
};

//==============================================================================
AudioApplication::AudioApplication(AudioApplicationDescriptor* descriptor)
    // The main buses start enabled: a host that keeps the default flags would otherwise run it with no channels.
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , undoRedoHandler(*this)
    , applicationDescriptor(descriptor)
    , positionInfo()
    , programBanks(*descriptor, this)
    , stateEncryptor(std::make_unique<DummyAudioApplicationStateEncryptor>())
    , dispatcher(std::make_unique<Dispatcher>(*this))
{
    jassert(descriptor != nullptr);
    positionInfo.resetToDefault();
    positionInfo.bpm = 0.0;
    positionInfo.timeSigNumerator = 0;
    positionInfo.timeSigDenominator = 0;
    positionInfo.frameRate = {};
}

AudioApplication::~AudioApplication()
{
    stopParameterWorker();
    dispatcher.reset();

    if (midiLearnHandler != nullptr)
        midiLearnHandler->removeListener(this);

    for (auto* parameter : getParameters())
        parameter->removeListener(this);
}

//==============================================================================
const juce::String AudioApplication::getName() const
{
    return applicationDescriptor->getName().toJuceString();
}

template <typename Describe, typename Body>
bool AudioApplication::runCatching(Describe&& describeFailure, Body&& body)
{
    try
    {
        body();
        return true;
    }
    catch (const std::exception& error)
    {
        reportFailure(describeFailure() + ": " + juce::String(error.what()));
    }
    catch (...)
    {
        reportFailure(describeFailure() + ": unknown error");
    }
    return false;
}

void AudioApplication::reportFailure(const juce::String& text)
{
    // A host prepares again and again at a rate that failed, and automation repeats a value: one line each.
    const std::lock_guard<std::mutex> lock(failureLock);
    if (text == lastFailure)
        return;
    lastFailure = text;
    juce::Logger::writeToLog(getName() + ": " + text);
}

void AudioApplication::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    if (!(sampleRate >= minimumSampleRateHz && sampleRate <= maximumSampleRateHz))
    {
        reportFailure("cannot play at " + juce::String(sampleRate) + " Hz (the rates played are " +
                      juce::String(minimumSampleRateHz) + " to " + juce::String(maximumSampleRateHz) +
                      " Hz), passing silence");
        playable.store(false, std::memory_order_release);
        return;
    }

    const bool prepared = runCatching(
        [&]
        {
            return "cannot play at " + juce::String(sampleRate) + " Hz in blocks of " + juce::String(maximumBlockSize) +
                   " samples, passing silence";
        },
        [&]
        {
            ProgramWriteScope writer(*this);
            // What was staged before is built for the old rate now, before the rate changes and forgets it: else
            // it could land after the change, as one more hand-over, or not, as the worker's timing falls.
            if (parameterWorker != nullptr)
                parameterWorker->applyPendingStaging();
            onSampleRateChanged(static_cast<float>(sampleRate));
            onMaximumBlockSizeChanged(maximumBlockSize);
        });
    // A re-activation plays as a fresh instance: nothing of what played before the prepare carries over.
    if (prepared)
        requestReset();
    playable.store(prepared, std::memory_order_release);
}

void AudioApplication::reset()
{
    // A move posted just before the reset may still wait for the worker (a busy machine): staged here, it is taken
    // by the reset rather than faded in after it. A host may call this on the thread that runs the blocks, or on
    // another real-time thread of its own; neither may wait for the worker.
    const bool mayWait = juce::MessageManager::existsAndIsCurrentThread() ||
                         (blockThread.load(std::memory_order_relaxed) != std::this_thread::get_id() &&
                          !platform::isRealtimeScheduledThread());
    if (mayWait && parameterWorker != nullptr)
        (void)runCatching([] { return juce::String("staging the moves before a reset failed"); },
                          [this]
                          {
                              ProgramWriteScope writer(*this);
                              parameterWorker->applyPendingStaging();
                          });
    requestReset();
}

void AudioApplication::releaseResources()
{
    (void)runCatching([] { return juce::String("releasing the resources failed"); },
                      [this]
                      {
                          ProgramWriteScope writer(*this);
                          onReleaseResources();
                      });
}

void AudioApplication::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    blockThread.store(std::this_thread::get_id(), std::memory_order_relaxed);

    if (!playable.load(std::memory_order_acquire))
    {
        buffer.clear();
        return;
    }

    if (!buffer.hasBeenCleared())
        for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
            if (channel < buffer.getNumChannels())
                buffer.clear(channel, 0, buffer.getNumSamples());

    // Offline, the block plays what the staging posted before it built, so a bounce is the same every time. The
    // time-out only keeps a stalled worker from stopping the render.
    if (isNonRealtime() && parameterWorker != nullptr)
        (void)parameterWorker->waitForStaging(offlineStagingTimeoutMs);

    // Nothing the chain runs is meant to throw; should it, no exception reaches the host's audio callback, and
    // the chain, perhaps half-way through a block, is not run again before the host prepares it.
    try
    {
        processAudio(buffer, midi);
    }
    catch (...)
    {
        buffer.clear();
        playable.store(false, std::memory_order_release);
        blockFailed.store(true, std::memory_order_release);
    }
}

bool AudioApplication::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    return (input == mono && (output == mono || output == stereo)) || (input == stereo && output == stereo);
}

//==============================================================================
const Program* AudioApplication::findCurrentProgram(const ProgramReadScope& reader) const
{
    const auto* bank = programBanks.read(reader).getCurrentProgramBank();
    return bank != nullptr ? bank->getCurrentProgram() : nullptr;
}

std::optional<Program> AudioApplication::copyCurrentProgram() const
{
    const ProgramReadScope reader(*this);
    if (const auto* program = findCurrentProgram(reader))
        return *program;
    return std::nullopt;
}

Program* AudioApplication::findCurrentProgram(ProgramWriteScope& writer)
{
    auto* bank = programBanks.write(writer).getCurrentProgramBank();
    return bank != nullptr ? bank->getCurrentProgram() : nullptr;
}

juce::AudioProcessorParameter* AudioApplication::getHostParameter(int index) const noexcept
{
    const auto& parameters = getParameters();
    return juce::isPositiveAndBelow(index, parameters.size()) ? parameters.getUnchecked(index) : nullptr;
}

void AudioApplication::selectProgram(const String& name, bool force)
{
    // Looked up and selected under one scope: a restore in between may replace the bank's programs.
    ProgramWriteScope writer(*this);
    if (const auto* bank = programBanks.write(writer).getCurrentProgramBank())
        if (const auto index = name.isNullOrEmpty() ? -1 : bank->indexOfProgram(name); index >= 0)
            selectProgram(index, force);
}

void AudioApplication::selectProgram(int index, bool force)
{
    ProgramWriteScope writer(*this);
    auto* bank = programBanks.write(writer).getCurrentProgramBank();

    if (bank == nullptr || (!force && index == bank->getCurrentProgramIndex()))
        return;

    bank->setCurrentProgramIndex(index);
    applyCurrentProgram();
    onProgramChanged();
}

void AudioApplication::selectProgramBank(const String& name, bool apply)
{
    ProgramWriteScope writer(*this);
    if (const auto index = name.isNullOrEmpty() ? -1 : programBanks.write(writer).indexOfProgramBank(name);
        index >= 0)
        selectProgramBank(index, apply);
}

void AudioApplication::selectProgramBank(int index, bool apply)
{
    ProgramWriteScope writer(*this);
    auto& aggregator = programBanks.write(writer);
    if (index == aggregator.getCurrentProgramBankIndex())
        return;

    aggregator.setCurrentProgramBankIndex(index);

    if (apply)
        applyCurrentProgram();

    onProgramChanged();
}

//==============================================================================
Variant AudioApplication::getProgramMetadata(const String& key)
{
    const ProgramReadScope reader(*this);
    const auto* program = findCurrentProgram(reader);
    return program != nullptr ? program->getMetadata(key) : Variant();
}

Result AudioApplication::setProgramMetadata(const String& key, const Variant& value)
{
    auto result = validateProgramMetadata(key, value);

    if (result.ok)
    {
        ProgramWriteScope writer(*this);
        if (auto* program = findCurrentProgram(writer))
            program->setMetadata(key, value);

        onProgramMetadataChanged(key, value);
    }

    return result;
}

Result AudioApplication::setProgramMetadataUndoable(const String& key, const Variant& value)
{
    const Variant old = getProgramMetadata(key);
    auto result = setProgramMetadata(key, value);

    // The history is the message thread's. Elsewhere (a restore or a load on a host's thread) the change is part
    // of a program being applied, which drops the history when it ends.
    if (result.ok)
        MessageThreadToken::run([&](const MessageThreadToken&)
                                { undoRedoHandler.addAction({ Variant("Metadata"), Variant(key), old, value }); });

    return result;
}

Variant AudioApplication::getSessionMetadata(const String& key)
{
    const ProgramReadScope reader(*this);
    return sessionMetadata.get(key);
}

Result AudioApplication::setSessionMetadata(const String& key, const Variant& value)
{
    auto result = validateSessionMetadata(key, value);

    if (result.ok)
    {
        ProgramWriteScope writer(*this);
        putSessionMetadata(key, value);
        onSessionMetadataChanged(key, value);
    }

    return result;
}

const Variant& AudioApplication::getApplicationMetadata(const String& key)
{
    return applicationMetadata.get(key);
}

Result AudioApplication::setApplicationMetadata(const String& key, const Variant& value)
{
    auto result = validateApplicationMetadata(key, value);

    if (result.ok)
    {
        putApplicationMetadata(key, value);
        onApplicationMetadataChanged(key, value);
    }

    return result;
}

void AudioApplication::putSessionMetadata(const String& key, const Variant& value)
{
    sessionMetadata.put(key, value);
}

void AudioApplication::putApplicationMetadata(const String& key, const Variant& value)
{
    applicationMetadata.put(key, value);
}

int AudioApplication::checkAllProgramBanks()
{
    // A check may upgrade the programs in place.
    ProgramWriteScope writer(*this);
    auto& aggregator = programBanks.write(writer);
    const auto count = aggregator.getNumProgramBanks();

    for (int i = 0; i < count; ++i)
        if (auto* bank = aggregator.getProgramBank(i))
            (void)checkProgramBank(*bank);

    return count;
}

void AudioApplication::loadProgramBanks(const File& folder, const String& extension, const String& defaultBankName,
                                        const Program& templateProgram)
{
    banks.loadBankFiles(folder, extension, defaultBankName, templateProgram, getUnknownMetadataHandler());
}

void AudioApplication::loadProgramFiles(const File& folder, const String& extension, const String& defaultBankName,
                                        const Program& templateProgram)
{
    banks.loadProgramFiles(folder, extension, defaultBankName, templateProgram, getUnknownMetadataHandler());
}

bool AudioApplication::convertBankFilesToProgramFiles(const File& oldFolder, const String& bankExtension,
                                                      const File& programsFolder, const String& programExtension,
                                                      const Program& templateProgram)
{
    return banks.convertLegacyBankFiles(oldFolder, bankExtension, programsFolder, programExtension, templateProgram,
                                        getUnknownMetadataHandler());
}

//==============================================================================
int AudioApplication::registerParameters(const Program& prototype)
{
    const ProgramReadScope reader(*this);
    const auto* currentProgram = findCurrentProgram(reader);

    for (int i = 0; i < prototype.getNumParameters(); ++i)
    {
        auto parameter = HostParameterFactory::make(prototype, i, currentProgram);
        parameter->addListener(this);
        addParameter(parameter.release());
    }

    numNotificationSlots = getParameters().size();
    hostNotificationPending = std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<size_t>(numNotificationSlots));
    requestedGestureValues = std::make_unique<std::atomic<float>[]>(static_cast<size_t>(numNotificationSlots));
    newestValues = std::make_unique<std::atomic<float>[]>(static_cast<size_t>(numNotificationSlots));
    for (int i = 0; i < numNotificationSlots; ++i)
        setNewestValue(i, clampHostValue(getParameters().getUnchecked(i)->getValue()));
    if (parameterWorker == nullptr)
        parameterWorker = std::make_unique<ParameterChangeWorker>(
            numNotificationSlots, [this](int index, float value) { storeParameterValue(index, value); },
            [this](int index, float value)
            {
                (void)runCatching([index] { return "parameter " + juce::String(index) + " was not staged"; },
                                  [&] { onParameterStaged(index, value); });
            },
            [this] { writerLockReleased(); });
    if (valueForwarder == nullptr)
        valueForwarder = std::make_unique<ParameterValueForwarder>(
            numNotificationSlots, [this](int index) { tellListenersOffMessageThread(index); });
    return prototype.getNumParameters();
}

void AudioApplication::storeParameterValue(int index, float posted)
{
    // The host's setter, the worker, program applications and the product's own moves all end here.
    (void)runCatching([index] { return "parameter " + juce::String(index) + " was not applied"; },
                      [&]
                      {
                          // Inner: the caller holds the writer lock, so this stores nothing else first.
                          ProgramWriteScope writer(*this);
                          auto* parameter = getHostParameter(index);
                          // A program applied after this value was posted, or automation after the program was
                          // applied, set the parameter last: whichever did, host, chain and program take that
                          // value, so they agree however the two interleave. The last store follows the last
                          // set, since every set from another thread posts after it. A set from another thread
                          // handed its value to the chain before it posted: when the chain holds the newest value,
                          // handing it over again would only repeat it, at a block that depends on when this runs.
                          const auto value = parameter != nullptr ? newestValue(index) : posted;
                          if (parameter != nullptr && parameter->getValue() != value)
                              parameter->setValue(value);
                          if (index == storeSendingToChain || !chainHoldsValue(index, value))
                              onParameterChanged(index, value);

                          if (auto* program = findCurrentProgram(writer))
                              program->setValue(index, value);

                          onParameterStored(index, value, writer);
                      });
}

float AudioApplication::newestValue(int index) const noexcept
{
    return newestValues[static_cast<size_t>(index)].load(std::memory_order_acquire);
}

void AudioApplication::setNewestValue(int index, float value) noexcept
{
    if (index >= 0 && index < numNotificationSlots)
        newestValues[static_cast<size_t>(index)].store(value, std::memory_order_release);
}

void AudioApplication::postParameterStaging(int index, float value) noexcept
{
    if (parameterWorker != nullptr)
        parameterWorker->postStaging(index, value);
    else
        onParameterStaged(index, value);
}

bool AudioApplication::isStagingPosted(int index, float value) const noexcept
{
    return parameterWorker != nullptr && parameterWorker->isStagingPosted(index, value);
}

void AudioApplication::parameterValueChanged(int parameterIndex, float newValue)
{
    if (parameterIndex == forwardedParameter)
        return;

    auto* parameter = getHostParameter(parameterIndex);
    const auto value = clampHostValue(newValue);
    // JUCE's parameter keeps what the host sent; it holds the kept value too, or the host's next in-range value
    // could count as no change.
    if (parameter != nullptr && parameter->getValue() != value)
        parameter->setValue(value);
    setNewestValue(parameterIndex, value);

    // The chain takes it here, on this thread, before the block it belongs to.
    onParameterChanged(parameterIndex, value);

    // Off the message thread this may be the host's audio callback: the program value waits for the next
    // writer there. A process without a message manager (a command-line tool) has no audio callback to protect.
    // This runs inside the parameter's listener lock, which the host's audio callback also takes: a
    // message-thread change that finds another writer busy posts rather than waits.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (parameterWorker == nullptr)
        storeParameterValue(parameterIndex, value);
    else if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        parameterWorker->applyNowOrPost(parameterIndex, value);
    else
        parameterWorker->post(parameterIndex, value);
}

bool AudioApplication::applyPendingParameterChanges(int timeoutMs)
{
    if (parameterWorker == nullptr)
        return true;
    parameterWorker->applyPending();
    return parameterWorker->waitForStaging(timeoutMs);
}

void AudioApplication::setHostParameterValue(int index, float value)
{
    auto* parameter = getHostParameter(index);
    if (parameter == nullptr)
        return;

    // As setValueNotifyingHost would, less the listeners: this application's own one is applyNow(), which hands
    // the value to the chain and the program.
    ProgramWriteScope writer(*this);
    const auto kept = clampHostValue(value);
    const bool changed = parameter->getValue() != kept;
    parameter->setValue(kept);
    setNewestValue(index, kept);
    // The chain takes the value from the store even where it seems to hold it: the product may have set its
    // elements by other routes (a trace, a pack) that its hand-over does not see.
    const juce::ScopedValueSetter<int> sending(storeSendingToChain, index);
    if (parameterWorker != nullptr)
        parameterWorker->applyNow(index, kept);
    else
        storeParameterValue(index, kept);
    if (changed)
        markHostNotification(index, appliedByProduct);
    markProgramChange();
}

void AudioApplication::requestHostGesture(int index, float value)
{
    if (getHostParameter(index) == nullptr)
        return;

    if (!isWriterLockHeldByCurrentThread()
        && MessageThreadToken::run([&](const MessageThreadToken& token) { editHostParameter(index, value, token); }))
        return;

    // A gesture reaches the undo history, which only the message thread keeps.
    requestedGestureValues[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
    markHostNotification(index, setAsGesture);
}

void AudioApplication::editHostParameter(int index, float value, const MessageThreadToken& messageThread)
{
    jassert(!isWriterLockHeldByCurrentThread());
    auto* parameter = getHostParameter(index);
    if (parameter == nullptr)
        return;
    if (HostCallToken::run(messageThread, [&](const HostCallToken&)
                           {
                               parameter->beginChangeGesture();
                               parameter->setValueNotifyingHost(value);
                               parameter->endChangeGesture();
                           }))
        return;

    // The wrapper would call the host from a thread of its own: the edit is this application's here, one undo
    // step as a gesture makes, and the other listeners, the wrapper among them, hear of the value off this
    // thread.
    undoRedoHandler.gestureChanged(index, true);
    parameterValueChanged(index, value);
    undoRedoHandler.gestureChanged(index, false);
    valueForwarder->post(index);
}

void AudioApplication::forwardAppliedValue(juce::AudioProcessorParameter& parameter, int index,
                                           const MessageThreadToken& messageThread)
{
    if (HostCallToken::run(messageThread, [&](const HostCallToken&)
                           {
                               // Already applied: this application's own listener skips it, and its gesture
                               // makes no undo step.
                               const juce::ScopedValueSetter<int> forwarding(forwardedParameter, index);
                               parameter.beginChangeGesture();
                               parameter.sendValueChangedMessageToListeners(parameter.getValue());
                               parameter.endChangeGesture();
                           }))
        return;
    valueForwarder->post(index);
}

void AudioApplication::tellListenersOffMessageThread(int index)
{
    // Already applied: this application's own listener skips it. No gesture: the host hears a value the
    // plug-in set, not an edit.
    if (auto* parameter = getHostParameter(index))
    {
        const juce::ScopedValueSetter<int> forwarding(forwardedParameter, index);
        parameter->sendValueChangedMessageToListeners(parameter->getValue());
    }
}

void AudioApplication::markProgramChange() noexcept
{
    programChangePending.store(true, std::memory_order_release);
    anyHostNotificationPending.store(true, std::memory_order_release);
}

void AudioApplication::markHostNotification(int index, std::uint8_t bits) noexcept
{
    if (index < 0 || index >= numNotificationSlots)
        return;
    hostNotificationPending[static_cast<size_t>(index)].fetch_or(bits, std::memory_order_acq_rel);
    if ((bits & ~notifyMidiMove) != 0)
        anyHostNotificationPending.store(true, std::memory_order_release);
    else
        anyMidiMovePending.store(true, std::memory_order_release);
}

void AudioApplication::dispatchHostNotifications(bool withMidiMoves, const MessageThreadToken& messageThread)
{
    // A notification sent here may come back through the listeners and queue more: the outer loop takes those.
    if (dispatchingHostNotifications || isWriterLockHeldByCurrentThread())
        return;
    const juce::ScopedValueSetter<bool> dispatching(dispatchingHostNotifications, true);
    const std::uint8_t mask = withMidiMoves ? std::uint8_t(0xff) : std::uint8_t(~notifyMidiMove);
    const bool onHostsThread = HostCallToken::isMessageThreadTheHosts(messageThread);

    for (;;)
    {
        const bool midiMoves = withMidiMoves && anyMidiMovePending.exchange(false, std::memory_order_acq_rel);
        if (!anyHostNotificationPending.exchange(false, std::memory_order_acq_rel) && !midiMoves)
            break;
        for (int i = 0; i < numNotificationSlots; ++i)
        {
            const auto bits = static_cast<std::uint8_t>(
                hostNotificationPending[static_cast<size_t>(i)].fetch_and(std::uint8_t(~mask), std::memory_order_acq_rel) &
                mask);
            auto* parameter = bits != 0 ? getHostParameter(i) : nullptr;
            if (parameter == nullptr)
                continue;

            if ((bits & setAsGesture) != 0)
                editHostParameter(i, requestedGestureValues[static_cast<size_t>(i)].load(std::memory_order_relaxed),
                                  messageThread);
            else if ((bits & notifyMidiMove) != 0)
                forwardAppliedValue(*parameter, i, messageThread);
            // The host's thread hears of these as the program change below; otherwise each value is told.
            if ((bits & appliedByProduct) != 0 && !onHostsThread)
                valueForwarder->post(i);
        }

        // One program change for every value the product applied by itself since the last: the host re-reads
        // them all rather than taking each as an edit.
        if (programChangePending.exchange(false, std::memory_order_acq_rel))
            (void)HostCallToken::run(messageThread, [this](const HostCallToken&)
                                     {
                                         updateHostDisplay(
                                             ChangeDetails().withProgramChanged(true).withParameterInfoChanged(true));
                                     });
    }
}

void AudioApplication::writerLockReleased()
{
    // The MIDI moves wait for the dispatcher's tick, as they do when no writer runs.
    if (anyHostNotificationPending.load(std::memory_order_acquire))
        MessageThreadToken::run([this](const MessageThreadToken& token) { dispatchHostNotifications(false, token); });
}

bool AudioApplication::isWriterLockHeldByCurrentThread() const noexcept
{
    return parameterWorker != nullptr && parameterWorker->isWriterLockHeldByCurrentThread();
}

void AudioApplication::stopParameterWorker()
{
    if (parameterWorker != nullptr)
        parameterWorker->stop();
    // The forwarder reaches the parameters' listeners, the product's among them.
    if (valueForwarder != nullptr)
        valueForwarder->stop();
}

ProgramWriteScope::ProgramWriteScope() noexcept
    : owner(nullptr)
    , worker(nullptr)
{
}

ProgramWriteScope::ProgramWriteScope(AudioApplication& application)
    : owner(&application)
    , worker(application.parameterWorker.get())
{
    if (worker == nullptr)
        return;
    const bool outermost = !worker->isWriterLockHeldByCurrentThread();
    worker->lockWriter();
    // Values posted before the scope belong to the program as it is now. An inner scope leaves what arrived
    // since for the end of the outermost one: stored now, it could land in a program the operation is leaving.
    if (outermost)
        worker->applyPending();
}

bool ProgramWriteScope::isHeldByCurrentThread() const noexcept
{
    return worker == nullptr || worker->isWriterLockHeldByCurrentThread();
}

ProgramWriteScope::~ProgramWriteScope()
{
    if (worker != nullptr)
        worker->unlockWriter();
}

ProgramReadScope::ProgramReadScope() noexcept
    : owner(nullptr)
    , worker(nullptr)
{
}

ProgramReadScope::ProgramReadScope(const AudioApplication& application)
    : owner(&application)
    , worker(application.parameterWorker.get())
{
    if (worker != nullptr)
        worker->lockWriter();
}

bool ProgramReadScope::isHeldByCurrentThread() const noexcept
{
    return worker == nullptr || worker->isWriterLockHeldByCurrentThread();
}

ProgramReadScope::~ProgramReadScope()
{
    if (worker != nullptr)
        worker->unlockWriter();
}

void AudioApplication::parameterGestureChanged(int parameterIndex, bool gestureIsStarting)
{
    if (parameterIndex == forwardedParameter)
        return;
    // Gestures are the editor's; the history is the message thread's.
    MessageThreadToken::run([&](const MessageThreadToken&)
                            { undoRedoHandler.gestureChanged(parameterIndex, gestureIsStarting); });
}

//==============================================================================
void AudioApplication::applyCurrentProgram()
{
    ProgramWriteScope writer(*this);
    auto* program = findCurrentProgram(writer);

    if (program == nullptr)
        return;

    for (int i = 0; i < program->getNumParameters(); ++i)
    {
        const auto value = program->getParameterValue(i);

        if (getHostParameter(i) != nullptr)
            setHostParameterValue(i, value);
        else
        {
            onParameterChanged(i, value);
            onParameterStored(i, value, writer);
        }
    }
    markProgramChange();

    program->getMetadataMap().forEachEntry(
        [this](const ParametricComponent::MetadataMap::Entry& entry)
        {
            if (validateProgramMetadata(entry.key, entry.value.value).ok)
                onProgramMetadataChanged(entry.key, entry.value.value);
        });

    if (midiLearnHandler != nullptr && program->hasMetadata(midiLearnHandler->getMetadataKey()))
    {
        const auto& bindings = program->getMetadata(midiLearnHandler->getMetadataKey());

        // Bindings that do not read (an empty object once every binding was removed) mean none: the previous
        // program's bindings must not stay active.
        if (bindings.isNull() || !midiLearnHandler->loadProgramBindings(bindings).ok)
            midiLearnHandler->clearProgramBindings();
    }

    undoRedoHandler.dropHistory();
}

void AudioApplication::storeProgram(Program& p, ProgramWriteScope& writer)
{
    banks.store(p, writer);
}

const juce::AudioPlayHead::CurrentPositionInfo& AudioApplication::getCurrentPositionInfo()
{
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            positionInfo.resetToDefault();

            if (const auto bpm = position->getBpm())
                positionInfo.bpm = *bpm;
            if (const auto signature = position->getTimeSignature())
            {
                positionInfo.timeSigNumerator = signature->numerator;
                positionInfo.timeSigDenominator = signature->denominator;
            }
            if (const auto samples = position->getTimeInSamples())
                positionInfo.timeInSamples = *samples;
            if (const auto seconds = position->getTimeInSeconds())
                positionInfo.timeInSeconds = *seconds;
            if (const auto barStart = position->getPpqPositionOfLastBarStart())
                positionInfo.ppqPositionOfLastBarStart = *barStart;
            if (const auto ppq = position->getPpqPosition())
                positionInfo.ppqPosition = *ppq;
            if (const auto loop = position->getLoopPoints())
            {
                positionInfo.ppqLoopStart = loop->ppqStart;
                positionInfo.ppqLoopEnd = loop->ppqEnd;
            }
            if (const auto editStart = position->getEditOriginTime())
                positionInfo.editOriginTime = *editStart;
            if (const auto frameRate = position->getFrameRate())
                positionInfo.frameRate = *frameRate;

            positionInfo.isPlaying = position->getIsPlaying();
            positionInfo.isRecording = position->getIsRecording();
            positionInfo.isLooping = position->getIsLooping();
        }
    }

    return positionInfo;
}

Result AudioApplication::handleEvent(const Event& event)
{
    return Result::failure(String("Unsupported event") + event.name);
}

//==============================================================================
void AudioApplication::setStateEncryptor(std::unique_ptr<AudioApplicationStateEncryptor> encryptor)
{
    if (encryptor != nullptr)
        stateEncryptor = std::move(encryptor);
}

void AudioApplication::getStateInformation(juce::MemoryBlock& destData)
{
    // A state that cannot be written leaves the host's block as it was.
    const auto sizeBefore = destData.getSize();
    if (!runCatching([] { return juce::String("the state was not saved"); }, [&] { writeState(destData); }))
        destData.setSize(sizeBefore);
}

void AudioApplication::writeState(juce::MemoryBlock& destData)
{
    onStateRequested(destData);
    // What is pending is stored first, on its own: the moves the product makes in answer (a section switched on
    // with one of its effects) are sent when the writer lock is released, and they belong in this state too.
    if (parameterWorker != nullptr)
        parameterWorker->applyPending();
    // Every value set before the save is in the program, and no other writer changes it while it is written.
    ProgramWriteScope writer(*this);
    const auto* program = findCurrentProgram(writer);

    if (program == nullptr)
    {
        std::cout << "State not saved: no current program" << std::endl;
        return;
    }

    Variant state(Variant::Type::object);
    program->writeToJSON(state);

    if (sessionMetadata.size() > 0)
        state.getObjectReference().setValue("Session Metadata", sessionMetadata.toObject());

    StateChunk::write(state, *stateEncryptor, destData);
}

void AudioApplication::failStateRestore(const String& message)
{
    lastStateRestore = Result::failure(message);
    std::cout << "State not restored: " << message << std::endl;
}

void AudioApplication::setStateInformation(const void* data, int sizeInBytes)
{
    // Until the restore ends one way or the other (a hook may throw), it has not happened.
    lastStateRestore = Result::failure("the restore did not finish");

    Variant json;

    if (const auto result = StateChunk::read(data, sizeInBytes, *stateEncryptor, json); !result.ok)
        return failStateRestore(result.message);

    // The default program is copied under the scope (a folder made or a program stored on the message thread
    // meanwhile moves or frees the bank it lives in); the chunk is read into the copy and checked off the lock.
    std::optional<Program> restored;
    {
        const ProgramReadScope reader(*this);
        if (const auto* bank = programBanks.read(reader).getCurrentProgramBank())
            restored.emplace(bank->getDefaultProgram());
    }

    if (!restored.has_value())
        return failStateRestore("no current bank");

    // The whole chunk is checked before anything changes, so a rejected program leaves the session alone too.
    if (const auto result = restored->readFromJSON(json, getUnknownMetadataHandler()); !result.ok)
        return failStateRestore(result.message);

    if (const auto result = checkProgram(*restored); !result.ok)
        return failStateRestore(result.message);

    const auto& session = json.getObjectReference().getValue("Session Metadata");

    if (session.isObject())
        for (const auto& member : session.getObjectReference())
            (void)setSessionMetadata(member.name, member.value);

    ProgramWriteScope writer(*this);
    storeProgram(*restored, writer);
    applyCurrentProgram();
    // A restored state plays as an instance given it before its prepare would, whenever the host restores it:
    // nothing of what played before carries over.
    requestReset();
    lastStateRestore = Result::success();
}

//==============================================================================
void AudioApplication::setMidiLearnHandler(std::unique_ptr<MidiLearnHandler> handler)
{
    if (handler == nullptr)
        return;

    if (midiLearnHandler != nullptr)
        midiLearnHandler->removeListener(this);

    midiLearnHandler = std::move(handler);
    midiLearnHandler->addListener(this);
}

void AudioApplication::startMidiLearn(int isGlobal, int target, float minimum, float maximum, const Variant& data,
                                      bool tap, const MidiLearnEvent* replaced)
{
    if (midiLearnHandler == nullptr)
        return;

    MidiBinding bindingTemplate;
    bindingTemplate.isGlobal = isGlobal != 0;
    bindingTemplate.target = target;
    bindingTemplate.min = minimum;
    bindingTemplate.max = maximum;
    bindingTemplate.data = data;
    bindingTemplate.tap = tap;
    midiLearnHandler->startLearning(bindingTemplate, replaced);
}

void AudioApplication::stopMidiLearn() noexcept
{
    if (midiLearnHandler != nullptr)
        midiLearnHandler->stopLearning();
}

void AudioApplication::midiLearnRequested(const MidiLearnRequest& request)
{
    if (request.scope == 0 || request.scope == 1)
        startMidiLearn(request.scope, request.target, request.min, request.max, request.data, request.tap, nullptr);
}

void AudioApplication::controlChangeBindingChanged(MidiBindingChangeBroadcaster* broadcaster, const MidiBinding&,
                                                   Change)
{
    midiCCBindingsChanged(broadcaster);
}

void AudioApplication::programChangeBindingChanged(MidiBindingChangeBroadcaster* broadcaster, const MidiBinding&,
                                                   Change)
{
    midiPCBindingsChanged(broadcaster);
}

void AudioApplication::midiCCBindingsChanged(MidiBindingChangeBroadcaster* broadcaster)
{
    if (midiLearnHandler == nullptr || broadcaster != midiLearnHandler.get())
        return;
    ProgramWriteScope writer(*this);
    if (auto* program = findCurrentProgram(writer))
        midiLearnHandler->storeProgramBindings(*program);
}

void AudioApplication::midiPCBindingsChanged(MidiBindingChangeBroadcaster* broadcaster)
{
    // The program keeps its program-change bindings as well, or the next apply of it would drop them.
    midiCCBindingsChanged(broadcaster);
}

//==============================================================================
std::int64_t AudioApplication::getTapTimeMs() const noexcept
{
    return juce::Time::currentTimeMillis();
}

void AudioApplication::learnMidiMessage(const juce::MidiMessage& message, bool stopAfter) noexcept
{
    if (midiLearnHandler == nullptr)
        return;

    if (MidiAction action; MidiActionRouter::makeLearnAction(message, stopAfter, action))
        midiActions.push(action);
}

void AudioApplication::setParameterFromAudioThread(int index, float normalisedValue) noexcept
{
    auto* parameter = getHostParameter(index);

    if (parameter == nullptr)
        return;

    const auto value = clampHostValue(normalisedValue);
    parameter->setValue(value);
    setNewestValue(index, value);
    onParameterChanged(index, value);
    if (parameterWorker != nullptr)
        parameterWorker->post(index, value);

    // setValueNotifyingHost would take the parameter's listener lock here; the host hears of it from the
    // message thread instead.
    markHostNotification(index, notifyMidiMove);
}

void AudioApplication::onMidiMessage(const juce::MidiMessage& message) noexcept
{
    if (midiLearnHandler == nullptr)
        return;

    // The product may override the special and tap hooks: the router reaches them through this application.
    struct Moves final : MidiActionRouter::Target
    {
        explicit Moves(AudioApplication& a) noexcept : application(a) {}
        void moveParameter(int index, float value) noexcept override
        {
            application.setParameterFromAudioThread(index, value);
        }
        void specialBindingFired(const MidiBinding& binding) noexcept override
        {
            application.onMidiMessageSpecialBinding(binding);
        }
        void tapBindingFired(const MidiBinding& binding) noexcept override { application.onMidiMessageTap(binding); }
        float currentValue(int index) const noexcept override
        {
            const auto* parameter = application.getHostParameter(index);
            return parameter != nullptr ? parameter->getValue() : -1.0f;
        }
        AudioApplication& application;
    } moves(*this);

    const MidiLearnHandler::ReadScope table(*midiLearnHandler);
    MidiActionRouter::route(message, *table, moves);
}

void AudioApplication::onMidiMessageSpecialBinding(const MidiBinding& binding) noexcept
{
    midiActions.push(MidiActionRouter::makeSpecialAction(binding, getTapTimeMs()));
}

void AudioApplication::onMidiMessageTap(const MidiBinding& binding) noexcept
{
    midiActions.push(MidiActionRouter::makeTapAction(binding, getTapTimeMs()));
}

void AudioApplication::dispatchPendingMidiActions()
{
    for (;;)
    {
        MidiAction action;
        if (!midiActions.pop(action))
            break;

        switch (action.type)
        {
            case MidiAction::learn:
                if (midiLearnHandler != nullptr)
                    midiLearnHandler->processLearnEvent(action.event, action.stopAfter);
                break;

            case MidiAction::special:
                // The action's data is taken from the binding as it is now.
                performSpecialBindingAction(MidiActionRouter::bindingOf(action, midiLearnHandler.get()),
                                            action.timeMs);
                break;

            case MidiAction::tap:
                applyTap(action.timeMs, action.target, action.min, action.max);
                break;
        }
    }

    MessageThreadToken::run([this](const MessageThreadToken& token) { dispatchHostNotifications(true, token); });

    if (midiLearnHandler != nullptr)
        midiLearnHandler->collectRetiredTables();
}

void AudioApplication::performSpecialBindingAction(const MidiBinding& binding, std::int64_t)
{
    int bankIndex = -1;
    int programIndex = -1;

    if (!findPresetActionTarget(binding, bankIndex, programIndex))
        return;

    // The audio thread reads the current program; the change happens while it is held off. Processing is held
    // off before the writer lock is taken: an offline block waits for the worker, which needs that lock.
    const bool wasSuspended = isSuspended();
    if (!wasSuspended)
        suspendProcessing(true);
    {
        // Taken before anything changes: a value set before the action reaches the program being left (whose
        // unsaved edits the switch then drops), never the one selected.
        ProgramWriteScope writer(*this);
        if (auto* current = findCurrentProgram(writer))
            current->resetToDefaults(true);

        const bool userSelected = binding.target == MidiBinding::presetUserSelected;
        if (userSelected)
            getProgramBankAggregator(writer).setCurrentProgramBankIndex(bankIndex);
        selectProgram(programIndex, userSelected);
    }
    if (!wasSuspended)
        suspendProcessing(false);
}

bool AudioApplication::findPresetActionTarget(const MidiBinding& binding, int& bankIndex, int& programIndex) const
{
    // The indices found are looked up again by the selection, under its own scope.
    const ProgramReadScope reader(*this);
    const auto& aggregator = programBanks.read(reader);

    if (binding.target == MidiBinding::presetNext || binding.target == MidiBinding::presetPrevious)
    {
        const auto* bank = aggregator.getCurrentProgramBank();

        if (bank == nullptr)
            return false;

        const auto n = bank->getNumPrograms();
        const auto k = bank->getCurrentProgramIndex();

        if (n <= 1)
            return false;

        const int step = binding.target == MidiBinding::presetNext ? 1 : -1;
        const auto advance = [n, step](int j)
        { return step > 0 ? (j >= n - 1 ? 0 : j + 1) : (j <= 0 ? n - 1 : j - 1); };
        auto j = advance(k);

        while (j != k && bank->getProgram(j) != nullptr && ApplicationBanks::isDefaultName(bank->getProgram(j)->getName()))
            j = advance(j);

        bankIndex = aggregator.getCurrentProgramBankIndex();
        programIndex = j;
        return j != k;
    }

    if (binding.target != MidiBinding::presetUserSelected || !binding.data.isObject())
        return false;

    const auto& members = binding.data.getObjectReference();
    const auto& bankValue = members.getValue("Bank");
    const auto& presetValue = members.getValue("Preset");

    if (!bankValue.isString() || !presetValue.isString())
        return false;

    auto bankName = bankValue.getStringReference();
    auto presetName = presetValue.getStringReference();

    ApplicationBanks::resolveDefaultNames(bankName, presetName);

    bankIndex = aggregator.indexOfProgramBank(bankName);
    programIndex = bankIndex >= 0 ? aggregator.getProgramBank(bankIndex)->indexOfProgram(presetName) : -1;
    return programIndex >= 0;
}

void AudioApplication::applyTap(std::int64_t timeMs, int target, float minimumMs, float maximumMs)
{
    auto& detector = sharedTapDetector();

    if (!detector.addTap(timeMs))
        return;

    if (getHostParameter(target) == nullptr)
        return;

    const auto a = detector.getAverageInterval();
    float value;

    if (a > maximumMs)
        value = 1.0f;
    else if (a < minimumMs)
        value = 0.0f;
    else if (maximumMs > minimumMs)
        value = static_cast<float>((a - minimumMs) / (maximumMs - minimumMs));
    else
        value = 0.0f; // an empty range: the interval sits on its lower end

    requestHostGesture(target, value);
}

} // namespace Ferrox::juce_ext
