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
#include "processor/TraceSlotTables.h"
#include "processor/TracerCallbacks.h"
#include "processor/UsageReportBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
using Ferrox::Program;
using Ferrox::String;
using Ferrox::Variant;
namespace P = ProgramParameters;
namespace Chain = Ferrox::TracerIds::Chain;
namespace Trace = Ferrox::TracerIds::Trace;

constexpr float ampFadeMs = 150.0f;

/** The text of a value; the empty text for anything that is not text. */
String textOf(const Variant& value)
{
    return value.isString() ? value.getString() : String("");
}

/** A number as float: an int converted, a double narrowed; 0 for anything else. */
float numberOf(const Variant& value)
{
    return value.isInt() ? float(value.getInt()) : float(value.getDouble());
}

juce::String profileReferenceOf(const juce::String& pack, const juce::String& preset)
{
    return TraceSlotTables::encodeProfileReference(pack, preset);
}

/** The delay models and the "Model" text of the model delays (an empty text leaves the model alone). */
const char* multimodeDelayModel(const String& model)
{
    if (model == StateIds::DelayModelAnalog)
        return "Analog";
    if (model == StateIds::DelayModelSlapback)
        return "SlapBack";
    if (model == StateIds::DelayModelCassette)
        return "Cassette";
    if (model == StateIds::DelayModel50sEcho)
        return "50s Echo";
    return nullptr;
}

const char* multimodeTremoloModel(const String& model)
{
    if (model == StateIds::TremoloModelPump)
        return "Pump";
    if (model == StateIds::TremoloModelVintage)
        return "Vintage";
    if (model == StateIds::TremoloModelVowel)
        return "Vowel";
    if (model == StateIds::TremoloModelDoppler)
        return "Doppler";
    return nullptr;
}

const char* multimodeChorusModel(const String& model)
{
    if (model == StateIds::ChorusModelEnsemble)
        return "Ensamble";
    if (model == StateIds::ChorusModelJuno)
        return "Juno";
    if (model == StateIds::ChorusModelSpring)
        return "Spring";
    if (model == StateIds::ChorusModelPhaserChorus)
        return "Phaser Chorus";
    return nullptr;
}

Ferrox::ParameterRange linearRange(float start, float end)
{
    return { start, end, Ferrox::ParameterRange::Linear, 0.0f, 0.0f, true, true };
}

Ferrox::ParameterRange curvedRange(float start, float end)
{
    return { start, end, Ferrox::ParameterRange::SlowStart, 9.0f, 0.0f, true, true };
}

/** The shared tap-tempo detector: 3 taps, at most 3000 ms apart, 2 to 960 BPM. */
Ferrox::TapTempoDetector& tapTempoDetector()
{
    static Ferrox::TapTempoDetector detector(3, 3000, 2.0, 960.0);
    return detector;
}

/** Removes the current program of the current bank when it is a new entry that was never saved to its file, so
    switching away from it drops it; `keep` (the program being switched to) is never removed. */
