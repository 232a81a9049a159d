/*
 * Routes every parameter and metadata change to the place that can take it, and copies what
 * belongs to the loaded trace into the trace program. A parameter change takes two steps:
 * onParameterChanged() feeds the sound through an atomic gain, the hand-over slots or the staging
 * worker, while onParameterStored() handles section switches, the usage report and the mirror.
 * Program metadata is translated into slots or chain metadata first and mirrored last; session
 * metadata is never mirrored here. Until the trace registration state is 2, mirrored values wait
 * in mKeptTraceValues, and mirrorKeptTraceValues() replays them once.
 */
#include "processor/BrevantProfilerAudioProcessor.h"

#include "core/JSON.h"
#include "framework/ImpulseResponseFileCheck.h"
#include "framework/StateIds.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "processor/MetadataValues.h"

#include <algorithm>
#include <cmath>

// The dispatch of parameter, program-metadata and session-metadata changes to the chain and its hand-over.

namespace
{
using Ferrox::Program;
using Ferrox::String;
using Ferrox::Variant;
using MetadataValues::textOf;
namespace P = ProgramParameters;
using MetadataValues::numberOf;
namespace Chain = Ferrox::TracerIds::Chain;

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
    // Digital and unknown texts both end here; applyDelayModel() then writes no "Model" text and
    // the delays keep the one they have.
    return nullptr;
}

// A null result means the same as in the delay lookup: the caller leaves the player's model as it
// is.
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
} // namespace

//==============================================================================
void BrevantProfilerAudioProcessor::mirrorParameter(int index, float value, Ferrox::juce_ext::ProgramWriteScope& writer)
{
    // While a trace is being applied its values come back through this path, and writing them
    // again would make the trace program a target of its own loading.
    if (mApplyingTrace || P::isMirrorExcluded(index))
        return;
    if (mTraceManager.getRegistrationState() != 2)
    {
        // The bit marks that this index was changed, since a stored 0 could not be told from an
        // untouched entry. Repeated changes overwrite each other, so only the last value is
        // replayed. There is no range check here; the one in onParameterStored() keeps this access
        // inside the array.
        mKeptTraceValues.values[(size_t)index] = value;
        mKeptTraceValues.kept.set((size_t)index);
        return;
    }
    // Without a current trace program the value is dropped, not kept for later. The writer scope
    // is passed in, so the caller must already hold it.
    if (auto* program = currentTraceProgram(writer))
        if (program->isValidParameterIndex(index))
            program->setValue(index, value);
}

// Unlike mirrorParameter(), this does not look at mApplyingTrace or at the excluded keys;
// onProgramMetadataChanged() checks both before calling.
void BrevantProfilerAudioProcessor::mirrorMetadata(const String& key, const Variant& value,
                                                   Ferrox::juce_ext::ProgramWriteScope& writer)
{
    if (mTraceManager.getRegistrationState() != 2)
    {
        // One entry per key: a repeated key gets its value replaced in place. The replay therefore
        // runs in the order in which keys were first seen, each with its latest value.
        auto& kept = mKeptTraceValues.metadata;
        const auto same =
            std::find_if(kept.begin(), kept.end(), [&key](const auto& entry) { return entry.first == key; });
        if (same != kept.end())
            same->second = value;
        else
            kept.emplace_back(key, value);
        return;
    }
    if (auto* program = currentTraceProgram(writer))
        program->setMetadata(key, value);
}

void BrevantProfilerAudioProcessor::mirrorKeptTraceValues(Ferrox::juce_ext::ProgramWriteScope& writer)
{
    // Called before the registration state turns 2, so the bank is reached without currentTraceProgram().
    auto* bank = mTraceManager.getAggregator(writer).getCurrentProgramBank();
    auto* program = bank != nullptr ? bank->getCurrentProgram() : nullptr;
    if (program != nullptr)
    {
        // Only marked indices are written, so parameters nobody touched while waiting keep what
        // the trace program holds. Parameters go first, then metadata.
        for (int i = 0; i < P::numParameters; ++i)
            if (mKeptTraceValues.kept.test((size_t)i) && program->isValidParameterIndex(i))
                program->setValue(i, mKeptTraceValues.values[(size_t)i]);
        for (const auto& [key, value] : mKeptTraceValues.metadata)
            program->setMetadata(key, value);
    }
    // Cleared even when there was no bank or program to write to, so that old values cannot reach
    // a program selected later.
    mKeptTraceValues = {};
}

