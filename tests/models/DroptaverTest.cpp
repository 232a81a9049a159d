/*
 * Checks the Droptaver pedal from its knobs down to its samples: the shift-to-semitone mapping,
 * the vocoder settings each algorithm name selects, and the pitch and mix of the sound. Most sound
 * tests push a signal through run(), which feeds process() block by block. The later tests follow
 * a change in two steps: a setter on the calling thread builds a vocoder or stores a ratio, and
 * the next process() call takes it over. Until that call getBuiltSettings() and
 * getCurrentVocoder() may therefore describe different vocoders, so the tests choose between them
 * with care.
 */
#include "models/pedals/Droptaver.h"

#include "dsp/SignalProbes.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// Opens the metadata check, which the component's own setter answers before it for unknown keys.
class OpenDroptaver : public Droptaver
{
public:
    using Droptaver::Droptaver;
    using Droptaver::validateMetadata;
};

// Feeds the input in consecutive blocks and returns as many samples as went in, so the vocoder's
// latency stays at the front of the result. With 6000 samples and blocks of 256, 23 full blocks
// are followed by one of 112. The block size must be positive, since at zero the loop would not
// advance.
std::vector<double> run(Droptaver& octaver, const std::vector<double>& input, int blockSize)
{
    std::vector<double> output(input.size());
    for (size_t at = 0; at < input.size(); at += static_cast<size_t>(blockSize))
    {
        const int n = static_cast<int>(std::min(input.size() - at, static_cast<size_t>(blockSize)));
        octaver.process(input.data() + at, output.data() + at, n);
    }
    return output;
}

//==============================================================================
struct SemitoneRow
{
    const char* name;
    float shift;
    float semitoneMode;
    double semitones;
    double ratio;
};

class DroptaverSemitoneTest : public testing::TestWithParam<SemitoneRow>
{
};

TEST_P(DroptaverSemitoneTest, ShiftGivesTheSemitonesAndRatio)
{
    const SemitoneRow& row = GetParam();
    // The expected semitones are decimal doubles while the shift is a float, so values such as
    // 0.51 need the small tolerance.
    EXPECT_NEAR(Droptaver::semitonesFor(row.shift, row.semitoneMode), row.semitones, 1.0e-5);

    Droptaver octaver("Droptaver", 48000.0f);
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::semitoneModeParameter, row.semitoneMode));
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::shiftParameter, row.shift));
    EXPECT_NEAR(octaver.getPitchRatio(), row.ratio, 1.0e-4);
    // Exact equality on purpose: the ratio has to be computed as a float power and only then
    // widened. A power taken in double would pass the tolerance above and usually fail here.
    EXPECT_EQ(octaver.getPitchRatio(), double(std::pow(2.0f, float(row.semitones) / 12.0f))) << "single precision";
}

// In continuous mode the semitones are 12 * (shift - 1): 0.25 gives -9 and a ratio of 2^(-9/12) =
// 0.5946. In semitone mode the result is a whole number from -12 to 0, so 0.99 already counts as
// no shift and 0.08 lands on -11, where the continuous formula would give -11.04. The last row
// shows that a mode value of 0.49 still reads as off.
INSTANTIATE_TEST_SUITE_P(Cases, DroptaverSemitoneTest,
                         testing::Values(SemitoneRow { "DefaultNoShift", 1.0f, 1.0f, 0.0, 1.0 },
                                         SemitoneRow { "HalfIsATritoneDown", 0.5f, 1.0f, -6.0, 0.70711 },
                                         SemitoneRow { "NearlyFullIsTheLastStep", 0.99f, 1.0f, 0.0, 1.0 },
                                         SemitoneRow { "AlmostFullIsTheLastStep", 0.999f, 1.0f, 0.0, 1.0 },
                                         SemitoneRow { "FirstStep", 0.08f, 1.0f, -11.0, 0.52973 },
                                         SemitoneRow { "ZeroIsAnOctaveDown", 0.0f, 1.0f, -12.0, 0.5 },
                                         SemitoneRow { "ContinuousQuarter", 0.25f, 0.0f, -9.0, 0.59460 },
                                         SemitoneRow { "ContinuousBetweenSteps", 0.51f, 0.0f, -5.88, 0.71202 },
                                         SemitoneRow { "ModeJustBelowHalfIsContinuous", 0.51f, 0.49f, -5.88, 0.71202 }),
                         rowName);

