/*
 * Loads generated WAV, AIFF and AIFF-C images into an AudioFile and checks decoded samples, header
 * fields and result codes. The fixture builders fill their images from signal(frame, channel), so
 * a decoded value is compared with that same function. Many malformed cases take such an image,
 * damage it at a fixed offset and expect a given result code while the earlier load stays
 * readable. Those offsets depend on the byte layout of makeWav and makeAiff, so a layout change in
 * either builder must be matched here.
 */
#include "core/AudioFile.h"

#include "core/AudioFixtures.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Ferrox::test::audio;

//==============================================================================
class AudioFileEncodingTest : public testing::TestWithParam<Encoding>
{
};

// Runs once per Encoding row below. The comparison of samples is exact, so signal must yield
// values that even the 8-bit rows can represent without rounding.
TEST_P(AudioFileEncodingTest, DecodesEveryFrameIntoPlanarChannels)
{
    const auto& e = GetParam();
    const int numFrames = 1000;
    Ferrox::AudioFile audio;
    ASSERT_EQ(load(audio, makeFile(e, numFrames)), Ferrox::AudioFile::success);

    EXPECT_TRUE(audio.isLoaded());
    EXPECT_EQ(audio.getNumSamples(), (unsigned)numFrames);
    EXPECT_EQ(audio.getNumChannels(), (unsigned)e.channels);
    EXPECT_EQ(audio.getBitsPerSample(), e.bits);
    // The mask is 3, front left plus front right, for the extensible rows, which are both stereo.
    // The other containers must report 0.
    EXPECT_EQ(audio.getChannelMask(), e.container == Container::wavExtensible ? 3 : 0);
    EXPECT_EQ(audio.getSampleRate(),
              e.container == Container::aiff || e.container == Container::aifc ? 44100u : 48000u);

    // An assertion that stops the test guards the pointer, because the loop below does arithmetic
    // on it and reads through it.
    const float* first = audio.getChannelData(0, false);
    ASSERT_NE(first, nullptr);
    for (int c = 0; c < e.channels; ++c)
    {
        const float* channel = audio.getChannelData((unsigned)c, false);
        // The channels lie back to back in one block: with 1000 frames, channel 1 starts at first
        // + 1000.
        ASSERT_EQ(channel, first + c * numFrames);
        for (int f = 0; f < numFrames; ++f)
            ASSERT_EQ(channel[f], signal(f, c)) << "frame " << f << " channel " << c;
    }
    // Valid channel indices end at channels - 1, so the count itself is the first index that must
    // give null.
    EXPECT_EQ(audio.getChannelData((unsigned)e.channels, false), nullptr);
}

// The name in each row becomes the suffix of its test name, so it must be unique and hold only
// letters and digits for GoogleTest to accept it.
INSTANTIATE_TEST_SUITE_P(Formats, AudioFileEncodingTest,
                         testing::Values(Encoding { "Wav8Mono", Container::wav, 8, false, 1 },
                                         Encoding { "Wav16Stereo", Container::wav, 16, false, 2 },
                                         Encoding { "Wav24Stereo", Container::wav, 24, false, 2 },
                                         Encoding { "Wav32Mono", Container::wav, 32, false, 1 },
                                         Encoding { "WavFloatStereo", Container::wav, 32, true, 2 },
                                         Encoding { "WavExtensibleFloatStereo", Container::wavExtensible, 32, true, 2 },
                                         Encoding { "WavExtensible24Stereo", Container::wavExtensible, 24, false, 2 },
                                         Encoding { "Aiff8Mono", Container::aiff, 8, false, 1 },
                                         Encoding { "Aiff16Stereo", Container::aiff, 16, false, 2 },
                                         Encoding { "Aiff24Mono", Container::aiff, 24, false, 1 },
                                         Encoding { "Aiff32Stereo", Container::aiff, 32, false, 2 },
                                         Encoding { "AifcNone16Stereo", Container::aifc, 16, false, 2 },
                                         Encoding { "AifcFloatMono", Container::aifc, 32, true, 1 }),
                         [](const testing::TestParamInfo<Encoding>& row) { return std::string(row.param.name); });

