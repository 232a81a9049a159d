/*
 * Runs the player's matching on short WAV files written to a temporary folder, then checks the
 * result, the text printed on the way and the metadata left behind. A match first works on the
 * tone recording. For cabinet matching it also needs a processed spectrum, either captured from a
 * recording or stored earlier, the unprocessed recording, and a model that gives a signal. A
 * failing step must keep the previous compensation and leave the player active. The fixture
 * prepares the files and captures the output, while the helpers convert between number arrays and
 * Base64 metadata.
 */
#include "models/neural/NeuralTracePlayer.h"

#include "core/Base64.h"
#include "dsp/WavWriter.h"
#include "models/NeuralTraceFixtures.h"
#include "models/NeuralTraceStandInStages.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using Ferrox::NeuralTracePlayer;
using Ferrox::String;
using Ferrox::Variant;

constexpr std::uint32_t rate = 44100;

std::vector<float> toFloats(const std::vector<double>& samples)
{
    return { samples.begin(), samples.end() };
}

// Rounds down to whole elements, so spare bytes at the end are dropped: 16415 bytes give 2051
// doubles. The bytes are copied rather than cast, which puts no alignment demand on the decoded
// buffer.
template <typename T>
std::vector<T> decode(const Variant& value)
{
    std::int64_t numBytes = 0;
    const auto& text = value.getStringReference();
    auto bytes = Ferrox::Base64::decode(text.toUTF8(), text.getNumBytes(), numBytes);
    std::vector<T> values(static_cast<std::size_t>(numBytes) / sizeof(T));
    if (!values.empty())
        std::memcpy(values.data(), bytes.get(), values.size() * sizeof(T));
    return values;
}

// The extra bytes follow the values and keep the filler 7; 2051 doubles with 7 of them make 16415
// bytes, which is no multiple of 8.
template <typename T>
String encode(const std::vector<T>& values, int extraBytes = 0)
{
    std::vector<char> bytes(values.size() * sizeof(T) + static_cast<std::size_t>(extraBytes), 7);
    std::memcpy(bytes.data(), values.data(), values.size() * sizeof(T));
    auto text = Ferrox::Base64::encode(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return String(text.get());
}

class NeuralTracePlayerMatchingTest : public testing::Test
{
protected:
    // The seeds differ, so the three recordings are unrelated noise. The end time is a fraction of
    // the file length, so 1.0 lets the matching range reach the end of the file.
    void SetUp() override
    {
        player.setMaximumBlockSize(512);
        tone = folder.child("tone.wav");
        processed = folder.child("processed.wav");
        unprocessed = folder.child("unprocessed.wav");
        Ferrox::test::writeWav(tone, toFloats(Ferrox::test::noise(3 * rate, 1)), rate);
        Ferrox::test::writeWav(processed, toFloats(Ferrox::test::noise(2 * rate, 2, 0.2)), rate);
        Ferrox::test::writeWav(unprocessed, toFloats(Ferrox::test::noise(2 * rate, 3)), rate);
        set("CabMatchingAudioFileEndTime", Variant(1.0));
    }

    // A failed assertion returns from this helper alone, not from the test that called it.
    void set(const char* key, const Variant& value) { ASSERT_TRUE(player.setMetadata(String(key), value).ok); }
    const Variant& get(const char* key) { return player.getMetadata(String(key)); }

    // An empty name means that no file is given for that step. Output is captured around the call
    // alone, and printed holds the text of the latest match.
    Ferrox::Result match(const std::string& toneFile, const std::string& processedFile,
                         const std::string& unprocessedFile)
    {
        testing::internal::CaptureStdout();
        auto result = player.match(String(toneFile), String(processedFile), String(unprocessedFile));
        printed = testing::internal::GetCapturedStdout();
        return result;
    }

    Ferrox::test::TemporaryFolder folder;
    // Declared before player, which is built with it, so it is constructed first and destroyed
    // after the player.
    Ferrox::StandInStageFactory standIns; // flat stages: the measured chain is known
    NeuralTracePlayer player { String("Neural Trace Player"), 44100.0f, standIns };
    std::string tone, processed, unprocessed, printed;
};

TEST_F(NeuralTracePlayerMatchingTest, ToneMatchingAloneGivesA2048SampleIrWithoutDC)
{
    set("TraceType", Variant("Amp"));
    set("TonestackModel", Variant("TonestackModelKlonCentaur")); // the volume law joins the measured chain
    const auto result = match(tone, "", "");
    ASSERT_TRUE(result.ok) << result.message.toUTF8();
    EXPECT_EQ(std::string(result.message.toUTF8()), "OK");
    EXPECT_EQ(printed, "NeuralTracePlayer::match started...\n...NeuralTracePlayer::match finished!\n");

    const auto values = decode<float>(get("CompensationSpectrum"));
    // The rate comes first, then the 2048 samples of the impulse response, hence 2049 values.
    ASSERT_EQ(values.size(), 2049u);
    EXPECT_EQ(values[0], 44100.0f);
    // The sum of the samples is the response at 0 Hz, which must vanish. The root of their energy
    // is the RMS gain over frequency, so a flat gain of 5 gives 5.
    double sum = 0.0, energy = 0.0;
    for (std::size_t i = 1; i < values.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(values[i]));
        sum += values[i];
        energy += values[i] * values[i];
    }
    EXPECT_NEAR(sum, 0.0, 1e-4);
    // The chain measured is the volume law alone (flat stack, power amp): 0.2, undone by a gain of about 5.
    EXPECT_NEAR(std::sqrt(energy), 5.0, 0.5);
    EXPECT_EQ(player.getState(), Ferrox::AudioProcessor::Active);
    EXPECT_FALSE(player.isSilent());
    EXPECT_TRUE(get("ProcessedTracerAudioFileSpectrum").getStringReference().isEmpty());
}