//==============================================================================
TEST(DroptaverTest, ConstructionDefaults)
{
    Droptaver octaver("Droptaver", 44100.0f);
    EXPECT_EQ(octaver.getName(), String("Droptaver"));
    ASSERT_EQ(octaver.getNumParameters(), 5);

    struct Expected
    {
        const char* name;
        float defaultValue, start, end;
    };
    // Shift's default of 1.0 lies outside its own range of -12 to 0: parameter values are knob
    // positions from 0 to 1, while the range is in semitones. Position 1.0 is the upper end, 0
    // semitones, which is why the pitch ratio below starts at exactly 1.
    const Expected expected[] = { { "Status", 1.0f, 0.0f, 1.0f },
                                  { "Shift", 1.0f, -12.0f, 0.0f },
                                  { "Semitone Mode", 1.0f, 0.0f, 1.0f },
                                  { "Dry", 0.0f, 0.0f, 1.0f },
                                  { "Wet", 1.0f, 0.0f, 1.0f } };
    for (int i = 0; i < 5; ++i)
    {
        const auto& e = expected[i];
        // Asserted rather than expected, because the next line dereferences the pointer.
        ASSERT_NE(octaver.getParameter(i), nullptr);
        EXPECT_EQ(octaver.getParameter(i)->name, String(e.name)) << i;
        EXPECT_EQ(octaver.getParameterDefaultValue(i), e.defaultValue) << e.name;
        EXPECT_EQ(octaver.getParameterValue(i), e.defaultValue) << e.name;
        const ParameterRange& range = octaver.getParameterRange(i);
        EXPECT_EQ(range.start, e.start) << e.name;
        EXPECT_EQ(range.end, e.end) << e.name;
        EXPECT_EQ(range.kind, ParameterRange::Linear) << e.name;
        EXPECT_TRUE(range.startInclusive && range.endInclusive) << e.name;
    }

    EXPECT_EQ(octaver.getMetadata("Algorithm").toString(), String("VuvavEzev LQ / LL"));
    EXPECT_EQ(octaver.getProcessingState(), AudioProcessor::Active);
    EXPECT_EQ(octaver.getPitchRatio(), 1.0);
    EXPECT_EQ(octaver.getDryLevel(), 0.0);
    EXPECT_EQ(octaver.getWetLevel(), 1.0);
    // No block has run yet, so this also shows that the constructor leaves a vocoder ready to
    // play, with the same frame length as the settings it reports.
    EXPECT_EQ(octaver.getBuiltSettings().frameLength, 1024);
    EXPECT_EQ(octaver.getCurrentVocoder().getFrameLength(), 1024);
    EXPECT_EQ(octaver.getCurrentVocoder().getHop(), 128);
    EXPECT_EQ(octaver.getCurrentVocoder().getPaddingFactor(), 4);
}

