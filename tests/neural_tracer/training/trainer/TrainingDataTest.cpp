/*
 * Checks how a pair of recordings becomes training and validation sets. The fixture writes both as
 * WAV files and loads them through loadTrainingData; the tests then read the report, and the sets
 * where there are any. A refusal shows as a report that is not ok, with a message and no sets,
 * while a poor level gives a message but still trains. Further tests call findOnset and SampleSet
 * directly on arrays whose values make each expected index easy to work out.
 */
#include "neural_tracer/training/TrainingData.h"

#include "neural_tracer/training/ggml/GgmlTensor.h"

#include "support/TemporaryFolder.h"

#include "TrainerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace
{
using namespace Ferrox;

constexpr int lowRate = 8000; // keeps the level and refusal cases small: 1365-sample segments

std::vector<float> withPeak(std::vector<float> samples, float peak)
{
    // The input needs at least one sample other than 0, since the scaling divides by the largest
    // magnitude found here.
    float largest = 0.0f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > largest)
        {
            largest = std::abs(samples[i]);
            at = i;
        }
    // The extra 0.999 keeps the other samples below the peak, and the loudest one is then set to
    // it exactly. Rounding therefore cannot shift the measured peak, and no neighbour reaches it,
    // which matters where consecutive loud samples count as clipping. That sample ends up positive
    // even if it was negative.
    for (auto& v : samples)
        v *= peak / largest * 0.999f;
    samples[at] = peak;
    return samples;
}

class TrainingDataTest : public testing::Test
{
protected:
    std::unique_ptr<TrainingDataset> load(const std::vector<float>& reference, const std::vector<float>& processed,
                                          int rate = lowRate, int processedRate = 0)
    {
        test::writeFloatWav(referencePath().toStdString(), reference, rate);
        test::writeFloatWav(processedPath().toStdString(), processed, processedRate > 0 ? processedRate : rate);
        // The reference rate doubles as the training rate, so a different processedRate makes the
        // loader convert the processed file.
        return loadTrainingData(referencePath(), processedPath(), segmentLengthForRate(rate), rate);
    }

    juce::String referencePath() const { return folder.child("reference.wav"); }
    juce::String processedPath() const { return folder.child("processed.wav"); }

    test::TemporaryFolder folder;
};

TEST_F(TrainingDataTest, AlignsADelayedRecordingSevenSamplesShortOfTheMeasuredDelay)
{
    constexpr int rate = 48000;
    const auto reference = test::pluckedString(600000, rate, 10000, rate / 3);
    std::vector<float> processed(reference.size(), 0.0f);
    // Delays the copy by 100 samples; the last 100 of the reference drop out so that both stay
    // equally long.
    std::copy(reference.begin(), reference.end() - 100, processed.begin() + 100);
    processed = withPeak(processed, 0.5f);

    const auto data = load(reference, processed, rate);
    const auto& report = data->report;
    ASSERT_TRUE(report.ok) << report.message;
    EXPECT_EQ(report.processedOnset - report.referenceOnset, 100);
    // 100 - 7 = 93. The target at t is processed[t + 93], which holds the reference from t - 7, so
    // the model's answer is due slightly after its cause and not before it.
    EXPECT_EQ(report.offset, 93);
    EXPECT_EQ(report.segmentLength, 8192u);
    EXPECT_EQ(report.alignedSamples, 600000 - 93);
    EXPECT_EQ(report.referenceRate, 48000.0);
    ASSERT_TRUE(data->training.has_value() && data->validation.has_value());
    // Validation takes the last 9 s, 9 * 48000 = 432000 samples, and training gets the 167907 that
    // remain of the 599907 aligned ones.
    EXPECT_EQ(data->validation->count, 432000u);
    EXPECT_EQ(data->training->count, 600000u - 93u - 432000u);
    for (std::size_t t : { std::size_t(0), std::size_t(10000), std::size_t(50000) })
    {
        EXPECT_EQ(data->training->input[t], reference[t]);
        EXPECT_EQ(data->training->target[t], processed[t + 93]);
    }
    // Validation begins at the sample where training stops, with the same shift of 93 between
    // input and target; no sample is shared or skipped.
    const auto trainingCount = data->training->count;
    EXPECT_EQ(data->validation->input[0], reference[trainingCount]);
    EXPECT_EQ(data->validation->target[0], processed[trainingCount + 93]);
}