TEST_F(NeuralTracePlayerMatchingTest, CabinetMatchingRunsTheModelAndCombinesBothIrs)
{
    // TraceType is not set here, so the test relies on the player's default including cabinet
    // matching.
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(Ferrox::test::smallModelText(4)))).ok);
    const auto result = match(tone, processed, unprocessed);
    ASSERT_TRUE(result.ok) << result.message.toUTF8();
    EXPECT_NE(printed.find("No resampling required - copying metadata...\n"), std::string::npos);

    const auto spectrum = decode<double>(get("ProcessedTracerAudioFileSpectrum"));
    // One rate and 1025 pairs of doubles: 1 + 2 * 1025 = 2051.
    ASSERT_EQ(spectrum.size(), 2051u);
    EXPECT_EQ(spectrum[0], 44100.0);
    const auto values = decode<float>(get("CompensationSpectrum"));
    ASSERT_EQ(values.size(), 2049u);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }));
    // Starts after the rate, which at 44100 would otherwise win as the largest magnitude.
    EXPECT_GT(std::abs(*std::max_element(values.begin() + 1, values.end(),
                                         [](float a, float b) { return std::abs(a) < std::abs(b); })),
              1e-3f);
    // Matching moved the model stage to 44.1 kHz and back; the model keeps its gate setting.
    EXPECT_EQ(player.getModelStage().getHostRate(), 44100.0);
    EXPECT_FALSE(player.getModelStage().isGateEnabled());

    // The recordings are freed once matched, and read again by the next match.
    EXPECT_EQ(player.getMatchingSamplesHeld(), 0);
    const auto again = match(tone, processed, unprocessed);
    ASSERT_TRUE(again.ok) << again.message.toUTF8();
    const auto rematched = decode<float>(get("CompensationSpectrum"));
    ASSERT_EQ(rematched.size(), 2049u);
    EXPECT_TRUE(std::all_of(rematched.begin(), rematched.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_EQ(player.getMatchingSamplesHeld(), 0);
}

TEST_F(NeuralTracePlayerMatchingTest, AStoredSpectrumAtAnotherRateIsRegriddedAndMayCarrySpareBytes)
{
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(Ferrox::test::smallModelText(5)))).ok);
    std::vector<double> stored(2051, 0.0);
    stored[0] = 48000.0;
    // Fills the first value of each pair with a smooth fall: 1.01 at k = 0, 0.51 at k = 50 and
    // about 0.06 at k = 1024. No bin is silent, so the spectrum is not refused for that reason.
    for (int k = 0; k <= 1024; ++k)
        stored[1 + 2 * static_cast<std::size_t>(k)] = 0.01 + 1.0 / (1.0 + k / 50.0);
    set("ProcessedTracerAudioFileSpectrum", Variant(encode(stored, 7)));
    // With no processed recording given, the match has to use the stored spectrum.
    const auto result = match(tone, "", unprocessed);
    ASSERT_TRUE(result.ok) << result.message.toUTF8();
    EXPECT_NE(printed.find("Resampling required... (from 48000 to 44100)\n"), std::string::npos);
}

