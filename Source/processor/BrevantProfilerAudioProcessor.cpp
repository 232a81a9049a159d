/*
 * Builds the guitar-amp processor into a playable state, serves host and editor calls, and renders
 * each audio block. The constructor defines the parameters and metadata, reads the starting
 * program, loads the user's presets and then starts the background loading that the destructor
 * stops. At run time the message thread changes programs and session data, while processAudio
 * picks up pending changes through mHandover and a few atomics before the signal chain runs. The
 * usage record follows the same split: refreshUsageReport writes and publishes it, and
 * buildUsageReport stamps and queues a copy per block.
 */
#include "processor/BrevantProfilerAudioProcessor.h"

#include "content/ProfileTemplate.h"
#include "core/JSON.h"
#include "framework/FavoritePackSettings.h"
#include "framework/MidiBinding.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "framework/StateIds.h"
#include "framework/TapTempoDetector.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "platform/WindowSystem.h"
#include "processor/BrevantProfilerAudioProcessorEditor.h"
#include "processor/EditorFactory.h"
#include "processor/EmbeddedProgramCodec.h"
#include "processor/MetadataValues.h"
#include "processor/TraceSlotTables.h"
#include "processor/TracerCallbacks.h"
#include "processor/UsageReportBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// The processor's setup and defaults, its host and view entry points and the block it renders. The parameter
// and metadata dispatch, the program loading and the trace slots have files of their own beside this one.

namespace
{
using Ferrox::Program;
using Ferrox::String;
using Ferrox::Variant;
using MetadataValues::textOf;
namespace P = ProgramParameters;
namespace Trace = Ferrox::TracerIds::Trace;

/** The shared tap-tempo detector: 3 taps, at most 3000 ms apart, 2 to 960 BPM. */
Ferrox::TapTempoDetector& tapTempoDetector()
{
    // A function-local static, so the taps of all processor instances in the process feed one
    // count.
    static Ferrox::TapTempoDetector detector(3, 3000, 2.0, 960.0);
    return detector;
}

/** Trace keys of a preset filled from its embedded amp trace: (preset key, trace key). */
const std::pair<const String*, const juce::String*> traceMetadataPairs[] = {
    { &StateIds::TraceType, &Trace::TraceType },
    { &StateIds::TraceUserId, &Trace::UserId },
    { &StateIds::TraceUserName, &Trace::User },
    { &StateIds::TraceUuid, &Trace::TraceUuid },
    { &StateIds::TraceInstrumentType, &Trace::InstrumentType },
    { &StateIds::TraceGainType, &Trace::GainType },
    { &StateIds::TraceNotes, &Trace::Notes },
    { &StateIds::TraceAmplifier, &Trace::Amplifier },
    { &StateIds::TraceCabinet, &Trace::Cabinet },
    { &StateIds::TraceMicrophone, &Trace::Microphone },
    { &StateIds::TraceStomp, &Trace::Stomp },
};

/** The program every new processor starts from: a program of the pack-preset layout with the pack defaults,
    named "00 Welcome to Brevant" in the core pack, version 1020, playing the modelled amp. */
String makeInitialProgramText()
{
    // Returned as JSON text rather than as a Program: readInitialProgram() reads it into the
    // existing mProgram, which keeps its own parameter layout.
    Program initial(String("00 Welcome to Brevant"), ProfileTemplate::makeTemplateProgram());
    initial.setBank(String("Brevant Core Vol 01"), 1020);
    initial.setCopyable(true);
    initial.setMetadata(StateIds::AmpType, Variant(StateIds::BrevantAmp));
    initial.setMetadata(StateIds::TracerAmpInternalCabIR1, Variant(String("4x12 Brit 1960A - Dyn 57")));
    initial.setMetadata(StateIds::TracerAmpInternalCabIR2, Variant(String("4x12 Brit 1960A - Rib 121")));
    Variant json;
    initial.writeToJSON(json);
    return Ferrox::JSON::toString(json);
}
} // namespace

