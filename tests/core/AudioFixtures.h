#pragma once

// Builders of small WAV and AIFF/AIFC files for the audio-file tests.

#include "core/AudioFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace Ferrox::test::audio
{
using Bytes = std::vector<char>;

inline void putLittle(Bytes& out, std::uint64_t value, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
        out.push_back((char)((value >> (8 * i)) & 0xff));
}

inline void putBig(Bytes& out, std::uint64_t value, int numBytes)
{
    for (int i = numBytes; --i >= 0;)
        out.push_back((char)((value >> (8 * i)) & 0xff));
}

inline void putId(Bytes& out, const char* id)
{
    // One byte at a time: GCC 12 reports a bogus overflow for a range insert into the vector once inlined.
    for (int i = 0; i < 4; ++i)
        out.push_back(id[i]);
}

/** The test signal: frame f of channel c. Every value is exact at 8 bits, so each depth must give it back. */
inline float signal(int frame, int channel)
{
    static const float values[] = { -1.0f, -0.5f, 0.0f, 0.25f, 0.5f, 0.75f };
    const float v = values[frame % 6];
    return channel == 0 ? v : -v * 0.5f;
}

enum class Container
{
    wav,
    wavExtensible,
    aiff,
    aifc
};

struct Encoding
{
    const char* name;
    Container container;
    int bits;
    bool isFloat;
    int channels;

    friend void PrintTo(const Encoding& e, std::ostream* out) { *out << e.name; }
};

/** The stored bytes of one sample of `value` (little-endian for WAV, big-endian for AIFF). */
inline void putSample(Bytes& out, float value, const Encoding& e)
{
    const bool big = e.container == Container::aiff || e.container == Container::aifc;
    const int n = (e.bits - 1) / 8 + 1;
    std::uint64_t raw;
    if (e.isFloat)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        raw = bits;
    }
    else if (n == 1 && !big)
    {
        raw = (std::uint64_t)std::lround(value * 128.0f + 128.0f);
    }
    else
    {
        raw = (std::uint64_t)(std::int64_t)std::llround((double)value * (double)(1ll << (8 * n - 1)));
    }
    big ? putBig(out, raw, n) : putLittle(out, raw, n);
}

inline Bytes interleaved(const Encoding& e, int numFrames)
{
    Bytes data;
    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < e.channels; ++c)
            putSample(data, signal(f, c), e);
    return data;
}

/** A minimal WAV file; `blockAlign` 0 means channels × bytes per sample. */
inline Bytes makeWav(const Encoding& e, int numFrames, int rate = 48000, int blockAlign = 0)
{
    const int n = (e.bits - 1) / 8 + 1;
    const bool extensible = e.container == Container::wavExtensible;
    const int tag = e.isFloat ? 3 : 1;
    const Bytes data = interleaved(e, numFrames);

    Bytes fmt;
    putLittle(fmt, extensible ? 0xfffe : (std::uint64_t)tag, 2);
    putLittle(fmt, (std::uint64_t)e.channels, 2);
    putLittle(fmt, (std::uint64_t)rate, 4);
    putLittle(fmt, (std::uint64_t)(rate * n * e.channels), 4);
    putLittle(fmt, (std::uint64_t)(blockAlign != 0 ? blockAlign : n * e.channels), 2);
    putLittle(fmt, (std::uint64_t)e.bits, 2);
    if (extensible)
    {
        putLittle(fmt, 22, 2);
        putLittle(fmt, (std::uint64_t)e.bits, 2);
        putLittle(fmt, 0x3, 4); // front left and right
        putLittle(fmt, (std::uint64_t)tag, 2);
        const char guidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }

    Bytes file;
    putId(file, "RIFF");
    putLittle(file, 4 + 8 + fmt.size() + 8 + data.size(), 4);
    putId(file, "WAVE");
    putId(file, "fmt ");
    putLittle(file, fmt.size(), 4);
    file.insert(file.end(), fmt.begin(), fmt.end());
    putId(file, "data");
    putLittle(file, data.size(), 4);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

/** The 80-bit IEEE extended form of a positive integer rate. */
inline void putExtended(Bytes& out, std::uint32_t rate)
{
    int exponent = 16383 + 31;
    std::uint64_t mantissa = rate;
    while ((mantissa & (1ull << 63)) == 0)
    {
        mantissa <<= 1;
        --exponent;
    }
    exponent += 32;
    putBig(out, (std::uint64_t)exponent, 2);
    putBig(out, mantissa, 8);
}

inline Bytes makeAiff(const Encoding& e, int numFrames, std::uint32_t rate = 44100)
{
    const bool compressed = e.container == Container::aifc;
    const Bytes data = interleaved(e, numFrames);

    Bytes comm;
    putBig(comm, (std::uint64_t)e.channels, 2);
    putBig(comm, (std::uint64_t)numFrames, 4);
    putBig(comm, (std::uint64_t)e.bits, 2);
    putExtended(comm, rate);
    if (compressed)
    {
        putId(comm, e.isFloat ? "fl32" : "NONE");
        comm.push_back(0); // empty compression name (a Pascal string padded to even length)
        comm.push_back(0);
    }

    Bytes file;
    putId(file, "FORM");
    putBig(file, 4 + 8 + comm.size() + 8 + 8 + data.size(), 4);
    putId(file, compressed ? "AIFC" : "AIFF");
    putId(file, "COMM");
    putBig(file, comm.size(), 4);
    file.insert(file.end(), comm.begin(), comm.end());
    putId(file, "SSND");
    putBig(file, 8 + data.size(), 4);
    putBig(file, 0, 4); // offset
    putBig(file, 0, 4); // block size
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

inline Bytes makeFile(const Encoding& e, int numFrames)
{
    return e.container == Container::aiff || e.container == Container::aifc ? makeAiff(e, numFrames)
                                                                            : makeWav(e, numFrames);
}

inline int load(Ferrox::AudioFile& audio, const Bytes& bytes, unsigned start = 0, unsigned max = 0,
                bool headerOnly = false)
{
    return audio.openFromMemory(bytes.data(), (unsigned)bytes.size(), start, max, headerOnly);
}

} // namespace Ferrox::test::audio
