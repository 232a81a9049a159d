/*
 * Moves neural traces between the trace banks, the current program, the four slot programs and the
 * audio chain. loadTraceFromBank finds a trace and passes a copy to loadTrace, which writes it
 * into the current program's metadata as encoded text. applyAmpTrace and applyStompTrace decode
 * such text into a slot program and feed the tracer from it. The mApplyingTrace flag and the
 * fromPreset argument keep them from storing the trace in the trace bank's current program as
 * well. The preview player is separate: it is fed key by key under its own lock.
 */
#include "processor/BrevantProfilerAudioProcessor.h"

#include "content/ProfileTemplate.h"
#include "framework/StateIds.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "processor/MetadataValues.h"
#include "processor/TraceSlotTables.h"

#include <mutex>

// The four trace slots (amp, stomps 1 to 3), the tracer preview player's metadata and the loading of traces
// from the trace banks.

namespace
{
using Ferrox::Program;
using Ferrox::String;
using Ferrox::Variant;
using MetadataValues::textOf;
namespace P = ProgramParameters;
namespace Chain = Ferrox::TracerIds::Chain;
namespace Trace = Ferrox::TracerIds::Trace;
} // namespace

//==============================================================================
void BrevantProfilerAudioProcessor::setTracerPreviewSuspended(bool suspended)
{
    // Lifting the suspension does not start a preview by itself: one must have been requested.
    // Without a tracing manager the preview stays inactive.
    mPreviewActive = !suspended && mTracingManager != nullptr && mTracingManager->isPreviewRequested();
}

void BrevantProfilerAudioProcessor::startTracerFade() noexcept
{
    // The amp and the stomp slots share this fade; applyStompTrace posts it too.
    mHandover.postExtra(ChainParameterHandover::ampFadeSlot, 1.0f);
}

void BrevantProfilerAudioProcessor::startPreviewFade() noexcept
{
    // The player has no model to fade while the processor is being built.
    if (mPreviewFadesReady)
        mHandover.postExtra(ChainParameterHandover::previewFadeSlot, 1.0f);
}

// Fills a slot from embedded text and reports whether the text held a JSON object. The caller uses
// the answer to choose between feeding the slot and emptying the tracer's model.
bool BrevantProfilerAudioProcessor::fillTraceSlot(Program& slot, const String& text)
{
    const auto json = decodeEmbeddedProgram(text);
    // Starting from the template means that undecodable or empty text resets the slot, and that a
    // partial trace inherits nothing from the one before it.
    Program filled(mTraceManager.getTraceTemplate());
    const bool decoded = json.isObject();
    if (decoded)
        (void)filled.readFromJSON(json, nullptr);
    // The slot is replaced in one assignment after reading, so it does not pass through a
    // half-read state on the way.
    slot = filled;
    return decoded;
}

