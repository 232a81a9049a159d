/*
 * Turns a program or pack preset into live processor state: host parameters, tracer parameters,
 * trace slots and the amp mode. Pack presets are found by pack and preset name and then go through
 * loadProgram, which also writes the profile reference that applyCurrentProgram later decodes to
 * find the same preset again. Section locks in the session metadata decide which parts a preset
 * may not touch. Methods that use a pointer to the current program hold a ProgramWriteScope
 * meanwhile. Old values are converted by version number, and createProgramToSave gathers the live
 * state back into one program.
 */
#include "processor/BrevantProfilerAudioProcessor.h"

#include "content/ProfileTemplate.h"
#include "core/JSON.h"
#include "framework/StateIds.h"
#include "models/neural/NeuralTracePlayer.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "processor/MetadataValues.h"
#include "processor/TraceSlotTables.h"

#include <algorithm>
#include <cmath>

// Program and pack-preset loading: the current program, pack presets, the processor's own banks, upgrades and
// validation of older programs, and the program to save.

namespace
{
using Ferrox::Program;
using Ferrox::String;
using Ferrox::Variant;
using MetadataValues::textOf;
namespace P = ProgramParameters;
namespace Trace = Ferrox::TracerIds::Trace;
} // namespace

//==============================================================================
void BrevantProfilerAudioProcessor::applyCurrentProgram()
{
    // The scope is held for the whole method because the pointer to the current program is used up
    // to the metadata copy below.
    Ferrox::juce_ext::ProgramWriteScope writer(*this);
    const auto* program = findCurrentProgram(writer);
    if (program == nullptr)
        return;

    // Mode 0 is the Brevant amp with a profile reference, 1 the tracer amp with one and 3 the
    // tracer amp without one. Any other combination, such as the Brevant amp with an empty
    // reference, leaves mAmpMode as it was.
    const String ampType = textOf(program->getMetadata(StateIds::AmpType));
    const juce::String reference = textOf(program->getMetadata(StateIds::ProfileReference)).toJuceString();
    if (ampType == StateIds::BrevantAmp && reference.isNotEmpty())
        mAmpMode = 0;
    else if (ampType == StateIds::TracerAmp)
        mAmpMode = reference.isEmpty() ? 3 : 1;

    // A program without an entry under the handler's key leaves the present bindings alone. An
    // entry that is null or fails to load clears them, so that bindings of the previous program do
    // not stay active.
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
        // A missing pack or preset is no error here: the result is not read, and presetApplied
        // simply stays false.
        Ferrox::Result loaded = Ferrox::Result::success();
        if (const Program* preset = findPackPreset(
                loaded, String(TraceSlotTables::currentPackName(names.packName)), String(names.presetName)))
        {
            // Trace metadata is kept and the host is not notified, because the program's own
            // values are written to the host right after this block.
            loadProgram(loaded, *preset, true, false);
            presetApplied = true;
            // The load writes to the current program, so the pointer is looked up again rather
            // than reused.
            program = findCurrentProgram(writer);
            if (program == nullptr)
                return;
        }
    }

    // The flag covers the parameter writes alone; the metadata further down is dispatched after it
    // has been lowered.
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
        // The reference was already acted on above, by loading the preset it names.
        if (key == StateIds::ProfileReference)
            continue;
        const bool traceKey = key == StateIds::TracerAmpTrace || key == StateIds::TracerStomp1Trace ||
                              key == StateIds::TracerStomp2Trace || key == StateIds::TracerStomp3Trace;
        // With a preset applied, an empty trace value in the program must not be dispatched over
        // the trace the preset has just put into the slot.
        if (traceKey && presetApplied && textOf(value).isNullOrEmpty())
            continue;
        onProgramMetadataChanged(key, value);
    }

    // Undo steps recorded before this point belong to the program that was replaced.
    undoRedoHandler.dropHistory();
    // The first program applied keeps the section locks as they are; from the second one on, each
    // apply releases all three. The flag is therefore set after this test, and a call that
    // returned early for want of a program does not count as the first.
    if (mProgramApplied)
        for (const auto* key :
             { &StateIds::SectionLockStomps, &StateIds::SectionLockEq, &StateIds::SectionLockEffects })
            (void)setSessionMetadata(*key, Variant(false));
    mProgramApplied = true;
    refreshUsageReport();
}

