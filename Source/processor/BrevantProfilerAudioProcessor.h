#pragma once

#include "content/BrevantProfilesManager.h"
#include "content/NeuralTraceCabinetManager.h"
#include "content/NeuralTraceManager.h"
#include "content/ProgramManager.h"
#include "core/ConcurrentObject.h"
#include "framework/AudioApplication.h"
#include "framework/PackPresetLoader.h"
#include "framework/ParameterBinder.h"
#include "framework/Program.h"
#include "online/interfaces/PluginProcessorInterface.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/BrowserSettingsState.h"
#include "processor/ChainParameterHandover.h"
#include "processor/CurrentProgramFollower.h"
#include "processor/DeviceViewHost.h"
#include "processor/ProcessorBinders.h"
#include "processor/ProcessorServices.h"
#include "processor/ProcessorSignalChain.h"
#include "processor/ProgramParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

/** The product's audio processor: the whole signal chain (ProcessorSignalChain), the 201 host parameters, the
    program and session state, and the loading of pack presets into the chain.

    Threads. Parameter changes arrive on the message thread, a host's audio callback or a host thread and are
    dispatched on that thread (onParameterChanged()) through plain stores: one lock-free slot per parameter
    (newest value wins, ChainParameterHandover), which the audio thread hands to the chain elements, the amp
    chain's knobs included, at the start of its next block, so that a host's automation plays in its own block
    and only the audio thread touches the elements' signal state, resets and processing states. The output gain
    is an atomic. The cabinets' settings but their switches (a microphone move blends and resamples a response),
    and the switches of the amp and of the trace stomps (the neural players take their settings off the audio
    thread) are staged on the parameter worker (onParameterStaged()), which an offline block waits for. The section switch-on gestures and the mirror into
    the trace program run where the value reaches the program (onParameterStored()). Metadata changes run on the
    message thread; their element work goes through the same slots or through the elements' own hand-overs
    (models, cabinets, trace data). Program loads run on the message thread inside suspendProcessing() and a
    ProgramWriteScope. processAudio() neither allocates nor locks. */