struct FailureCase
{
    const char* name;
    const char* traceType;
    const char* storedSpectrum; // "short" (2050 doubles), "silent" or nothing
    const char* toneFile;       // "tone", "short", "silent", "missing"
    const char* processedFile;  // "", "processed", "missing", "middleSilent"
    const char* unprocessedFile;
    const char* message;
    const char* printedLine;
};

// TEST_P needs a parameter source, which the plain fixture lacks; this adds one and keeps the
// files and helpers.
class NeuralTracePlayerMatchingFailures : public NeuralTracePlayerMatchingTest,
                                          public testing::WithParamInterface<FailureCase>
{
};

TEST_P(NeuralTracePlayerMatchingFailures, ReportTheStepAndKeepThePreviousCompensation)
{
    const auto& row = GetParam();
    Ferrox::test::writeWav(folder.child("short.wav"), toFloats(Ferrox::test::noise(1000, 6)), rate);
    Ferrox::test::writeWav(folder.child("silent.wav"), std::vector<float>(rate, 0.0f), rate);
    // The file is silent from 1 s to 3 s of its 4 s. The range set below is a fraction of the
    // length, so 0.25 to 0.75 covers exactly that part, and the noise on both sides must not hide
    // the silence.
    auto middleSilent = Ferrox::test::noise(4 * rate, 7);
    std::fill(middleSilent.begin() + rate, middleSilent.begin() + 3 * rate, 0.0);
    Ferrox::test::writeWav(folder.child("middleSilent.wav"), toFloats(middleSilent), rate);
    set("CabMatchingAudioFileStartTime", Variant(0.25));
    set("CabMatchingAudioFileEndTime", Variant(0.75));

    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(Ferrox::test::smallModelText(8)))).ok);
    set("TraceType", Variant(row.traceType));
    const String previous = encode(std::vector<float> { 44100.0f, 1.0f, 0.5f });
    set("CompensationSpectrum", Variant(previous));
    // One double short of the 2051 that a stored spectrum needs.
    if (std::string(row.storedSpectrum) == "short")
        set("ProcessedTracerAudioFileSpectrum", Variant(encode(std::vector<double>(2050, 1.0))));
    if (std::string(row.storedSpectrum) == "silent")
    {
        std::vector<double> stored(2051, 0.0);
        // The rate is valid, so the row fails on the silence and not on the first value.
        stored[0] = 44100.0;
        set("ProcessedTracerAudioFileSpectrum", Variant(encode(stored)));
    }

    // An empty name stays empty instead of becoming ".wav". "missing" is turned into a path like
    // the others, but no such file is written.
    const auto file = [this](const char* name)
    { return *name == 0 ? std::string() : folder.child(std::string(name) + ".wav"); };
    const auto result = match(file(row.toneFile), file(row.processedFile), file(row.unprocessedFile));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(std::string(result.message.toUTF8()), row.message);
    if (*row.printedLine != 0)
    {
        EXPECT_NE(printed.find(std::string(row.printedLine) + "\n"), std::string::npos) << printed;
    }
    EXPECT_EQ(printed.find("finished"), std::string::npos);
    EXPECT_TRUE(get("CompensationSpectrum").getStringReference() == previous);
    EXPECT_EQ(player.getState(), Ferrox::AudioProcessor::Active);
    // Recordings read before the failing step must be released as well.
    EXPECT_EQ(player.getMatchingSamplesHeld(), 0);
}

