/*
 * Builds a constant table of parameter rows and answers questions about it by index. Small
 * constexpr builders fill in the fields that rows of one sort share, and a row's position in the
 * table is its parameter index. addTo walks the table once and hands each row to the program with
 * a callback into formatValue, so range, default and text come from the same row. The index lists
 * for stomp and inert switches are kept by hand beside the table and have to change with it, while
 * the mirror exclusions are looked up in TracerIds.
 */
#include "processor/ProgramParameters.h"

#include "neural_tracer/identifiers/TracerIds.h"
#include "processor/ParameterValueTexts.h"

#include <algorithm>
#include <cmath>

namespace ProgramParameters
{
namespace
{
using D = Display;
// Short names for the Section values, held as int because Row::section is an int. They keep each
// table row on one line.
constexpr int none = noSection;
constexpr int stomps = stompsSection;
constexpr int eq = eqSection;
constexpr int fx = effectsSection;

/** A switch shown "Off" / "On". */
constexpr Row onOff(const char* name, const char* host, float def, bool meta, int version, int section)
{
    // Unit and decimals stay empty because formatValue returns the switch text before it reads
    // either. The default is normalised, which on a 0 to 1 range equals the value itself, so 1.0
    // starts the switch on.
    return { name, host, 0.0f, 1.0f, false, D::onOff, "", 0, def, meta, version, section };
}

/** A two-way switch with its own texts. */
constexpr Row toggle(const char* name, const char* host, D display, float def, int section)
{
    // The meta flag is fixed to false and the version to 1, so a switch that needs other values
    // has to be written as a full Row. The display must be one with its own texts: with D::number
    // the upper position would read "1 ".
    return { name, host, 0.0f, 1.0f, false, display, "", 0, def, false, 1, section };
}

/** A numeric parameter on a linear range. */
constexpr Row num(const char* name, const char* host, float start, float end, const char* unit, int decimals, float def,
                  int version, int section)
{
    // Start and end are in the unit shown, which differs between similar rows: Cab1 Hipass runs
    // from 10 to 400 in Hz, Cab1 Lopass from 6 to 22.05 in KHz. The default is normalised instead:
    // 0.5 on the Compressor Threshold range of -24 to 6 means -24 + 0.5 * 30 = -9 dB.
    return { name, host, start, end, false, D::number, unit, decimals, def, false, version, section };
}

/** A numeric parameter on a kind-1 range. */
constexpr Row curved(const char* name, const char* host, float start, float end, const char* unit, int decimals,
                     float def, int section)
{
    // The default is a position before the curve is applied. For Flanger Rate, 0.5 gives 0.5 / (9
    // - 8 * 0.5) = 0.1 of the span, so 0.01 + 0.1 * 9.99, about 1.01 Hz, where a linear range
    // would give about 5 Hz.
    return { name, host, start, end, true, D::number, unit, decimals, def, false, 1, section };
}

/** 0 to 1 with two decimals and no unit (the placeholders and the status switches the host does not show). */
constexpr Row plain(const char* name, const char* host, float def, int section)
{
    // These rows take the number path of formatValue, so a value of 0.5 reads "0.50 " and not "On"
    // or "Off".
    return { name, host, 0.0f, 1.0f, false, D::number, "", 2, def, false, 1, section };
}

constexpr Row knob(const char* name, const char* host, float def, int version, int section)
{
    return num(name, host, 0.0f, 10.0f, "", 1, def, version, section);
}

// With no decimals the text is cut and not rounded: 99.9 reads "99 %", and "100 %" appears only at
// the very top of the range.
constexpr Row percent(const char* name, const char* host, float def, int version, int section)
{
    return num(name, host, 0.0f, 100.0f, "%", 0, def, version, section);
}

// The range is symmetric, so the normalised default 0.5 is -18 + 0.5 * 36 = 0 dB, which neither
// boosts nor cuts.
constexpr Row decibels18(const char* name, const char* host, float def, int version, int section)
{
    return num(name, host, -18.0f, 18.0f, "dB", 1, def, version, section);
}

// The range 0 to 20 covers the indexes of the 21 tempo division names, so its end must move if
// that list changes length. The range itself is continuous and the display rounds to an index. The
// fixed default 0.5 gives 10, the label "1/4". The section is fixed to the effects.
constexpr Row tempo(const char* name, const char* host, int version)
{
    return { name, host, 0.0f, 20.0f, false, D::tempoDivision, "", 0, 0.5f, false, version, fx };
}

// A row's position is its index, and the Index enum, the lists below and TracerIds refer to rows
// by that number, so inserting or moving a row breaks them; add new rows at the end and raise
// numParameters. Too many rows do not compile, but too few do, leaving rows with a null name at
// the end. File name and host name can number things differently: "Od1" is shown as "Overdrive 3"
// and "Od2" as "Overdrive 1". Versions do not rise with the index: row 40 has 4, row 41 has 1.
constexpr std::array<Row, numParameters> rows { {
    plain("UNUSED", "UNUSED 01", 0.5f, none),
    plain("Tuner Status", "UNUSED 02", 0.5f, none),
    { "Noise Gate Threshold", "Gate Threshold", -92.0f, 0.0f, false, D::gateThreshold, "dB", 1, 0.0f, false, 1, none },
    onOff("Stomps Status", nullptr, 0.0f, false, 1, stomps),
    plain("PreEq Status", "UNUSED 03", 1.0f, none),
    plain("Preamp Status", "UNUSED 04", 1.0f, none),
    plain("Tonestack Status", "UNUSED 05", 1.0f, none),
    plain("Poweramp Status", "UNUSED 06", 1.0f, none),
    plain("Cab Status", "UNUSED 07", 1.0f, none),
    onOff("PostEq Status", "EQ Status", 0.0f, false, 1, eq),
    // 10
    onOff("Effects Status", nullptr, 0.0f, false, 1, fx),
    onOff("Comp Status", "Compressor Status", 0.0f, true, 1, stomps),
    num("Comp Threshold", "Compressor Threshold", -24.0f, 6.0f, "dB", 1, 0.5f, 1, stomps),
    num("Comp Ratio", "Compressor Ratio", 1.0f, 4.0f, ": 1", 1, 0.5f, 1, stomps),
    num("Comp Attack", "Compressor Attack", 1.0f, 20.0f, "ms", 0, 0.5f, 1, stomps),
    num("Comp Release", "Compressor Release", 50.0f, 500.0f, "ms", 0, 0.5f, 1, stomps),
    decibels18("Comp MakeupGain", "Compressor Makeup Gain", 0.5f, 1, stomps),
    onOff("Od1 Status", "Overdrive 3 Status", 0.0f, true, 1, stomps),
    knob("Od1 Gain", "Overdrive 3 Distortion", 0.0f, 1, stomps),
    knob("Od1 Tone", "Overdrive 3 Tone", 0.5f, 1, stomps),
    // 20
    knob("Od1 Level", "Overdrive 3 Level", 0.5f, 1, stomps),
    onOff("Od2 Status", "Overdrive 1 Status", 0.0f, true, 1, stomps),
    knob("Od2 Gain", "Overdrive 1 Drive", 0.0f, 1, stomps),
    knob("Od2 Tone", "Overdrive 1 Tone", 0.5f, 1, stomps),
    knob("Od2 Level", "Overdrive 1 Balance", 0.5f, 1, stomps),
    onOff("Od3 Status", "Overdrive 2 Status", 0.0f, true, 1, stomps),
    knob("Od3 Gain", "Overdrive 2 Gain", 0.0f, 1, stomps),
    knob("Od3 Bass", "Overdrive 2 Bass", 0.5f, 1, stomps),
    knob("Od3 Treble", "Overdrive 2 Treble", 0.5f, 1, stomps),
    knob("Od3 Level", "Overdrive 2 Volume", 0.5f, 1, stomps),
    // 30
    knob("Preamp Gain", "Amp Gain", 0.5f, 1, none),
    knob("Preamp Bass", "Amp Bass", 0.5f, 1, none),
    knob("Preamp Mids", "Amp Middle", 0.5f, 1, none),
    knob("Preamp Treble", "Amp Treble", 0.5f, 1, none),
    knob("Preamp Volume", "Amp Master", 0.5f, 1, none),
    knob("Poweramp Resonance", "Amp Resonance", 0.5f, 1, none),
    knob("Poweramp Presence", "Amp Presence", 0.5f, 1, none),
    num("Poweramp Bias", "Amp Bias", 0.0f, 100.0f, "%", 1, 0.5f, 1, none),
    num("Poweramp Sag", "Amp Sag", 0.0f, 100.0f, "%", 1, 0.0f, 1, none),
    knob("Poweramp Level", "Amp Level", 0.5f, 1, none),
    // 40
    onOff("AmpStatus", "Amp Status", 1.0f, false, 4, none),
    percent("Cab Mic X Position", "Cab1 Mic X Position", 0.5f, 1, none),
    percent("Cab Mic Y Position", "Cab1 Mic Y Position", 0.5f, 1, none),
    percent("Cab Mic Z Position", "Cab1 Mic Distance", 0.0f, 1, none),
    num("Cab Mic Angle", "Cab1 Mic Angle", 0.0f, 45.0f, "\xc2\xb0", 0, 0.0f, 1, none),
    percent("Cab Resonance", "Cab1 Resonance", 0.0f, 1, none),
    num("Cab HPF Freq", "Cab1 Hipass", 10.0f, 400.0f, "Hz", 0, 0.0f, 1, none),
    num("Cab LPF Freq", "Cab1 Lopass", 6.0f, 22.05f, "KHz", 1, 1.0f, 1, none),
    decibels18("CabLevel", "Cab1 Level", 0.5f, 4, none),
    onOff("CabPhase", "Cab1 Phase", 0.0f, false, 4, none),
    // 50
    onOff("CabStatus", "Cab1 Status", 1.0f, false, 4, none),
    percent("Cab2MicXPosition", "Cab2 Mic X Position", 0.5f, 4, none),
    percent("Cab2MicYPosition", "Cab2 Mic Y Position", 0.5f, 4, none),
    percent("Cab2MicZPosition", "Cab2 Mic Distance", 0.0f, 4, none),
    num("Cab2MicAngle", "Cab2 Mic Angle", 0.0f, 45.0f, "\xc2\xb0", 0, 0.0f, 4, none),
    percent("Cab2Resonance", "Cab2 Resonance", 0.0f, 4, none),
    num("Cab2HPFFrequency", "Cab2 Hipass", 10.0f, 400.0f, "Hz", 0, 0.0f, 4, none),
    num("Cab2LPFFrequency", "Cab2 Lopass", 6.0f, 22.05f, "KHz", 1, 1.0f, 4, none),
    decibels18("Cab2Level", "Cab2 Level", 0.5f, 4, none),
    onOff("Cab2Phase", "Cab2 Phase", 0.0f, false, 4, none),
    // 60
    onOff("Cab2Status", "Cab2 Status", 1.0f, false, 4, none),
    percent("CabsBalance", "Cabs Balance", 0.5f, 4, none),
    num("Post Eq Hp Freq", "EQ HP Freq", 10.0f, 400.0f, "Hz", 0, 0.0f, 1, eq),
    num("Post Eq Ls Freq", "EQ LS Freq", 40.0f, 1000.0f, "Hz", 0, 0.5f, 1, eq),
    decibels18("Post Eq Ls Gain", "EQ LS Gain", 0.5f, 1, eq),
    num("Post Eq P1 Freq", "EQ P1 Freq", 10.0f, 4000.0f, "Hz", 0, 0.5f, 1, eq),
    decibels18("Post Eq P1 Gain", "EQ P1 Gain", 0.5f, 1, eq),
    num("Post Eq P1 Q", "EQ P1 Q", 0.1f, 5.0f, "", 1, 0.5f, 1, eq),
    num("Post Eq P2 Freq", "EQ P2 Freq", 1.0f, 22.0f, "KHz", 1, 0.5f, 1, eq),
    decibels18("Post Eq P2 Gain", "EQ P2 Gain", 0.5f, 1, eq),
    // 70
    num("Post Eq P2 Q", "EQ P2 Q", 0.1f, 5.0f, "", 1, 0.5f, 1, eq),
    num("Post Eq Hs Freq", "EQ HS Freq", 0.8f, 22.0f, "KHz", 1, 0.5f, 1, eq),
    decibels18("Post Eq Hs Gain", "EQ HS Gain", 0.5f, 1, eq),
    num("Post Eq Lp Freq", "EQ LP Freq", 2.0f, 22.0f, "KHz", 1, 1.0f, 1, eq),
    decibels18("Post Eq Level", "EQ Gain", 0.5f, 1, eq),
    onOff("Delay Status", nullptr, 0.0f, true, 1, fx),
    num("Delay Delay Time", "Delay Time (ms)", 1.0f, 2000.0f, "ms", 0, 0.5f, 1, fx),
    tempo("Delay Delay Tempo", "Delay Time (Tempo Division)", 1),
    onOff("Delay BPM Sync", nullptr, 1.0f, false, 1, fx),
    percent("Delay Feedback", nullptr, 0.5f, 1, fx),
    // 80
    percent("Delay Mix", nullptr, 0.5f, 1, fx),
    num("Delay HPF", "Delay Hipass", 20.0f, 1000.0f, "Hz", 0, 0.0f, 1, fx),
    num("Delay LPF", "Delay Lopass", 1.0f, 22.05f, "KHz", 1, 1.0f, 1, fx),
    num("Delay Mod Rate", nullptr, 0.1f, 10.0f, "Hz", 1, 0.5f, 1, fx),
    percent("Delay Mod Depth", nullptr, 0.0f, 1, fx),
    toggle("Delay Position", nullptr, D::position, 1.0f, fx),
    onOff("Reverb Status", nullptr, 0.0f, true, 1, fx),
    percent("Reverb Wet Level", nullptr, 0.5f, 1, fx),
    percent("Reverb Dry Level", nullptr, 1.0f, 1, fx),
    num("Reverb Pre Delay", "Reverb Delay", 0.0f, 200.0f, "ms", 0, 0.0f, 1, fx),
    // 90
    percent("Reverb Time", "Reverb Length", 0.5f, 1, fx),
    num("Reverb HPF", "Reverb HP", 20.0f, 1000.0f, "Hz", 0, 0.0f, 1, fx),
    num("Reverb LPF", "Reverb LP", 1.0f, 22.05f, "KHz", 1, 1.0f, 1, fx),
    num("Reverb Mod Rate", nullptr, 0.1f, 10.0f, "Hz", 1, 0.5f, 1, fx),
    percent("Reverb Mod Depth", nullptr, 0.0f, 1, fx),
    toggle("Reverb Position", nullptr, D::position, 1.0f, fx),
    onOff("Chorus Status", nullptr, 0.0f, true, 1, fx),
    percent("Chorus Rate", nullptr, 0.5f, 1, fx),
    percent("Chorus Depth", nullptr, 0.0f, 1, fx),
    percent("Chorus Level", nullptr, 0.5f, 1, fx),
    // 100
    onOff("Flanger Status", nullptr, 0.0f, true, 1, fx),
    curved("Flanger Rate", "Flanger Speed", 0.01f, 10.0f, "Hz", 2, 0.5f, fx),
    percent("Flanger Depth", nullptr, 0.0f, 1, fx),
    percent("Flanger Feedback", nullptr, 0.0f, 1, fx),
    plain("Flanger Delay", "UNUSED 08", 0.5f, fx),
    percent("Flanger Level", nullptr, 0.5f, 1, fx),
    onOff("Phaser Status", nullptr, 0.0f, true, 1, fx),
    curved("Phaser Rate", "Phaser Speed", 0.01f, 20.0f, "Hz", 2, 0.5f, fx),
    percent("Phaser Depth", nullptr, 0.0f, 1, fx),
    percent("Phaser Level", nullptr, 0.5f, 1, fx),
    // 110
    onOff("Tremolo Status", nullptr, 0.0f, true, 1, fx),
    percent("Tremolo Rate", "Tremolo Rate (Hz)", 0.5f, 1, fx),
    percent("Tremolo Depth", nullptr, 0.0f, 1, fx),
    num("Output Level", nullptr, -24.0f, 24.0f, "dB", 1, 0.5f, 1, none),
    onOff("Boost1 Status", "Overdrive 4 Status", 0.0f, true, 1, stomps),
    knob("Boost1 Level", "Overdrive 4 Level", 0.5f, 1, stomps),
    onOff("Boost2 Status", "Graphic EQ Status", 0.0f, true, 1, stomps),
    decibels18("Boost2 Band1 Level", "Graphic EQ Band 1", 0.5f, 1, stomps),
    decibels18("Boost2 Band2 Level", "Graphic EQ Band 2", 0.5f, 1, stomps),
    decibels18("Boost2 Band3 Level", "Graphic EQ Band 3", 0.5f, 1, stomps),
    // 120
    decibels18("Boost2 Band4 Level", "Graphic EQ Band 4", 0.5f, 1, stomps),
    decibels18("Boost2 Band5 Level", "Graphic EQ Band 5", 0.5f, 1, stomps),
    decibels18("Boost2 Band6 Level", "Graphic EQ Band 6", 0.5f, 1, stomps),
    onOff("Od4 Status", "Overdrive 5 Status", 0.0f, true, 1, stomps),
    knob("Od4 Gain", "Overdrive 5 Drive", 0.0f, 1, stomps),
    knob("Od4 Bright", "Overdrive 5 Bright", 0.5f, 1, stomps),
    knob("Od4 Attack", "Overdrive 5 Attack", 0.0f, 1, stomps),
    knob("Od4 Level", "Overdrive 5 Vol", 0.5f, 1, stomps),
    onOff("Dist1 Status", "Overdrive 6 Status", 0.0f, true, 1, stomps),
    knob("Dist1 Gain", "Overdrive 6 Distortion", 0.5f, 1, stomps),
    // 130
    knob("Dist1 Low", "Overdrive 6 Low", 0.5f, 1, stomps),
    knob("Dist1 High", "Overdrive 6 High", 0.5f, 1, stomps),
    knob("Dist1 Level", "Overdrive 6 Level", 0.5f, 1, stomps),
    onOff("Rirodiviz Status", nullptr, 0.0f, true, 1, fx),
    percent("Rirodiviz Wet Level", nullptr, 0.5f, 1, fx),
    percent("Rirodiviz Dry Level", nullptr, 1.0f, 1, fx),
    num("Rirodiviz Pre Delay", "Rirodiviz Delay", 0.0f, 200.0f, "ms", 0, 0.0f, 1, fx),
    percent("Rirodiviz Time", "Rirodiviz Length", 1.0f, 1, fx),
    num("Rirodiviz HPF", "Rirodiviz HP", 20.0f, 1000.0f, "Hz", 0, 0.0f, 1, fx),
    num("Rirodiviz LPF", "Rirodiviz LP", 1.0f, 22.05f, "kHz", 1, 1.0f, 1, fx),
    // 140
    num("Rirodiviz Mod Rate", nullptr, 0.1f, 10.0f, "Hz", 1, 0.5f, 1, fx),
    percent("Rirodiviz Mod Depth", nullptr, 0.0f, 1, fx),
    percent("Rirodiviz Shimmer Level", "Rirodiviz Shimmer Mix", 0.5f, 1, fx),
    percent("Rirodiviz Shimmer Delay", nullptr, 0.5f, 1, fx),
    toggle("Rirodiviz Shimmer Mode", nullptr, D::shimmerMode, 0.0f, fx),
    onOff("Volume Pedal Status", nullptr, 0.0f, true, 1, stomps),
    percent("Volume Pedal Level", nullptr, 1.0f, 1, stomps),
    onOff("Wha1 Status", "Wah Pedal Status", 0.0f, true, 1, stomps),
    percent("Wha1 Level", "Wah Pedal Level", 0.5f, 1, stomps),
    toggle("Wha1 AutoBypass", "Wah Pedal Auto/Bypass", D::wahMode, 0.0f, stomps),
    // 150
    onOff("Effects Tail Spillover", nullptr, 0.0f, false, 1, fx),
    onOff("Octaver Status", nullptr, 0.0f, true, 1, stomps),
    num("Octaver Shift", "Octaver Drop", -12.0f, 0.0f, "", 1, 1.0f, 1, stomps),
    toggle("Octaver Semitone Mode", "Octaver Mode", D::octaverMode, 1.0f, stomps),
    percent("Octaver Dry Level", nullptr, 0.0f, 1, stomps),
    percent("Octaver Wet Level", nullptr, 1.0f, 1, stomps),
    onOff("Doubler Status", nullptr, 0.0f, true, 1, fx),
    percent("Doubler Tightness", nullptr, 0.5f, 1, fx),
    percent("Doubler Spread", nullptr, 0.5f, 1, fx),
    percent("Doubler Balance", nullptr, 0.5f, 1, fx),
    // 160
    percent("Doubler Focus", nullptr, 0.5f, 1, fx),
    percent("Doubler Stability", nullptr, 0.5f, 1, fx),
    onOff("Tracer Stomp 1 Status", nullptr, 0.0f, true, 2, stomps),
    knob("Tracer Stomp 1 Gain", nullptr, 0.5f, 2, stomps),
    knob("Tracer Stomp 1 Volume", nullptr, 0.5f, 2, stomps),
    knob("NeuralTracerStomp1Tone1", "Tracer Stomp 1 Treble", 0.5f, 3, stomps),
    knob("NeuralTracerStomp1Tone2", "Tracer Stomp 1 Bass", 0.5f, 3, stomps),
    knob("NeuralTracerStomp1Tone3", "Tracer Stomp 1 Middle", 0.5f, 3, stomps),
    onOff("Tracer Stomp 2 Status", nullptr, 0.0f, true, 2, stomps),
    knob("Tracer Stomp 2 Gain", nullptr, 0.5f, 2, stomps),
    // 170
    knob("Tracer Stomp 2 Volume", nullptr, 0.5f, 2, stomps),
    knob("NeuralTracerStomp2Tone1", "Tracer Stomp 2 Treble", 0.5f, 3, stomps),
    knob("NeuralTracerStomp2Tone2", "Tracer Stomp 2 Bass", 0.5f, 3, stomps),
    knob("NeuralTracerStomp2Tone3", "Tracer Stomp 2 Middle", 0.5f, 3, stomps),
    onOff("Tracer Stomp 3 Status", nullptr, 0.0f, true, 2, stomps),
    knob("Tracer Stomp 3 Gain", nullptr, 0.5f, 2, stomps),
    knob("Tracer Stomp 3 Volume", nullptr, 0.5f, 2, stomps),
    knob("NeuralTracerStomp3Tone1", "Tracer Stomp 3 Treble", 0.5f, 3, stomps),
    knob("NeuralTracerStomp3Tone2", "Tracer Stomp 3 Bass", 0.5f, 3, stomps),
    knob("NeuralTracerStomp3Tone3", "Tracer Stomp 3 Middle", 0.5f, 3, stomps),
    // 180
    percent("ChorusAssignable1", "Chorus Assignable 1", 0.5f, 6, fx),
    percent("ChorusAssignable2", "Chorus Assignable 2", 0.5f, 6, fx),
    percent("ChorusAssignable3", "Chorus Assignable 3", 0.5f, 6, fx),
    percent("DelayAssignable1", "Delay Assignable 1", 0.5f, 6, fx),
    percent("DelayAssignable2", "Delay Assignable 2", 0.5f, 6, fx),
    percent("DelayAssignable3", "Delay Assignable 3", 0.5f, 6, fx),
    tempo("TremoloTempo", "Tremolo Rate (Tempo Division)", 6),
    percent("TremoloPhase", "Tremolo Phase", 0.5f, 6, fx),
    { "TremoloBpmSync", "Tremolo BPM Sync", 0.0f, 1.0f, false, D::onOff, "", 0, 0.0f, false, 6, fx },
    percent("TremoloAssignable1", "Tremolo Assignable 1", 0.5f, 6, fx),
    // 190
    percent("TremoloAssignable2", "Tremolo Assignable 2", 0.5f, 6, fx),
    percent("TremoloAssignable3", "Tremolo Assignable 3", 0.5f, 6, fx),
    onOff("FuzzStatus", "Fuzz Status", 0.0f, true, 7, stomps),
    knob("FuzzLoudness", "Fuzz Loudness", 0.5f, 7, stomps),
    knob("FuzzSustain", "Fuzz Sustain", 0.5f, 7, stomps),
    knob("FuzzFilter", "Fuzz Filter", 0.5f, 7, stomps),
    knob("FuzzScoop", "Fuzz Scoop", 0.5f, 7, stomps),
    knob("FuzzCrunch", "Fuzz Crunch", 0.5f, 7, stomps),
    knob("FuzzClip", "Fuzz Clip", 0.0f, 7, stomps),
    knob("FuzzVoice", "Fuzz Voice", 0.0f, 7, stomps),
    // 200
    percent("FuzzImpedance", "Fuzz Impedance", 0.2f, 7, stomps),
} };

// These are the rows of the stomps section built by onOff with the meta flag set. Index 3, Stomps
// Status, belongs to the same section but is left out because it is the switch of the section
// itself. A new stomp needs its status index here as well as its rows in the table.
constexpr std::array<int, 15> stompSwitches { 11, 17, 21, 25, 114, 116, 123, 128, 145, 147, 151, 162, 168, 174, 192 };
// The rows with the host names "UNUSED 01" to "UNUSED 07". "UNUSED 08" at index 104, Flanger
// Delay, is missing on purpose of this list's meaning: it is a placeholder value and not a status.
constexpr std::array<int, 7> inertSwitches { 0, 1, 4, 5, 6, 7, 8 };

// A template on the length, so that lists of different sizes share one search. The search is
// linear and needs no sorted order; an index outside the table, negative ones included, is simply
// not found and gives false.
template <size_t N>
bool holds(const std::array<int, N>& list, int index) noexcept
{
    return std::find(list.begin(), list.end(), index) != list.end();
}

/** The value with `decimals` decimals; with 0 decimals cut toward zero to a whole number. */
juce::String formatNumber(float value, int decimals)
{
    // Handled apart because juce::String writes a fixed number of places only for a count above
    // zero. Going through an integer also removes the sign of small negative values: -0.5 becomes
    // "0", and 20.9 becomes "20".
    if (decimals <= 0)
        return juce::String(static_cast<long long>(std::trunc(double(value))));
    // Here the value is rounded to the places and padded with zeros, so 5 with one decimal reads
    // "5.0".
    return juce::String(value, decimals);
}
} // namespace

// Turns the row's bounds into the range object that addTo puts into the parameter description. It
// is built anew on each call from the constant row, so callers may keep or change their copy.
Ferrox::ParameterRange Row::range() const noexcept
{
    // The 9 sets the strength of the slow start and belongs to the x / (9 - 8x) formula noted at
    // Row::curved; changing it would move the value behind every stored normalised position of the
    // curved rows. The linear case differs only in the shape and its zero strength.
    return curved ? Ferrox::ParameterRange { start, end, Ferrox::ParameterRange::SlowStart, 9.0f, 0.0f, true, true }
                  : Ferrox::ParameterRange { start, end, Ferrox::ParameterRange::Linear, 0.0f, 0.0f, true, true };
}

// Returns a reference to the static table, so references to its rows stay valid for the whole run
// of the program. Entry i describes parameter i.
const std::array<Row, numParameters>& getRows() noexcept
{
    return rows;
}

// Expects the value in units and not the normalised position: for a percent row 50 gives "50 %",
// while 0.5 would give "0 %".
juce::String formatValue(const Row& row, float value)
{
    // Displays with their own texts return from inside the switch; only D::number leaves it and
    // reaches the formatting below. A new Display value needs its own case here, since without one
    // it would be shown as a plain number.
    switch (row.display)
    {
        case Display::onOff:
            return ParameterValueTexts::onOff(value, 0);
        case Display::position:
            return ParameterValueTexts::position(value, 0);
        case Display::octaverMode:
            return ParameterValueTexts::octaverMode(value, 0);
        case Display::wahMode:
            return ParameterValueTexts::wahMode(value, 0);
        case Display::shimmerMode:
            return ParameterValueTexts::shimmerMode(value, 0);
        // The row's "dB" and its one decimal are not used for this text. The row's default of 0 is
        // the bottom of the range, -92, which reads "OFF".
        case Display::gateThreshold:
            return ParameterValueTexts::gateThreshold(value, 0);
        // The value is an index into the division names and not a time: 10 reads "1/4".
        case Display::tempoDivision:
            return ParameterValueTexts::tempoDivision(value, 0);
        case Display::number:
            break;
    }
    // The blank stands also where there is no unit.
    return formatNumber(value, row.decimals) + " " + row.unit;
}

// Passes i as the parameter index, so the program's numbering is the table's order.
void addTo(Ferrox::Program& program)
{
    for (int i = 0; i < numParameters; ++i)
    {
        // This must stay a reference into the static table. The callback below captures it, and a
        // copy local to the loop body would be gone by the time a stored callback runs.
        const Row& row = rows[size_t(i)];
        // The callback ignores its int argument, so the text does not depend on it and is not
        // shortened to a requested length.
        Ferrox::ParametricComponent::ParameterDescription description(
            row.start, row.end, row.curved ? 1 : 0,
            [&row](float value, int) { return Ferrox::String(formatValue(row, value)); });
        // Replaces the range that the constructor set up from the bounds and the kind, so that the
        // description carries exactly what Row::range() returns. It therefore has to come after
        // the construction.
        description.range = row.range();
        description.unit = Ferrox::String(row.unit);
        description.decimals = row.decimals;
        // The default goes in normalised, as the table holds it, although the description's bounds
        // are in units. Rows without a host name, such as "Delay Mix", pass their own name twice.
        program.addParameter(i, Ferrox::String(row.name), row.defaultValue, description,
                             row.hostName != nullptr ? Ferrox::String(row.hostName) : Ferrox::String(row.name),
                             row.meta, row.version);
    }
}

// The list lives in TracerIds, so a change to it belongs there. Its length is part of the return
// type, so another count of entries also needs a change here and in the header.
const std::array<int, 11>& getMirrorExclusions() noexcept
{
    return Ferrox::TracerIds::globalParameters;
}

// Asks TracerIds directly instead of searching the list above, so both answers rest on the same
// class.
bool isMirrorExcluded(int index) noexcept
{
    return Ferrox::TracerIds::isGlobalParameter(index);
}

// Tells whether an index is the on/off status of a single stomp. Other two-way rows of the
// section, such as the wah's auto/bypass mode at 149, give false.
bool isStompSwitch(int index) noexcept
{
    return holds(stompSwitches, index);
}

// A true result means that the parameter can be stored and changed without switching a section of
// the amp chain.
bool isInertSwitch(int index) noexcept
{
    return holds(inertSwitches, index);
}

} // namespace ProgramParameters