class BrevantProfilerAudioProcessor : public Ferrox::juce_ext::AudioApplication,
                                      public BrevantProcessorInterface,
                                      public Ferrox::PluginProcessorInterface,
                                      public ProgramManager,
                                      public PackPresetLoader,
                                      public juce::AsyncUpdater,
                                      public juce::ActionListener
{
public:
    using Program = Ferrox::Program;
    using String = Ferrox::String;
    using Variant = Ferrox::Variant;

    /** What the tracer view leaves behind while editors come and go: whether a new trace was being made in it when
        its editor closed, and the page it was on. @messageThread */
    struct TracerViewMemory
    {
        bool wasOpen = false;
        int lastPage = 0;
    };

    /** Editors that show device views. */
    using DeviceViewHost = ::DeviceViewHost;

    static constexpr int tunerView = 5;

    BrevantProfilerAudioProcessor();
    ~BrevantProfilerAudioProcessor() override;

    //==============================================================================
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    Ferrox::AudioApplicationDescriptor* getApplicationDescriptor() override;

    void selectProgram(int index, bool force) override;
    void selectProgram(const Ferrox::String& name, bool force) override;
    void selectProgram(const juce::String& name, bool force) override;
    void selectProgramBank(int index, bool apply) override;
    void selectProgramBank(const Ferrox::String& name, bool apply) override;
    void selectProgramBank(const juce::String& name, bool apply) override;
    void programSaved() override;
    /** The copied preset settings: a process-wide holder of the processor's own, apart from the trace manager's
        (the base's), so trace settings are never pasted into a preset or the other way round. */
    Clipboard& getSettingsClipboard() override;

    void onParameterChanged(int index, float value) noexcept override;
    [[nodiscard]] bool chainHoldsValue(int index, float value) const noexcept override;
    void onParameterStored(int index, float value, Ferrox::juce_ext::ProgramWriteScope& writer) override;
    void onParameterStaged(int index, float value) override;
    void onProgramMetadataChanged(const String& key, const Variant& value) override;
    void onSessionMetadataChanged(const String& key, const Variant& value) override;
    void onReset() override;
    /** Leaves the reset for the audio thread, which clears the chain at the start of its next block, once that
        block's parameter changes are applied (onReset()). @anyThread */
    void requestReset() noexcept override { mResetRequested.store(true, std::memory_order_release); }
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void performSpecialBindingAction(const Ferrox::MidiBinding& binding, std::int64_t arrivalMs) override;

    /** Parameter changes from a host thread refresh the usage record here. */
    void handleAsyncUpdate() override { refreshUsageReport(); }
    void actionListenerCallback(const juce::String& message) override;

    //==============================================================================
    /** Finds a pack preset by exact pack name and case-insensitive preset name and loads it; fails with "Pack not
        found" or "Preset not found in selected Pack", leaving the processor untouched. @messageThread */
    Ferrox::Result& loadPackPreset(Ferrox::Result& result, const String& packName, const String& presetName,
                                   bool keepTraceMetadata, bool notifyHost);

    /** The pack tiles' presets load here (ExtendedProgram): loadPackPreset() above, then an open editor follows the
        new program. @messageThread */
    Ferrox::Result loadPackPreset(const String& packName, const String& presetName, bool keepTraceMetadata,
                                  bool notifyHost) override;

    /** The online views' preset selection: typographic apostrophes in the preset name become ASCII ones; a
        missing pack or preset does nothing. An open editor follows the new program. @messageThread */
    void selectPackPreset(const std::string& packName, const std::string& presetName, bool keepTraceMetadata);
    /** The online views' entry: a non-zero load option keeps the trace metadata. */
    void selectPackPreset(const std::string& packName, const std::string& presetName, int loadOption) override
    {
        selectPackPreset(packName, presetName, loadOption != 0);
    }

    /** Loads another preset of the pack the current program came from ("ProfilePack"); fails with "Current
        Pack: <name> is missing" when that pack is not installed. @messageThread */
    Ferrox::Result& loadPresetOfCurrentPack(Ferrox::Result& result, const String& presetName,
                                            bool keepTraceMetadata);

    /** Steps to the next (or previous) preset of the current pack, wrapping at both ends; a name not in the pack
        steps to the first (next) or last (previous) preset; an empty pack fails and changes nothing. */
    Ferrox::Result& loadAdjacentPackPreset(Ferrox::Result& result, bool next, bool keepTraceMetadata);

    /** Switches to program `programIndex` of bank `bankIndex` of the processor's own banks, discarding unsaved
        edits of the program it lands on; indexes outside the banks do nothing. @messageThread */
    void loadBankProgram(int bankIndex, int programIndex);

    /** A program to save built from the current one: the template with the current values copied in by name,
        the four trace slots as JSON objects under their trace keys, the amp trace's describing texts and its
        merged trace type. @messageThread */
    void createProgramToSave(Program& result);

    /** Whether an installed pack holds a preset of that name (case-insensitive). @messageThread */
    [[nodiscard]] bool isPresetAvailable(const std::string& packName, const std::string& presetName) override;
    /** Whether the profiles manager knows a pack of that name. @messageThread */
    [[nodiscard]] bool isPackAvailable(const std::string& packName) override;

    /** The upgrade of a program saved by an older version (below 1100: parameter 0 from linear gain; below 1400:
        "Chorus Rate"; below 1620: "Output Level" from linear gain), then its defaults stored and its version set
        to applicationVersion. A program at applicationVersion is untouched. */
    static void upgradeProgram(Program& program, int applicationVersion);

    /** A linear gain of the old format on the level law: clamp((20 log10(2 v) + 24) / 48, 0, 1). */
    [[nodiscard]] static float levelFromLinearGain(float gain) noexcept;

    /** "ProfileReference" must hold exactly one "|" unless a user trace plays (amp mode above 1). */
    [[nodiscard]] Ferrox::Result validateProgramMetadata(const String& key, const Variant& value) override;
    /** upgradeProgram() to the application's version, in place; always "OK". */
    [[nodiscard]] Ferrox::Result validateProgram(Program& program) override;
    /** Upgrades every program of the bank; always "OK". */
    [[nodiscard]] Ferrox::Result validateProgramBank(Ferrox::ProgramBank& bank) override;

    //==============================================================================
    /** Fills the amp slot from an embedded trace and feeds the amp player; an empty or undecodable text empties
        the slot. Unless fromPreset or a merged trace is being applied, the trace manager's current program gets
        the trace's JSON under "TracerAmpTrace". @messageThread */
    void applyAmpTrace(const String& text, bool fromPreset);
    /** The same for stomp slot 1, 2 or 3, named by its trace key (another key feeds stomp player 1 only). */
    void applyStompTrace(const String& key, const String& text, bool fromPreset);
    /** Stores a decoded trace (or the empty trace template when null) under `key` in the program being edited. */
    void storeTraceInCurrentProgram(const String& key, const Variant* trace);

    /** The tracing manager's metadata callback: a trace program key and value in the preview player's terms.
        "TraceData" (a text starting with "{" or empty as it is, any other Base64-decoded) becomes "NamModelData",
        "TraceType" the player's type (other types ignored), "TonestackModel" the player's tone stack;
        "CompensationSpectrum", "ProcessedTracerAudioFileSpectrum" and the two cabinet-match times pass on; other
        keys are ignored. A new model, tone stack or compensation fades the player (150 ms) when it is active.
        @messageThread */
    void forwardPreviewMetadata(const String& key, const Variant& value);

    /** Loads a trace program of a trace bank into slot 1..3 (stomps) or 4 (amp); a merged trace is applied as a
        whole preset. Other slots only clear the undo history. @messageThread */
    void loadTrace(const Program& traceProgram, int slot, bool recordCurrentTrace, bool ignoreLocks);
    /** Finds the trace program by bank and program name (missing names do nothing) and loads it. */
    void loadTraceFromBank(const String& bankName, const String& programName, int slot);

    [[nodiscard]] bool hasAnyTraceLoaded();
    [[nodiscard]] bool isTracerAmpSelected();
    [[nodiscard]] bool ampTraceIncludesAmp();
    /** "TracerAmpTrace" the amp slot, "TracerStomp1Trace" / "TracerStomp2Trace" stomp 1 / 2, else stomp 3. */
    [[nodiscard]] const Program& getTraceSlotProgram(const String& key) const noexcept;

    //==============================================================================
    /** The VST3 wrapper's extensions: a main input, no compatible classes, and the compatible-parameter map
        (index → parameter name for the 201 parameters). */
    class BrevantVST3ClientExtensions : public juce::VST3ClientExtensions
    {
    public:
        explicit BrevantVST3ClientExtensions(BrevantProfilerAudioProcessor& owner) : processor(owner) {}

        bool getPluginHasMainInput() const override { return true; }
        std::vector<juce::VST3ClientExtensions::InterfaceId> getCompatibleClasses() const override { return {}; }
        std::map<uint32_t, juce::String> getCompatibleParameterIds(const InterfaceId&) const override;

    private:
        BrevantProfilerAudioProcessor& processor;
    };

    /** Made on the first call, then the same object. */
    juce::VST3ClientExtensions* getVST3ClientExtensions() override;

    /** Never throws: a chunk that does not decode or parse keeps the constructed state (and is logged). */
    void setStateInformation(const void* data, int sizeInBytes) override;

    //==============================================================================
    // The views' interface.
    [[nodiscard]] Ferrox::juce_ext::AudioApplication& getAudioApplication() override { return *this; }
    [[nodiscard]] Ferrox::MidiLearnListener& getMidiLearnListener() override { return *this; }
    [[nodiscard]] Ferrox::MidiLearnHandler* getMidiLearnHandler() override
    {
        return AudioApplication::getMidiLearnHandler();
    }
    [[nodiscard]] Ferrox::GuitarTuner& getGuitarTuner() override { return mChain.tuner; }
    [[nodiscard]] bool isTracerAmpSelected() const override;
    [[nodiscard]] bool ampTraceIncludesAmp() const override;
    [[nodiscard]] const Program* getTraceSlotProgram(const juce::String& slotKey) const override;
    void loadTraceIntoSlot(const juce::String& bankName, const juce::String& programName, int slot) override;
    [[nodiscard]] bool isTracerPreviewPlaying() const override { return mPreviewActive.load(); }
    int rememberViewBeforeTuner(int currentDeviceView) override;
    [[nodiscard]] int getInputChannelCount() const override { return getTotalNumInputChannels(); }
    [[nodiscard]] float getSignalLevel(SignalLevel which) const override;
    [[nodiscard]] float getRawInputPeak() const override { return getInputPeak(); }
    void resetRawInputPeak() override { mChain.clearInputPeak(); }
    [[nodiscard]] Ferrox::ProgrammableComponent* getTremoloEngine(int index) override;
    [[nodiscard]] BrowserSettingsState& getBrowserSettings() override { return mBrowserSettings; }
    float tapTremoloRate(float rateHz, bool digitalModel) override;

    //==============================================================================
    /** Loads a pack preset (218-parameter layout) into the running chain; always succeeds. @messageThread */
    void loadProgram(Ferrox::Result& result, const Program& program, bool keepTraceMetadata, bool notifyHost);

    /** Applies the current program (parameters, then metadata) with the application flag set. */
    void applyCurrentProgram() override;

    /** The session keys of the loaded trace back to "Default" and empty text. */
    void resetSessionMetadata();

    /** Switches "Effects Status" (10) on inside one host gesture when an effect was switched on while the section
        was off and no load is running. */
    void ensureEffectsSectionOn(float value);
    void switchOnEffectsSection(float value) { ensureEffectsSectionOn(value); }
    /** The same rule for "Stomps Status" (3). */
    void switchOnStompsSection(float value);

    void setTracerPreviewSuspended(bool suspended) override;
    bool rememberDeviceView();
    void toggleTunerView();
    void tapTempoStep(std::int64_t timeMs);
    [[nodiscard]] static std::int64_t currentTimeMillis();
    void reloadUserData();

    /** The program-manager listener list shared by every processor of the process: a change of any processor's
        preset banks reaches every listener added through any processor. @messageThread */
    [[nodiscard]] static juce::ListenerList<ProgramManager::Listener>& getListeners();
    void addListener(ProgramManager::Listener* listener) { getListeners().add(listener); }
    void removeListener(ProgramManager::Listener* listener) { getListeners().remove(listener); }
    using juce::AudioProcessor::addListener;
    using juce::AudioProcessor::removeListener;

    /** Fills the descriptive trace metadata of user presets from their embedded amp traces. */
    void fillEmbeddedTraceMetadata();

    [[nodiscard]] static String encodeEmbeddedProgram(const Program& program);
    [[nodiscard]] static Variant decodeEmbeddedProgram(const String& text);

    /** The chain's non-finite guard of one channel (ProcessorSignalChain::guardNonFinite). @realtime */
    [[nodiscard]] static bool guardNonFinite(float* samples, int n) noexcept
    {
        return ProcessorSignalChain::guardNonFinite(samples, n);
    }

    /** Where the output ceiling starts to bend (+18 dBFS) and the level it never reaches (+24 dBFS). */
    static constexpr float outputKneeLinear = ProcessorSignalChain::outputKneeLinear;
    static constexpr float outputCeilingLinear = ProcessorSignalChain::outputCeilingLinear;

    /** The chain's output ceiling of one channel (ProcessorSignalChain::limitOutput). @realtime */
    static void limitOutput(float* samples, int n) noexcept { ProcessorSignalChain::limitOutput(samples, n); }

    /** Called by the editor's destructor. */
    void editorClosed()
    {
        mEditorOpen = false;
        refreshUsageReport();
    }

    /** Rebuilds the content of the per-block usage record (pack preset, traces, content bits, account, editor)
        and publishes it to the audio thread. Runs whenever program metadata, trace slots, parameters 40, 162,
        168, 174 or the account change. On another thread it asks the message thread to. @anyThread */
    void refreshUsageReport();

    /** Stamps the block's time, rate and size into the preallocated record and hands it to the report handler;
        while the preview plays, the record holds the product entity alone with bits 14 and 15. @realtime */
    void buildUsageReport(int numSamples) noexcept;

    //==============================================================================
    /** Views and tests. */
    [[nodiscard]] const Program& getProgramTemplate() const noexcept { return mProgram; }
    [[nodiscard]] const Program& getDefaultsProgram() const noexcept { return mDefaultsProgram; }
    [[nodiscard]] const std::vector<int>& getParameterSections() const noexcept { return mParameterSection; }
    [[nodiscard]] const Ferrox::ParameterBinder& getBinder(ProcessorBinders::Id id) const noexcept;
    [[nodiscard]] float getInputGain() const noexcept { return mInputGain.load(std::memory_order_relaxed); }
    [[nodiscard]] float getOutputGain() const noexcept { return mOutputGain.load(std::memory_order_relaxed); }
    [[nodiscard]] int getRoutingMode() const noexcept { return mRoutingMode.load(std::memory_order_relaxed); }
    [[nodiscard]] int getAmpMode() const noexcept override { return mAmpMode.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isPreviewActive() const noexcept { return mPreviewActive.load(); }
    [[nodiscard]] bool isEditorOpen() const noexcept { return mEditorOpen; }
    [[nodiscard]] int getLastDeviceView() const noexcept { return mLastDeviceView; }
    [[nodiscard]] const String& getCurrentDelayModel() const noexcept { return mCurrentDelayModel; }
    [[nodiscard]] float getInputPeak() const noexcept { return mChain.getInputPeak(); }
    [[nodiscard]] float getInputMeter(int channel) const noexcept;
    [[nodiscard]] float getOutputMeter(int channel) const noexcept;
    /** How many times onReset() ran: host resets, prepares and the non-finite guard. */
    [[nodiscard]] int getNumChainResets() const noexcept { return mNumChainResets.load(); }
    /** How many times the six delays were reset together (model crossings, "Delay Status" on, loads). */
    [[nodiscard]] int getNumDelayResets() const noexcept { return mChain.getNumDelayResets(); }
    /** How many times the three multi reverbs were reset together ("Reverb Status" on, loads). */
    [[nodiscard]] int getNumReverbResets() const noexcept { return mChain.getNumReverbResets(); }
    /** Whether the block may follow host tempo and "TempoBpm" counts (true in the standalone application). */
    [[nodiscard]] bool isStandalone() const noexcept { return mStandalone; }
    /** Tests choose the deliverable whose behaviour they check. */
    void setStandaloneForTesting(bool standalone) noexcept { mStandalone = standalone; }
    [[nodiscard]] NeuralTraceManager& getTraceManager() noexcept override { return mTraceManager; }
    [[nodiscard]] const NeuralTraceCabinetManager* getCabinetManager() const override { return &mCabinetManager; }
    [[nodiscard]] ProcessorTracingManager& getTracingManager() noexcept { return *mTracingManager; }
    /** The player the tracer view previews traces on. */
    [[nodiscard]] Ferrox::NeuralTracePlayer& getTracerPreviewPlayer() noexcept { return mChain.previewPlayer; }
    [[nodiscard]] TracerViewMemory& getTracerViewMemory() noexcept { return mTracerViewMemory; }
    /** The online services of this processor (the offline stand-in unless a factory was installed); the editor
        reaches the exchange's MarivoManager through getMarivoManager(), null offline. */
    [[nodiscard]] ProcessorOnlineManager& getOnlineManager() noexcept { return *mOnlineManager; }
    [[nodiscard]] BrevantProfilesManager& getProfilesManager() noexcept override { return *mProfilesManager; }
    [[nodiscard]] const std::map<int, float>& getSavedCabinetValues() const noexcept { return mSavedCabinetValues; }
    [[nodiscard]] juce::AudioProcessorParameter* getHostParameter(int index) const noexcept;
    [[nodiscard]] float getHostValue(int index) const noexcept;
    /** The chain elements, for tests and the views that read them. */
    [[nodiscard]] ProcessorSignalChain& getSignalChain() noexcept { return mChain; }

private:
    /** The pack preset of that pack (exact name) and preset (case-insensitive), or null with the failure set. */
    [[nodiscard]] const Program* findPackPreset(Ferrox::Result& result, const String& packName,
                                                const String& presetName);
    /** Removes the current program of the current bank when it is a new entry that was never saved to its file,
        so switching away from it drops it; `keep` (the program being switched to) is never removed. */
    static void removeUnsavedCurrentProgram(Ferrox::ProgramBankAggregator& banks, const Program* keep,
                                            Ferrox::juce_ext::ProgramWriteScope& writer);
    /** A slot program from an embedded text; false (the slot emptied) when the text does not decode. */
    bool fillTraceSlot(Program& slot, const String& text);
    void startTracerFade() noexcept;
    void startPreviewFade() noexcept;
    /** An open editor re-reads the current program (one that cannot is repainted). @messageThread */
    void updateEditorForCurrentProgram();
    /** The trace manager's current program once its banks are registered, else null. */
    [[nodiscard]] Program* currentTraceProgram(Ferrox::juce_ext::ProgramWriteScope& scope);

    /** True when the dispatch hands the index to the amp chain (which takes its values on the calling thread). */
    [[nodiscard]] bool isTracerBound(int index) const noexcept;
    /** Whether a change of host parameter `index` rebuilds something, and so runs on the parameter worker. */
    [[nodiscard]] bool isStagedParameter(int index) const noexcept;

    /** The message-thread half of the model rules, run when the model metadata changes: the family flag, the
        multimode "Model" metadata and, for the delays, the reset when the model crosses Digital. The status
        switches of the families follow at the next block. */
    void applyDelayModel();
    void applyTremoloModel();
    void applyChorusModel();
    [[nodiscard]] bool isLoading() const noexcept;
    void mirrorParameter(int index, float value, Ferrox::juce_ext::ProgramWriteScope& writer);
    void mirrorMetadata(const String& key, const Variant& value, Ferrox::juce_ext::ProgramWriteScope& writer);
    /** Writes what was kept while the trace banks belonged to registration into the current trace program. */
    void mirrorKeptTraceValues(Ferrox::juce_ext::ProgramWriteScope& writer);
    void setHostValue(int index, float value);

    void followHostTempo() noexcept;

    void addProgramMetadata();
    void readInitialProgram();
    void convertLegacyBanks();
    void storeSessionDefaults();
    void fillSectionTable();

    //==============================================================================
    std::shared_ptr<BrevantProfilesManager> mProfilesManager;
    std::atomic<int> mAmpMode { 0 };
    BrowserSettingsState mBrowserSettings;
    std::atomic<float> mInputGain { 2.0f };
    std::atomic<float> mOutputGain { 1.0f };
    std::atomic<int> mRoutingMode { 0 };

    ProcessorSignalChain mChain;
    std::atomic<bool> mPreviewActive { false };

    Program mProgram;
    Program mDefaultsProgram;
    ChainParameterHandover::Binders mBinders;
    ChainParameterHandover mHandover { mChain, mBinders, *this };
    std::vector<int> mParameterSection;
    std::atomic<bool> mLoadingProgram { false };
    std::atomic<bool> mApplyingProgram { false };
    std::atomic<bool> mApplyingTrace { false };
    /** Values and metadata mirrored before registration handed the trace banks over, for the current trace
        program once it has (changed under the writer scope). */
    struct KeptTraceValues
    {
        std::array<float, ProgramParameters::numParameters> values {};
        std::bitset<ProgramParameters::numParameters> kept;
        std::vector<std::pair<String, Variant>> metadata;
    };
    KeptTraceValues mKeptTraceValues;
    bool mProgramApplied = false;
    int mLastDeviceView = 1;

    NeuralTraceManager mTraceManager;
    std::unique_ptr<ProcessorOnlineManager> mOnlineManager;
    std::array<std::uint32_t, 5> mReportIdentity {};
    NeuralTraceCabinetManager mCabinetManager;
    // False while the tracing manager is made: it pushes its program then, before the change slots exist.
    bool mPreviewFadesReady = false;
    std::unique_ptr<ProcessorTracingManager> mTracingManager;
    Program mAmpTraceProgram, mStomp1TraceProgram, mStomp2TraceProgram, mStomp3TraceProgram;
    String mCurrentAmpType;
    String mCurrentDelayModel;
    std::map<int, float> mSavedCabinetValues;
    std::unique_ptr<BrevantVST3ClientExtensions> mVST3ClientExtensions;
    Ferrox::ConcurrentObject<Ferrox::online::ExtendedPluginProcReport> mUsageContent;
    Ferrox::online::ExtendedPluginProcReport mBlockReport;
    Ferrox::online::UsageEntity mProductEntity;
    bool mEditorOpen = false;
    TracerViewMemory mTracerViewMemory;
    bool mStandalone = false;
    bool mListeningToAccount = false;

    std::atomic<int> mNumChainResets { 0 };
    std::atomic<bool> mResetRequested { false };
    double mLastHostTempo = 120.0;

    /** The one listener of the program-manager base: hands its notifications to the shared list. */
    struct SharedListenerRelay : ProgramManager::Listener
    {
        void programManagerChanged(int selectBank, int selectProgram, int markBank, int markProgram,
                                   int openState) override;
        void programManagerContentChanged() override;
    };
    SharedListenerRelay mSharedListenerRelay;
    /** Switches a section (host parameter 3 or 10) on as a gesture, unless it is on. */
    void switchSectionOn(int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrevantProfilerAudioProcessor)
};

/** The plug-in factory: a new processor, owned by the caller (the plug-in wrapper or the standalone holder). */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