// The Amp rows fail in the tone step. The cabinet rows pass a good tone recording, so that step
// succeeds and the failure comes from the later one under test.
INSTANTIATE_TEST_SUITE_P(
    Steps, NeuralTracePlayerMatchingFailures,
    testing::Values(FailureCase { "MissingToneRecording", "Amp", "", "missing", "", "",
                                  "Can't load audio file for tone stack matching", "FILE CAN'T LOAD" },
                    FailureCase { "ShortToneRecording", "Amp", "", "short", "", "",
                                  "Audio file for tone stack matching is shorter than 2048 samples", "" },
                    FailureCase { "SilentToneRecording", "Amp", "", "silent", "", "",
                                  "Audio file for tone stack matching is silent", "" },
                    FailureCase { "MissingProcessedRecording", "AmpCab", "", "tone", "missing", "unprocessed",
                                  "Can't load audio file for matching", "processedTracerAudioFile CAN'T LOAD" },
                    FailureCase { "ProcessedSilentInsideTheRange", "AmpCab", "", "tone", "middleSilent", "unprocessed",
                                  "Audio file for matching is silent", "" },
                    FailureCase { "NoDataForCabinetMatching", "AmpCab", "", "tone", "", "unprocessed",
                                  "Data for cabinet matching does not exist", "" },
                    FailureCase { "StoredSpectrumOf2050Doubles", "StompAmpCab", "short", "tone", "", "unprocessed",
                                  "Incompatible data size for cabinet matching", "" },
                    FailureCase { "SilentStoredSpectrum", "AmpCab", "silent", "tone", "", "unprocessed",
                                  "Data for cabinet matching is silent or invalid", "" },
                    FailureCase { "MissingUnprocessedRecording", "AmpCab", "", "tone", "processed", "missing",
                                  "Can't load audio file for cabinet matching",
                                  "unprocessedTracerAudioFile CAN'T LOAD" }),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(NeuralTracePlayerMatchingTest, ACabinetFailureAfterACaptureKeepsTheNewProcessedSpectrum)
{
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(Ferrox::test::smallModelText(9)))).ok);
    // The processed recording is captured before the unprocessed one is loaded, so its spectrum is
    // already stored when the load fails. The compensation was not set before this match and stays
    // empty.
    const auto result = match(tone, processed, folder.child("missing.wav"));
    EXPECT_EQ(std::string(result.message.toUTF8()), "Can't load audio file for cabinet matching");
    EXPECT_EQ(decode<double>(get("ProcessedTracerAudioFileSpectrum")).size(), 2051u);
    EXPECT_TRUE(get("CompensationSpectrum").getStringReference().isEmpty());
}

TEST_F(NeuralTracePlayerMatchingTest, ASilentModelFailsCabinetMatching)
{
    auto json = Ferrox::test::smallModelJson(10);
    // Zeroes the values but keeps their number, so the model still loads; with the head scale zero
    // as well, its output is silence.
    for (auto& weight : json["weights"])
        weight = 0.0;
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(json.dump()))).ok);
    const auto result = match(tone, processed, unprocessed);
    EXPECT_EQ(std::string(result.message.toUTF8()),
              "Cabinet matching: the model's signal is silent at some frequencies");
    EXPECT_EQ(player.getState(), Ferrox::AudioProcessor::Active);
}

} // namespace