void BrevantProfilerAudioProcessor::onParameterChanged(int index, float value) noexcept
{
    if (index < 0 || index >= P::numParameters || P::isInertSwitch(index))
        return;

    // Plain stores only: the hand-over gives the value to the chain at the start of the next block (on the
    // audio thread, the block this change belongs to), the output gain is an atomic, and what rebuilds a
    // cabinet's response or switches a neural player goes to the parameter worker.
    switch (index)
    {
        case P::outputLevel:
            // Maps 0..1 linearly onto -24..+24 dB and then to a factor: 0.5 gives 0 dB and a gain
            // of 1, 0.75 gives 12 dB and about 3.98. Relaxed order is enough because no other data
            // is published with this value.
            mOutputGain.store(std::pow(10.0f, (-24.0f + 48.0f * value) / 20.0f), std::memory_order_relaxed);
            return;
        case P::ampStatus:
            // A trace amp keeps playing when the modelled amp is switched off.
            if (!(mAmpMode.load() == 1 && value < 0.5f))
                postParameterStaging(index, value);
            return;
        default:
            if (isStagedParameter(index))
                postParameterStaging(index, value);
            else
                mHandover.post(index, value);
            return;
    }
}

// Answers whether sending the value again would change nothing. The tests must follow the same
// routes as onParameterChanged(): a parameter moved there from the hand-over to staging must move
// here too, or the wrong store is asked.
bool BrevantProfilerAudioProcessor::chainHoldsValue(int index, float value) const noexcept
{
    // Where onParameterChanged() hands a value: an inert switch reaches nothing, the output gain is stored again
    // at no cost.
    if (index < 0 || index >= P::numParameters || P::isInertSwitch(index))
        return true;
    if (index == P::outputLevel)
        return false;
    if (index == P::ampStatus || isStagedParameter(index))
        return isStagingPosted(index, value);
    return mHandover.holds(index, value);
}

// The receiving end of postParameterStaging(). The index is the processor's own, while the tracer
// numbers its parameters differently, so the binder translates it first.
void BrevantProfilerAudioProcessor::onParameterStaged(int index, float value)
{
    mChain.tracer.setParameterValue(mBinders[ProcessorBinders::tracer].getTargetIndex(index), value);
}

// Touches neither the hand-over nor the staging itself; it deals with what a stored value means
// for the rest of the state. The mirror comes last, after the section switches have been dealt
// with.
void BrevantProfilerAudioProcessor::onParameterStored(int index, float value,
                                                      Ferrox::juce_ext::ProgramWriteScope& writer)
{
    if (index < 0 || index >= P::numParameters)
        return;

    // The switches of the trace slots decide which traces the usage record counts.
    if (index == P::ampStatus || index == P::tracerStomp1Status || index == P::tracerStomp2Status ||
        index == P::tracerStomp3Status)
        refreshUsageReport();

    if (P::isStompSwitch(index))
        switchOnStompsSection(value);
    switch (index)
    {
        case P::delayStatus:
        case P::reverbStatus:
        case P::chorusStatus:
        case P::flangerStatus:
        case P::phaserStatus:
        case P::tremoloStatus:
        case P::spaceReverbStatus:
        case P::doublerStatus:
            ensureEffectsSectionOn(value);
            break;
        default:
            break;
    }

    mirrorParameter(index, value, writer);
}

