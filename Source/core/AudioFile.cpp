/*
 * Decodes RIFF/WAVE and AIFF/AIFC audio, from a path or a memory block, into one planar float
 * buffer. Both entry points wrap their source in a ByteReader and pass it to decode(), which picks
 * the parser by the first four bytes. The parser validates the header, applies the frame limits
 * and lets readSamples() check the byte counts, allocate and convert. Everything lands in a local
 * Decoded, and store() takes it over only on success, so a failed load leaves the earlier contents
 * in place. The loaded and inUse flags coordinate store() with callers of getChannelData().
 */
#include "core/AudioFile.h"

#include "platform/NativeFile.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

namespace Ferrox
{
namespace
{
/** Sequential reads from a file or a memory block; every read is all-or-nothing. */
class ByteReader
{
public:
    virtual ~ByteReader() = default;

    [[nodiscard]] bool read(void* destination, std::uint64_t count)
    {
        // The bounds test comes first because MemoryReader copies without a check of its own. The
        // position advances only after a complete read.
        if (count > getRemaining() || !readRaw(destination, count))
            return false;
        position += count;
        return true;
    }

    [[nodiscard]] bool seek(std::uint64_t newPosition)
    {
        if (newPosition > size || !seekRaw(newPosition))
            return false;
        position = newPosition;
        return true;
    }

    // Comparing with the remaining bytes before adding keeps position + count from wrapping for a
    // huge count taken from a header.
    [[nodiscard]] bool skip(std::uint64_t count) { return count <= getRemaining() && seek(position + count); }
    [[nodiscard]] std::uint64_t getRemaining() const noexcept { return size - position; }

    [[nodiscard]] bool readId(char* id) { return read(id, 4); }

    // Builds the value from its most significant byte down, so the result does not depend on the
    // machine's byte order. The little-endian bytes 44 AC give 0xAC44, which is 44100. numBytes
    // must be at most 4, the size of the local buffer.
    [[nodiscard]] bool readUnsigned(std::uint32_t& value, int numBytes, bool bigEndian)
    {
        std::uint8_t bytes[4] = {};
        if (!read(bytes, (std::uint64_t)numBytes))
            return false;
        value = 0;
        for (int i = 0; i < numBytes; ++i)
            value = (value << 8) | bytes[bigEndian ? i : numBytes - 1 - i];
        return true;
    }

protected:
    virtual bool readRaw(void* destination, std::uint64_t count) = 0;
    virtual bool seekRaw(std::uint64_t newPosition) = 0;

    // position never exceeds size, which is what lets getRemaining() subtract without wrapping.
    std::uint64_t position = 0;
    std::uint64_t size = 0;
};

// Borrows the bytes, which must outlive the reader. It has no cursor of its own: readRaw() copies
// from the base class's position, so seekRaw() has nothing to do.
class MemoryReader final : public ByteReader
{
public:
    MemoryReader(const char* bytesToRead, std::uint64_t length)
        : bytes(bytesToRead)
    {
        size = length;
    }

private:
    bool readRaw(void* destination, std::uint64_t count) override
    {
        std::memcpy(destination, bytes + position, (std::size_t)count);
        return true;
    }

    bool seekRaw(std::uint64_t) override { return true; }

    const char* bytes;
};

// Reads at the file's own cursor, which seekRaw() keeps in step with the base class's position.
// The size is taken once at opening and bounds every later read and seek.
class FileReader final : public ByteReader
{
public:
    /** True when the file is open and its size known. */
    bool open(const char* path)
    {
        std::int64_t length = 0;
        if (file.open(path, platform::NativeFile::Mode::read) != 0 || file.getSize(length) != 0)
            return false;
        size = (std::uint64_t)length;
        return true;
    }

private:
    bool readRaw(void* destination, std::uint64_t count) override
    {
        std::int64_t bytesRead = 0;
        // A short read counts as a failure, for example when the file has shrunk since its size
        // was taken.
        return file.read(destination, (std::int64_t)count, bytesRead) == 0 && (std::uint64_t)bytesRead == count;
    }

