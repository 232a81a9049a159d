/*
 * Builds model files as JSON in memory, loads them, and checks what the loader refuses and what
 * the loaded network computes. Helpers derive the weight count from an architecture, fill it with
 * seeded random values and feed a signal through the model in blocks of chosen lengths. Many tests
 * make two models from one seed and demand bit-identical output, so neither block boundaries nor
 * buffer handling may influence a sample. A model carries its histories and gain smoothers from
 * one run to the next, so tests use fresh models, or settle or reset them, before comparing.
 */
#include "core/NeuralTraceModel.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{
using Ferrox::NeuralTraceModel;
using Json = nlohmann::json;

// Must agree with the "samplerate" that modelJson writes, since sine and the sample counts in the
// tests are worked out from it.
constexpr double sampleRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// The parts of a layer array that the tests vary. The helpers fix the rest: condition size 1, Tanh
// activation and no gating.
struct ArraySpec
{
    int inputSize;
    int headSize;
    int channels;
    int kernelSize;
    std::vector<int> dilations;
    bool headBias;
};

// Gets the count from the loader's own architecture check, so the tests need no second formula.
// Because checkArchitecture also validates, this is for architectures that are meant to be valid.
std::uint64_t weightCount(const std::vector<ArraySpec>& arrays, int preIr = 0, int postIr = 0)
{
    std::vector<NeuralTraceModel::LayerArrayParams> params;
    for (const auto& a : arrays)
        params.push_back({ static_cast<std::uint64_t>(a.inputSize), 1, static_cast<std::uint64_t>(a.headSize),
                           static_cast<std::uint64_t>(a.channels), static_cast<std::uint64_t>(a.kernelSize),
                           std::vector<std::int64_t>(a.dilations.begin(), a.dilations.end()), a.headBias });
    return NeuralTraceModel::checkArchitecture(params, static_cast<std::uint64_t>(preIr),
                                               static_cast<std::uint64_t>(postIr));
}

// The generator is seeded on each call, so equal arguments give equal values. Tests rely on this
// to build two identical models without sharing anything between them.
std::vector<float> randomValues(std::size_t count, unsigned seed, float scale)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> distribution(-scale, scale);
    std::vector<float> values(count);
    for (auto& value : values)
        value = distribution(random);
    return values;
}

// Writes a complete model that should load whenever the weight count fits. The weights must
// already be in file order, including the impulse responses. A zero impulse length leaves its key
// out altogether, so the usual case also covers files without these keys.
Json modelJson(const std::vector<ArraySpec>& arrays, const std::vector<float>& weights, int preIr = 0, int postIr = 0)
{
    Json layers = Json::array();
    for (const auto& a : arrays)
        layers.push_back({ { "input_size", a.inputSize },
                           { "condition_size", 1 },
                           { "head_size", a.headSize },
                           { "channels", a.channels },
                           { "kernel_size", a.kernelSize },
                           { "dilations", a.dilations },
                           { "activation", "Tanh" },
                           { "gated", false },
                           { "head_bias", a.headBias } });
    Json config = { { "layers", layers }, { "head_scale", 0.02 } };
    if (preIr > 0)
        config["pre_ir_size"] = preIr;
    if (postIr > 0)
        config["post_ir_size"] = postIr;
    return { { "version", "0.5.1" },
             { "architecture", "WaveNet" },
             { "config", config },
             { "weights", weights },
             { "samplerate", 48000 } };
}

// Two arrays as the common 16/8-channel captures, smaller: 6 then 4 channels.
const std::vector<ArraySpec> smallNetwork { { 1, 4, 6, 3, { 1, 2, 4, 8, 16 }, false },
                                            { 6, 1, 4, 3, { 1, 2, 4 }, true } };

// Gives a model with reproducible weights in -0.4 to 0.4. Two calls with the same arguments return
// independent models that must behave identically, including the fade-in from their fresh state.
std::unique_ptr<NeuralTraceModel> makeModel(const std::vector<ArraySpec>& arrays, unsigned seed, int preIr = 0,
                                            int postIr = 0)
{
    return Ferrox::createNeuralTraceModel(
        modelJson(arrays, randomValues(weightCount(arrays, preIr, postIr), seed, 0.4f), preIr, postIr));
}

std::vector<double> noise(std::size_t length, unsigned seed, double amplitude = 0.5)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> distribution(-amplitude, amplitude);
    std::vector<double> signal(length);
    for (auto& sample : signal)
        sample = distribution(random);
    return signal;
}

std::vector<double> sine(std::size_t length, double frequencyHz, double amplitude)
{
    std::vector<double> signal(length);
    // The start phase of 0.3 keeps the first sample away from zero.
    for (std::size_t t = 0; t < length; ++t)
        signal[t] = amplitude * std::sin(2.0 * pi * frequencyHz * static_cast<double>(t) / sampleRate + 0.3);
    return signal;
}

struct RunOptions
{
    int mode = 0;
    bool gate = false;
    // Goes to process twice, as both of its gain arguments, so a gain of 0.5 here is applied at
    // two places.
    float gain = 1.0f;
};

// Feeds the whole input through the model, cycling through blockLengths and cutting the last block
// to what remains: lengths { 3 } over 8 samples give calls of 3, 3 and 2. The list must not be
// empty and must contain a length above zero, or the loop cannot advance. The model is not reset
// first, so a second run continues where the first stopped.
std::vector<double> run(NeuralTraceModel& model, const std::vector<double>& input,
                        const std::vector<std::size_t>& blockLengths, RunOptions options = {})
{
    std::vector<double> output(input.size());
    std::size_t position = 0;
    for (std::size_t block = 0; position < input.size(); ++block)
    {
        const auto n = std::min(blockLengths[block % blockLengths.size()], input.size() - position);
        model.process(input.data() + position, output.data() + position, static_cast<unsigned>(n), options.mode,
                      options.gate, options.gain, options.gain, -92.0f);
        position += n;
    }
    return output;
}

