/*
 * Checks a cabinet engine that reads an impulse response from a WAV file, prepares it and plays
 * audio through it. The fixture writes a set of files into a temporary folder, hands their paths
 * to the engine as metadata and then reads the prepared response or plays an impulse to hear the
 * result. Preparation keeps the first channel, limits the length, converts to the engine's rate,
 * turns a leading trough upwards and scales to a sum of magnitudes of 4. The final test calls that
 * preparation directly, to compare levels across sample rates.
 */
#include "models/cabinets/Talwer.h"

#include "CabinetSignals.h"
#include "CabinetWavFiles.h"
#include "support/AllocationCounter.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <numeric>

namespace
{
using namespace Ferrox;
using Engine = Talwer<float, 1, 1>;

// This sum bounds the output of a convolution: input within -1 to 1 cannot come out larger than
// the sum.
float sumOfMagnitudes(const std::vector<float>& x)
{
    return std::accumulate(x.begin(), x.end(), 0.0f, [](float s, float v) { return s + std::abs(v); });
}

// A short decaying cabinet-like response, peak first.
std::vector<float> cabinetResponse(int length, float sign = 1.0f)
{
    std::vector<float> ir(static_cast<size_t>(length));
    // At n = 0 the value is the sign itself, the largest magnitude of the response. A sign of -1
    // therefore puts the trough first.
    for (int n = 0; n < length; ++n)
        ir[size_t(n)] = sign * float(std::exp(-n / 60.0) * std::cos(0.21 * n));
    return ir;
}

/** A cabinet folder written by the test: files the engine must load, and files it must refuse. */
struct CabinetFolder : testing::Test
{
    CabinetFolder()
    {
        auto stereo = std::vector<float>(2 * 2000);
        const auto left = cabinetResponse(2000);
        for (int n = 0; n < 2000; ++n)
        {
            stereo[size_t(2 * n)] = left[size_t(n)];
            // A constant 0.9 differs strongly from the decaying left channel, so mixing the
            // channels or picking the wrong one would change the result.
            stereo[size_t(2 * n + 1)] = 0.9f; // the second channel is ignored
        }
        test::writeFloatWav(folder.child("Stereo.wav"), stereo, 2, 44100);
        // Longer than the 20000 samples the engine keeps.
        test::writeFloatWav(folder.child("Long.wav"), cabinetResponse(25000), 1, 44100);
        test::writeFloatWav(folder.child("At48k.wav"), cabinetResponse(1000), 1, 48000);
        test::writeFloatWav(folder.child("Inverted.wav"), cabinetResponse(300, -1.0f), 1, 44100);
        // Silent.wav has samples, all zero, and loads; Empty.wav has a valid format but no samples
        // and is refused.
        test::writeFloatWav(folder.child("Silent.wav"), std::vector<float>(500, 0.0f), 1, 44100);
        test::writeFloatWav(folder.child("Empty.wav"), {}, 1, 44100);
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test opens the file.
        std::ofstream(folder.child("Notes.wav")) << "not audio";

        // Must cover the largest block the tests process; they pass at most this many samples per
        // call.
        engine.setMaximumBlockSize(block);
    }

    Result load(const std::string& name)
    {
        return engine.setMetadata("IRPath0", Variant(String(folder.child(name).c_str())));
    }

    std::vector<float> playImpulse(int length)
    {
        std::vector<float> x(static_cast<size_t>(length), 0.0f), y(static_cast<size_t>(length));
        x[0] = 1.0f;
        // Drops what an earlier run left in the engine, so that the output belongs to this impulse
        // alone.
        engine.reset();
        for (int start = 0; start < length; start += block)
            engine.process(x.data() + start, y.data() + start, std::min(block, length - start));
        // For an impulse of 1 the output is the response itself, including the levels and filters
        // in force.
        return y;
    }