namespace
{
/** The chain keys one trace slot feeds. */
struct SlotKeys
{
    // The fields point to the key strings and do not own them.
    const String* modelData;
    // Null for the stomp slots, which have no such key; feedSlot then skips the type.
    const String* traceType;
    const String* tonestack;
    const String* spectrum;
};

const SlotKeys ampSlotKeys { &Chain::NeuralTracerAmpNamModelData, &Chain::NeuralTracerAmpTraceType,
                             &Chain::NeuralTracerAmpTonestackModel, &Chain::NeuralTracerAmpCompensationSpectrum };
// Ordered stomp 1, 2, 3, to match the index that applyStompTrace works out from the metadata key.
const std::array<SlotKeys, 3> stompSlotKeys { {
    { &Chain::NeuralTracerStomp1NamModelData, nullptr, &Chain::NeuralTracerStomp1TonestackModel,
      &Chain::NeuralTracerStomp1CompensationSpectrum },
    { &Chain::NeuralTracerStomp2NamModelData, nullptr, &Chain::NeuralTracerStomp2TonestackModel,
      &Chain::NeuralTracerStomp2CompensationSpectrum },
    { &Chain::NeuralTracerStomp3NamModelData, nullptr, &Chain::NeuralTracerStomp3TonestackModel,
      &Chain::NeuralTracerStomp3CompensationSpectrum },
} };

// Passes a slot's model, type, tone stack and compensation spectrum to the tracer. A null slot
// unloads it: model and spectrum are sent as empty text and the tone stack returns to the default
// model, so nothing of the old trace remains in those three.
void feedSlot(Ferrox::BrevantTracer& tracer, const SlotKeys& keys, const Program* slot)
{
    // Returns an empty string for a null slot, which lets the calls below share one path for
    // loading and unloading.
    const auto meta = [slot](const juce::String& key)
    { return slot != nullptr ? textOf(slot->getMetadata(String(key))).toJuceString() : juce::String(); };

    (void)tracer.setMetadata(*keys.modelData,
                             Variant(String(TraceSlotTables::decodeBase64Text(meta(Trace::TraceData)))));
    // The type is sent when the slot has a key for it and the stored type translates to a player
    // type. Otherwise the tracer keeps the type it had, on unloading too.
    if (keys.traceType != nullptr && slot != nullptr)
        if (const auto type = TraceSlotTables::playerTraceType(meta(Trace::TraceType)); type.isNotEmpty())
            (void)tracer.setMetadata(*keys.traceType, Variant(String(type)));
    (void)tracer.setMetadata(*keys.tonestack,
                             Variant(String(TraceSlotTables::translateTonestackModel(
                                 slot != nullptr ? meta(Trace::TonestackModel) : Trace::DefaultTonestackModel))));
    (void)tracer.setMetadata(*keys.spectrum, Variant(String(meta(Trace::CompensationSpectrum))));
}
} // namespace

// Translates one trace key into the matching key of the preview player. Changes to the model, the
// tone stack or the compensation spectrum post a fade before the new value is set; the other keys
// are set without one. A key not listed here is ignored.
void BrevantProfilerAudioProcessor::forwardPreviewMetadata(const String& key, const Variant& value)
{
    namespace Player = Ferrox::TracerIds::Player;
    const juce::String name = key.toJuceString();
    // Held for the whole dispatch, so that each change to the player's metadata happens under the
    // preview lock.
    const std::lock_guard<std::mutex> lock(mChain.getPreviewLock());
    if (name == Trace::TraceData)
    {
        startPreviewFade();
        // The tracer hands a fresh model as JSON text and a stored one as Base64.
        const String text = textOf(value);
        // The first character is enough to tell the forms apart, because an opening brace does not
        // occur in Base64. Empty text goes through as it is and is not decoded.
        const bool plain = text.isNullOrEmpty() || text.startsWithChar(U'{');
        (void)mChain.previewPlayer.setMetadata(
            Player::NamModelData,
            Variant(plain ? text : String(TraceSlotTables::decodeBase64Text(text.toJuceString()))));
    }
    else if (name == Trace::TraceType)
    {
        // An unknown type translates to an empty string, and the player then keeps its present
        // type.
        if (const auto type = TraceSlotTables::playerTraceType(textOf(value).toJuceString()); type.isNotEmpty())
            (void)mChain.previewPlayer.setMetadata(Player::TraceType, Variant(String(type)));
    }
    else if (name == Trace::TonestackModel)
    {
        startPreviewFade();
        (void)mChain.previewPlayer.setMetadata(
            Player::TonestackModel,
            Variant(String(TraceSlotTables::translatePreviewTonestackModel(textOf(value).toJuceString()))));
    }
    else if (name == Trace::CompensationSpectrum)
    {
        startPreviewFade();
        (void)mChain.previewPlayer.setMetadata(Player::CompensationSpectrum, value);
    }
    else if (name == Trace::ProcessedTracerAudioFileSpectrum)
        (void)mChain.previewPlayer.setMetadata(Player::ProcessedTracerAudioFileSpectrum, value);
    else if (name == Trace::CabMatchingAudioFileStartTime)
        (void)mChain.previewPlayer.setMetadata(Player::CabMatchingAudioFileStartTime, value);
    else if (name == Trace::CabMatchingAudioFileEndTime)
        (void)mChain.previewPlayer.setMetadata(Player::CabMatchingAudioFileEndTime, value);
}

