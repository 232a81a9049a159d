/*
 * Checks a fixed table of expected texts against the accessors and the combined list in
 * ProgramMetadataKeys. One loop walks the table and the list by the same index, so the row order
 * is part of the expectation: a key added, removed or moved in the list needs the same change in
 * the table.
 */
#include "framework/ProgramMetadataKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using Accessor = const Ferrox::String& (*)();

struct KeyRow
{
    // Held as a function pointer, not as a string, so that the test can call it twice and compare
    // the addresses it returns.
    Accessor accessor;
    const char* text;
};

namespace Keys = ProgramMetadataKeys;

// The texts are what programs on disk carry: a changed text would orphan every saved value.
const KeyRow keyRows[] = {
    { Keys::ampType, "AmpType" },
    { Keys::preampModel, "PreampModel" },
    { Keys::powerampModel, "PowerampModel" },
    { Keys::powerampTubes, "PowerampTubes" },
    { Keys::tonestackModel, "TonestackModel" },
    { Keys::matchingEq, "MatchingEq" },
    { Keys::chorusModel, "ChorusModel" },
    { Keys::delayModel, "DelayModel" },
    { Keys::tremoloModel, "TremoloModel" },
    { Keys::reverbAlgorithm, "ReverbAlgorithm" },
    { Keys::outputMode, "OutputMode" },
    { Keys::routing, "Routing" },
    { Keys::audioDirect, "AudioDirect" },
    { Keys::audioReference, "AudioReference" },
    { Keys::tracerAmpTrace, "TracerAmpTrace" },
    { Keys::tracerStomp1Trace, "TracerStomp1Trace" },
    { Keys::tracerStomp2Trace, "TracerStomp2Trace" },
    { Keys::tracerStomp3Trace, "TracerStomp3Trace" },
    { Keys::tracerAmpCabIRMode1, "TracerAmpCabIRMode1" },
    { Keys::tracerAmpCabIRMode2, "TracerAmpCabIRMode2" },
    { Keys::tracerAmpInternalCabIR1, "TracerAmpInternalCabIR1" },
    { Keys::tracerAmpInternalCabIR2, "TracerAmpInternalCabIR2" },
    { Keys::tracerAmpExternalCabIR1, "TracerAmpExternalCabIR1" },
    { Keys::tracerAmpExternalCabIR2, "TracerAmpExternalCabIR2" },
    { Keys::traceAmplifier, "TraceAmplifier" },
    { Keys::traceCabinet, "TraceCabinet" },
    { Keys::traceMicrophone, "TraceMicrophone" },
    { Keys::traceGuitar, "TraceGuitar" },
    { Keys::tracePickup, "TracePickup" },
    { Keys::tracePedals, "TracePedals" },
    { Keys::traceInstrumentType, "TraceInstrumentType" },
    { Keys::traceGainType, "TraceGainType" },
    { Keys::traceNotes, "TraceNotes" },
    { Keys::traceArtist, "TraceArtist" },
    { Keys::traceGainLevel, "TraceGainLevel" },
};

TEST(ProgramMetadataKeysTest, EveryAccessorGivesItsOwnTextOnceAndInTheListedOrder)
{
    const auto& all = Keys::all();
    // The loop is bounded by all.size() but also indexes keyRows, so a mismatch must stop the test
    // here: a longer list would read past the table.
    ASSERT_EQ(all.size(), (int)std::size(keyRows));

    std::set<std::string> seen;
    for (int i = 0; i < all.size(); ++i)
    {
        const auto& row = keyRows[i];
        EXPECT_EQ(row.accessor(), Ferrox::String(row.text)) << row.text;
        // Equal text is not enough: an accessor that returned a different object on its second
        // call would pass the check above and fail here.
        EXPECT_EQ(&row.accessor(), &row.accessor()) << row.text << " is one shared constant";
        EXPECT_EQ(all[i], Ferrox::String(row.text)) << "position " << i;
        // insert() reports false for a text already in the set, so a repeated row fails.
        EXPECT_TRUE(seen.insert(row.text).second) << row.text;
    }
}

} // namespace
