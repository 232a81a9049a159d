#pragma once

#include "core/FerroxString.h"

#include <juce_core/juce_core.h>

#include <array>

/**
    The fixed texts through which the tracer, the tracer chain, the neural trace player, the trace manager and the
    processor talk about traces: one shared definition of each. Where one text serves two roles, each role has
    its own constant. Comparisons are exact (case-sensitive).

    In-house texts (Ferrox::String) are the metadata of the player and of the tracer chain; framework texts
    (juce::String) are the metadata of a trace program. All constants are read-only; they are built during static
    initialisation (before any component) and released at exit.
*/
namespace Ferrox::TracerIds
{

/** Metadata keys and "TraceType" values of the neural trace player. */
namespace Player
{
inline const String NamModelData { "NamModelData" };
inline const String TraceType { "TraceType" };
inline const String TonestackModel { "TonestackModel" };
inline const String CompensationSpectrum { "CompensationSpectrum" };
inline const String InputLevelScalingFactor { "InputLevelScalingFactor" };
inline const String ProcessedTracerAudioFileSpectrum { "ProcessedTracerAudioFileSpectrum" };
inline const String PreviewRawTrace { "PreviewRawTrace" };
inline const String CabMatchingAudioFileStartTime { "CabMatchingAudioFileStartTime" };
inline const String CabMatchingAudioFileEndTime { "CabMatchingAudioFileEndTime" };

inline const String Amp { "Amp" };
inline const String AmpCab { "AmpCab" };
inline const String Stomp { "Stomp" };
inline const String StompAmp { "StompAmp" };
inline const String StompAmpCab { "StompAmpCab" };
} // namespace Player

/** One value of a tracer-chain key with the model number the chain reads it as. */
struct NumberedValue
{
    const char* text;
    int number;
};

/** Metadata keys and values of the tracer chain. */
namespace Chain
{
inline const String PreampModel { "PreampModel" };
inline constexpr NumberedValue preampModels[] = {
    { "FenderBassman", 0 }, { "Wizard", 1 },           { "Wizard Low", 2 }, { "EVH5150III", 3 },
    { "VoxAC30", 4 },       { "BognerUberschall", 5 }, { "Peavey5150", 6 }, { "MesaTripleCrown", 7 },
    { "DiezelVH4", 8 },     { "AmpegSVT", 9 },         { "Calvex", 10 }
};

inline const String TonestackModel { "TonestackModel" };
inline constexpr NumberedValue tonestackModels[] = { { "FenderBassman", 0 },   { "JCM800", 1 },
                                                     { "VoxAC30", 2 },         { "BognerUberschall", 3 },
                                                     { "EVH5150III", 4 },      { "Peavey5150", 5 },
                                                     { "MesaTripleCrown", 6 }, { "DiezelVH4", 7 },
                                                     { "AmpegSVT", 8 } };

inline const String PowerampModel { "PowerampModel" };
inline constexpr NumberedValue powerampModels[] = { { "Default", 0 } };

inline const String PowerampTubes { "PowerampTubes" };
inline constexpr NumberedValue powerampTubes[] = {
    { "EL34", 0 }, { "6L6", 1 }, { "KT88", 2 }, { "KT77", 3 }, { "EL84", 4 }
};

inline const String AudioReference { "AudioReference" };
inline const String AudioDirect { "AudioDirect" };
inline const String MatchingEq { "MatchingEq" };

inline const String OutputMode { "OutputMode" };
inline constexpr NumberedValue outputModes[] = { { "Stream", 0 }, { "LoopReference", 1 }, { "LoopDirect", 2 } };

inline const String PlayerAmpType { "PlayerAmpType" };
inline const String PlayerAmpTypeBrevantTracer { "PlayerAmpTypeBrevantTracer" };
inline const String PlayerAmpTypeNeuralTracer { "PlayerAmpTypeNeuralTracer" };

inline const String NeuralTracerAmpNamModelData { "NeuralTracerAmpNamModelData" };
inline const String NeuralTracerAmpTraceType { "NeuralTracerAmpTraceType" };
inline const String NeuralTracerAmpTonestackModel { "NeuralTracerAmpTonestackModel" };
inline const String NeuralTracerAmpCompensationSpectrum { "NeuralTracerAmpCompensationSpectrum" };
inline const String NeuralTracerStomp1NamModelData { "NeuralTracerStomp1NamModelData" };
inline const String NeuralTracerStomp1TonestackModel { "NeuralTracerStomp1TonestackModel" };
inline const String NeuralTracerStomp1CompensationSpectrum { "NeuralTracerStomp1CompensationSpectrum" };
inline const String NeuralTracerStomp2NamModelData { "NeuralTracerStomp2NamModelData" };
inline const String NeuralTracerStomp2TonestackModel { "NeuralTracerStomp2TonestackModel" };
inline const String NeuralTracerStomp2CompensationSpectrum { "NeuralTracerStomp2CompensationSpectrum" };
inline const String NeuralTracerStomp3NamModelData { "NeuralTracerStomp3NamModelData" };
inline const String NeuralTracerStomp3TonestackModel { "NeuralTracerStomp3TonestackModel" };
inline const String NeuralTracerStomp3CompensationSpectrum { "NeuralTracerStomp3CompensationSpectrum" };
inline const String NeuralTracerInputLevelScalingFactor { "NeuralTracerInputLevelScalingFactor" };
inline const String NeuralTracerAmpCabIRMode1 { "NeuralTracerAmpCabIRMode1" };
inline const String NeuralTracerAmpCabIRMode2 { "NeuralTracerAmpCabIRMode2" };
inline const String NeuralTracerAmpCabIRModeInternal { "NeuralTracerAmpCabIRModeInternal" };
inline const String NeuralTracerAmpCabIRModeExternal { "NeuralTracerAmpCabIRModeExternal" };
inline const String NeuralTracerAmpExternalCabIR1 { "NeuralTracerAmpExternalCabIR1" };
inline const String NeuralTracerAmpExternalCabIR2 { "NeuralTracerAmpExternalCabIR2" };

inline const String Amp { "Amp" };
inline const String AmpCab { "AmpCab" };
inline const String Stomp { "Stomp" };
inline const String StompAmp { "StompAmp" };
inline const String StompAmpCab { "StompAmpCab" };

/** The file-path key of the cabinet engine. */
inline const String IRPath { "IRPath" };
} // namespace Chain

/** Metadata keys and values of a trace program. */
namespace Trace
{
inline const juce::String TraceData { "TraceData" };
inline const juce::String UserId { "UserId" };
inline const juce::String User { "User" };
inline const juce::String TraceMvId { "TraceMvId" };
inline const juce::String TraceUuid { "TraceUuid" };
inline const juce::String PluginSavedWith { "PluginSavedWith" };
inline const juce::String TraceType { "TraceType" };
inline const juce::String TonestackModel { "TonestackModel" };
inline const juce::String CompensationSpectrum { "CompensationSpectrum" };
inline const juce::String ProcessedTracerAudioFileSpectrum { "ProcessedTracerAudioFileSpectrum" };
inline const juce::String UnprocessedTracerAudioFileChecksum { "UnprocessedTracerAudioFileChecksum" };
inline const juce::String CabMatchingAudioFileStartTime { "CabMatchingAudioFileStartTime" };
inline const juce::String CabMatchingAudioFileEndTime { "CabMatchingAudioFileEndTime" };
inline const juce::String ProcessedTracerAudioFilePath { "ProcessedTracerAudioFilePath" };
inline const juce::String ProcessedTracerAudioFileChecksum { "ProcessedTracerAudioFileChecksum" };
inline const juce::String ProcessedTracerAudioFileHeadroomDb { "ProcessedTracerAudioFileHeadroomDb" };
inline const juce::String InstrumentType { "InstrumentType" };
inline const juce::String GainType { "GainType" };
inline const juce::String Notes { "Notes" };
inline const juce::String Amplifier { "Amplifier" };
inline const juce::String Cabinet { "Cabinet" };
inline const juce::String Microphone { "Microphone" };
inline const juce::String Stomp { "Stomp" };

/** Keys of the stored trace record that mirror the trace's information for the browsers. */
inline const juce::String TraceInstrumentType { "TraceInstrumentType" };
inline const juce::String TraceGainType { "TraceGainType" };
inline const juce::String TraceNotes { "TraceNotes" };
inline const juce::String TraceAmplifier { "TraceAmplifier" };
inline const juce::String TraceCabinet { "TraceCabinet" };
inline const juce::String TraceMicrophone { "TraceMicrophone" };
inline const juce::String TraceStomp { "TraceStomp" };

/** Values of "InstrumentType" and "GainType". */
inline const juce::String Guitar { "Guitar" };
inline const juce::String Bass { "Bass" };
inline const juce::String Clean { "Clean" };
inline const juce::String LowGain { "Low Gain" };
inline const juce::String MidGain { "Mid Gain" };
inline const juce::String HighGain { "High Gain" };

/** Values of "TraceType"; the last four mark merged traces. */
inline const juce::String TypeAmp { "Amp" };
inline const juce::String TypeAmpCab { "Amp + Cab" };
inline const juce::String TypeStomp { "Stomp" };
inline const juce::String TypeStompAmp { "Stomp + Amp" };
inline const juce::String TypeStompAmpCab { "Stomp + Amp + Cab" };
inline const juce::String TypeMergedAmp { "Merged Amp" };
inline const juce::String TypeMergedAmpCab { "Merged Amp + Cab" };
inline const juce::String TypeMergedStompAmp { "Merged Stomp + Amp" };
inline const juce::String TypeMergedStompAmpCab { "Merged Stomp + Amp + Cab" };

/** The value of a gear field that its trace type does not carry. */
inline const juce::String Empty {};

/** The program model name of the trace manager's default trace program. */
inline const juce::String FullNeuralTraceModel { "FullNeuralTraceModel" };
/** The pack name the processor reads as the tracer's own pack. */
inline const juce::String Tracer { "Tracer" };

inline const juce::String TonestackModelGenericAmp { "TonestackModelGenericAmp" };
/** The tone stack used while no trace is loaded (a copy of "TonestackModelGenericAmp"). */
inline const juce::String DefaultTonestackModel { TonestackModelGenericAmp };
} // namespace Trace

/** True when a trace type carries a gear field ("Amplifier", "Cabinet", "Microphone", "Stomp"), plain or merged;
    false for any other key or type. */
[[nodiscard]] bool traceTypeCarriesField(const juce::String& traceType, const juce::String& key);

/** The chain translation of the first five trace types ("Amp + Cab" -> "AmpCab" ...); empty for another text. */
[[nodiscard]] String chainTraceTypeFor(const juce::String& traceType);

//==============================================================================
/** One row of the tone-stack table. */
struct TonestackModelInfo
{
    juce::String traceValue;
    int index;
    juce::String displayName;
    int kind;              // 0 amp, 1 stomp
    int toneControls;      // 0, 1 or 2 optional tone knobs in use
    juce::String chainId;  // empty for the generic amp row: it takes the chain's default
    juce::String playerId; // empty for the generic amp row: it takes the player's default
};

/** The 33 rows in table order. */
[[nodiscard]] const std::array<TonestackModelInfo, 33>& getTonestackModels();

/** The row of a trace tone-stack value; the "TonestackModelGenericAmp" row for a value not in the table. */
[[nodiscard]] const TonestackModelInfo& findTonestackModel(const juce::String& traceValue);

inline const juce::String defaultChainTonestackId { "NeuralTracerTonestackModelJCM800" };
inline const juce::String defaultPlayerTonestackId { "MarshallJCM800" };
/** What the tracer chain's own translation (chain identifier -> player identifier) gives for an unknown one. */
inline const juce::String defaultChainToPlayerTonestackId { "VoxAC30" };

/** Trace tone-stack value -> tracer chain identifier ("NeuralTracerTonestackModelJCM800" when none). */
[[nodiscard]] juce::String toChainTonestackId(const juce::String& traceValue);
/** Trace tone-stack value -> player identifier ("MarshallJCM800" when none). */
[[nodiscard]] juce::String toPlayerTonestackId(const juce::String& traceValue);
/** Tracer chain identifier -> player identifier ("VoxAC30" when none). */
[[nodiscard]] juce::String chainToPlayerTonestackId(const juce::String& chainId);

//==============================================================================
/** Step labels of the tracer view: single trace, batch, editing a stored trace. */
[[nodiscard]] const juce::StringArray& getSingleTraceSteps();
[[nodiscard]] const juce::StringArray& getBatchSteps();
[[nodiscard]] const juce::StringArray& getEditSteps();

/** Translated button texts of a tracing page; each page kind has its own set, translated on first use. */
struct TracingButtonTexts
{
    juce::String start;
    juce::String cancel;
    juce::String restart;
};
[[nodiscard]] const TracingButtonTexts& getSingleTracingButtonTexts();
[[nodiscard]] const TracingButtonTexts& getBatchTracingButtonTexts();

/** Processor parameter indices that reach the chain without being written into the current program. */
inline constexpr std::array<int, 11> globalParameters { 0, 1, 2, 4, 5, 6, 7, 8, 104, 113, 150 };
[[nodiscard]] constexpr bool isGlobalParameter(int index) noexcept
{
    for (const int global : globalParameters)
        if (global == index)
            return true;
    return false;
}

} // namespace Ferrox::TracerIds