// Brings both gain smoothers to 1 (a fresh model fades in over 50 ms), then clears every history.
void settle(NeuralTraceModel& model)
{
    (void)run(model, std::vector<double>(2400, 0.0), { 512 });
    // Has to come after the silent run, and relies on reset keeping the gains just reached:
    // GainsFadeInOver50msFromMinus60dB compares a settled model with a fresh one.
    model.reset();
}

// Covers 2 * halfWidth samples from centre - halfWidth on. The indices are unsigned, so centre
// must be at least halfWidth; rms(signal, 24, 24) reads samples 0 to 47, which is exactly one
// period of a 1 kHz tone at 48 kHz.
double rms(const std::vector<double>& signal, std::size_t centre, std::size_t halfWidth)
{
    double sum = 0.0;
    for (std::size_t t = centre - halfWidth; t < centre + halfWidth; ++t)
        sum += signal[t] * signal[t];
    return std::sqrt(sum / static_cast<double>(2 * halfWidth));
}

// Turns the outcome of loading into text, so one comparison covers success and each kind of
// refusal. Only std::runtime_error is caught: an exception of another type, such as one from the
// JSON library, escapes and fails the test.
std::string loadError(const Json& json)
{
    try
    {
        (void)Ferrox::createNeuralTraceModel(json);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "(loaded)";
}

//==============================================================================
TEST(NeuralTraceModelTest, TheCommonArchitectureTakes13802Weights)
{
    const std::vector<ArraySpec> common { { 1, 8, 16, 3, { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 }, false },
                                          { 16, 1, 8, 3, { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 }, true } };
    // The first array takes 16 for its input, 10 layers of 784 + 16 + 272 (convolution with bias,
    // mixin, 1x1 with bias) and 128 for its head: 10864. The second takes 128 + 10 * (200 + 8 +
    // 72) + 9 = 2937, the 9 including the head bias. The head scale adds one more, giving 13802.
    ASSERT_EQ(weightCount(common), 13802u);
    EXPECT_NO_THROW((void)Ferrox::createNeuralTraceModel(modelJson(common, randomValues(13802, 1, 0.1f))));
    EXPECT_EQ(loadError(modelJson(common, randomValues(13801, 1, 0.1f))), "Parameter weights mismatch");
    EXPECT_EQ(loadError(modelJson(common, randomValues(13803, 1, 0.1f))), "Parameter weights mismatch");
}

//==============================================================================
struct LoaderErrorCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in its list.
    const char* name;
    // Breaks a model that was valid until then. It gets the whole document by reference and may
    // even replace the root.
    std::function<void(Json&)> mutate;
    const char* message;
};

class NeuralTraceModelLoaderErrors : public testing::TestWithParam<LoaderErrorCase>
{
};

// Some changes break two rules at once, and the message then fixes the order of the checks.
// ChannelsNotChained, for example, also alters the number of weights needed, yet the channel
// mismatch must be reported, so the architecture is checked before the weight count.
TEST_P(NeuralTraceModelLoaderErrors, ReportTheFirstBrokenRule)
{
    auto json = modelJson(smallNetwork, randomValues(weightCount(smallNetwork), 2, 0.3f));
    GetParam().mutate(json);
    EXPECT_EQ(loadError(json), GetParam().message);
}

// Returns a reference into the document, so assigning through it edits the model. The non-const
// operator[] creates missing entries as null instead of failing, so an index past the last layer
// would silently add one.
Json& layer(Json& json, int index = 0)
{
    return json["config"]["layers"][static_cast<std::size_t>(index)];
}

