/*
 * Drives the plug-in through the calls a host makes (prepare, process, release, parameter change,
 * state save and restore) with ordinary, odd and failing input. Each test prepares an instance,
 * feeds it noise through a shared helper and judges the returned peak: NaN means broken output,
 * zero means silence, above zero means sound. Failures are provoked by subclasses whose hooks
 * throw, and are observed through the process-wide logger or the stored restore result. Restore
 * tests build a state from a live processor, feed it back, and tell old from new by the output
 * level and the trace name.
 */
#include "processor/BrevantProfilerAudioProcessor.h"

#include "core/JSON.h"
#include "framework/StateIds.h"
#include "support/MessagePump.h"

#include "models/NeuralTraceFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
namespace P = ProgramParameters;
using Ferrox::String;
using Ferrox::Variant;

// The factory hands back a raw pointer that the caller must delete, so it is wrapped at once.
// Callers that need more than the base interface cast the result themselves.
std::unique_ptr<juce::AudioProcessor> makeProduct()
{
    return std::unique_ptr<juce::AudioProcessor>(createPluginFilter());
}

/** Runs numBlocks blocks of noise and returns the output's peak, or NaN when a sample was not finite. */
float playNoise(juce::AudioProcessor& processor, int blockSize, int numBlocks)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    // The fixed seed makes each call play the same noise from its start, so results are repeatable
    // from run to run.
    juce::Random random(3);
    float peak = 0.0f;
    for (int block = 0; block < numBlocks; ++block)
    {
        // The buffer is refilled for every block because processBlock works in place: after it,
        // the buffer holds output, not input.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(ch, i, 0.5f * random.nextFloat() - 0.25f);
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = buffer.getSample(ch, i);
                // The check comes before the max because std::max(peak, NaN) returns peak and
                // would hide a NaN. An infinity is reported as NaN too, and the remaining blocks
                // are not played.
                if (!std::isfinite(sample))
                    return std::nanf("");
                peak = std::max(peak, std::abs(sample));
            }
    }
    return peak;
}

/** Every rate a host may ask for: the usual ones, those whose ratio to 44.1 kHz is no power of two, and
    fractional ones. */
class ProcessorSampleRateTest : public testing::TestWithParam<double>
{
};

TEST_P(ProcessorSampleRateTest, PreparesAndPlaysFiniteSound)
{
    const double rate = GetParam();
    constexpr int blockSize = 512;
    auto processor = makeProduct();
    processor->setPlayConfigDetails(2, 2, rate, blockSize);
    ASSERT_NO_THROW(processor->prepareToPlay(rate, blockSize));
    const float peak = playNoise(*processor, blockSize, 8);
    EXPECT_TRUE(std::isfinite(peak));
    // A NaN peak fails here as well, since every comparison with NaN is false.
    EXPECT_GT(peak, 0.0f) << "the input reaches the output";
    ASSERT_NO_THROW(processor->releaseResources());

    // Again at the same rate after a release, and at another rate on the same instance.
    ASSERT_NO_THROW(processor->prepareToPlay(rate, 64));
    EXPECT_TRUE(std::isfinite(playNoise(*processor, 64, 4)));
    ASSERT_NO_THROW(processor->prepareToPlay(48000.0, 64));
    EXPECT_TRUE(std::isfinite(playNoise(*processor, 64, 4)));
}

