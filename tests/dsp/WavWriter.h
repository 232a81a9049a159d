/*
 * Writes the samples to disk as a fixed header followed by the raw floats; numbers are copied in
 * the host's byte order, which has to be little-endian because RIFF is.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Ferrox::test
{

// A mono 32-bit float WAV file.
inline void writeWav(const std::string& path, const std::vector<float>& samples, std::uint32_t rate)
{
    std::ofstream file(path, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
    file.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of format chunk and 8 of
    // data chunk header make 36.
    put32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(16);
    put16(3); // IEEE float
    put16(1);
    put32(rate);
    put32(rate * 4);
    put16(4);
    put16(32);
    file.write("data", 4);
    put32(dataBytes);
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
}

} // namespace Ferrox::test