TEST(AudioFileTest, ScalesIntegerExtremes)
{
    // Each row: a WAV of one mono sample holding `raw`, and the float it must give.
    struct Row
    {
        int bits;
        std::uint32_t raw;
        float expected;
    };
    // 8-bit WAV samples are unsigned with their midpoint at 128, so 128 gives 0 and 0 gives -1.
    // The wider ones are signed and divided by 2^(bits-1): 0x8000 is -32768 / 32768 = -1, while
    // the largest 24-bit value stays just below 1.
    for (const Row& row : { Row { 8, 128, 0.0f }, Row { 8, 0, -1.0f }, Row { 16, 0x8000, -1.0f },
                            Row { 24, 0x7fffff, 8388607.0f / 8388608.0f }, Row { 32, 0x80000000u, -1.0f } })
    {
        Encoding e { "", Container::wav, row.bits, false, 1 };
        Bytes file = makeWav(e, 1);
        // Bytes per sample, rounded up: 24 bits give 23 / 8 + 1 = 3.
        const int n = (row.bits - 1) / 8 + 1;
        // Overwrites the last n bytes, lowest byte first as WAV stores them. This relies on the
        // image ending with its single sample and no padding after it.
        for (int i = 0; i < n; ++i)
            file[file.size() - (std::size_t)n + (std::size_t)i] = (char)((row.raw >> (8 * i)) & 0xff);

        Ferrox::AudioFile audio;
        ASSERT_EQ(load(audio, file), 0) << row.bits;
        EXPECT_EQ(audio.getChannelData(0, false)[0], row.expected) << row.bits << " bits";
    }
}

TEST(AudioFileTest, StartFrameAndMaxFramesSelectARange)
{
    const Encoding e { "", Container::wav, 16, false, 2 };
    const Bytes file = makeWav(e, 50);
    Ferrox::AudioFile audio;

    // Asking for 100 frames from frame 10 of 50 is clamped to the 40 that remain, so index 39
    // holds source frame 49.
    ASSERT_EQ(load(audio, file, 10, 100), 0);
    EXPECT_EQ(audio.getNumSamples(), 40u);
    EXPECT_EQ(audio.getChannelData(0, false)[0], signal(10, 0));
    EXPECT_EQ(audio.getChannelData(1, false)[39], signal(49, 1));

    // The same object is loaded again, so the new range must replace the 40 frames held before.
    ASSERT_EQ(load(audio, file, 5, 3), 0);
    EXPECT_EQ(audio.getNumSamples(), 3u);
    EXPECT_EQ(audio.getChannelData(1, false)[0], signal(5, 1));

    // A start beyond the last frame is no error: the call succeeds with zero samples, and the
    // earlier three frames are gone. A maximum of 0 means no limit, as the full loads elsewhere
    // show.
    ASSERT_EQ(load(audio, file, 60, 0), 0);
    EXPECT_EQ(audio.getNumSamples(), 0u);
    EXPECT_FALSE(audio.isLoaded());
    EXPECT_EQ(audio.getChannelData(0, false), nullptr);
}

TEST(AudioFileTest, HeaderOnlyFillsTheFieldsAndDropsSamples)
{
    const Encoding e { "", Container::aiff, 24, false, 2 };
    Ferrox::AudioFile audio;
    // A full load comes first, so that the header-only load has samples to drop.
    ASSERT_EQ(load(audio, makeAiff(e, 20)), 0);
    ASSERT_TRUE(audio.isLoaded());

    // The frame count changes from 20 to 30, which shows that the fields come from the new header.
    // After this, a non-zero getNumSamples does not imply that there is sample data; isLoaded
    // tells the two apart.
    ASSERT_EQ(load(audio, makeAiff(e, 30), 0, 0, true), 0);
    EXPECT_FALSE(audio.isLoaded());
    EXPECT_EQ(audio.getNumSamples(), 30u);
    EXPECT_EQ(audio.getNumChannels(), 2u);
    EXPECT_EQ(audio.getSampleRate(), 44100u);
    EXPECT_EQ(audio.getChannelData(0, false), nullptr);
}

