/*
 * Fixes the numbering of the tracer chain's parameters and the tables that translate it into the
 * numbering of the processors inside the chain. ParameterIndex names selected indexes,
 * parameterTable gives each registered index its name, default and range, and the IndexBinding
 * arrays pair a chain index, or an offset within a slot, with a member's parameter number. The
 * enum, the table and the bindings repeat the same numbers by hand, so renumbering a parameter
 * means changing them together.
 */
#pragma once

#include "framework/ParameterRange.h"

#include <array>

namespace Ferrox::tracer
{

/** The chain's parameter count; indexes 9 and 103 are placeholders that keep the framework's name and 0.5. */
inline constexpr int numParameters = 151;

/** Named indexes of the tracer chain's parameters (groups are named by their first index). */
enum ParameterIndex
{
    // 0-8 are the section switches and default to 1, while the single pedals' switches from 10 on
    // default to 0. The cores' binder keeps 1-6 under the same numbers; 0, 7 and 8 are not in it.
    statusIndex = 0,
    stompsStatusIndex = 1,
    preEqStatusIndex = 2,
    preampStatusIndex = 3,
    tonestackStatusIndex = 4,
    powerampStatusIndex = 5,
    amplifierStatusIndex = 6,
    cabinetStatusIndex = 7,
    postEqStatusIndex = 8,
    // Has no row in parameterTable, so from here on a row's position is one less than its index
    // (10 sits at position 9), and two less after 103 (104 sits at 102, 150 at 148). Find a row by
    // its index field, not by subscript.
    firstPlaceholderIndex = 9,
    octaverStatusIndex = 10,     // 10-14 octaver
    volumePedalStatusIndex = 15, // 15-16 volume pedal
    wahStatusIndex = 17,         // 17-19 wah
    compressorStatusIndex = 20,  // 20-25 compressor
    // stompPlayerBindings is relative to a slot's first index, so the three slots must stay six
    // wide and keep one order of knobs. For the second slot, Tone1 is 32 + 3 = 35 and goes to the
    // player's parameter 5.
    stomp1StatusIndex = 26,      // 26-31, 32-37, 38-43: the three stomp players
    stomp2StatusIndex = 32,
    stomp3StatusIndex = 38,
    // The cores' numbers run 37 below the chain's here: 44 becomes 7 and 68 becomes 31. The same
    // shift returns at 78, which becomes 41, and ends with 109 at 72.
    od1StatusIndex = 44, // 44-109: the cores' pedals, pre EQ, amp knobs, dry level
    // 69-77 fill the cores' 32-40, but in a different order, so subtracting 37 is wrong for the
    // knobs that fuzzBindings moves: 70 goes to 40 rather than 33, and 33 is fed by 77.
    fuzzStatusIndex = 69,
    boost2StatusIndex = 78,
    // The 13 pre EQ parameters have the same order as the post EQ's, 47 lower: 85 and 132 are the
    // high-pass frequencies, 97 and 144 the levels.
    preEqFirstIndex = 85, // 85-97
    // The preamp knobs have two destinations. The cores take them in order as 61-65, while
    // ampPlayerBindings puts the volume second: 98, 102, 99, 100, 101 become 1 to 5.
    preampGainIndex = 98,
    preampBassIndex = 99,
    preampMidsIndex = 100,
    preampTrebleIndex = 101,
    preampVolumeIndex = 102,
    secondPlaceholderIndex = 103,
    powerampResonanceIndex = 104,
    powerampPresenceIndex = 105,
    // Bias and sag reach the cores as 69 and 70 but have no entry in ampPlayerBindings, which goes
    // from presence (105) straight to level (108).
    powerampBiasIndex = 106,
    powerampSagIndex = 107,
    powerampLevelIndex = 108,
    directDryLevelIndex = 109,
    // A separate parameter from amplifierStatusIndex (6). It lies just past the cores' last index,
    // 109, and ampPlayerBindings does not list it either.
    ampStatusIndex = 110,
    // 111-117 also drive the amp player, as its parameters 9-15; level, phase and status (118-120)
    // are not bound there.
    cabMicXIndex = 111, // 111-120 cabinet 1
    cabMicYIndex = 112,
    cabMicZIndex = 113,
    cabMicAngleIndex = 114,
    cabResonanceIndex = 115,
    cabHighPassIndex = 116,
    cabLowPassIndex = 117,
    cabLevelIndex = 118,
    cabPhaseIndex = 119,
    cabStatusIndex = 120,
    // Same layout as cabinet 1 with 10 added to each index.
    cab2MicXIndex = 121, // 121-130 cabinet 2
    cab2MicYIndex = 122,
    cab2MicZIndex = 123,
    cab2MicAngleIndex = 124,
    cab2ResonanceIndex = 125,
    cab2HighPassIndex = 126,
    cab2LowPassIndex = 127,
    cab2LevelIndex = 128,
    cab2PhaseIndex = 129,
    cab2StatusIndex = 130,
    cabsBalanceIndex = 131,
    postEqFirstIndex = 132, // 132-144 post EQ parameters 1-13
    regionStartIndex = 145,
    regionEndIndex = 146,
    // This row and directOutputLevelIndex are the two marked as decibels; their default of 0.5 is
    // 0 dB.
    referenceLevelIndex = 147,
    directInputLevelIndex = 148,
    directOutputLevelIndex = 149,
    // The last index, numParameters - 1. A parameter added after it needs a larger count and a
    // longer parameterTable.
    noiseGateThresholdIndex = 150
};

/** One registered parameter: index, name, default (normalised) and whether its range is -18 .. 18 dB rather
    than 0 .. 1. Every range is linear with both ends inclusive. */
struct ParameterRow
{
    // Stored explicitly because the placeholders make a row's position differ from its index.
    int index;
    const char* name;
    float defaultValue;
    bool decibels;