//==============================================================================
BrevantProfilerAudioProcessor::BrevantProfilerAudioProcessor()
    : AudioApplication(&PluginProperties::getInstance())
    , ProgramManager(getProgramBanks(), PluginProperties::getInstance().getUserPresetsFolder(),
                     PluginProperties::getInstance().getUserPresetFileExtension(), "Preset")
    , mProfilesManager(BrevantProfilesManager::getShared())
    , mProgram(String("Default"), P::numParameters, String(""))
    , mDefaultsProgram(String("Default"), P::numParameters, String(""))
    // The parameter worker mirrors values into the current trace program: the trace banks change under this
    // processor's writer scope.
    , mTraceManager(*this)
    , mOnlineManager(ProcessorServices::makeOnlineManager({ *this, *this, mTraceManager }))
    , mTracingManager(
          [this]
          {
              // The lambda is there because callbacks must exist before its two parts can be moved
              // out. It dereferences mOnlineManager and uses mTraceManager, so both have to be
              // declared ahead of mTracingManager in the class: members are initialised in
              // declaration order, whatever this list says.
              TracerCallbacks callbacks(mBinders[ProcessorBinders::previewControl], mChain.previewPlayer,
                                        [this](const String& key, const Variant& value)
                                        { forwardPreviewMetadata(key, value); });
              return ProcessorServices::makeTracingManager(
                  { std::move(callbacks.parameter), std::move(callbacks.metadata), *mOnlineManager, mTraceManager });
          }())
    , mAmpTraceProgram(mTraceManager.getTraceTemplate())
    , mStomp1TraceProgram(mTraceManager.getTraceTemplate())
    , mStomp2TraceProgram(mTraceManager.getTraceTemplate())
    , mStomp3TraceProgram(mTraceManager.getTraceTemplate())
    , mCurrentAmpType(StateIds::BrevantAmp)
    , mCurrentDelayModel(StateIds::DelayModelDigital)
{
    mPreviewFadesReady = true;
    // Decides the tempo source: in the standalone application tempo taps bound to MIDI count and
    // the host's tempo is ignored, in a plug-in the other way round. The second test covers a
    // wrapperType that doesn't say standalone although the plug-in was loaded as such.
    mStandalone =
        wrapperType == wrapperType_Standalone || juce::PluginHostType::getPluginLoadedAs() == wrapperType_Standalone;

    // Report identity: host type, instance number, wrapper type, operating system, host type again.
    const auto hostType = std::uint32_t(juce::PluginHostType().type);
    mReportIdentity = { hostType, mOnlineManager->nextInstanceNumber(), std::uint32_t(wrapperType),
                        std::uint32_t(juce::SystemStats::getOperatingSystemType()), hostType };

    mProfilesManager->attachAutoLoginManager(mOnlineManager->getAccount());
    // The trace manager is made before the online services (they are built over it); it joins their account here.
    mTraceManager.setAccount(mOnlineManager->getAccount());
    if (auto setup = EditorFactory::installedAppearance())
        setup();

    mChain.configure();
    P::addTo(mProgram);
    addProgramMetadata();
    // Taken between the defaults and the starting program: mDefaultsProgram keeps, for instance,
    // "4x12 Cali V30 - Dyn 57" as the first internal cabinet, while mProgram goes on to "4x12 Brit
    // 1960A - Dyn 57".
    mDefaultsProgram = mProgram;
    readInitialProgram();

    const juce::String packName = PluginProperties::getInstance().getDefaultPackName();
    // Read before setName() below renames the program to "Default": the profile reference and
    // ProfileName are to carry the starting preset's name, "00 Welcome to Brevant".
    const juce::String presetName = mProgram.getName().toJuceString();
    mProgram.setMetadata(StateIds::ProfileReference,
                         Variant(String(TraceSlotTables::encodeProfileReference(packName, presetName))));
    mProgram.setMetadata(StateIds::ProfileName, Variant(String(presetName)));
    mProgram.setMetadata(StateIds::ProfilePack, Variant(String(packName)));
    mProgram.setName(String("Default"));

    mTraceManager.initDefaultBank(mProgram);
    registerParameters(mProgram);
    // Runs before loadProgramFiles(): it writes converted presets into the folder that call reads,
    // so they show up in the same start.
    convertLegacyBanks();

    const auto& properties = PluginProperties::getInstance();
    loadProgramFiles(Ferrox::File(String(properties.getUserPresetsFolder().getFullPathName())),
                     String("." + properties.getUserPresetFileExtension()), String("Default"), mProgram);
    // Needs the loaded banks, since it walks them for presets that carry a trace without its
    // details.
    fillEmbeddedTraceMetadata();

    setMidiLearnHandler(std::make_unique<Ferrox::MidiLearnHandler>(mProgram, properties.getGlobalMidiBindingsFile(),
                                                                   StateIds::MidiBindings));
    storeSessionDefaults();

    ProcessorBinders::fillAll({ &mBinders[0], &mBinders[1], &mBinders[2], &mBinders[3], &mBinders[4], &mBinders[5],
                                &mBinders[6], &mBinders[7], &mBinders[8], &mBinders[9], &mBinders[10], &mBinders[11],
                                &mBinders[12], &mBinders[13], &mBinders[14], &mBinders[15], &mBinders[16],
                                &mBinders[17], &mBinders[18] });
    fillSectionTable();

    (void)checkAllProgramBanks();
    applyCurrentProgram();
    mProgramApplied = false;
    ProgramManager::addListener(&mSharedListenerRelay);
    reloadUserData();
    mProductEntity = UsageReportBuilder::productEntity();
    refreshUsageReport();
    mProfilesManager->startLoadAllProfilePacks();
    // Set before startRegisterTraces(), so that banks published by that work already find the
    // callback.
    mTraceManager.setOnBanksPublished([this](auto& writer) { mirrorKeptTraceValues(writer); });
    mTraceManager.startRegisterTraces();
}

BrevantProfilerAudioProcessor::~BrevantProfilerAudioProcessor()
{
    // Before anything it reaches goes: the worker applies parameter changes to the chain.
    stopParameterWorker();
    // The tracing manager goes first: its batch thread saves through the trace manager stopped below.
    mTracingManager.reset();
    if (mListeningToAccount)
        mOnlineManager->getAccount()->getBroadcaster().removeActionListener(this);
    ProgramManager::removeListener(&mSharedListenerRelay);
    mTraceManager.stopRegisterTraces();
    mProfilesManager->stopLoadAllProfilePacks();
    // refreshUsageReport() may have left an update pending from another thread; it must not reach
    // a destroyed processor.
    cancelPendingUpdate();
}