void removeUnsavedCurrentProgram(Ferrox::ProgramBankAggregator& banks, const Program* keep)
{
    auto* bank = banks.getCurrentProgramBank();
    const auto* current = bank != nullptr ? bank->getCurrentProgram() : nullptr;
    if (current != nullptr && current != keep && current->isUnsaved())
        bank->removeCurrentProgram();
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
    , ProgramManager(getProgramBankAggregator(), PluginProperties::getInstance().getUserPresetsFolder(),
                     PluginProperties::getInstance().getUserPresetFileExtension(), "Preset")
    , mProfilesManager(BrevantProfilesManager::getShared())
    , mTuner("Guitar Tuner", chainSampleRate)
    , mTransposerLeft("Transposer", chainSampleRate)
    , mTransposerRight("Transposer", chainSampleRate)
    , mNoiseGateLeft("Noise Gate", chainSampleRate)
    , mNoiseGateRight("Noise Gate", chainSampleRate)
    , mTracer("Brevant Tracer", chainSampleRate)
    , mPingPongDelayPreLeft("Filtered Ping Pong Delay", 0.01, 1000.0, chainSampleRate)
    , mPingPongDelayPreRight("Filtered Ping Pong Delay", 0.01, 1000.0, chainSampleRate)
    , mPingPongDelayPost("Filtered Ping Pong Delay", 0.01, 1000.0, chainSampleRate)
    , mMultimodeDelayPreLeft("Ferrox Multimode Delay", chainSampleRate)
    , mMultimodeDelayPreRight("Ferrox Multimode Delay", chainSampleRate)
    , mMultimodeDelayPost("Ferrox Multimode Delay", chainSampleRate)
    , mReverbPreLeft("Multi Reverb", chainSampleRate)
    , mReverbPreRight("Multi Reverb", chainSampleRate)
    , mReverbPost("Multi Reverb", chainSampleRate)
    , mSpaceReverb("Space Reverb V1", chainSampleRate)
    , mDoubler("Guitar Doubler", chainSampleRate)
    , mChorusLeft("Chorus", chainSampleRate)
    , mChorusRight("Chorus", chainSampleRate)
    , mMultimodeChorus("Ferrox Multimode Chorus", chainSampleRate)
    , mFlangerLeft("Flanger", chainSampleRate)
    , mFlangerRight("Flanger", chainSampleRate)
    , mPhaserLeft("Phaser", chainSampleRate)
    , mPhaserRight("Phaser", chainSampleRate)
    , mTremoloLeft("Tremolo", chainSampleRate)
    , mTremoloRight("Tremolo", chainSampleRate)
    , mMultimodeTremolo("Ferrox Multimode Tremolo", chainSampleRate)
    , mPreviewPlayer("Neural Tracer Preview Player", chainSampleRate)
    , mInputMeterLeft(1.0f, chainSampleRate)
    , mInputMeterRight(1.0f, chainSampleRate)
    , mOutputMeterLeft(1.0f, chainSampleRate)
    , mOutputMeterRight(1.0f, chainSampleRate)
    , mProgram(String("Default"), P::numParameters, String(""))
    , mDefaultsProgram(String("Default"), P::numParameters, String(""))
    , mOnlineManager(ProcessorServices::makeOnlineManager({ *this, *this, mTraceManager }))
    , mTracingManager(
          [this]
          {
              TracerCallbacks callbacks(mBinders[ProcessorBinders::previewControl], mPreviewPlayer,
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

    configureMembers();
    P::addTo(mProgram);
    addProgramMetadata();
    mDefaultsProgram = mProgram;
    readInitialProgram();

    const juce::String packName = PluginProperties::getInstance().getDefaultPackName();
    const juce::String presetName = mProgram.getName().toJuceString();
    mProgram.setMetadata(StateIds::ProfileReference, Variant(String(profileReferenceOf(packName, presetName))));
    mProgram.setMetadata(StateIds::ProfileName, Variant(String(presetName)));
    mProgram.setMetadata(StateIds::ProfilePack, Variant(String(packName)));
    mProgram.setName(String("Default"));

    mTraceManager.initDefaultBank(mProgram);
    registerParameters(mProgram);
    convertLegacyBanks();

    const auto& properties = PluginProperties::getInstance();
    loadProgramFiles(Ferrox::File(String(properties.getUserPresetsFolder().getFullPathName())),
                     String("." + properties.getUserPresetFileExtension()), String("Default"), mProgram);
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
    cancelPendingUpdate();
}

//==============================================================================
void BrevantProfilerAudioProcessor::configureMembers()
{
    for (auto* gate : { &mNoiseGateLeft, &mNoiseGateRight })
    {
        gate->setParameterRange(1, linearRange(-90.0f, 0.0f));
        gate->setParameterValue(1, 0.0f);
        gate->setParameterRange(2, linearRange(0.01f, 50.0f));
        gate->setParameterValueInUnits(2, 5.0f);
        gate->setParameterRange(3, linearRange(1.0f, 200.0f));
        gate->setParameterValueInUnits(3, 10.0f);
        gate->storeCurrentAsDefaults();
    }

    for (auto* delay : { &mPingPongDelayPreLeft, &mPingPongDelayPreRight, &mPingPongDelayPost })
    {
        delay->setModulationRangeMs(0.2);
        delay->setParameterRange(1, linearRange(1.0f, 2000.0f));
        delay->setParameterRange(8, curvedRange(20.0f, 1000.0f));
        delay->setParameterRange(9, curvedRange(1000.0f, 22050.0f));
        delay->setParameterDefaultValue(0, 0.0f);
        delay->setParameterValue(0, 0.0f);
        delay->setParameterValue(13, 0.1f);
        delay->storeCurrentAsDefaults();
    }

    for (auto* reverb : { &mReverbPreLeft, &mReverbPreRight })
    {
        reverb->setParameterRange(8, linearRange(20.0f, 1000.0f));
        reverb->setParameterRange(9, linearRange(1000.0f, 22050.0f));
    }
    mReverbPost.setParameterRange(8, curvedRange(20.0f, 1000.0f));
    mReverbPost.setParameterRange(9, curvedRange(1000.0f, 22050.0f));

    for (auto* reverb : { &mReverbPreLeft, &mReverbPreRight, &mReverbPost })
    {
        for (const auto& [index, value] : { std::pair { 0, 0.0f }, { 4, 0.0f }, { 5, 0.2f }, { 1, 0.0f } })
        {
            reverb->setParameterDefaultValue(index, value);
            reverb->setParameterValue(index, value);
        }
        reverb->storeCurrentAsDefaults();
    }

    for (const auto& [index, value] : { std::pair { 4, 0.075f },
                                        { 5, 0.214f },
                                        { 7, 0.938f },
                                        { 8, 0.84f },
                                        { 9, 0.88f },
                                        { 10, 0.5f },
                                        { 11, 0.3f },
                                        { 12, 0.64f },
                                        { 13, 0.6f },
                                        { 14, 0.4f },
                                        { 15, 0.973f },
                                        { 16, 0.953f },
                                        { 17, 0.3f },
                                        { 18, 0.3f },
                                        { 22, 0.0f } })
        mSpaceReverb.setParameterValueInUnits(index, value);
    mSpaceReverb.storeCurrentAsDefaults();

    for (auto* meter : { &mInputMeterLeft, &mInputMeterRight, &mOutputMeterLeft, &mOutputMeterRight })
        meter->setTimeMs(200.0f);

    (void)mTracer.setMetadata(Chain::NeuralTracerInputLevelScalingFactor, Variant(0.5));
    (void)mPreviewPlayer.setMetadata(Ferrox::TracerIds::Player::InputLevelScalingFactor, Variant(0.5));
}

void BrevantProfilerAudioProcessor::addProgramMetadata()
{
    const Variant empty(String(""));
    mProgram.addMetadata(StateIds::ReverbAlgorithm, Variant(StateIds::LongPlate));
    mProgram.addMetadata(StateIds::Routing, Variant(StateIds::Mono));
    mProgram.addMetadata(StateIds::MidiBindings, Variant());
    mProgram.addMetadata(StateIds::TempoBpm, Variant(120.0));
    mProgram.addMetadata(StateIds::AmpType, Variant(StateIds::BrevantAmp));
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

    const auto presets = PluginProperties::getInstance().getUserPresetsFolder();
    if (!convertBankFilesToProgramFiles(Ferrox::File(String(banks.getFullPathName())), String(".bank"),
                                        Ferrox::File(String(presets.getFullPathName())),
                                        String(PluginProperties::getInstance().getUserPresetFileExtension()), mProgram))
        return;

    const auto legacy = banks.getParentDirectory().getNonexistentChildFile("Banks (Legacy)", "", true);
    if (banks.copyDirectoryTo(legacy))
        banks.deleteRecursively();
}

void BrevantProfilerAudioProcessor::storeSessionDefaults()
{
    const Variant empty(String(""));
    putSessionMetadata(StateIds::InputLevel, Variant(0.5));
    putSessionMetadata(StateIds::GUIScalingFactor, Variant(double(0.93f)));
    putSessionMetadata(StateIds::LockedRouting, Variant(StateIds::LockedRoutingNone));
    putSessionMetadata(StateIds::SectionLockStomps, Variant(false));
    putSessionMetadata(StateIds::SectionLockEq, Variant(false));
    putSessionMetadata(StateIds::SectionLockEffects, Variant(false));
    putSessionMetadata(StateIds::TunerMute, Variant(false));
    putSessionMetadata(StateIds::TunerFrequency, Variant(440.0));
    putSessionMetadata(StateIds::TunerSensitivity, Variant(0.5));
    putSessionMetadata(StateIds::MiniTunerStatus, Variant(false));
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
    mParameterSection.clear();
    for (const auto& row : P::getRows())
        mParameterSection.push_back(row.section);
}

void BrevantProfilerAudioProcessor::fillEmbeddedTraceMetadata()
{
    auto& banks = getProgramBankAggregator();
    for (int b = 0; b < banks.getNumProgramBanks(); ++b)
    {
        auto* bank = banks.getProgramBank(b);
        if (bank == nullptr || bank->getName() == String("Default"))
            continue;

        for (int p = 0; p < bank->getNumPrograms(); ++p)
        {
            auto* program = bank->getProgram(p);
            if (program == nullptr || program->getName() == String("Default") ||
                !textOf(program->getMetadata(StateIds::ProfileReference)).isNullOrEmpty() ||
                !textOf(program->getMetadata(StateIds::TraceUserName)).isNullOrEmpty())
                continue;

            const auto json = decodeEmbeddedProgram(textOf(program->getMetadata(StateIds::TracerAmpTrace)));
            if (json.isNull())
                continue;

            Program trace(mTraceManager.getTraceTemplate());
            (void)trace.readFromJSON(json, nullptr);
            for (const auto& [presetKey, traceKey] : traceMetadataPairs)
                program->setMetadata(*presetKey, trace.getMetadata(String(*traceKey)));
            program->setMetadata(StateIds::TraceName, Variant(trace.getName()));
        }
    }
}

//==============================================================================
juce::AudioProcessorEditor* BrevantProfilerAudioProcessor::createEditor()
{
    Ferrox::platform::prepareWindowSystem();
    juce::AudioProcessorEditor* editor = nullptr;
    if (auto factory = EditorFactory::installed())
        editor = factory(*this);
    if (editor == nullptr)
        editor = new BrevantProfilerAudioProcessorEditor(*this);
    if (auto* timer = dynamic_cast<juce::Timer*>(editor))
        timer->startTimer(30);
    mEditorOpen = true;
    refreshUsageReport();
    return editor;
}

ProgramManager::Clipboard& BrevantProfilerAudioProcessor::getSettingsClipboard()
{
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
    undoRedoHandler.clear();
}

//==============================================================================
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
    const Ferrox::Set<String> names = favourites->getFavoritePacks();
    for (const auto& name : names)
    {
        const auto* reference = mProfilesManager->getReference(mProfilesManager->indexOfPack(name));
        if (reference == nullptr)
            continue; // a pack that is not installed stays a local favourite
        reference->setPackFavourite(true, *sync);
        (void)favourites->removeFavoritePack(name);
    }
}

//==============================================================================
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
    return index >= 0 && index < parameters.size() ? parameters[index] : nullptr;
}

float BrevantProfilerAudioProcessor::getHostValue(int index) const noexcept
{
    const auto* parameter = getHostParameter(index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void BrevantProfilerAudioProcessor::setHostValue(int index, float value)
{
    setHostParameterValue(index, value);
}

float BrevantProfilerAudioProcessor::getInputMeter(int channel) const noexcept
{
    return mPublishedLevels[channel == 0 ? 0 : 1].load(std::memory_order_relaxed);
}

float BrevantProfilerAudioProcessor::getOutputMeter(int channel) const noexcept
{
    return mPublishedLevels[channel == 0 ? 2 : 3].load(std::memory_order_relaxed);
}

//==============================================================================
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
    return mLoadingProgram || mApplyingProgram || mApplyingTrace;
}

void BrevantProfilerAudioProcessor::ensureEffectsSectionOn(float value)
{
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

void BrevantProfilerAudioProcessor::setTracerPreviewSuspended(bool suspended)
{
    mPreviewActive = !suspended && mTracingManager != nullptr && mTracingManager->isPreviewRequested();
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

//==============================================================================
void BrevantProfilerAudioProcessor::post(int slot, float value) noexcept
{
    mSlots[size_t(slot)].value.store(value, std::memory_order_relaxed);
    mSlots[size_t(slot)].pending.store(true, std::memory_order_release);
    mAnyPending.store(true, std::memory_order_release);
}

void BrevantProfilerAudioProcessor::requestReset(std::uint32_t groups) noexcept
{
    mPendingResets.fetch_or(groups, std::memory_order_acq_rel);
}

void BrevantProfilerAudioProcessor::mirrorParameter(int index, float value)
{
    if (mApplyingTrace || P::isMirrorExcluded(index))
        return;
    if (auto* program = currentTraceProgram())
        if (program->isValidParameterIndex(index))
            program->setValue(index, value);
}

void BrevantProfilerAudioProcessor::onParameterChanged(int index, float value)
{
    if (index < 0 || index >= P::numParameters)
        return;

    // The switches of the trace slots decide which traces the usage record counts.
    if (index == P::ampStatus || index == 162 || index == 168 || index == 174)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            refreshUsageReport();
        else
            triggerAsyncUpdate();
    }

    const auto& toTracer = mBinders[ProcessorBinders::tracer];
    if (P::isInertSwitch(index))
    {
        mirrorParameter(index, value);
        return;
    }
    if (P::isStompSwitch(index))
    {
        mTracer.setParameterValue(toTracer.getTargetIndex(index), value);
        switchOnStompsSection(value);
        mirrorParameter(index, value);
        return;
    }

    switch (index)
    {
        case P::noiseGateThreshold:
            mTracer.setParameterValue(Ferrox::tracer::noiseGateThresholdIndex, value);
            post(index, value);
            break;
        case P::outputLevel:
            mOutputGain.store(std::pow(10.0f, (-24.0f + 48.0f * value) / 20.0f), std::memory_order_relaxed);
            break;
        case P::ampStatus:
            // A trace amp keeps playing when the modelled amp is switched off.
            if (!(mAmpMode.load() == 1 && value < 0.5f))
                mTracer.setParameterValue(toTracer.getTargetIndex(index), value);
            break;
        case P::effectsStatus:
            post(index, value);
            break;
        case P::delayStatus:
            post(index, value);
            ensureEffectsSectionOn(value);
            break;
        case P::reverbStatus:
        case P::chorusStatus:
        case P::flangerStatus:
        case P::phaserStatus:
        case P::tremoloStatus:
        case P::spaceReverbStatus:
        case P::doublerStatus:
            post(index, value);
            ensureEffectsSectionOn(value);
            break;
        default:
            if (isTracerBound(index))
                mTracer.setParameterValue(toTracer.getTargetIndex(index), value);
            else
                post(index, value);
            break;
    }

    mirrorParameter(index, value);
}

bool BrevantProfilerAudioProcessor::isTracerBound(int index) const noexcept
{
    using namespace ProcessorBinders;
    // The binder chain asks the delays, the reverbs and the space reverb first.
    for (Id before : { pingPongDelay, multimodeDelay, reverb, spaceReverb })
        if (mBinders[size_t(before)].containsSourceIndex(index))
            return false;
    return mBinders[size_t(tracer)].containsSourceIndex(index);
}

//==============================================================================
void BrevantProfilerAudioProcessor::applyPendingChanges() noexcept
{
    if (mAnyPending.exchange(false, std::memory_order_acq_rel))
        for (int slot = 0; slot < numSlots; ++slot)
        {
            auto& entry = mSlots[size_t(slot)];
            if (!entry.pending.exchange(false, std::memory_order_acq_rel))
                continue;
            const float value = entry.value.load(std::memory_order_relaxed);
            if (slot < P::numParameters)
                applyParameterToChain(slot, value);
            else
                applyExtraSlot(slot - P::numParameters, value);
        }

    const auto resets = mPendingResets.exchange(0, std::memory_order_acq_rel);
    if ((resets & delayGroup) != 0)
        resetDelays();
    if ((resets & reverbGroup) != 0)
    {
        resetReverbs();
        mSpaceReverb.reset();
    }
}

template <typename Function>
void BrevantProfilerAudioProcessor::forEachEffect(Function&& function)
{
    for (Ferrox::AudioProcessor* effect : std::initializer_list<Ferrox::AudioProcessor*> {
             &mPingPongDelayPreLeft, &mPingPongDelayPreRight, &mPingPongDelayPost, &mMultimodeDelayPreLeft,
             &mMultimodeDelayPreRight, &mMultimodeDelayPost, &mReverbPreLeft, &mReverbPreRight, &mReverbPost,
             &mSpaceReverb })
        function(*effect, false);
    for (Ferrox::AudioProcessor* effect : std::initializer_list<Ferrox::AudioProcessor*> {
             &mChorusLeft, &mChorusRight, &mMultimodeChorus, &mFlangerLeft, &mFlangerRight, &mPhaserLeft, &mPhaserRight,
             &mTremoloLeft, &mTremoloRight, &mMultimodeTremolo, &mDoubler })
        function(*effect, true);
}

void BrevantProfilerAudioProcessor::applyParameterToChain(int index, float v) noexcept
{
    const auto bound = [this](ProcessorBinders::Id id, int i) { return mBinders[size_t(id)].getTargetIndex(i); };

    switch (index)
    {
        case P::outputLevel:
            return;
        case P::noiseGateThreshold:
            for (auto* gate : { &mNoiseGateLeft, &mNoiseGateRight })
            {
                gate->setParameterValue(1, v);
                gate->setParameterValue(0, v > 0.0f ? 1.0f : 0.0f);
            }
            mPreviewPlayer.setParameterValue(16, v);
            return;
        case P::effectsStatus:
        {
            const int state = v >= 0.5f ? Ferrox::AudioProcessor::Active : Ferrox::AudioProcessor::Bypassed;
            forEachEffect([state](Ferrox::AudioProcessor& effect, bool force) { effect.setState(state, force); });
            return;
        }
        case P::delayStatus:
            applyDelayModelToChain();
            if (v >= 0.5f && getHostValue(P::effectsTailSpillover) < 0.5f)
                resetDelays();
            return;
        case P::delayPosition:
            applyDelayModelToChain();
            return;
        case P::reverbStatus:
            if (v >= 0.5f)
            {
                const bool pre = getHostValue(P::reverbPosition) < 0.5f;
                mReverbPreLeft.setParameterValue(0, pre ? 1.0f : 0.0f);
                mReverbPreRight.setParameterValue(0, pre ? 1.0f : 0.0f);
                mReverbPost.setParameterValue(0, pre ? 0.0f : 1.0f);
                if (getHostValue(P::effectsTailSpillover) < 0.5f)
                    resetReverbs();
            }
            else
                for (auto* reverb : { &mReverbPreLeft, &mReverbPreRight, &mReverbPost })
                    reverb->setParameterValue(0, v);
            return;
        case P::reverbPosition:
        {
            const bool on = getHostValue(P::reverbStatus) >= 0.5f;
            mReverbPreLeft.setParameterValue(0, on && v < 0.5f ? 1.0f : 0.0f);
            mReverbPreRight.setParameterValue(0, on && v < 0.5f ? 1.0f : 0.0f);
            mReverbPost.setParameterValue(0, on && v >= 0.5f ? 1.0f : 0.0f);
            return;
        }
        case P::chorusStatus:
            applyChorusModelToChain();
            return;
        case P::flangerStatus:
            mFlangerLeft.setParameterValue(bound(ProcessorBinders::flanger, index), v);
            mFlangerRight.setParameterValue(bound(ProcessorBinders::flanger, index), v);
            return;
        case P::phaserStatus:
            mPhaserLeft.setParameterValue(bound(ProcessorBinders::phaser, index), v);
            mPhaserRight.setParameterValue(bound(ProcessorBinders::phaser, index), v);
            return;
        case P::tremoloStatus:
            applyTremoloModelToChain();
            return;
        case P::spaceReverbStatus:
            mSpaceReverb.setParameterValue(bound(ProcessorBinders::spaceReverb, index), v);
            return;
        case P::effectsTailSpillover:
            for (auto* delay : { &mPingPongDelayPreLeft, &mPingPongDelayPreRight, &mPingPongDelayPost })
                delay->setParameterValue(7, v);
            for (auto* delay : { &mMultimodeDelayPreLeft, &mMultimodeDelayPreRight, &mMultimodeDelayPost })
                delay->setParameterValue(9, v);
            for (auto* reverb : { &mReverbPreLeft, &mReverbPreRight, &mReverbPost })
                reverb->setParameterValue(10, v);
            mSpaceReverb.setParameterValue(27, v);
            return;
        case P::doublerStatus:
            mDoubler.setParameterValue(bound(ProcessorBinders::doubler, index), v);
            return;
        default:
            applyBinderChain(index, v);
            return;
    }
}

void BrevantProfilerAudioProcessor::applyBinderChain(int index, float v) noexcept
{
    using namespace ProcessorBinders;
    const auto& binder = [this](Id id) -> const Ferrox::ParameterBinder& { return mBinders[size_t(id)]; };

    const bool pingPong = binder(pingPongDelay).containsSourceIndex(index);
    const bool multimode = binder(multimodeDelay).containsSourceIndex(index);
    if (pingPong || multimode)
    {
        if (pingPong)
            for (auto* delay : { &mPingPongDelayPreLeft, &mPingPongDelayPreRight, &mPingPongDelayPost })
                delay->setParameterValue(binder(pingPongDelay).getTargetIndex(index), v);
        if (multimode)
            for (auto* delay : { &mMultimodeDelayPreLeft, &mMultimodeDelayPreRight, &mMultimodeDelayPost })
                delay->setParameterValue(binder(multimodeDelay).getTargetIndex(index), v);
    }
    else if (binder(reverb).containsSourceIndex(index))
    {
        for (auto* element : { &mReverbPreLeft, &mReverbPreRight, &mReverbPost })
            element->setParameterValue(binder(reverb).getTargetIndex(index), v);
    }
    else if (binder(spaceReverb).containsSourceIndex(index))
        mSpaceReverb.setParameterValue(binder(spaceReverb).getTargetIndex(index), v);
    else if (binder(tracer).containsSourceIndex(index))
        return; // the amp chain took the value on the calling thread
    else if (binder(chorus).containsSourceIndex(index) || binder(multimodeChorus).containsSourceIndex(index))
    {
        if (binder(chorus).containsSourceIndex(index))
        {
            mChorusLeft.setParameterValue(binder(chorus).getTargetIndex(index), v);
            mChorusRight.setParameterValue(binder(chorus).getTargetIndex(index), v);
        }
        if (binder(multimodeChorus).containsSourceIndex(index))
            mMultimodeChorus.setParameterValue(binder(multimodeChorus).getTargetIndex(index), v);
    }
    else if (binder(flanger).containsSourceIndex(index))
    {
        mFlangerLeft.setParameterValue(binder(flanger).getTargetIndex(index), v);
        mFlangerRight.setParameterValue(binder(flanger).getTargetIndex(index), v);
    }
    else if (binder(phaser).containsSourceIndex(index))
    {
        mPhaserLeft.setParameterValue(binder(phaser).getTargetIndex(index), v);
        mPhaserRight.setParameterValue(binder(phaser).getTargetIndex(index), v);
    }
    else if (binder(tremolo).containsSourceIndex(index) || binder(multimodeTremolo).containsSourceIndex(index))
    {
        if (binder(tremolo).containsSourceIndex(index))
        {
            mTremoloLeft.setParameterValue(binder(tremolo).getTargetIndex(index), v);
            mTremoloRight.setParameterValue(binder(tremolo).getTargetIndex(index), v);
        }
        if (binder(multimodeTremolo).containsSourceIndex(index))
            mMultimodeTremolo.setParameterValue(binder(multimodeTremolo).getTargetIndex(index), v);
    }
    else if (binder(doubler).containsSourceIndex(index))
        mDoubler.setParameterValue(binder(doubler).getTargetIndex(index), v);
}

void BrevantProfilerAudioProcessor::applyDelayModelToChain() noexcept
{
    const bool on = getHostValue(P::delayStatus) >= 0.5f;
    const bool post = getHostValue(P::delayPosition) >= 0.5f;
    const float pre = on && !post ? 1.0f : 0.0f;
    const float postValue = on && post ? 1.0f : 0.0f;

    const bool digital = mDelayModelDigital.load();
    Ferrox::ProgrammableComponent* active[3] = { &mPingPongDelayPreLeft, &mPingPongDelayPreRight, &mPingPongDelayPost };
    Ferrox::ProgrammableComponent* inactive[3] = { &mMultimodeDelayPreLeft, &mMultimodeDelayPreRight,
                                                   &mMultimodeDelayPost };
    if (!digital)
        std::swap(active, inactive);
    for (auto* element : inactive)
        element->setParameterValue(0, 0.0f);
    active[0]->setParameterValue(0, pre);
    active[1]->setParameterValue(0, pre);
    active[2]->setParameterValue(0, postValue);
}

void BrevantProfilerAudioProcessor::applyTremoloModelToChain() noexcept
{
    const float v = getHostValue(P::tremoloStatus);
    const bool digital = mTremoloModelDigital.load();
    mMultimodeTremolo.setParameterValue(0, digital ? 0.0f : v);
    mTremoloLeft.setParameterValue(0, digital ? v : 0.0f);
    mTremoloRight.setParameterValue(0, digital ? v : 0.0f);
}

void BrevantProfilerAudioProcessor::applyChorusModelToChain() noexcept
{
    const float v = getHostValue(P::chorusStatus);
    const bool digital = mChorusModelDigital.load();
    mMultimodeChorus.setParameterValue(0, digital ? 0.0f : v);
    mChorusLeft.setParameterValue(0, digital ? v : 0.0f);
    mChorusRight.setParameterValue(0, digital ? v : 0.0f);
}

void BrevantProfilerAudioProcessor::applyExtraSlot(int slot, float value) noexcept
{
    switch (slot)
    {
        case reverbAlgorithmSlot:
            for (auto* reverb : { &mReverbPreLeft, &mReverbPreRight, &mReverbPost })
                reverb->setParameterValue(1, value);
            break;
        case tracerChannelModeSlot:
            mTracer.setChannelMode(int(value));
            break;
        case tempoSlot:
            setChainTempo(value);
            break;
        case tunerMuteSlot:
            mTuner.setParameterValue(1, value);
            break;
        case tunerFrequencySlot:
            mTuner.setParameterValueInUnits(3, value);
            break;
        case tunerSensitivitySlot:
            mTuner.setParameterValue(2, value);
            break;
        case transposeShiftSlot:
            mTransposerLeft.setParameterValue(1, value);
            mTransposerRight.setParameterValue(1, value);
            break;
        case transposeSemitoneSlot:
            mTransposerLeft.setParameterValue(2, value);
            mTransposerRight.setParameterValue(2, value);
            break;
        case delayModelSlot:
            applyDelayModelToChain();
            if (value >= 0.5f)
                resetDelays();
            break;
        case chorusModelSlot:
            applyChorusModelToChain();
            break;
        case tremoloModelSlot:
            applyTremoloModelToChain();
            break;
        case ampFadeSlot:
            if (mTracer.getProcessingState() == Ferrox::AudioProcessor::Active)
            {
                mTracer.startTransition(ampFadeMs, Ferrox::AudioProcessor::Active, true);
                mTracer.setProcessingState(Ferrox::AudioProcessor::Muting);
            }
            break;
        case previewFadeSlot:
        {
            const std::unique_lock<std::mutex> lock(mPreviewLock, std::try_to_lock);
            if (!lock.owns_lock())
                post(P::numParameters + previewFadeSlot, value); // the next block fades
            else if (mPreviewPlayer.getProcessingState() == Ferrox::AudioProcessor::Active)
            {
                mPreviewPlayer.startTransition(ampFadeMs, Ferrox::AudioProcessor::Active, true);
                mPreviewPlayer.setProcessingState(Ferrox::AudioProcessor::Muting);
            }
            break;
        }
        default:
            break;
    }
}

void BrevantProfilerAudioProcessor::resetDelays() noexcept
{
    mNumDelayResets.fetch_add(1, std::memory_order_relaxed);
    for (Ferrox::AudioComponent* delay : std::initializer_list<Ferrox::AudioComponent*> {
             &mPingPongDelayPreLeft, &mPingPongDelayPreRight, &mPingPongDelayPost, &mMultimodeDelayPreLeft,
             &mMultimodeDelayPreRight, &mMultimodeDelayPost })
        delay->reset();
}

void BrevantProfilerAudioProcessor::resetReverbs() noexcept
{
    for (auto* reverb : { &mReverbPreLeft, &mReverbPreRight, &mReverbPost })
        reverb->reset();
}

void BrevantProfilerAudioProcessor::setChainTempo(float bpm) noexcept
{
    for (Ferrox::AudioProcessor* element : std::initializer_list<Ferrox::AudioProcessor*> {
             &mPingPongDelayPreLeft, &mPingPongDelayPreRight, &mPingPongDelayPost, &mMultimodeDelayPreLeft,
             &mMultimodeDelayPreRight, &mMultimodeDelayPost, &mTremoloLeft, &mTremoloRight, &mMultimodeTremolo })
        element->setTempo(bpm);
}

//==============================================================================
void BrevantProfilerAudioProcessor::applyDelayModel()
{
    const String model = textOf(getProgramMetadata(StateIds::DelayModel));
    const bool digital = model == StateIds::DelayModelDigital;
    mDelayModelDigital.store(digital);

    if (!digital)
        if (const char* name = multimodeDelayModel(model))
            for (auto* delay : { &mMultimodeDelayPreLeft, &mMultimodeDelayPreRight, &mMultimodeDelayPost })
                (void)delay->setMetadata(String("Model"), Variant(String(name)));

    // Only a change that crosses between the Digital model and the others resets the six delays.
    const bool crossed = digital != (mCurrentDelayModel == StateIds::DelayModelDigital);
    if (crossed)
        mCurrentDelayModel = model;
    post(P::numParameters + delayModelSlot, crossed ? 1.0f : 0.0f);
}

void BrevantProfilerAudioProcessor::applyTremoloModel()
{
    const String model = textOf(getProgramMetadata(StateIds::TremoloModel));
    const bool digital = model == StateIds::TremoloModelDigital;
    mTremoloModelDigital.store(digital);
    if (!digital)
        if (const char* name = multimodeTremoloModel(model))
            (void)mMultimodeTremolo.setMetadata(String("Model"), Variant(String(name)));
    post(P::numParameters + tremoloModelSlot, 0.0f);
}

void BrevantProfilerAudioProcessor::applyChorusModel()
{
    const String model = textOf(getProgramMetadata(StateIds::ChorusModel));
    const bool digital = model == StateIds::ChorusModelDigital;
    mChorusModelDigital.store(digital);
    if (!digital)
        if (const char* name = multimodeChorusModel(model))
            (void)mMultimodeChorus.setMetadata(String("Model"), Variant(String(name)));
    post(P::numParameters + chorusModelSlot, 0.0f);
}

void BrevantProfilerAudioProcessor::onProgramMetadataChanged(const String& key, const Variant& value)
{
    if (key == StateIds::ReverbAlgorithm)
    {
        const String text = textOf(value);
        float c = -1.0f;
        if (!value.isString() || text.isNullOrEmpty() || text == StateIds::LongPlate)
            c = 1.0f / 6.0f;
        else if (text == StateIds::Plate)
            c = 0.5f;
        else if (text == StateIds::Hall)
            c = 5.0f / 6.0f;
        if (c >= 0.0f)
            post(P::numParameters + reverbAlgorithmSlot, c);
    }
    else if (key == StateIds::Routing)
    {
        String routing = textOf(value);
        if (!routing.isNullOrEmpty())
        {
            const String locked = textOf(getSessionMetadata(StateIds::LockedRouting));
            if (!(locked == StateIds::LockedRoutingNone))
                routing = locked;
            if (routing == StateIds::Mono)
            {
                post(P::numParameters + tracerChannelModeSlot, float(Ferrox::AudioProcessor::Mono));
                mRoutingMode = 0;
            }
            else if (routing == StateIds::MonoStereo)
            {
                post(P::numParameters + tracerChannelModeSlot, float(Ferrox::AudioProcessor::MonoToStereo));
                mRoutingMode = 1;
            }
            else if (routing == StateIds::Stereo)
            {
                post(P::numParameters + tracerChannelModeSlot, float(Ferrox::AudioProcessor::Stereo));
                mRoutingMode = 2;
            }
            else
                mRoutingMode = 0;
        }
    }
    else if (key == StateIds::TempoBpm)
    {
        if (mStandalone && value.isNumber())
            post(P::numParameters + tempoSlot, numberOf(value));
    }
    else if (key == StateIds::AmpType)
    {
        const String type = textOf(value);
        if (!(type == mCurrentAmpType))
        {
            post(P::numParameters + ampFadeSlot, 1.0f);
            mCurrentAmpType = type;
        }
        const bool brevant = type == StateIds::BrevantAmp;
        (void)mTracer.setMetadata(Chain::PlayerAmpType, Variant(brevant ? Chain::PlayerAmpTypeBrevantTracer
                                                                        : Chain::PlayerAmpTypeNeuralTracer));
        if (brevant)
            resetSessionMetadata();
    }
    else if (key == StateIds::TracerAmpCabIRMode1 || key == StateIds::TracerAmpCabIRMode2)
    {
        const bool external = textOf(value) == StateIds::TracerAmpCabIRModeExternal;
        const String& tracerKey =
            key == StateIds::TracerAmpCabIRMode1 ? Chain::NeuralTracerAmpCabIRMode1 : Chain::NeuralTracerAmpCabIRMode2;
        (void)mTracer.setMetadata(tracerKey, Variant(external ? Chain::NeuralTracerAmpCabIRModeExternal
                                                              : Chain::NeuralTracerAmpCabIRModeInternal));
    }
    else if (key == StateIds::TracerAmpInternalCabIR1 || key == StateIds::TracerAmpInternalCabIR2)
    {
        mTracer.setInternalCabinet(key == StateIds::TracerAmpInternalCabIR1 ? 0 : 1,
                                   mCabinetManager.getCabinet(textOf(value).toJuceString()));
    }
    else if (key == StateIds::TracerAmpExternalCabIR1 || key == StateIds::TracerAmpExternalCabIR2)
    {
        const String& tracerKey = key == StateIds::TracerAmpExternalCabIR1 ? Chain::NeuralTracerAmpExternalCabIR1
                                                                           : Chain::NeuralTracerAmpExternalCabIR2;
        const String path = textOf(value);
        if (isUsableImpulseResponseFile(path))
            (void)mTracer.setMetadata(tracerKey, Variant(path));
        else
        {
            if (!path.isNullOrEmpty())
                juce::Logger::writeToLog("Brevant: ignored the impulse response \"" + path.toJuceString() +
                                         "\": not an existing WAV or AIFF file of bounded size");
            (void)mTracer.setMetadata(tracerKey, Variant(String("")));
        }
    }
    else if (key == StateIds::TracerAmpTrace)
        applyAmpTrace(textOf(value), false);
    else if (key == StateIds::TracerStomp1Trace || key == StateIds::TracerStomp2Trace ||
             key == StateIds::TracerStomp3Trace)
        applyStompTrace(key, textOf(value), false);
    else if (key == StateIds::ChorusModel)
        applyChorusModel();
    else if (key == StateIds::DelayModel)
        applyDelayModel();
    else if (key == StateIds::TremoloModel)
        applyTremoloModel();

    // Mirror into the trace program.
    if (!mApplyingTrace && !mTraceManager.getNonMirroredKeys().contains(key.toJuceString()))
    {
        if (auto* program = currentTraceProgram())
            program->setMetadata(key, value);
    }
    refreshUsageReport();
}

bool BrevantProfilerAudioProcessor::isUsableImpulseResponseFile(const String& path)
{
    if (path.isNullOrEmpty())
        return false;
    const juce::String text = path.toJuceString();
    if (!juce::File::isAbsolutePath(text))
        return false;
    const juce::File file(text);
    if (!file.existsAsFile() || file.getSize() <= 0 || file.getSize() > maxImpulseResponseBytes)
        return false;
    const auto extension = file.getFileExtension().toLowerCase();
    return extension == ".wav" || extension == ".aif" || extension == ".aiff";
}

void BrevantProfilerAudioProcessor::onSessionMetadataChanged(const String& key, const Variant& value)
{
    if (key == StateIds::InputLevel)
    {
        if (value.isNumber())
            mInputGain.store(2.0f * std::pow(10.0f, (-24.0f + 48.0f * numberOf(value)) / 20.0f));
    }
    else if (key == StateIds::Profile)
    {
        Variant json;
        if (!Ferrox::JSON::parse(textOf(value), json).ok)
            return;
        Program preset(mProfilesManager->getTemplateProgram());
        if (!preset.readFromJSON(json, nullptr).ok)
            return;
        Ferrox::Result result = Ferrox::Result::success();
        loadProgram(result, preset, false, true);
    }
    else if (key == StateIds::TunerMute)
        post(P::numParameters + tunerMuteSlot, value.getBool() ? 1.0f : 0.0f);
    else if (key == StateIds::TunerFrequency)
        post(P::numParameters + tunerFrequencySlot, numberOf(value));
    else if (key == StateIds::TunerSensitivity)
        post(P::numParameters + tunerSensitivitySlot, numberOf(value));
    else if (key == StateIds::CurrentlyLoadedTraceBankName)
        mTraceManager.selectProgramBank(textOf(value).toJuceString(), false);
    else if (key == StateIds::CurrentlyLoadedTraceProgramName)
        mTraceManager.selectProgram(textOf(value).toJuceString(), false);
    else if (key == StateIds::TransposeShift)
        post(P::numParameters + transposeShiftSlot, numberOf(value));
    else if (key == StateIds::TransposeSemitoneMode)
        post(P::numParameters + transposeSemitoneSlot, value.getBool() ? 1.0f : 0.0f);
    else if (key == StateIds::TransposeAlgorithm)
    {
        (void)mTransposerLeft.setMetadata(String("Algorithm"), value);
        (void)mTransposerRight.setMetadata(String("Algorithm"), value);
    }
}

//==============================================================================
void BrevantProfilerAudioProcessor::applyCurrentProgram()
{
    auto* program = findCurrentProgram();
    if (program == nullptr)
        return;
    const ScopedWriterLock writer(*this);

    const String ampType = textOf(program->getMetadata(StateIds::AmpType));
    const juce::String reference = textOf(program->getMetadata(StateIds::ProfileReference)).toJuceString();
    if (ampType == StateIds::BrevantAmp && reference.isNotEmpty())
        mAmpMode = 0;
    else if (ampType == StateIds::TracerAmp)
        mAmpMode = reference.isEmpty() ? 3 : 1;

    if (auto* handler = getMidiLearnHandler(); handler != nullptr && program->hasMetadata(handler->getMetadataKey()))
    {
        const auto& bindings = program->getMetadata(handler->getMetadataKey());
        if (bindings.isNull() || !handler->loadProgramBindings(bindings).ok)
            handler->clearProgramBindings();
    }

    // The pack preset comes first; the program's own values then override it. When the pack or preset is gone,
    // the program's own values still reach the host parameters, so that a restored state plays and reports what
    // it stores.
    bool presetApplied = false;
    if (reference.isNotEmpty())
    {
        const auto names = TraceSlotTables::decodeProfileReference(reference);
        Ferrox::Result loaded = Ferrox::Result::success();
        if (const Program* preset = findPackPreset(
                loaded, String(TraceSlotTables::currentPackName(names.packName)), String(names.presetName)))
        {
            loadProgram(loaded, *preset, true, false);
            presetApplied = true;
            program = findCurrentProgram();
            if (program == nullptr)
                return;
        }
    }

    mApplyingProgram = true;
    for (int i = 0; i < program->getNumParameters(); ++i)
        setHostValue(i, program->getParameterValue(i));
    mApplyingProgram = false;

    // Copied first: the dispatch may write the current program's metadata while it runs.
    std::vector<std::pair<String, Variant>> entries;
    program->getMetadataMap().forEachEntry([&](const Ferrox::ParametricComponent::MetadataMap::Entry& entry)
                                           { entries.emplace_back(entry.key, entry.value.value); });
    for (const auto& [key, value] : entries)
    {
        if (key == StateIds::ProfileReference)
            continue;
        const bool traceKey = key == StateIds::TracerAmpTrace || key == StateIds::TracerStomp1Trace ||
                              key == StateIds::TracerStomp2Trace || key == StateIds::TracerStomp3Trace;
        if (traceKey && presetApplied && textOf(value).isNullOrEmpty())
            continue;
        onProgramMetadataChanged(key, value);
    }

    undoRedoHandler.clear();
    if (mProgramApplied)
        for (const auto* key : { &StateIds::SectionLockStomps, &StateIds::SectionLockEq, &StateIds::SectionLockEffects })
            (void)setSessionMetadata(*key, Variant(false));
    mProgramApplied = true;
    refreshUsageReport();
}

const Program* BrevantProfilerAudioProcessor::findPackPreset(Ferrox::Result& result, const String& packName,
                                                            const String& presetName)
{
    const int packIndex = mProfilesManager->indexOfPack(packName);
    if (packIndex < 0)
    {
        result = Ferrox::Result::failure(String("Pack not found"));
        return nullptr;
    }
    auto* bank = mProfilesManager->getPackBank(packIndex);
    const int presetIndex = bank != nullptr ? bank->indexOfProgram(presetName) : -1;
    if (presetIndex < 0)
    {
        result = Ferrox::Result::failure(String("Preset not found in selected Pack"));
        return nullptr;
    }
    bank = mProfilesManager->getPackBank(packIndex);
    return bank != nullptr ? bank->getProgram(presetIndex) : nullptr;
}

Ferrox::Result& BrevantProfilerAudioProcessor::loadPackPreset(Ferrox::Result& result, const String& packName,
                                                              const String& presetName, bool keepTraceMetadata,
                                                              bool notifyHost)
{
    if (const Program* preset = findPackPreset(result, packName, presetName))
        loadProgram(result, *preset, keepTraceMetadata, notifyHost);
    return result;
}

void BrevantProfilerAudioProcessor::selectPackPreset(const std::string& packName, const std::string& presetName,
                                                     bool keepTraceMetadata)
{
    const juce::String preset =
        juce::String::fromUTF8(presetName.c_str()).replace(juce::String::charToString(juce::juce_wchar(0x2019)), "'");
    Ferrox::Result result = Ferrox::Result::success();
    const Program* program = findPackPreset(result, String(juce::String::fromUTF8(packName.c_str())), String(preset));
    if (program == nullptr)
        return;
    loadProgram(result, *program, keepTraceMetadata, true);
    updateEditorForCurrentProgram();
}

Ferrox::Result BrevantProfilerAudioProcessor::loadPackPreset(const String& packName, const String& presetName,
                                                             bool keepTraceMetadata, bool notifyHost)
{
    Ferrox::Result result = Ferrox::Result::success();
    if (loadPackPreset(result, packName, presetName, keepTraceMetadata, notifyHost).ok)
        updateEditorForCurrentProgram();
    return result;
}

void BrevantProfilerAudioProcessor::updateEditorForCurrentProgram()
{
    auto* editor = getActiveEditor();
    if (auto* follower = dynamic_cast<CurrentProgramFollower*>(editor))
        follower->updateForCurrentProgram();
    else if (editor != nullptr)
        editor->repaint();
}

Ferrox::Result& BrevantProfilerAudioProcessor::loadPresetOfCurrentPack(Ferrox::Result& result, const String& presetName,
                                                                       bool keepTraceMetadata)
{
    const String pack = textOf(getProgramMetadata(StateIds::ProfilePack));
    if (mProfilesManager->hasPack(pack))
        return loadPackPreset(result, pack, presetName, keepTraceMetadata, true);
    result = Ferrox::Result::failure(String("Current Pack: " + pack.toJuceString() + " is missing"));
    return result;
}

Ferrox::Result& BrevantProfilerAudioProcessor::loadAdjacentPackPreset(Ferrox::Result& result, bool next,
                                                                      bool keepTraceMetadata)
{
    const String pack = textOf(getProgramMetadata(StateIds::ProfilePack));
    const String name = textOf(getProgramMetadata(StateIds::ProfileName));
    const int packIndex = mProfilesManager->indexOfPack(pack);
    auto* bank = mProfilesManager->getPackBank(packIndex);
    const int n = bank != nullptr ? bank->getNumPrograms() : 0;
    if (n <= 0)
    {
        result = Ferrox::Result::failure(String("Current Pack: " + pack.toJuceString() + " is missing"));
        return result;
    }
    const int i = bank->indexOfProgram(name);
    const int target = next ? (i + 1 < n ? i + 1 : 0) : (i - 1 >= 0 ? i - 1 : n - 1);
    return loadPresetOfCurrentPack(result, bank->getProgram(target)->getName(), keepTraceMetadata);
}

bool BrevantProfilerAudioProcessor::isPresetAvailable(const std::string& packName, const std::string& presetName)
{
    const int packIndex = mProfilesManager->indexOfPack(String(juce::String::fromUTF8(packName.c_str())));
    if (packIndex < 0)
        return false;
    auto* bank = mProfilesManager->getPackBank(packIndex);
    return bank != nullptr && bank->indexOfProgram(String(juce::String::fromUTF8(presetName.c_str()))) >= 0;
}

bool BrevantProfilerAudioProcessor::isPackAvailable(const std::string& packName)
{
    return mProfilesManager->hasPack(String(juce::String::fromUTF8(packName.c_str())));
}

float BrevantProfilerAudioProcessor::levelFromLinearGain(float gain) noexcept
{
    if (!(gain > 0.0f))
        return 0.0f;
    const double db = 20.0 * std::log10(2.0 * double(gain));
    return float(std::clamp((db + 24.0) / 48.0, 0.0, 1.0));
}

void BrevantProfilerAudioProcessor::upgradeProgram(Program& program, int applicationVersion)
{
    if (program.getVersion() == applicationVersion)
        return;
    if (program.getVersion() < 1100 && program.getNumParameters() > 0)
        program.setValue(0, levelFromLinearGain(program.getParameterValue(0)));
    if (program.getVersion() < 1400 && program.getNumParameters() > P::chorusRate)
    {
        const float v = program.getParameterValue(P::chorusRate);
        program.setValue(P::chorusRate, 9.0f * v / (8.0f * v + 1.0f));
    }
    if (program.getVersion() < 1620 && program.getNumParameters() > P::outputLevel)
        program.setValue(P::outputLevel, levelFromLinearGain(program.getParameterValue(P::outputLevel)));
    if (!program.isReadOnly())
    {
        program.storeDefaults();
        program.setModified(false);
    }
    program.setBank(program.getBankName(), applicationVersion);
}

Ferrox::Result BrevantProfilerAudioProcessor::validateProgram(const Program& program)
{
    // The framework hands over programs it owns (restored states, bank entries) for checking; the upgrade
    // rewrites them in place so that they are converted once.
    upgradeProgram(const_cast<Program&>(program), getApplicationDescriptor()->getVersionNumber());
    return Ferrox::Result::success();
}

Ferrox::Result BrevantProfilerAudioProcessor::validateProgramBank(const Ferrox::ProgramBank& bank)
{
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        if (auto* program = bank.getProgram(i))
            (void)validateProgram(*program);
    return Ferrox::Result::success();
}

Ferrox::Result BrevantProfilerAudioProcessor::validateProgramMetadata(const String& key, const Variant& value)
{
    if (!(key == StateIds::ProfileReference) || mAmpMode.load() > 1)
        return Ferrox::Result::success();
    if (value.isString())
    {
        const juce::String text = value.getString().toJuceString();
        const int bar = text.indexOfChar('|');
        if (bar >= 0 && text.indexOfChar(bar + 1, '|') < 0)
            return Ferrox::Result::success();
    }
    return Ferrox::Result::failure(String("ProfileReference is not valid"));
}

std::map<uint32_t, juce::String>
BrevantProfilerAudioProcessor::BrevantVST3ClientExtensions::getCompatibleParameterIds(const InterfaceId&) const
{
    std::map<uint32_t, juce::String> ids;
    const auto& program = processor.getProgramTemplate();
    for (int i = 0; i < program.getNumParameters(); ++i)
        ids[uint32_t(i)] = program.getParameterName(i).toJuceString();
    return ids;
}

juce::VST3ClientExtensions* BrevantProfilerAudioProcessor::getVST3ClientExtensions()
{
    if (mVST3ClientExtensions == nullptr)
        mVST3ClientExtensions = std::make_unique<BrevantVST3ClientExtensions>(*this);
    return mVST3ClientExtensions.get();
}

void BrevantProfilerAudioProcessor::loadProgram(Ferrox::Result& result, const Program& program, bool keepTraceMetadata,
                                                bool notifyHost)
{
    const String ampType = textOf(program.getMetadata(StateIds::AmpType));
    if (ampType == StateIds::BrevantAmp)
        mAmpMode = 0;
    else if (ampType == StateIds::TracerAmp)
        mAmpMode = 1;

    const ScopedWriterLock writer(*this);
    suspendProcessing(true);
    mLoadingProgram = true;

    // An amp-only trace carries no cabinet: keep the cabinet settings it plays with.
    const String traceType = textOf(mAmpTraceProgram.getMetadata(StateIds::TraceType));
    if (textOf(getProgramMetadata(StateIds::AmpType)) == StateIds::TracerAmp &&
        (traceType == String(Trace::TypeAmp) || traceType == String(Trace::TypeStompAmp)))
        for (int index : { 41, 42, 43, 44, 46, 47, 45 })
            mSavedCabinetValues[index] = getHostValue(index);

    const bool lockStomps = getSessionMetadata(StateIds::SectionLockStomps).getBool();
    const bool lockEq = getSessionMetadata(StateIds::SectionLockEq).getBool();
    const bool lockEffects = getSessionMetadata(StateIds::SectionLockEffects).getBool();

    if (!keepTraceMetadata)
    {
        const Variant empty(String(""));
        for (const auto* key :
             { &StateIds::TracerAmpTrace, &StateIds::TraceType, &StateIds::TraceUserId, &StateIds::TraceUserName,
               &StateIds::TraceUuid, &StateIds::TraceInstrumentType, &StateIds::TraceGainType, &StateIds::TraceNotes,
               &StateIds::TraceAmplifier, &StateIds::TraceCabinet, &StateIds::TraceMicrophone, &StateIds::TraceStomp,
               &StateIds::TraceName })
            (void)setProgramMetadataUndoable(*key, empty);
        if (!lockStomps)
            for (const auto* key :
                 { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace, &StateIds::TracerStomp3Trace })
                (void)setProgramMetadataUndoable(*key, empty);
    }

    const auto& toHost = mBinders[ProcessorBinders::packToProgram];
    const auto& toTracer = mBinders[ProcessorBinders::packToTracer];
    const auto locked = [&](int section)
    {
        return (lockStomps && section == P::stompsSection) || (lockEq && section == P::eqSection) ||
               (lockEffects && section == P::effectsSection);
    };

    for (int i = 0; i < program.getNumParameters(); ++i)
    {
        const float value = program.getParameterValue(i);
        if (toHost.containsSourceIndex(i))
        {
            const int h = toHost.getTargetIndex(i);
            const int section = h >= 0 && h < int(mParameterSection.size()) ? mParameterSection[size_t(h)] : 0;
            if (locked(section))
                continue;
            if (notifyHost)
                setHostValue(h, value);
        }
        if (toTracer.containsSourceIndex(i))
            mTracer.setParameterValue(toTracer.getTargetIndex(i), value);
    }
    mLoadingProgram = false;

    program.getMetadataMap().forEachEntry(
        [&](const Ferrox::ParametricComponent::MetadataMap::Entry& entry)
        {
            const String& key = entry.key;
            const Variant& value = entry.value.value;
            if (lockEffects && (key == StateIds::ReverbAlgorithm || key == StateIds::ChorusModel ||
                                key == StateIds::DelayModel || key == StateIds::TremoloModel))
                return;
            if (lockStomps && (key == StateIds::TracerStomp1Trace || key == StateIds::TracerStomp2Trace ||
                               key == StateIds::TracerStomp3Trace))
                return;
            if (toHost.containsSourceName(key) && notifyHost)
                (void)setProgramMetadataUndoable(toHost.getTargetName(key), value);
            if (toTracer.containsSourceName(key))
                (void)mTracer.setMetadata(toTracer.getTargetName(key), value);
        });

    // The trace slots take the preset's embedded traces (an undecodable or absent trace empties the slot).
    applyAmpTrace(textOf(program.getMetadata(StateIds::TracerAmpTrace)), true);
    if (!lockStomps)
        for (const auto* key : { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace, &StateIds::TracerStomp3Trace })
            applyStompTrace(*key, textOf(program.getMetadata(*key)), true);

    mLoadingProgram = true;
    const int version = program.getVersion();
    if (version < 711 && notifyHost && program.getParameterValue(54) == 0.5f && program.getParameterValue(53) < 0.5f)
        setHostValue(P::cabMicXPosition, 1.0f - program.getParameterValue(53));
    if (version < 800 && notifyHost && !lockEffects)
    {
        setHostValue(P::reverbDryLevel, 1.0f);
        (void)setProgramMetadataUndoable(StateIds::ReverbAlgorithm, Variant(StateIds::LongPlate));
    }
    if (version < 930 && notifyHost && !lockEffects)
    {
        const float x = program.getParameterValue(112);
        setHostValue(P::chorusRate, 9.0f * x / (8.0f * x + 1.0f));
    }
    mLoadingProgram = false;

    requestReset(getHostValue(P::effectsTailSpillover) < 0.5f ? (delayGroup | reverbGroup) : 0u);
    mPendingFullReset.store(true);

    suspendProcessing(false);

    const juce::String bankName = program.getBankName().toJuceString();
    const juce::String presetName = program.getName().toJuceString();
    if (auto* current = findCurrentProgram())
    {
        current->setMetadata(StateIds::ProfileReference, Variant(String(profileReferenceOf(bankName, presetName))));
        current->setMetadata(StateIds::ProfileName, Variant(program.getName()));
        current->setMetadata(StateIds::ProfilePack, Variant(program.getBankName()));
    }

    Variant snapshot;
    program.writeToJSON(snapshot);
    putSessionMetadata(StateIds::Profile, Variant(Ferrox::JSON::toString(snapshot)));

    resetSessionMetadata();
    undoRedoHandler.clear();

    if (auto* editor = getActiveEditor())
    {
        juce::Component::SafePointer<juce::AudioProcessorEditor> safe(editor);
        juce::MessageManager::callAsync(
            [safe]
            {
                if (safe != nullptr)
                    safe->repaint();
            });
    }

    refreshUsageReport();
    result = Ferrox::Result::success();
}

//==============================================================================
// The chain's audio elements in the order they are reset and re-rated.
std::array<Ferrox::AudioComponent*, 27> BrevantProfilerAudioProcessor::chainElements() noexcept
{
    return { &mTuner,
             &mTransposerLeft,
             &mTransposerRight,
             &mNoiseGateLeft,
             &mNoiseGateRight,
             &mTracer,
             &mPingPongDelayPreLeft,
             &mPingPongDelayPreRight,
             &mPingPongDelayPost,
             &mMultimodeDelayPreLeft,
             &mMultimodeDelayPreRight,
             &mMultimodeDelayPost,
             &mReverbPreLeft,
             &mReverbPreRight,
             &mReverbPost,
             &mSpaceReverb,
             &mChorusLeft,
             &mChorusRight,
             &mMultimodeChorus,
             &mFlangerLeft,
             &mFlangerRight,
             &mPhaserLeft,
             &mPhaserRight,
             &mTremoloLeft,
             &mTremoloRight,
             &mMultimodeTremolo,
             &mDoubler };
}

void BrevantProfilerAudioProcessor::onReset()
{
    mNumChainResets.fetch_add(1, std::memory_order_relaxed);
    mInputPeak.store(0.0f, std::memory_order_relaxed);
    for (auto* element : chainElements())
        element->reset();
    for (auto* meter : { &mInputMeterLeft, &mInputMeterRight, &mOutputMeterLeft, &mOutputMeterRight })
        meter->reset();
    publishMeterLevels();
    mPreviewPlayer.reset();
}

void BrevantProfilerAudioProcessor::onSampleRateChanged(float newRate)
{
    for (auto* element : chainElements())
        element->setSampleRate(newRate);
    for (auto* meter : { &mInputMeterLeft, &mInputMeterRight, &mOutputMeterLeft, &mOutputMeterRight })
        meter->setSampleRate(newRate);
    mPreviewPlayer.setSampleRate(newRate);
}

void BrevantProfilerAudioProcessor::onMaximumBlockSizeChanged(int newSize)
{
    for (auto* element : chainElements())
        element->setMaximumBlockSize(newSize);
    mPreviewPlayer.setMaximumBlockSize(newSize);
}

//==============================================================================
void BrevantProfilerAudioProcessor::followHostTempo() noexcept
{
    if (mStandalone || getHostValue(P::delayBpmSync) < 0.5f)
        return;
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    const double bpm = position.hasValue() && position->getBpm().hasValue() ? *position->getBpm() : 120.0;
    if (bpm != mLastHostTempo || std::isnan(bpm) || std::isnan(mLastHostTempo))
        setChainTempo(float(bpm));
    mLastHostTempo = bpm;
}

void BrevantProfilerAudioProcessor::processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();
    buildUsageReport(n);

    if (mPendingFullReset.exchange(false))
        resetAfterLoad();
    applyPendingChanges();
    applyTappedTremoloRate();

    if (!midi.isEmpty())
        for (const auto event : midi)
        {
            const auto message = event.getMessage();
            auto* handler = getMidiLearnHandler();
            if (handler != nullptr && handler->isLearning())
                learnMidiMessage(message, true);
            else
                onMidiMessage(message);
        }

    followHostTempo();

    if (n <= 0 || buffer.getNumChannels() < 1)
        return;

    const int outputs = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
    const int routing = mRoutingMode.load(std::memory_order_relaxed);
    if (outputs > 1 && routing == 1)
        runMonoToStereoPath(buffer, n);
    else if (outputs > 1 && routing == 2)
        runStereoPath(buffer, n);
    else
        runMonoPath(buffer, n, outputs == 2);
    publishMeterLevels();
}

void BrevantProfilerAudioProcessor::publishMeterLevels() noexcept
{
    const float levels[] = { mInputMeterLeft.getState(), mInputMeterRight.getState(), mOutputMeterLeft.getState(),
                             mOutputMeterRight.getState() };
    for (size_t i = 0; i < mPublishedLevels.size(); ++i)
        mPublishedLevels[i].store(levels[i], std::memory_order_relaxed);
}

void BrevantProfilerAudioProcessor::resetAfterLoad() noexcept
{
    for (Ferrox::AudioComponent* element : std::initializer_list<Ferrox::AudioComponent*> {
             &mTransposerLeft, &mTransposerRight, &mNoiseGateLeft, &mNoiseGateRight, &mTracer })
        element->reset();
    // The delays and reverbs come through the pending resets (kept when the tails spill over).
    for (Ferrox::AudioComponent* element : std::initializer_list<Ferrox::AudioComponent*> {
             &mChorusLeft, &mChorusRight, &mMultimodeChorus, &mFlangerLeft, &mFlangerRight, &mPhaserLeft, &mPhaserRight,
             &mTremoloLeft, &mTremoloRight, &mMultimodeTremolo, &mDoubler })
        element->reset();
}

void BrevantProfilerAudioProcessor::runMonoPath(juce::AudioBuffer<float>& buffer, int n, bool copyToRight) noexcept
{
    float* left = buffer.getWritePointer(0);
    buffer.setNotClear();
    trackInputPeak(left, n);
    juce::FloatVectorOperations::multiply(left, mInputGain.load(std::memory_order_relaxed), n);
    mInputMeterLeft.feedAbs(left, n);
    mInputMeterRight.reset();

    mTuner.process(left, left, n);
    mTransposerLeft.process(left, left, n);
    mNoiseGateLeft.process(left, left, n);

    if (mPreviewActive.load(std::memory_order_relaxed))
        processPreview(left, nullptr, n);
    else
    {
        for (Ferrox::AudioProcessor* element : std::initializer_list<Ferrox::AudioProcessor*> {
                 &mPingPongDelayPreLeft, &mMultimodeDelayPreLeft, &mReverbPreLeft, &mTracer, &mPingPongDelayPost,
                 &mMultimodeDelayPost, &mReverbPost, &mChorusLeft, &mMultimodeChorus, &mFlangerLeft, &mPhaserLeft,
                 &mTremoloLeft, &mMultimodeTremolo, &mSpaceReverb })
            element->process(left, left, n);
    }

    juce::FloatVectorOperations::multiply(left, mOutputGain.load(std::memory_order_relaxed), n);
    mOutputMeterLeft.feedAbs(left, n);
    mOutputMeterRight.setState(mOutputMeterLeft.getState());

    if (guardNonFinite(left, n))
        resetProcessing();
    limitOutput(left, n);

    if (copyToRight)
        buffer.copyFrom(1, 0, buffer, 0, 0, n);
}

void BrevantProfilerAudioProcessor::runStereoPath(juce::AudioBuffer<float>& buffer, int n) noexcept
{
    float* left = buffer.getWritePointer(0);
    float* right = buffer.getWritePointer(1);
    buffer.setNotClear();
    trackInputPeak(left, n);
    const float inputGain = mInputGain.load(std::memory_order_relaxed);
    juce::FloatVectorOperations::multiply(left, inputGain, n);
    juce::FloatVectorOperations::multiply(right, inputGain, n);
    mInputMeterLeft.feedAbs(left, n);
    mInputMeterRight.feedAbs(right, n);

    mTuner.processStereo(left, right, left, right, n);
    mTransposerLeft.process(left, left, n);
    mTransposerRight.process(right, right, n);
    mNoiseGateLeft.process(left, left, n);
    mNoiseGateRight.process(right, right, n);

    if (mPreviewActive.load(std::memory_order_relaxed))
        processPreview(left, right, n);
    else
    {
        mPingPongDelayPreLeft.process(left, left, n);
        mPingPongDelayPreRight.process(right, right, n);
        mMultimodeDelayPreLeft.process(left, left, n);
        mMultimodeDelayPreRight.process(right, right, n);
        mReverbPreLeft.process(left, left, n);
        mReverbPreRight.process(right, right, n);
        mTracer.processStereo(left, right, left, right, n);
        mPingPongDelayPost.processStereo(left, right, left, right, n);
        mMultimodeDelayPost.processStereo(left, right, left, right, n);
        mReverbPost.processStereo(left, right, left, right, n);
        runStereoTail(left, right, n);
    }
    applyOutput(left, right, n);
}

void BrevantProfilerAudioProcessor::runMonoToStereoPath(juce::AudioBuffer<float>& buffer, int n) noexcept
{
    float* left = buffer.getWritePointer(0);
    buffer.setNotClear();
    trackInputPeak(left, n);
    juce::FloatVectorOperations::multiply(left, mInputGain.load(std::memory_order_relaxed), n);
    mInputMeterLeft.feedAbs(left, n);
    mInputMeterRight.reset();
    mTuner.process(left, left, n);
    mTransposerLeft.process(left, left, n);
    mNoiseGateLeft.process(left, left, n);

    if (mPreviewActive.load(std::memory_order_relaxed))
    {
        processPreview(left, nullptr, n);
        juce::FloatVectorOperations::multiply(left, mOutputGain.load(std::memory_order_relaxed), n);
        mOutputMeterLeft.feedAbs(left, n);
        mOutputMeterRight.setState(mOutputMeterLeft.getState());
        if (guardNonFinite(left, n))
            resetProcessing();
        limitOutput(left, n);
        if (getTotalNumOutputChannels() == 2)
            buffer.copyFrom(1, 0, buffer, 0, 0, n);
        return;
    }

    for (Ferrox::AudioProcessor* element : std::initializer_list<Ferrox::AudioProcessor*> {
             &mPingPongDelayPreLeft, &mMultimodeDelayPreLeft, &mReverbPreLeft, &mTracer })
        element->process(left, left, n);

    // The signal becomes stereo at the post-amp delay, or at the reverb when no post delay runs.
    float* right = buffer.getWritePointer(1);
    if (mPingPongDelayPost.getProcessingState() != Ferrox::AudioProcessor::Bypassed)
    {
        mPingPongDelayPost.processMonoToStereo(left, left, right, n);
        mReverbPost.processStereo(left, right, left, right, n);
    }
    else if (mMultimodeDelayPost.getProcessingState() != Ferrox::AudioProcessor::Bypassed)
    {
        mMultimodeDelayPost.processMonoToStereo(left, left, right, n);
        mReverbPost.processStereo(left, right, left, right, n);
    }
    else
        mReverbPost.processMonoToStereo(left, left, right, n);

    runStereoTail(left, right, n);
    applyOutput(left, right, n);
}

void BrevantProfilerAudioProcessor::runStereoTail(float* left, float* right, int n) noexcept
{
    mChorusLeft.process(left, left, n);
    mChorusRight.process(right, right, n);
    mMultimodeChorus.processStereo(left, right, left, right, n);
    mFlangerLeft.process(left, left, n);
    mFlangerRight.process(right, right, n);
    mPhaserLeft.process(left, left, n);
    mPhaserRight.process(right, right, n);
    mTremoloLeft.process(left, left, n);
    mTremoloRight.process(right, right, n);
    mMultimodeTremolo.processStereo(left, right, left, right, n);
    mSpaceReverb.processStereo(left, right, left, right, n);
    mDoubler.processStereo(left, right, left, right, n);
}

void BrevantProfilerAudioProcessor::applyOutput(float* left, float* right, int n) noexcept
{
    const float outputGain = mOutputGain.load(std::memory_order_relaxed);
    juce::FloatVectorOperations::multiply(left, outputGain, n);
    juce::FloatVectorOperations::multiply(right, outputGain, n);
    mOutputMeterLeft.feedAbs(left, n);
    mOutputMeterRight.feedAbs(right, n);
    const bool leftReported = guardNonFinite(left, n);
    const bool rightReported = guardNonFinite(right, n);
    if (leftReported || rightReported)
        resetProcessing();
    limitOutput(left, n);
    limitOutput(right, n);
}

bool BrevantProfilerAudioProcessor::guardNonFinite(float* samples, int n) noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += samples[i];
    if (std::isfinite(sum))
        return false;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
    return true;
}

void BrevantProfilerAudioProcessor::limitOutput(float* samples, int n) noexcept
{
    constexpr float span = outputCeilingLinear - outputKneeLinear;
    for (int i = 0; i < n; ++i)
    {
        const float magnitude = std::abs(samples[i]);
        if (magnitude > outputKneeLinear)
            samples[i] = std::copysign(outputKneeLinear + span * std::tanh((magnitude - outputKneeLinear) / span),
                                       samples[i]);
    }
}

//==============================================================================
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

//==============================================================================
void BrevantProfilerAudioProcessor::startTracerFade() noexcept
{
    post(P::numParameters + ampFadeSlot, 1.0f);
}

void BrevantProfilerAudioProcessor::processPreview(float* left, float* right, int n) noexcept
{
    const std::unique_lock<std::mutex> lock(mPreviewLock, std::try_to_lock);
    if (!lock.owns_lock())
    {
        juce::FloatVectorOperations::clear(left, n);
        if (right != nullptr)
            juce::FloatVectorOperations::clear(right, n);
    }
    else if (right != nullptr)
        mPreviewPlayer.processStereo(left, right, left, right, n);
    else
        mPreviewPlayer.process(left, left, n);
}

void BrevantProfilerAudioProcessor::startPreviewFade() noexcept
{
    // The player has no model to fade while the processor is being built.
    if (mPreviewFadesReady)
        post(P::numParameters + previewFadeSlot, 1.0f);
}

bool BrevantProfilerAudioProcessor::fillTraceSlot(Program& slot, const String& text)
{
    const auto json = decodeEmbeddedProgram(text);
    Program filled(mTraceManager.getTraceTemplate());
    const bool decoded = json.isObject();
    if (decoded)
        (void)filled.readFromJSON(json, nullptr);
    slot = filled;
    return decoded;
}

namespace
{
/** The chain keys one trace slot feeds. */
struct SlotKeys
{
    const String* modelData;
    const String* traceType;
    const String* tonestack;
    const String* spectrum;
};

const SlotKeys ampSlotKeys { &Chain::NeuralTracerAmpNamModelData, &Chain::NeuralTracerAmpTraceType,
                             &Chain::NeuralTracerAmpTonestackModel, &Chain::NeuralTracerAmpCompensationSpectrum };
const std::array<SlotKeys, 3> stompSlotKeys { {
    { &Chain::NeuralTracerStomp1NamModelData, nullptr, &Chain::NeuralTracerStomp1TonestackModel,
      &Chain::NeuralTracerStomp1CompensationSpectrum },
    { &Chain::NeuralTracerStomp2NamModelData, nullptr, &Chain::NeuralTracerStomp2TonestackModel,
      &Chain::NeuralTracerStomp2CompensationSpectrum },
    { &Chain::NeuralTracerStomp3NamModelData, nullptr, &Chain::NeuralTracerStomp3TonestackModel,
      &Chain::NeuralTracerStomp3CompensationSpectrum },
} };

void feedSlot(Ferrox::BrevantTracer& tracer, const SlotKeys& keys, const Program* slot)
{
    const auto meta = [slot](const juce::String& key)
    { return slot != nullptr ? textOf(slot->getMetadata(String(key))).toJuceString() : juce::String(); };

    (void)tracer.setMetadata(*keys.modelData,
                             Variant(String(TraceSlotTables::decodeBase64Text(meta(Trace::TraceData)))));
    if (keys.traceType != nullptr && slot != nullptr)
        if (const auto type = TraceSlotTables::playerTraceType(meta(Trace::TraceType)); type.isNotEmpty())
            (void)tracer.setMetadata(*keys.traceType, Variant(String(type)));
    (void)tracer.setMetadata(*keys.tonestack,
                             Variant(String(TraceSlotTables::translateTonestackModel(
                                 slot != nullptr ? meta(Trace::TonestackModel) : Trace::DefaultTonestackModel))));
    (void)tracer.setMetadata(*keys.spectrum, Variant(String(meta(Trace::CompensationSpectrum))));
}
} // namespace

void BrevantProfilerAudioProcessor::forwardPreviewMetadata(const String& key, const Variant& value)
{
    namespace Player = Ferrox::TracerIds::Player;
    const juce::String name = key.toJuceString();
    const std::lock_guard<std::mutex> lock(mPreviewLock);
    if (name == Trace::TraceData)
    {
        startPreviewFade();
        // The tracer hands a fresh model as JSON text and a stored one as Base64.
        const String text = textOf(value);
        const bool plain = text.isNullOrEmpty() || text.startsWithChar(U'{');
        (void)mPreviewPlayer.setMetadata(
            Player::NamModelData,
            Variant(plain ? text : String(TraceSlotTables::decodeBase64Text(text.toJuceString()))));
    }
    else if (name == Trace::TraceType)
    {
        if (const auto type = TraceSlotTables::playerTraceType(textOf(value).toJuceString()); type.isNotEmpty())
            (void)mPreviewPlayer.setMetadata(Player::TraceType, Variant(String(type)));
    }
    else if (name == Trace::TonestackModel)
    {
        startPreviewFade();
        (void)mPreviewPlayer.setMetadata(
            Player::TonestackModel,
            Variant(String(TraceSlotTables::translatePreviewTonestackModel(textOf(value).toJuceString()))));
    }
    else if (name == Trace::CompensationSpectrum)
    {
        startPreviewFade();
        (void)mPreviewPlayer.setMetadata(Player::CompensationSpectrum, value);
    }
    else if (name == Trace::ProcessedTracerAudioFileSpectrum)
        (void)mPreviewPlayer.setMetadata(Player::ProcessedTracerAudioFileSpectrum, value);
    else if (name == Trace::CabMatchingAudioFileStartTime)
        (void)mPreviewPlayer.setMetadata(Player::CabMatchingAudioFileStartTime, value);
    else if (name == Trace::CabMatchingAudioFileEndTime)
        (void)mPreviewPlayer.setMetadata(Player::CabMatchingAudioFileEndTime, value);
}

void BrevantProfilerAudioProcessor::applyAmpTrace(const String& text, bool fromPreset)
{
    const auto json = decodeEmbeddedProgram(text);
    if (json.isObject())
        startTracerFade();
    const bool decoded = fillTraceSlot(mAmpTraceProgram, text);
    feedSlot(mTracer, ampSlotKeys, decoded ? &mAmpTraceProgram : nullptr);

    if (!fromPreset && !mApplyingTrace)
        if (auto* program = currentTraceProgram())
            {
                Variant object;
                if (decoded)
                    object = json;
                else
                    mTraceManager.getTraceTemplate().writeToJSON(object);
                program->setMetadata(StateIds::TracerAmpTrace, object);
            }
    refreshUsageReport();
}

void BrevantProfilerAudioProcessor::applyStompTrace(const String& key, const String& text, bool fromPreset)
{
    const std::size_t k = key == StateIds::TracerStomp2Trace ? 1 : key == StateIds::TracerStomp3Trace ? 2 : 0;
    Program* slot = key == StateIds::TracerStomp1Trace   ? &mStomp1TraceProgram
                    : key == StateIds::TracerStomp2Trace ? &mStomp2TraceProgram
                    : key == StateIds::TracerStomp3Trace ? &mStomp3TraceProgram
                                                         : nullptr;
    const auto json = decodeEmbeddedProgram(text);
    const bool decoded = json.isObject();
    if (decoded)
        startTracerFade();
    Program scratch(mTraceManager.getTraceTemplate());
    Program& target = slot != nullptr ? *slot : scratch;
    (void)fillTraceSlot(target, text);
    feedSlot(mTracer, stompSlotKeys[k], decoded ? &target : nullptr);

    if (!fromPreset && !mApplyingTrace)
        if (auto* program = currentTraceProgram())
            {
                Variant object;
                if (decoded)
                    object = json;
                else
                    mTraceManager.getTraceTemplate().writeToJSON(object);
                program->setMetadata(key, object);
            }
    refreshUsageReport();
}

bool BrevantProfilerAudioProcessor::hasAnyTraceLoaded()
{
    for (const auto* key :
         { &StateIds::TracerAmpTrace, &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace, &StateIds::TracerStomp3Trace })
        if (!textOf(getProgramMetadata(*key)).isNullOrEmpty())
            return true;
    return false;
}

bool BrevantProfilerAudioProcessor::isTracerAmpSelected()
{
    return textOf(getProgramMetadata(StateIds::AmpType)) == StateIds::TracerAmp;
}

bool BrevantProfilerAudioProcessor::ampTraceIncludesAmp()
{
    const String type = textOf(mAmpTraceProgram.getMetadata(StateIds::TraceType));
    return isTracerAmpSelected() && (type == String(Trace::TypeAmp) || type == String(Trace::TypeStompAmp));
}

const Program& BrevantProfilerAudioProcessor::getTraceSlotProgram(const String& key) const noexcept
{
    if (key == StateIds::TracerAmpTrace)
        return mAmpTraceProgram;
    if (key == StateIds::TracerStomp1Trace)
        return mStomp1TraceProgram;
    if (key == StateIds::TracerStomp2Trace)
        return mStomp2TraceProgram;
    return mStomp3TraceProgram;
}

//==============================================================================
namespace
{
/** The cabinet parameters an amp-only trace keeps from the previous setup. */
constexpr std::array<int, 7> cabinetParameters { 41, 42, 43, 44, 46, 47, 45 };

/** The descriptive trace keys a loaded amp trace copies into the processor's program, in order. */
const std::array<const String*, 12>& describingTraceKeys()
{
    static const std::array<const String*, 12> keys { &StateIds::TraceMvId,        &StateIds::TraceType,
                                                      &StateIds::TraceUserId,      &StateIds::TraceUserName,
                                                      &StateIds::TraceUuid,        &StateIds::TraceInstrumentType,
                                                      &StateIds::TraceGainType,    &StateIds::TraceNotes,
                                                      &StateIds::TraceAmplifier,   &StateIds::TraceCabinet,
                                                      &StateIds::TraceMicrophone,  &StateIds::TraceStomp };
    return keys;
}
} // namespace

void BrevantProfilerAudioProcessor::loadTrace(const Program& trace, int slot, bool recordCurrentTrace, bool ignoreLocks)
{
    const ScopedWriterLock writer(*this);
    const auto meta = [&trace](const String& key) { return Variant(textOf(trace.getMetadata(key))); };
    const String traceType = textOf(trace.getMetadata(StateIds::TraceType));

    if (recordCurrentTrace && !(traceType == String(Trace::TypeStomp)))
    {
        (void)setSessionMetadata(StateIds::CurrentlyLoadedTraceBankName, Variant(String("Default")));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedTraceProgramName, Variant(trace.getName()));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUuid, meta(StateIds::TraceUuid));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUserName, meta(StateIds::TraceUserName));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceAmp, meta(StateIds::TraceAmplifier));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceCab, meta(StateIds::TraceCabinet));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceMic, meta(StateIds::TraceMicrophone));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceStomp, meta(StateIds::TraceStomp));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceNotes, meta(StateIds::TraceNotes));
    }

    const bool lockStomps = !ignoreLocks && getSessionMetadata(StateIds::SectionLockStomps).getBool();
    const bool lockEq = !ignoreLocks && getSessionMetadata(StateIds::SectionLockEq).getBool();
    const bool lockEffects = !ignoreLocks && getSessionMetadata(StateIds::SectionLockEffects).getBool();
    const auto lockedHost = [&](int h)
    {
        const int section = h >= 0 && h < int(mParameterSection.size()) ? mParameterSection[size_t(h)] : 0;
        return (lockStomps && section == P::stompsSection) || (lockEq && section == P::eqSection) ||
               (lockEffects && section == P::effectsSection);
    };
    const auto isEffectModelKey = [](const String& key)
    {
        return key == StateIds::ReverbAlgorithm || key == StateIds::ChorusModel || key == StateIds::DelayModel ||
               key == StateIds::TremoloModel;
    };
    const auto isStompTraceKey = [](const String& key)
    {
        return key == StateIds::TracerStomp1Trace || key == StateIds::TracerStomp2Trace ||
               key == StateIds::TracerStomp3Trace;
    };
    const Variant empty(String(""));

    if (NeuralTraceManager::isMergedTraceType(traceType.toJuceString()))
    {
        mAmpMode = 3;
        mApplyingTrace = true;
        for (int i = 0; i < trace.getNumParameters() && i < P::numParameters; ++i)
            // A merged trace never sets the global parameters: "UNUSED", the tuner, the gate threshold, the
            // section switches of the pre-EQ, preamp, tone stack, power amp and cabinet, the flanger delay, the
            // output level and the tail spill-over.
            if (!Ferrox::TracerIds::isGlobalParameter(i) && !lockedHost(i))
                setHostValue(i, trace.getParameterValue(i));

        std::vector<std::pair<String, Variant>> entries;
        trace.getMetadataMap().forEachEntry([&](const Ferrox::ParametricComponent::MetadataMap::Entry& entry)
                                            { entries.emplace_back(entry.key, entry.value.value); });
        for (const auto& [key, value] : entries)
        {
            if (mTraceManager.getNonMirroredKeys().contains(key.toJuceString()) ||
                (lockEffects && isEffectModelKey(key)) || (lockStomps && isStompTraceKey(key)))
                continue;
            (void)setProgramMetadataUndoable(key, value);
        }
        (void)setProgramMetadataUndoable(StateIds::TraceName, Variant(trace.getName()));

        const auto embed = [&](const String& key)
        {
            Program slotProgram(mTraceManager.getTraceTemplate());
            const auto& object = trace.getMetadata(key);
            if (object.isObject())
                (void)slotProgram.readFromJSON(object, nullptr);
            (void)setProgramMetadataUndoable(key, Variant(encodeEmbeddedProgram(slotProgram)));
        };
        embed(StateIds::TracerAmpTrace);
        if (!lockStomps)
            for (const auto* key : { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                                     &StateIds::TracerStomp3Trace })
                embed(*key);

        for (const auto* key : { &StateIds::ProfilePack, &StateIds::ProfileName, &StateIds::ProfileReference })
            (void)setProgramMetadataUndoable(*key, empty);
        (void)setSessionMetadata(StateIds::Profile, empty);
        mApplyingTrace = false;
        undoRedoHandler.clear();
        return;
    }

    Program working(mTraceManager.getTraceTemplate());
    if (const auto& object = trace.getMetadata(StateIds::TracerAmpTrace); object.isObject())
        (void)working.readFromJSON(object, nullptr);
    working.setName(trace.getName());
    working.setMetadata(StateIds::TraceMvId, trace.getMetadata(StateIds::TraceMvId));

    const auto sendControls = [&](ProcessorBinders::Id binderId)
    {
        const auto& binder = mBinders[binderId];
        for (int i = 0; i < 15 && i < working.getNumParameters(); ++i)
            if (binder.containsSourceIndex(i))
                setHostValue(binder.getTargetIndex(i), working.getParameterValue(i));
    };
    const auto switchOn = [this](int index) { setHostParameterValue(index, 1.0f, true); };

    if (slot == 4)
    {
        const int oldMode = mAmpMode.exchange(3);
        if (oldMode == 0 || oldMode == 1)
        {
            // Leaving a pack preset: back to the built-in defaults outside the locked sections.
            const auto& toHost = mBinders[ProcessorBinders::packToProgram];
            const auto& toTracer = mBinders[ProcessorBinders::packToTracer];
            for (int i = 0; i <= 217; ++i)
                if (toHost.containsSourceIndex(i))
                    if (const int h = toHost.getTargetIndex(i); !lockedHost(h) && h < mDefaultsProgram.getNumParameters())
                        setHostValue(h, mDefaultsProgram.getParameterDefaultValue(h));

            std::vector<std::pair<String, Variant>> defaults;
            mDefaultsProgram.getMetadataMap().forEachEntry(
                [&](const Ferrox::ParametricComponent::MetadataMap::Entry& entry)
                { defaults.emplace_back(entry.key, entry.value.defaultValue); });
            for (const auto& [key, value] : defaults)
            {
                if (key == StateIds::AmpType || (lockEffects && isEffectModelKey(key)))
                    continue;
                if (toHost.containsSourceName(key))
                    (void)setProgramMetadataUndoable(key, value);
                if (toTracer.containsSourceName(key))
                    (void)mTracer.setMetadata(toTracer.getTargetName(key), value);
            }
            if (!lockStomps)
                for (const auto* key : { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                                         &StateIds::TracerStomp3Trace })
                    (void)setProgramMetadataUndoable(*key, empty);
            (void)setProgramMetadataUndoable(StateIds::AmpType, Variant(StateIds::TracerAmp));
            for (const auto* key : { &StateIds::ProfilePack, &StateIds::ProfileName, &StateIds::ProfileReference })
                (void)setProgramMetadataUndoable(*key, empty);
            (void)setSessionMetadata(StateIds::Profile, empty);
        }
        else if (ampTraceIncludesAmp())
            for (int index : cabinetParameters)
                mSavedCabinetValues[index] = getHostValue(index);

        (void)setProgramMetadataUndoable(StateIds::TracerAmpTrace, Variant(encodeEmbeddedProgram(working)));
        sendControls(ProcessorBinders::ampControl);
        for (const auto* key : describingTraceKeys())
            (void)setProgramMetadataUndoable(*key, meta(*key));
        (void)setProgramMetadataUndoable(StateIds::TraceName, Variant(trace.getName()));

        // An amp-only trace has no cabinet of its own: the user's cabinet settings stay.
        if (ampTraceIncludesAmp())
            for (int index : cabinetParameters)
                if (const auto saved = mSavedCabinetValues.find(index); saved != mSavedCabinetValues.end())
                    setHostValue(index, saved->second);

        if (getHostValue(P::ampStatus) < 0.5f)
            switchOn(P::ampStatus);
    }
    else if (slot >= 1 && slot <= 3)
    {
        static const std::array<const String*, 3> keys { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                                                         &StateIds::TracerStomp3Trace };
        constexpr std::array<ProcessorBinders::Id, 3> binders { ProcessorBinders::stompTrace1,
                                                                ProcessorBinders::stompTrace2,
                                                                ProcessorBinders::stompTrace3 };
        constexpr std::array<int, 3> statusParameters { 162, 168, 174 };
        const auto k = size_t(slot - 1);
        (void)setProgramMetadataUndoable(*keys[k], Variant(encodeEmbeddedProgram(working)));
        sendControls(binders[k]);
        if (getHostValue(statusParameters[k]) < 0.5f || getHostValue(P::stompsStatus) < 0.5f)
            switchOn(statusParameters[k]);
    }

    undoRedoHandler.clear();
}

