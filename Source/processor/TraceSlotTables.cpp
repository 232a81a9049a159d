#include "processor/TraceSlotTables.h"

#include "core/Base64.h"

#include <array>
#include <utility>

namespace TraceSlotTables
{
namespace
{
const juce::String tonestackPrefix("TonestackModel");

/** The models the chain knows under "NeuralTracerTonestackModel" + the same suffix. */
constexpr std::array<const char*, 29> chainModels { "AmpegSVT",
                                                    "BognerUberschall",
                                                    "DiezelVH4",
                                                    "JCM800",
                                                    "MesaTripleCrown",
                                                    "FenderBassman",
                                                    "EVH5150III",
                                                    "Peavey5150",
                                                    "DiezelHerbertCh2",
                                                    "DriftwoodPurpleNightmareClean",
                                                    "DriftwoodPurpleNightmareLead",
                                                    "OrangeRockerverbClean",
                                                    "OrangeRockerverbDirty",
                                                    "SoldanoSLO100",
                                                    "VoxAC30",
                                                    "BossHM2",
                                                    "HorizonDevicesPrecisionDrive",
                                                    "XoticBBPreamp",
                                                    "FenderHotRodDeville",
                                                    "FenderTwin",
                                                    "HiwattCustom100DR103",
                                                    "MarshallJTM45",
                                                    "MarshallSL100",
                                                    "MesaDualRectifier2ChOrange",
                                                    "MesaDualRectifier2ChRed",
                                                    "EarthQuakerDevicesPlumes",
                                                    "KlonCentaur",
                                                    "TCIntegratedPreamp",
                                                    "Tech21BassDriverDI" };

constexpr std::array<const char*, 3> overdriveModels { "MaxonOD808", "IbanezTS9", "GenericStomp" };

/** Suffixes the preview player names differently; every other chain model keeps its suffix there. */
constexpr std::array<std::pair<const char*, const char*>, 2> previewRenames { {
    { "JCM800", "MarshallJCM800" },
    { "MesaTripleCrown", "MesaBoogieTripleCrown" },
} };

/** The suffix after "TonestackModel", or empty when the id does not start with it. */
juce::String suffixOf(const juce::String& traceId)
{
    return traceId.startsWith(tonestackPrefix) ? traceId.substring(tonestackPrefix.length()) : juce::String();
}

template <std::size_t N>
bool contains(const std::array<const char*, N>& list, const juce::String& text)
{
    for (const auto* entry : list)
        if (text == entry)
            return true;
    return false;
}
} // namespace

juce::String encodeProfileReference(const juce::String& packName, const juce::String& presetName)
{
    const auto encode = [](const juce::String& text)
    {
        const auto encoded = Ferrox::Base64::encode(text.toRawUTF8(), std::int64_t(text.getNumBytesAsUTF8()));
        return encoded != nullptr ? juce::String(encoded.get()) : juce::String();
    };
    return encode(packName) + "|" + encode(presetName);
}

juce::String decodeBase64Text(const juce::String& text)
{
    std::int64_t length = 0;
    const auto decoded = Ferrox::Base64::decode(text.toRawUTF8(), std::int64_t(text.getNumBytesAsUTF8()), length);
    if (decoded == nullptr || length <= 0)
        return {};
    return juce::String::fromUTF8(decoded.get(), int(length));
}

ProfileReference decodeProfileReference(const juce::String& reference)
{
    const int bar = reference.indexOfChar('|');
    if (bar < 0)
        return { decodeBase64Text(reference), {} };
    return { decodeBase64Text(reference.substring(0, bar)), decodeBase64Text(reference.substring(bar + 1)) };
}

juce::String currentPackName(const juce::String& storedPackName)
{
    return storedPackName.equalsIgnoreCase("SLDANO SL100") ? juce::String("SLDN S100") : storedPackName;
}

juce::String playerTraceType(const juce::String& traceType)
{
    static const std::array<std::pair<const char*, const char*>, 5> table { {
        { "Amp", "Amp" },
        { "Amp + Cab", "AmpCab" },
        { "Stomp", "Stomp" },
        { "Stomp + Amp", "StompAmp" },
        { "Stomp + Amp + Cab", "StompAmpCab" },
    } };
    for (const auto& [type, player] : table)
        if (traceType == type)
            return player;
    return {};
}

juce::String translateTonestackModel(const juce::String& traceId)
{
    const auto suffix = suffixOf(traceId);
    if (contains(chainModels, suffix))
        return "NeuralTracerTonestackModel" + suffix;
    if (contains(overdriveModels, suffix))
        return "NeuralTracerTonestackModelMaxonOD808";
    return "NeuralTracerTonestackModelJCM800";
}

juce::String translatePreviewTonestackModel(const juce::String& traceId)
{
    const auto suffix = suffixOf(traceId);
    for (const auto& [chain, preview] : previewRenames)
        if (suffix == chain)
            return preview;
    if (contains(overdriveModels, suffix))
        return "MaxonOD808";
    // The chain models from "FenderHotRodDeville" on keep their full trace id in the preview player.
    for (std::size_t i = 18; i < chainModels.size(); ++i)
        if (suffix == chainModels[i])
            return traceId;
    if (contains(chainModels, suffix))
        return suffix;
    return "MarshallJCM800";
}

} // namespace TraceSlotTables