TEST(AudioFileTest, ReadsAFileByItsPathAndRefusesAMissingOne)
{
    Ferrox::test::TemporaryFolder folder;
    // The two escaped bytes are the UTF-8 form of an accented letter, so the path has both a space
    // and a non-ASCII character.
    const auto path = folder.child("tone \xc3\xa9.wav");
    const Bytes file = makeWav(Encoding { "", Container::wav, 24, false, 2 }, 300);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // open reads the file.
    std::ofstream(path, std::ios::binary).write(file.data(), (std::streamsize)file.size());

    Ferrox::AudioFile audio;
    ASSERT_EQ(audio.open(path.c_str(), 0, 0, false), 0);
    EXPECT_EQ(audio.getNumSamples(), 300u);
    EXPECT_EQ(audio.getChannelData(1, false)[299], signal(299, 1));

    // A missing file, an empty path and a null path share one result code, and none of them may
    // disturb the 300 frames already loaded.
    EXPECT_EQ(audio.open(folder.child("missing.wav").c_str(), 0, 0, false), Ferrox::AudioFile::cannotOpen);
    EXPECT_EQ(audio.open("", 0, 0, false), Ferrox::AudioFile::cannotOpen);
    EXPECT_EQ(audio.open(nullptr, 0, 0, false), Ferrox::AudioFile::cannotOpen);
    EXPECT_EQ(audio.getNumSamples(), 300u) << "a failed load keeps the previous one";
    EXPECT_TRUE(audio.isLoaded());
}

//==============================================================================
struct Malformed
{
    const char* name;
    // Builds the image when the test body calls it, so the table itself holds no file bytes.
    std::function<Bytes()> make;
    int expected;

    // GoogleTest finds this overload by argument lookup and prints the name instead of a raw dump
    // of the object.
    friend void PrintTo(const Malformed& m, std::ostream* out) { *out << m.name; }
};

// Ten frames in either of these formats take 10 * 2 channels * 2 bytes = 40 bytes of samples, the
// figure several cases below build on.
const Encoding stereo16 { "", Container::wav, 16, false, 2 };
const Encoding aiff16 { "", Container::aiff, 16, false, 2 };

// Works on its own copy, so calls can be nested to patch several fields. It overwrites and never
// grows the file: offset plus the number of bytes must stay within it. Multi-byte values are given
// in file order, little-endian for WAV and big-endian for AIFF.
Bytes patched(Bytes file, std::size_t offset, std::initializer_list<unsigned char> bytes)
{
    for (auto b : bytes)
        file[offset++] = (char)b;
    return file;
}

// Offsets in makeWav's layout (12-byte RIFF header, 8-byte chunk headers, 16-byte fmt body).
constexpr std::size_t wavFormatTag = 20, wavChannels = 22, wavBlockAlign = 32, wavBits = 34, wavDataId = 36,
                      wavDataSize = 40;
// Offsets in makeAiff's layout (18-byte COMM body, then SSND).
constexpr std::size_t aiffFormType = 8, aiffChannels = 20, aiffFrames = 22, aiffRate = 28, aiffSoundSize = 42,
                      aiffOffset = 46;

/** Bytes written as hexadecimal pairs separated by spaces. */
Bytes fromHex(const char* hex)
{
    Bytes bytes;
    // Steps over one character for a space and two for a pair, so the text must hold complete
    // pairs; a lone last digit would carry p past the terminator.
    for (const char* p = hex; *p != 0; p += *p == ' ' ? 1 : 2)
        if (*p != ' ')
            bytes.push_back((char)std::stoi(std::string(p, 2), nullptr, 16));
    return bytes;
}