void BrevantProfilerAudioProcessor::loadTraceFromBank(const String& bankName, const String& programName, int slot)
{
    if (mTraceManager.getRegistrationState() != 2)
        return;
    auto& banks = mTraceManager.getAggregator();
    auto* bank = banks.getProgramBank(banks.indexOfProgramBank(bankName));
    const int index = bank != nullptr ? bank->indexOfProgram(programName) : -1;
    const Program* found = index >= 0 ? bank->getProgram(index) : nullptr;
    if (found == nullptr)
        return;
    // Copied: switching the trace manager's folder below may rebuild the bank the program lives in.
    const Program trace(*found);

    if (!(textOf(trace.getMetadata(StateIds::TraceType)) == String(Trace::TypeStomp)))
    {
        const juce::String traceBankName = bank->getName().toJuceString();
        removeUnsavedCurrentProgram(banks, found);
        mTraceManager.setCurrentFolder(traceBankName);
        if (auto* currentBank = banks.getCurrentProgramBank())
            if (auto* current = currentBank->getCurrentProgram())
                current->resetToDefaults(true);
        const auto meta = [&trace](const String& key) { return Variant(textOf(trace.getMetadata(key))); };
        (void)setSessionMetadata(StateIds::CurrentlyLoadedTraceBankName, Variant(bankName));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedTraceProgramName, Variant(programName));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUuid, meta(StateIds::TraceUuid));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUserName, meta(StateIds::TraceUserName));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceAmp, meta(StateIds::TraceAmplifier));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceCab, meta(StateIds::TraceCabinet));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceMic, meta(StateIds::TraceMicrophone));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceStomp, meta(StateIds::TraceStomp));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceNotes, meta(StateIds::TraceNotes));
    }
    loadTrace(trace, slot, false, false);
}

