/*
 * Feeds synthetic tones, silence and noise to the tuner level by level: the detector that turns
 * one frame into a frequency and a clarity, the accumulator fed with a running signal, the table
 * of note bands, and the complete audio processor. The processor tests share a fixture that sets
 * the block size and switches the tuner on; they then play a signal and read the result. Detector
 * and accumulator give frequencies in cycles per sample, which the tests multiply by the rate,
 * while the tuner reports Hz.
 */
#include "dsp/dynamics/GuitarTuner.h"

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

constexpr double rate = 44100.0;

// A plucked-string-like tone: a weak fundamental under stronger second and third harmonics.
std::vector<double> harmonicTone(double frequencyHz, int length, double rateHz = rate)
{
    // The partials are whole multiples of the fundamental, so the sum still repeats once per
    // fundamental period. With amplitudes 0.3, 0.6 and 0.5 the second harmonic is twice as strong
    // as the fundamental, so a detector that picks the strongest partial would read an octave too
    // high.
    std::vector<double> signal(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n)
    {
        // The phase is computed from n instead of being accumulated, so no rounding error builds
        // up over a long signal and the pitch stays exact.
        const double phase = 2.0 * std::numbers::pi * frequencyHz * n / rateHz;
        signal[static_cast<size_t>(n)] = 0.3 * std::sin(phase) + 0.6 * std::sin(2 * phase) + 0.5 * std::sin(3 * phase) +
                                         0.2 * std::sin(5 * phase + 1.0);
    }
    return signal;
}

struct DetectorRow
{
    const char* name;
    // Passed straight to the PitchDetector constructor; the suite below uses 0 to 3.
    int method;
    double frequencyHz;
    // Chooses between harmonicTone and a plain sine for the frame.
    bool harmonics;
};

class PitchDetectorTest : public testing::TestWithParam<DetectorRow>
{
};

TEST_P(PitchDetectorTest, FindsTheFundamental)
{
    const DetectorRow& row = GetParam();
    PitchDetector<double> detector(4096, row.method);
    const auto frame = row.harmonics ? harmonicTone(row.frequencyHz, 4096) : makeSine(row.frequencyHz, rate, 4096, 0.7);
    const PitchEstimate estimate = detector.detect(frame.data());
    // The estimate is in cycles per sample, so multiplying by the rate gives Hz. The tolerance is
    // relative: 2.0e-4 is about a third of a cent, or 0.016 Hz at the low E.
    EXPECT_NEAR(estimate.frequency * rate / row.frequencyHz, 1.0, 2.0e-4) << estimate.frequency * rate;
    EXPECT_GT(estimate.clarity, 0.9);
}

// The low E has a period of about 535 samples, so a frame of 4096 holds between seven and eight
// periods of it. The Period100 rows use 441 Hz because 44100 / 441 is exactly 100 samples: the
// peak falls on a whole lag and interpolation between lags has nothing to correct.
INSTANTIATE_TEST_SUITE_P(Tones, PitchDetectorTest,
                         testing::Values(DetectorRow { "FirstClearPeakLowE", 2, 82.4069, false },
                                         DetectorRow { "FirstClearPeakHighE", 2, 329.628, false },
                                         DetectorRow { "FirstClearPeakTwelfthFret", 2, 659.255, false },
                                         DetectorRow { "FirstClearPeakHarmonicLowE", 2, 82.4069, true },
                                         DetectorRow { "FirstClearPeakHarmonicG", 2, 195.998, true },
                                         DetectorRow { "CumulativeMeanDifference", 3, 146.832, true },
                                         DetectorRow { "SumNormalisedPeriod100", 0, 441.0, false },
                                         DetectorRow { "ProductNormalisedPeriod100", 1, 441.0, false },
                                         DetectorRow { "FirstClearPeakPeriod100", 2, 441.0, false },
                                         DetectorRow { "CumulativeMeanPeriod100", 3, 441.0, false },
                                         DetectorRow { "CumulativeMeanLowE", 3, 82.4069, false }),
                         rowName);