// The cases run from missing keys and wrong types through single values to rules that link arrays,
// then size limits, weight counts and the trial run. Two pairs look alike but stop at different
// stages: 1.0e300 does not fit a float at all, while 3.0e38 does and only fails once the network
// computes with it. A size of 1.0e300 fits no integer type, so it has to be refused before it is
// converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, NeuralTraceModelLoaderErrors,
    testing::Values(
        LoaderErrorCase { "RootNotAnObject", [](Json& j) { j = Json::array(); }, "type must be object, but is array" },
        LoaderErrorCase { "NoVersion", [](Json& j) { j.erase("version"); }, "Model file has no \"version\"" },
        LoaderErrorCase { "NoArchitecture", [](Json& j) { j.erase("architecture"); },
                          "Model file has no \"architecture\"" },
        LoaderErrorCase { "NoConfig", [](Json& j) { j.erase("config"); }, "Model file has no \"config\"" },
        LoaderErrorCase { "NoWeights", [](Json& j) { j.erase("weights"); }, "Model file has no \"weights\"" },
        LoaderErrorCase { "VersionNotText", [](Json& j) { j["version"] = 5; }, "type must be string, but is number" },
        LoaderErrorCase { "UnsupportedVersion", [](Json& j) { j["version"] = "0.6.0"; },
                          "Model config is an unsupported version" },
        LoaderErrorCase { "WeightsNotAnArray", [](Json& j) { j["weights"] = Json::object(); },
                          "type must be array, but is object" },
        LoaderErrorCase { "WeightNotANumber", [](Json& j) { j["weights"][3] = "x"; },
                          "type must be number, but is string" },
        LoaderErrorCase { "WeightBeyondFloat", [](Json& j) { j["weights"][3] = 1.0e300; },
                          "Model value out of single-precision range" },
        LoaderErrorCase { "UnknownArchitecture", [](Json& j) { j["architecture"] = "LSTM"; },
                          "Unrecognized architecture" },
        LoaderErrorCase { "NoLayers", [](Json& j) { j["config"].erase("layers"); }, "type must be array, but is null" },
        LoaderErrorCase { "DilationsNotAnArray", [](Json& j) { layer(j)["dilations"] = 2; },
                          "type must be array, but is number" },
        LoaderErrorCase { "HeadBiasNotBoolean", [](Json& j) { layer(j)["head_bias"] = 1; },
                          "type must be boolean, but is number" },
        LoaderErrorCase { "NoChannels", [](Json& j) { layer(j).erase("channels"); },
                          "type must be number, but is null" },
        LoaderErrorCase { "NegativeSize", [](Json& j) { layer(j)["kernel_size"] = -3; },
                          "Model sizes must not be negative" },
        LoaderErrorCase { "Gated", [](Json& j) { layer(j, 1)["gated"] = true; },
                          "Current implementation does not support gated layers" },
        LoaderErrorCase { "NotTanh", [](Json& j) { layer(j)["activation"] = "ReLU"; },
                          "Current implementation only supports Tanh activation" },
        LoaderErrorCase { "NoActivation", [](Json& j) { layer(j).erase("activation"); },
                          "type must be string, but is null" },
        LoaderErrorCase { "NoHeadScale", [](Json& j) { j["config"].erase("head_scale"); },
                          "type must be number, but is null" },
        LoaderErrorCase { "NoArrays", [](Json& j) { j["config"]["layers"] = Json::array(); },
                          "Model has no layer arrays" },
        LoaderErrorCase { "NoDilations", [](Json& j) { layer(j, 1)["dilations"] = Json::array(); },
                          "Layer array has no dilations" },
        LoaderErrorCase { "ZeroKernel", [](Json& j) { layer(j)["kernel_size"] = 0; },
                          "Layer array sizes and dilations must be at least 1" },
        LoaderErrorCase { "ZeroDilation", [](Json& j) { layer(j)["dilations"][2] = 0; },
                          "Layer array sizes and dilations must be at least 1" },
        LoaderErrorCase { "ZeroChannels", [](Json& j) { layer(j)["channels"] = 0; },
                          "Layer array sizes and dilations must be at least 1" },
        LoaderErrorCase { "ChannelsNotChained", [](Json& j) { layer(j, 1)["channels"] = 5; },
                          "layer channels mismatch" },
        LoaderErrorCase { "FirstInputNotMono", [](Json& j) { layer(j)["input_size"] = 2; },
                          "Layer array input size does not match its input" },
        LoaderErrorCase { "InputNotChained", [](Json& j) { layer(j, 1)["input_size"] = 4; },
                          "Layer array input size does not match its input" },
        LoaderErrorCase { "ConditionNotMono", [](Json& j) { layer(j, 1)["condition_size"] = 2; },
                          "Layer array condition size must be 1" },
        LoaderErrorCase { "LastHeadNotMono", [](Json& j) { layer(j, 1)["head_size"] = 2; },
                          "Last layer array head size must be 1" },
        LoaderErrorCase { "HugeChannels", [](Json& j) { layer(j)["channels"] = 100000; },
                          "Model exceeds the supported size" },
        LoaderErrorCase { "HugeSizeAsFloat", [](Json& j) { layer(j)["kernel_size"] = 1.0e300; },
                          "Model exceeds the supported size" },
        LoaderErrorCase { "HugeDilation", [](Json& j) { layer(j)["dilations"][0] = 1000000; },
                          "Model exceeds the supported size" },
        LoaderErrorCase { "ReceptiveSpanBeyondTheBuffers",
                          [](Json& j) {
                              // With kernel size 3 each layer reaches back 2 * 20000 = 40000
                              // samples. One such layer would stay below the 65536 that
                              // BlockLengthIsLimitedByTheReceptiveSpan works with, but the two add
                              // up to 80000.
                              layer(j)["dilations"] = { 20000, 20000 };
                          },
                          "Model exceeds the supported size" },
        LoaderErrorCase { "HugeImpulseResponse", [](Json& j) { j["config"]["pre_ir_size"] = 1.0e12; },
                          "Model exceeds the supported size" },
        LoaderErrorCase { "OneWeightMissing", [](Json& j) { j["weights"].erase(j["weights"].size() - 1); },
                          "Parameter weights mismatch" },
        LoaderErrorCase { "ImpulseResponseWithoutItsWeights", [](Json& j) { j["config"]["post_ir_size"] = 8; },
                          "Parameter weights mismatch" },
        LoaderErrorCase { "ZeroSampleRate", [](Json& j) { j["samplerate"] = 0; },
                          "Model sample rate must be between 8000 and 384000 Hz" },
        LoaderErrorCase { "WeightsThatOverflow",
                          [](Json& j) { j["weights"] = std::vector<float>(j["weights"].size(), 3.0e38f); },
                          "Model output is not finite on the test signal" }),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NeuralTraceModelTest, AcceptsOptionalAndUnknownKeys)
{
    auto json = modelJson(smallNetwork, randomValues(weightCount(smallNetwork), 3, 0.3f));
    // Without a rate the model falls back to 48000, which the last check of this test reads.
    json.erase("samplerate");
    json["version"] = "0.5.0";
    json["validation_loss"] = 0.01;
    json["pre_ir_size"] = 64; // only inside "config" counts
    json["metadata"] = { { "name", "test" } };
    // A missing "gated" counts as false, whereas a missing "channels" or "activation" is an error
    // in the cases above.
    layer(json).erase("gated");
    layer(json, 1)["channels"] = 4.0; // any JSON number is a size
    std::unique_ptr<NeuralTraceModel> model;
    ASSERT_NO_THROW(model = Ferrox::createNeuralTraceModel(json));
    EXPECT_EQ(model->getSampleRate(), 48000.0f);
}

//==============================================================================
struct VersionCase
{
    const char* name;
    const char* version;
    bool accepted;
};

// Empty, because its one purpose is to bind the test below to its parameter type.
class NeuralTraceModelVersions : public testing::TestWithParam<VersionCase>
{
};