//==============================================================================
void BrevantProfilerAudioProcessor::refreshUsageReport()
{
    if (mOnlineManager == nullptr)
        return;
    const auto text = [this](const String& key) { return textOf(getProgramMetadata(key)).toJuceString().toStdString(); };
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

    const bool ampSlot = textOf(getProgramMetadata(StateIds::AmpType)) == StateIds::TracerAmp &&
                         !(mAmpTraceProgram.getName() == String("Default")) && getHostValue(P::ampStatus) >= 0.5f &&
                         !textOf(getProgramMetadata(StateIds::TracerAmpTrace)).isNullOrEmpty();
    inputs.slots[0] = { ampSlot, slotText(mAmpTraceProgram, Trace::UserId),
                        slotText(mAmpTraceProgram, Trace::TraceType), text(StateIds::TraceMvId) };
    const std::array<const Program*, 3> stomps { &mStomp1TraceProgram, &mStomp2TraceProgram, &mStomp3TraceProgram };
    const std::array<const String*, 3> keys { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                                              &StateIds::TracerStomp3Trace };
    constexpr std::array<int, 3> status { 162, 168, 174 };
    for (size_t k = 0; k < 3; ++k)
    {
        const bool inUse = !(stomps[k]->getName() == String("Default")) && getHostValue(status[k]) >= 0.5f &&
                           !textOf(getProgramMetadata(*keys[k])).isNullOrEmpty();
        inputs.slots[k + 1] = { inUse, slotText(*stomps[k], Trace::UserId), slotText(*stomps[k], Trace::TraceType),
                                slotText(*stomps[k], Trace::TraceMvId) };
    }

    auto& record = mUsageContent.getWritable();
    record = {};
    record.mPluginInstanceId = std::int32_t(mReportIdentity[1]);
    record.mEditorOpen = mEditorOpen;
    record.mUserEmail = account->getLoggedUserEmail().toStdString();
    record.mSystemInformationWrapperType = std::int32_t(mReportIdentity[2]);
    record.mSystemInformationOsType = std::int32_t(mReportIdentity[3]);
    record.mSystemInformationHostType = std::int32_t(mReportIdentity[4]);
    UsageReportBuilder::build(inputs, record);
    mUsageContent.publish();
}

