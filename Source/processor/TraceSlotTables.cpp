/*
 * Converts the texts that identify a trace: pack and preset names to and from one reference
 * string, and trace types and tonestack ids through TracerIds. The two halves of a reference are
 * Base64 of UTF-8 text, joined by a bar.
 */
#include "processor/TraceSlotTables.h"

#include "core/Base64.h"
#include "neural_tracer/identifiers/TracerIds.h"

namespace TraceSlotTables
{

juce::String encodeProfileReference(const juce::String& packName, const juce::String& presetName)
{
    const auto encode = [](const juce::String& text)
    {
        const auto encoded = Ferrox::Base64::encode(text.toRawUTF8(), std::int64_t(text.getNumBytesAsUTF8()));
        return encoded != nullptr ? juce::String(encoded.get()) : juce::String();
    };
    // Standard Base64 has no bar, so a bar inside a name cannot be mistaken for the separator.
    return encode(packName) + "|" + encode(presetName);
}

juce::String decodeBase64Text(const juce::String& text)
{
    std::int64_t length = 0;
    const auto decoded = Ferrox::Base64::decode(text.toRawUTF8(), std::int64_t(text.getNumBytesAsUTF8()), length);
    // Failed decoding and empty content both end as an empty string, so callers cannot tell them
    // apart.
    if (decoded == nullptr || length <= 0)
        return {};
    return juce::String::fromUTF8(decoded.get(), int(length));
}

ProfileReference decodeProfileReference(const juce::String& reference)
{
    const int bar = reference.indexOfChar('|');
    // Without a bar the whole text is taken as the pack name and the preset name stays empty.
    if (bar < 0)
        return { decodeBase64Text(reference), {} };
    return { decodeBase64Text(reference.substring(0, bar)), decodeBase64Text(reference.substring(bar + 1)) };
}

// The comparison ignores case; other names come back unchanged.
juce::String currentPackName(const juce::String& storedPackName)
{
    return storedPackName.equalsIgnoreCase("SLDANO SL100") ? juce::String("SLDN S100") : storedPackName;
}

juce::String playerTraceType(const juce::String& traceType)
{
    return Ferrox::TracerIds::chainTraceTypeFor(traceType).toJuceString();
}

juce::String translateTonestackModel(const juce::String& traceId)
{
    return Ferrox::TracerIds::toChainTonestackId(traceId);
}

juce::String translatePreviewTonestackModel(const juce::String& traceId)
{
    return Ferrox::TracerIds::toPlayerTonestackId(traceId);
}

} // namespace TraceSlotTables
