#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Ferrox
{

/** A WAV, AIFF or AIFC sound read into one float buffer per channel.

    Supported encodings: WAV PCM of 8 (unsigned), 16, 24 and 32 bits, WAV IEEE float of 32 bits (also in the
    extensible form), AIFF integers of 8 to 32 bits and AIFC "NONE" integers or "FL32"/"fl32" floats. Integers
    become floats in [-1, 1) by dividing by 2^(bits - 1).

    Every size that a header announces is checked against the bytes that are really there before anything is
    allocated, so a truncated or lying file gives its failure code, never a large allocation. A failed load
    leaves the previous samples and header fields as they were.

    Samples are planar: channel c occupies frames [c * numFrames, (c + 1) * numFrames) of one buffer, so a
    player can hand a channel pointer to DSP code without copying.

    Threading: a load may run on a worker while an audio thread reads. The reader marks its use with
    getChannelData (channel, true) and ends it with getChannelData (channel, false); a load that replaces the
    samples first withdraws them (isLoaded turns false) and then waits for the mark to be cleared before it
    frees them.
    @code
    Ferrox::AudioFile ir;
    if (ir.open (path, 0, 0, false) == Ferrox::AudioFile::success)
        convolver.load (ir.getChannelData (0, false), ir.getNumSamples());
    @endcode
*/
class AudioFile
{
public:
    /** Result codes of open() and openFromMemory(). */
    static constexpr int success = 0;
    /** No path, a file that cannot be opened, or no bytes in memory (or a first byte of 0). */
    static constexpr int cannotOpen = -1;
    /** A needed chunk is missing or cut, a header field is zero or impossible, or there are fewer sample bytes
        than the header announces. */
    static constexpr int malformed = -2;
    /** Neither RIFF/WAVE nor FORM/AIFF or FORM/AIFC. */
    static constexpr int unknownFormat = -6;
    /** A format, sample size, block alignment or compression that this reader does not decode. */
    static constexpr int unsupportedEncoding = -7;
    /** The raw sample bytes cannot be held (allocation failed, or more than maxSamples samples). */
    static constexpr int cannotAllocateBytes = -10;
    /** The float buffer cannot be allocated. */
    static constexpr int cannotAllocateSamples = -11;

    /** Upper limit of frames × channels per load (1 GiB of floats); larger loads give cannotAllocateBytes. */
    static constexpr std::uint64_t maxSamples = std::uint64_t(1) << 28;

    AudioFile() = default;
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    /** Loads a file named by a UTF-8 path.

        @param startFrame  frames skipped at the start; at or beyond the end the load succeeds with no frames
        @param maxFrames   the most frames read; 0 means all
        @param headerOnly  read the header fields only, with every check of a full load (so it fails where a full
                           load would, a lying data size included); any previous samples are dropped
        @returns success or one of the negative codes above
        @worker
    */
    int open(const char* utf8Path, unsigned startFrame, unsigned maxFrames, bool headerOnly);

    /** Same as open() on bytes held in memory, which are only read during the call. */
    int openFromMemory(const char* bytes, unsigned length, unsigned startFrame, unsigned maxFrames, bool headerOnly);

    /** Frees the samples and clears the header fields, withdrawing them from a reader first as a load does.
        @worker */
    void unload() noexcept;

    [[nodiscard]] unsigned getNumChannels() const noexcept { return numChannels; }
    [[nodiscard]] unsigned getSampleRate() const noexcept { return sampleRate; }
    /** Frames per channel of the last load. */
    [[nodiscard]] unsigned getNumSamples() const noexcept { return numFrames; }
    [[nodiscard]] int getBitsPerSample() const noexcept { return bitsPerSample; }
    /** The speaker mask of an extensible WAV file; 0 otherwise. */
    [[nodiscard]] int getChannelMask() const noexcept { return channelMask; }
    /** True when samples of a complete load are available. */
    [[nodiscard]] bool isLoaded() const noexcept { return loaded.load(); }

    /** The samples of one channel, or null.

        With markInUse set while the samples are already marked in use, returns them. Otherwise the in-use mark
        becomes markInUse, and the samples are returned when a load is complete. A channel out of range, or no
        complete load, clears the mark and returns null.
        @realtime
    */
    [[nodiscard]] float* getChannelData(unsigned channel, bool markInUse) noexcept;

    /** What one load produced, before it replaces the current samples. */
    struct Decoded
    {
        std::unique_ptr<float[]> samples;
        std::uint32_t numFrames = 0;
        std::uint32_t sampleRate = 0;
        std::int32_t channelMask = 0;
        std::int16_t bitsPerSample = 0;
        std::uint16_t numChannels = 0;
    };

private:
    void store(Decoded&& decoded) noexcept;

    std::unique_ptr<float[]> samples;
    std::atomic<bool> loaded { false };
    std::atomic<bool> inUse { false };
    std::uint32_t numFrames = 0;
    std::uint32_t sampleRate = 0;
    std::int32_t channelMask = 0;
    std::int16_t bitsPerSample = 0;
    std::uint16_t numChannels = 0;
};

} // namespace Ferrox