void BrevantProfilerAudioProcessor::buildUsageReport(int numSamples) noexcept
{
    mBlockReport = mUsageContent.acquire();
    mBlockReport.mTimestampMs = juce::Time::currentTimeMillis();
    mBlockReport.mSampleRate = std::int32_t(getSampleRate());
    mBlockReport.mNumSamples = numSamples;
    if (mPreviewActive.load(std::memory_order_relaxed))
    {
        mBlockReport.mUsageEntities[0] = mProductEntity;
        mBlockReport.mNumUsageEntities = 1;
        mBlockReport.mContentFlags =
            (1 << UsageReportBuilder::bitTraceInUse) | (1 << UsageReportBuilder::bitOwnOrNoTrace);
    }
    mOnlineManager->enqueueReport(mBlockReport);
}

//==============================================================================
void BrevantProfilerAudioProcessor::trackInputPeak(const float* left, int n) noexcept
{
    float peak = mInputPeak.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(left[i]));
    mInputPeak.store(peak, std::memory_order_relaxed);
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

bool BrevantProfilerAudioProcessor::isTracerAmpSelected() const
{
    // The framework's metadata lookup is not const; it changes nothing.
    return const_cast<BrevantProfilerAudioProcessor*>(this)->isTracerAmpSelected();
}