// Decides between the two routes for both onParameterChanged() and chainHoldsValue(), so a change
// here moves a parameter in both at once.
bool BrevantProfilerAudioProcessor::isStagedParameter(int index) const noexcept
{
    namespace T = Ferrox::tracer;
    // The trace stomps' switches (and the amp switch, above) reach the neural players, which take their settings
    // off the audio thread.
    if (index == P::tracerStomp1Status || index == P::tracerStomp2Status || index == P::tracerStomp3Status)
        return true;
    // Has to come before the range test below, because a target index is only meaningful for a
    // parameter the tracer really receives.
    if (!isTracerBound(index))
        return false;
    // The cabinets' settings but their switches: a microphone move blends and resamples a response, and the
    // settings of one cabinet path are read together, by one writer, the worker.
    const int target = mBinders[ProcessorBinders::tracer].getTargetIndex(index);
    // The range includes cabMicXIndex and excludes cabsBalanceIndex. The two cabinet switches lie
    // apart from it by name and go through the hand-over, as does the balance.
    return target >= T::cabMicXIndex && target < T::cabsBalanceIndex && target != T::cabStatusIndex &&
           target != T::cab2StatusIndex;
}

// A source index may be known to several binders, and the earliest in the chain takes it. Being
// listed in the tracer's binder is therefore not enough: none of the four earlier ones may claim
// the index.
bool BrevantProfilerAudioProcessor::isTracerBound(int index) const noexcept
{
    using namespace ProcessorBinders;
    // The binder chain asks the delays, the reverbs and the space reverb first.
    for (Id before : { pingPongDelay, multimodeDelay, reverb, spaceReverb })
        if (mBinders[size_t(before)].containsSourceIndex(index))
            return false;
    return mBinders[size_t(tracer)].containsSourceIndex(index);
}

// Reads the model back from the program metadata, not from an argument, so the new text must
// already be stored when this is called.
void BrevantProfilerAudioProcessor::applyDelayModel()
{
    const String model = textOf(getProgramMetadata(StateIds::DelayModel));
    const bool digital = model == StateIds::DelayModelDigital;
    // The flag and the model texts are set before the slot is posted at the end, so that they are
    // in place when the hand-over handles it.
    mHandover.setDelayModelDigital(digital);

    if (!digital)
        if (const char* name = multimodeDelayModel(model))
            for (auto* delay :
                 { &mChain.multimodeDelayPreLeft, &mChain.multimodeDelayPreRight, &mChain.multimodeDelayPost })
                (void)delay->setMetadata(String("Model"), Variant(String(name)));

    // Only a change that crosses between the Digital model and the others resets the six delays.
    const bool crossed = digital != (mCurrentDelayModel == StateIds::DelayModelDigital);
    // From Digital to Analog the comparison is false against true, so the model is remembered and
    // the slot carries 1. From Analog to Cassette it is false against false: the slot carries 0
    // and mCurrentDelayModel stays at Analog, which is enough here because it is only compared
    // with Digital.
    if (crossed)
        mCurrentDelayModel = model;
    mHandover.postExtra(ChainParameterHandover::delayModelSlot, crossed ? 1.0f : 0.0f);
}

// Works like applyDelayModel() but with one player and no reset: the slot value is a constant 0,
// so the post itself is the message.
void BrevantProfilerAudioProcessor::applyTremoloModel()
{
    const String model = textOf(getProgramMetadata(StateIds::TremoloModel));
    const bool digital = model == StateIds::TremoloModelDigital;
    mHandover.setTremoloModelDigital(digital);
    if (!digital)
        if (const char* name = multimodeTremoloModel(model))
            (void)mChain.multimodeTremolo.setMetadata(String("Model"), Variant(String(name)));
    mHandover.postExtra(ChainParameterHandover::tremoloModelSlot, 0.0f);
}

// Follows the tremolo's pattern: flag, then model text unless Digital, then the slot. The text is
// again read from the stored metadata.
void BrevantProfilerAudioProcessor::applyChorusModel()
{
    const String model = textOf(getProgramMetadata(StateIds::ChorusModel));
    const bool digital = model == StateIds::ChorusModelDigital;
    mHandover.setChorusModelDigital(digital);
    if (!digital)
        if (const char* name = multimodeChorusModel(model))
            (void)mChain.multimodeChorus.setMetadata(String("Model"), Variant(String(name)));
    mHandover.postExtra(ChainParameterHandover::chorusModelSlot, 0.0f);
}