// Writes the trace of one slot into the current program of the trace bank. While registration is
// running, or when there is no current program, nothing is stored.
void BrevantProfilerAudioProcessor::storeTraceInCurrentProgram(const String& key, const Variant* trace)
{
    // Locks the banks for as long as the program pointer below is in use.
    auto scope = mTraceManager.lockBanks();
    auto* program = currentTraceProgram(scope);
    if (program == nullptr)
        return;
    Variant object;
    // A null trace is stored as the bare template, so the entry holds a full program description
    // even for an empty slot.
    if (trace != nullptr)
        object = *trace;
    else
        mTraceManager.getTraceTemplate().writeToJSON(object);
    program->setMetadata(key, object);
}

// Replaces the amp slot from embedded text and feeds the tracer. Text that does not decode empties
// both.
void BrevantProfilerAudioProcessor::applyAmpTrace(const String& text, bool fromPreset)
{
    const auto json = decodeEmbeddedProgram(text);
    // Decoded once ahead of the slot so that the fade is posted before the tracer gets the new
    // model. Emptying the slot posts no fade.
    if (json.isObject())
        startTracerFade();
    const bool decoded = fillTraceSlot(mAmpTraceProgram, text);
    feedSlot(mChain.tracer, ampSlotKeys, decoded ? &mAmpTraceProgram : nullptr);

    // Traces that come from a pack preset, or as part of a merged trace, are not stored here; only
    // a single change to the amp trace reaches the trace bank's program.
    if (!fromPreset && !mApplyingTrace)
        storeTraceInCurrentProgram(StateIds::TracerAmpTrace, decoded ? &json : nullptr);
    refreshUsageReport();
}

void BrevantProfilerAudioProcessor::applyStompTrace(const String& key, const String& text, bool fromPreset)
{
    // Gives the position in stompSlotKeys: 0 for stomp 1, 1 for stomp 2 and 2 for stomp 3.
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
    // As with the amp, a failed decode passes a null slot, which clears the stomp's model in the
    // tracer instead of leaving the old one playing.
    feedSlot(mChain.tracer, stompSlotKeys[k], decoded ? &target : nullptr);

    if (!fromPreset && !mApplyingTrace)
        storeTraceInCurrentProgram(key, decoded ? &json : nullptr);
    refreshUsageReport();
}

// Looks at the text in the current program's metadata and not at the slot programs, so one
// non-empty entry counts as loaded even if it does not decode.
bool BrevantProfilerAudioProcessor::hasAnyTraceLoaded()
{
    for (const auto* key : { &StateIds::TracerAmpTrace, &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                             &StateIds::TracerStomp3Trace })
        if (!textOf(getProgramMetadata(*key)).isNullOrEmpty())
            return true;
    return false;
}

bool BrevantProfilerAudioProcessor::isTracerAmpSelected()
{
    return textOf(getProgramMetadata(StateIds::AmpType)) == StateIds::TracerAmp;
}

// True when the tracer amp is selected and its trace covers the amp without a cabinet. loadTrace
// relies on this to decide whether the user's cabinet settings are saved and restored; the answer
// changes as soon as a new trace is in the amp slot.
bool BrevantProfilerAudioProcessor::ampTraceIncludesAmp()
{
    const String type = textOf(mAmpTraceProgram.getMetadata(StateIds::TraceType));
    return isTracerAmpSelected() && (type == String(Trace::TypeAmp) || type == String(Trace::TypeStompAmp));
}

// Returns a reference to the live slot, so its content changes with the next trace applied. The
// last return has no test of its own: a key that is not one of the first three yields stomp 3.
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
    // The overload taking a Ferrox string returns the slot whether loaded or not; this one adds
    // the null answer for an empty slot. A trace that happens to be named "Default" but has model
    // data still counts as loaded.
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

namespace
{

/** The descriptive trace keys a loaded amp trace copies into the processor's program, in order. */
const std::array<const String*, 12>& describingTraceKeys()
{
    // TraceName is not in the list because loadTrace sets it from the trace's own program name.
    static const std::array<const String*, 12> keys { &StateIds::TraceMvId,        &StateIds::TraceType,
                                                      &StateIds::TraceUserId,      &StateIds::TraceUserName,
                                                      &StateIds::TraceUuid,        &StateIds::TraceInstrumentType,
                                                      &StateIds::TraceGainType,    &StateIds::TraceNotes,
                                                      &StateIds::TraceAmplifier,   &StateIds::TraceCabinet,
                                                      &StateIds::TraceMicrophone,  &StateIds::TraceStomp };
    return keys;
}
} // namespace

