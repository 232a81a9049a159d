// A cabinet's "Config.json": any text, in an archive with a filter and responses at the first places of the grid,
// loads as a cabinet within the reader's caps or is refused with a reason; every number is checked before it is
// converted.
#include "CabinetChecks.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
/** A mono 16-bit WAV of `numSamples` decaying samples. */
juce::MemoryBlock wavOf(int numSamples)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream(block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer(
            juce::WavAudioFormat().createWriterFor(stream, 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer(1, numSamples);
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(0, i, 0.5f / float(i + 1));
        writer->writeFromAudioSampleBuffer(buffer, 0, numSamples);
    }
    return block;
}

const juce::MemoryBlock& responseEntry()
{
    static const juce::MemoryBlock bytes = wavOf(16);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    juce::ZipFile::Builder builder;
    builder.addEntry(new juce::MemoryInputStream(data, size, false), 0, "Config.json", {});
    builder.addEntry(new juce::MemoryInputStream(responseEntry(), false), 0, "Filter.wav", {});
    // Places (a, b, c, d): (0, *, 0, 0), (0, *, 1, 1) and (1, 0, 1, 0), as "PxxCCxxBAAxxDD.wav".
    for (const char* name : { "Pxx00xxR00xx00.wav", "Pxx01xxR00xx01.wav", "Pxx01xxR01xx00.wav" })
        builder.addEntry(new juce::MemoryInputStream(responseEntry(), false), 0, name, {});
    juce::MemoryBlock archive;
    {
        juce::MemoryOutputStream out(archive, false);
        FERROX_FUZZ_CHECK(builder.writeToStream(out, nullptr));
    }
    Ferrox::fuzz::checkCabinet(archive);
    return 0;
}