    [[nodiscard]] ParameterRange range() const
    {
        // A decibel row spans 36 dB, so a normalised 0.25 gives -18 + 0.25 x 36 = -9 dB.
        return decibels ? ParameterRange { -18.0f, 18.0f, ParameterRange::Linear, 0.0f, 0.0f, true, true }
                        : ParameterRange { 0.0f, 1.0f, ParameterRange::Linear, 0.0f, 0.0f, true, true };
    }
};

/** The 149 registered parameters in index order (9 and 103 are left out). */
inline constexpr std::array<ParameterRow, 149> parameterTable { {
    { 0, "Status", 1.0f, false },
    { 1, "Stomps Status", 1.0f, false },
    { 2, "PreEq Status", 1.0f, false },
    { 3, "Preamp Status", 1.0f, false },
    { 4, "Tonestack Status", 1.0f, false },
    { 5, "Poweramp Status", 1.0f, false },
    { 6, "Amplifier Status", 1.0f, false },
    { 7, "Cabinet Status", 1.0f, false },
    { 8, "PostEq Status", 1.0f, false },
    { 10, "Octaver Status", 0.0f, false },
    { 11, "Octaver Shift", 1.0f, false },
    { 12, "Octaver Semitone Mode", 1.0f, false },
    { 13, "Octaver Dry Level", 0.0f, false },
    { 14, "Octaver Wet Level", 1.0f, false },
    { 15, "Volume Pedal Status", 0.0f, false },
    { 16, "Volume Pedal Level", 1.0f, false },
    { 17, "Wah1 Status", 0.0f, false },
    { 18, "Wah1 Level", 0.5f, false },
    { 19, "Wah1 AutoBypass", 0.0f, false },
    { 20, "Compressor Status", 0.0f, false },
    { 21, "Compressor Threshold", 0.5f, false },
    { 22, "Compressor Ratio", 1.0f, false },
    { 23, "Compressor Attack", 0.5f, false },
    { 24, "Compressor Release", 0.5f, false },
    { 25, "Compressor Makeup Gain", 0.5f, false },
    { 26, "NeuralTracerStomp1Status", 0.0f, false },
    { 27, "NeuralTracerStomp1Gain", 0.5f, false },
    { 28, "NeuralTracerStomp1Volume", 0.5f, false },
    { 29, "NeuralTracerStomp1Tone1", 0.5f, false },
    { 30, "NeuralTracerStomp1Tone2", 0.5f, false },
    { 31, "NeuralTracerStomp1Tone3", 0.5f, false },
    { 32, "NeuralTracerStomp2Status", 0.0f, false },
    { 33, "NeuralTracerStomp2Gain", 0.5f, false },
    { 34, "NeuralTracerStomp2Volume", 0.5f, false },
    { 35, "NeuralTracerStomp2Tone1", 0.5f, false },
    { 36, "NeuralTracerStomp2Tone2", 0.5f, false },
    { 37, "NeuralTracerStomp2Tone3", 0.5f, false },
    { 38, "NeuralTracerStomp3Status", 0.0f, false },
    { 39, "NeuralTracerStomp3Gain", 0.5f, false },
    { 40, "NeuralTracerStomp3Volume", 0.5f, false },
    { 41, "NeuralTracerStomp3Tone1", 0.5f, false },
    { 42, "NeuralTracerStomp3Tone2", 0.5f, false },
    { 43, "NeuralTracerStomp3Tone3", 0.5f, false },
    { 44, "Od1 Status", 0.0f, false },
    { 45, "Od1 Gain", 0.5f, false },
    { 46, "Od1 Tone", 0.5f, false },
    { 47, "Od1 Level", 0.5f, false },
    { 48, "Od2 Status", 0.0f, false },
    { 49, "Od2 Gain", 0.5f, false },
    { 50, "Od2 Tone", 0.5f, false },
    { 51, "Od2 Level", 0.5f, false },
    { 52, "Od3 Status", 0.0f, false },
    { 53, "Od3 Gain", 0.5f, false },
    { 54, "Od3 Bass", 0.5f, false },
    { 55, "Od3 Treble", 0.5f, false },
    { 56, "Od3 Level", 0.5f, false },
    { 57, "Boost1 Status", 0.0f, false },
    { 58, "Boost1 Level", 0.5f, false },
    { 59, "Od4 Status", 0.0f, false },
    { 60, "Od4 Gain", 0.5f, false },
    { 61, "Od4 Bright", 0.5f, false },
    { 62, "Od4 Attack", 0.5f, false },
    { 63, "Od4 Level", 0.5f, false },
    { 64, "Dist1 Status", 0.0f, false },
    { 65, "Dist1 Gain", 0.5f, false },
    { 66, "Dist1 Low", 0.5f, false },
    { 67, "Dist1 High", 0.5f, false },
    { 68, "Dist1 Level", 0.5f, false },
    { 69, "FuzzStatus", 0.0f, false },
    { 70, "FuzzLoudness", 0.5f, false },
    { 71, "FuzzSustain", 0.5f, false },
    { 72, "FuzzFilter", 0.5f, false },
    { 73, "FuzzScoop", 0.5f, false },
    { 74, "FuzzCrunch", 0.5f, false },
    { 75, "FuzzClip", 0.0f, false },
    { 76, "FuzzVoice", 0.0f, false },
    { 77, "FuzzImpedance", 0.2f, false },
    { 78, "Boost2 Status", 0.0f, false },
    { 79, "Boost2 Band1 Level", 0.5f, false },
    { 80, "Boost2 Band2 Level", 0.5f, false },
    { 81, "Boost2 Band3 Level", 0.5f, false },
    { 82, "Boost2 Band4 Level", 0.5f, false },
    { 83, "Boost2 Band5 Level", 0.5f, false },
    { 84, "Boost2 Band6 Level", 0.5f, false },
    { 85, "Pre Eq Hp Freq", 0.0f, false },
    { 86, "Pre Eq Ls Freq", 0.5f, false },
    { 87, "Pre Eq Ls Gain", 0.5f, false },
    { 88, "Pre Eq P1 Freq", 0.5f, false },
    { 89, "Pre Eq P1 Gain", 0.5f, false },
    { 90, "Pre Eq P1 Q", 0.5f, false },
    { 91, "Pre Eq P2 Freq", 0.5f, false },
    { 92, "Pre Eq P2 Gain", 0.5f, false },
    { 93, "Pre Eq P2 Q", 0.5f, false },
    { 94, "Pre Eq Hs Freq", 0.5f, false },
    { 95, "Pre Eq Hs Gain", 0.5f, false },
    { 96, "Pre Eq Lp Freq", 1.0f, false },
    { 97, "Pre Eq Level", 0.5f, false },
    { 98, "Preamp Gain", 0.5f, false },
    { 99, "Preamp Bass", 0.5f, false },
    { 100, "Preamp Mids", 0.5f, false },
    { 101, "Preamp Treble", 0.5f, false },
    { 102, "Preamp Volume", 0.5f, false },
    { 104, "Poweramp Resonance", 0.5f, false },
    { 105, "Poweramp Presence", 0.5f, false },
    { 106, "Poweramp Bias", 0.5f, false },
    { 107, "Poweramp Sag", 0.0f, false },
    { 108, "Poweramp Level", 0.5f, false },
    { 109, "Direct Dry Level", 0.0f, false },
    { 110, "AmpStatus", 1.0f, false },
    { 111, "Cab Mic X Position", 0.5f, false },
    { 112, "Cab Mic Y Position", 0.5f, false },
    { 113, "Cab Mic Z Position", 0.0f, false },
    { 114, "Cab Mic Angle", 0.0f, false },
    { 115, "Cab Resonance", 0.0f, false },
    { 116, "Cab HPF", 0.0f, false },
    { 117, "Cab LPF", 1.0f, false },
    { 118, "CabLevel", 0.5f, false },
    { 119, "CabPhase", 0.0f, false },
    { 120, "CabStatus", 1.0f, false },
    { 121, "Cab2MicXPosition", 0.5f, false },
    { 122, "Cab2MicYPosition", 0.5f, false },
    { 123, "Cab2MicZPosition", 0.0f, false },
    { 124, "Cab2MicAngle", 0.0f, false },
    { 125, "Cab2Resonance", 0.0f, false },
    { 126, "Cab2HPFFrequency", 0.0f, false },
    { 127, "Cab2LPFFrequency", 1.0f, false },
    { 128, "Cab2Level", 0.5f, false },
    { 129, "Cab2Phase", 0.0f, false },
    { 130, "Cab2Status", 1.0f, false },
    { 131, "CabsBalance", 0.5f, false },
    { 132, "Post Eq Hp Freq", 0.0f, false },
    { 133, "Post Eq Ls Freq", 0.5f, false },
    { 134, "Post Eq Ls Gain", 0.5f, false },
    { 135, "Post Eq P1 Freq", 0.5f, false },
    { 136, "Post Eq P1 Gain", 0.5f, false },
    { 137, "Post Eq P1 Q", 0.5f, false },
    { 138, "Post Eq P2 Freq", 0.5f, false },
    { 139, "Post Eq P2 Gain", 0.5f, false },
    { 140, "Post Eq P2 Q", 0.5f, false },
    { 141, "Post Eq Hs Freq", 0.5f, false },
    { 142, "Post Eq Hs Gain", 0.5f, false },
    { 143, "Post Eq Lp Freq", 1.0f, false },
    { 144, "Post Eq Level", 0.5f, false },
    { 145, "Matching Region Start", 0.0f, false },
    { 146, "Matching Region End", 1.0f, false },
    { 147, "Reference Level", 0.5f, true },
    { 148, "Direct Input Level", 0.5f, false },
    { 149, "Direct Output Level", 0.5f, true },
    { 150, "NoiseGateThreshold", 0.0f, false },
} };

/** One index binding of a member's binder: the chain's index to the member's parameter index. */
struct IndexBinding
{
    // A chain index in fuzzBindings and ampPlayerBindings, but an offset to add to the slot's
    // first index in stompPlayerBindings.
    int source;
    // The number in the receiving member's own list. Within each table no target appears twice, so
    // two sources never compete for one parameter.
    int target;
};

/** The cores' binder: 1-6 -> 1-6, 44-68 -> 7-31, the fuzz knobs in the fuzz's own order, 78-109 -> 41-72. */
inline constexpr std::array<IndexBinding, 9> fuzzBindings { {
    { 69, 32 },
    { 77, 33 },
    { 71, 34 },
    { 75, 35 },
    { 74, 36 },
    { 76, 37 },
    { 72, 38 },
    { 73, 39 },
    { 70, 40 },
} };

/** The amp player's binder (its parameter numbers, see NeuralTracePlayer::Parameter). */
inline constexpr std::array<IndexBinding, 15> ampPlayerBindings { {
    { 98, 1 },
    { 102, 2 },
    { 99, 3 },
    { 100, 4 },
    { 101, 5 },
    { 104, 6 },
    { 105, 7 },
    { 108, 8 },
    { 111, 9 },
    { 112, 10 },
    { 113, 11 },
    { 114, 12 },
    { 115, 13 },
    { 116, 14 },
    { 117, 15 },
} };

/** A stomp player's binder, as offsets from the slot's first index: Status, Gain, Volume, then Tone1 to the
    treble, Tone2 to the bass and Tone3 to the middle. */
inline constexpr std::array<IndexBinding, 6> stompPlayerBindings { {
    { 0, 0 },
    { 1, 1 },
    { 2, 2 },
    { 3, 5 },
    { 4, 3 },
    { 5, 4 },
} };

} // namespace Ferrox::tracer