// Each case goes through the model file's text, as a trainer would have written it.
TEST_P(NeuralTraceModelVersions, AcceptEveryReleaseOfTheLayoutAndNoOther)
{
    auto json = modelJson(smallNetwork, randomValues(weightCount(smallNetwork), 2, 0.3f));
    json["version"] = GetParam().version;
    // The comparison goes character by character, so "0.5.12" sorts before "0.5.2" and gets no
    // metadata, while "0.5.2b" and "0.6.0" do get it. The extra block must not affect whether a
    // file loads.
    if (std::string(GetParam().version) >= "0.5.2")
        json["metadata"] = { { "date", { { "year", 2024 } } }, { "loudness", -20.5 } };
    // Writing and parsing again makes the loader see number types as the parser picks them, not as
    // the test built them.
    const auto fromText = Json::parse(json.dump(2));
    EXPECT_EQ(loadError(fromText), GetParam().accepted ? "(loaded)" : "Model config is an unsupported version");
}

// The accepted form is "0.5." followed by digits to the end. "0.5.12" shows that more than one
// digit is fine; "0.5", "0.5." and "0.5.2b" show that the last part must be present and purely
// numeric.
INSTANTIATE_TEST_SUITE_P(Releases, NeuralTraceModelVersions,
                         testing::Values(VersionCase { "V050", "0.5.0", true }, VersionCase { "V051", "0.5.1", true },
                                         VersionCase { "V052", "0.5.2", true }, VersionCase { "V053", "0.5.3", true },
                                         VersionCase { "V054", "0.5.4", true }, VersionCase { "V0512", "0.5.12", true },
                                         VersionCase { "V060", "0.6.0", false }, VersionCase { "V040", "0.4.0", false },
                                         VersionCase { "V05", "0.5", false }, VersionCase { "V05Dot", "0.5.", false },
                                         VersionCase { "V05Beta", "0.5.2b", false },
                                         VersionCase { "V150", "1.5.0", false }),
                         [](const auto& row) { return std::string(row.param.name); });

struct RateKeyCase
{
    const char* name;
    // Adds the rate keys under test to a model that has none.
    std::function<void(Json&)> setRate;
    float expectedRate;
};

class NeuralTraceModelRateKeys : public testing::TestWithParam<RateKeyCase>
{
};

TEST_P(NeuralTraceModelRateKeys, ReadEitherSpellingWithSamplerateFirst)
{
    auto json = modelJson(smallNetwork, randomValues(weightCount(smallNetwork), 2, 0.3f));
    // The key written by modelJson has to go first, or it would win over "sample_rate" and hide
    // what the case sets.
    json.erase("samplerate");
    GetParam().setRate(json);
    const auto model = Ferrox::createNeuralTraceModel(Json::parse(json.dump()));
    EXPECT_EQ(model->getSampleRate(), GetParam().expectedRate);
}

// The last two cases sit exactly on the limits, so both 8000 and 384000 are valid;
// RefusesRatesOutsideEightTo384Kilohertz tries one step beyond each.
INSTANTIATE_TEST_SUITE_P(
    Keys, NeuralTraceModelRateKeys,
    testing::Values(RateKeyCase { "Neither", [](Json&) {}, 48000.0f },
                    RateKeyCase { "Samplerate", [](Json& j) { j["samplerate"] = 44100; }, 44100.0f },
                    RateKeyCase { "SampleRateWithUnderscore", [](Json& j) { j["sample_rate"] = 44100.0; }, 44100.0f },
                    RateKeyCase { "BothSamplerateWins",
                                  [](Json& j)
                                  {
                                      j["sample_rate"] = 96000;
                                      j["samplerate"] = 44100;
                                  },
                                  44100.0f },
                    RateKeyCase { "Lowest", [](Json& j) { j["sample_rate"] = 8000; }, 8000.0f },
                    RateKeyCase { "Highest", [](Json& j) { j["samplerate"] = 384000; }, 384000.0f }),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NeuralTraceModelTest, RefusesRatesOutsideEightTo384Kilohertz)
{
    auto json = modelJson(smallNetwork, randomValues(weightCount(smallNetwork), 2, 0.3f));
    for (const double rate : { 7999.0, 384001.0, -44100.0, 1.0e30 })
    {
        json["samplerate"] = rate;
        // Requires just a refusal for these rates; the exact message is checked for 7999 alone.
        EXPECT_NE(loadError(json), "(loaded)") << rate;
    }
    json["samplerate"] = 7999.0;
    EXPECT_EQ(loadError(json), "Model sample rate must be between 8000 and 384000 Hz");
    json.erase("samplerate");
    // The alternative spelling gets the same type check: a number written as text is not
    // converted.
    json["sample_rate"] = "44100";
    EXPECT_EQ(loadError(json), "type must be number, but is string");
}

//==============================================================================
TEST(NeuralTraceModelTest, HistoryIsSizedFromEachLayersHistoryAndTheBlockLength)
{
    const std::vector<ArraySpec> common { { 1, 8, 16, 3, { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 }, false },
                                          { 16, 1, 8, 3, { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 }, true } };
    auto model = Ferrox::createNeuralTraceModel(modelJson(common, randomValues(13802, 1, 0.1f)));
    // Each layer holds its own history (2 x dilation; 2046 per array) and then 1024 columns (twice the
    // 512-sample block, and the longest layer history), on 16 and 8 rows; plus weights and block buffers.
    const auto historyBytes = [](std::size_t columns)
    { return (16 + 8) * (2046 + 10 * columns) * sizeof(float); };
    // In numbers, 24 rows * (2046 + 10 * 1024) columns * 4 bytes = 1179456 bytes. The upper bound
    // allows 256 KiB more, which has to hold the 13802 weights (55208 bytes as floats) and the
    // block buffers.
    EXPECT_GE(model->getTensorBytes(), historyBytes(1024));
    EXPECT_LT(model->getTensorBytes(), historyBytes(1024) + 256 * 1024);

    model->prepare(4096); // 2 x 4096 columns
    // Only the 1024 grows, to 8192; the 2046 columns of history depend on the dilations alone.
    // That gives 24 * (2046 + 81920) * 4 = 8060736 bytes, with a wider margin because the block
    // buffers grow too.
    EXPECT_GE(model->getTensorBytes(), historyBytes(8192));
    EXPECT_LT(model->getTensorBytes(), historyBytes(8192) + 1024 * 1024);
}