void BrevantProfilerAudioProcessor::addProgramMetadata()
{
    const Variant empty(String(""));
    mProgram.addMetadata(StateIds::ReverbAlgorithm, Variant(StateIds::LongPlate));
    mProgram.addMetadata(StateIds::Routing, Variant(StateIds::Mono));
    mProgram.addMetadata(StateIds::MidiBindings, Variant());
    mProgram.addMetadata(StateIds::TempoBpm, Variant(120.0));
    mProgram.addMetadata(StateIds::AmpType, Variant(StateIds::BrevantAmp));
    // Empty text marks a slot without a trace; refreshUsageReport() reads it as not in use.
    for (const auto* key : { &StateIds::TracerAmpTrace, &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                             &StateIds::TracerStomp3Trace })
        mProgram.addMetadata(*key, empty);
    mProgram.addMetadata(StateIds::TracerAmpCabIRMode1, Variant(StateIds::TracerAmpCabIRModeInternal));
    mProgram.addMetadata(StateIds::TracerAmpCabIRMode2, Variant(StateIds::TracerAmpCabIRModeInternal));
    mProgram.addMetadata(StateIds::TracerAmpInternalCabIR1, Variant(String("4x12 Cali V30 - Dyn 57")));
    mProgram.addMetadata(StateIds::TracerAmpInternalCabIR2, Variant(String("4x12 Cali V30 - Dyn 57")));
    mProgram.addMetadata(StateIds::TracerAmpExternalCabIR1, empty);
    mProgram.addMetadata(StateIds::TracerAmpExternalCabIR2, empty);
    mProgram.addMetadata(StateIds::ChorusModel, Variant(StateIds::ChorusModelDigital));
    mProgram.addMetadata(StateIds::DelayModel, Variant(StateIds::DelayModelDigital));
    mProgram.addMetadata(StateIds::TremoloModel, Variant(StateIds::TremoloModelDigital));
    // fillEmbeddedTraceMetadata() relies on these being empty by default: text in ProfileReference
    // or TraceUserName makes it leave a preset alone.
    for (const auto* key :
         { &StateIds::TraceMvId, &StateIds::TraceType, &StateIds::TraceUserId, &StateIds::TraceUserName,
           &StateIds::TraceUuid, &StateIds::TraceInstrumentType, &StateIds::TraceGainType, &StateIds::TraceNotes,
           &StateIds::TraceAmplifier, &StateIds::TraceCabinet, &StateIds::TraceMicrophone, &StateIds::TraceStomp,
           &StateIds::TraceName, &StateIds::ProfileReference, &StateIds::ProfileName, &StateIds::ProfilePack })
        mProgram.addMetadata(*key, empty);
}

void BrevantProfilerAudioProcessor::readInitialProgram()
{
    Variant json;
    // On a parse error the program keeps the defaults it has, and the constructor goes on with the
    // name "Default".
    if (!Ferrox::JSON::parse(makeInitialProgramText(), json).ok)
        return;
    // Entries outside the 201 parameters leave the program alone; a failed read keeps the defaults.
    (void)mProgram.readFromJSON(json, nullptr);
}

void BrevantProfilerAudioProcessor::convertLegacyBanks()
{
    const auto banks = PluginProperties::getInstance().getProgramBanksFolder().toJuceFile();
    if (!banks.isDirectory())
        return;

    // A failed conversion returns before the move, leaving the old banks in place for the next
    // start to try again.
    const auto presets = PluginProperties::getInstance().getUserPresetsFolder();
    if (!convertBankFilesToProgramFiles(Ferrox::File(String(banks.getFullPathName())), String(".bank"),
                                        Ferrox::File(String(presets.getFullPathName())),
                                        String(PluginProperties::getInstance().getUserPresetFileExtension()), mProgram))
        return;

    // Picks a numbered name when an earlier backup exists, so that one isn't overwritten.
    const auto legacy = banks.getParentDirectory().getNonexistentChildFile("Banks (Legacy)", "", true);
    // Copy first, delete after: if the copy fails, the original folder stays.
    if (banks.copyDirectoryTo(legacy))
        banks.deleteRecursively();
}

void BrevantProfilerAudioProcessor::storeSessionDefaults()
{
    const Variant empty(String(""));
    putSessionMetadata(StateIds::InputLevel, Variant(0.5));
    // The float literal widened to double is about 0.930000007, so comparing the stored value with
    // the double 0.93 fails.
    putSessionMetadata(StateIds::GUIScalingFactor, Variant(double(0.93f)));
    putSessionMetadata(StateIds::LockedRouting, Variant(StateIds::LockedRoutingNone));
    putSessionMetadata(StateIds::SectionLockStomps, Variant(false));
    putSessionMetadata(StateIds::SectionLockEq, Variant(false));
    putSessionMetadata(StateIds::SectionLockEffects, Variant(false));
    putSessionMetadata(StateIds::TunerMute, Variant(false));
    putSessionMetadata(StateIds::TunerFrequency, Variant(440.0));
    putSessionMetadata(StateIds::TunerSensitivity, Variant(0.5));
    putSessionMetadata(StateIds::MiniTunerStatus, Variant(false));
    // Empty at first; resetSessionMetadata() later puts "Default" in the bank and program name and
    // empties the other seven.
    for (const auto* key : { &StateIds::CurrentlyLoadedTraceBankName, &StateIds::CurrentlyLoadedTraceProgramName,
                             &StateIds::CurrentlyLoadedNeuralTraceUuid, &StateIds::CurrentlyLoadedNeuralTraceUserName,
                             &StateIds::CurrentlyLoadedNeuralTraceAmp, &StateIds::CurrentlyLoadedNeuralTraceCab,
                             &StateIds::CurrentlyLoadedNeuralTraceMic, &StateIds::CurrentlyLoadedNeuralTraceStomp,
                             &StateIds::CurrentlyLoadedNeuralTraceNotes })
        putSessionMetadata(*key, empty);
    putSessionMetadata(StateIds::PelivoViewInListMode, Variant(true));
    putSessionMetadata(StateIds::TransposeShift, Variant(0.5));
    putSessionMetadata(StateIds::TransposeSemitoneMode, Variant(true));
    putSessionMetadata(StateIds::TransposeAlgorithm, Variant(String("Tambrel LQ / LL")));
}