struct LevelRow
{
    const char* name;
    std::function<std::vector<float>(const std::vector<float>&)> make;
    // In the rows below, 0 is a good level, 1 recommends a change and 2 reports clipping.
    int levelStatus;
    const char* message;
};

class TrainingLevelTest : public TrainingDataTest, public testing::WithParamInterface<LevelRow>
{
};

TEST_P(TrainingLevelTest, GivesTheVerdictAndStillTrains)
{
    const auto reference = test::pluckedString(100000, lowRate, 2000);
    const auto data = load(reference, GetParam().make(reference));
    // A level verdict is advice: even the clipping row must load and deliver a training set.
    EXPECT_TRUE(data->report.ok);
    EXPECT_TRUE(data->training.has_value());
    EXPECT_EQ(data->report.levelStatus, GetParam().levelStatus);
    EXPECT_EQ(data->report.message, juce::String(GetParam().message));
}

// The largest float peak whose headroom, in single precision, is not above 3.1 dB.
float peakAtHeadroom31()
{
    float peak = 0.69f;
    // Starts at about 3.22 dB and raises the peak by one float at a time, stopping at the first
    // whose headroom is 3.1 dB or less, near 0.6998. This puts the row right on the limit, where a
    // tiny change in the comparison would flip the verdict.
    while (static_cast<double>(-20.0f * std::log10(peak)) > 3.1)
        peak = std::nextafter(peak, 1.0f);
    return peak;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TrainingLevelTest,
    testing::Values(LevelRow { "Good", [](const auto& r) { return withPeak(r, 0.5f); }, 0,
                               "Tracing levels are good!\n\nImported audio file has 6.0dB of headroom." },
                    LevelRow { "TooQuiet", [](const auto& r) { return withPeak(r, 0.05f); }, 1,
                               "We recommended to INCREASE the level of your signal chain by 21.0dB and reprocess your "
                               "audio.\n\nImported audio file has 26.0dB of headroom." },
                    LevelRow { "HeadroomOf31", [](const auto& r) { return withPeak(r, peakAtHeadroom31()); }, 1,
                               "We recommended to REDUCE the level of your signal chain by 1.9dB and reprocess your "
                               "audio.\n\nImported audio file has 3.1dB of headroom." },
                    LevelRow {
                        "TwoConsecutiveClip",
                        [](const auto& r)
                        {
                            // Two neighbours at 0.97 count as clipping, while the single 0.99 in
                            // the next row, though louder, does not. Both are set after withPeak
                            // so that scaling leaves them alone.
                            auto p = withPeak(r, 0.5f);
                            p[5000] = p[5001] = 0.97f;
                            return p;
                        },
                        2,
                        "Imported audio file has clipping.\n\nWe recommend to REDUCE the level of your signal chain by "
                        "5.0dB and reprocess your audio." },
                    LevelRow { "OneLoudSampleIsNoClip",
                               [](const auto& r)
                               {
                                   auto p = withPeak(r, 0.5f);
                                   p[5000] = 0.99f;
                                   return p;
                               },
                               1,
                               "We recommended to REDUCE the level of your signal chain by 4.9dB and reprocess your "
                               "audio.\n\nImported audio file has 0.1dB of headroom." }),
    [](const testing::TestParamInfo<LevelRow>& row) { return std::string(row.param.name); });

TEST_F(TrainingDataTest, ConvertsTheRecordingsRateBeforeComparingLengths)
{
    const std::vector<float> reference(48000 * 60, 0.0f);
    // 66.5 s at 44100 Hz are 2932650 samples. Taken as 48000 Hz they would last only 61.1 s, so
    // the true gap of 6.5 s appears only once the rate is accounted for. Both files are silent,
    // yet the message is about length, so that check comes before the one for silence.
    const std::vector<float> processed(static_cast<std::size_t>(44100 * 66.5), 0.0f);
    const auto data = load(reference, processed, 48000, 44100);
    EXPECT_FALSE(data->report.ok);
    EXPECT_EQ(data->report.processedRate, 44100.0);
    EXPECT_EQ(data->report.processedSamples, 48000 * 66.5);
    EXPECT_EQ(data->report.message, "Files have significantly different lengths: 60.000000s and 66.500000s");
    EXPECT_FALSE(data->training.has_value());
}