TEST(DroptaverTest, AlgorithmChoosesTheVocoderAndOnlyTextIsAccepted)
{
    struct Case
    {
        const char* algorithm;
        int frame, hop, padding;
    };
    // An unknown name is no error: "Something else" is accepted and stored word for word, yet it
    // builds the same 1024/128/4 vocoder as the LQ name. The stored text therefore does not tell
    // which settings are in force.
    for (const Case c : { Case { "VuvavEzev MQ / ML", 2048, 256, 4 }, Case { "VuvavEzev HQ / HL", 4096, 1024, 1 },
                          Case { "VuvavEzev LQ / LL", 1024, 128, 4 }, Case { "Something else", 1024, 128, 4 } })
    {
        Droptaver octaver("Droptaver", 44100.0f);
        const Result result = octaver.setMetadata("Algorithm", Variant(c.algorithm));
        ASSERT_TRUE(result.ok) << c.algorithm;
        EXPECT_EQ(octaver.getMetadata("Algorithm").toString(), String(c.algorithm)) << "stored";
        // The built settings are read, not the current vocoder: without a process() call the new
        // vocoder is still waiting and the current one is the constructor's.
        const auto settings = octaver.getBuiltSettings();
        EXPECT_EQ(settings.frameLength, c.frame) << c.algorithm;
        EXPECT_EQ(settings.hop, c.hop) << c.algorithm;
        EXPECT_EQ(settings.paddingFactor, c.padding) << c.algorithm;
    }

    OpenDroptaver octaver("Droptaver", 44100.0f);
    // A number is refused before anything is stored, so the default name must still be there
    // afterwards.
    const Result number = octaver.setMetadata("Algorithm", Variant(2.0));
    EXPECT_FALSE(number.ok);
    EXPECT_EQ(number.message, String("KO"));
    EXPECT_EQ(number.code, 0);
    EXPECT_EQ(octaver.getMetadata("Algorithm").toString(), String("VuvavEzev LQ / LL")) << "kept";

    // The value is a valid algorithm name, so the refusal can only be due to the key.
    const Result otherKey = octaver.validateMetadata("IRPath", Variant("VuvavEzev MQ / ML"));
    EXPECT_FALSE(otherKey.ok);
    EXPECT_EQ(otherKey.message, String("KO"));
    EXPECT_EQ(octaver.setMetadata("IRPath", Variant("x")).message, String("KO"));
}

//==============================================================================
struct PitchRow
{
    const char* name;
    float shift;
    double inputHz;
    float rate;
};

class DroptaverPitchTest : public testing::TestWithParam<PitchRow>
{
};

// Runs a sine of amplitude 0.5 with the default levels, wet 1 and dry 0, so that what comes out is
// the vocoder alone. The target follows from the pedal's own ratio: 440 Hz at shift 0 must appear
// at 220 Hz.
TEST_P(DroptaverPitchTest, ASineComesOutAtTheShiftedFundamental)
{
    const PitchRow& row = GetParam();
    Droptaver octaver("Droptaver", row.rate);
    octaver.setMaximumBlockSize(128);
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::shiftParameter, row.shift));

    const double rateHz = row.rate;
    const int length = static_cast<int>(0.6 * rateHz);
    const auto output = run(octaver, makeSine(row.inputHz, rateHz, length, 0.5), 128);

    // Measures from 0.3 s on for 0.2 s, past the latency and the onset. At 48 kHz that is samples
    // 14400 to 24000 of 28800, so the window ends well inside the output.
    const int from = length / 2;
    const int window = length / 3;
    const double targetHz = row.inputHz * octaver.getPitchRatio();
    const double shifted = partialAmplitude(output, from, window, targetHz, rateHz);
    EXPECT_NEAR(shifted, 0.5, 0.1) << targetHz << " Hz";
    // At most 2 percent of the input's amplitude may remain at the old frequency, which rules out
    // dry signal leaking into the mix.
    EXPECT_LT(partialAmplitude(output, from, window, row.inputHz, rateHz), 0.01) << "the input is gone";
    for (const double v : output)
        ASSERT_TRUE(std::isfinite(v));
}

// The shift 7.5 / 13 is about 0.577, and semitone mode, on by default, turns it into -5 semitones:
// a ratio of 0.749 and a target near 329.6 Hz. That row also runs at 96 kHz, where the frame is
// twice as long.
INSTANTIATE_TEST_SUITE_P(Shifts, DroptaverPitchTest,
                         testing::Values(PitchRow { "OctaveDown", 0.0f, 440.0, 48000.0f },
                                         PitchRow { "TritoneDown", 0.5f, 440.0, 48000.0f },
                                         PitchRow { "OctaveDownAt44k", 0.0f, 330.0, 44100.0f },
                                         PitchRow { "FourthDownAt96k", 7.5f / 13.0f, 440.0, 96000.0f }),
                         rowName);

