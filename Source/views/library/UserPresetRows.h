#pragma once

#include <juce_core/juce_core.h>

class LibraryProcessor;

namespace Ferrox
{
class Program;
}

/** The descriptive columns of a user preset, shared by the My Presets tables and the user-preset browser.
    A preset is built on traces when its "ProfileReference" metadata is absent or empty, otherwise it was saved
    from a pack and most of its columns come from that pack's preset. Message thread only. */
namespace UserPresetRows
{
/** A metadata value as text, without one pair of surrounding quotes; "" when absent. Not trimmed. */
[[nodiscard]] juce::String metadataText(const Ferrox::Program& program, const char* key);

[[nodiscard]] bool isBuiltOnTraces(const Ferrox::Program& program);

/** Sets, in this order, "PresetType", "ArtistUser", `profileTraceAttribute` and the columns "Instrument" ...
    "Notes" on the row. A trace-based preset without "TraceUserName" shows "Unknown Username". For a preset
    saved from a pack, the amplifier, cabinet, microphone, guitar, pickup and notes come from the pack preset
    named "ProfileName" (case-blind) of the pack named exactly "ProfilePack", and instrument, gain type and stomp
    only when that pack preset has "TraceInstrumentType"; a missing pack or preset leaves them out. */
void addDescriptiveColumns(juce::XmlElement& row, const Ferrox::Program& program, LibraryProcessor& processor,
                           const juce::String& profileTraceAttribute);
} // namespace UserPresetRows