struct RefusalRow
{
    const char* name;
    std::function<std::vector<float>()> reference;
    std::function<std::vector<float>()> processed;
    const char* messageStart;
    /** Spoils the written recording's file, or nothing. */
    std::function<void(const std::string&)> spoil = {};
};

class TrainingRefusalTest : public TrainingDataTest, public testing::WithParamInterface<RefusalRow>
{
};

TEST_P(TrainingRefusalTest, RefusesWithAReasonAndNoSets)
{
    const auto& row = GetParam();
    const auto reference = row.reference();
    const auto processed = row.processed();
    // An empty vector means that the file is not written at all, which is how the rows for missing
    // files work.
    if (!reference.empty())
        test::writeFloatWav(referencePath().toStdString(), reference, lowRate);
    if (!processed.empty())
        test::writeFloatWav(processedPath().toStdString(), processed, lowRate);
    if (row.spoil)
        row.spoil(processedPath().toStdString());
    const auto data = loadTrainingData(referencePath(), processedPath(), segmentLengthForRate(lowRate), lowRate);
    EXPECT_FALSE(data->report.ok);
    EXPECT_TRUE(data->report.message.startsWith(row.messageStart)) << data->report.message;
    EXPECT_FALSE(data->training.has_value());
    EXPECT_FALSE(data->validation.has_value());
}

std::vector<float> pluck()
{
    return test::pluckedString(100000, lowRate, 2000);
}

// Returns a maker and not the samples, so the audio is built when its row runs. The value goes in
// after the scaling: a NaN or an infinity present earlier could spoil the other samples, and the
// reported index would no longer point at this one.
std::function<std::vector<float>()> pluckWith(std::size_t at, float value)
{
    return [=]
    {
        auto p = withPeak(pluck(), 0.5f);
        p[at] = value;
        return p;
    };
}

