#pragma once

#include "core/FerroxString.h"

#include <juce_core/juce_core.h>

/** The text tables and codecs behind the trace slots and the pack-preset references of the processor. Pure
    functions on texts; safe on any thread that may allocate. */
namespace TraceSlotTables
{

/** The two names a profile reference carries. */
struct ProfileReference
{
    juce::String packName;
    juce::String presetName;
};

/** "Base64(UTF-8 pack name)|Base64(UTF-8 preset name)", standard alphabet with "=" padding. */
[[nodiscard]] juce::String encodeProfileReference(const juce::String& packName, const juce::String& presetName);

/** The names of a profile reference: the text is split at the first "|" (no "|": an empty preset name), each
    side decoded as UTF-8 Base64. A side that is not well-formed Base64 decodes to the empty text: the decoder is
    bounds-checked, so stray padding or odd lengths never reach past its buffer. */
[[nodiscard]] ProfileReference decodeProfileReference(const juce::String& reference);

/** The bytes of a Base64 text as text (invalid UTF-8 is replaced); empty for malformed Base64. */
[[nodiscard]] juce::String decodeBase64Text(const juce::String& text);

/** The pack a stored reference names, after renaming: "SLDANO SL100" (any case) is now "SLDN S100". */
[[nodiscard]] juce::String currentPackName(const juce::String& storedPackName);

/** The players' trace type: "Amp" → "Amp", "Amp + Cab" → "AmpCab", "Stomp" → "Stomp", "Stomp + Amp" →
    "StompAmp", "Stomp + Amp + Cab" → "StompAmpCab"; empty for any other type. */
[[nodiscard]] juce::String playerTraceType(const juce::String& traceType);

/** A trace's "TonestackModel…" id as the tracer chain's "NeuralTracerTonestackModel…" id; unknown ids give
    the JCM800 stack, the three overdrive stacks the OD808 one. */
[[nodiscard]] juce::String translateTonestackModel(const juce::String& traceId);

/** A trace's "TonestackModel…" id as the preview player's id; unknown ids give "MarshallJCM800". */
[[nodiscard]] juce::String translatePreviewTonestackModel(const juce::String& traceId);

} // namespace TraceSlotTables
