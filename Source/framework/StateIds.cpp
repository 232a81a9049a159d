#include "framework/StateIds.h"

// Included first: its inline constants are initialised before the ones below that copy them.
#include "neural_tracer/identifiers/TracerIds.h"

namespace StateIds
{
namespace
{
namespace Trace = Ferrox::TracerIds::Trace;
}

// Program metadata keys
const Ferrox::String AmpType("AmpType");
const Ferrox::String ReverbAlgorithm("ReverbAlgorithm");
const Ferrox::String Routing("Routing");
const Ferrox::String MidiBindings("MIDI Bindings");
const Ferrox::String TempoBpm("TempoBpm");
const Ferrox::String ChorusModel("ChorusModel");
const Ferrox::String DelayModel("DelayModel");
const Ferrox::String TremoloModel("TremoloModel");
const Ferrox::String TracerAmpTrace("TracerAmpTrace");
const Ferrox::String TracerStomp1Trace("TracerStomp1Trace");
const Ferrox::String TracerStomp2Trace("TracerStomp2Trace");
const Ferrox::String TracerStomp3Trace("TracerStomp3Trace");
const Ferrox::String TracerAmpCabIRMode1("TracerAmpCabIRMode1");
const Ferrox::String TracerAmpCabIRMode2("TracerAmpCabIRMode2");
const Ferrox::String TracerAmpInternalCabIR1("TracerAmpInternalCabIR1");
const Ferrox::String TracerAmpInternalCabIR2("TracerAmpInternalCabIR2");
const Ferrox::String TracerAmpExternalCabIR1("TracerAmpExternalCabIR1");
const Ferrox::String TracerAmpExternalCabIR2("TracerAmpExternalCabIR2");
const Ferrox::String ProfileReference("ProfileReference");
const Ferrox::String ProfileName("ProfileName");
const Ferrox::String ProfilePack("ProfilePack");
const Ferrox::String TraceName("TraceName");
const Ferrox::String TraceType(Trace::TraceType);
const Ferrox::String TraceUuid(Trace::TraceUuid);
const Ferrox::String TraceUserId("TraceUserId");
const Ferrox::String TraceUserName("TraceUserName");
const Ferrox::String TraceMvId(Trace::TraceMvId);
const Ferrox::String TraceInstrumentType(Trace::TraceInstrumentType);
const Ferrox::String TraceGainType(Trace::TraceGainType);
const Ferrox::String TraceAmplifier(Trace::TraceAmplifier);
const Ferrox::String TraceCabinet(Trace::TraceCabinet);
const Ferrox::String TraceMicrophone(Trace::TraceMicrophone);
const Ferrox::String TraceStomp(Trace::TraceStomp);
const Ferrox::String TraceNotes(Trace::TraceNotes);

// Session metadata keys
const Ferrox::String InputLevel("InputLevel");
const Ferrox::String GUIScalingFactor("GUIScalingFactor");
const Ferrox::String LockedRouting("LockedRouting");
const Ferrox::String SectionLockStomps("SectionLockStomps");
const Ferrox::String SectionLockEq("SectionLockEq");
const Ferrox::String SectionLockEffects("SectionLockEffects");
const Ferrox::String TunerMute("TunerMute");
const Ferrox::String TunerFrequency("TunerFrequency");
const Ferrox::String TunerSensitivity("TunerSensitivity");
const Ferrox::String MiniTunerStatus("MiniTunerStatus");
const Ferrox::String CurrentlyLoadedTraceBankName("CurrentlyLoadedTraceBankName");
const Ferrox::String CurrentlyLoadedTraceProgramName("CurrentlyLoadedTraceProgramName");
const Ferrox::String CurrentlyLoadedNeuralTraceUuid("CurrentlyLoadedNeuralTraceUuid");
const Ferrox::String CurrentlyLoadedNeuralTraceUserName("CurrentlyLoadedNeuralTraceUserName");
const Ferrox::String CurrentlyLoadedNeuralTraceAmp("CurrentlyLoadedNeuralTraceAmp");
const Ferrox::String CurrentlyLoadedNeuralTraceCab("CurrentlyLoadedNeuralTraceCab");
const Ferrox::String CurrentlyLoadedNeuralTraceMic("CurrentlyLoadedNeuralTraceMic");
const Ferrox::String CurrentlyLoadedNeuralTraceStomp("CurrentlyLoadedNeuralTraceStomp");
const Ferrox::String CurrentlyLoadedNeuralTraceNotes("CurrentlyLoadedNeuralTraceNotes");
const Ferrox::String PelivoViewInListMode("PelivoViewInListMode");
const Ferrox::String TransposeShift("TransposeShift");
const Ferrox::String TransposeSemitoneMode("TransposeSemitoneMode");
const Ferrox::String TransposeAlgorithm("TransposeAlgorithm");
const Ferrox::String Profile("Profile");

// Values of the keys above
const Ferrox::String BrevantAmp("BrevantAmp");
const Ferrox::String TracerAmp("TracerAmp");
const Ferrox::String Hall("Hall");
const Ferrox::String LongPlate("LongPlate");
const Ferrox::String Plate("Plate");
const Ferrox::String Mono("Mono");
const Ferrox::String MonoStereo("Mono/Stereo");
const Ferrox::String Stereo("Stereo");
const Ferrox::String LockedRoutingNone("LockedRoutingNone");
const Ferrox::String TracerAmpCabIRModeInternal("TracerAmpCabIRModeInternal");
const Ferrox::String TracerAmpCabIRModeExternal("TracerAmpCabIRModeExternal");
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
const Ferrox::String TremoloModelVowel("TremoloModelVowel");

} // namespace StateIds