TEST(NeuralTraceModelTest, ATwinSharesTheWeightsAndKeepsItsOwnHistory)
{
    const auto first = noise(6144, 31);
    const auto second = noise(6144, 32);
    auto reference = makeModel(smallNetwork, 33, 5, 7);
    const auto expectedFirst = run(*reference, first, { 256 });
    // Needs a model of its own: the reference has already heard the first signal and finished its
    // fade-in, while the twin below starts fresh.
    const auto expectedSecond = run(*makeModel(smallNetwork, 33, 5, 7), second, { 256 });

    // Interleaved blocks: a history shared between the two would mix the signals.
    auto left = makeModel(smallNetwork, 33, 5, 7);
    // Taken before left has processed anything, so both start the same fade-in as the two
    // reference runs.
    auto right = left->createTwin();
    EXPECT_EQ(right->getWeightBytes(), left->getWeightBytes());
    EXPECT_EQ(right->getMaximumBlockSize(), left->getMaximumBlockSize());
    std::vector<double> outFirst(first.size()), outSecond(second.size());
    for (std::size_t position = 0; position < first.size(); position += 256)
    {
        left->process(first.data() + position, outFirst.data() + position, 256, 0, false, 1.0f, 1.0f, -92.0f);
        right->process(second.data() + position, outSecond.data() + position, 256, 0, false, 1.0f, 1.0f, -92.0f);
    }
    EXPECT_EQ(outFirst, expectedFirst);
    EXPECT_EQ(outSecond, expectedSecond);

    // New weights for one leave the other with the ones they shared.
    left->setWeights(randomValues(weightCount(smallNetwork, 5, 7), 34, 0.4f));
    // Right and reference have heard different signals, so their histories are cleared. Both are
    // past the fade-in, having run 6144 samples, so their gains agree and equal weights must give
    // equal output. If setWeights wrote into the shared weights, right would now sound like left.
    right->reset();
    reference->reset();
    EXPECT_EQ(run(*right, first, { 256 }), run(*reference, first, { 256 }));
}

TEST(NeuralTraceModelTest, RefusesWeightsThatAreNotFiniteAndKeepsItsOwn)
{
    const auto input = noise(4000, 35);
    auto reference = makeModel(smallNetwork, 36);
    const auto expected = run(*reference, input, { 256 });
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() })
    {
        auto model = makeModel(smallNetwork, 36);
        auto weights = randomValues(weightCount(smallNetwork), 37, 0.4f);
        // The count stays correct and only one value in the middle is bad, so the check has to
        // look through the whole list.
        weights[weights.size() / 2] = bad;
        try
        {
            model->setWeights(weights);
            // Reached when setWeights does not throw; without it, accepting the value would go
            // unnoticed here.
            ADD_FAILURE() << "accepted " << bad;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "Model weights are not finite");
        }
        // Exact equality means that the refused call changed nothing: setWeights has to check the
        // values before it replaces any. A half-copied list would already alter the output.
        EXPECT_EQ(run(*model, input, { 256 }), expected);
    }
}

TEST(NeuralTraceModelTest, PreparingBetweenBlocksKeepsTheOutput)
{
    const auto input = noise(20000, 21);
    auto reference = makeModel(smallNetwork, 22);
    const auto expected = run(*reference, input, { 256 });

    auto model = makeModel(smallNetwork, 22);
    std::vector<double> output(input.size());
    std::size_t position = 0;
    // Sizes go up and down, so the buffers are enlarged and asked to shrink while the network
    // holds live history.
    for (const std::size_t blockSize : { 256, 64, 4096, 1, 700, 10000 })
    {
        model->prepare(blockSize);
        // Three times the prepared size goes into a single call, so process must split long input
        // itself. The calls take 768, 192, 12288, 3 and 2100 samples, 15351 together, and the last
        // is cut from 30000 to the remaining 4649. The whole input is thus covered.
        const auto n = std::min(blockSize * 3, input.size() - position);
        model->process(input.data() + position, output.data() + position, static_cast<unsigned>(n), 0, false, 1.0f,
                       1.0f, -92.0f);
        position += n;
    }
    output.resize(position);
    EXPECT_EQ(output, std::vector<double>(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(position)));
}