// Takes the pure vocoder signal from one pedal and predicts the mix of a second one from it. Both
// must get the same blocks of 256. The prediction adds input[n] to wet[n] at the same index, so
// the dry path carries no delay to match the vocoder's latency.
TEST(DroptaverTest, DryAndWetMixTheInputWithTheVocoder)
{
    const auto input = makeSine(220.0, 48000.0, 6000, 0.5);

    Droptaver wetOnly("Droptaver", 48000.0f);
    wetOnly.setMaximumBlockSize(256);
    const auto wet = run(wetOnly, input, 256);

    Droptaver mixed("Droptaver", 48000.0f);
    mixed.setMaximumBlockSize(256);
    ASSERT_TRUE(mixed.setParameterValue(Droptaver::dryParameter, 0.25f));
    ASSERT_TRUE(mixed.setParameterValue(Droptaver::wetParameter, 0.5f));
    // In place: the output buffer is the input buffer.
    auto inPlace = input;
    // Since input and output share a buffer, the dry part must be read before the mix overwrites
    // it. If it were not, the sum below would contain already processed samples.
    for (size_t at = 0; at < inPlace.size(); at += 256)
        mixed.process(inPlace.data() + at, inPlace.data() + at, int(std::min<size_t>(256, inPlace.size() - at)));

    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_NEAR(inPlace[n], 0.5 * wet[n] + 0.25 * input[n], 1.0e-12) << n;

    Droptaver dryOnly("Droptaver", 48000.0f);
    ASSERT_TRUE(dryOnly.setParameterValue(Droptaver::dryParameter, 1.0f));
    ASSERT_TRUE(dryOnly.setParameterValue(Droptaver::wetParameter, 0.0f));
    // Compared exactly: at dry 1 and wet 0 not even a rounding error may be added.
    EXPECT_EQ(run(dryOnly, input, 100), input);
}

// The switch point is a half: 0.4 bypasses and 0.5 is active. Bypassed output equals the input
// from the first sample on, so there is neither a fade nor any latency left in the path.
TEST(DroptaverTest, StatusBypassesAtOnce)
{
    Droptaver octaver("Droptaver", 48000.0f);
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::statusParameter, 0.4f));
    EXPECT_EQ(octaver.getProcessingState(), AudioProcessor::Bypassed);
    const auto input = makeSine(440.0, 48000.0, 512, 0.5);
    EXPECT_EQ(run(octaver, input, 128), input);
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::statusParameter, 0.5f));
    EXPECT_EQ(octaver.getProcessingState(), AudioProcessor::Active);
}

TEST(DroptaverTest, LongBlocksGiveWhatShortBlocksGive)
{
    // Without a block size the pedal still takes any block, in pieces of its buffers.
    const auto input = makeSine(300.0, 44100.0, 5000, 0.5);
    Droptaver whole("Droptaver", 44100.0f);
    Droptaver pieces("Droptaver", 44100.0f);
    // One block of 5000 against fifty of 100, compared exactly: how the host cuts the signal must
    // not show in any sample, so the splitting inside process() has to carry its positions over
    // from piece to piece.
    EXPECT_EQ(run(whole, input, 5000), run(pieces, input, 100));
}

//==============================================================================
TEST(DroptaverTest, RebuildsAreTakenOverAtTheNextBlockAndStartFromSilence)
{
    Droptaver octaver("Droptaver", 48000.0f);
    octaver.setMaximumBlockSize(128);
    std::vector<double> block(128);
    // Takes over whatever the block size call built, so that the steps below start with a vocoder
    // already playing.
    octaver.process(block.data(), block.data(), 128);
    EXPECT_EQ(octaver.getCurrentVocoder().getInputBufferSize(), 512) << "grown to the block size, never shrunk";

    // Builds are counted relative to this point, since construction and the block size call may
    // have added their own.
    const int builds = octaver.getNumVocoderBuilds();
    ASSERT_TRUE(octaver.setMetadata("Algorithm", Variant("VuvavEzev HQ / HL")).ok);
    EXPECT_EQ(octaver.getNumVocoderBuilds(), builds + 1);
    EXPECT_TRUE(octaver.hasPendingVocoder());
    EXPECT_EQ(octaver.getCurrentVocoder().getFrameLength(), 1024) << "the audio thread still plays the old one";

    const auto sine = makeSine(440.0, 48000.0, 128, 0.5);
    // The dry level is 0 by default, so the block holds the new vocoder's output only. Its frame
    // of 4096 is far longer than these 128 samples, and nothing of the sine can have come through
    // yet.
    octaver.process(sine.data(), block.data(), 128);
    EXPECT_FALSE(octaver.hasPendingVocoder());
    EXPECT_EQ(octaver.getCurrentVocoder().getFrameLength(), 4096);
    for (const double v : block)
        ASSERT_EQ(v, 0.0) << "the new vocoder's latency is silence";

    // A block-size change rebuilds with the new size; a rate change rebuilds at the new rate.
    octaver.setMaximumBlockSize(2048);
    EXPECT_EQ(octaver.getNumVocoderBuilds(), builds + 2);
    // No block runs between the two rebuilds, so the second replaces the first while it still
    // waits. It must carry both changes and the chosen algorithm: 4096 doubled to 8192 for the
    // rate, and the input buffer of 2048 for the block size.
    octaver.setSampleRate(96000.0f);
    EXPECT_EQ(octaver.getNumVocoderBuilds(), builds + 3);
    octaver.process(sine.data(), block.data(), 128);
    EXPECT_EQ(octaver.getCurrentVocoder().getFrameLength(), 8192) << "rate factor 2";
    EXPECT_EQ(octaver.getCurrentVocoder().getInputBufferSize(), 2048);
}

