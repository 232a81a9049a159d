#include "views/library/UserPresetRows.h"

#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "views/library/LibraryProcessor.h"

namespace UserPresetRows
{
juce::String metadataText(const Ferrox::Program& program, const char* key)
{
    const auto& value = program.getMetadata(Ferrox::String(key));
    if (value.isNull())
        return {};
    return value.toString().toJuceString().unquoted();
}

bool isBuiltOnTraces(const Ferrox::Program& program)
{
    return metadataText(program, "ProfileReference").isEmpty();
}

void addDescriptiveColumns(juce::XmlElement& row, const Ferrox::Program& program, LibraryProcessor& processor,
                           const juce::String& profileTraceAttribute)
{
    const auto set = [&row](const char* attribute, const juce::String& value) { row.setAttribute(attribute, value); };

    if (isBuiltOnTraces(program))
    {
        set("PresetType", "Trace: " + metadataText(program, "TraceType"));
        set("ArtistUser", metadataText(program, "TraceUserName"));
        row.setAttribute(profileTraceAttribute, metadataText(program, "TraceName"));
        set("Instrument", metadataText(program, "TraceInstrumentType"));
        set("Amplifier", metadataText(program, "TraceAmplifier"));
        set("Cabinet", metadataText(program, "TraceCabinet"));
        set("Microphone", metadataText(program, "TraceMicrophone"));
        set("Stomp", metadataText(program, "TraceStomp"));
        set("GainType", metadataText(program, "TraceGainType"));
        set("Notes", metadataText(program, "TraceNotes"));
        if (row.getStringAttribute("ArtistUser").isEmpty())
            set("ArtistUser", "Unknown Username");
        return;
    }

    const auto packName = metadataText(program, "ProfilePack");
    const auto presetName = metadataText(program, "ProfileName");
    set("PresetType", "Artist Preset");
    set("ArtistUser", packName);
    row.setAttribute(profileTraceAttribute, presetName);

    const int packIndex = processor.indexOfPack(packName);
    const auto* bank = packIndex >= 0 ? processor.getPackBank(packIndex) : nullptr;
    const int presetIndex = bank != nullptr ? bank->indexOfProgram(Ferrox::String(presetName)) : -1;
    const auto* packPreset = presetIndex >= 0 ? bank->getProgram(presetIndex) : nullptr;
    if (packPreset == nullptr)
        return;
    set("Amplifier", metadataText(*packPreset, "TraceAmplifier"));
    set("Cabinet", metadataText(*packPreset, "TraceCabinet"));
    set("Microphone", metadataText(*packPreset, "TraceMicrophone"));
    set("Guitar", metadataText(*packPreset, "TraceGuitar"));
    set("Pickup", metadataText(*packPreset, "TracePickup"));
    set("Notes", metadataText(*packPreset, "TraceNotes"));
    if (packPreset->hasMetadata(Ferrox::String("TraceInstrumentType")))
    {
        set("Instrument", metadataText(*packPreset, "TraceInstrumentType"));
        set("GainType", metadataText(*packPreset, "TraceGainType"));
        set("Stomp", metadataText(*packPreset, "TracePedals"));
    }
}
} // namespace UserPresetRows