void overwrite(const std::string& path, std::streamoff at, const std::string& bytes)
{
    // Opening for both reading and writing keeps the existing bytes; opening for output alone
    // would empty the file first.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(at);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void cutInHalf(const std::string& path)
{
    // The header still announces the full data size, so the body is shorter than it claims.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

// Each row breaks one condition and expects the matching message. With both files missing, the
// reference is the one named. The 90000-sample row keeps 18000 samples after 72000 for validation,
// which is 14 segments of 1365 and less than a batch of 16; the 100000 of pluck() leave about
// 28000, or 21 segments, and pass.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TrainingRefusalTest,
    testing::Values(
        RefusalRow { "MissingReference", [] { return std::vector<float>(); }, pluck,
                     "Reference file cannot be opened: " },
        RefusalRow { "BothMissing", [] { return std::vector<float>(); }, [] { return std::vector<float>(); },
                     "Reference file cannot be opened: " },
        RefusalRow { "NoChannels", pluck, pluck, "Processed file has a damaged header or body",
                     [](const std::string& path) { overwrite(path, 22, std::string(2, '\0')); } },
        RefusalRow { "BodyCutShort", pluck, pluck, "Processed file has a damaged header or body", cutInHalf },
        RefusalRow { "NotAudio", pluck, pluck, "Processed file is neither a WAV nor an AIFF file: ",
                     [](const std::string& path) { overwrite(path, 0, "TEXT"); } },
        RefusalRow { "NaNInRecording", pluck, pluckWith(5000, std::nanf("")),
                     "Processed file holds a sample that is not a finite number (NaN) at sample 5000" },
        RefusalRow { "InfinityInRecording", pluck, pluckWith(7, std::numeric_limits<float>::infinity()),
                     "Processed file holds a sample that is not a finite number (infinity) at sample 7" },
        RefusalRow { "InfinityInReference", pluckWith(300, -std::numeric_limits<float>::infinity()), pluck,
                     "Reference file holds a sample that is not a finite number (infinity) at sample 300" },
        RefusalRow { "SilentRecording", pluck, [] { return std::vector<float>(100000, 0.0f); },
                     "Processed file is silent" },
        RefusalRow { "ShorterThanTheOnsetWindow", [] { return test::pluckedString(900, lowRate, 0); },
                     [] { return test::pluckedString(900, lowRate, 0); }, "Audio files are shorter than the onset" },
        RefusalRow { "NoOnset", pluck,
                     []
                     {
                         auto p = withPeak(pluck(), 0.2f);
                         p[10] = 0.5f; // louder inside the window than anything after it
                         return p;
                     },
                     "No onset found in the processed file" },
        RefusalRow { "TooShortForValidationAndOneBatch", [] { return test::pluckedString(90000, lowRate, 2000); },
                     [] { return test::pluckedString(90000, lowRate, 2000); }, "Aligned audio is too short: " }),
    [](const testing::TestParamInfo<RefusalRow>& row) { return std::string(row.param.name); });

TEST(FindOnsetTest, FindsTheFirstSampleClearlyAboveTheLeadIn)
{
    std::vector<float> x(100, 0.0f);
    x[3] = 0.1f;  // lead-in level inside the window of 10
    x[20] = 0.1f; // not above 1.01 * lead
    x[30] = 0.102f;
    // The lead-in peak is 0.1, so an onset must exceed 0.101. Sample 20 equals the lead and is
    // passed over; sample 30 at 0.102 is the first above.
    EXPECT_EQ(findOnset(x.data(), 100, 10), 30);
    // With the length cut to 25, sample 30 is out of reach. The length itself is returned when no
    // onset is found.
    EXPECT_EQ(findOnset(x.data(), 25, 10), 25);
    std::vector<float> quiet(50, 0.0f);
    quiet[40] = 0.0009f; // below the absolute margin of 0.001
    EXPECT_EQ(findOnset(quiet.data(), 50, 10), 50);
}

TEST(SampleSetTest, FillsContextSegmentAndZerosPastTheEnd)
{
    std::vector<float> in(100000);
    std::vector<float> out(100000);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        // Each value names its own index and none is 0, so a 0 read from a tensor can only be
        // padding. The target's opposite sign shows up a mix-up of the two arrays.
        in[i] = static_cast<float>(i) + 1.0f;
        out[i] = -static_cast<float>(i) - 1.0f;
    }
    const SampleSet set(SampleView { in.data(), 100000 }, SampleView { out.data(), 100000 });
    // 100000 / 8192 is 12.2, and the partial last segment counts.
    EXPECT_EQ(set.getNumSegments(8192), 13u);

    ggml_context* context = ggml_init({ std::size_t(4) << 20, nullptr, false });
    ggml_tensor* const input = ggml_new_tensor_3d(context, GGML_TYPE_F32, 8192 + 20, 1, 2);
    ggml_tensor* const target = ggml_new_tensor_3d(context, GGML_TYPE_F32, 8192, 1, 2);
    // Both tensors start at 7, so padding passes only if the zeros are really written.
    ggml_set_f32(input, 7.0f);
    ggml_set_f32(target, 7.0f);

    // Puts segment 0 into slot 0. The input is 20 samples longer than the target; nothing precedes
    // the first segment, so those 20 are zeros and the first real sample lands at index 20.
    set.fillBatchSlot(input, target, 0, 0);
    for (int j = 0; j < 20; ++j)
        ASSERT_EQ(ggml_get_f32_nd(input, j, 0, 0, 0), 0.0f);
    EXPECT_EQ(ggml_get_f32_nd(input, 20, 0, 0, 0), 1.0f);
    EXPECT_EQ(ggml_get_f32_nd(target, 8191, 0, 0, 0), -8192.0f);

    set.fillBatchSlot(input, target, 1, 12); // 98304 … 99999: 1696 real samples
    // Segment 12 starts at 12 * 8192 = 98304, and its context is the real audio just before it.
    // Sample 99999 therefore lands at input index 20 + 1695, and zeros follow.
    EXPECT_EQ(ggml_get_f32_nd(input, 0, 0, 1, 0), in[98304 - 20]);
    EXPECT_EQ(ggml_get_f32_nd(input, 20 + 1695, 0, 1, 0), 100000.0f);
    EXPECT_EQ(ggml_get_f32_nd(input, 20 + 1696, 0, 1, 0), 0.0f);
    EXPECT_EQ(ggml_get_f32_nd(target, 1695, 0, 1, 0), -100000.0f);
    EXPECT_EQ(ggml_get_f32_nd(target, 1696, 0, 1, 0), 0.0f);
    EXPECT_EQ(ggml_get_f32_nd(target, 8191, 0, 1, 0), 0.0f);
    EXPECT_EQ(ggml_get_f32_nd(target, 0, 0, 0, 0), -1.0f); // slot 0 untouched
    ggml_free(context);
}

