/*
 * Serves the metadata keys from one table of strings that is filled once, by the first call that
 * needs it. An enumeration names the position of each string, and every single-key accessor looks
 * up its own position, while all() hands out the whole table. Nothing is written after the table
 * is built, so the references handed out keep pointing at the same strings until static objects
 * are destroyed at exit. Enumerators and texts are matched by position alone, so both lists must
 * keep the same order.
 */
#include "framework/ProgramMetadataKeys.h"

#include <array>

namespace ProgramMetadataKeys
{
namespace
{
// Positions in the table, counted from 0 without gaps because no enumerator is given a value. For
// example powerampTubesKey is 3 and selects the fourth text, "PowerampTubes". A new key needs its
// enumerator and its text at the same place in both lists, and an accessor declared in the header.
enum Key
{
    ampTypeKey,
    preampModelKey,
    powerampModelKey,
    powerampTubesKey,
    tonestackModelKey,
    matchingEqKey,
    chorusModelKey,
    delayModelKey,
    tremoloModelKey,
    reverbAlgorithmKey,
    outputModeKey,
    routingKey,
    audioDirectKey,
    audioReferenceKey,
    tracerAmpTraceKey,
    tracerStomp1TraceKey,
    tracerStomp2TraceKey,
    tracerStomp3TraceKey,
    tracerAmpCabIRMode1Key,
    tracerAmpCabIRMode2Key,
    tracerAmpInternalCabIR1Key,
    tracerAmpInternalCabIR2Key,
    tracerAmpExternalCabIR1Key,
    tracerAmpExternalCabIR2Key,
    traceAmplifierKey,
    traceCabinetKey,
    traceMicrophoneKey,
    traceGuitarKey,
    tracePickupKey,
    tracePedalsKey,
    traceInstrumentTypeKey,
    traceGainTypeKey,
    traceNotesKey,
    traceArtistKey,
    traceGainLevelKey,
    // Must stay last: its value, 35, is the number of enumerators before it and sizes the array of
    // texts.
    numKeys
};

// Builds the table on the first call and returns the same object on every later one. The
// initialiser of a function-local static runs exactly once, even when several threads arrive
// together; the others wait until it has finished.
const Ferrox::Array<Ferrox::String>& table()
{
    static const Ferrox::Array<Ferrox::String> keys = []
    {
        // The size is fixed by numKeys, so one text too many does not compile. One too few does
        // compile and leaves a null pointer at the end, and two swapped texts go unnoticed, so
        // compare this list with the enumeration after every edit.
        static constexpr std::array<const char*, numKeys> texts {
            "AmpType",
            "PreampModel",
            "PowerampModel",
            "PowerampTubes",
            "TonestackModel",
            "MatchingEq",
            "ChorusModel",
            "DelayModel",
            "TremoloModel",
            "ReverbAlgorithm",
            "OutputMode",
            "Routing",
            "AudioDirect",
            "AudioReference",
            "TracerAmpTrace",
            "TracerStomp1Trace",
            "TracerStomp2Trace",
            "TracerStomp3Trace",
            "TracerAmpCabIRMode1",
            "TracerAmpCabIRMode2",
            "TracerAmpInternalCabIR1",
            "TracerAmpInternalCabIR2",
            "TracerAmpExternalCabIR1",
            "TracerAmpExternalCabIR2",
            "TraceAmplifier",
            "TraceCabinet",
            "TraceMicrophone",
            "TraceGuitar",
            "TracePickup",
            "TracePedals",
            "TraceInstrumentType",
            "TraceGainType",
            "TraceNotes",
            "TraceArtist",
            "TraceGainLevel",
        };
        // The strings are appended below, so the array has to start out empty with numKeys as room
        // to fill; an element already present would shift every position.
        Ferrox::Array<Ferrox::String> made(numKeys);
        for (const char* text : texts)
            made.add(Ferrox::String(text));
        return made;
    }();
    return keys;
}
} // namespace

const Ferrox::String& ampType()
{
    // The reference points into the static table, so callers may keep it without copying the
    // string. The accessors below work the same way, each with its own enumerator.
    return table().getReference(ampTypeKey);
}

const Ferrox::String& preampModel()
{
    return table().getReference(preampModelKey);
}

const Ferrox::String& powerampModel()
{
    return table().getReference(powerampModelKey);
}

const Ferrox::String& powerampTubes()
{
    return table().getReference(powerampTubesKey);
}

const Ferrox::String& tonestackModel()
{
    return table().getReference(tonestackModelKey);
}

const Ferrox::String& matchingEq()
{
    return table().getReference(matchingEqKey);
}

const Ferrox::String& chorusModel()
{
    return table().getReference(chorusModelKey);
}

const Ferrox::String& delayModel()
{
    return table().getReference(delayModelKey);
}

const Ferrox::String& tremoloModel()
{
    return table().getReference(tremoloModelKey);
}

const Ferrox::String& reverbAlgorithm()
{
    return table().getReference(reverbAlgorithmKey);
}

const Ferrox::String& outputMode()
{
    return table().getReference(outputModeKey);
}

const Ferrox::String& routing()
{
    return table().getReference(routingKey);
}

const Ferrox::String& audioDirect()
{
    return table().getReference(audioDirectKey);
}

const Ferrox::String& audioReference()
{
    return table().getReference(audioReferenceKey);
}

const Ferrox::String& tracerAmpTrace()
{
    return table().getReference(tracerAmpTraceKey);
}

const Ferrox::String& tracerStomp1Trace()
{
    return table().getReference(tracerStomp1TraceKey);
}

const Ferrox::String& tracerStomp2Trace()
{
    return table().getReference(tracerStomp2TraceKey);
}

const Ferrox::String& tracerStomp3Trace()
{
    return table().getReference(tracerStomp3TraceKey);
}

const Ferrox::String& tracerAmpCabIRMode1()
{
    return table().getReference(tracerAmpCabIRMode1Key);
}

const Ferrox::String& tracerAmpCabIRMode2()
{
    return table().getReference(tracerAmpCabIRMode2Key);
}

const Ferrox::String& tracerAmpInternalCabIR1()
{
    return table().getReference(tracerAmpInternalCabIR1Key);
}

const Ferrox::String& tracerAmpInternalCabIR2()
{
    return table().getReference(tracerAmpInternalCabIR2Key);
}

const Ferrox::String& tracerAmpExternalCabIR1()
{
    return table().getReference(tracerAmpExternalCabIR1Key);
}

const Ferrox::String& tracerAmpExternalCabIR2()
{
    return table().getReference(tracerAmpExternalCabIR2Key);
}

// These keys begin with "Trace", those of the slots above with "Tracer". Mixing up the enumerators
// of the two groups still compiles and returns a valid but different key.
const Ferrox::String& traceAmplifier()
{
    return table().getReference(traceAmplifierKey);
}

const Ferrox::String& traceCabinet()
{
    return table().getReference(traceCabinetKey);
}

const Ferrox::String& traceMicrophone()
{
    return table().getReference(traceMicrophoneKey);
}

const Ferrox::String& traceGuitar()
{
    return table().getReference(traceGuitarKey);
}

const Ferrox::String& tracePickup()
{
    return table().getReference(tracePickupKey);
}

const Ferrox::String& tracePedals()
{
    return table().getReference(tracePedalsKey);
}

const Ferrox::String& traceInstrumentType()
{
    return table().getReference(traceInstrumentTypeKey);
}

const Ferrox::String& traceGainType()
{
    return table().getReference(traceGainTypeKey);
}

const Ferrox::String& traceNotes()
{
    return table().getReference(traceNotesKey);
}

const Ferrox::String& traceArtist()
{
    return table().getReference(traceArtistKey);
}

const Ferrox::String& traceGainLevel()
{
    return table().getReference(traceGainLevelKey);
}

// The same table the accessors read, so an element here and the result of its accessor are one and
// the same string object.
const Ferrox::Array<Ferrox::String>& all()
{
    return table();
}

} // namespace ProgramMetadataKeys