TEST(PitchDetectorLookAheadTest, FirstClearPeakGivesWayToAClearerOneWithinFivePeriods)
{
    // A period of 100 samples under a sub-octave: the lag 100 is clear enough to stop the scan, but the
    // full period of 200 correlates better and wins the look-ahead.
    std::vector<double> frame(4096);
    // At lag 100 the first sine lines up with itself but the sub-octave is inverted, so the
    // normalised correlation is about (1 - 0.09) / (1 + 0.09) = 0.83. At lag 200 both line up and
    // it reaches about 1.
    for (int i = 0; i < 4096; ++i)
        frame[size_t(i)] =
            std::sin(2.0 * std::numbers::pi * i / 100.0) + 0.3 * std::sin(2.0 * std::numbers::pi * i / 200.0);

    for (const int method : { 1, 2 })
    {
        PitchDetector<double> detector(4096, method);
        // The inverse of a frequency in cycles per sample is the period in samples, which compares
        // directly with the lag.
        EXPECT_NEAR(1.0 / detector.detect(frame.data()).frequency, 200.0, 0.05) << method;
    }

    // Without the sub-octave the weight keeps the first period against its equally clear multiples.
    for (int i = 0; i < 4096; ++i)
        frame[size_t(i)] = std::sin(2.0 * std::numbers::pi * i / 100.0);
    PitchDetector<double> detector(4096, 2);
    // A pure sine correlates equally well at 100, 200, 300 and so on, so an answer of 200 here
    // would mean that the look-ahead prefers longer lags without a reason.
    EXPECT_NEAR(1.0 / detector.detect(frame.data()).frequency, 100.0, 0.05);
}

TEST(PitchDetectorCumulativeMeanTest, AMinimumBelowATenthEndsTheSearchAFifthOfItsLagLater)
{
    // A period of 100 samples that is nearly one of 50: the minimum at lag 50 is shallow and the one at lag 100
    // the deepest. Below the threshold the one at 50 stops the search at lag 61, so it stands; above, the
    // search goes on to 100.
    struct Row
    {
        // At lag 50 the sub-octave is inverted, so the squared difference averages (2 * 0.2)^2 / 2
        // = 0.08 against a running mean near 1.04, a ratio of about 0.077. With 0.25 it is 0.125
        // against about 1.06, or 0.118. The two rows therefore lie on either side of the threshold
        // of 0.1.
        double subOctave;
        double period;
        // One minus the normalised difference at the chosen lag: 1 - 0.077 gives 0.92 for the
        // first row, and the exact repeat at lag 100 gives 1 for the second.
        double clarity;
    };
    for (const Row row : { Row { 0.2, 50.0, 0.92 }, Row { 0.25, 100.0, 1.0 } })
    {
        std::vector<double> frame(4096);
        for (int i = 0; i < 4096; ++i)
            frame[size_t(i)] = std::sin(2.0 * std::numbers::pi * i / 50.0) +
                               row.subOctave * std::sin(2.0 * std::numbers::pi * i / 100.0);
        PitchDetector<double> detector(4096, 3);
        const PitchEstimate estimate = detector.detect(frame.data());
        EXPECT_NEAR(1.0 / estimate.frequency, row.period, 0.05) << row.subOctave;
        EXPECT_NEAR(estimate.clarity, row.clarity, 0.015) << row.subOctave;
    }
}

TEST(PitchDetectorSilenceTest, FindsNoPitchInSilence)
{
    for (const int method : { 0, 1, 2, 3 })
    {
        // Silence has no energy to normalise by. The exact comparisons with zero also catch a
        // division of zero by zero, because a NaN equals nothing.
        PitchDetector<double> detector(1024, method);
        const std::vector<double> silence(1024, 0.0);
        const PitchEstimate estimate = detector.detect(silence.data());
        EXPECT_EQ(estimate.frequency, 0.0) << method;
        EXPECT_EQ(estimate.clarity, 0.0) << method;
    }
}