void BrevantProfilerAudioProcessor::fillSectionTable()
{
    // Cleared first so that a second call doesn't append: entry i has to stay the section of row
    // i.
    mParameterSection.clear();
    for (const auto& row : P::getRows())
        mParameterSection.push_back(row.section);
}

// Copies the details of an embedded amp trace into the preset that carries it, so they can be read
// without decoding the trace. The writer scope is held for the whole walk because the banks are
// changed in place.
void BrevantProfilerAudioProcessor::fillEmbeddedTraceMetadata()
{
    Ferrox::juce_ext::ProgramWriteScope writer(*this);
    auto& banks = getProgramBankAggregator(writer);
    for (int b = 0; b < banks.getNumProgramBanks(); ++b)
    {
        auto* bank = banks.getProgramBank(b);
        if (bank == nullptr || bank->getName() == String("Default"))
            continue;

        for (int p = 0; p < bank->getNumPrograms(); ++p)
        {
            auto* program = bank->getProgram(p);
            // Passed over: the default program, presets that refer to a pack profile, and presets
            // that already name the trace's user. The last test keeps a second run from rewriting
            // what the first one filled.
            if (program == nullptr || program->getName() == String("Default") ||
                !textOf(program->getMetadata(StateIds::ProfileReference)).isNullOrEmpty() ||
                !textOf(program->getMetadata(StateIds::TraceUserName)).isNullOrEmpty())
                continue;

            const auto json = decodeEmbeddedProgram(textOf(program->getMetadata(StateIds::TracerAmpTrace)));
            if (json.isNull())
                continue;

            // A fresh copy of the template for each preset: a key missing from the JSON then gets
            // the template's value and not the one of the preset before.
            Program trace(mTraceManager.getTraceTemplate());
            (void)trace.readFromJSON(json, nullptr);
            for (const auto& [presetKey, traceKey] : traceMetadataPairs)
                program->setMetadata(*presetKey, trace.getMetadata(String(*traceKey)));
            program->setMetadata(StateIds::TraceName, Variant(trace.getName()));
        }
    }
}

juce::AudioProcessorEditor* BrevantProfilerAudioProcessor::createEditor()
{
    Ferrox::platform::prepareWindowSystem();
    juce::AudioProcessorEditor* editor = nullptr;
    // An installed factory comes first; without one, or when it returns null, the built-in editor
    // is made.
    if (auto factory = EditorFactory::installed())
        editor = factory(*this);
    if (editor == nullptr)
        editor = new BrevantProfilerAudioProcessorEditor(*this);
    // An editor that is also a timer ticks every 30 ms, about 33 times a second; others are left
    // alone.
    if (auto* timer = dynamic_cast<juce::Timer*>(editor))
        timer->startTimer(30);
    // Set before refreshUsageReport(), which writes the flag into the record.
    mEditorOpen = true;
    refreshUsageReport();
    return editor;
}

ProgramManager::Clipboard& BrevantProfilerAudioProcessor::getSettingsClipboard()
{
    // One clipboard for the process: settings copied in one instance can be pasted in another.
    static Clipboard holder;
    return holder;
}

Ferrox::AudioApplicationDescriptor* BrevantProfilerAudioProcessor::getApplicationDescriptor()
{
    return &PluginProperties::getInstance();
}

void BrevantProfilerAudioProcessor::selectProgram(int index, bool force)
{
    AudioApplication::selectProgram(index, force);
}

void BrevantProfilerAudioProcessor::selectProgram(const Ferrox::String& name, bool force)
{
    AudioApplication::selectProgram(name, force);
}

void BrevantProfilerAudioProcessor::selectProgram(const juce::String& name, bool force)
{
    AudioApplication::selectProgram(Ferrox::String(name), force);
}

void BrevantProfilerAudioProcessor::selectProgramBank(int index, bool apply)
{
    AudioApplication::selectProgramBank(index, apply);
}

void BrevantProfilerAudioProcessor::selectProgramBank(const Ferrox::String& name, bool apply)
{
    AudioApplication::selectProgramBank(name, apply);
}

void BrevantProfilerAudioProcessor::selectProgramBank(const juce::String& name, bool apply)
{
    AudioApplication::selectProgramBank(Ferrox::String(name), apply);
}

