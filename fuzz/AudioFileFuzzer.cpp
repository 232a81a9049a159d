// The WAV/AIFF reader: a header-only open and a full open agree; success never reports a zero rate, no
// channels or more samples than the cap; a failed open keeps the previous load.
#include "FuzzSupport.h"

#include "core/AudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Ferrox::AudioFile;

    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = static_cast<unsigned>(size);

    // A known load first, to see that a failed one leaves it alone.
    static const unsigned char previous[] = { 'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                              16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xac, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16,
                                              0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0x10, 0, 0x20 };

    for (const bool headerOnly : { false, true })
    {
        // A new object for each mode, so the header-only pass cannot influence the full one.
        AudioFile audio;
        FERROX_FUZZ_CHECK(audio.openFromMemory(reinterpret_cast<const char*>(previous), sizeof(previous), 0, 0,
                                               false) == AudioFile::success);

        const int result = audio.openFromMemory(bytes, length, 0, 0, headerOnly);

        if (result != AudioFile::success)
        {
            // These are the values of the known load, so a failed open that had already
            // overwritten the rate or the count would be caught, in header-only mode too.
            FERROX_FUZZ_CHECK(audio.isLoaded() && audio.getNumSamples() == 2 && audio.getSampleRate() == 44100);
            continue;
        }

        FERROX_FUZZ_CHECK(audio.getSampleRate() > 0 && audio.getNumChannels() > 0);
        // Widened before multiplying: 2^31 samples in 2 channels would come out as 0 in 32 bits
        // and pass the cap.
        FERROX_FUZZ_CHECK((std::uint64_t)audio.getNumSamples() * audio.getNumChannels() <= AudioFile::maxSamples);
        // A header-only open must not count as loaded. A full open counts as loaded exactly when
        // it has samples, so a file with none can succeed and still be unloaded.
        FERROX_FUZZ_CHECK(headerOnly ? !audio.isLoaded() : audio.isLoaded() == (audio.getNumSamples() > 0));
    }

    AudioFile full, header;
    const int fullResult = full.openFromMemory(bytes, length, 0, 0, false);
    const int headerResult = header.openFromMemory(bytes, length, 0, 0, true);
    // Only the full open needs memory for samples, so running out of it is the one permitted
    // difference. When the full open succeeds, this also proves the header one did.
    FERROX_FUZZ_CHECK(fullResult == headerResult || fullResult == AudioFile::cannotAllocateSamples);

    if (fullResult == AudioFile::success)
    {
        FERROX_FUZZ_CHECK(full.getNumSamples() == header.getNumSamples());
        FERROX_FUZZ_CHECK(full.getSampleRate() == header.getSampleRate());
        FERROX_FUZZ_CHECK(full.getNumChannels() == header.getNumChannels());

        // The sample count is part of the condition because the index of the last sample, count -
        // 1, does not exist when there are none.
        for (unsigned c = 0; c < full.getNumChannels() && full.getNumSamples() > 0; ++c)
        {
            const float* samples = full.getChannelData(c, false);
            FERROX_FUZZ_CHECK(samples != nullptr);
            // The volatile keeps the read from being optimised away, so a channel buffer shorter
            // than the reported count is really touched at its end.
            volatile float touched = samples[full.getNumSamples() - 1];
            (void)touched;
        }
    }
    return 0;
}