//==============================================================================
TEST(TunerTest, EightyEightNamedRangesAroundTheCalibration)
{
    // Index 0 is the lowest A and twelve indices make an octave, so range 60 lies five octaves up:
    // 13.75 * 2^5 = 440. The octave number in a name changes at C, not at A, which is why index 2
    // is B0 and index 3 is C1.
    Tuner<double> tuner(2, 1024, 44100.0f, 256, 220.0);
    EXPECT_EQ(tuner.getRange(0).name, String("A0"));
    EXPECT_EQ(tuner.getRange(1).name, String("A0#"));
    EXPECT_EQ(tuner.getRange(2).name, String("B0"));
    EXPECT_EQ(tuner.getRange(3).name, String("C1"));
    EXPECT_EQ(tuner.getRange(60).name, String("A5"));
    EXPECT_EQ(tuner.getRange(87).name, String("C8"));
    EXPECT_DOUBLE_EQ(tuner.getRange(0).centre, 13.75);
    EXPECT_NEAR(tuner.getRange(60).centre, 440.0, 1.0e-4);

    // A band owns its start; its end belongs to the next band.
    for (const int i : { 0, 31, 60, 86 })
    {
        EXPECT_EQ(tuner.getNoteIndex(tuner.getRange(i).start), i);
        EXPECT_EQ(tuner.getNoteIndex(tuner.getRange(i).end), i + 1);
    }
    // Frequencies outside the table are clamped to its first or last band, with the needle held at
    // that end, so callers get a valid index and a position from 0 to 1.
    EXPECT_EQ(tuner.getNoteIndex(1.0), 0);
    EXPECT_EQ(tuner.getPosition(1.0), 0.0f);
    EXPECT_EQ(tuner.getNoteIndex(20000.0), 87);
    EXPECT_EQ(tuner.getPosition(20000.0), 1.0f);
    EXPECT_FLOAT_EQ(tuner.getPosition(440.0), 0.5f);
}

//==============================================================================
class GuitarTunerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The block size set here is the largest that play passes to process. A status of 1 makes
        // the tuner listen; the tests that need it off or muted change that afterwards.
        tuner.setMaximumBlockSize(512);
        ASSERT_TRUE(tuner.setParameterValue(GuitarTuner::status, 1.0f));
    }

    // Runs the signal through the tuner in blocks; returns the output.
    std::vector<double> play(const std::vector<double>& input)
    {
        // The input is cut into blocks of 512 with a shorter last one if the length is no multiple
        // of that, so process is never asked to read beyond the signal.
        std::vector<double> output(input.size());
        for (size_t pos = 0; pos < input.size(); pos += 512)
            tuner.process(input.data() + pos, output.data() + pos,
                          static_cast<int>(std::min<size_t>(512, input.size() - pos)));
        return output;
    }

    // GoogleTest builds a new fixture for each test, so parameters and collected audio do not
    // carry over from one to the next.
    GuitarTuner tuner { "Tuner", 44100.0f };
};

struct NoteRow
{
    const char* name;
    double frequencyHz;
    // Counted in semitones from the table's lowest A, so 110 Hz, three octaves above 13.75 Hz, is
    // 36.
    int noteIndex;
    double cents; // detuning from the note
};

class GuitarTunerNoteTest : public GuitarTunerTest, public testing::WithParamInterface<NoteRow>
{
};

TEST_P(GuitarTunerNoteTest, ReadsNoteAndNeedleAcrossTheGuitarRange)
{
    const NoteRow& row = GetParam();
    // A cent is a 1200th of an octave, so cents become a ratio by a power of two: -30 cents gives
    // 2^(-0.025) = 0.983 and turns 82.4069 Hz into about 80.99 Hz.
    const double playedHz = row.frequencyHz * std::pow(2.0, row.cents / 1200.0);
    (void)play(harmonicTone(playedHz, 4096 + 2048));

    GuitarTuner::Reading reading;
    // The return value is the note within its octave, counted from A: 31 % 12 = 7 for E and 36 %
    // 12 = 0 for A. The reading carries the full index, the frequency and the needle position.
    const int pitchClass = tuner.getReading(reading);
    EXPECT_NEAR(reading.frequencyHz / playedHz, 1.0, 3.0e-4);
    EXPECT_EQ(reading.noteIndex, row.noteIndex);
    EXPECT_EQ(pitchClass, row.noteIndex % 12);

    // The needle moves through the band in proportion to the frequency, 0.5 at the centre.
    const auto& range = tuner.getTuner().getRange(row.noteIndex);
    // The note's centre need not be halfway between the band's edges. Scaling by midpoint / centre
    // moves it there, so a frequency equal to the centre becomes the midpoint and gives exactly
    // 0.5.
    const double g = reading.frequencyHz * ((range.start + range.end) / 2.0) / range.centre;
    EXPECT_NEAR(reading.position, (g - range.start) / (range.end - range.start), 1.0e-5);
    // For a detuned note only the direction is checked here: a flat note has a position below 0.5
    // and negative cents, a sharp one has both positive, so the product is above zero in either
    // case.
    if (row.cents == 0.0)
        EXPECT_NEAR(reading.position, 0.5, 0.01);
    else
        EXPECT_GT((reading.position - 0.5) * row.cents, 0.0) << "the needle leans towards the detuning";
}