void BrevantProfilerAudioProcessor::programSaved()
{
    undoRedoHandler.dropHistory();
}

// The account: "USER_ID_CHANGED" and the move of locally kept favourite packs to the signed-in account.
void BrevantProfilerAudioProcessor::actionListenerCallback(const juce::String& message)
{
    if (message != "USER_ID_CHANGED")
        return;
    // The account's broadcaster forgets this processor first; reloadUserData() listens again while offline.
    if (mListeningToAccount)
    {
        auto account = mOnlineManager->getAccount();
        account->getBroadcaster().removeActionListener(this);
        mListeningToAccount = false;
    }
    reloadUserData();
    refreshUsageReport();
}

// Moves the favourite packs kept locally to the signed-in account. It may run many times: each
// pack moved leaves the local list, and an empty list returns at once.
void BrevantProfilerAudioProcessor::reloadUserData()
{
    auto& settings = PluginGlobalSettings::getInstance();
    auto* favourites = settings.getFavoritePackSettings();
    if (favourites == nullptr || favourites->getFavoritePacks().isEmpty())
        return;

    auto account = mOnlineManager->getAccount();
    if (account->getLoggedUserId().isEmpty())
    {
        // Offline: the next sign-in ("USER_ID_CHANGED") repeats the move.
        if (!mListeningToAccount)
        {
            // The flag goes with the registration, so repeated calls while offline add the
            // listener once and the destructor knows whether to remove it.
            account->getBroadcaster().addActionListener(this);
            mListeningToAccount = true;
        }
        return;
    }

    // Without the account's configuration the local list is all there is: keep it.
    auto* sync = mOnlineManager->getSyncConfig();
    if (sync == nullptr)
        return;
    (void)settings.backupSettingsFile();
    // A copy, because removeFavoritePack() changes the settings' own set while the loop runs.
    const Ferrox::Set<String> names = favourites->getFavoritePacks();
    for (const auto& name : names)
    {
        const auto* reference = mProfilesManager->getReference(mProfilesManager->indexOfPack(name));
        if (reference == nullptr)
            continue; // a pack that is not installed stays a local favourite
        // The account gets the favourite before the local entry goes, so at no point is the pack
        // missing from both.
        reference->setPackFavourite(true, *sync);
        (void)favourites->removeFavoritePack(name);
    }
}

// The program-manager listeners: one list for every processor of the process.
juce::ListenerList<ProgramManager::Listener>& BrevantProfilerAudioProcessor::getListeners()
{
    static juce::ListenerList<ProgramManager::Listener> shared;
    return shared;
}

void BrevantProfilerAudioProcessor::SharedListenerRelay::programManagerChanged(int selectBank, int selectProgram,
                                                                               int markBank, int markProgram,
                                                                               int openState)
{
    // The list belongs to the process, so a change in one processor also reaches listeners that
    // were added through another.
    getListeners().call([&](ProgramManager::Listener& l)
                        { l.programManagerChanged(selectBank, selectProgram, markBank, markProgram, openState); });
}

void BrevantProfilerAudioProcessor::SharedListenerRelay::programManagerContentChanged()
{
    getListeners().call([](ProgramManager::Listener& l) { l.programManagerContentChanged(); });
}

const Ferrox::ParameterBinder& BrevantProfilerAudioProcessor::getBinder(ProcessorBinders::Id id) const noexcept
{
    return mBinders[size_t(id)];
}

juce::AudioProcessorParameter* BrevantProfilerAudioProcessor::getHostParameter(int index) const noexcept
{
    const auto& parameters = getParameters();
    // With 201 parameters, index 200 is the last one; -1 and 201 give null.
    return index >= 0 && index < parameters.size() ? parameters[index] : nullptr;
}

