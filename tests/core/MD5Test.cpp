/*
 * Compares MD5 digests, written as lower-case hex, with known values and with each other. The same
 * bytes go in as one call, as uneven pieces through an object that is updated and then finished,
 * and from a file, and these routes must agree. Lengths around the 64-byte block exercise the
 * padding.
 */
#include "core/MD5.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace
{

using Ferrox::MD5;

struct Vector
{
    const char* message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Vector rfcVectors[] = {
    { "", "d41d8cd98f00b204e9800998ecf8427e" },
    { "a", "0cc175b9c0f1b6a831c399e269772661" },
    { "abc", "900150983cd24fb0d6963f7d28e17f72" },
    { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
    { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
    { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
    { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
      "57edf4a22be3c955ac49da2e2107b67a" },
};

TEST(MD5Test, MatchesTheReferenceVectorsWholeAndInPieces)
{
    for (const auto& vector : rfcVectors)
    {
        const std::string message(vector.message);
        EXPECT_EQ(MD5::toHex(MD5::hashString(message.data(), message.size())), vector.digest) << message;

        // Uneven pieces cross the 64-byte block boundary at different places.
        MD5 md5;
        // The pieces are 1, 3, 7, 15, 31 and so on. For the 80-byte message they start at 0, 1, 4,
        // 11, 26 and 57, and min cuts the last one from 63 to 23 bytes. The empty message gets no
        // update at all, just finish.
        for (std::size_t at = 0, piece = 1; at < message.size(); at += piece, piece = piece * 2 + 1)
            md5.update(message.data() + at, std::min(piece, message.size() - at));
        EXPECT_EQ(MD5::toHex(md5.finish()), vector.digest) << message;
    }
}

TEST(MD5Test, PaddingBoundaries)
{
    // 55 bytes fit the length in the same block, 56 and 64 need another one.
    EXPECT_EQ(MD5::toHex(MD5::hashString(std::string(55, 'a').data(), 55)), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(MD5::toHex(MD5::hashString(std::string(56, 'a').data(), 56)), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(MD5::toHex(MD5::hashString(std::string(64, 'a').data(), 64)), "014842d480b571495a4a0363793f7367");
}

TEST(MD5Test, HashesAFileAndGivesTheEmptyDigestForAMissingOne)
{
    Ferrox::test::TemporaryFolder folder;
    const std::string path = folder.child("data.bin");
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.push_back((char)(i * 7 + 3));
    // Binary mode matters because i = 1 gives byte 10, a line feed that text mode may expand. The
    // unnamed stream closes at the end of this statement, so the file is complete before it is
    // hashed.
    std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());

    EXPECT_EQ(MD5::hashFile(path), MD5::hashString(bytes.data(), bytes.size()));
    EXPECT_EQ(MD5::toHex(MD5::hashFile(folder.child("missing.bin"))), "d41d8cd98f00b204e9800998ecf8427e");
}

} // namespace
