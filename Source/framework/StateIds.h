#pragma once

#include "core/FerroxString.h"

/** The program metadata keys, the session metadata keys (their texts from MetadataKeys) and their recurring
    values, as in-house strings.

    They are written into program files, bank files and the host state, so their spelling is part of the file
    formats. Each is a process-wide constant named after its text without blanks or slashes ("MIDI Bindings" is
    MidiBindings, "Mono/Stereo" is MonoStereo); they are built by static initialisation and never change.
    Other static initialisers must not read them: the order of initialisation across files is unspecified.
    @anyThread
*/
namespace StateIds
{

/** Program metadata keys: every program carries them in its "Metadata" object. */
extern const Ferrox::String AmpType;
extern const Ferrox::String ReverbAlgorithm;
extern const Ferrox::String Routing;
extern const Ferrox::String MidiBindings;
extern const Ferrox::String TempoBpm;
extern const Ferrox::String ChorusModel;
extern const Ferrox::String DelayModel;
extern const Ferrox::String TremoloModel;
extern const Ferrox::String TracerAmpTrace;
extern const Ferrox::String TracerStomp1Trace;
extern const Ferrox::String TracerStomp2Trace;
extern const Ferrox::String TracerStomp3Trace;
extern const Ferrox::String TracerAmpCabIRMode1;
extern const Ferrox::String TracerAmpCabIRMode2;
extern const Ferrox::String TracerAmpInternalCabIR1;
extern const Ferrox::String TracerAmpInternalCabIR2;
extern const Ferrox::String TracerAmpExternalCabIR1;
extern const Ferrox::String TracerAmpExternalCabIR2;
extern const Ferrox::String ProfileReference;
extern const Ferrox::String ProfileName;
extern const Ferrox::String ProfilePack;
extern const Ferrox::String TraceName;
extern const Ferrox::String TraceType;
extern const Ferrox::String TraceUuid;
extern const Ferrox::String TraceUserId;
extern const Ferrox::String TraceUserName;
extern const Ferrox::String TraceMvId;
extern const Ferrox::String TraceInstrumentType;
extern const Ferrox::String TraceGainType;
extern const Ferrox::String TraceAmplifier;
extern const Ferrox::String TraceCabinet;
extern const Ferrox::String TraceMicrophone;
extern const Ferrox::String TraceStomp;
extern const Ferrox::String TraceNotes;

/** Session metadata keys: kept with the host state, not with programs. */
extern const Ferrox::String InputLevel;
extern const Ferrox::String GUIScalingFactor;
extern const Ferrox::String LockedRouting;
extern const Ferrox::String SectionLockStomps;
extern const Ferrox::String SectionLockEq;
extern const Ferrox::String SectionLockEffects;
extern const Ferrox::String TunerMute;
extern const Ferrox::String TunerFrequency;
extern const Ferrox::String TunerSensitivity;
extern const Ferrox::String MiniTunerStatus;
extern const Ferrox::String CurrentlyLoadedTraceBankName;
extern const Ferrox::String CurrentlyLoadedTraceProgramName;
extern const Ferrox::String CurrentlyLoadedNeuralTraceUuid;
extern const Ferrox::String CurrentlyLoadedNeuralTraceUserName;
extern const Ferrox::String CurrentlyLoadedNeuralTraceAmp;
extern const Ferrox::String CurrentlyLoadedNeuralTraceCab;
extern const Ferrox::String CurrentlyLoadedNeuralTraceMic;
extern const Ferrox::String CurrentlyLoadedNeuralTraceStomp;
extern const Ferrox::String CurrentlyLoadedNeuralTraceNotes;
extern const Ferrox::String PelivoViewInListMode;
extern const Ferrox::String TransposeShift;
extern const Ferrox::String TransposeSemitoneMode;
extern const Ferrox::String TransposeAlgorithm;
extern const Ferrox::String Profile;

/** Values of the keys above. */
extern const Ferrox::String BrevantAmp;
extern const Ferrox::String TracerAmp;
extern const Ferrox::String Hall;
extern const Ferrox::String LongPlate;
extern const Ferrox::String Plate;
extern const Ferrox::String Mono;
extern const Ferrox::String MonoStereo;
extern const Ferrox::String Stereo;
extern const Ferrox::String LockedRoutingNone;
extern const Ferrox::String TracerAmpCabIRModeInternal;
extern const Ferrox::String TracerAmpCabIRModeExternal;
extern const Ferrox::String ChorusModelDigital;
extern const Ferrox::String ChorusModelEnsemble;
extern const Ferrox::String ChorusModelJuno;
extern const Ferrox::String ChorusModelPhaserChorus;
extern const Ferrox::String ChorusModelSpring;
extern const Ferrox::String DelayModelDigital;
extern const Ferrox::String DelayModel50sEcho;
extern const Ferrox::String DelayModelAnalog;
extern const Ferrox::String DelayModelCassette;
extern const Ferrox::String DelayModelSlapback;
extern const Ferrox::String TremoloModelDigital;
extern const Ferrox::String TremoloModelDoppler;
extern const Ferrox::String TremoloModelPump;
extern const Ferrox::String TremoloModelVintage;
extern const Ferrox::String TremoloModelVowel;

} // namespace StateIds