float BrevantProfilerAudioProcessor::getHostValue(int index) const noexcept
{
    const auto* parameter = getHostParameter(index);
    // A missing parameter reads 0, which tests against 0.5 take as switched off.
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void BrevantProfilerAudioProcessor::setHostValue(int index, float value)
{
    setHostParameterValue(index, value);
}

float BrevantProfilerAudioProcessor::getInputMeter(int channel) const noexcept
{
    return mChain.getInputLevel(channel);
}

float BrevantProfilerAudioProcessor::getOutputMeter(int channel) const noexcept
{
    return mChain.getOutputLevel(channel);
}

String BrevantProfilerAudioProcessor::encodeEmbeddedProgram(const Program& program)
{
    return EmbeddedProgramCodec::encode(program);
}

Variant BrevantProfilerAudioProcessor::decodeEmbeddedProgram(const String& text)
{
    return EmbeddedProgramCodec::decode(text);
}

void BrevantProfilerAudioProcessor::resetSessionMetadata()
{
    const Variant empty(String(""));
    (void)setSessionMetadata(StateIds::CurrentlyLoadedTraceBankName, Variant(String("Default")));
    (void)setSessionMetadata(StateIds::CurrentlyLoadedTraceProgramName, Variant(String("Default")));
    for (const auto* key : { &StateIds::CurrentlyLoadedNeuralTraceUuid, &StateIds::CurrentlyLoadedNeuralTraceUserName,
                             &StateIds::CurrentlyLoadedNeuralTraceAmp, &StateIds::CurrentlyLoadedNeuralTraceCab,
                             &StateIds::CurrentlyLoadedNeuralTraceMic, &StateIds::CurrentlyLoadedNeuralTraceStomp,
                             &StateIds::CurrentlyLoadedNeuralTraceNotes })
        (void)setSessionMetadata(*key, empty);
}

bool BrevantProfilerAudioProcessor::isLoading() const noexcept
{
    // Any one of the three flags is enough: values arriving then come from a program or trace and
    // not from someone turning a control.
    return mLoadingProgram || mApplyingProgram || mApplyingTrace;
}

void BrevantProfilerAudioProcessor::ensureEffectsSectionOn(float value)
{
    // Without the isLoading() test, a preset that stores an effect on and its section off would
    // have the section switched on while loading. Values under 0.5 mean the effect is being
    // switched off, which leaves the section as it is.
    if (isLoading() || value < 0.5f)
        return;
    switchSectionOn(P::effectsStatus);
}

void BrevantProfilerAudioProcessor::switchOnStompsSection(float value)
{
    if (isLoading() || value < 0.5f)
        return;
    switchSectionOn(P::stompsStatus);
}

void BrevantProfilerAudioProcessor::switchSectionOn(int index)
{
    // The dispatch runs under the writer lock: the gesture follows once it is released.
    if (const auto* section = getHostParameter(index); section != nullptr && section->getValue() < 0.5f)
        requestHostGesture(index, 1.0f);
}

bool BrevantProfilerAudioProcessor::rememberDeviceView()
{
    if (!mEditorOpen)
        return false;
    if (auto* host = dynamic_cast<DeviceViewHost*>(getActiveEditor()))
        if (host->getCurrentDeviceView() != tunerView)
            mLastDeviceView = host->getCurrentDeviceView();
    return true;
}

// Shows the tuner, or goes back to the view before it. From view 2 the first call stores 2 and
// shows the tuner; on the second call the tuner is current, so the 2 survives and is shown again.
void BrevantProfilerAudioProcessor::toggleTunerView()
{
    auto* host = dynamic_cast<DeviceViewHost*>(getActiveEditor());
    if (!mEditorOpen || host == nullptr)
        return;
    (void)rememberDeviceView();
    if (host->getCurrentDeviceView() != tunerView)
        host->showDeviceView(tunerView);
    else
        host->showDeviceView(mLastDeviceView);
}

void BrevantProfilerAudioProcessor::tapTempoStep(std::int64_t timeMs)
{
    auto& detector = tapTempoDetector();
    if (!detector.addTap(timeMs))
        return;
    // Rounded to one decimal by formatting and reading the text back.
    const double bpm = juce::String(detector.getBpm(), 1).getDoubleValue();
    (void)setProgramMetadataUndoable(StateIds::TempoBpm, Variant(bpm));
}

std::int64_t BrevantProfilerAudioProcessor::currentTimeMillis()
{
    return juce::Time::currentTimeMillis();
}

void BrevantProfilerAudioProcessor::performSpecialBindingAction(const Ferrox::MidiBinding& binding,
                                                                std::int64_t arrivalMs)
{
    // Tuner and tap tempo are handled here; other targets go to the framework. In a plug-in a tap
    // is swallowed without effect, since the tempo can come from the host there.
    if (binding.target == Ferrox::MidiBinding::tunerShowHide)
        toggleTunerView();
    else if (binding.target == Ferrox::MidiBinding::tapTempo)
    {
        // The tap counts when its MIDI arrived, not when the message thread got to it.
        if (mStandalone)
            tapTempoStep(arrivalMs);
    }
    else
        AudioApplication::performSpecialBindingAction(binding, arrivalMs);
}

std::map<uint32_t, juce::String>
BrevantProfilerAudioProcessor::BrevantVST3ClientExtensions::getCompatibleParameterIds(const InterfaceId&) const
{
    // Tells a VST3 host which parameter takes over an older numeric id: id i goes to the name of
    // parameter i, whatever interface is asked about. Reordering or renaming parameters changes
    // this map and with it how old sessions find them.
    std::map<uint32_t, juce::String> ids;
    const auto& program = processor.getProgramTemplate();
    for (int i = 0; i < program.getNumParameters(); ++i)
        ids[uint32_t(i)] = program.getParameterName(i).toJuceString();
    return ids;
}

juce::VST3ClientExtensions* BrevantProfilerAudioProcessor::getVST3ClientExtensions()
{
    // Made on first request and owned here; the wrapper gets a plain pointer that is valid as long
    // as the processor.
    if (mVST3ClientExtensions == nullptr)
        mVST3ClientExtensions = std::make_unique<BrevantVST3ClientExtensions>(*this);
    return mVST3ClientExtensions.get();
}

void BrevantProfilerAudioProcessor::onReset()
{
    mNumChainResets.fetch_add(1, std::memory_order_relaxed);
    mChain.reset();
}

void BrevantProfilerAudioProcessor::onSampleRateChanged(float newRate)
{
    mChain.prepareSampleRate(newRate);
}

void BrevantProfilerAudioProcessor::onMaximumBlockSizeChanged(int newSize)
{
    mChain.prepareBlockSize(newSize);
}

// Called for each block, on the audio thread. Standalone, or with the delay's sync below 0.5, the
// chain's tempo is left as it is.
void BrevantProfilerAudioProcessor::followHostTempo() noexcept
{
    if (mStandalone || getHostValue(P::delayBpmSync) < 0.5f)
        return;
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    // A play head without a position or tempo counts as 120 BPM; no play head at all returned
    // above without a change.
    const double bpm = position.hasValue() && position->getBpm().hasValue() ? *position->getBpm() : 120.0;
    // The chain hears of a tempo only when it differs: 120, 120, 128 leads to a call for 128 but
    // none for the repeated 120. NaN compares unequal to everything, so it is passed on each time.
    if (bpm != mLastHostTempo || std::isnan(bpm) || std::isnan(mLastHostTempo))
        mChain.setTempo(float(bpm));
    mLastHostTempo = bpm;
}

// Renders one block on the audio thread. Pending changes come first, then a requested reset, then
// MIDI and what it changed, then the host's tempo, and the chain last, so the sound of a block
// reflects what arrived before or with it.
void BrevantProfilerAudioProcessor::processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();
    buildUsageReport(n);

    mHandover.applyPending();
    // After the block's changes: what they start (a fade, a crossfade to a new response) is settled by the reset
    // as it is in a fresh instance's first block.
    if (mResetRequested.exchange(false, std::memory_order_acq_rel))
        resetProcessing();

    if (!midi.isEmpty())
    {
        // isLearning() is asked per message, since learning can end within the block: later
        // messages then move parameters again.
        for (const auto event : midi)
        {
            const auto message = event.getMessage();
            auto* handler = getMidiLearnHandler();
            if (handler != nullptr && handler->isLearning())
                learnMidiMessage(message, true);
            else
                onMidiMessage(message);
        }
        // What the block's MIDI moved plays in this block.
        mHandover.applyPending();
    }

    // Comes before the test for empty blocks, so the tempo is followed even when the host sends no
    // samples.
    followHostTempo();

    if (n <= 0 || buffer.getNumChannels() < 1)
        return;

    ProcessorSignalChain::Block block;
    block.numSamples = n;
    block.hostOutputs = getTotalNumOutputChannels();
    // The bus width and the buffer can differ: a stereo bus with a one-channel buffer gives min(2,
    // 1) = 1, so the chain is told of one output.
    block.outputs = std::min(block.hostOutputs, buffer.getNumChannels());
    // Each value is loaded once and holds for the whole block. Relaxed loads suffice because the
    // four are read as independent values.
    block.routing = mRoutingMode.load(std::memory_order_relaxed);
    block.preview = mPreviewActive.load(std::memory_order_relaxed);
    block.inputGain = mInputGain.load(std::memory_order_relaxed);
    block.outputGain = mOutputGain.load(std::memory_order_relaxed);
    if (mChain.process(buffer, block))
        resetProcessing();
    mChain.publishLevels();
}