    static constexpr int block = 256;
    // Declared before the engine, so it is destroyed after it and the files exist for the engine's
    // whole life.
    test::TemporaryFolder folder;
    Engine engine { "External IR Processor", 44100.0f };
};

TEST_F(CabinetFolder, LoadsTheFirstChannelOfAFileAndPlaysItAtHalfOutputLevel)
{
    ASSERT_TRUE(load("Stereo.wav").ok);
    const auto& prepared = engine.getPreparedResponse();
    // Counts frames, not interleaved values: the file holds 4000 numbers but 2000 samples per
    // channel.
    ASSERT_EQ(prepared.size(), 2000u);
    EXPECT_NEAR(sumOfMagnitudes(prepared), 4.0f, 1.0e-3f);

    // The source first channel, scaled to a sum of magnitudes of 4, times the default output level 0.5.
    const auto source = cabinetResponse(2000);
    const float scale = 4.0f / sumOfMagnitudes(source);
    // Eight blocks of 256 samples, enough to hold all 2000 samples of the response.
    const auto y = playImpulse(2048);
    for (int n = 0; n < 2000; ++n)
        ASSERT_NEAR(y[size_t(n)], 0.5f * scale * source[size_t(n)], 1.0e-4f) << n;
}

TEST_F(CabinetFolder, CutsLongFilesAndConvertsOtherRates)
{
    ASSERT_TRUE(load("Long.wav").ok);
    EXPECT_EQ(engine.getPreparedResponse().size(), 20000u);

    ASSERT_TRUE(load("At48k.wav").ok);
    EXPECT_EQ(engine.getPreparedResponse().size(), 919u); // trunc(1000 x 0.91875) + 1

    // A rate change reloads and converts the file again.
    engine.setSampleRate(96000.0f);
    // 1000 x 96000 / 48000 = 2000, plus 1.
    EXPECT_EQ(engine.getPreparedResponse().size(), 2001u);
}

TEST_F(CabinetFolder, AResponseWhoseTroughComesFirstIsInverted)
{
    ASSERT_TRUE(load("Inverted.wav").ok);
    const auto& prepared = engine.getPreparedResponse();
    const auto source = cabinetResponse(300, -1.0f);
    EXPECT_GT(prepared[0], 0.0f);
    // A ratio cancels the common scale and sign. Sample 10 of the source has the opposite sign to
    // sample 0, so the test also tells a flip of the whole response from taking each sample's
    // magnitude.
    EXPECT_NEAR(prepared[10] / prepared[0], source[10] / source[0], 1.0e-5f);
    EXPECT_NEAR(sumOfMagnitudes(prepared), 4.0f, 1.0e-3f);
}

TEST_F(CabinetFolder, RefusesMissingUnreadableAndEmptyFilesWithTheirMessages)
{
    // Uses EXPECT because the fatal ASSERT macros return without a value, which a lambda that
    // returns a string cannot do.
    const auto message = [&](const std::string& name)
    {
        const Result result = load(name);
        EXPECT_FALSE(result.ok) << name;
        return std::string(result.message.toUTF8());
    };
    // The names are appended directly, so this path must end with its separator for the messages
    // to match.
    const std::string path = folder.child("");
    EXPECT_EQ(message("Missing.wav"), "File: " + path + "Missing.wav does not exist");
    EXPECT_EQ(message("Notes.wav"), "File: " + path + "Notes.wav is not a valid audio format");
    EXPECT_EQ(message("Empty.wav"), "File: " + path + "Empty.wav is empty");
}

TEST_F(CabinetFolder, AnEmptyPathOrASilentFilePlaysAUnitImpulse)
{
    // Loads a real response first, so the empty path has something to replace.
    ASSERT_TRUE(load("Stereo.wav").ok);
    for (const char* name : { "", "Silent.wav" })
    {
        const Result result = *name == 0 ? engine.setMetadata("IRPath0", Variant(String(""))) : load(name);
        ASSERT_TRUE(result.ok) << name;
        // A silent response has a magnitude sum of 0 and cannot be scaled to 4. An empty prepared
        // response stands for the unit impulse, which leaves only the output level of 0.5 in the
        // first sample.
        EXPECT_TRUE(engine.getPreparedResponse().empty()) << name;
        const auto y = playImpulse(512);
        EXPECT_FLOAT_EQ(y[0], 0.5f) << name;
        EXPECT_NEAR(y[100], 0.0f, 1.0e-6f) << name;
    }
}

TEST_F(CabinetFolder, FiltersAreBypassedAtTheEndsOfTheirRanges)
{
    auto& channel = engine.getCabinet().getChannelA();
    (void)playImpulse(256);
    // A mix of 0 means the filter adds nothing to the signal. The values are read after a block
    // has been played, here and below.
    EXPECT_EQ(channel.getHighPass().getMix(), 0.0f);
    EXPECT_EQ(channel.getLowPass().getMix(), 0.0f);

    (void)engine.setParameterValue(Engine::highPassParameter, 0.5f);
    (void)engine.setParameterValue(Engine::lowPassParameter, 0.5f);
    (void)playImpulse(256);
    EXPECT_EQ(channel.getHighPass().getMix(), 1.0f);
    EXPECT_FLOAT_EQ(channel.getHighPass().getFrequency(), 205.0f);
    EXPECT_EQ(channel.getLowPass().getMix(), 1.0f);
    EXPECT_FLOAT_EQ(channel.getLowPass().getFrequency(), 14000.0f);
}

TEST_F(CabinetFolder, StatusSilencesUnlessSoloed)
{
    (void)engine.setParameterValue(Engine::statusParameter, 0.0f);
    EXPECT_EQ(playImpulse(256)[0], 0.0f);
    (void)engine.setParameterValue(Engine::soloParameter, 1.0f);
    // No file is loaded, so the unit impulse at output level 0.5 is expected. Solo wins although
    // the status is still 0.
    EXPECT_FLOAT_EQ(playImpulse(256)[0], 0.5f);
}

TEST_F(CabinetFolder, ConsolidationPlaysWhatTheCabinetPlayed)
{
    ASSERT_TRUE(load("Stereo.wav").ok);
    (void)engine.setParameterValue(Engine::resonanceParameter, 0.5f);
    (void)engine.setParameterValue(Engine::highPassParameter, 0.2f);
    (void)engine.setParameterValue(Engine::inputLevelParameter, 0.75f);
    // 8192 samples are exactly 32 blocks of 256, so the loops below need no shorter last block.
    const auto x = test::sineWave(8192, 330.0f, 44100.0f);
    const auto run = [&]
    {
        std::vector<float> y(x.size());
        engine.reset();
        for (int start = 0; start < int(x.size()); start += block)
            engine.process(x.data() + start, y.data() + start, block);
        return y;
    };
    // The reference must be played before consolidation is switched on, with all other parameters
    // already in place.
    const auto plain = run();

    (void)engine.setParameterValue(Engine::consolidateParameter, 1.0f);
    EXPECT_TRUE(engine.isConsolidated());
    int allocations = 0;
    std::vector<float> y(x.size());
    engine.reset();
    for (int start = 0; start < int(x.size()); start += block)
    {
        // A fresh counter around each call leaves out what the reset and the test's own vectors
        // allocate.
        test::AllocationCounter counter;
        engine.process(x.data() + start, y.data() + start, block);
        allocations += int(counter.getNumAllocations());
    }
    // Processing must not use the heap, whose calls can take unbounded time on an audio thread.
    EXPECT_EQ(allocations, 0);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], plain[i], 2.0e-4f) << i;
}