// Loads a trace in one of two ways. A merged trace replaces the whole sound, ignores the slot
// number and returns early. Any other trace goes into a single slot: 4 is the amp and 1 to 3 are
// the stomps; another number loads nothing. Section locks hold unless ignoreLocks is set.
void BrevantProfilerAudioProcessor::loadTrace(const Program& trace, int slot, bool recordCurrentTrace, bool ignoreLocks)
{
    Ferrox::juce_ext::ProgramWriteScope writer(*this);
    const auto meta = [&trace](const String& key) { return Variant(textOf(trace.getMetadata(key))); };
    const String traceType = textOf(trace.getMetadata(StateIds::TraceType));

    // Stomp traces are not recorded as the loaded trace. loadTraceFromBank passes false here
    // because it records the real bank name itself, where this block writes "Default".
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

    // With ignoreLocks set all three become false, and every lock test below lets its value
    // through.
    const bool lockStomps = !ignoreLocks && getSessionMetadata(StateIds::SectionLockStomps).getBool();
    const bool lockEq = !ignoreLocks && getSessionMetadata(StateIds::SectionLockEq).getBool();
    const bool lockEffects = !ignoreLocks && getSessionMetadata(StateIds::SectionLockEffects).getBool();
    const auto lockedHost = [&](int h)
    {
        // An index outside the section table reads as section 0 rather than past the end.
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
        // The merged trace carries no pack reference, so the mode becomes the one for a tracer amp
        // on its own.
        mAmpMode = 3;
        // While this is raised, applyAmpTrace and applyStompTrace do not write the trace back into
        // the trace bank's current program. It must be lowered again before this branch returns.
        mApplyingTrace = true;
        for (int i = 0; i < trace.getNumParameters() && i < P::numParameters; ++i)
            // A merged trace never sets the global parameters: "UNUSED", the tuner, the gate threshold, the
            // section switches of the pre-EQ, preamp, tone stack, power amp and cabinet, the flanger delay, the
            // output level and the tail spill-over.
            if (!Ferrox::TracerIds::isGlobalParameter(i) && !lockedHost(i))
                setHostValue(i, trace.getParameterValue(i));

        // The entries are copied out so that the program is written after the walk over the
        // trace's map has ended.
        std::vector<std::pair<String, Variant>> entries;
        trace.getMetadataMap().forEachEntry([&](const Ferrox::ParametricComponent::MetadataMap::Entry& entry)
                                            { entries.emplace_back(entry.key, entry.value.value); });
        for (const auto& [key, value] : entries)
        {
            // Keys the trace manager lists as not mirrored stay out of the program, as do effect
            // models and stomp traces whose section is locked.
            if (mTraceManager.getNonMirroredKeys().contains(key.toJuceString()) ||
                (lockEffects && isEffectModelKey(key)) || (lockStomps && isStompTraceKey(key)))
                continue;
            (void)setProgramMetadataUndoable(key, value);
        }
        (void)setProgramMetadataUndoable(StateIds::TraceName, Variant(trace.getName()));

        const auto embed = [&](const String& key)
        {
            // The merged trace stores its slots as JSON objects, while the program holds them as
            // encoded text, so each is read and encoded again. A slot without an object is written
            // as the bare template.
            Program slotProgram(mTraceManager.getTraceTemplate());
            const auto& object = trace.getMetadata(key);
            if (object.isObject())
                (void)slotProgram.readFromJSON(object, nullptr);
            (void)setProgramMetadataUndoable(key, Variant(encodeEmbeddedProgram(slotProgram)));
        };
        embed(StateIds::TracerAmpTrace);
        // Locked stomps keep the traces already in the program.
        if (!lockStomps)
            for (const auto* key : { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                                     &StateIds::TracerStomp3Trace })
                embed(*key);

        // The sound no longer comes from a pack. With the reference empty, applyCurrentProgram
        // will not look for a preset when this program is applied later.
        for (const auto* key : { &StateIds::ProfilePack, &StateIds::ProfileName, &StateIds::ProfileReference })
            (void)setProgramMetadataUndoable(*key, empty);
        (void)setSessionMetadata(StateIds::Profile, empty);
        mApplyingTrace = false;
        undoRedoHandler.dropHistory();
        return;
    }

    // A single-slot trace is rebuilt from the template and the trace's embedded amp program. A
    // trace without that object leaves the template's values, under the trace's name and id.
    Program working(mTraceManager.getTraceTemplate());
    if (const auto& object = trace.getMetadata(StateIds::TracerAmpTrace); object.isObject())
        (void)working.readFromJSON(object, nullptr);
    working.setName(trace.getName());
    working.setMetadata(StateIds::TraceMvId, trace.getMetadata(StateIds::TraceMvId));

    // Copies the controls stored with the trace to the host parameters of the chosen slot. At most
    // the first 15 parameters are considered, and of those just the ones the slot's binder maps.
    const auto sendControls = [&](ProcessorBinders::Id binderId)
    {
        const auto& binder = mBinders[binderId];
        for (int i = 0; i < 15 && i < working.getNumParameters(); ++i)
            if (binder.containsSourceIndex(i))
                setHostValue(binder.getTargetIndex(i), working.getParameterValue(i));
    };
    const auto switchOn = [this](int index) { setHostParameterValue(index, 1.0f); };

    if (slot == 4)
    {
        // The exchange sets the new mode and returns the old one in a single step. Old modes 0 and
        // 1 mean a pack preset was active, and its leftovers have to be cleared before a lone
        // trace can take over.
        const int oldMode = mAmpMode.exchange(3);
        if (oldMode == 0 || oldMode == 1)
        {
            // Leaving a pack preset: back to the built-in defaults outside the locked sections.
            const auto& toHost = mBinders[ProcessorBinders::packToProgram];
            const auto& toTracer = mBinders[ProcessorBinders::packToTracer];
            for (int i = 0; i < ProfileTemplate::numParameters; ++i)
                if (toHost.containsSourceIndex(i))
                    if (const int h = toHost.getTargetIndex(i);
                        !lockedHost(h) && h < mDefaultsProgram.getNumParameters())
                        setHostValue(h, mDefaultsProgram.getParameterDefaultValue(h));

            std::vector<std::pair<String, Variant>> defaults;
            // The stored default of each entry is collected here, not its present value.
            mDefaultsProgram.getMetadataMap().forEachEntry(
                [&](const Ferrox::ParametricComponent::MetadataMap::Entry& entry)
                { defaults.emplace_back(entry.key, entry.value.defaultValue); });
            for (const auto& [key, value] : defaults)
            {
                // The amp type is left out because it is set to the tracer amp below, whatever the
                // default says. Locked effects keep their models.
                if (key == StateIds::AmpType || (lockEffects && isEffectModelKey(key)))
                    continue;
                // The default cabinet need not be installed: the slots then name (and play) one that is.
                const bool cabinetKey =
                    key == StateIds::TracerAmpInternalCabIR1 || key == StateIds::TracerAmpInternalCabIR2;
                const Variant defaultValue =
                    cabinetKey ? Variant(String(mCabinetManager.listedNameOr(textOf(value).toJuceString()))) : value;
                if (toHost.containsSourceName(key))
                    (void)setProgramMetadataUndoable(key, defaultValue);
                if (toTracer.containsSourceName(key))
                    (void)mChain.tracer.setMetadata(toTracer.getTargetName(key), defaultValue);
            }
            if (!lockStomps)
                for (const auto* key : { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                                         &StateIds::TracerStomp3Trace })
                    (void)setProgramMetadataUndoable(*key, empty);
            (void)setProgramMetadataUndoable(StateIds::AmpType, Variant(StateIds::TracerAmp));
            // Clearing these keeps the program from pointing back to the pack preset it has just
            // left.
            for (const auto* key : { &StateIds::ProfilePack, &StateIds::ProfileName, &StateIds::ProfileReference })
                (void)setProgramMetadataUndoable(*key, empty);
            (void)setSessionMetadata(StateIds::Profile, empty);
        }
        else if (ampTraceIncludesAmp())
            for (int index : P::cabinetParameters)
                mSavedCabinetValues[index] = getHostValue(index);

        (void)setProgramMetadataUndoable(StateIds::TracerAmpTrace, Variant(encodeEmbeddedProgram(working)));
        // The stored controls may include cabinet parameters, so the saved cabinet values are
        // written back after them and not before.
        sendControls(ProcessorBinders::ampControl);
        for (const auto* key : describingTraceKeys())
            (void)setProgramMetadataUndoable(*key, meta(*key));
        (void)setProgramMetadataUndoable(StateIds::TraceName, Variant(trace.getName()));

        // An amp-only trace has no cabinet of its own: the user's cabinet settings stay.
        if (ampTraceIncludesAmp())
            for (int index : P::cabinetParameters)
                if (const auto saved = mSavedCabinetValues.find(index); saved != mSavedCabinetValues.end())
                    setHostValue(index, saved->second);

        // A trace loaded into a switched-off amp would not be heard, so the amp is turned on; if
        // it is already on, nothing is written.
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
        constexpr std::array<int, 3> statusParameters { P::tracerStomp1Status, P::tracerStomp2Status,
                                                        P::tracerStomp3Status };
        // One index serves all three tables: slot 2 gives 1, and with it the second stomp's trace
        // key, binder and status parameter.
        const auto k = size_t(slot - 1);
        (void)setProgramMetadataUndoable(*keys[k], Variant(encodeEmbeddedProgram(working)));
        sendControls(binders[k]);
        if (getHostValue(statusParameters[k]) < 0.5f || getHostValue(P::stompsStatus) < 0.5f)
            switchOn(statusParameters[k]);
    }

    // Undo steps recorded while loading are dropped, so undo cannot take back half a trace.
    undoRedoHandler.dropHistory();
}

