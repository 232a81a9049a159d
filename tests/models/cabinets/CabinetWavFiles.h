/*
 * Writes test impulse responses to disk as minimal float WAV files, a 44-byte header followed by
 * the samples.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** Writes interleaved 32-bit float frames of `numChannels` channels as a WAV file. */
inline void writeFloatWav(const std::string& path, const std::vector<float>& interleaved, int numChannels,
                          std::uint32_t rate)
{
    std::ofstream file(path, std::ios::binary);
    // The bytes go out in the host's order, which matches WAV's little-endian fields on a
    // little-endian machine.
    const auto put32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 4);
    const auto channels = static_cast<std::uint16_t>(numChannels);
    file.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, so 500 mono samples give 36 + 2000 = 2036.
    put32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(16);
    put16(3); // IEEE float
    put16(channels);
    put32(rate);
    put32(rate * 4u * channels);
    put16(std::uint16_t(4 * channels));
    put16(32);
    file.write("data", 4);
    put32(dataBytes);
    file.write(reinterpret_cast<const char*>(interleaved.data()), static_cast<std::streamsize>(dataBytes));
}

} // namespace Ferrox::test
