#pragma once

#include "framework/ParameterRange.h"
#include "framework/Program.h"

#include <juce_core/juce_core.h>

#include <array>

/** The processor's 201 program parameters: names (the keys of program files and host state), host names,
    ranges, displays, defaults, host flags and the section each belongs to.

    The table is the single source: the processor's program, its host parameters and its section table are all
    built from it. @anyThread (the table is constant) */
namespace ProgramParameters
{

inline constexpr int numParameters = 201;

/** How a value in units is shown. */
enum class Display
{
    number,        ///< the value with `decimals` decimals (0: cut toward zero), a blank, the unit
    onOff,         ///< "Off" / "On"
    position,      ///< "Pre" / "Post"
    octaverMode,   ///< "Cont" / "Step"
    wahMode,       ///< "Bypass" / "Auto"
    shimmerMode,   ///< "1" / "1+2"
    gateThreshold, ///< one decimal and " dB" above -92, else "OFF"
    tempoDivision  ///< the tempo-division name at the rounded value (0 to 20)
};

/** Section numbers of the section locks. */
enum Section
{
    noSection = 0,
    stompsSection = 1,
    eqSection = 2,
    effectsSection = 3
};

/** One row of the table. A null host name means the host shows the name itself. */
struct Row
{
    const char* name;
    const char* hostName;
    float start;
    float end;
    bool curved; ///< range kind 1 (x / (9 - 8x)), else linear
    Display display;
    const char* unit;
    int decimals;
    float defaultValue; ///< normalised
    bool meta;
    int version;
    int section;

    [[nodiscard]] Ferrox::ParameterRange range() const noexcept;
};

/** Indexes the processor reads by number. */
enum Index
{
    /** Unused; programs below version 1100 hold a linear input gain here. */
    unusedLegacyGain = 0,
    noiseGateThreshold = 2,
    stompsStatus = 3,
    effectsStatus = 10,
    ampStatus = 40,
    cabMicXPosition = 41,
    cabMicYPosition = 42,
    cabMicZPosition = 43,
    cabMicAngle = 44,
    cabResonance = 45,
    cabHighPassFrequency = 46,
    cabLowPassFrequency = 47,
    delayStatus = 75,
    delayBpmSync = 78,
    delayPosition = 85,
    reverbStatus = 86,
    reverbDryLevel = 88,
    reverbPosition = 95,
    chorusStatus = 96,
    chorusRate = 97,
    flangerStatus = 100,
    phaserStatus = 106,
    tremoloStatus = 110,
    outputLevel = 113,
    spaceReverbStatus = 133,
    effectsTailSpillover = 150,
    doublerStatus = 156,
    tracerStomp1Status = 162,
    tracerStomp2Status = 168,
    tracerStomp3Status = 174
};

/** The cabinet parameters an amp-only trace keeps from the previous setup. */
inline constexpr std::array<int, 7> cabinetParameters { cabMicXPosition,      cabMicYPosition,     cabMicZPosition,
                                                        cabMicAngle,          cabHighPassFrequency, cabLowPassFrequency,
                                                        cabResonance };

/** The rows in index order. */
[[nodiscard]] const std::array<Row, numParameters>& getRows() noexcept;

/** The host text of a value in units for a row. */
[[nodiscard]] juce::String formatValue(const Row& row, float valueInUnits);

/** Adds every row to the program at its index (name, default, range, display, host name, meta flag and version
    hint). The program must have numParameters slots. */
void addTo(Ferrox::Program& program);

/** The indexes that are never mirrored into the trace program: 0, 1, 2, 4, 5, 6, 7, 8, 104, 113, 150. */
[[nodiscard]] const std::array<int, 11>& getMirrorExclusions() noexcept;

[[nodiscard]] bool isMirrorExcluded(int index) noexcept;

/** The 15 stomp on/off switches that reach the amp chain and switch the stomps section on: 11, 17, 21, 25,
    114, 116, 123, 128, 145, 147, 151, 162, 168, 174, 192. */
[[nodiscard]] bool isStompSwitch(int index) noexcept;

/** The status parameters that reach no chain element (0, 1, 4 to 8): the amp chain's sections stay on. */
[[nodiscard]] bool isInertSwitch(int index) noexcept;

} // namespace ProgramParameters