// Swaps the compression type of a 16-bit AIFF-C image. The argument must have at least four
// characters, since exactly four are copied.
Bytes aifcWith(const char* compression)
{
    Bytes file = makeAiff(Encoding { "", Container::aifc, 16, false, 1 }, 10);
    // The type follows the 12-byte FORM header, the 8-byte chunk header and the 18 common COMM
    // bytes: 12 + 8 + 18 = 38.
    std::memcpy(file.data() + 38, compression, 4);
    return file;
}

class AudioFileMalformedTest : public testing::TestWithParam<Malformed>
{
};

// A header-only open makes every check of a full load, so both give the same code.
TEST_P(AudioFileMalformedTest, GivesItsResultCodeAndKeepsThePreviousLoad)
{
    for (const bool headerOnly : { false, true })
    {
        Ferrox::AudioFile audio;
        // Loads a good file first, with a frame count and rate the checks after the failure can
        // recognise.
        ASSERT_EQ(load(audio, makeWav(stereo16, 10)), 0);

        const Bytes file = GetParam().make();
        // Calls openFromMemory directly, because the size must be that of the damaged bytes,
        // including 0 for the empty case.
        EXPECT_EQ(audio.openFromMemory(file.data(), (unsigned)file.size(), 0, 0, headerOnly), GetParam().expected)
            << (headerOnly ? "header only" : "full load");
        EXPECT_TRUE(audio.isLoaded());
        EXPECT_EQ(audio.getNumSamples(), 10u);
        EXPECT_EQ(audio.getSampleRate(), 48000u);
    }
}

