#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Ferrox
{

/**
    MD5 message digest (RFC 1321), fed in pieces: update() any number of times, then finish() once.
    Used for file checksums only, never for security.

    @code
    MD5 md5;
    md5.update(header, headerSize);
    md5.update(body, bodySize);
    const auto digest = md5.finish(); // 16 bytes
    @endcode
*/
class MD5
{
public:
    using Digest = std::array<std::uint8_t, 16>;

    MD5() noexcept;

    /** Adds numBytes bytes to the message; nothing after finish(). */
    void update(const void* bytes, std::size_t numBytes) noexcept;

    /** Pads the message and returns its digest; the object is spent afterwards. */
    [[nodiscard]] Digest finish() noexcept;

    /** The digest of one block of bytes (null with 0 bytes gives the digest of empty input). */
    [[nodiscard]] static Digest hashString(const void* bytes, std::size_t numBytes) noexcept;

    /** The digest of a file's bytes, read in pieces; a file that cannot be opened gives the digest of empty
        input (d41d8cd98f00b204e9800998ecf8427e), as does a read that fails at once. */
    [[nodiscard]] static Digest hashFile(const std::string& path);

    /** 32 lowercase hexadecimal digits. */
    [[nodiscard]] static std::string toHex(const Digest& digest);

private:
    void transform(const std::uint8_t* block) noexcept;

    std::array<std::uint32_t, 4> state;
    std::uint64_t numBytesTotal = 0;
    std::array<std::uint8_t, 64> buffer {};
    bool finished = false;
};

} // namespace Ferrox