bool BrevantProfilerAudioProcessor::ampTraceIncludesAmp() const
{
    return const_cast<BrevantProfilerAudioProcessor*>(this)->ampTraceIncludesAmp();
}

const Program* BrevantProfilerAudioProcessor::getTraceSlotProgram(const juce::String& slotKey) const
{
    const Program& slot = getTraceSlotProgram(String(slotKey));
    // A slot holding the bare template (named "Default", no model) has nothing loaded.
    const bool empty =
        slot.getName() == String("Default") && textOf(slot.getMetadata(String(Trace::TraceData))).isNullOrEmpty();
    return empty ? nullptr : &slot;
}

void BrevantProfilerAudioProcessor::loadTraceIntoSlot(const juce::String& bankName, const juce::String& programName,
                                                      int slot)
{
    loadTraceFromBank(String(bankName), String(programName), slot);
}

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

Ferrox::ProgrammableComponent* BrevantProfilerAudioProcessor::getTremoloEngine(int index)
{
    switch (index)
    {
        case 0:
            return &mTremoloLeft;
        case 1:
            return &mTremoloRight;
        case 2:
            return &mMultimodeTremolo;
        default:
            return nullptr;
    }
}

//==============================================================================
// The tremolo tap: the message thread leaves the rate in an atomic, the audio thread hands it to the engines.
float BrevantProfilerAudioProcessor::tapTremoloRate(float rateHz, bool digitalModel)
{
    if (!std::isfinite(rateHz) || rateHz <= 0.0f)
        return -1.0f;
    mTappedTremoloRateHz.store(rateHz, std::memory_order_release);
    // The ranges are fixed at construction, so reading them here races with nothing.
    const Ferrox::ProgrammableComponent& playing =
        digitalModel ? static_cast<const Ferrox::ProgrammableComponent&>(mTremoloLeft) : mMultimodeTremolo;
    return playing.getParameterRange(digitalModel ? classicTremoloRateIndex : multimodeTremoloRateIndex)
        .toNormalised(rateHz, true);
}