// Resolves the two names to a program inside the pack's bank, so the pointer is for use at once
// and not for keeping. The result is written when the pack or preset is not found and otherwise
// left alone, which is why callers start it as a success.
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
    // A missing bank and an unknown preset name both become a negative index and share one failure
    // message.
    const int presetIndex = bank != nullptr ? bank->indexOfProgram(presetName) : -1;
    if (presetIndex < 0)
    {
        result = Ferrox::Result::failure(String("Preset not found in selected Pack"));
        return nullptr;
    }
    bank = mProfilesManager->getPackBank(packIndex);
    return bank != nullptr ? bank->getProgram(presetIndex) : nullptr;
}

// Hands back the same result object it was given: the lookup's failure if the names do not
// resolve, or the success that loadProgram writes at its end. The editor is not updated here; the
// overload returning by value does that.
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
    // Typographic apostrophes (U+2019) in the preset name become plain ones before the lookup, so
    // "Player’s Lead" is searched as "Player's Lead". The pack name is passed on unchanged.
    const juce::String preset =
        juce::String::fromUTF8(presetName.c_str()).replace(juce::String::charToString(juce::juce_wchar(0x2019)), "'");
    Ferrox::Result result = Ferrox::Result::success();
    // An unknown name ends the call without a message, since this method has no way to return the
    // failure.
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
    // The editor is refreshed after a successful load only; on failure the current program is
    // unchanged and there is nothing new to show.
    if (loadPackPreset(result, packName, presetName, keepTraceMetadata, notifyHost).ok)
        updateEditorForCurrentProgram();
    return result;
}

void BrevantProfilerAudioProcessor::updateEditorForCurrentProgram()
{
    auto* editor = getActiveEditor();
    // The cast of a null editor yields null, so a closed editor falls through both branches. An
    // editor that does not implement CurrentProgramFollower still gets a repaint.
    if (auto* follower = dynamic_cast<CurrentProgramFollower*>(editor))
        follower->updateForCurrentProgram();
    else if (editor != nullptr)
        editor->repaint();
}

Ferrox::Result& BrevantProfilerAudioProcessor::loadPresetOfCurrentPack(Ferrox::Result& result, const String& presetName,
                                                                       bool keepTraceMetadata)
{
    // The current pack is the name stored in the current program's metadata, which loadProgram
    // writes on each load. It can name a pack that has since been removed, hence the check before
    // loading.
    const String pack = textOf(getProgramMetadata(StateIds::ProfilePack));
    if (mProfilesManager->hasPack(pack))
        return loadPackPreset(result, pack, presetName, keepTraceMetadata, true);
    result = Ferrox::Result::failure(String("Current Pack: " + pack.toJuceString() + " is missing"));
    return result;
}

// Steps to the neighbouring preset of the current pack and wraps at both ends. The position is
// found by name each time, so no index has to be kept in step with the bank.
Ferrox::Result& BrevantProfilerAudioProcessor::loadAdjacentPackPreset(Ferrox::Result& result, bool next,
                                                                      bool keepTraceMetadata)
{
    const String pack = textOf(getProgramMetadata(StateIds::ProfilePack));
    const String name = textOf(getProgramMetadata(StateIds::ProfileName));
    const int packIndex = mProfilesManager->indexOfPack(pack);
    auto* bank = mProfilesManager->getPackBank(packIndex);
    // An absent bank counts as zero presets, so the index arithmetic below can rely on at least
    // one entry.
    const int n = bank != nullptr ? bank->getNumPrograms() : 0;
    if (n <= 0)
    {
        result = Ferrox::Result::failure(String("Current Pack: " + pack.toJuceString() + " is missing"));
        return result;
    }
    const int i = bank->indexOfProgram(name);
    // With 5 presets, next from index 4 gives 0 and previous from 0 gives 4. If the stored name is
    // not in the bank and i is -1, next gives 0 and previous gives 4, so stepping still lands on a
    // valid entry.
    const int target = next ? (i + 1 < n ? i + 1 : 0) : (i - 1 >= 0 ? i - 1 : n - 1);
    return loadPresetOfCurrentPack(result, bank->getProgram(target)->getName(), keepTraceMetadata);
}

