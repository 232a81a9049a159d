#pragma once

/** The keys of program and session metadata: one constant per text, shared by everything that writes or reads
    them.

    The texts are stored in program, bank and state files and sent to the online service, so their spelling is
    part of those formats and never changes. They are compile-time constants, safe from any static initialiser;
    StateIds holds the same keys as in-house strings. Keys are compared exactly (case-sensitive).
    @code
    program.setMetadata (Ferrox::String (Ferrox::MetadataKeys::traceType), Ferrox::Variant ("Amp"));
    @endcode
    @anyThread */
namespace Ferrox::MetadataKeys
{

// Program metadata: the amp and effect models
inline constexpr const char* ampType = "AmpType";
inline constexpr const char* preampModel = "PreampModel";
inline constexpr const char* powerampModel = "PowerampModel";
inline constexpr const char* powerampTubes = "PowerampTubes";
inline constexpr const char* tonestackModel = "TonestackModel";
inline constexpr const char* matchingEq = "MatchingEq";
inline constexpr const char* chorusModel = "ChorusModel";
inline constexpr const char* delayModel = "DelayModel";
inline constexpr const char* tremoloModel = "TremoloModel";
inline constexpr const char* reverbAlgorithm = "ReverbAlgorithm";
inline constexpr const char* outputMode = "OutputMode";
inline constexpr const char* routing = "Routing";
inline constexpr const char* midiBindings = "MIDI Bindings";
inline constexpr const char* tempoBpm = "TempoBpm";
inline constexpr const char* audioDirect = "AudioDirect";
inline constexpr const char* audioReference = "AudioReference";

// Program metadata: the traces of the amp and stomp slots and the slots' cabinet impulse responses
inline constexpr const char* tracerAmpTrace = "TracerAmpTrace";
inline constexpr const char* tracerStomp1Trace = "TracerStomp1Trace";
inline constexpr const char* tracerStomp2Trace = "TracerStomp2Trace";
inline constexpr const char* tracerStomp3Trace = "TracerStomp3Trace";
inline constexpr const char* tracerAmpCabIRMode1 = "TracerAmpCabIRMode1";
inline constexpr const char* tracerAmpCabIRMode2 = "TracerAmpCabIRMode2";
inline constexpr const char* tracerAmpInternalCabIR1 = "TracerAmpInternalCabIR1";
inline constexpr const char* tracerAmpInternalCabIR2 = "TracerAmpInternalCabIR2";
inline constexpr const char* tracerAmpExternalCabIR1 = "TracerAmpExternalCabIR1";
inline constexpr const char* tracerAmpExternalCabIR2 = "TracerAmpExternalCabIR2";

// Program metadata: the pack preset a program came from
inline constexpr const char* profileReference = "ProfileReference";
inline constexpr const char* profileName = "ProfileName";
inline constexpr const char* profilePack = "ProfilePack";

// Program metadata: the descriptive fields of a trace
inline constexpr const char* traceName = "TraceName";
inline constexpr const char* traceType = "TraceType";
inline constexpr const char* traceUuid = "TraceUuid";
inline constexpr const char* traceUserId = "TraceUserId";
inline constexpr const char* traceUserName = "TraceUserName";
inline constexpr const char* traceMvId = "TraceMvId";
inline constexpr const char* traceInstrumentType = "TraceInstrumentType";
inline constexpr const char* traceGainType = "TraceGainType";
inline constexpr const char* traceGainLevel = "TraceGainLevel";
inline constexpr const char* traceAmplifier = "TraceAmplifier";
inline constexpr const char* traceCabinet = "TraceCabinet";
inline constexpr const char* traceMicrophone = "TraceMicrophone";
inline constexpr const char* traceGuitar = "TraceGuitar";
inline constexpr const char* tracePickup = "TracePickup";
inline constexpr const char* tracePedals = "TracePedals";
inline constexpr const char* traceStomp = "TraceStomp";
inline constexpr const char* traceArtist = "TraceArtist";
inline constexpr const char* traceNotes = "TraceNotes";

// Session metadata: kept with the host state, not with programs
inline constexpr const char* inputLevel = "InputLevel";
inline constexpr const char* guiScalingFactor = "GUIScalingFactor";
inline constexpr const char* lockedRouting = "LockedRouting";
inline constexpr const char* sectionLockStomps = "SectionLockStomps";
inline constexpr const char* sectionLockEq = "SectionLockEq";
inline constexpr const char* sectionLockEffects = "SectionLockEffects";
inline constexpr const char* tunerMute = "TunerMute";
inline constexpr const char* tunerFrequency = "TunerFrequency";
inline constexpr const char* tunerSensitivity = "TunerSensitivity";
inline constexpr const char* miniTunerStatus = "MiniTunerStatus";
inline constexpr const char* currentlyLoadedTraceBankName = "CurrentlyLoadedTraceBankName";
inline constexpr const char* currentlyLoadedTraceProgramName = "CurrentlyLoadedTraceProgramName";
inline constexpr const char* currentlyLoadedNeuralTraceUuid = "CurrentlyLoadedNeuralTraceUuid";
inline constexpr const char* currentlyLoadedNeuralTraceUserName = "CurrentlyLoadedNeuralTraceUserName";
inline constexpr const char* currentlyLoadedNeuralTraceAmp = "CurrentlyLoadedNeuralTraceAmp";
inline constexpr const char* currentlyLoadedNeuralTraceCab = "CurrentlyLoadedNeuralTraceCab";
inline constexpr const char* currentlyLoadedNeuralTraceMic = "CurrentlyLoadedNeuralTraceMic";
inline constexpr const char* currentlyLoadedNeuralTraceStomp = "CurrentlyLoadedNeuralTraceStomp";
inline constexpr const char* currentlyLoadedNeuralTraceNotes = "CurrentlyLoadedNeuralTraceNotes";
inline constexpr const char* pelivoViewInListMode = "PelivoViewInListMode";
inline constexpr const char* transposeShift = "TransposeShift";
inline constexpr const char* transposeSemitoneMode = "TransposeSemitoneMode";
inline constexpr const char* transposeAlgorithm = "TransposeAlgorithm";
inline constexpr const char* profile = "Profile";

} // namespace Ferrox::MetadataKeys
