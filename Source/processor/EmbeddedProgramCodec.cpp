/*
 * Turns a program into compact text and back: JSON is deflated and then written as Base64, and
 * decoding undoes those steps in reverse. Damaged or oversized input ends as the null Variant, so
 * a caller tests the result instead of catching an error.
 */
#include "processor/EmbeddedProgramCodec.h"

#include "core/JSON.h"

#include <juce_core/juce_core.h>

namespace EmbeddedProgramCodec
{

Ferrox::String encode(const Ferrox::Program& program)
{
    Ferrox::Variant object;
    program.writeToJSON(object);
    const juce::String json = Ferrox::JSON::toString(object).toJuceString();

    juce::MemoryOutputStream compressed(256);
    {
        // The inner scope destroys the compressor before `compressed` is read, so the Base64 text
        // covers a finished stream.
        juce::GZIPCompressorOutputStream zlib(compressed, 9); // zlib header and deflate data
        zlib.write(json.toRawUTF8(), json.getNumBytesAsUTF8());
        zlib.flush();
    }
    return Ferrox::String(juce::Base64::toBase64(compressed.getData(), compressed.getDataSize()));
}

Ferrox::Variant decode(const Ferrox::String& text, std::size_t maxBytes)
{
    if (text.isNullOrEmpty())
        return Ferrox::Variant();

    juce::MemoryOutputStream bytes(256);
    // The result is not consulted: decoding stops at the first character outside the alphabet and what was
    // decoded up to there is kept.
    (void)juce::Base64::convertFromBase64(bytes, text.toJuceString());

    // Neither stream copies or owns its input, so `bytes` and `source` must outlive `zlib`.
    juce::MemoryInputStream source(bytes.getData(), bytes.getDataSize(), false);
    juce::GZIPDecompressorInputStream zlib(&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryOutputStream inflated(256);

    char chunk[16384];
    for (;;)
    {
        const int got = zlib.read(chunk, int(sizeof(chunk)));
        if (got <= 0)
            break;
        // Checked before the write, so `inflated` never exceeds the limit; with `maxBytes` 20000,
        // a full first chunk of 16384 leaves room for 3616 more.
        if (inflated.getDataSize() + std::size_t(got) > maxBytes)
            return Ferrox::Variant();
        inflated.write(chunk, std::size_t(got));
    }

    // Guards the read of `data[0]` below.
    if (inflated.getDataSize() == 0)
        return Ferrox::Variant();

    const auto* data = static_cast<const char*>(inflated.getData());
    if (data[0] != '{')
        return Ferrox::Variant();

    Ferrox::Variant result;
    const auto parsed =
        Ferrox::JSON::parse(Ferrox::String(juce::String::fromUTF8(data, int(inflated.getDataSize()))), result);
    if (!parsed.ok)
        return Ferrox::Variant();
    return result;
}

} // namespace EmbeddedProgramCodec