INSTANTIATE_TEST_SUITE_P(Strings, GuitarTunerNoteTest,
                         testing::Values(NoteRow { "LowE", 82.4069, 31, 0.0 }, NoteRow { "A", 110.0, 36, 0.0 },
                                         NoteRow { "D", 146.832, 41, 0.0 }, NoteRow { "G", 195.998, 46, 0.0 },
                                         NoteRow { "B", 246.942, 50, 0.0 }, NoteRow { "HighE", 329.628, 55, 0.0 },
                                         NoteRow { "TwelfthFretHighE", 659.255, 67, 0.0 },
                                         NoteRow { "LowEFlat", 82.4069, 31, -30.0 },
                                         NoteRow { "ASharp", 110.0, 36, 20.0 }, NoteRow { "DropD", 73.4162, 29, 0.0 }),
                         rowName);

TEST_F(GuitarTunerTest, SilenceReadsAsNoNote)
{
    (void)play(std::vector<double>(8192, 0.0));
    // Index 0 and pitch class 0 are also what the lowest A would give, so a caller must look at
    // the zero frequency to tell silence from a note.
    GuitarTuner::Reading reading;
    EXPECT_EQ(tuner.getReading(reading), 0);
    EXPECT_EQ(reading.frequencyHz, 0.0);
    EXPECT_EQ(reading.position, 0.0f);
    EXPECT_EQ(reading.noteIndex, 0);
}

TEST_F(GuitarTunerTest, CalibrationMovesEveryRange)
{
    EXPECT_FLOAT_EQ(tuner.getDisplayedValue(), 440.0f);
    // This setter takes the value in Hz. Range 60 must follow it exactly, since 432 Hz lies about
    // 32 cents below 440 and would pull the needle well off centre in a table that had not moved.
    ASSERT_TRUE(tuner.setParameterValueInUnits(GuitarTuner::calibrationFrequency, 432.0f));
    EXPECT_FLOAT_EQ(tuner.getDisplayedValue(), 432.0f);
    EXPECT_NEAR(tuner.getTuner().getRange(60).centre, 432.0, 1.0e-4);

    (void)play(harmonicTone(432.0, 8192));
    EXPECT_NEAR(tuner.getTuningPosition(), 0.5f, 0.01f);
}

TEST_F(GuitarTunerTest, MuteSilencesTheOutputButKeepsListening)
{
    ASSERT_TRUE(tuner.setParameterValue(GuitarTuner::mute, 1.0f));
    const auto tone = harmonicTone(110.0, 8192);
    EXPECT_EQ(play(tone), std::vector<double>(tone.size(), 0.0));
    // Read after the muted output has been compared, this shows that muting affects only what is
    // written and not what is analysed.
    EXPECT_NEAR(tuner.getTuner().getFrequencyHz(), 110.0, 0.2);

    // Muted in stereo too: the left channel is what the tuner hears.
    std::vector<double> left(tone.begin(), tone.begin() + 512), right(512, 0.3), outL(512, 1.0), outR(512, 1.0);
    // Both outputs start at 1.0, so the zeros checked below must have been written by this call.
    tuner.processStereo(left.data(), right.data(), outL.data(), outR.data(), 512);
    EXPECT_EQ(outL, std::vector<double>(512, 0.0));
    EXPECT_EQ(outR, std::vector<double>(512, 0.0));
}

TEST_F(GuitarTunerTest, ActivePassesAudioAndOffStopsListening)
{
    const auto tone = harmonicTone(146.832, 8192);
    EXPECT_EQ(play(tone), tone);
    // The frame count shows whether the analysis is running. It is taken before switching off, so
    // that the same tone played again must leave it unchanged while still passing through bit for
    // bit.
    const int frames = tuner.getTuner().getAccumulator().getFrameCount();
    EXPECT_GT(frames, 0);

    ASSERT_TRUE(tuner.setParameterValue(GuitarTuner::status, 0.0f));
    EXPECT_EQ(play(tone), tone);
    EXPECT_EQ(tuner.getTuner().getAccumulator().getFrameCount(), frames);
}