// The branches translate the value for the chain; the common tail then mirrors the value as it was
// received. Keys without a branch go straight to that tail.
void BrevantProfilerAudioProcessor::onProgramMetadataChanged(const String& key, const Variant& value)
{
    if (key == StateIds::ReverbAlgorithm)
    {
        const String text = textOf(value);
        // The negative start value means "not recognised". The three algorithms map to the middles
        // of three equal parts of 0..1, that is 1/6, 1/2 and 5/6. A value that is not a string, or
        // is empty, counts as LongPlate.
        float c = -1.0f;
        if (!value.isString() || text.isNullOrEmpty() || text == StateIds::LongPlate)
            c = 1.0f / 6.0f;
        else if (text == StateIds::Plate)
            c = 0.5f;
        else if (text == StateIds::Hall)
            c = 5.0f / 6.0f;
        // An unknown algorithm text posts nothing, so the reverb keeps its present one.
        if (c >= 0.0f)
            mHandover.postExtra(ChainParameterHandover::reverbAlgorithmSlot, c);
    }
    else if (key == StateIds::Routing)
    {
        String routing = textOf(value);
        if (!routing.isNullOrEmpty())
        {
            // A session lock overrides the program's routing: with the lock at Mono, a program
            // asking for Stereo still posts Mono and sets mRoutingMode to 0. Only the local copy
            // is replaced, so the mirror below still receives the program's own choice.
            const String locked = textOf(getSessionMetadata(StateIds::LockedRouting));
            if (!(locked == StateIds::LockedRoutingNone))
                routing = locked;
            if (routing == StateIds::Mono)
            {
                mHandover.postExtra(ChainParameterHandover::tracerChannelModeSlot, float(Ferrox::AudioProcessor::Mono));
                mRoutingMode = 0;
            }
            else if (routing == StateIds::MonoStereo)
            {
                mHandover.postExtra(ChainParameterHandover::tracerChannelModeSlot,
                                    float(Ferrox::AudioProcessor::MonoToStereo));
                mRoutingMode = 1;
            }
            else if (routing == StateIds::Stereo)
            {
                mHandover.postExtra(ChainParameterHandover::tracerChannelModeSlot,
                                    float(Ferrox::AudioProcessor::Stereo));
                mRoutingMode = 2;
            }
            else
                mRoutingMode = 0;
        }
    }
    else if (key == StateIds::TempoBpm)
    {
        // Only the standalone application takes its tempo from the metadata; otherwise the key is
        // just mirrored.
        if (mStandalone && value.isNumber())
            mHandover.postExtra(ChainParameterHandover::tempoSlot, numberOf(value));
    }
    else if (key == StateIds::AmpType)
    {
        const String type = textOf(value);
        if (!(type == mCurrentAmpType))
        {
            // Posted before the tracer is told its new amp type, and only on a real change:
            // loading another program with the same type asks for no fade.
            mHandover.postExtra(ChainParameterHandover::ampFadeSlot, 1.0f);
            mCurrentAmpType = type;
        }
        // Every text other than BrevantAmp, an empty one included, selects the neural tracer. This
        // is set even when the type has not changed.
        const bool brevant = type == StateIds::BrevantAmp;
        (void)mChain.tracer.setMetadata(Chain::PlayerAmpType, Variant(brevant ? Chain::PlayerAmpTypeBrevantTracer
                                                                        : Chain::PlayerAmpTypeNeuralTracer));
        if (brevant)
            resetSessionMetadata();
    }
    else if (key == StateIds::TracerAmpCabIRMode1 || key == StateIds::TracerAmpCabIRMode2)
    {
        // Anything but External counts as Internal, so a missing or unknown text falls back to the
        // internal cabinet.
        const bool external = textOf(value) == StateIds::TracerAmpCabIRModeExternal;
        const String& tracerKey =
            key == StateIds::TracerAmpCabIRMode1 ? Chain::NeuralTracerAmpCabIRMode1 : Chain::NeuralTracerAmpCabIRMode2;
        (void)mChain.tracer.setMetadata(tracerKey, Variant(external ? Chain::NeuralTracerAmpCabIRModeExternal
                                                              : Chain::NeuralTracerAmpCabIRModeInternal));
    }
    else if (key == StateIds::TracerAmpInternalCabIR1 || key == StateIds::TracerAmpInternalCabIR2)
    {
        // The keys count the cabinets from 1, the tracer from 0.
        mChain.tracer.setInternalCabinet(key == StateIds::TracerAmpInternalCabIR1 ? 0 : 1,
                                   mCabinetManager.getCabinet(textOf(value).toJuceString()));
    }
    else if (key == StateIds::TracerAmpExternalCabIR1 || key == StateIds::TracerAmpExternalCabIR2)
    {
        const String& tracerKey = key == StateIds::TracerAmpExternalCabIR1 ? Chain::NeuralTracerAmpExternalCabIR1
                                                                           : Chain::NeuralTracerAmpExternalCabIR2;
        // Only what can play reaches the chain; the views check the same before they write.
        const String path = textOf(value);
        // An empty reason means the file can play. The file check is skipped for an empty path,
        // which is a normal "no response chosen" and must not be logged as a failure.
        const auto why = path.isNullOrEmpty() ? juce::String() : whyImpulseResponseCannotPlay(path.toJuceString());
        if (!path.isNullOrEmpty() && why.isEmpty())
            (void)mChain.tracer.setMetadata(tracerKey, Variant(path));
        else
        {
            if (!path.isNullOrEmpty())
                juce::Logger::writeToLog("Brevant: ignored the impulse response \"" + path.toJuceString() +
                                         "\": " + why.fromFirstOccurrenceOf("Error: ", false, false));
            (void)mChain.tracer.setMetadata(tracerKey, Variant(String("")));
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
        // The banks are locked only now, after the branches have run, so this scope is not held
        // while traces or models are applied. It must outlive the mirrorMetadata() call that uses
        // it.
        auto scope = mTraceManager.lockBanks();
        mirrorMetadata(key, value, scope);
    }
    refreshUsageReport();
}

// Slots carry floats, so the boolean keys are posted as 1 or 0. The transposer algorithm is the
// exception: it goes directly to both transposers, which must be given the same value.
void BrevantProfilerAudioProcessor::onSessionMetadataChanged(const String& key, const Variant& value)
{
    if (key == StateIds::InputLevel)
    {
        // Uses the output level's curve with a factor of 2 on top: 0.5 gives 0 dB and a gain of 2,
        // 0.25 gives -12 dB and about 0.5. A value that is not a number leaves the gain alone.
        if (value.isNumber())
            mInputGain.store(2.0f * std::pow(10.0f, (-24.0f + 48.0f * numberOf(value)) / 20.0f));
    }
    else if (key == StateIds::Profile)
    {
        Variant json;
        if (!Ferrox::JSON::parse(textOf(value), json).ok)
            return;
        // The profile is read into a copy of the template, so a text that fails to parse or to fit
        // returns early with the template and the loaded program untouched.
        Program preset(mProfilesManager->getTemplateProgram());
        if (!preset.readFromJSON(json, nullptr).ok)
            return;
        Ferrox::Result result = Ferrox::Result::success();
        loadProgram(result, preset, false, true);
    }
    else if (key == StateIds::TunerMute)
        mHandover.postExtra(ChainParameterHandover::tunerMuteSlot, value.getBool() ? 1.0f : 0.0f);
    else if (key == StateIds::TunerFrequency)
        mHandover.postExtra(ChainParameterHandover::tunerFrequencySlot, numberOf(value));
    else if (key == StateIds::TunerSensitivity)
        mHandover.postExtra(ChainParameterHandover::tunerSensitivitySlot, numberOf(value));
    else if (key == StateIds::CurrentlyLoadedTraceBankName)
        mTraceManager.selectProgramBank(textOf(value).toJuceString(), false);
    else if (key == StateIds::CurrentlyLoadedTraceProgramName)
        mTraceManager.selectProgram(textOf(value).toJuceString(), false);
    else if (key == StateIds::TransposeShift)
        mHandover.postExtra(ChainParameterHandover::transposeShiftSlot, numberOf(value));
    else if (key == StateIds::TransposeSemitoneMode)
        mHandover.postExtra(ChainParameterHandover::transposeSemitoneSlot, value.getBool() ? 1.0f : 0.0f);
    else if (key == StateIds::TransposeAlgorithm)
    {
        (void)mChain.transposerLeft.setMetadata(String("Algorithm"), value);
        (void)mChain.transposerRight.setMetadata(String("Algorithm"), value);
    }
}