// The codes fall into groups: -1 for no bytes or a zero first byte, -6 for an unrecognised
// container, -7 for a sample format that is not supported or contradicts itself, and -2 for
// missing, truncated or impossible header data. Where a file has two faults, the expected code
// also fixes which check wins.
INSTANTIATE_TEST_SUITE_P(
    Headers, AudioFileMalformedTest,
    testing::Values(Malformed { "NoBytes", [] { return Bytes(); }, -1 },
                    Malformed { "FirstByteZero", [] { return Bytes(40, 0); }, -1 },
                    Malformed { "NeitherRiffNorForm",
                                [] {
                                    return patched(makeWav(stereo16, 10), 0, { 'R', 'I', 'F', 'X' });
                                },
                                -6 },
                    Malformed { "RiffWithoutWave",
                                [] {
                                    return patched(makeWav(stereo16, 10), 8, { 'A', 'V', 'I', ' ' });
                                },
                                -6 },
                    Malformed { "FormWithoutAiff",
                                [] {
                                    // 8SVX is a genuine IFF sound form, so FORM alone must not be
                                    // enough to accept a file.
                                    return patched(makeAiff(aiff16, 10), aiffFormType, { '8', 'S', 'V', 'X' });
                                },
                                -6 },
                    Malformed { "TooShortForAFormType", [] { return Bytes { 'R', 'I', 'F', 'F', 1, 0 }; }, -6 },
                    Malformed { "AdpcmFormat",
                                [] {
                                    // Format tag 2 is ADPCM, stored low byte first.
                                    return patched(makeWav(stereo16, 10), wavFormatTag, { 2, 0 });
                                },
                                -7 },
                    Malformed { "BlockAlignDisagrees", [] { return makeWav(stereo16, 10, 48000, 6); }, -7 },
                    Malformed { "Float64",
                                []
                                {
                                    // Block align is patched along with the bit depth, 1 channel *
                                    // 8 bytes = 8, so the two agree and the refusal is due to the
                                    // 64-bit width alone.
                                    return patched(patched(makeWav(Encoding { "", Container::wav, 32, true, 1 }, 10),
                                                           wavBlockAlign, { 8, 0 }),
                                                   wavBits, { 64, 0 });
                                },
                                -7 },
                    Malformed { "AifcUlaw", [] { return aifcWith("ulaw"); }, -7 },
                    Malformed { "AifcLittleEndian", [] { return aifcWith("sowt"); }, -7 },
                    Malformed { "ZeroChannels",
                                [] {
                                    // With zero channels the block align of 4 no longer fits
                                    // either, yet the result must be -2 and not -7: the zero check
                                    // takes precedence over the block-align check.
                                    return patched(makeWav(stereo16, 10), wavChannels, { 0, 0 });
                                },
                                -2 },
                    Malformed { "ZeroBits",
                                [] {
                                    return patched(makeWav(stereo16, 10), wavBits, { 0, 0 });
                                },
                                -2 },
                    Malformed { "NoFormatChunk",
                                [] {
                                    // Offset 12 is the id of the fmt chunk. Renamed, it is an
                                    // unknown chunk, and the data chunk is left without a format.
                                    return patched(makeWav(stereo16, 10), 12, { 'j', 'u', 'n', 'k' });
                                },
                                -2 },
                    Malformed { "NoDataChunk",
                                [] {
                                    return patched(makeWav(stereo16, 10), wavDataId, { 'j', 'u', 'n', 'k' });
                                },
                                -2 },
                    Malformed { "CutInTheFormatChunk",
                                []
                                {
                                    auto f = makeWav(stereo16, 10);
                                    // The fmt body spans bytes 20 to 35, so 28 bytes keep only
                                    // half of it.
                                    f.resize(28);
                                    return f;
                                },
                                -2 },
                    Malformed { "CutInTheSamples",
                                []
                                {
                                    auto f = makeWav(stereo16, 10);
                                    // Leaves 39 of the 40 announced sample bytes; a short file is
                                    // refused rather than loaded up to the cut.
                                    f.resize(f.size() - 1);
                                    return f;
                                },
                                -2 },
                    Malformed { "DataSizeBeyondTheFile",
                                [] {
                                    // The size reads 0xfffffff0. Added to the data start at 44 in
                                    // 32 bits it would wrap to 28 and seem to fit, so the bounds
                                    // check must not overflow.
                                    return patched(makeWav(stereo16, 10), wavDataSize, { 0xf0, 0xff, 0xff, 0xff });
                                },
                                -2 },
                    Malformed { "ChunkSizeBeyondTheFile",
                                [] {
                                    // Offset 16 is the size of the fmt chunk, here 0x7fffffff.
                                    return patched(makeWav(stereo16, 10), 16, { 0xff, 0xff, 0xff, 0x7f });
                                },
                                -2 },
                    Malformed { "AiffZeroChannels",
                                [] {
                                    return patched(makeAiff(aiff16, 10), aiffChannels, { 0, 0 });
                                },
                                -2 },
                    Malformed { "AiffFramesBeyondTheSound",
                                [] {
                                    // 0xffffffff frames of 4 bytes also exceed 32 bits when
                                    // multiplied, so the product needs a wider type or a check by
                                    // division.
                                    return patched(makeAiff(aiff16, 10), aiffFrames, { 0xff, 0xff, 0xff, 0xff });
                                },
                                -2 },
                    Malformed { "AiffOffsetBeyondTheSound",
                                [] {
                                    // A big-endian offset of 0x1000 skips 4096 bytes into a chunk
                                    // that has only 40 bytes of samples.
                                    return patched(makeAiff(aiff16, 10), aiffOffset, { 0, 0, 0x10, 0 });
                                },
                                -2 },
                    Malformed { "AiffSoundSizeTooSmall",
                                [] {
                                    // The sound chunk begins with 8 bytes of offset and block
                                    // size, so a size of 4 cannot hold them, and subtracting 8
                                    // from it unsigned would wrap.
                                    return patched(makeAiff(aiff16, 10), aiffSoundSize, { 0, 0, 0, 4 });
                                },
                                -2 },
                    Malformed { "AiffInfiniteRate",
                                [] {
                                    // The rate is an 80-bit extended float whose first two bytes
                                    // are sign and exponent; 0x7fff is the exponent kept for
                                    // infinity and NaN.
                                    return patched(makeAiff(aiff16, 10), aiffRate, { 0x7f, 0xff });
                                },
                                -2 },
                    Malformed { "AiffNegativeRate",
                                [] {
                                    // 44100 has the sign and exponent bytes 0x400e; setting the
                                    // top bit makes them 0xc00e, which is -44100.
                                    return patched(makeAiff(aiff16, 10), aiffRate, { 0xc0, 0x0e });
                                },
                                -2 },
                    // Found by fuzzing: a zero rate, and a data size beyond the file and the sample cap.
                    Malformed { "WavZeroRate",
                                [] {
                                    // Apart from the zero sample rate and byte rate the header is
                                    // consistent: mono, 16 bits, block align 2 and 4 data bytes.
                                    return fromHex("52 49 46 46 28 00 00 00 57 41 56 45 66 6d 74 20 10 00 00 00 01 00 "
                                                   "01 00 00 00 00 00 00 00 00 00 02 00 10 00 64 61 74 61 04 00 00 00 "
                                                   "00 10 00 20");
                                },
                                -2 },
                    Malformed { "AiffZeroRate",
                                [] {
                                    // Two mono 16-bit frames whose ten rate bytes are all zero;
                                    // the chunk sizes agree with the 58 bytes present.
                                    return fromHex("46 4f 52 4d 00 00 00 32 41 49 46 46 43 4f 4d 4d 00 00 00 12 00 01 "
                                                   "00 00 00 02 00 10 00 00 00 00 00 00 00 00 00 00 53 53 4e 44 00 00 "
                                                   "00 0c 00 00 00 00 00 00 00 00 00 10 00 20");
                                },
                                -2 },
                    Malformed { "AiffRateRoundingToZero",
                                [] {
                                    // Exponent 0x3ffd scales the mantissa of 44100, about 1.35, by
                                    // 2^-2 to roughly 0.34. That is positive but becomes 0 as an
                                    // integer, so the zero check must follow the conversion.
                                    return patched(makeAiff(aiff16, 10), aiffRate, { 0x3f, 0xfd });
                                },
                                -2 },
                    Malformed { "WavAnnouncingTwoGiBInFortySixBytes",
                                [] {
                                    // The data size reads 0x7ffffff0 while only two sample bytes
                                    // follow, so it has to be measured against the real file
                                    // length.
                                    return fromHex("52 49 46 46 26 00 00 00 57 41 56 45 66 6d 74 20 10 00 00 00 01 00 "
                                                   "01 00 80 bb 00 00 00 77 01 00 02 00 10 00 64 61 74 61 f0 ff ff 7f "
                                                   "00 10");
                                },
                                -2 },
                    Malformed { "AiffNoSoundChunk",
                                [] {
                                    // The chunk id sits four bytes before its size, at offset 38.
                                    return patched(makeAiff(aiff16, 10), aiffSoundSize - 4, { 'j', 'u', 'n', 'k' });
                                },
                                -2 }),
    [](const testing::TestParamInfo<Malformed>& row) { return std::string(row.param.name); });

// Uses a fresh object with no earlier load, and shows that skipping the samples does not skip the
// check of the compression type.
TEST(AudioFileTest, AnAifcOfAnotherCompressionIsRefusedEvenHeaderOnly)
{
    Ferrox::AudioFile audio;
    const Bytes file = aifcWith("ima4");
    EXPECT_EQ(audio.openFromMemory(file.data(), (unsigned)file.size(), 0, 0, true), -7);
}

} // namespace