INSTANTIATE_TEST_SUITE_P(Rates, ProcessorSampleRateTest,
                         testing::Values(8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 132300.0,
                                         144000.0, 176400.0, 192000.0, 220500.0, 352800.0, 384000.0, 705600.0, 768000.0,
                                         1234.5678, 123456.789, 1234567.8),
                         [](const testing::TestParamInfo<double>& row)
                         {
                             std::ostringstream text;
                             // The default of six digits would print 1234567.8 as 1.23457e+06,
                             // whose sign is not allowed in a test name. Ten digits keep it whole,
                             // and the replacement below turns it into 1234567_8Hz.
                             text << std::setprecision(10) << row.param << "Hz";
                             auto name = text.str();
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

/** Collects what the plug-in logs while it lives. */
struct CapturedLog : juce::Logger
{
    // The logger is global and JUCE does not take ownership of it. The tests declare the log
    // before the processor, so the processor is destroyed first and can still log while it goes.
    CapturedLog() { juce::Logger::setCurrentLogger(this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override
    {
        // Messages may arrive from any thread that logs, so the list is only appended to and
        // counted under the lock.
        const std::lock_guard<std::mutex> lock(mutex);
        lines.add(message);
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int count(const juce::String& part)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto& line : lines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }
    std::mutex mutex;
    juce::StringArray lines;
};

// Values a host or a broken host may pass: none throws back, and a later sound prepare plays again.
TEST(ProcessorEntryPointsTest, OddRatesAndBlockSizesThrowNothingAndASoundPrepareStillPlays)
{
    // One instance serves all rows, so each prepare also starts from whatever the previous odd one
    // left behind.
    auto processor = makeProduct();
    const struct
    {
        double rate;
        int blockSize;
    } rows[] = { { 0.0, 512 }, { -44100.0, 512 }, { std::nan(""), 512 }, { HUGE_VAL, 512 }, { 1.0e-6, 512 },
                 { 1.0, 512 }, { 48000.0, 0 },    { 48000.0, -1 },       { 48000.0, 1 },    { 1.0e7, 64 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(juce::String(row.rate).toStdString() + " Hz, " + std::to_string(row.blockSize));
        ASSERT_NO_THROW(processor->prepareToPlay(row.rate, row.blockSize));
        // Plays blocks of 16 whatever size was prepared, since a buffer of 0 or -1 samples would
        // test nothing. After the row with block size 1 this also exceeds the prepared size.
        // Silence is accepted here; only the last prepare must give sound.
        EXPECT_TRUE(std::isfinite(playNoise(*processor, 16, 2)));
        ASSERT_NO_THROW(processor->releaseResources());
    }
    ASSERT_NO_THROW(processor->prepareToPlay(48000.0, 256));
    EXPECT_GT(playNoise(*processor, 256, 8), 0.0f);
}

/** The product with a chain that cannot be prepared at one rate, as a failing allocation would leave it. */
struct FailingAtOneRate : BrevantProfilerAudioProcessor
{
    static constexpr float failingRate = 96000.0f;
    void onSampleRateChanged(float newRate) override
    {
        // 96000 is exact in single precision, so the equality is reliable. The throw comes before
        // the base class call, so none of the base's work for the new rate is done.
        if (newRate == failingRate)
            throw std::length_error("no room for the chain");
        BrevantProfilerAudioProcessor::onSampleRateChanged(newRate);
    }
};

TEST(ProcessorEntryPointsTest, APrepareThatFailsIsLoggedOnceAndPassesSilenceUntilOneSucceeds)
{
    CapturedLog log;
    FailingAtOneRate processor;
    processor.setPlayConfigDetails(2, 2, 96000.0, 128);
    for (int again = 0; again < 3; ++again)
    {
        ASSERT_NO_THROW(processor.prepareToPlay(96000.0, 128));
        // Since the noise is processed in place, an untouched buffer would show the input's peak.
        // A NaN would fail too, as it equals nothing.
        EXPECT_EQ(playNoise(processor, 128, 4), 0.0f) << "silence, not the input";
    }
    // The count spans all three failed prepares, so a repeat of the same failure must not log
    // again. The end of the line is the exception's own text.
    EXPECT_EQ(log.count("cannot play at 96000 Hz in blocks of 128 samples, passing silence: no room for the chain"), 1)
        << log.lines.joinIntoString("\n");

    processor.prepareToPlay(48000.0, 128);
    EXPECT_GT(playNoise(processor, 128, 8), 0.0f);
}

/** The product with a parameter and a state save that fail, as a failing allocation would make them. */
struct FailingParameterAndState : BrevantProfilerAudioProcessor
{
    static constexpr int failingParameter = 80;
    void onParameterStored(int index, float value, Ferrox::juce_ext::ProgramWriteScope& writer) override
    {
        // Only values above one half fail; lower ones reach the base class, so the 0.9 set by the
        // test is what triggers the throw.
        if (index == failingParameter && value > 0.5f)
            throw std::bad_alloc();
        BrevantProfilerAudioProcessor::onParameterStored(index, value, writer);
    }
    void onStateRequested(juce::MemoryBlock&) override { throw std::length_error("no room for the state"); }
};

TEST(ProcessorEntryPointsTest, AParameterOrAStateSaveThatFailsIsLoggedAndTheOthersGoOn)
{
    CapturedLog log;
    FailingParameterAndState processor;
    processor.prepareToPlay(48000.0, 128);
    auto* failing = processor.getParameters()[FailingParameterAndState::failingParameter];
    for (int again = 0; again < 3; ++again)
        ASSERT_NO_THROW(failing->setValueNotifyingHost(0.9f));
    // A value that found the worker still building what the prepare posted is stored when the worker is free.
    ASSERT_TRUE(processor.applyPendingParameterChanges());
    EXPECT_EQ(log.count("parameter 80 was not applied"), 1) << log.lines.joinIntoString("\n");
    processor.getParameters()[P::outputLevel]->setValueNotifyingHost(0.25f);
    EXPECT_FLOAT_EQ(processor.getHostValue(P::outputLevel), 0.25f);

    // The block starts with known bytes, so a save that cleared or resized it before failing would
    // show.
    juce::MemoryBlock state("kept", 4);
    ASSERT_NO_THROW(processor.getStateInformation(state));
    EXPECT_EQ(state.toString(), "kept") << "the host's block is left as it was";
    EXPECT_EQ(log.count("the state was not saved: no room for the state"), 1);
    EXPECT_GT(playNoise(processor, 128, 8), 0.0f);
}

/** A state whose amp trace `traceName` carries a compensation response of four samples at `rateHz` and, when
    `model` is not empty, that model file. */
juce::MemoryBlock stateWithAmpTrace(BrevantProfilerAudioProcessor& source, const char* traceName, float rateHz,
                                    const std::string& model = {})
{
    // The first float is the rate and the other four are the samples, encoded together as 20 raw
    // bytes.
    const float values[] = { rateHz, 0.5f, 0.25f, 0.0f, 0.0f };
    Ferrox::Program trace(source.getTraceManager().getTraceTemplate());
    trace.setName(String(traceName));
    trace.setMetadata(String("TraceType"), Variant(String("Amp")));
    trace.setMetadata(String("CompensationSpectrum"), Variant(String(juce::Base64::toBase64(values, sizeof(values)))));
    if (!model.empty())
        trace.setMetadata(String("TraceData"), Variant(String(juce::Base64::toBase64(model.data(), model.size()))));

    Ferrox::Program program(*source.copyCurrentProgram());
    program.setMetadata(StateIds::TracerAmpTrace, Variant(BrevantProfilerAudioProcessor::encodeEmbeddedProgram(trace)));
    // Differs from the 0.25 the tests set on the processor, so the level read after a restore
    // tells which program is in force.
    program.setValue(P::outputLevel, 0.9f);
    Variant json(Variant::Type::object);
    program.writeToJSON(json);
    const auto text = Ferrox::JSON::toString(json).toJuceString();
    // getNumBytesAsUTF8() leaves out the terminating null, so one is added to keep it in the
    // chunk.
    juce::MemoryBlock chunk(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return chunk;
}

TEST(ProcessorStateRestoreTest, ATraceCompensationAtARateOutOfRangeRefusesTheStateAndKeepsTheCurrentOne)
{
    const struct
    {
        float rateHz;
        bool restored;
    } rows[] = { { 44100.0f, true },   { 1.0e-6f, false }, { 0.0f, false },
                 { -48000.0f, false }, { 1.0e9f, false },  { std::nanf(""), false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.rateHz);
        // A new instance per row keeps a trace restored by one row from passing for the result of
        // the next.
        BrevantProfilerAudioProcessor processor;
        processor.prepareToPlay(48000.0, 128);
        processor.getParameters()[P::outputLevel]->setValueNotifyingHost(0.25f);
        const auto chunk = stateWithAmpTrace(processor, "Compensated", row.rateHz);

        ASSERT_NO_THROW(processor.setStateInformation(chunk.getData(), int(chunk.getSize())));
        const auto& result = processor.getLastStateRestoreResult();
        EXPECT_EQ(result.ok, row.restored) << result.message.toStdString();
        EXPECT_FLOAT_EQ(processor.getHostValue(P::outputLevel), row.restored ? 0.9f : 0.25f);
        EXPECT_EQ(processor.getTraceSlotProgram(StateIds::TracerAmpTrace).getName(),
                  String(row.restored ? "Compensated" : "Default"));
        if (!row.restored)
        {
            EXPECT_TRUE(result.message.toJuceString().contains("sample rate")) << result.message.toStdString();
        }
        EXPECT_TRUE(std::isfinite(playNoise(processor, 128, 4)));
    }
}
/** A trace whose model the loader refuses (weights that overflow the network, one beyond single precision, a
    NaN that is no JSON) refuses the whole state: the trace playing stays, and so does what a save names. */
TEST(ProcessorStateRestoreTest, ATraceWhoseModelIsRefusedRefusesTheStateAndKeepsTheCurrentTrace)
{
    auto overflowing = Ferrox::test::smallModelJson(8);
    // Each weight is finite, just under the single-precision limit of about 3.4e38, but adding two
    // of them gives infinity. The fault therefore shows only when the network runs.
    overflowing["weights"] = std::vector<float>(overflowing["weights"].size(), 3.0e38f);
    auto beyondFloat = Ferrox::test::smallModelJson(8);
    // Fits a double, so the JSON stays valid, but exceeds the largest float.
    beyondFloat["weights"][0] = 1.0e39;
    auto withNaN = Ferrox::test::smallModelJson(8);
    // A marker whose printed form is known: the seven characters "12345.0" are swapped for NaN in
    // the finished text. If the marker were not found, replace() would throw.
    withNaN["weights"][0] = 12345.0;
    auto nanText = withNaN.dump();
    nanText.replace(nanText.find("12345.0"), 7, "NaN");
    const struct
    {
        const char* name;
        std::string model;
        const char* reason; // null: any reason of the loader's
    } rows[] = { { "Overflowing", overflowing.dump(), "Model output is not finite on the test signal" },
                 { "BeyondSinglePrecision", beyondFloat.dump(), nullptr },
                 { "LiteralNaN", nanText, "Model data is not valid JSON" } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto product = makeProduct();
        auto& processor = dynamic_cast<BrevantProfilerAudioProcessor&>(*product);
        processor.prepareToPlay(48000.0, 128);
        const auto good = stateWithAmpTrace(processor, "Good", 44100.0f, Ferrox::test::smallModelText(7));
        processor.setStateInformation(good.getData(), int(good.getSize()));
        ASSERT_TRUE(processor.getLastStateRestoreResult().ok)
            << processor.getLastStateRestoreResult().message.toStdString();
        // The good state carried 0.9, as the refused one does, so the level is moved to 0.25 to
        // make the two outcomes differ.
        processor.getParameters()[P::outputLevel]->setValueNotifyingHost(0.25f);

        const auto refused = stateWithAmpTrace(processor, "Refused", 44100.0f, row.model);
        ASSERT_NO_THROW(processor.setStateInformation(refused.getData(), int(refused.getSize())));
        const auto& result = processor.getLastStateRestoreResult();
        EXPECT_FALSE(result.ok);
        const auto message = result.message.toStdString();
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(message.rfind("the trace \"Refused\" of TracerAmpTrace cannot play: ", 0), 0u) << message;
        if (row.reason != nullptr)
        {
            EXPECT_TRUE(message.ends_with(row.reason)) << message;
        }
        EXPECT_EQ(processor.getTraceSlotProgram(StateIds::TracerAmpTrace).getName(), String("Good"));
        EXPECT_FLOAT_EQ(processor.getHostValue(P::outputLevel), 0.25f);
        EXPECT_TRUE(std::isfinite(playNoise(processor, 128, 4)));

        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        // Restoring the save into a second instance shows that it names the kept trace and that
        // the saved data is itself accepted.
        BrevantProfilerAudioProcessor reopened;
        reopened.setStateInformation(saved.getData(), int(saved.getSize()));
        ASSERT_TRUE(reopened.getLastStateRestoreResult().ok);
        EXPECT_EQ(reopened.getTraceSlotProgram(StateIds::TracerAmpTrace).getName(), String("Good"));
    }
}
} // namespace
