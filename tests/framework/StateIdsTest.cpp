/*
 * Guards the exact text of the identifiers used as keys and values in saved state. One table pairs
 * the address of each identifier with the literal text it must have, and both tests walk that
 * table: the first compares identifier with literal, the second looks for literals that occur
 * twice. Together they show that no two listed identifiers share a text. An identifier is covered
 * only through its row, so a new one needs a row of its own.
 */
#include "framework/StateIds.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <set>

namespace
{

// One identifier and the text it must carry. The text is written out by hand instead of being
// derived from the member's name, because the two can differ: MidiBindings is "MIDI Bindings" with
// a space, and MonoStereo is "Mono/Stereo" with a slash.
struct StateIdRow
{
    // Points at the identifier instead of copying its text. Building the table therefore needs
    // only an address, and the text is read when a test runs, after static initialisation,
    // whatever order the globals were set up in.
    const Ferrox::String* id;
    // The expected side of the comparison. Changing it to make a test pass means that files saved
    // with the old text no longer match.
    const char* text;
};

// The file formats depend on every one of these texts.
const StateIdRow stateIdRows[] = {
    { &StateIds::AmpType, "AmpType" },
    { &StateIds::ReverbAlgorithm, "ReverbAlgorithm" },
    { &StateIds::Routing, "Routing" },
    { &StateIds::MidiBindings, "MIDI Bindings" },
    { &StateIds::TempoBpm, "TempoBpm" },
    { &StateIds::ChorusModel, "ChorusModel" },
    { &StateIds::DelayModel, "DelayModel" },
    { &StateIds::TremoloModel, "TremoloModel" },
    { &StateIds::TracerAmpTrace, "TracerAmpTrace" },
    { &StateIds::TracerStomp1Trace, "TracerStomp1Trace" },
    { &StateIds::TracerStomp2Trace, "TracerStomp2Trace" },
    { &StateIds::TracerStomp3Trace, "TracerStomp3Trace" },
    { &StateIds::TracerAmpCabIRMode1, "TracerAmpCabIRMode1" },
    { &StateIds::TracerAmpCabIRMode2, "TracerAmpCabIRMode2" },
    { &StateIds::TracerAmpInternalCabIR1, "TracerAmpInternalCabIR1" },
    { &StateIds::TracerAmpInternalCabIR2, "TracerAmpInternalCabIR2" },
    { &StateIds::TracerAmpExternalCabIR1, "TracerAmpExternalCabIR1" },
    { &StateIds::TracerAmpExternalCabIR2, "TracerAmpExternalCabIR2" },
    { &StateIds::ProfileReference, "ProfileReference" },
    { &StateIds::ProfileName, "ProfileName" },
    { &StateIds::ProfilePack, "ProfilePack" },
    { &StateIds::TraceName, "TraceName" },
    { &StateIds::TraceType, "TraceType" },
    { &StateIds::TraceUuid, "TraceUuid" },
    { &StateIds::TraceUserId, "TraceUserId" },
    { &StateIds::TraceUserName, "TraceUserName" },
    { &StateIds::TraceMvId, "TraceMvId" },
    { &StateIds::TraceInstrumentType, "TraceInstrumentType" },
    { &StateIds::TraceGainType, "TraceGainType" },
    { &StateIds::TraceAmplifier, "TraceAmplifier" },
    { &StateIds::TraceCabinet, "TraceCabinet" },
    { &StateIds::TraceMicrophone, "TraceMicrophone" },
    { &StateIds::TraceStomp, "TraceStomp" },
    { &StateIds::TraceNotes, "TraceNotes" },
    { &StateIds::InputLevel, "InputLevel" },
    { &StateIds::GUIScalingFactor, "GUIScalingFactor" },
    { &StateIds::LockedRouting, "LockedRouting" },
    { &StateIds::SectionLockStomps, "SectionLockStomps" },
    { &StateIds::SectionLockEq, "SectionLockEq" },
    { &StateIds::SectionLockEffects, "SectionLockEffects" },
    { &StateIds::TunerMute, "TunerMute" },
    { &StateIds::TunerFrequency, "TunerFrequency" },
    { &StateIds::TunerSensitivity, "TunerSensitivity" },
    { &StateIds::MiniTunerStatus, "MiniTunerStatus" },
    { &StateIds::CurrentlyLoadedTraceBankName, "CurrentlyLoadedTraceBankName" },
    { &StateIds::CurrentlyLoadedTraceProgramName, "CurrentlyLoadedTraceProgramName" },
    { &StateIds::CurrentlyLoadedNeuralTraceUuid, "CurrentlyLoadedNeuralTraceUuid" },
    { &StateIds::CurrentlyLoadedNeuralTraceUserName, "CurrentlyLoadedNeuralTraceUserName" },
    { &StateIds::CurrentlyLoadedNeuralTraceAmp, "CurrentlyLoadedNeuralTraceAmp" },
    { &StateIds::CurrentlyLoadedNeuralTraceCab, "CurrentlyLoadedNeuralTraceCab" },
    { &StateIds::CurrentlyLoadedNeuralTraceMic, "CurrentlyLoadedNeuralTraceMic" },
    { &StateIds::CurrentlyLoadedNeuralTraceStomp, "CurrentlyLoadedNeuralTraceStomp" },
    { &StateIds::CurrentlyLoadedNeuralTraceNotes, "CurrentlyLoadedNeuralTraceNotes" },
    { &StateIds::PelivoViewInListMode, "PelivoViewInListMode" },
    { &StateIds::TransposeShift, "TransposeShift" },
    { &StateIds::TransposeSemitoneMode, "TransposeSemitoneMode" },
    { &StateIds::TransposeAlgorithm, "TransposeAlgorithm" },
    { &StateIds::Profile, "Profile" },
    { &StateIds::BrevantAmp, "BrevantAmp" },
    { &StateIds::TracerAmp, "TracerAmp" },
    { &StateIds::Hall, "Hall" },
    { &StateIds::LongPlate, "LongPlate" },
    { &StateIds::Plate, "Plate" },
    { &StateIds::Mono, "Mono" },
    { &StateIds::MonoStereo, "Mono/Stereo" },
    { &StateIds::Stereo, "Stereo" },
    { &StateIds::LockedRoutingNone, "LockedRoutingNone" },
    { &StateIds::TracerAmpCabIRModeInternal, "TracerAmpCabIRModeInternal" },
    { &StateIds::TracerAmpCabIRModeExternal, "TracerAmpCabIRModeExternal" },
    { &StateIds::ChorusModelDigital, "ChorusModelDigital" },
    { &StateIds::ChorusModelEnsemble, "ChorusModelEnsemble" },
    { &StateIds::ChorusModelJuno, "ChorusModelJuno" },
    { &StateIds::ChorusModelPhaserChorus, "ChorusModelPhaserChorus" },
    { &StateIds::ChorusModelSpring, "ChorusModelSpring" },
    { &StateIds::DelayModelDigital, "DelayModelDigital" },
    { &StateIds::DelayModel50sEcho, "DelayModel50sEcho" },
    { &StateIds::DelayModelAnalog, "DelayModelAnalog" },
    { &StateIds::DelayModelCassette, "DelayModelCassette" },
    { &StateIds::DelayModelSlapback, "DelayModelSlapback" },
    { &StateIds::TremoloModelDigital, "TremoloModelDigital" },
    { &StateIds::TremoloModelDoppler, "TremoloModelDoppler" },
    { &StateIds::TremoloModelPump, "TremoloModelPump" },
    { &StateIds::TremoloModelVintage, "TremoloModelVintage" },
    { &StateIds::TremoloModelVowel, "TremoloModelVowel" },
};

// The comparison is exact, so a change of case, a space or a slash fails.
TEST(StateIdsTest, EveryIdentifierHasItsExactText)
{
    // Expectations do not stop the loop, so one run reports each row that differs, with the
    // expected text in the message.
    for (const auto& row : stateIdRows)
        EXPECT_EQ(row.id->toJuceString(), juce::String(row.text)) << row.text;
}

// Two identifiers with one text could not be told apart once written to a file. This test looks at
// the literals alone and relies on the one above to tie them to the identifiers.
TEST(StateIdsTest, TextsAreDistinct)
{
    // Holds std::string, not const char*, so that texts are compared by content; a set of pointers
    // would compare addresses. Inserting a text that is already there returns false in second,
    // which fails the row that repeats it.
    std::set<std::string> seen;
    for (const auto& row : stateIdRows)
        EXPECT_TRUE(seen.insert(row.text).second) << row.text;
}

} // namespace
