#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxResult.h"
#include "core/HashMap.h"
#include "core/Variant.h"
#include "framework/ApplicationBanks.h"
#include "framework/ApplicationUndoRedoHandler.h"
#include "framework/AudioApplicationDescriptor.h"
#include "framework/AudioApplicationStateEncryptor.h"
#include "framework/Event.h"
#include "framework/GuardedProgramBanks.h"
#include "framework/MessageThreadToken.h"
#include "framework/MetadataStore.h"
#include "framework/MidiActionQueue.h"
#include "framework/MidiLearnHandler.h"
#include "framework/ParameterChangeWorker.h"
#include "framework/ParameterValueForwarder.h"
#include "framework/ProgramBankAggregator.h"
#include "framework/ProgramWriteScope.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Ferrox::juce_ext
{

/** The framework base of the product's audio processor: a juce::AudioProcessor that owns the program banks and
    knows the current program, keeps session and application metadata, an undo history, the MIDI learn handler
    and the state encryptor, and turns the host's calls into a small set of hooks.

    The current program is always the current program of the aggregator's current bank. Host parameter i is
    program parameter i (registerParameters()). The host sees one JUCE program, "Default".

    Threads: selection, metadata, program storing, state, undo and learning edits run on the message thread.
    processBlock() runs on the audio thread and neither allocates nor locks: MIDI routed there moves the host
    parameter at once, while the host and the other parameter listeners hear of those moves, special actions and
    taps run, and learned messages complete their learn on the message thread, through a bounded queue that a
    10 ms timer drains.

    A parameter change reaches the chain on the thread it arrives on (onParameterChanged(), before the block it
    belongs to), through plain stores and the elements' own setters; what builds is posted as staging
    (postParameterStaging()) and built on the processor's ParameterChangeWorker, which an offline block waits
    for. Its value reaches the current program at once on the message thread when no other writer is busy, else
    through the worker's pending slots, which every holder of a ProgramWriteScope applies first: selection,
    restore, save and loads hold one, so a value lands in the program it was meant for and a saved state holds
    every value set before it. Host values are limited to 0..1 where they enter. No parameter listener is called
    while the writer lock is held (the host's changes take the listener lock first).

    The banks and the current program are mutable only against a held ProgramWriteScope
    (getProgramBankAggregator(scope), findCurrentProgram(scope)); readers get the current program const and only
    against a held ProgramReadScope (findCurrentProgram(reader)), and its metadata as copies
    (getProgramMetadata()), since a host may restore a state, which replaces the program, on a thread of its own. Whatever stores a value
    into the program stores the newest value the host parameter was set to, by the host or by a program
    application, and hands it to the chain again unless the chain already holds it (chainHoldsValue()): however a
    program switch and automation of the same parameter interleave, the host, the chain and the program end on one
    value, and a change the chain took before its block is not handed over a second time at a block that depends
    on when the store ran.

    The host hears from the application only on the message thread (each call that reaches it takes a
    MessageThreadToken) and only when that thread is the host's (a HostCallToken), and only as a host expects: a
    user's edit (a MIDI-learned move, a tap, a section switched on with one of its effects) as a change gesture
    around the value (editHostParameter()); a program, preset or trace the product applies by itself (a restore, a
    selection, a load) as values set without notifying anyone, then one program change for the host to re-read
    (setHostParameterValue()). What arises on another thread or under the writer lock waits for the message thread:
    the end of the writer's scope there, or the dispatcher's next tick. Where the message thread is a plug-in
    wrapper's own (no run loop from the host), the edit is the application's on the message thread (its undo step)
    and the listeners hear of the value from the ParameterValueForwarder's thread: the wrapper then hands it to the
    host with its next process call. A program change is then each value it changed told that way, since no restart
    can reach the host.

    The AAX client extensions base is compiled only with BREVANT_AAX (it needs the AAX SDK).
*/
class AudioApplication : public juce::AudioProcessor,
#if BREVANT_AAX
                         public juce::AAXClientExtensions,
#endif
                         public juce::AudioProcessorParameter::Listener,
                         public MidiLearnListener,
                         public MidiBindingChangeListener
{
public:
    /** The undo history of parameter gestures and undoable metadata changes. @messageThread */
    using UndoRedoHandler = ApplicationUndoRedoHandler;

    /** The descriptor is not owned; the product passes its own. */
    explicit AudioApplication(AudioApplicationDescriptor* descriptor);
    ~AudioApplication() override;

    //==============================================================================
    const juce::String getName() const override;

    /** The host rates prepareToPlay() passes on: from the odd rates of hosts' tests to twice the highest
        common rate. */
    static constexpr double minimumSampleRateHz = 1000.0;
    static constexpr double maximumSampleRateHz = 1536000.0;

    /** Passes the rate and the block size to the hooks. Like every host entry point it throws nothing: when a
        hook fails or the rate is outside the range above, that is logged (once while it repeats) and the blocks
        pass silence until a later prepare succeeds. */
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;

    /** The host's reset (a VST3 wrapper calls it from setProcessing(false)): requestReset(). A successful prepare
        ends with the same request, so that what plays after a re-activation starts as a fresh instance does.
        Called on a thread that may wait (the message thread, or a host thread that neither ran the last block nor
        runs at real-time priority), it first stages there every move still pending, as a prepare does, so that the
        reset settles on all of them however far the worker got. Elsewhere nothing waits: the reset takes what is
        staged, and a move still being built arrives later, as moves do. @anyThread */
    void reset() override;

    /** Flushes denormals, clears the outputs beyond the inputs and calls processAudio(). Silence while the
        processor is not playable (a failed prepare, or a block that threw, which the dispatcher's next tick
        logs). @realtime */
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** The layouts the chain runs: mono, mono in with stereo out, and stereo (one main bus each way). */
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    /** Appends the state chunk: the current program's JSON plus "Session Metadata", one NUL, through the
        encryptor. When encrypting fails the plain text is appended instead (and the failure logged); the live
        program is never touched. */
    void getStateInformation(juce::MemoryBlock& destData) override;

    /** Restores from a plain or encrypted chunk. A chunk that does not decrypt, parse or read as a valid program
        changes nothing (not the banks, the program or the session) and is reported through
        getLastStateRestoreResult() and standard output. */
    void setStateInformation(const void* data, int sizeInBytes) override;

    //==============================================================================
    [[nodiscard]] virtual AudioApplicationDescriptor* getApplicationDescriptor() = 0;

    virtual void selectProgram(const String& name, bool force);
    /** Makes program `index` of the current bank current and applies it (nothing when it already is current and
        `force` is false). */
    virtual void selectProgram(int index, bool force);
    virtual void selectProgramBank(const String& name, bool apply);
    /** Makes bank `index` current (its own current program becomes the current program); nothing when it already
        is the current bank. */
    virtual void selectProgramBank(int index, bool apply);

    /** A copy of the current program's metadata value (null without a current program), taken under a
        ProgramReadScope: a restore on a host's thread may replace the program the moment the read ends. */
    [[nodiscard]] virtual Variant getProgramMetadata(const String& key);
    /** setProgramMetadata() that records an undo action on success, on the message thread (elsewhere the change
        belongs to a program being applied, which drops the history). */
    virtual Result setProgramMetadataUndoable(const String& key, const Variant& value);
    /** A copy of a session metadata value, taken under a ProgramReadScope (a restore writes the session). */
    [[nodiscard]] virtual Variant getSessionMetadata(const String& key);
    virtual Result setSessionMetadata(const String& key, const Variant& value);
    [[nodiscard]] virtual const Variant& getApplicationMetadata(const String& key);
    virtual Result setApplicationMetadata(const String& key, const Variant& value);
    /** The banks, for reading while `reader` is held: a restore on a host's thread changes them. */
    [[nodiscard]] const ProgramBankAggregator& getProgramBankAggregator(const ProgramReadScope& reader) const
    {
        return programBanks.read(reader);
    }
    const ProgramBankAggregator& getProgramBankAggregator(const ProgramReadScope&& reader) const = delete;
    /** The banks, for changing while `writer` is held. */
    [[nodiscard]] ProgramBankAggregator& getProgramBankAggregator(ProgramWriteScope& writer)
    {
        return programBanks.write(writer);
    }
    ProgramBankAggregator& getProgramBankAggregator(const ProgramWriteScope& writer) = delete;
    /** The guarded banks themselves, whose scopes are this application's: for a program manager over them. */
    [[nodiscard]] GuardedProgramBanks& getProgramBanks() noexcept { return programBanks; }
    /** Checks a program the caller owns (a restored state, a loaded file) and upgrades it in place: never a const
        one, nor the banks' own, which change only under a ProgramWriteScope (checkAllProgramBanks()). */
    [[nodiscard]] virtual Result checkProgram(Program& program) { return validateProgram(program); }
    /** The same for a bank the caller may change: its own, or one of the banks' under a held scope. */
    [[nodiscard]] virtual Result checkProgramBank(ProgramBank& bank) { return validateProgramBank(bank); }
    [[nodiscard]] virtual UnknownMetadataHandler* getUnknownMetadataHandler() { return nullptr; }
    virtual void resetProcessing() { onReset(); }
    /** Asks for the processing state to be cleared before the next block. The default clears it at once
        (resetProcessing()); a product whose blocks may run meanwhile hands the request to its audio thread, which
        then resets at the start of its block. Never allocates. @anyThread */
    virtual void requestReset() noexcept { resetProcessing(); }

    /** Adds one host parameter per parameter of the prototype, in order; returns the count. */
    virtual int registerParameters(const Program& prototype);

    virtual void putSessionMetadata(const String& key, const Variant& value);
    virtual void putApplicationMetadata(const String& key, const Variant& value);

    /** Takes the handler (null changes nothing) and listens to its binding changes. The audio thread reads the
        handler, so replace it before playback or while processing is suspended. */
    virtual void setMidiLearnHandler(std::unique_ptr<MidiLearnHandler> handler);
    virtual Result setProgramMetadata(const String& key, const Variant& value);
    virtual int checkAllProgramBanks();

    /** Adds one bank per bank file of `folder` to the aggregator and chooses the current bank
        (ProgramFiles::loadProgramBanks, with this application's unknown-metadata handler). */
    virtual void loadProgramBanks(const File& folder, const String& extension, const String& defaultBankName,
                                  const Program& templateProgram);
    /** Adds one bank per bank folder of program files (the user's presets) and chooses the current bank
        (ProgramFiles::loadProgramFiles). */
    virtual void loadProgramFiles(const File& folder, const String& extension, const String& defaultBankName,
                                  const Program& templateProgram);
    /** Turns the bank files of an old folder into bank folders of program files, never overwriting a file
        (ProgramFiles::convertBankFilesToProgramFiles). */
    virtual bool convertBankFilesToProgramFiles(const File& oldFolder, const String& bankExtension,
                                                const File& programsFolder, const String& programExtension,
                                                const Program& templateProgram);

    /** Pushes the current program to the host parameters and hooks, loads its MIDI bindings and drops the undo
        history (which the message thread then empties before its next use); inside a ProgramWriteScope of its own.
        @anyThread (not the audio thread) */
    virtual void applyCurrentProgram();

    /** Files a program from outside (the host state) into the banks and makes it current; applies nothing. */
    virtual void storeProgram(Program& program, ProgramWriteScope& writer);

    virtual const juce::AudioPlayHead::CurrentPositionInfo& getCurrentPositionInfo();

    //==============================================================================
    /** A host parameter's value (0..1) is to reach the chain: called on the thread the change arrives on, which
        may be the audio thread before the block it belongs to, and by program applications. Plain stores and
        non-allocating setters only; what builds goes to postParameterStaging(). @realtime */
    virtual void onParameterChanged(int, float) noexcept {}
    /** True when what onParameterChanged() last handed the chain for the parameter is this value (taken, or
        waiting for the next block): a store of the newest value then leaves the chain alone. The default, false,
        hands every stored value over again. @anyThread */
    [[nodiscard]] virtual bool chainHoldsValue(int, float) const noexcept { return false; }
    /** A host parameter's value reached the current program (or a program is applied): for what belongs with
        the program. Under the writer lock (`writer`), on the message thread or the parameter worker, never the
        audio thread. */
    virtual void onParameterStored(int, float, ProgramWriteScope& writer) { (void)writer; }
    /** Staging posted with postParameterStaging() runs here, on the parameter worker under the writer lock, with
        the newest value posted for that parameter. @worker */
    virtual void onParameterStaged(int, float) {}
    [[nodiscard]] virtual Result validateProgramMetadata(const String&, const Variant&) { return Result::success(); }
    [[nodiscard]] virtual Result validateSessionMetadata(const String&, const Variant&) { return Result::success(); }
    [[nodiscard]] virtual Result validateApplicationMetadata(const String&, const Variant&)
    {
        return Result::success();
    }
    virtual void onProgramMetadataChanged(const String&, const Variant&) {}
    virtual void onSessionMetadataChanged(const String&, const Variant&) {}
    virtual void onApplicationMetadataChanged(const String&, const Variant&) {}
    virtual void onStateRequested(juce::MemoryBlock&) {}
    virtual void onProgramChanged() {}
    virtual void onReset() {}
    virtual void onSampleRateChanged(float) {}
    virtual void onMaximumBlockSizeChanged(int) {}
    virtual void onReleaseResources() {}

    /** The product's processing; it hands each MIDI message to learnMidiMessage() while the learn handler is
        learning and to onMidiMessage() otherwise. @realtime */
    virtual void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    /** Routes a CC or program change through the published bindings. @realtime */
    virtual void onMidiMessage(const juce::MidiMessage& message) noexcept;

    /** Queues a special action, time-stamped now (getTapTimeMs()), for performSpecialBindingAction(). @realtime */
    virtual void onMidiMessageSpecialBinding(const MidiBinding& binding) noexcept;

    /** Queues a tap, time-stamped now, for applyTap(). @realtime */
    virtual void onMidiMessageTap(const MidiBinding& binding) noexcept;

    /** Runs a special action: preset next, previous or user selected; the tuner and tap actions are the
        product's. `arrivalMs` is the time stamp the MIDI message got when it arrived. @messageThread */
    virtual void performSpecialBindingAction(const MidiBinding& binding, std::int64_t arrivalMs);

    /** Feeds the shared tap detector; an accepted interval a (ms) sets the target to 1 above max, 0 below min,
        else (a - min) / (max - min). @messageThread */
    virtual void applyTap(std::int64_t timeMs, int target, float minimumMs, float maximumMs);

    /** The product's check of a program or bank the caller may change (checkProgram()); it may upgrade it. */
    [[nodiscard]] virtual Result validateProgram(Program&) { return Result::success(); }
    [[nodiscard]] virtual Result validateProgramBank(ProgramBank&) { return Result::success(); }
    [[nodiscard]] virtual Result handleEvent(const Event& event);

    //==============================================================================
    /** Replaces (and deletes) the encryptor; null is ignored. */
    void setStateEncryptor(std::unique_ptr<AudioApplicationStateEncryptor> encryptor);

    /** Queues a learn event for the handler (which completes it on the message thread). @realtime */
    void learnMidiMessage(const juce::MidiMessage& message, bool stopAfter) noexcept;
    void startMidiLearn(int isGlobal, int target, float minimum, float maximum, const Variant& data, bool tap,
                        const MidiLearnEvent* replaced);
    void stopMidiLearn() noexcept;

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;
    void midiLearnRequested(const MidiLearnRequest& request) override;
    void controlChangeBindingChanged(MidiBindingChangeBroadcaster* broadcaster, const MidiBinding&, Change) override;
    void programChangeBindingChanged(MidiBindingChangeBroadcaster* broadcaster, const MidiBinding&, Change) override;
    void midiCCBindingsChanged(MidiBindingChangeBroadcaster* broadcaster);
    void midiPCBindingsChanged(MidiBindingChangeBroadcaster* broadcaster);

    [[nodiscard]] MidiLearnHandler* getMidiLearnHandler() const noexcept { return midiLearnHandler.get(); }

    /** Stores on the calling thread every program value still pending, and waits (at most `timeoutMs`) for the
        staging posted before the call; false on a time-out. @messageThread */
    bool applyPendingParameterChanges(int timeoutMs = 10000);

    /** The current program of the current bank, or null before any bank is loaded: for reading while `reader`
        is held (a restore on another thread may replace it once it ends). */
    [[nodiscard]] const Program* findCurrentProgram(const ProgramReadScope& reader) const;
    const Program* findCurrentProgram(const ProgramReadScope&& reader) const = delete;
    /** A copy of the current program taken under a ProgramReadScope, none before any bank is loaded: for a
        reader that keeps what it read past the scope. */
    [[nodiscard]] std::optional<Program> copyCurrentProgram() const;
    /** The same, for changing while `writer` is held. @anyThread (not the audio thread) */
    [[nodiscard]] Program* findCurrentProgram(ProgramWriteScope& writer);
    Program* findCurrentProgram(const ProgramWriteScope& writer) = delete;

    /** How the last setStateInformation() ended. */
    [[nodiscard]] const Result& getLastStateRestoreResult() const noexcept { return lastStateRestore; }

    /** The gestures and undoable metadata changes of the current program: the message thread's (a program applied
        elsewhere asks for it to be dropped). */
    UndoRedoHandler undoRedoHandler;

protected:
    /** Stops the parameter worker; the product calls it first in its destructor, before the chain goes. */
    void stopParameterWorker();

    /** Leaves work that builds (impulse responses, IR stages, models, sizes) for the parameter worker, which runs
        onParameterStaged() with the newest value posted for the parameter; without a worker it runs at once.
        @realtime once the worker runs */
    void postParameterStaging(int index, float value) noexcept;

    /** True when the staging last posted for the parameter (built or still waiting) carries this value; false
        without a worker. @anyThread */
    [[nodiscard]] bool isStagingPosted(int index, float value) const noexcept;

    /** Sets a host parameter as part of a program, preset or trace the product applies by itself: under the
        writer lock, at once (JUCE's parameter, onParameterChanged and the program value), with no listener told,
        neither the host nor another. The host hears of the whole application as one program change on the
        message thread (updateHostDisplay()), never as edits. @anyThread (not the audio thread) */
    void setHostParameterValue(int index, float value);

    /** Moves a host parameter as a user would (editHostParameter()): at once on the message thread when the
        writer lock is not held; otherwise on the message thread as soon as the lock is released there, or at
        the dispatcher's next tick. @anyThread (not the audio thread) */
    void requestHostGesture(int index, float value);

    /** A user's edit: begin a change gesture, set the value notifying the host and the other listeners, end the
        gesture. Where the message thread is not the host's, the undo step and the value are taken here and the
        listeners told from the forwarder. Not under the writer lock. */
    void editHostParameter(int index, float value, const MessageThreadToken& messageThread);

    /** The time stamp taps carry: wall-clock milliseconds since 1970. @realtime */
    [[nodiscard]] virtual std::int64_t getTapTimeMs() const noexcept;

    /** Runs what the audio thread queued: learn events, special actions, taps and host notifications of
        parameters it moved. The timer calls it every 10 ms. @messageThread */
    void dispatchPendingMidiActions();

private:
    friend class ProgramWriteScope;
    friend class ProgramReadScope;
    class Dispatcher;

    /** What a host parameter still owes the host and the other listeners, as bits. */
    enum HostNotification : std::uint8_t
    {
        /** Tell the listeners, as a gesture, the value MIDI moved it to on the audio thread; the dispatcher's
            tick does. */
        notifyMidiMove = 1u << 0,
        /** Set it to the requested value as a gesture (requestHostGesture()). */
        setAsGesture = 1u << 1,
        /** A program, preset or trace the product applied changed its value (setHostParameterValue()): a host
            whose thread the message thread is not hears of it as a value, since no program change reaches it. */
        appliedByProduct = 1u << 2
    };

    void setParameterFromAudioThread(int index, float normalisedValue) noexcept;
    /** The bank and program a preset action selects: for next and previous the neighbour in the current bank
        not named "Default", for user selected the bank and preset the binding's data names. False when the
        action selects nothing. */
    [[nodiscard]] bool findPresetActionTarget(const MidiBinding& binding, int& bankIndex, int& programIndex) const;
    void markHostNotification(int index, std::uint8_t bits) noexcept;
    /** The product applied a program, preset or trace by itself: the host is to re-read the values. */
    void markProgramChange() noexcept;
    /** Sends what the host parameters owe their listeners, the MIDI moves only with `withMidiMoves`, and the
        program change owed to the host. Not under the writer lock. */
    void dispatchHostNotifications(bool withMidiMoves, const MessageThreadToken& messageThread);
    /** Tells the listeners of an already applied value inside a change gesture, this application's own listener
        excepted; from the forwarder, with no gesture, where the message thread is not the host's. */
    void forwardAppliedValue(juce::AudioProcessorParameter& parameter, int index, const MessageThreadToken&);
    /** The forwarder's call: the listeners, this application's own excepted, hear the parameter's value. */
    void tellListenersOffMessageThread(int index);
    /** The writer lock was released on the calling thread. */
    void writerLockReleased();
    [[nodiscard]] bool isWriterLockHeldByCurrentThread() const noexcept;
    /** Stores the newest value of the host parameter (`posted` without one) into the host parameter, the chain
        and the program; under the writer lock. */
    void storeParameterValue(int index, float posted);
    /** The last value the host parameter was set to, by the host or by the application. */
    [[nodiscard]] float newestValue(int index) const noexcept;
    void setNewestValue(int index, float value) noexcept;
    [[nodiscard]] juce::AudioProcessorParameter* getHostParameter(int index) const noexcept;
    void failStateRestore(const String& message);
    void writeState(juce::MemoryBlock& destData);
    /** Runs a host call's body; an exception it throws stops it there and is logged as describeFailure()'s
        text (only made then) plus the exception's. Returns whether the body ran to its end. @anyThread (not the
        audio thread) */
    template <typename Describe, typename Body>
    bool runCatching(Describe&& describeFailure, Body&& body);
    /** Logs the text unless it is the last one logged. @anyThread (not the audio thread) */
    void reportFailure(const juce::String& text);

    AudioApplicationDescriptor* applicationDescriptor;
    juce::AudioPlayHead::CurrentPositionInfo positionInfo;
    GuardedProgramBanks programBanks;
    ApplicationBanks banks { programBanks };
    std::unique_ptr<MidiLearnHandler> midiLearnHandler;
    MetadataStore sessionMetadata;
    MetadataStore applicationMetadata;
    std::unique_ptr<AudioApplicationStateEncryptor> stateEncryptor;
    Result lastStateRestore { Result::success() };

    MidiActionQueue midiActions;
    std::unique_ptr<std::atomic<std::uint8_t>[]> hostNotificationPending;
    std::unique_ptr<std::atomic<float>[]> requestedGestureValues;
    std::unique_ptr<std::atomic<float>[]> newestValues;
    // The parameter whose store hands its value to the chain whatever the chain holds (setHostParameterValue()
    // sends nothing itself); written and read under the writer lock.
    int storeSendingToChain = -1;
    int numNotificationSlots = 0;
    std::atomic<bool> anyHostNotificationPending { false };
    std::atomic<bool> anyMidiMovePending { false };
    std::atomic<bool> programChangePending { false };
    bool dispatchingHostNotifications = false;

    // False after a prepare that failed, or a block that threw, until the next successful prepare.
    std::atomic<bool> playable { true };
    // The thread that ran the last block: a reset called there may not wait for staging.
    std::atomic<std::thread::id> blockThread {};
    std::atomic<bool> blockFailed { false };
    std::mutex failureLock;
    juce::String lastFailure;

    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<ParameterChangeWorker> parameterWorker;
    std::unique_ptr<ParameterValueForwarder> valueForwarder;

    JUCE_DECLARE_NON_COPYABLE(AudioApplication)
};

} // namespace Ferrox::juce_ext
