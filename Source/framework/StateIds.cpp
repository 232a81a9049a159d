/*
 * Defines the shared strings under which state is saved: keys of program metadata, keys of session
 * metadata, and the values some of those keys take. The key texts come from MetadataKeys, while
 * the value texts are spelled out here. Including the header matters beyond the declarations: a
 * const at namespace scope is private to its file unless an earlier extern declaration gives it
 * external linkage. Renaming a constant affects source code only, but changing its text changes
 * what is saved and looked up.
 */
#include "framework/StateIds.h"

#include "framework/MetadataKeys.h"

namespace StateIds
{
namespace
{
namespace MetadataKeys = Ferrox::MetadataKeys;
}

// Program metadata keys
const Ferrox::String AmpType(MetadataKeys::ampType);
const Ferrox::String ReverbAlgorithm(MetadataKeys::reverbAlgorithm);
const Ferrox::String Routing(MetadataKeys::routing);
const Ferrox::String MidiBindings(MetadataKeys::midiBindings);
const Ferrox::String TempoBpm(MetadataKeys::tempoBpm);
const Ferrox::String ChorusModel(MetadataKeys::chorusModel);
const Ferrox::String DelayModel(MetadataKeys::delayModel);
const Ferrox::String TremoloModel(MetadataKeys::tremoloModel);
// The amp and the three stomps each have a key of their own. All constants here share one type, so
// the compiler does not notice if two of them are paired with the wrong text.
const Ferrox::String TracerAmpTrace(MetadataKeys::tracerAmpTrace);
const Ferrox::String TracerStomp1Trace(MetadataKeys::tracerStomp1Trace);
const Ferrox::String TracerStomp2Trace(MetadataKeys::tracerStomp2Trace);
const Ferrox::String TracerStomp3Trace(MetadataKeys::tracerStomp3Trace);
// The mode, internal and external keys come in pairs numbered 1 and 2, so a change to one number
// usually needs its twin changed as well.
const Ferrox::String TracerAmpCabIRMode1(MetadataKeys::tracerAmpCabIRMode1);
const Ferrox::String TracerAmpCabIRMode2(MetadataKeys::tracerAmpCabIRMode2);
const Ferrox::String TracerAmpInternalCabIR1(MetadataKeys::tracerAmpInternalCabIR1);
const Ferrox::String TracerAmpInternalCabIR2(MetadataKeys::tracerAmpInternalCabIR2);
const Ferrox::String TracerAmpExternalCabIR1(MetadataKeys::tracerAmpExternalCabIR1);
const Ferrox::String TracerAmpExternalCabIR2(MetadataKeys::tracerAmpExternalCabIR2);
// These three belong to the program, whereas the similarly named Profile further down is a session
// key.
const Ferrox::String ProfileReference(MetadataKeys::profileReference);
const Ferrox::String ProfileName(MetadataKeys::profileName);
const Ferrox::String ProfilePack(MetadataKeys::profilePack);
// The Trace keys from here to TraceNotes are stored with a program. The CurrentlyLoadedNeuralTrace
// keys below cover some of the same details, such as the uuid and notes, but belong to the
// session, so the two sets are not interchangeable.
const Ferrox::String TraceName(MetadataKeys::traceName);
const Ferrox::String TraceType(MetadataKeys::traceType);
const Ferrox::String TraceUuid(MetadataKeys::traceUuid);
const Ferrox::String TraceUserId(MetadataKeys::traceUserId);
const Ferrox::String TraceUserName(MetadataKeys::traceUserName);
const Ferrox::String TraceMvId(MetadataKeys::traceMvId);
const Ferrox::String TraceInstrumentType(MetadataKeys::traceInstrumentType);
const Ferrox::String TraceGainType(MetadataKeys::traceGainType);
const Ferrox::String TraceAmplifier(MetadataKeys::traceAmplifier);
const Ferrox::String TraceCabinet(MetadataKeys::traceCabinet);
const Ferrox::String TraceMicrophone(MetadataKeys::traceMicrophone);
const Ferrox::String TraceStomp(MetadataKeys::traceStomp);
const Ferrox::String TraceNotes(MetadataKeys::traceNotes);

// Session metadata keys
const Ferrox::String InputLevel(MetadataKeys::inputLevel);
const Ferrox::String GUIScalingFactor(MetadataKeys::guiScalingFactor);
const Ferrox::String LockedRouting(MetadataKeys::lockedRouting);
// Each section has its own lock key, and routing has a separate one in LockedRouting.
const Ferrox::String SectionLockStomps(MetadataKeys::sectionLockStomps);
const Ferrox::String SectionLockEq(MetadataKeys::sectionLockEq);
const Ferrox::String SectionLockEffects(MetadataKeys::sectionLockEffects);
const Ferrox::String TunerMute(MetadataKeys::tunerMute);
const Ferrox::String TunerFrequency(MetadataKeys::tunerFrequency);
const Ferrox::String TunerSensitivity(MetadataKeys::tunerSensitivity);
const Ferrox::String MiniTunerStatus(MetadataKeys::miniTunerStatus);
const Ferrox::String CurrentlyLoadedTraceBankName(MetadataKeys::currentlyLoadedTraceBankName);
const Ferrox::String CurrentlyLoadedTraceProgramName(MetadataKeys::currentlyLoadedTraceProgramName);
// The long prefix keeps these texts apart from the program's Trace keys.
const Ferrox::String CurrentlyLoadedNeuralTraceUuid(MetadataKeys::currentlyLoadedNeuralTraceUuid);
const Ferrox::String CurrentlyLoadedNeuralTraceUserName(MetadataKeys::currentlyLoadedNeuralTraceUserName);
const Ferrox::String CurrentlyLoadedNeuralTraceAmp(MetadataKeys::currentlyLoadedNeuralTraceAmp);
const Ferrox::String CurrentlyLoadedNeuralTraceCab(MetadataKeys::currentlyLoadedNeuralTraceCab);
const Ferrox::String CurrentlyLoadedNeuralTraceMic(MetadataKeys::currentlyLoadedNeuralTraceMic);
const Ferrox::String CurrentlyLoadedNeuralTraceStomp(MetadataKeys::currentlyLoadedNeuralTraceStomp);
const Ferrox::String CurrentlyLoadedNeuralTraceNotes(MetadataKeys::currentlyLoadedNeuralTraceNotes);
const Ferrox::String PelivoViewInListMode(MetadataKeys::pelivoViewInListMode);
const Ferrox::String TransposeShift(MetadataKeys::transposeShift);
const Ferrox::String TransposeSemitoneMode(MetadataKeys::transposeSemitoneMode);
const Ferrox::String TransposeAlgorithm(MetadataKeys::transposeAlgorithm);
const Ferrox::String Profile(MetadataKeys::profile);

// Values of the keys above
const Ferrox::String BrevantAmp("BrevantAmp");
// Values have no counterpart in MetadataKeys, so the literal here is the spelling that ends up in
// saved data.
const Ferrox::String TracerAmp("TracerAmp");
const Ferrox::String Hall("Hall");
// Compare values as whole strings: "LongPlate" contains "Plate", just as "Mono/Stereo" contains
// both "Mono" and "Stereo", so a substring test would confuse them.
const Ferrox::String LongPlate("LongPlate");
const Ferrox::String Plate("Plate");
const Ferrox::String Mono("Mono");
// The only value whose text differs from its identifier, so the text cannot be derived from the
// constant's name.
const Ferrox::String MonoStereo("Mono/Stereo");
const Ferrox::String Stereo("Stereo");
const Ferrox::String LockedRoutingNone("LockedRoutingNone");
const Ferrox::String TracerAmpCabIRModeInternal("TracerAmpCabIRModeInternal");
const Ferrox::String TracerAmpCabIRModeExternal("TracerAmpCabIRModeExternal");
// Model values carry their effect's name as a prefix. Chorus, delay and tremolo each have a
// Digital model, and the prefix makes these three different texts.
const Ferrox::String ChorusModelDigital("ChorusModelDigital");
const Ferrox::String ChorusModelEnsemble("ChorusModelEnsemble");
const Ferrox::String ChorusModelJuno("ChorusModelJuno");
const Ferrox::String ChorusModelPhaserChorus("ChorusModelPhaserChorus");
const Ferrox::String ChorusModelSpring("ChorusModelSpring");
const Ferrox::String DelayModelDigital("DelayModelDigital");
const Ferrox::String DelayModel50sEcho("DelayModel50sEcho");
const Ferrox::String DelayModelAnalog("DelayModelAnalog");
const Ferrox::String DelayModelCassette("DelayModelCassette");
const Ferrox::String DelayModelSlapback("DelayModelSlapback");
const Ferrox::String TremoloModelDigital("TremoloModelDigital");
const Ferrox::String TremoloModelDoppler("TremoloModelDoppler");
const Ferrox::String TremoloModelPump("TremoloModelPump");
const Ferrox::String TremoloModelVintage("TremoloModelVintage");
// A new constant needs both an extern line in the header and a definition here. With the
// declaration alone, code that uses it fails to link.
const Ferrox::String TremoloModelVowel("TremoloModelVowel");

} // namespace StateIds