bool BrevantProfilerAudioProcessor::isPresetAvailable(const std::string& packName, const std::string& presetName)
{
    const int packIndex = mProfilesManager->indexOfPack(String(juce::String::fromUTF8(packName.c_str())));
    // The index is tested before the bank is asked for, so a negative one never reaches
    // getPackBank here.
    if (packIndex < 0)
        return false;
    auto* bank = mProfilesManager->getPackBank(packIndex);
    return bank != nullptr && bank->indexOfProgram(String(juce::String::fromUTF8(presetName.c_str()))) >= 0;
}

bool BrevantProfilerAudioProcessor::isPackAvailable(const std::string& packName)
{
    return mProfilesManager->hasPack(String(juce::String::fromUTF8(packName.c_str())));
}

// Maps a linear gain onto a 0 to 1 level that is linear in decibels over a range of -24 to +24 dB,
// with gain 0.5 in the middle.
float BrevantProfilerAudioProcessor::levelFromLinearGain(float gain) noexcept
{
    // Written as a negated comparison so that NaN is caught along with zero and negative gains,
    // none of which has a usable logarithm.
    if (!(gain > 0.0f))
        return 0.0f;
    // Gain 0.5 gives 0 dB and level 0.5; gain 1 gives about 6.02 dB and level 0.625; gain 8 gives
    // about 24.08 dB, which the clamp holds at 1.
    const double db = 20.0 * std::log10(2.0 * double(gain));
    return float(std::clamp((db + 24.0) / 48.0, 0.0, 1.0));
}

// Converts stored values from older scales to the present ones, in place. Each step has its own
// version limit, so a program runs through just those steps that came after it: one at 1500 gets
// the output level conversion and neither of the other two.
void BrevantProfilerAudioProcessor::upgradeProgram(Program& program, int applicationVersion)
{
    if (program.getVersion() == applicationVersion)
        return;
    // The parameter count is checked along with the version because an old program may hold fewer
    // parameters than the index being converted.
    if (program.getVersion() < 1100 && program.getNumParameters() > P::unusedLegacyGain)
        program.setValue(P::unusedLegacyGain, levelFromLinearGain(program.getParameterValue(P::unusedLegacyGain)));
    if (program.getVersion() < 1400 && program.getNumParameters() > P::chorusRate)
    {
        const float v = program.getParameterValue(P::chorusRate);
        // The curve keeps 0 and 1 where they are and lifts the values between: 0.5 becomes 4.5 / 5
        // = 0.9.
        program.setValue(P::chorusRate, 9.0f * v / (8.0f * v + 1.0f));
    }
    if (program.getVersion() < 1620 && program.getNumParameters() > P::outputLevel)
        program.setValue(P::outputLevel, levelFromLinearGain(program.getParameterValue(P::outputLevel)));
    // The converted values become the program's new defaults, so that the conversion does not show
    // up as a user edit. Read-only programs skip this but are still converted.
    if (!program.isReadOnly())
    {
        program.storeDefaults();
        program.setModified(false);
    }
    // The bank name stays and the version becomes the application's. This has to come last, since
    // the steps above decide by the old version, and a second pass over the values would convert
    // them again.
    program.setBank(program.getBankName(), applicationVersion);
}

