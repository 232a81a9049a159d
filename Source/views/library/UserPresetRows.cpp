/*
 * Fills the descriptive attributes of one preset row from program metadata. isBuiltOnTraces()
 * decides between two routes in addDescriptiveColumns(): a trace-based preset describes itself,
 * while a pack-based one supplies the pack and preset names used to look up the pack's own preset
 * through the processor. Both routes read their values through metadataText(), so an absent key
 * gives an empty attribute.
 */
#include "views/library/UserPresetRows.h"

#include "framework/MetadataKeys.h"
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
    return metadataText(program, Ferrox::MetadataKeys::profileReference).isEmpty();
}

void addDescriptiveColumns(juce::XmlElement& row, const Ferrox::Program& program, LibraryProcessor& processor,
                           const juce::String& profileTraceAttribute)
{
    const auto set = [&row](const char* attribute, const juce::String& value) { row.setAttribute(attribute, value); };

    if (isBuiltOnTraces(program))
    {
        set("PresetType", "Trace: " + metadataText(program, Ferrox::MetadataKeys::traceType));
        set("ArtistUser", metadataText(program, Ferrox::MetadataKeys::traceUserName));
        row.setAttribute(profileTraceAttribute, metadataText(program, Ferrox::MetadataKeys::traceName));
        set("Instrument", metadataText(program, Ferrox::MetadataKeys::traceInstrumentType));
        set("Amplifier", metadataText(program, Ferrox::MetadataKeys::traceAmplifier));
        set("Cabinet", metadataText(program, Ferrox::MetadataKeys::traceCabinet));
        set("Microphone", metadataText(program, Ferrox::MetadataKeys::traceMicrophone));
        set("Stomp", metadataText(program, Ferrox::MetadataKeys::traceStomp));
        set("GainType", metadataText(program, Ferrox::MetadataKeys::traceGainType));
        set("Notes", metadataText(program, Ferrox::MetadataKeys::traceNotes));
        // Reads back the attribute set above; setting it a second time replaces the empty value.
        if (row.getStringAttribute("ArtistUser").isEmpty())
            set("ArtistUser", "Unknown Username");
        // Trace-based rows end here without "Guitar" and "Pickup" attributes.
        return;
    }

    const auto packName = metadataText(program, Ferrox::MetadataKeys::profilePack);
    const auto presetName = metadataText(program, Ferrox::MetadataKeys::profileName);
    set("PresetType", "Artist Preset");
    set("ArtistUser", packName);
    row.setAttribute(profileTraceAttribute, presetName);

    // Each lookup passes its failure on as -1 or nullptr, so an unknown pack, a missing bank and
    // an unknown preset name all end at the one null test below.
    const int packIndex = processor.indexOfPack(packName);
    const auto* bank = packIndex >= 0 ? processor.getPackBank(packIndex) : nullptr;
    const int presetIndex = bank != nullptr ? bank->indexOfProgram(Ferrox::String(presetName)) : -1;
    const auto* packPreset = presetIndex >= 0 ? bank->getProgram(presetIndex) : nullptr;
    // The row keeps the three attributes already set, so a preset whose pack is not found still
    // shows its type, pack name and preset name.
    if (packPreset == nullptr)
        return;
    set("Amplifier", metadataText(*packPreset, Ferrox::MetadataKeys::traceAmplifier));
    set("Cabinet", metadataText(*packPreset, Ferrox::MetadataKeys::traceCabinet));
    set("Microphone", metadataText(*packPreset, Ferrox::MetadataKeys::traceMicrophone));
    set("Guitar", metadataText(*packPreset, Ferrox::MetadataKeys::traceGuitar));
    set("Pickup", metadataText(*packPreset, Ferrox::MetadataKeys::tracePickup));
    set("Notes", metadataText(*packPreset, Ferrox::MetadataKeys::traceNotes));
    // All three depend on this one key. "Stomp" is read from tracePedals here, while the trace
    // route above reads traceStomp, so a change to one key does not carry over to the other.
    if (packPreset->hasMetadata(Ferrox::String(Ferrox::MetadataKeys::traceInstrumentType)))
    {
        set("Instrument", metadataText(*packPreset, Ferrox::MetadataKeys::traceInstrumentType));
        set("GainType", metadataText(*packPreset, Ferrox::MetadataKeys::traceGainType));
        set("Stomp", metadataText(*packPreset, Ferrox::MetadataKeys::tracePedals));
    }
}
} // namespace UserPresetRows
