#pragma once

#include "core/FerroxString.h"
#include "core/Variant.h"
#include "framework/Program.h"

#include <cstddef>

/** Programs carried inline as text inside other programs (the traces a preset embeds): the program's JSON,
    compressed as a zlib stream at level 9, in standard Base64 with "=" padding.

    @messageThread (never on the audio thread: both directions allocate) */
namespace EmbeddedProgramCodec
{

/** The most a decoded text may inflate to (64 MiB): a larger stream decodes to the null Variant, so a short
    text cannot expand without bound. */
inline constexpr std::size_t maxDecodedBytes = std::size_t(64) << 20;

/** The embedded text of a program. */
[[nodiscard]] Ferrox::String encode(const Ferrox::Program& program);

/** The JSON object of an embedded text, or the null Variant when the text is empty, does not inflate, inflates
    beyond `maxBytes`, does not begin with "{" or does not parse. Base64 decoding stops at the first character
    outside the alphabet and keeps what it decoded so far. */
[[nodiscard]] Ferrox::Variant decode(const Ferrox::String& text, std::size_t maxBytes = maxDecodedBytes);

} // namespace EmbeddedProgramCodec