// Runs before a program is applied and may refuse it. The upgrade comes first and is not taken
// back on refusal.
Ferrox::Result BrevantProfilerAudioProcessor::validateProgram(Program& program)
{
    // The caller's own program (a restored state's) is upgraded in place, so that it is converted once.
    upgradeProgram(program, getApplicationDescriptor()->getVersionNumber());

    // Applying a program replaces the trace slots' models and compensation responses: a model that does not
    // build or plays non-finite output, or a response the convolvers cannot take, refuses the program before
    // anything is replaced.
    for (const auto* key : { &StateIds::TracerAmpTrace, &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace,
                             &StateIds::TracerStomp3Trace })
    {
        const auto json = decodeEmbeddedProgram(textOf(program.getMetadata(*key)));
        // A slot without a decodable trace has nothing to check and does not count against the
        // program.
        if (!json.isObject())
            continue;
        // The trace is read over a copy of the template, so keys it lacks have the template's
        // values when they are checked.
        Program slot(mTraceManager.getTraceTemplate());
        (void)slot.readFromJSON(json, nullptr);
        const auto meta = [&slot](const juce::String& name) { return textOf(slot.getMetadata(String(name))); };
        auto check = Ferrox::NeuralTracePlayer::checkModel(
            String(TraceSlotTables::decodeBase64Text(meta(Trace::TraceData).toJuceString())));
        // The compensation spectrum is checked only once the model has passed, so the message
        // reports the first problem found.
        if (check.ok)
            check = Ferrox::NeuralTracePlayer::checkCompensationSpectrum(meta(Trace::CompensationSpectrum));
        if (!check.ok)
            return Ferrox::Result::failure(String("the trace \"" + slot.getName().toJuceString() + "\" of " +
                                                  key->toJuceString() + " cannot play: " +
                                                  check.message.toJuceString()));
    }
    return Ferrox::Result::success();
}

Ferrox::Result BrevantProfilerAudioProcessor::validateProgramBank(Ferrox::ProgramBank& bank)
{
    // Bank entries are only upgraded here: their traces are checked when one is restored.
    const int version = getApplicationDescriptor()->getVersionNumber();
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        if (auto* program = bank.getProgram(i))
            upgradeProgram(*program, version);
    return Ferrox::Result::success();
}

// Checks ProfileReference alone, and that only while mAmpMode is 0 or 1; in mode 3 any value is
// accepted.
Ferrox::Result BrevantProfilerAudioProcessor::validateProgramMetadata(const String& key, const Variant& value)
{
    if (!(key == StateIds::ProfileReference) || mAmpMode.load() > 1)
        return Ferrox::Result::success();
    if (value.isString())
    {
        const juce::String text = value.getString().toJuceString();
        const int bar = text.indexOfChar('|');
        // Exactly one bar must separate the two names: "Pack|Lead" passes, while "Pack" and
        // "Pack|Lead|2" are refused. Values that are not strings fall through to the failure as
        // well.
        if (bar >= 0 && text.indexOfChar(bar + 1, '|') < 0)
            return Ferrox::Result::success();
    }
    return Ferrox::Result::failure(String("ProfileReference is not valid"));
}