void BrevantProfilerAudioProcessor::applyTappedTremoloRate() noexcept
{
    if (mTappedTremoloRateHz.load(std::memory_order_relaxed) <= 0.0f)
        return;
    const float rateHz = mTappedTremoloRateHz.exchange(0.0f, std::memory_order_acquire);
    if (rateHz <= 0.0f)
        return;
    (void)mTremoloLeft.setParameterValueInUnits(classicTremoloRateIndex, rateHz);
    (void)mTremoloRight.setParameterValueInUnits(classicTremoloRateIndex, rateHz);
    (void)mMultimodeTremolo.setParameterValueInUnits(multimodeTremoloRateIndex, rateHz);
}

//==============================================================================
void BrevantProfilerAudioProcessor::loadBankProgram(int bankIndex, int programIndex)
{
    auto& banks = getProgramBankAggregator();
    auto* bank = banks.getProgramBank(bankIndex);
    auto* target = bank != nullptr ? bank->getProgram(programIndex) : nullptr;
    if (target == nullptr)
        return;
    const juce::String bankName = bank->getName().toJuceString();
    const juce::String programName = target->getName().toJuceString();

    removeUnsavedCurrentProgram(banks, target);
    setCurrentFolder(bankName);
    if (auto* current = findCurrentProgram())
        current->resetToDefaults(true);
    ProgramManager::selectProgram(programName, true);

    if (mAmpMode.load() == 3)
    {
        const auto meta = [this](const juce::String& key)
        { return Variant(textOf(mAmpTraceProgram.getMetadata(String(key)))); };
        (void)setSessionMetadata(StateIds::CurrentlyLoadedTraceBankName, Variant(mAmpTraceProgram.getBankName()));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedTraceProgramName, Variant(mAmpTraceProgram.getName()));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUuid, meta(Trace::TraceUuid));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUserName, meta(Trace::User));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceAmp, meta(Trace::Amplifier));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceCab, meta(Trace::Cabinet));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceMic, meta(Trace::Microphone));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceStomp, meta(Trace::Stomp));
        (void)setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceNotes, meta(Trace::Notes));
    }
    else
        resetSessionMetadata();
}

