#pragma once

#include "core/Array.h"
#include "core/FerroxString.h"

/** The metadata keys of the product's programs, shared by everything that declares or reads them.

    Each accessor returns one process-wide constant, built on first use (so it is safe from other static
    initialisers) and released at exit. Keys are compared exactly.
    @code
    program.setMetadata (ProgramMetadataKeys::ampType(), Ferrox::Variant (2));
    @endcode
*/
namespace ProgramMetadataKeys
{

/** The amp mode of the preset. */
[[nodiscard]] const Ferrox::String& ampType(); ///< "AmpType"

/** Amp model choices. */
[[nodiscard]] const Ferrox::String& preampModel();    ///< "PreampModel"
[[nodiscard]] const Ferrox::String& powerampModel();  ///< "PowerampModel"
[[nodiscard]] const Ferrox::String& powerampTubes();  ///< "PowerampTubes"
[[nodiscard]] const Ferrox::String& tonestackModel(); ///< "TonestackModel"

/** Amp chain setting. */
[[nodiscard]] const Ferrox::String& matchingEq(); ///< "MatchingEq"

/** Effect model choices. */
[[nodiscard]] const Ferrox::String& chorusModel();     ///< "ChorusModel"
[[nodiscard]] const Ferrox::String& delayModel();      ///< "DelayModel"
[[nodiscard]] const Ferrox::String& tremoloModel();    ///< "TremoloModel"
[[nodiscard]] const Ferrox::String& reverbAlgorithm(); ///< "ReverbAlgorithm"

/** Output and chain settings. */
[[nodiscard]] const Ferrox::String& outputMode(); ///< "OutputMode"
[[nodiscard]] const Ferrox::String& routing();    ///< "Routing"

/** Audio references of a trace. */
[[nodiscard]] const Ferrox::String& audioDirect();    ///< "AudioDirect"
[[nodiscard]] const Ferrox::String& audioReference(); ///< "AudioReference"

/** Trace references of the amp slot and the three stomp slots; a program load resolves them. */
[[nodiscard]] const Ferrox::String& tracerAmpTrace();    ///< "TracerAmpTrace"
[[nodiscard]] const Ferrox::String& tracerStomp1Trace(); ///< "TracerStomp1Trace"
[[nodiscard]] const Ferrox::String& tracerStomp2Trace(); ///< "TracerStomp2Trace"
[[nodiscard]] const Ferrox::String& tracerStomp3Trace(); ///< "TracerStomp3Trace"

/** Cabinet impulse responses of the two slots: mode, built-in response, user response. */
[[nodiscard]] const Ferrox::String& tracerAmpCabIRMode1();     ///< "TracerAmpCabIRMode1"
[[nodiscard]] const Ferrox::String& tracerAmpCabIRMode2();     ///< "TracerAmpCabIRMode2"
[[nodiscard]] const Ferrox::String& tracerAmpInternalCabIR1(); ///< "TracerAmpInternalCabIR1"
[[nodiscard]] const Ferrox::String& tracerAmpInternalCabIR2(); ///< "TracerAmpInternalCabIR2"
[[nodiscard]] const Ferrox::String& tracerAmpExternalCabIR1(); ///< "TracerAmpExternalCabIR1"
[[nodiscard]] const Ferrox::String& tracerAmpExternalCabIR2(); ///< "TracerAmpExternalCabIR2"

/** Descriptive fields of a trace, read by pack loading, preset search and the browsers. */
[[nodiscard]] const Ferrox::String& traceAmplifier();      ///< "TraceAmplifier"
[[nodiscard]] const Ferrox::String& traceCabinet();        ///< "TraceCabinet"
[[nodiscard]] const Ferrox::String& traceMicrophone();     ///< "TraceMicrophone"
[[nodiscard]] const Ferrox::String& traceGuitar();         ///< "TraceGuitar"
[[nodiscard]] const Ferrox::String& tracePickup();         ///< "TracePickup"
[[nodiscard]] const Ferrox::String& tracePedals();         ///< "TracePedals"
[[nodiscard]] const Ferrox::String& traceInstrumentType(); ///< "TraceInstrumentType"
[[nodiscard]] const Ferrox::String& traceGainType();       ///< "TraceGainType"
[[nodiscard]] const Ferrox::String& traceNotes();          ///< "TraceNotes"
[[nodiscard]] const Ferrox::String& traceArtist();         ///< "TraceArtist"
[[nodiscard]] const Ferrox::String& traceGainLevel();      ///< "TraceGainLevel"

/** Every key above, in the order of declaration. */
[[nodiscard]] const Ferrox::Array<Ferrox::String>& all();

} // namespace ProgramMetadataKeys
