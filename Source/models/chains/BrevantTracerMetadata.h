/*
 * Gives the amp chain its fixed vocabulary: the metadata key texts, the values with a special
 * meaning, each key's default, and the tables that turn a model name into the numbers or names its
 * members take. A text setting is looked up by content with indexIn, which yields a row position,
 * and the row then supplies the core index, stack type and id, or player name. Everything is a
 * compile-time constant, so the tables hold no mutable state, need no start-up order and can be
 * read from several threads without a lock. Key and value constants stand before the tables
 * because the rows are built from them.
 */
#pragma once

#include "framework/MetadataKeys.h"

#include <array>
#include <string_view>

namespace Ferrox::tracer
{

/** The chain's metadata keys, in registration order. */
namespace Keys
{
// The eight keys from here to outputMode take their text from the framework's MetadataKeys, so a
// change there reaches this chain too; the keys after them are spelled out here.
inline constexpr const char* preampModel = MetadataKeys::preampModel;
inline constexpr const char* tonestackModel = MetadataKeys::tonestackModel;
inline constexpr const char* powerampModel = MetadataKeys::powerampModel;
inline constexpr const char* powerampTubes = MetadataKeys::powerampTubes;
inline constexpr const char* matchingEq = MetadataKeys::matchingEq;
inline constexpr const char* audioDirect = MetadataKeys::audioDirect;
inline constexpr const char* audioReference = MetadataKeys::audioReference;
inline constexpr const char* outputMode = MetadataKeys::outputMode;
inline constexpr const char* playerAmpType = "PlayerAmpType";
inline constexpr const char* ampModelData = "NeuralTracerAmpNamModelData";
inline constexpr const char* ampTraceType = "NeuralTracerAmpTraceType";
inline constexpr const char* ampTonestackModel = "NeuralTracerAmpTonestackModel";
inline constexpr const char* ampCompensationSpectrum = "NeuralTracerAmpCompensationSpectrum";
inline constexpr const char* stomp1ModelData = "NeuralTracerStomp1NamModelData";
inline constexpr const char* stomp1TonestackModel = "NeuralTracerStomp1TonestackModel";
inline constexpr const char* stomp1CompensationSpectrum = "NeuralTracerStomp1CompensationSpectrum";
inline constexpr const char* stomp2ModelData = "NeuralTracerStomp2NamModelData";
inline constexpr const char* stomp2TonestackModel = "NeuralTracerStomp2TonestackModel";
inline constexpr const char* stomp2CompensationSpectrum = "NeuralTracerStomp2CompensationSpectrum";
inline constexpr const char* stomp3ModelData = "NeuralTracerStomp3NamModelData";
inline constexpr const char* stomp3TonestackModel = "NeuralTracerStomp3TonestackModel";
inline constexpr const char* stomp3CompensationSpectrum = "NeuralTracerStomp3CompensationSpectrum";
// The one key whose default is a number, so code that walks the table cannot assume that every
// value is a text.
inline constexpr const char* inputLevelScalingFactor = "NeuralTracerInputLevelScalingFactor";
// Modes and external IRs come in pairs: suffix 1 of a mode belongs with suffix 1 of an external
// IR, and 2 with 2. Both modes start as cabIrModeInternal.
inline constexpr const char* ampCabIrMode1 = "NeuralTracerAmpCabIRMode1";
inline constexpr const char* ampCabIrMode2 = "NeuralTracerAmpCabIRMode2";
inline constexpr const char* ampExternalCabIr1 = "NeuralTracerAmpExternalCabIR1";
inline constexpr const char* ampExternalCabIr2 = "NeuralTracerAmpExternalCabIR2";
} // namespace Keys

/** Values with a meaning of their own. */
namespace Values
{
// These three texts correspond, in this order, to the integers 0, 1 and 2 of
// BrevantTracer::OutputMode.
inline constexpr const char* stream = "Stream";
inline constexpr const char* loopReference = "LoopReference";
inline constexpr const char* loopDirect = "LoopDirect";
// Default of playerAmpType, so a new chain starts on the circuit amp rather than the neural one.
inline constexpr const char* circuitAmp = "PlayerAmpTypeBrevantTracer";
inline constexpr const char* neuralAmp = "PlayerAmpTypeNeuralTracer";
inline constexpr const char* cabIrModeInternal = "NeuralTracerAmpCabIRModeInternal";
inline constexpr const char* cabIrModeExternal = "NeuralTracerAmpCabIRModeExternal";
} // namespace Values

/** One metadata key with its default: a text, or (for the input scaling factor) a number. */
struct MetadataRow
{
    const char* key;
    // Doubles as the type tag: test it before reading either default. The input scaling row has
    // null here and 1.0 in defaultNumber; the other rows have a text here, and their 0.0 is only
    // filler.
    const char* defaultText; // null for a number
    double defaultNumber;
};

// Sizes the table below and BrevantTracer::numMetadataKeys. Raise it together with a new row: too
// many rows fail to compile, but too few compile and leave trailing rows with a null key.
inline constexpr int numMetadataKeys = 27;

// Row order is registration order, so moving a row changes the order in which keys are registered.
inline constexpr std::array<MetadataRow, numMetadataKeys> metadataTable { {
    { Keys::preampModel, "EVH5150III", 0.0 },
    { Keys::tonestackModel, "JCM800", 0.0 },
    { Keys::powerampModel, "Default", 0.0 },
    { Keys::powerampTubes, "EL34", 0.0 },
    { Keys::matchingEq, "", 0.0 },
    { Keys::audioDirect, "", 0.0 },
    { Keys::audioReference, "", 0.0 },
    { Keys::outputMode, Values::stream, 0.0 },
    { Keys::playerAmpType, Values::circuitAmp, 0.0 },
    { Keys::ampModelData, "", 0.0 },
    { Keys::ampTraceType, "", 0.0 },
    { Keys::ampTonestackModel, "", 0.0 },
    { Keys::ampCompensationSpectrum, "", 0.0 },
    { Keys::stomp1ModelData, "", 0.0 },
    { Keys::stomp1TonestackModel, "", 0.0 },
    { Keys::stomp1CompensationSpectrum, "", 0.0 },
    { Keys::stomp2ModelData, "", 0.0 },
    { Keys::stomp2TonestackModel, "", 0.0 },
    { Keys::stomp2CompensationSpectrum, "", 0.0 },
    { Keys::stomp3ModelData, "", 0.0 },
    { Keys::stomp3TonestackModel, "", 0.0 },
    { Keys::stomp3CompensationSpectrum, "", 0.0 },
    { Keys::inputLevelScalingFactor, nullptr, 1.0 },
    { Keys::ampCabIrMode1, Values::cabIrModeInternal, 0.0 },
    { Keys::ampCabIrMode2, Values::cabIrModeInternal, 0.0 },
    { Keys::ampExternalCabIr1, "", 0.0 },
    { Keys::ampExternalCabIr2, "", 0.0 },
} };

/** "PreampModel" names and the cores' preamp index they select. */
struct PreampChoice
{
    const char* name;
    // Stored explicitly, so the number handed to the cores comes from this field and not from the
    // row position, even though the two agree at present.
    int preampIndex;
};

// Names must match in full, so "Wizard" gives 1 and "Wizard Low" gives 2 whichever row comes
// first. Do not reuse an index from here in tonestackTable: "BognerUberschall" is 5 here but 3
// there, and "Calvex" has no tone-stack row.
inline constexpr std::array<PreampChoice, 11> preampTable { {
    { "FenderBassman", 0 },
    { "Wizard", 1 },
    { "Wizard Low", 2 },
    { "EVH5150III", 3 },
    { "VoxAC30", 4 },
    { "BognerUberschall", 5 },
    { "Peavey5150", 6 },
    { "MesaTripleCrown", 7 },
    { "DiezelVH4", 8 },
    { "AmpegSVT", 9 },
    { "Calvex", 10 },
} };

/** "TonestackModel" names: the cores' stack type (0 FMV, 1 PV, 2 Baxandall) and stack id (the column of the
    level table, also the key of the variant look-up). */
struct TonestackChoice
{
    const char* name;
    // Does not identify a stack by itself: seven rows share type 0, and stackId tells them apart.
    // "JCM800" gives type 0 and id 1, "Peavey5150" type 1 and id 5.
    int stackType;
    int stackId;
};

inline constexpr std::array<TonestackChoice, 9> tonestackTable { {
    { "FenderBassman", 0, 0 },
    { "JCM800", 0, 1 },
    { "VoxAC30", 0, 2 },
    { "BognerUberschall", 0, 3 },
    { "EVH5150III", 0, 4 },
    { "Peavey5150", 1, 5 },
    { "MesaTripleCrown", 0, 6 },
    { "DiezelVH4", 0, 7 },
    { "AmpegSVT", 2, 8 },
} };

/** "PowerampTubes" names in tube-set order. */
inline constexpr std::array<const char*, 5> powerTubeTable { { "EL34", "6L6", "KT88", "KT77", "EL84" } };

/** The trace types the amp player accepts. */
inline constexpr std::array<const char*, 5> traceTypeTable { { "Amp", "AmpCab", "Stomp", "StompAmp", "StompAmpCab" } };

/** The chain's tone-stack ids and the trace player's names for them; the first match wins, and any other id
    gives fallbackPlayerTonestack. */
struct TonestackTranslation
{
    const char* tracerId;
    const char* playerId;
};

// Also the route to the Vox stack, since no row below yields "VoxAC30".
inline constexpr const char* fallbackPlayerTonestack = "VoxAC30";

// The player's name cannot be derived by cutting the prefix off the id: the JCM800 row gains
// "Marshall", and the rows from FenderHotRodDeville on keep "TonestackModel". A new model
// therefore needs its own row, or it silently plays as the fallback.
inline constexpr std::array<TonestackTranslation, 29> tonestackTranslationTable { {
    { "NeuralTracerTonestackModelAmpegSVT", "AmpegSVT" },
    { "NeuralTracerTonestackModelBognerUberschall", "BognerUberschall" },
    { "NeuralTracerTonestackModelDiezelVH4", "DiezelVH4" },
    { "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
    { "NeuralTracerTonestackModelMesaTripleCrown", "MesaBoogieTripleCrown" },
    { "NeuralTracerTonestackModelFenderBassman", "FenderBassman" },
    { "NeuralTracerTonestackModelEVH5150III", "EVH5150III" },
    { "NeuralTracerTonestackModelPeavey5150", "Peavey5150" },
    { "NeuralTracerTonestackModelDiezelHerbertCh2", "DiezelHerbertCh2" },
    { "NeuralTracerTonestackModelDriftwoodPurpleNightmareClean", "DriftwoodPurpleNightmareClean" },
    { "NeuralTracerTonestackModelDriftwoodPurpleNightmareLead", "DriftwoodPurpleNightmareLead" },
    { "NeuralTracerTonestackModelOrangeRockerverbClean", "OrangeRockerverbClean" },
    { "NeuralTracerTonestackModelOrangeRockerverbDirty", "OrangeRockerverbDirty" },
    { "NeuralTracerTonestackModelSoldanoSLO100", "SoldanoSLO100" },
    { "NeuralTracerTonestackModelBossHM2", "BossHM2" },
    { "NeuralTracerTonestackModelHorizonDevicesPrecisionDrive", "HorizonDevicesPrecisionDrive" },
    { "NeuralTracerTonestackModelMaxonOD808", "MaxonOD808" },
    { "NeuralTracerTonestackModelXoticBBPreamp", "XoticBBPreamp" },
    { "NeuralTracerTonestackModelFenderHotRodDeville", "TonestackModelFenderHotRodDeville" },
    { "NeuralTracerTonestackModelFenderTwin", "TonestackModelFenderTwin" },
    { "NeuralTracerTonestackModelHiwattCustom100DR103", "TonestackModelHiwattCustom100DR103" },
    { "NeuralTracerTonestackModelMarshallJTM45", "TonestackModelMarshallJTM45" },
    { "NeuralTracerTonestackModelMarshallSL100", "TonestackModelMarshallSL100" },
    { "NeuralTracerTonestackModelMesaDualRectifier2ChOrange", "TonestackModelMesaDualRectifier2ChOrange" },
    { "NeuralTracerTonestackModelMesaDualRectifier2ChRed", "TonestackModelMesaDualRectifier2ChRed" },
    { "NeuralTracerTonestackModelEarthQuakerDevicesPlumes", "TonestackModelEarthQuakerDevicesPlumes" },
    { "NeuralTracerTonestackModelKlonCentaur", "TonestackModelKlonCentaur" },
    { "NeuralTracerTonestackModelTCIntegratedPreamp", "TonestackModelTCIntegratedPreamp" },
    { "NeuralTracerTonestackModelTech21BassDriverDI", "TonestackModelTech21BassDriverDI" },
} };

/** Index of `name` in a table of rows with a `name` (or plain texts), or -1. */
template <typename Table, typename Name>
[[nodiscard]] constexpr int indexIn(const Table& table, std::string_view text, Name nameOf) noexcept
{
    // Compares characters, not pointers, and is case-sensitive. nameOf must not return null,
    // because a string_view cannot be built from a null pointer. In a plain text table the
    // position is itself the answer: "KT88" in powerTubeTable fails at 0 and 1 and returns 2.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (text == std::string_view(nameOf(table[i])))
            return static_cast<int>(i);
    // Callers must check for -1 before using the result as a subscript; an empty table also ends
    // here.
    return -1;
}

} // namespace Ferrox::tracer