void BrevantProfilerAudioProcessor::createProgramToSave(Program& result)
{
    result = mProgram;
    if (const auto* current = findCurrentProgram())
    {
        for (int i = 0; i < current->getNumParameters(); ++i)
        {
            const int index = result.indexOfParameter(current->getParameterName(i));
            if (index >= 0)
                result.setValue(index, current->getParameterValue(i));
        }
        current->getMetadataMap().forEachEntry([&](const Ferrox::ParametricComponent::MetadataMap::Entry& entry)
                                               { result.setMetadata(entry.key, entry.value.value); });
    }

    const std::array<std::pair<const String*, const Program*>, 4> slots { {
        { &StateIds::TracerAmpTrace, &mAmpTraceProgram },
        { &StateIds::TracerStomp1Trace, &mStomp1TraceProgram },
        { &StateIds::TracerStomp2Trace, &mStomp2TraceProgram },
        { &StateIds::TracerStomp3Trace, &mStomp3TraceProgram },
    } };
    for (const auto& [key, slot] : slots)
    {
        Variant object;
        slot->writeToJSON(object);
        result.setMetadata(*key, object);
    }

    const std::array<std::pair<const juce::String*, const String*>, 7> described { {
        { &Trace::InstrumentType, &StateIds::TraceInstrumentType },
        { &Trace::GainType, &StateIds::TraceGainType },
        { &Trace::Notes, &StateIds::TraceNotes },
        { &Trace::Amplifier, &StateIds::TraceAmplifier },
        { &Trace::Cabinet, &StateIds::TraceCabinet },
        { &Trace::Microphone, &StateIds::TraceMicrophone },
        { &Trace::Stomp, &StateIds::TraceStomp },
    } };
    for (const auto& [from, to] : described)
        result.setMetadata(*to, Variant(textOf(mAmpTraceProgram.getMetadata(String(*from)))));
    result.setMetadata(StateIds::TraceType,
                       Variant(String(NeuralTraceManager::toMergedTraceType(
                           textOf(mAmpTraceProgram.getMetadata(StateIds::TraceType)).toJuceString()))));
}

Program* BrevantProfilerAudioProcessor::currentTraceProgram() noexcept
{
    // The registration thread owns the trace banks until it has finished.
    if (mTraceManager.getRegistrationState() != 2)
        return nullptr;
    auto* bank = mTraceManager.getAggregator().getCurrentProgramBank();
    return bank != nullptr ? bank->getCurrentProgram() : nullptr;
}