namespace
{
// When the plug-in's binary is loaded: its wrapper's message thread reads the display's atoms as soon as the
// module starts, before the first processor is made.
[[maybe_unused]] const bool windowSystemPrepared = (Ferrox::platform::prepareWindowSystem(), true);
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    Ferrox::platform::prepareWindowSystem();
    return new BrevantProfilerAudioProcessor();
}

// Gathers the program, pack, trace slots and account into the usage record and publishes it for
// the audio thread. Changes such as an opened editor or a new user call it; the per-block values
// are added later by buildUsageReport().
void BrevantProfilerAudioProcessor::refreshUsageReport()
{
    // The record has one writer, the message thread: a change on another thread (a host's restore) asks it.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The thread test comes before the writer scope, so another thread takes no lock here.
        // Several requests before the message thread runs collapse into one update.
        triggerAsyncUpdate();
        return;
    }
    if (mOnlineManager == nullptr)
        return;
    // The metadata and the trace slots it reads change under the writer scope, on whatever thread restores.
    Ferrox::juce_ext::ProgramWriteScope writer(*this);
    const auto text = [this](const String& key)
    { return textOf(getProgramMetadata(key)).toJuceString().toStdString(); };
    const auto slotText = [](const Program& slot, const juce::String& key)
    { return textOf(slot.getMetadata(String(key))).toJuceString().toStdString(); };
    auto account = mOnlineManager->getAccount();

    UsageReportBuilder::Inputs inputs;
    const String pack = textOf(getProgramMetadata(StateIds::ProfilePack));
    inputs.packInstalled = !pack.isNullOrEmpty() && !(pack == String("Default")) && mProfilesManager->hasPack(pack);
    inputs.packReportId = pack.toJuceString().toStdString();
    if (inputs.packInstalled)
        if (auto* reference = mProfilesManager->getReference(mProfilesManager->indexOfPack(pack)))
            inputs.ampPack = reference->isAmpExpansion();
    inputs.presetName = text(StateIds::ProfileName);
    inputs.loggedUserId = account->getLoggedUserId().toStdString();

    // The slot counts as used when all four hold: traced amp chosen, a trace other than "Default"
    // loaded, the amp switched on, and an embedded trace in the preset.
    const bool ampSlot = textOf(getProgramMetadata(StateIds::AmpType)) == StateIds::TracerAmp &&
                         !(mAmpTraceProgram.getName() == String("Default")) && getHostValue(P::ampStatus) >= 0.5f &&
                         !textOf(getProgramMetadata(StateIds::TracerAmpTrace)).isNullOrEmpty();
    // Here TraceMvId is read from the preset's metadata, while the stomp slots below take it from
    // their own trace program.
    inputs.slots[0] = { ampSlot, slotText(mAmpTraceProgram, Trace::UserId),
                        slotText(mAmpTraceProgram, Trace::TraceType), text(StateIds::TraceMvId) };
    // The three arrays run in parallel: index k has to mean the same stomp in each. Slot 0 is the
    // amp, so k = 2, the third stomp, goes to slots[3].
    const std::array<const Program*, 3> stomps { &mStomp1TraceProgram, &mStomp2TraceProgram, &mStomp3TraceProgram };
    const std::array<const String*, 3> keys { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                                              &StateIds::TracerStomp3Trace };
    constexpr std::array<int, 3> status { P::tracerStomp1Status, P::tracerStomp2Status, P::tracerStomp3Status };
    for (size_t k = 0; k < 3; ++k)
    {
        const bool inUse = !(stomps[k]->getName() == String("Default")) && getHostValue(status[k]) >= 0.5f &&
                           !textOf(getProgramMetadata(*keys[k])).isNullOrEmpty();
        inputs.slots[k + 1] = { inUse, slotText(*stomps[k], Trace::UserId), slotText(*stomps[k], Trace::TraceType),
                                slotText(*stomps[k], Trace::TraceMvId) };
    }

    const UsageReportBuilder::Identity identity { std::int32_t(mReportIdentity[1]), std::int32_t(mReportIdentity[2]),
                                                  std::int32_t(mReportIdentity[3]), std::int32_t(mReportIdentity[4]) };
    UsageReportBuilder::buildRecord(inputs, identity, mEditorOpen, account->getLoggedUserEmail().toStdString(),
                                    mUsageContent.getWritable());
    // Published once the record is complete, so acquire() on the audio thread doesn't get a
    // half-written one.
    mUsageContent.publish();
}