// A shift change takes a lighter way than an algorithm change: only the ratio is passed on, and
// process() applies it to the vocoder in use. Shift 0 is -12 semitones, hence 0.5.
TEST(DroptaverTest, ShiftChangesReachThePlayingVocoderAtTheNextBlock)
{
    Droptaver octaver("Droptaver", 48000.0f);
    std::vector<double> block(64);
    octaver.process(block.data(), block.data(), 64);
    EXPECT_EQ(octaver.getCurrentVocoder().getRatio(), 1.0);

    const int builds = octaver.getNumVocoderBuilds();
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::shiftParameter, 0.0f));
    EXPECT_EQ(octaver.getNumVocoderBuilds(), builds) << "a shift change builds nothing";
    EXPECT_EQ(octaver.getCurrentVocoder().getRatio(), 1.0) << "the message thread never writes the playing one";
    octaver.process(block.data(), block.data(), 64);
    EXPECT_EQ(octaver.getCurrentVocoder().getRatio(), 0.5);

    // A vocoder built later starts at the ratio in force.
    ASSERT_TRUE(octaver.setMetadata("Algorithm", Variant("VuvavEzev MQ / ML")).ok);
    octaver.process(block.data(), block.data(), 64);
    EXPECT_EQ(octaver.getCurrentVocoder().getRatio(), 0.5);
}

TEST(DroptaverTest, ResetClearsThePlayingVocoder)
{
    Droptaver octaver("Droptaver", 48000.0f);
    octaver.setMaximumBlockSize(128);
    (void)run(octaver, makeSine(440.0, 48000.0, 4096, 0.5), 128);
    octaver.reset();
    // Silence goes in for 2048 samples, twice the default frame of 1024, so a remainder of the
    // sine in the vocoder's buffers would have time to come out.
    const auto out = run(octaver, std::vector<double>(2048, 0.0), 128);
    for (const double v : out)
        ASSERT_EQ(v, 0.0);
}

TEST(DroptaverTest, ProcessingAndTakingOverAllocateNothing)
{
    Droptaver octaver("Droptaver", 48000.0f);
    octaver.setMaximumBlockSize(128);
    auto block = makeSine(440.0, 48000.0, 128, 0.5);
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::dryParameter, 0.3f));
    ASSERT_TRUE(octaver.setMetadata("Algorithm", Variant("VuvavEzev MQ / ML")).ok);
    ASSERT_TRUE(octaver.setParameterValue(Droptaver::shiftParameter, 0.2f));
    // Makes sure the first counted block really performs a take-over; otherwise the count would
    // cover plain processing only.
    ASSERT_TRUE(octaver.hasPendingVocoder());

    // Counting starts after the setters, which may allocate while building. The counted part
    // covers the take-over, a hundred blocks and a reset.
    AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
        octaver.process(block.data(), block.data(), 128);
    octaver.reset();
    octaver.process(block.data(), block.data(), 128);
    EXPECT_EQ(counter.getNumAllocations(), 0);
    EXPECT_EQ(octaver.getCurrentVocoder().getFrameLength(), 2048);
}

} // namespace