    bool seekRaw(std::uint64_t newPosition) override
    {
        std::int64_t reached = 0;
        return file.seek((std::int64_t)newPosition, reached) == 0 && (std::uint64_t)reached == newPosition;
    }

    platform::NativeFile file;
};

/** Finds a chunk by identifier from the current position; on success the reader stands after the identifier. */
bool findChunk(ByteReader& reader, const char* wanted, bool bigEndian)
{
    for (;;)
    {
        char id[4];
        if (!reader.readId(id))
            return false;
        if (std::memcmp(id, wanted, 4) == 0)
            return true;

        std::uint32_t chunkSize = 0;
        if (!reader.readUnsigned(chunkSize, 4, bigEndian))
            return false;
        // Chunks are padded to an even length that their size field does not include: a chunk of 5
        // bytes occupies 6. The sum is made in 64 bits so that a size of 0xffffffff does not wrap
        // to 0.
        const std::uint64_t padded = (std::uint64_t)chunkSize + (chunkSize & 1);
        if (!reader.skip(padded) || reader.getRemaining() == 0)
            return false;
    }
}

enum class Encoding
{
    unsignedInteger, // 8-bit WAV
    signedInteger,
    floatingPoint
};

// How one sample is stored. bytesPerSample must be 1 to 4 before convertSample() uses it; both
// parsers refuse anything else.
struct SampleLayout
{
    Encoding encoding = Encoding::signedInteger;
    bool bigEndian = false;
    int bytesPerSample = 0;
};

float convertSample(const std::uint8_t* in, const SampleLayout& layout) noexcept
{
    const int n = layout.bytesPerSample;
    std::uint32_t raw = 0;
    for (int i = 0; i < n; ++i)
        raw = (raw << 8) | in[layout.bigEndian ? i : n - 1 - i];

    // The bytes were assembled by value, so raw already has the native bit pattern of the float.
    // Floating-point samples must have 4 bytes here, and they are passed on without clamping to
    // [-1, 1].
    if (layout.encoding == Encoding::floatingPoint)
    {
        float value;
        std::memcpy(&value, &raw, sizeof(value));
        return value;
    }
    if (layout.encoding == Encoding::unsignedInteger)
        return ((float)raw - 128.0f) / 128.0f;

    // Sign-extend the n-byte value, then scale by 2^(8n - 1).
    const int shift = 32 - 8 * n;
    // Shifting left puts the sample's sign bit in bit 31, and the arithmetic shift back copies it
    // down. For 16 bits, 0x8000 becomes -32768 and then -32768 / 32768 = -1.0, while the largest
    // value, 32767, stays just below 1.0.
    const auto value = (std::int32_t)(raw << shift) >> shift;
    return (float)((double)value / (double)(std::uint64_t(1) << (8 * n - 1)));
}

/** Applies startFrame and maxFrames to the frames a header announces; returns the frames to skip. */
std::uint64_t limitFrames(std::uint64_t& frames, unsigned startFrame, unsigned maxFrames) noexcept
{
    std::uint64_t skipped = 0;
    // With 100 frames, startFrame 30 and maxFrames 50, 70 frames are left, then cut to 50, and 30
    // is returned. A start at or past the end gives 0 frames and nothing to skip.
    if (startFrame < frames)
    {
        frames -= startFrame;
        skipped = startFrame;
    }
    else
    {
        frames = 0;
    }
    // A maxFrames of 0 means no limit.
    if (maxFrames != 0 && frames > maxFrames)
        frames = maxFrames;
    return skipped;
}

/** Moves past the skipped frames and checks the frames to read against the bytes that are really there and
    against maxSamples. A header-only load makes the same checks, so it succeeds exactly when a full load would
    get as far as allocating. */
int checkSampleBytes(ByteReader& reader, const SampleLayout& layout, std::uint64_t skippedFrames,
                     const AudioFile::Decoded& out)
{
    // Frame numbers fit in 32 bits, channels in 16 and a sample in 4 bytes, so none of these
    // 64-bit products can overflow.
    const std::uint64_t frameBytes = (std::uint64_t)layout.bytesPerSample * out.numChannels;
    const std::uint64_t count = (std::uint64_t)out.numFrames * out.numChannels;
    // The skip has to come first, so that the remaining bytes are counted from the first wanted
    // frame. As the frame limits are already applied, a file cut short still loads when the
    // requested part is present.
    if (!reader.skip(skippedFrames * frameBytes) ||
        count * (std::uint64_t)layout.bytesPerSample > reader.getRemaining())
        return AudioFile::malformed;
    if (count > AudioFile::maxSamples)
        return AudioFile::cannotAllocateBytes;
    return AudioFile::success;
}

/** Reads frames × channels interleaved samples from the reader's position into a planar float buffer. */
int readSamples(ByteReader& reader, const SampleLayout& layout, std::uint64_t skippedFrames, bool headerOnly,
                AudioFile::Decoded& out)
{
    // Checked before anything is allocated.
    if (const int checked = checkSampleBytes(reader, layout, skippedFrames, out); checked != AudioFile::success)
        return checked;
    // out.samples stays null here, so store() keeps the format fields but does not mark the object
    // as loaded.
    if (headerOnly)
        return AudioFile::success;

    const std::uint64_t frameBytes = (std::uint64_t)layout.bytesPerSample * out.numChannels;
    const std::uint64_t count = (std::uint64_t)out.numFrames * out.numChannels;
    const auto numBytes = (std::size_t)(count * (std::uint64_t)layout.bytesPerSample);
    // The non-throwing new turns a lack of memory into a result code. The raw bytes and the float
    // samples exist side by side during the conversion, so the peak need is the sum of both.
    std::unique_ptr<std::uint8_t[]> raw(new (std::nothrow) std::uint8_t[numBytes]);
    if (raw == nullptr)
        return AudioFile::cannotAllocateBytes;
    if (!reader.read(raw.get(), numBytes))
        return AudioFile::malformed;

    out.samples.reset(new (std::nothrow) float[(std::size_t)count]);
    if (out.samples == nullptr)
        return AudioFile::cannotAllocateSamples;

    // Turns interleaved frames into one run per channel. In 16-bit stereo with 100 frames, frame 3
    // of channel 1 is read from byte 3 * 4 + 2 = 14 and written to index 1 * 100 + 3 = 103.
    // getChannelData() relies on this layout.
    const std::uint32_t frames = out.numFrames;
    for (std::uint32_t f = 0; f < frames; ++f)
        for (std::uint32_t c = 0; c < out.numChannels; ++c)
            out.samples[(std::size_t)c * frames + f] = convertSample(
                raw.get() + f * frameBytes + (std::uint64_t)c * (std::uint64_t)layout.bytesPerSample, layout);
    return AudioFile::success;
}

int bytesPerSampleFor(int bits) noexcept
{
    // Rounds up to whole bytes: 8 bits give 1, 12 give 2 and 24 give 3. The callers reject 0 bits
    // beforehand, which would otherwise come out as 1 byte.
    return (bits - 1) / 8 + 1;
}

// Expects the reader just after the "RIFF" identifier. The first skip passes the overall size,
// which is not used: the data chunk's own size and the bytes really present decide how much is
// read.
int readWav(ByteReader& reader, unsigned startFrame, unsigned maxFrames, bool headerOnly, AudioFile::Decoded& out)
{
    char formType[4];
    if (!reader.skip(4) || !reader.readId(formType) || std::memcmp(formType, "WAVE", 4) != 0)
        return AudioFile::unknownFormat;

    std::uint32_t chunkSize = 0, formatTag = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
    // 16 bytes is the length of the basic format fields. The skipped 4 bytes are the average byte
    // rate, which can be derived from the other fields.
    if (!findChunk(reader, "fmt ", false) || !reader.readUnsigned(chunkSize, 4, false) || chunkSize < 16 ||
        !reader.readUnsigned(formatTag, 2, false) || !reader.readUnsigned(channels, 2, false) ||
        !reader.readUnsigned(rate, 4, false) || !reader.skip(4) || !reader.readUnsigned(blockAlign, 2, false) ||
        !reader.readUnsigned(bits, 2, false))
        return AudioFile::malformed;

    std::uint32_t mask = 0;
    if (formatTag == 0xfffe)
    {
        // WAVE_FORMAT_EXTENSIBLE: extension size and valid bits, the speaker mask, then the sub-format GUID,
        // whose first two bytes are the real format tag.
        if (chunkSize < 40 || !reader.skip(4) || !reader.readUnsigned(mask, 4, false) ||
            !reader.readUnsigned(formatTag, 2, false))
            return AudioFile::malformed;
    }

    // Tag 1 is integer PCM and tag 3 is IEEE float.
    if (formatTag != 1 && formatTag != 3)
        return AudioFile::unsupportedEncoding;
    // Later code divides by the rate.
    if (bits == 0 || channels == 0 || rate == 0)
        return AudioFile::malformed;

    const int bytesPerSample = bytesPerSampleFor((int)bits);
    // Samples must be packed without spare bytes: 24-bit stereo needs a block of 3 * 2 = 6 bytes,
    // so 24 bits kept in 4-byte containers (a block of 8) are refused.
    if ((std::uint32_t)bytesPerSample * channels != blockAlign || bytesPerSample > 4)
        return AudioFile::unsupportedEncoding;

    std::uint32_t dataSize = 0;
    // The search restarts at byte 12, the first chunk after the RIFF header, so the order of the
    // two chunks does not matter and the unread rest of the format chunk needs no skipping.
    if (!reader.seek(12) || !findChunk(reader, "data", false) || !reader.readUnsigned(dataSize, 4, false))
        return AudioFile::malformed;

    // The integer divisions drop an incomplete last frame: 10 bytes of 16-bit stereo give 10 / 2 /
    // 2 = 2 frames.
    std::uint64_t frames = dataSize / (std::uint32_t)bytesPerSample / channels;
    const auto skipped = limitFrames(frames, startFrame, maxFrames);

    out.numFrames = (std::uint32_t)frames;
    out.sampleRate = rate;
    out.channelMask = (std::int32_t)mask;
    out.bitsPerSample = (std::int16_t)bits;
    out.numChannels = (std::uint16_t)channels;

    // No frames, whether the file is empty or startFrame lies past the end, is a success: the
    // format fields are filled in and no samples are allocated.
    if (frames == 0)
        return AudioFile::success;

    SampleLayout layout;
    layout.bytesPerSample = bytesPerSample;
    layout.encoding = formatTag == 3 && bytesPerSample == 4 ? Encoding::floatingPoint
                      : bytesPerSample == 1                 ? Encoding::unsignedInteger
                                                            : Encoding::signedInteger;
    return readSamples(reader, layout, skipped, headerOnly, out);
}

/** The sample rate stored as an 80-bit IEEE extended number; false when it is not a finite, non-negative
    32-bit value. */
bool readExtendedRate(ByteReader& reader, std::uint32_t& rate)
{
    std::uint32_t signAndExponent = 0, high = 0, low = 0;
    if (!reader.readUnsigned(signAndExponent, 2, true) || !reader.readUnsigned(high, 4, true) ||
        !reader.readUnsigned(low, 4, true))
        return false;

    const int exponent = (int)(signAndExponent & 0x7fff);
    // An exponent of 32767 marks infinity or NaN.
    if (exponent > 32766 || (signAndExponent & 0x8000) != 0)
        return false;

    // The 64-bit mantissa has its integer bit on top and the exponent bias is 16383, so the high
    // word is scaled by 2^(exponent - 16383 - 31) and the low word by 32 powers less. For 44100
    // the exponent is 16398 and the high word 0xAC440000; scaled by 2^-16 that is 0xAC44 = 44100.
    const double value = std::ldexp((double)high, exponent - 16414) + std::ldexp((double)low, exponent - 16446);
    const double rounded = std::floor(value + 0.5);
    // Tested before the cast, because converting an out-of-range double to an integer is
    // undefined.
    if (!std::isfinite(rounded) || rounded > (double)std::numeric_limits<std::uint32_t>::max())
        return false;
    rate = (std::uint32_t)rounded;
    return true;
}

int readAiff(ByteReader& reader, unsigned startFrame, unsigned maxFrames, bool headerOnly, AudioFile::Decoded& out)
{
    char formType[4];
    if (!reader.skip(4) || !reader.readId(formType))
        return AudioFile::unknownFormat;
    const bool compressed = std::memcmp(formType, "AIFC", 4) == 0;
    if (!compressed && std::memcmp(formType, "AIFF", 4) != 0)
        return AudioFile::unknownFormat;

    std::uint32_t chunkSize = 0, channels = 0, frameCount = 0, bits = 0, rate = 0;
    // The common chunk has 2 + 4 + 2 + 10 = 18 bytes of fixed fields, and AIFC adds a 4-byte
    // compression identifier, which makes 22.
    if (!findChunk(reader, "COMM", true) || !reader.readUnsigned(chunkSize, 4, true) ||
        chunkSize < (compressed ? 22u : 18u) || !reader.readUnsigned(channels, 2, true) ||
        !reader.readUnsigned(frameCount, 4, true) || !reader.readUnsigned(bits, 2, true) ||
        !readExtendedRate(reader, rate))
        return AudioFile::malformed;

    SampleLayout layout;
    layout.bigEndian = true;
    if (compressed)
    {
        char compression[4];
        if (!reader.readId(compression))
            return AudioFile::malformed;
        if (std::memcmp(compression, "FL32", 4) == 0 || std::memcmp(compression, "fl32", 4) == 0)
            layout.encoding = Encoding::floatingPoint;
        else if (std::memcmp(compression, "NONE", 4) != 0)
            return AudioFile::unsupportedEncoding;
    }

    // A rate that rounds to zero is as unusable as a zero one: later code divides by it.
    if (bits == 0 || channels == 0 || rate == 0)
        return AudioFile::malformed;
    layout.bytesPerSample = bytesPerSampleFor((int)bits);
    if (layout.bytesPerSample > 4 || (layout.encoding == Encoding::floatingPoint && layout.bytesPerSample != 4))
        return AudioFile::unsupportedEncoding;

    std::uint64_t available = 0;
    // A file that announces no frames may leave out the sound chunk, so it is looked for only when
    // there is something to read.
    if (frameCount != 0)
    {
        std::uint32_t soundSize = 0, offset = 0;
        // Starts again at byte 12 because the sound chunk may precede the common one. Its size
        // includes the offset and block size fields (8 bytes) and the offset bytes before the
        // first sample. The last test keeps the subtraction below from wrapping: size 1032 with
        // offset 24 leaves 1000 bytes of samples.
        if (!reader.seek(12) || !findChunk(reader, "SSND", true) || !reader.readUnsigned(soundSize, 4, true) ||
            !reader.readUnsigned(offset, 4, true) || !reader.skip(4) || !reader.skip(offset) ||
            soundSize < 8 + (std::uint64_t)offset)
            return AudioFile::malformed;
        available = soundSize - 8 - (std::uint64_t)offset;
    }

    std::uint64_t frames = frameCount;
    const auto skipped = limitFrames(frames, startFrame, maxFrames);

    out.numFrames = (std::uint32_t)frames;
    out.sampleRate = rate;
    out.channelMask = 0;
    out.bitsPerSample = (std::int16_t)bits;
    out.numChannels = (std::uint16_t)channels;

    if (frames == 0)
        return AudioFile::success;

    // The sound chunk must hold what the common chunk announces.
    const std::uint64_t frameBytes = (std::uint64_t)layout.bytesPerSample * channels;
    // The skipped frames count too, since they lie in the same chunk. For 16-bit stereo, skipping
    // 30 frames and reading 50 needs (30 + 50) * 4 = 320 bytes.
    if ((skipped + frames) * frameBytes > available)
        return AudioFile::malformed;
    return readSamples(reader, layout, skipped, headerOnly, out);
}

// Consumes the four identifier bytes, so both parsers start at offset 4, on the overall size
// field.
int decode(ByteReader& reader, unsigned startFrame, unsigned maxFrames, bool headerOnly, AudioFile::Decoded& out)
{
    char id[4];
    if (!reader.readId(id))
        return AudioFile::unknownFormat;
    if (std::memcmp(id, "RIFF", 4) == 0)
        return readWav(reader, startFrame, maxFrames, headerOnly, out);
    if (std::memcmp(id, "FORM", 4) == 0)
        return readAiff(reader, startFrame, maxFrames, headerOnly, out);
    return AudioFile::unknownFormat;
}
} // namespace

AudioFile::~AudioFile() = default;

int AudioFile::open(const char* utf8Path, unsigned startFrame, unsigned maxFrames, bool headerOnly)
{
    FileReader reader;
    if (utf8Path == nullptr || *utf8Path == 0 || !reader.open(utf8Path))
        return cannotOpen;

    Decoded decoded;
    const int result = decode(reader, startFrame, maxFrames, headerOnly, decoded);
    // Decoding is complete before store() runs, so the earlier samples stay available throughout
    // and are withdrawn only for the exchange.
    if (result == success)
        store(std::move(decoded));
    return result;
}

int AudioFile::openFromMemory(const char* bytes, unsigned length, unsigned startFrame, unsigned maxFrames,
                              bool headerOnly)
{
    // An empty block, or one that starts with a zero byte, is reported as cannotOpen and not as an
    // unknown format.
    if (bytes == nullptr || length == 0 || bytes[0] == 0)
        return cannotOpen;

    // The bytes are needed only during this call, because the samples are converted into a buffer
    // of their own.
    MemoryReader reader(bytes, length);
    Decoded decoded;
    const int result = decode(reader, startFrame, maxFrames, headerOnly, decoded);
    if (result == success)
        store(std::move(decoded));
    return result;
}

void AudioFile::unload() noexcept
{
    // Goes through the same exchange as a load, so it also waits while the samples are marked in
    // use.
    store(Decoded {});
}

void AudioFile::store(Decoded&& decoded) noexcept
{
    // Withdraw the old samples first, then wait until no reader holds them.
    loaded.store(false);
    // Waits without a time limit. A thread that holds the mark itself must release it before it
    // loads or unloads, or this loop never ends.
    while (inUse.load())
        std::this_thread::yield();

    samples = std::move(decoded.samples);
    numFrames = decoded.numFrames;
    sampleRate = decoded.sampleRate;
    channelMask = decoded.channelMask;
    bitsPerSample = decoded.bitsPerSample;
    numChannels = decoded.numChannels;
    // Set last, so that a reader who sees it true finds all the fields above in place. After a
    // header-only load or one with no frames it stays false.
    loaded.store(numFrames != 0 && samples != nullptr);
}

// Returns the start of one channel's run of numFrames samples, or null when nothing is loaded or
// the channel does not exist. Passing markInUse as true takes the mark that holds off store();
// passing false clears it, even one taken by an earlier call. A null return leaves no mark behind.
float* AudioFile::getChannelData(unsigned channel, bool markInUse) noexcept
{
    // While the mark is held a load cannot free or replace the samples, so the fields read below are stable.
    if (!(markInUse && inUse.load()))
    {
        // The mark is set before loaded is tested, the mirror image of store(), which clears
        // loaded before it tests the mark. Whichever side comes second sees the other: the reader
        // backs out or the load waits. Testing loaded first would let a load slip in between the
        // two steps.
        inUse.store(markInUse);
        if (!loaded.load())
        {
            inUse.store(false);
            return nullptr;
        }
    }
    if (channel >= numChannels || samples == nullptr)
    {
        inUse.store(false);
        return nullptr;
    }
    return samples.get() + (std::size_t)channel * numFrames;
}

} // namespace Ferrox