//==============================================================================
TEST(NeuralTraceModelTest, MatchesAHandComputedNetwork)
{
    // One array: 2 channels, kernel 2, dilations 1 and 2, head bias. The expected values were
    // worked out sample by sample in double precision (tanh, then the 15 Hz high-pass).
    const std::vector<ArraySpec> tiny { { 1, 1, 2, 2, { 1, 2 }, true } };
    // The list shows the order in which the loader takes weights: input rechannel, then for each
    // layer convolution, bias, mixin and 1x1 with bias, and finally the head. The total is 2 + 2 *
    // 18 + 3 + 1 = 42. Swapping two groups of equal size would still load, and only the expected
    // output would reveal it.
    const std::vector<float> weights { 0.5f,  -0.3f,                                            // rechannel
                                       0.2f,  0.7f,  -0.4f, 0.1f,  0.3f,  -0.6f,  0.5f,  0.25f, // conv (out, in, tap)
                                       0.05f, -0.1f, 0.9f,  -0.2f,                              // conv bias, mixin
                                       0.6f,  -0.3f, 0.2f,  0.4f,  0.01f, -0.02f,               // 1x1 and bias
                                       -0.5f, 0.3f,  0.8f,  -0.2f, 0.1f,  0.4f,   -0.7f, 0.6f,  -0.03f,
                                       0.08f, 0.15f, 0.35f, -0.1f, 0.5f,  0.3f,   -0.8f, 0.04f, 0.0f, // second layer
                                       1.2f,  -0.9f, 0.1f, // head rechannel, bias
                                       0.7f };             // head scale
    ASSERT_EQ(weights.size(), weightCount(tiny));
    auto json = modelJson(tiny, weights);
    json["config"]["head_scale"] = 99.0; // replaced by the value in the weights
    auto model = Ferrox::createNeuralTraceModel(json);
    // Without this, the first samples would be scaled by about 0.001 twice, since a fresh model is
    // still fading in.
    settle(*model);

    const std::vector<double> input { 1.0, -0.5, 0.25, 0.8, 0.0, -1.0, 0.3, 0.6 };
    const std::vector<double> expected { 1.208496916,  -0.424550806, -0.463905346, 1.356663322,
                                         -0.071153953, -1.495661598, 0.294700848,  1.487492693 };
    // Blocks of 3, 3 and 2 samples, so the layer with dilation 2 has to fetch history across both
    // boundaries.
    const auto output = run(*model, input, { 3 });
    for (std::size_t t = 0; t < input.size(); ++t)
        EXPECT_NEAR(output[t], expected[t], 2.0e-6) << "sample " << t;
}

TEST(NeuralTraceModelTest, OnlyTheHeadScaleInTheWeightsScalesTheOutput)
{
    const auto weights = randomValues(weightCount(smallNetwork), 4, 0.4f);
    auto json = modelJson(smallNetwork, weights);
    auto reference = Ferrox::createNeuralTraceModel(json);
    json["config"]["head_scale"] = 123.0;
    auto configScaled = Ferrox::createNeuralTraceModel(json);
    // The head scale is the last weight here because this network has no output impulse response;
    // otherwise the response's taps would follow it.
    json["weights"][weights.size() - 1] = 2.0f * weights.back();
    auto weightScaled = Ferrox::createNeuralTraceModel(json);

    const auto input = noise(1000, 5);
    const auto expected = run(*reference, input, { 256 });
    EXPECT_EQ(run(*configScaled, input, { 256 }), expected);
    const auto doubled = run(*weightScaled, input, { 256 });
    // Doubling the scale doubles whatever follows the network linearly. The tolerance has an
    // absolute part for samples near zero and a relative part for large ones, unlike the exact
    // match above for the ignored config value.
    for (std::size_t t = 0; t < input.size(); ++t)
        ASSERT_NEAR(doubled[t], 2.0 * expected[t], 1.0e-6 * (1.0 + std::abs(expected[t])));
}

//==============================================================================
class NeuralTraceModelBlockSplits : public testing::TestWithParam<int>
{
};