void BrevantProfilerAudioProcessor::buildUsageReport(int numSamples) noexcept
{
    // The record is copied and the copy is stamped with the block's time, rate and length; the
    // published one stays as it was, whether or not a new one has arrived.
    mBlockReport = mUsageContent.acquire();
    UsageReportBuilder::stampBlock(mBlockReport, juce::Time::currentTimeMillis(), std::int32_t(getSampleRate()),
                                   numSamples, mPreviewActive.load(std::memory_order_relaxed), mProductEntity);
    mOnlineManager->enqueueReport(mBlockReport);
}

void BrevantProfilerAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // A host entry point: a chunk that does not decode or parse leaves the constructed state, and nothing throws
    // back into the host.
    try
    {
        AudioApplication::setStateInformation(data, sizeInBytes);
    }
    catch (const std::exception& error)
    {
        juce::Logger::writeToLog("Brevant: the stored state was not restored: " + juce::String(error.what()));
    }
    catch (...)
    {
        juce::Logger::writeToLog("Brevant: the stored state was not restored: unknown error");
    }
}

// Called with 3 it stores and returns 3; called next with the tuner view it stores nothing and
// still returns 3, the view to go back to.
int BrevantProfilerAudioProcessor::rememberViewBeforeTuner(int currentDeviceView)
{
    if (currentDeviceView != tunerView)
        mLastDeviceView = currentDeviceView;
    return mLastDeviceView;
}

float BrevantProfilerAudioProcessor::getSignalLevel(SignalLevel which) const
{
    switch (which)
    {
        case SignalLevel::inputLeft:
            return getInputMeter(0);
        case SignalLevel::inputRight:
            return getInputMeter(1);
        case SignalLevel::outputLeft:
            return getOutputMeter(0);
        case SignalLevel::outputRight:
            return getOutputMeter(1);
    }
    return 0.0f;
}

// The pointers refer to members of the chain: the caller doesn't own them and they end with the
// processor.
Ferrox::ProgrammableComponent* BrevantProfilerAudioProcessor::getTremoloEngine(int index)
{
    switch (index)
    {
        case 0:
            return &mChain.tremoloLeft;
        case 1:
            return &mChain.tremoloRight;
        case 2:
            return &mChain.multimodeTremolo;
        default:
            return nullptr;
    }
}

// The tremolo tap: the message thread leaves the rate in an atomic, the audio thread hands it to the engines.
float BrevantProfilerAudioProcessor::tapTremoloRate(float rateHz, bool digitalModel)
{
    // Keeps NaN, infinities, zero and negative rates from the engines. The answer -1 can't be
    // mistaken for a normalised value, which lies in 0 to 1.
    if (!std::isfinite(rateHz) || rateHz <= 0.0f)
        return -1.0f;
    // Posted for all three engines, although the answer below describes just the one that plays.
    mHandover.postTappedTremoloRate(rateHz);
    // The ranges are fixed at construction, so reading them here races with nothing.
    const Ferrox::ProgrammableComponent& playing =
        digitalModel ? static_cast<const Ferrox::ProgrammableComponent&>(mChain.tremoloLeft) : mChain.multimodeTremolo;
    // The index belongs to the engine picked above: 3 for the classic pair, where the left one
    // stands for both, 2 for the multimode engine.
    return playing.getParameterRange(digitalModel ? classicTremoloRateIndex : multimodeTremoloRateIndex)
        .toNormalised(rateHz, true);
}