// Finds a trace by bank and program name and loads it into the given slot. An unknown bank or
// program ends the call with nothing changed.
void BrevantProfilerAudioProcessor::loadTraceFromBank(const String& bankName, const String& programName, int slot)
{
    // State 2 means registration has finished. Before that the banks belong to another thread, and
    // the request is dropped, not queued.
    if (mTraceManager.getRegistrationState() != 2)
        return;
    Ferrox::juce_ext::ProgramWriteScope writer(*this);
    auto& banks = mTraceManager.getAggregator(writer);
    auto* bank = banks.getProgramBank(banks.indexOfProgramBank(bankName));
    const int index = bank != nullptr ? bank->indexOfProgram(programName) : -1;
    const Program* found = index >= 0 ? bank->getProgram(index) : nullptr;
    if (found == nullptr)
        return;
    // Copied: switching the trace manager's folder below may rebuild the bank the program lives in.
    const Program trace(*found);

    // A stomp trace is one part of the sound, so it changes neither the trace manager's folder nor
    // the record of the loaded trace.
    if (!(textOf(trace.getMetadata(StateIds::TraceType)) == String(Trace::TypeStomp)))
    {
        // Read before the folder change, after which neither bank nor found may be used; the code
        // below works with the copy and the names.
        const juce::String traceBankName = bank->getName().toJuceString();
        removeUnsavedCurrentProgram(banks, found, writer);
        mTraceManager.setCurrentFolder(traceBankName);
        // storeTraceInCurrentProgram writes into this same program, so it is put back to its
        // defaults before the new trace arrives.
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
    // The session record is already written with the real bank name, hence no recording in
    // loadTrace; the section locks are respected.
    loadTrace(trace, slot, false, false);
}

// Returns the current program of the trace bank, or null when there is none or the banks are not
// ready. The pointer is meant for use while the caller's scope is held.
Program* BrevantProfilerAudioProcessor::currentTraceProgram(Ferrox::juce_ext::ProgramWriteScope& scope)
{
    // The registration thread owns the trace banks until it has finished.
    if (mTraceManager.getRegistrationState() != 2)
        return nullptr;
    auto* bank = mTraceManager.getAggregator(scope).getCurrentProgramBank();
    return bank != nullptr ? bank->getCurrentProgram() : nullptr;
}