TEST_F(CabinetFolder, StereoBlocksUseChannelALeftAndChannelBRightWithTheBalance)
{
    ASSERT_TRUE(load("Stereo.wav").ok);
    (void)engine.setParameterValue(Engine::panningParameter, 0.25f);
    std::vector<float> left(block, 0.0f), right(block, 0.0f), outL(block), outR(block);
    left[0] = 1.0f;
    // The right impulse comes one sample later than the left, so swapped channels would show in
    // the timing as well as in the gain.
    right[1] = 1.0f;
    engine.reset();
    engine.processStereo(left.data(), right.data(), outL.data(), outR.data(), block);

    const auto& prepared = engine.getPreparedResponse();
    for (int n = 2; n < block; ++n)
    {
        // A balance of 0.25 leaves 0.75 on the left and 0.25 on the right, each times the output
        // level of 0.5.
        ASSERT_NEAR(outL[size_t(n)], 0.75f * 0.5f * prepared[size_t(n)], 1.0e-4f) << n;
        ASSERT_NEAR(outR[size_t(n)], 0.25f * 0.5f * prepared[size_t(n - 1)], 1.0e-4f) << n;
    }
}

// The level in dB of a response at `rate` for a frequency, from its DFT at that frequency.
double levelDbAt(const std::vector<float>& response, double rate, double hz)
{
    // Starts at zero. A unit impulse gives a magnitude of 1 at any frequency, which is 0 dB; the
    // frequency need not fall on a bin of a transform.
    std::complex<double> sum;
    for (size_t n = 0; n < response.size(); ++n)
        sum += double(response[n]) * std::polar(1.0, -2.0 * M_PI * hz * double(n) / rate);
    return 20.0 * std::log10(std::abs(sum));
}

TEST(TalwerRates, AFilePlaysOneLevelAndToneAtEveryRate)
{
    // A cabinet-like response with a sharp onset 1 ms into the file, as recorded: at its own rate it is scaled to
    // a sum of magnitudes of 4; converted to other rates it keeps that response over the band they share. (The
    // converter's linear phase rings before the onset: the file's silence before it holds that ringing.)
    std::vector<float> file(1500, 0.0f);
    constexpr size_t onset = 48;
    for (size_t n = onset; n < file.size(); ++n)
        file[n] = float(0.3 * std::exp(-double(n - onset) / 40.0) * std::cos(0.5 * double(n - onset)));
    // Replaces the 0.3 that the loop wrote here, which makes the onset a single sharp peak.
    file[onset] = 1.0f;
    constexpr float fileRate = 48000.0f;

    // Equal rates need no conversion, so this is the reference for level and tone.
    const auto asRecorded = Engine::prepareImpulseResponse(file.data(), int(file.size()), fileRate, fileRate);
    EXPECT_NEAR(sumOfMagnitudes(asRecorded), 4.0f, 1.0e-3f);
    for (const float rate : { 44100.0f, 96000.0f, 192000.0f })
    {
        const auto converted = Engine::prepareImpulseResponse(file.data(), int(file.size()), fileRate, rate);
        ASSERT_FALSE(converted.empty()) << rate;
        // The converter's band edge lies above 20 kHz; below it its ripple is far under 0.05 dB.
        for (const double hz : { 100.0, 440.0, 2500.0, 8000.0, 15000.0 })
            EXPECT_NEAR(levelDbAt(converted, rate, hz), levelDbAt(asRecorded, fileRate, hz), 0.05)
                << hz << " Hz at " << rate << " Hz";
    }
}

} // namespace