TEST_F(GuitarTunerTest, NeedleSmoothingKeepsItsCornerAcrossRateChanges)
{
    // This is a one-pole smoother with a 500 Hz corner: w is about 0.0712, giving a coefficient of
    // about 0.0665. At 96000 Hz w falls to about 0.0327 and the coefficient to about 0.0317, so
    // the needle keeps its speed in real time.
    const double w = 2.0 * std::numbers::pi * 500.0 / 44100.0;
    EXPECT_DOUBLE_EQ(tuner.getNeedleCoefficient(), w / (w + 1.0));

    tuner.setSampleRate(96000.0f);
    const double w96 = 2.0 * std::numbers::pi * 500.0 / 96000.0;
    EXPECT_NEAR(tuner.getNeedleCoefficient(), w96 / (w96 + 1.0), 1.0e-7);

    (void)play(harmonicTone(220.0, 16384, 96000.0));
    EXPECT_NEAR(tuner.getTuner().getFrequencyHz(), 220.0, 0.3) << "readings follow the new rate";
    double smoothed = 0.0;
    // Reading the smoothed position also moves it on by a step, so it has to be read repeatedly to
    // settle. At about 3 percent of the remaining gap per step, 2000 reads leave nothing
    // measurable.
    for (int i = 0; i < 2000; ++i)
        smoothed = tuner.getSmoothedPosition();
    EXPECT_NEAR(smoothed, tuner.getTuningPosition(), 1.0e-3);

    tuner.reset();
    EXPECT_EQ(tuner.getTuner().getFrequencyHz(), 0.0);
}

TEST(GuitarTunerRateTest, NeedleTakesItsCornerFromTheSensitivityOnceARateIsKnown)
{
    // Built before the host gives a rate, the needle cannot smooth; the first real rate must give it the
    // sensitivity's corner rather than leave it following at once.
    GuitarTuner tuner("Tuner", 0.0f);
    // There is no earlier corner to convert from a rate of zero, so the result must equal the
    // coefficient of a tuner built at 44100 Hz directly, again about 0.0665.
    tuner.setSampleRate(44100.0f);
    const double w = 2.0 * std::numbers::pi * 500.0 / 44100.0;
    EXPECT_DOUBLE_EQ(tuner.getNeedleCoefficient(), w / (w + 1.0));
}

TEST_F(GuitarTunerTest, ProcessingAllocatesNothing)
{
    const auto tone = harmonicTone(196.0, 512);
    std::vector<double> output(512);
    // Created after the tone and the output buffer, so that their own allocations are not counted.
    AllocationCounter counter;
    for (int i = 0; i < 12; ++i) // several analyses
        tuner.process(tone.data(), output.data(), 512);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

} // namespace

namespace
{
TEST(PitchAccumulatorTest, KeepsTheClarityWithTheFrequency)
{
    PitchAccumulator<double> accumulator(PitchDetector<double>::firstClearPeak, 2048, 512);
    // The -1 values prove that getResult writes both entries even before any audio has arrived.
    // The first is the frequency and the second the clarity.
    double result[2] = { -1.0, -1.0 };
    accumulator.getResult(result);
    EXPECT_EQ(result[0], 0.0);
    EXPECT_EQ(result[1], 0.0);

    const auto tone = harmonicTone(110.0, 8192);
    accumulator.add(tone.data(), int(tone.size()));
    // Kept as a copy, so the tone's clarity is still there to compare with after the noise has
    // replaced it in the accumulator.
    const PitchEstimate estimate = accumulator.getEstimate();
    EXPECT_NEAR(estimate.frequency * rate, 110.0, 0.5);
    EXPECT_GT(estimate.clarity, 0.9);
    accumulator.getResult(result);
    EXPECT_EQ(result[0], estimate.frequency);
    EXPECT_EQ(result[1], estimate.clarity);
    EXPECT_EQ(accumulator.getClarity(), estimate.clarity);

    // Noise: the clarity of the newest frame replaces the tone's.
    std::vector<double> noise(4096);
    // A fixed seed makes the noise the same on each run. The unsigned product wraps modulo 2^32,
    // and dividing by 4294967296 and subtracting 0.5 puts the samples in the range from -0.5 up
    // to, but not including, 0.5.
    unsigned state = 1;
    for (auto& v : noise)
        v = double(state = state * 1664525u + 1013904223u) / 4294967296.0 - 0.5;
    accumulator.add(noise.data(), int(noise.size()));
    EXPECT_LT(accumulator.getClarity(), estimate.clarity);

    accumulator.reset();
    EXPECT_EQ(accumulator.getEstimate().frequency, 0.0);
    EXPECT_EQ(accumulator.getEstimate().clarity, 0.0);
}
} // namespace