// Loads a preset in a fixed order: save the cabinet, clear old trace keys, write parameters, write
// metadata, fill the trace slots, apply the version adjustments, then record where the preset came
// from. With notifyHost false, the preset's parameters reach the tracer but not the host. The
// preset itself is const, so old values are adjusted on their way out and not inside it.
void BrevantProfilerAudioProcessor::loadProgram(Ferrox::Result& result, const Program& program, bool keepTraceMetadata,
                                                bool notifyHost)
{
    const String ampType = textOf(program.getMetadata(StateIds::AmpType));
    if (ampType == StateIds::BrevantAmp)
        mAmpMode = 0;
    else if (ampType == StateIds::TracerAmp)
        mAmpMode = 1;

    // Processing is held off before the writer lock is taken: an offline block waits for the worker, which needs
    // that lock.
    suspendProcessing(true);
    Ferrox::juce_ext::ProgramWriteScope writer(*this);
    mLoadingProgram = true;

    // An amp-only trace carries no cabinet: keep the cabinet settings it plays with.
    const String traceType = textOf(mAmpTraceProgram.getMetadata(StateIds::TraceType));
    // This must run before anything below replaces the amp type, the amp trace or the cabinet
    // parameters, because it asks about the outgoing sound. loadTrace puts the saved values back
    // when another amp-only trace is loaded.
    if (textOf(getProgramMetadata(StateIds::AmpType)) == StateIds::TracerAmp &&
        (traceType == String(Trace::TypeAmp) || traceType == String(Trace::TypeStompAmp)))
        for (int index : P::cabinetParameters)
            mSavedCabinetValues[index] = getHostValue(index);

    const bool lockStomps = getSessionMetadata(StateIds::SectionLockStomps).getBool();
    const bool lockEq = getSessionMetadata(StateIds::SectionLockEq).getBool();
    const bool lockEffects = getSessionMetadata(StateIds::SectionLockEffects).getBool();

    // Emptying the descriptive keys first keeps a preset without trace details from showing those
    // of the previous trace. Locked stomps keep their trace keys.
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

    // One preset parameter can feed a host parameter, a tracer parameter or both. A locked section
    // skips both targets, so host and tracer do not drift apart.
    for (int i = 0; i < program.getNumParameters(); ++i)
    {
        const float value = program.getParameterValue(i);
        if (toHost.containsSourceIndex(i))
        {
            const int h = toHost.getTargetIndex(i);
            // A host index outside the section table is treated as section 0 instead of being read
            // out of bounds.
            const int section = h >= 0 && h < int(mParameterSection.size()) ? mParameterSection[size_t(h)] : 0;
            if (locked(section))
                continue;
            if (notifyHost)
                setHostValue(h, value);
        }
        if (toTracer.containsSourceIndex(i))
            mChain.tracer.setParameterValue(toTracer.getTargetIndex(i), value);
    }
    mLoadingProgram = false;

    program.getMetadataMap().forEachEntry(
        [&](const Ferrox::ParametricComponent::MetadataMap::Entry& entry)
        {
            const String& key = entry.key;
            const Variant& value = entry.value.value;
            // Returning from the lambda skips this one entry; the walk goes on with the next.
            if (lockEffects && (key == StateIds::ReverbAlgorithm || key == StateIds::ChorusModel ||
                                key == StateIds::DelayModel || key == StateIds::TremoloModel))
                return;
            if (lockStomps && (key == StateIds::TracerStomp1Trace || key == StateIds::TracerStomp2Trace ||
                               key == StateIds::TracerStomp3Trace))
                return;
            if (toHost.containsSourceName(key) && notifyHost)
                (void)setProgramMetadataUndoable(toHost.getTargetName(key), value);
            if (toTracer.containsSourceName(key))
                (void)mChain.tracer.setMetadata(toTracer.getTargetName(key), value);
        });

    // The trace slots take the preset's embedded traces (an undecodable or absent trace empties the slot).
    applyAmpTrace(textOf(program.getMetadata(StateIds::TracerAmpTrace)), true);
    // Slots are filled with fromPreset set, so the preset's traces are not written into the
    // current program of the trace bank. Locked stomps keep the models they are playing.
    if (!lockStomps)
        for (const auto* key :
             { &StateIds::TracerStomp1Trace, &StateIds::TracerStomp2Trace, &StateIds::TracerStomp3Trace })
            applyStompTrace(*key, textOf(program.getMetadata(*key)), true);

    mLoadingProgram = true;
    const int version = program.getVersion();
    // Presets below 711 with the microphone's Y at exactly 0.5 and X under 0.5 get X mirrored: 0.3
    // becomes 0.7. This and the two steps after it must follow the parameter loop, which would
    // otherwise overwrite them.
    if (version < 711 && notifyHost && program.getParameterValue(ProfileTemplate::cabMicYPosition) == 0.5f &&
        program.getParameterValue(ProfileTemplate::cabMicXPosition) < 0.5f)
        setHostValue(P::cabMicXPosition, 1.0f - program.getParameterValue(ProfileTemplate::cabMicXPosition));
    if (version < 800 && notifyHost && !lockEffects)
    {
        setHostValue(P::reverbDryLevel, 1.0f);
        (void)setProgramMetadataUndoable(StateIds::ReverbAlgorithm, Variant(StateIds::LongPlate));
    }
    if (version < 930 && notifyHost && !lockEffects)
    {
        const float x = program.getParameterValue(ProfileTemplate::chorusRate);
        // The same curve as in upgradeProgram, but applied to the preset's own value and written
        // to the host alone, so 0.5 is set as 0.9.
        setHostValue(P::chorusRate, 9.0f * x / (8.0f * x + 1.0f));
    }
    mLoadingProgram = false;

    mHandover.requestReset(getHostValue(P::effectsTailSpillover) < 0.5f
                               ? (ChainParameterHandover::delayGroup | ChainParameterHandover::reverbGroup)
                               : 0u);
    mHandover.requestFullReset();

    // Processing resumes once parameters, metadata and slots agree; what follows is bookkeeping.
    suspendProcessing(false);

    const juce::String bankName = program.getBankName().toJuceString();
    const juce::String presetName = program.getName().toJuceString();
    if (auto* current = findCurrentProgram(writer))
    {
        // These three entries identify the preset. applyCurrentProgram decodes the reference, and
        // the pack and preset stepping methods read the pack and name.
        current->setMetadata(StateIds::ProfileReference,
                             Variant(String(TraceSlotTables::encodeProfileReference(bankName, presetName))));
        current->setMetadata(StateIds::ProfileName, Variant(program.getName()));
        current->setMetadata(StateIds::ProfilePack, Variant(program.getBankName()));
    }

    Variant snapshot;
    program.writeToJSON(snapshot);
    putSessionMetadata(StateIds::Profile, Variant(Ferrox::JSON::toString(snapshot)));

    resetSessionMetadata();
    undoRedoHandler.dropHistory();

    if (auto* editor = getActiveEditor())
    {
        // The repaint runs later from the message queue, and the editor may be closed by then. The
        // safe pointer turns null in that case and the call does nothing.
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

// Drops the program being left if it was never saved. The unnamed scope parameter obliges the
// caller to hold the writer scope while the bank changes, and keep protects a program the caller
// is about to select.
void BrevantProfilerAudioProcessor::removeUnsavedCurrentProgram(Ferrox::ProgramBankAggregator& banks,
                                                                const Program* keep,
                                                                Ferrox::juce_ext::ProgramWriteScope&)
{
    auto* bank = banks.getCurrentProgramBank();
    const auto* current = bank != nullptr ? bank->getCurrentProgram() : nullptr;
    if (current != nullptr && current != keep && current->isUnsaved())
        bank->removeCurrentProgram();
}

void BrevantProfilerAudioProcessor::loadBankProgram(int bankIndex, int programIndex)
{
    Ferrox::juce_ext::ProgramWriteScope writer(*this);
    auto& banks = getProgramBankAggregator(writer);
    auto* bank = banks.getProgramBank(bankIndex);
    auto* target = bank != nullptr ? bank->getProgram(programIndex) : nullptr;
    if (target == nullptr)
        return;
    // Both names are copied before the removal and the folder change, which may alter the bank
    // that bank and target point into. The program is then selected by name, since removing an
    // entry can shift the indices.
    const juce::String bankName = bank->getName().toJuceString();
    const juce::String programName = target->getName().toJuceString();

    removeUnsavedCurrentProgram(banks, target, writer);
    setCurrentFolder(bankName);
    if (auto* current = findCurrentProgram(writer))
        current->resetToDefaults(true);
    ProgramManager::selectProgram(programName, true);

    // A tracer amp without a pack preset has its trace details recorded in the session, read from
    // the amp slot; in the other modes the session metadata is reset instead.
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

// Layers the sources from general to specific: the processor's own program, the current program's
// parameters and metadata, then the four live trace slots. Later layers win, so the order of the
// blocks matters.
void BrevantProfilerAudioProcessor::createProgramToSave(Program& result)
{
    Ferrox::juce_ext::ProgramWriteScope writer(*this);
    result = mProgram;
    if (const auto* current = findCurrentProgram(writer))
    {
        for (int i = 0; i < current->getNumParameters(); ++i)
        {
            // Parameters are matched by name because the two programs may order them differently.
            // A name the result does not know is left out.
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
        // The slot goes in as a JSON object and replaces whatever the metadata copy put under this
        // key. loadTrace expects this object form when it unpacks a merged trace.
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
    // The type is turned into its merged form because the program now carries all slots; loadTrace
    // uses the merged type to choose the path that restores them together.
    result.setMetadata(StateIds::TraceType,
                       Variant(String(NeuralTraceManager::toMergedTraceType(
                           textOf(mAmpTraceProgram.getMetadata(StateIds::TraceType)).toJuceString()))));
}