TEST(SampleSetTest, CountsSegmentsAndBatchesOfThreeMinutesAndNineSeconds)
{
    std::vector<float> threeMinutes(8640000, 0.0f);
    const SampleSet training(SampleView { threeMinutes.data(), 8640000 }, SampleView { threeMinutes.data(), 8640000 });
    // 8640000 / 8192 is 1054.7, counted as 1055. The division by 16 rounds down, so an epoch has
    // 65 whole batches and 15 segments remain.
    EXPECT_EQ(training.getNumSegments(8192), 1055u);
    EXPECT_EQ(training.getNumSegments(8192) / trainingBatchSize, 65u);
    const SampleSet validation(SampleView { threeMinutes.data(), 432000 }, SampleView { threeMinutes.data(), 432000 });
    EXPECT_EQ(validation.getNumSegments(8192), 53u);
    EXPECT_EQ(validation.getNumSegments(8192) / trainingBatchSize, 3u);
    EXPECT_EQ(segmentLengthForRate(48000), 8192u);
    // The length scales with the rate so that a segment lasts about equally long: 8192 * 44100 /
    // 48000 is 7526.4, kept as 7526.
    EXPECT_EQ(segmentLengthForRate(44100), 7526u);
    EXPECT_EQ(segmentLengthForRate(96000), 16384u);
}

TEST(SampleSetTest, RefusesUnequalOrNonFlatViews)
{
    const std::vector<float> a(10, 0.0f);
    // Lengths must match, and each view must be one flat run of samples. The next two cases give
    // the extra dimension first to the input, then to the target.
    EXPECT_THROW(SampleSet(SampleView { a.data(), 10 }, SampleView { a.data(), 9 }), std::runtime_error);
    EXPECT_THROW(SampleSet(SampleView { a.data(), 5, 1, 2 }, SampleView { a.data(), 5 }), std::runtime_error);
    EXPECT_THROW(SampleSet(SampleView { a.data(), 5 }, SampleView { a.data(), 5, 1, 1, 2 }), std::runtime_error);
}
} // namespace

TEST_F(TrainingDataTest, RefusesRatesItCannotConvertBeforeConvertingAnything)
{
    // A 1 Hz pair of 8 KB asked for minutes of conversion and gigabytes before rates were checked.
    const auto pair = test::pluckedString(2000, lowRate, 100);
    const struct
    {
        int referenceRate;
        int processedRate;
        double trainingRate;
        const char* messageStart;
    } cases[] = {
        { 1, lowRate, lowRate, "Reference file has an unsupported sample rate: 1.000000 Hz" },
        { lowRate, 1, lowRate, "Processed file has an unsupported sample rate: 1.000000 Hz" },
        { 7999, lowRate, lowRate, "Reference file has an unsupported sample rate: 7999.000000 Hz" },
        { lowRate, 768000, lowRate, "Processed file has an unsupported sample rate: 768000.000000 Hz" },
        { lowRate, lowRate, 1.0e6, "Training sample rate is not usable: 1000000.000000" },
    };
    // The samples stay the same and only the rates change, so the rate alone decides. 7999 Hz lies
    // just below the 8000 Hz that the other tests load without trouble.
    for (const auto& c : cases)
    {
        test::writeFloatWav(referencePath().toStdString(), pair, c.referenceRate);
        test::writeFloatWav(processedPath().toStdString(), pair, c.processedRate);
        // 2000 samples would also be too short to train on, so a message about the rate shows that
        // this check comes first.
        const auto data = loadTrainingData(referencePath(), processedPath(), 8192, c.trainingRate);
        EXPECT_FALSE(data->report.ok);
        EXPECT_TRUE(data->report.message.startsWith(c.messageStart)) << data->report.message;
        EXPECT_FALSE(data->training.has_value());
    }
}

TEST_F(TrainingDataTest, RefusesRecordingsLongerThanItConverts)
{
    // 1200 s at 8000 Hz plus one more second make 9608000 samples, or 1201 s. A constant 0.1 has
    // no onset either, so the length has to be refused before the onset search. Both files are too
    // long, and the reference is named first.
    const std::vector<float> longest(static_cast<std::size_t>(maximumTrainingFileSeconds * lowRate) + lowRate, 0.1f);
    const auto data = load(longest, longest);
    EXPECT_FALSE(data->report.ok);
    EXPECT_EQ(data->report.message, "Reference file is too long: 1201.0s, at most 1200.0s can be traced");
}