TEST_P(NeuralTraceModelBlockSplits, GiveTheSameOutputAsOneBlock)
{
    const int mode = GetParam();
    const auto input = noise(3000, 6);
    auto reference = makeModel(smallNetwork, 7);
    // One call with 3000 samples, more than the 512 a new model is sized for, so the reference is
    // itself split inside process.
    const auto whole = run(*reference, input, { input.size() }, { mode });
    // The mixed list repeats every 587 samples, which puts short and long blocks at changing
    // positions.
    for (const auto& split :
         std::vector<std::vector<std::size_t>> { { 1 }, { 7 }, { 64 }, { 512 }, { 1, 7, 64, 512, 3 } })
    {
        auto model = makeModel(smallNetwork, 7);
        // The first 2400 samples fall into the fade-in, so exact equality also demands that the
        // gains advance per sample and not per block.
        EXPECT_EQ(run(*model, input, split, { mode }), whole) << "mode " << mode << ", first block " << split[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, NeuralTraceModelBlockSplits, testing::Values(0, 1, 2, 3, 4, 5),
                         [](const auto& row) { return "Mode" + std::to_string(row.param); });

TEST(NeuralTraceModelTest, RewindingTheLayerBuffersKeepsTheHistory)
{
    // 140000 samples rewind the layer buffers many times, at different moments for each split.
    const auto input = noise(140000, 8);
    auto reference = makeModel(smallNetwork, 9);
    const auto expected = run(*reference, input, { 512 });

    auto bigBlocks = makeModel(smallNetwork, 9);
    // Gives each layer 2 * 8192 columns in place of 1024, so this model rewinds far less often
    // than the reference.
    bigBlocks->prepare(8192);
    EXPECT_EQ(run(*bigBlocks, input, { 8192 }), expected);

    auto irregular = makeModel(smallNetwork, 9);
    // 1000 is longer than the 512-sample default and must be split, while 37 leaves the rewind
    // points at uneven places.
    EXPECT_EQ(run(*irregular, input, { 1000, 37 }), expected);
}

TEST(NeuralTraceModelTest, BlockLengthIsLimitedByTheReceptiveSpan)
{
    const std::vector<ArraySpec> wide { { 1, 1, 2, 3, { 1000, 2000 }, false } }; // span 6000
    auto model = makeModel(wide, 10);
    // The span is 2 * 1000 + 2 * 2000 = 6000 for kernel size 3. Span and block must fit into 65536
    // columns together, so 59536 is the longest block accepted, and one more sample is refused.
    EXPECT_NO_THROW(model->prepare(65536 - 6000));
    try
    {
        model->prepare(65536 - 6000 + 1);
        ADD_FAILURE() << "accepted a block longer than the buffers allow";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Asked to accept a buffer that is too large");
    }
    // The refused prepare must leave the earlier size of 59536 in force, not a partly applied new
    // one.
    EXPECT_EQ(model->getMaximumBlockSize(), 65536u - 6000u);
}

TEST(NeuralTraceModelTest, AnEmptyBlockWritesNothing)
{
    auto model = makeModel(smallNetwork, 11);
    double sample = 0.25;
    // Input and output are the same address, so any write would show up in the sample checked
    // next.
    model->process(&sample, &sample, 0, 0, true, 1.0f, 1.0f, -92.0f);
    EXPECT_EQ(sample, 0.25);
}

//==============================================================================
// output = tanh(x[t] + x[t - delay]): the delayed copy keeps the output alive after the input stops.
std::unique_ptr<NeuralTraceModel> makeEchoModel(int delay, bool withPresent = true)
{
    // One channel with kernel 2: the older tap reads x[t - delay], the newer one x[t]. With zero
    // bias, mixin and 1x1, the layer's tanh reaches the head unchanged.
    const std::vector<ArraySpec> echo { { 1, 1, 1, 2, { delay }, false } };
    const std::vector<float> weights { 1.0f,                            // rechannel
                                       1.0f, withPresent ? 1.0f : 0.0f, // taps: x[t - delay], x[t]
                                       0.0f, 0.0f,
                                       0.0f, 0.0f, // conv bias, mixin, 1x1, 1x1 bias
                                       1.0f,       // head rechannel
                                       1.0f };     // head scale
    auto model = Ferrox::createNeuralTraceModel(modelJson(echo, weights));
    settle(*model);
    return model;
}

TEST(NeuralTraceModelTest, GateOpensWithA4msAttackAndClosesWithA9msRelease)
{
    // Silence, a tone, silence; compared with the same model ungated. The gate is keyed by the
    // input, so the echo shows the release while the input is already silent.
    const std::size_t phase = 6000;
    auto input = std::vector<double>(3 * phase, 0.0);
    // At 1 kHz a period is 48 samples, exactly the window that ratio measures, so the position
    // within the wave does not disturb the result.
    const auto tone = sine(phase, 1000.0, 0.1);
    std::copy(tone.begin(), tone.end(), input.begin() + phase);

    auto gated = makeEchoModel(2000);
    // Differs from gated only by the gate option, so dividing the two outputs cancels network,
    // echo and high-pass and leaves the gate's own gain.
    auto open = makeEchoModel(2000);
    const auto withGate = run(*gated, input, { 256 }, { 0, true });
    const auto withoutGate = run(*open, input, { 256 }, { 0, false });

    // Divides by the ungated level, so t must lie where tone or echo sounds. The tone ends at 2 *
    // phase and its echo lasts 2000 samples longer, to 14000, which covers both release checks;
    // the later one reads up to 13723.
    const auto ratio = [&](std::size_t t) { return rms(withGate, t, 24) / rms(withoutGate, t, 24); };
    // 4 ms are 192 samples and 9 ms are 432 samples at 48 kHz. After 1700 samples of release about
    // exp(-1700 / 432) = 0.02 is left, hence the limit of 0.03 on the last check.
    EXPECT_NEAR(ratio(phase + 192), 1.0 - std::exp(-1.0), 0.05); // one attack time constant
    EXPECT_NEAR(ratio(phase + 1500), 1.0, 0.01);                 // open
    EXPECT_NEAR(ratio(2 * phase + 432), std::exp(-1.0), 0.05);   // one release time constant
    EXPECT_LT(ratio(2 * phase + 1700), 0.03);                    // closed on the echo
    for (std::size_t t = 0; t < phase; ++t)
        ASSERT_EQ(withGate[t], 0.0);
}

TEST(NeuralTraceModelTest, HighPassRemovesAConstantOutput)
{
    auto model = makeEchoModel(100);
    const auto output = run(*model, std::vector<double>(48000, 0.2), { 512 });
    EXPECT_GT(std::abs(output[200]), 0.15); // tanh(0.2), then tanh(0.4), at first
    // By sample 40000 the constant has lasted 0.83 s, more than 12 periods of the 15 Hz corner, so
    // its output must have died away.
    for (std::size_t t = 40000; t < output.size(); ++t)
        ASSERT_LT(std::abs(output[t]), 1.0e-4);
}

TEST(NeuralTraceModelTest, GainsFadeInOver50msFromMinus60dB)
{
    // A fresh model starts both smoothers at 0.001 and reaches 1 after floor(0.05 fs) = 2400 samples.
    const std::vector<ArraySpec> plain { { 1, 1, 1, 1, { 1 }, false } };
    const std::vector<float> weights { 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f }; // tanh(x)
    auto fresh = Ferrox::createNeuralTraceModel(modelJson(plain, weights));
    auto settled = Ferrox::createNeuralTraceModel(modelJson(plain, weights));
    settle(*settled);

    // The small amplitude keeps tanh almost linear, so the ratio of the two runs gives the product
    // of both gains directly.
    const auto input = sine(4000, 1000.0, 0.01);
    const auto fading = run(*fresh, input, { 512 });
    const auto steady = run(*settled, input, { 512 });
    // Both gains are near 0.001 in the first 48 samples, so their product is about 1.0e-6, under
    // the limit.
    EXPECT_LT(rms(fading, 24, 24) / rms(steady, 24, 24), 1.0e-5);
    // The ramp moves in equal ratios: halfway each gain is about 0.0316, and the two multiply to
    // 0.001. A linear ramp would give roughly 0.25 here.
    EXPECT_NEAR(rms(fading, 1200, 24) / rms(steady, 1200, 24), 0.001, 0.0005); // halfway: -30 dB twice
    EXPECT_NEAR(rms(fading, 3000, 24) / rms(steady, 3000, 24), 1.0, 0.01);
}

//==============================================================================
std::vector<double> directConvolution(const std::vector<double>& signal, const std::vector<float>& taps)
{
    // Straight sum over the taps, used as an independent reference for the model's convolvers. The
    // result is as long as the signal, so the tail after its end is dropped, and k <= n stops
    // reading before its start. Taps { 1, 0.5 } on { 1, 2 } give { 1, 2.5 }.
    std::vector<double> result(signal.size(), 0.0);
    for (std::size_t n = 0; n < signal.size(); ++n)
        for (std::size_t k = 0; k < taps.size() && k <= n; ++k)
            result[n] += static_cast<double>(taps[k]) * signal[n - k];
    return result;
}

TEST(NeuralTraceModelTest, ImpulseResponsesConvolveTheInputAndTheOutput)
{
    // With settled gains every stage is a filter or the network, so the model with impulse
    // responses equals post * model(pre * x), the network and high-pass being the same.
    const int preLength = 37;
    const int postLength = 300;
    const auto network = randomValues(weightCount(smallNetwork), 12, 0.4f);
    const auto pre = randomValues(preLength, 13, 0.3f);
    auto post = randomValues(postLength, 14, 0.2f);
    std::fill(post.end() - 50, post.end(), 1.0e-7f); // a tail the convolver trims

    // The file order is input response, network weights, output response. The total has to match
    // the network's count plus 37 and 300, or loading fails.
    std::vector<float> withImpulses(pre);
    withImpulses.insert(withImpulses.end(), network.begin(), network.end());
    withImpulses.insert(withImpulses.end(), post.begin(), post.end());
    auto filtered = Ferrox::createNeuralTraceModel(modelJson(smallNetwork, withImpulses, preLength, postLength));
    auto plain = Ferrox::createNeuralTraceModel(modelJson(smallNetwork, network));
    settle(*filtered);
    settle(*plain);

    const auto input = noise(3000, 15);
    // Short and uneven blocks make the convolvers carry state across calls. The reference has no
    // delay, so the model may not add latency either.
    const auto output = run(*filtered, input, { 64, 7, 512 });
    const auto expected = directConvolution(run(*plain, directConvolution(input, pre), { 512 }), post);
    // The tolerance leaves room for the trimmed tail: 50 taps of 1.0e-7 contribute at most 5.0e-6
    // times the signal's peak.
    for (std::size_t t = 0; t < input.size(); ++t)
        ASSERT_NEAR(output[t], expected[t], 2.0e-5) << "sample " << t;
}

TEST(NeuralTraceModelTest, AnOutputImpulseResponseTrimmedToNothingIsSilent)
{
    const auto network = randomValues(weightCount(smallNetwork), 16, 0.4f);
    std::vector<float> weights(network);
    // Here all 40 taps are small enough to be trimmed, which leaves an empty output response.
    weights.insert(weights.end(), 40, 1.0e-7f);
    auto model = Ferrox::createNeuralTraceModel(modelJson(smallNetwork, weights, 0, 40));
    const auto output = run(*model, noise(500, 17), { 128 });
    // Demands exact zeros. An empty response must count as a response that yields nothing, not as
    // the absence of one, which would let the network's signal through.
    EXPECT_EQ(std::count(output.begin(), output.end(), 0.0), 500);
}

//==============================================================================
TEST(NeuralTraceModelTest, ProcessingDoesNotAllocate)
{
    auto model = makeModel(smallNetwork, 18, 20, 100);
    const auto input = noise(6000, 19);
    std::vector<double> output(input.size());

    // Created after the model and the vectors, so their own allocations stay out of the count.
    Ferrox::test::AllocationCounter counter;
    std::size_t position = 0;
    // Each mode meets each length, with the gate on for even modes. The length of 1000 exceeds the
    // 512-sample default, so the splitting of long blocks is covered too.
    for (int mode = 0; mode <= 6; ++mode)
        for (const std::size_t length :
             { std::size_t { 1 }, std::size_t { 64 }, std::size_t { 512 }, std::size_t { 1000 } })
        {
            model->process(input.data() + position, output.data() + position, static_cast<unsigned>(length), mode,
                           mode % 2 == 0, 1.0f, 0.5f, -60.0f);
            // Keeps the position below 5000, so that even a block of 1000 stays inside the 6000
            // samples.
            position = (position + length) % (input.size() - 1000);
        }
    model->reset();
    // Checked after reset, so clearing the histories must not allocate either.
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

TEST(NeuralTraceModelTest, NonFiniteInputIsTakenAsSilence)
{
    auto input = noise(800, 20);
    auto zeroed = input;
    input[100] = std::numeric_limits<double>::quiet_NaN();
    input[300] = std::numeric_limits<double>::infinity();
    // The two bad samples lie in different blocks of 128, the first and the third. Exact equality
    // with the zeroed input means they are replaced before they reach a filter or a history, where
    // a NaN would spread to later samples.
    zeroed[100] = zeroed[300] = 0.0;

    auto model = makeModel(smallNetwork, 21);
    auto reference = makeModel(smallNetwork, 21);
    EXPECT_EQ(run(*model, input, { 128 }), run(*reference, zeroed, { 128 }));
}

TEST(NeuralTraceModelTest, ZeroOrNaNGainsDoNotPoisonTheSmoothers)
{
    auto model = makeModel(smallNetwork, 22);
    const auto input = noise(6000, 23);
    (void)run(*model, input, { 256 }, { 0, false, 0.0f });
    (void)run(*model, input, { 256 }, { 0, false, std::numeric_limits<float>::quiet_NaN() });
    // The model is deliberately not reset after the runs with gain 0 and NaN. A smoother that had
    // taken on a NaN or got stuck at zero would carry it into this run.
    const auto output = run(*model, input, { 256 }, { 0, false, 1.0f });
    for (const double sample : output)
        ASSERT_TRUE(std::isfinite(sample));
    // Finite samples alone would also come from a silent model. The window covers samples 4500 to
    // 5499, well after a 2400-sample fade, so the gain must really have come back up.
    EXPECT_GT(rms(output, 5000, 500), 1.0e-3);
}
} // namespace
