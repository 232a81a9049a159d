/*
 * Turns a parsed JSON model description into a ready NeuralTraceModel, or throws. Control runs
 * from createNeuralTraceModel into readModel, which checks the top-level keys, converts sizes,
 * weights and layer entries into plain values and passes them to the model's constructor. The
 * finished model then goes to checkOutputIsFinite, which lets a twin play a probe signal before
 * the model is handed out. The readers for numbers either return a converted value or throw, so a
 * bad value ends the load before a model exists. JSON library exceptions are rethrown as
 * std::runtime_error at the outermost level.
 */
#include "core/NeuralTraceModel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Ferrox
{

namespace
{
using Json = nlohmann::json;

// A missing key, or a parent that is not an object, yields a shared null value, so the caller's
// type check reports it as "but is null". The returned reference points into the given object and
// lives no longer than it.
const Json& member(const Json& object, const char* key)
{
    static const Json absent;
    if (!object.is_object())
        return absent;
    const auto found = object.find(key);
    return found == object.end() ? absent : *found;
}

// Uses the wording of the JSON library's own type errors, so both kinds of failure read alike.
[[noreturn]] void failType(const char* expected, const Json& value)
{
    throw std::runtime_error(std::string("type must be ") + expected + ", but is " + value.type_name());
}

double readNumber(const Json& value)
{
    if (!value.is_number())
        failType("number", value);
    return value.get<double>();
}

// Sizes accept any JSON number; a fraction is dropped. Values beyond every limit saturate so
// that the architecture check rejects them instead of a conversion wrapping around.
std::uint64_t readSize(const Json& value)
{
    // Read directly, because a double would round integers above 2^53.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    const double number = readNumber(value);
    // Written as a negation so that NaN is refused along with negative numbers.
    if (!(number >= 0.0))
        throw std::runtime_error("Model sizes must not be negative");
    // 1.8e19 lies just below 2^64 (about 1.845e19); casting a double at or above 2^64 would be
    // undefined.
    if (number >= 1.8e19)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(number);
}

std::int64_t readInteger(const Json& value)
{
    // The library counts unsigned values as integers too, hence the second test; those are capped
    // separately below.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned())
        return static_cast<std::int64_t>(
            std::min<std::uint64_t>(value.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()));
    const double number = readNumber(value);
    // std::clamp passes NaN through, and casting it to an integer would be undefined.
    if (std::isnan(number))
        return 0;
    return static_cast<std::int64_t>(std::clamp(number, -9.0e18, 9.0e18));
}

float readFloat(const Json& value)
{
    const double number = readNumber(value);
    // Refuses NaN, infinities and magnitudes such as 1e39, whose narrowing would be undefined.
    // Tiny values such as 1e-50 pass and become zero.
    if (!(std::abs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw std::runtime_error("Model value out of single-precision range");
    return static_cast<float>(number);
}

// Every 0.5 release keeps the layout the loader checks (later ones only add optional keys).
bool isSupportedVersion(const std::string& version)
{
    const std::string prefix = "0.5.";
    // The length test refuses a bare "0.5.", which all_of would accept because it is true for an
    // empty range. "0.5.12" passes; "0.5.1b" does not.
    if (version.size() <= prefix.size() || version.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(version.begin() + static_cast<std::ptrdiff_t>(prefix.size()), version.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Files of this format spell the key "samplerate"; the trainer's own files write "sample_rate". When both are
// present "samplerate" wins; a file with neither was trained at 48 kHz.
float readSampleRate(const Json& root)
{
    // Presence alone decides: a "samplerate" that is null or a string throws and does not fall
    // through to "sample_rate".
    for (const char* key : { "samplerate", "sample_rate" })
        if (const auto found = root.find(key); found != root.end())
            return readFloat(*found);
    return NeuralTraceModel::defaultSampleRate;
}

std::unique_ptr<NeuralTraceModel> readModel(const Json& root)
{
    if (!root.is_object())
        failType("object", root);
    // Checked up front so that the at() calls below find their keys.
    for (const char* key : { "version", "architecture", "config", "weights" })
        if (!root.contains(key))
            throw std::runtime_error(std::string("Model file has no \"") + key + "\"");

    if (!isSupportedVersion(root.at("version").get<std::string>()))
        throw std::runtime_error("Model config is an unsupported version");

    const auto architecture = root.at("architecture").get<std::string>();
    const auto& config = root.at("config");
    const auto& weightList = root.at("weights");
    if (!weightList.is_array())
        failType("array", weightList);
    std::vector<float> weights;
    weights.reserve(weightList.size());
    for (const auto& weight : weightList)
        weights.push_back(readFloat(weight));

    if (architecture != "WaveNet")
        throw std::runtime_error("Unrecognized architecture");

    const auto& layers = member(config, "layers");
    if (!layers.is_array())
        failType("array", layers);
    std::vector<NeuralTraceModel::LayerArrayParams> arrays;
    for (const auto& entry : layers)
    {
        NeuralTraceModel::LayerArrayParams params;
        const auto& dilations = member(entry, "dilations");
        if (!dilations.is_array())
            failType("array", dilations);
        for (const auto& dilation : dilations)
            params.dilations.push_back(readInteger(dilation));

        const auto& headBias = member(entry, "head_bias");
        if (!headBias.is_boolean())
            failType("boolean", headBias);
        params.headBias = headBias.get<bool>();

        params.inputSize = readSize(member(entry, "input_size"));
        params.conditionSize = readSize(member(entry, "condition_size"));
        params.headSize = readSize(member(entry, "head_size"));
        params.channels = readSize(member(entry, "channels"));
        params.kernelSize = readSize(member(entry, "kernel_size"));
        // params is moved from here, so the remaining checks read entry instead.
        arrays.push_back(std::move(params));

        // Unlike "head_bias", this key is optional: absent or not a boolean counts as not gated.
        const auto& gated = member(entry, "gated");
        if (gated.is_boolean() && gated.get<bool>())
            throw std::runtime_error("Current implementation does not support gated layers");
        const auto& activation = member(entry, "activation");
        if (!activation.is_string())
            failType("string", activation);
        if (activation.get<std::string>() != "Tanh")
            throw std::runtime_error("Current implementation only supports Tanh activation");
    }

    const float headScale = readFloat(member(config, "head_scale"));
    const auto& preIr = member(config, "pre_ir_size");
    const auto& postIr = member(config, "post_ir_size");
    // An absent size and an explicit null both mean no impulse response.
    const std::uint64_t preIrLength = preIr.is_null() ? 0 : readSize(preIr);
    const std::uint64_t postIrLength = postIr.is_null() ? 0 : readSize(postIr);
    const float sampleRate = readSampleRate(root);

    // The two lengths share a type and the output one comes first, so swapping them would still
    // compile.
    return std::make_unique<NeuralTraceModel>(arrays, headScale, postIrLength, weights, sampleRate, preIrLength);
}

// Weights within single precision may still overflow the network (3e38 times a sample is infinite), which
// no weight check sees; the model would then play NaN. A twin, sharing the weights, runs so the model itself
// stays as built.
void checkOutputIsFinite(const NeuralTraceModel& model)
{
    const auto twin = model.createTwin();
    const auto rate = static_cast<double>(model.getSampleRate());
    const auto block = static_cast<unsigned>(model.getMaximumBlockSize());
    // The input gain fades in from -60 dB over 50 ms, so the sine plays on past that at full scale.
    const auto length = static_cast<std::size_t>(0.05 * rate) + 2048;
    // At 48 kHz this is 2400 + 2048 = 4448 samples; with blocks of 512 that makes eight full
    // blocks and a last one of 352.
    std::vector<double> probe(length);
    for (std::size_t t = 0; t < length; ++t)
        probe[t] = t == 0 ? 1.0 : std::sin(2.0 * juce::MathConstants<double>::pi * static_cast<double>(t) / 64.0);
    std::vector<double> output(block);
    for (std::size_t start = 0; start < length; start += block)
    {
        const auto count = static_cast<unsigned>(std::min<std::size_t>(block, length - start));
        twin->process(probe.data() + start, output.data(), count, 0, false, 1.0f, 1.0f, -92.0f);
        // Only the first count samples belong to this call; after a short last block the rest
        // still hold the previous block's output.
        if (!std::all_of(output.begin(), output.begin() + count, [](double v) { return std::isfinite(v); }))
            throw std::runtime_error("Model output is not finite on the test signal");
    }
}

// The JSON library prefixes its texts with "[json.exception.type_error.302] " and the like.
std::string withoutLibraryPrefix(const char* text)
{
    std::string message(text);
    // rfind with position 0 tests only the start of the text, so a prefix quoted further in is
    // left alone.
    if (message.rfind("[json.exception.", 0) == 0)
        if (const auto end = message.find("] "); end != std::string::npos)
            message.erase(0, end + 2);
    return message;
}
} // namespace

std::unique_ptr<NeuralTraceModel> createNeuralTraceModel(const nlohmann::json& modelJson)
{
    try
    {
        auto model = readModel(modelJson);
        checkOutputIsFinite(*model);
        return model;
    }
    catch (const nlohmann::json::exception& e)
    {
        // The library's exceptions do not derive from std::runtime_error, so a caller catching
        // that type would miss them. Errors thrown by the loader's own checks pass through
        // unchanged.
        throw std::runtime_error(withoutLibraryPrefix(e.what()));
    }
}

} // namespace Ferrox
