/*
 * Turns a JSON configuration into a WaveNet of tensor-graph nodes and moves its parameters to and
 * from a flat list of floats. create checks the configuration before the first tensor is made,
 * constructs the arrays, head scale and impulse-response stages, then imports weights if there is
 * real memory to hold them. forward chains the stages through two running signals, a residual and
 * a head sum. The flat list carries no names or sizes, so appendParameters and importParameters
 * must visit the same tensors in the same order; a change to one needs the same change in the
 * other.
 */
#include "neural_tracer/training/WaveNetModel.h"

#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include <algorithm>
#include <stdexcept>

namespace Ferrox
{

namespace
{
// Integer keys that checkConfig requires to be at least 1 in every layer array; dilations and
// head_bias are checked separately.
const char* const arrayKeys[] = { "input_size", "condition_size", "head_size", "channels", "kernel_size" };

[[noreturn]] void refuse(const std::string& what)
{
    throw std::invalid_argument("Inconsistent model configuration: " + what);
}

// An absent key and an explicit 0 both give 0, which create takes as "build no such stage".
int readIrSize(const nlohmann::json& config, const char* key)
{
    if (!config.contains(key))
        return 0;
    const int size = config.at(key).get<int>();
    if (size < 0)
        refuse(std::string(key) + " is negative");
    return size;
}
} // namespace

// The convolution and the 1x1 mixer keep the channel count, so that a layer's result can be
// combined with the residual it came from. Initialisation follows the declaration order of the
// members, which is also their flat parameter order.
WaveNetLayer::WaveNetLayer(ggml_context* context, ggml_allocr* allocator, ggml_type elementType, int conditionSize,
                           int channels, int kernelSize, int dilation, const std::string& name)
    : conv(context, allocator, elementType, channels, channels, kernelSize, dilation, true, name + "_conv")
    , inputMixer(context, allocator, elementType, conditionSize, channels, 1, 1, false, name + "_input_mixer")
    , output1x1(context, allocator, elementType, channels, channels, 1, 1, true, name + "_1x1")
{
}

WaveNetLayerArray::WaveNetLayerArray(ggml_context* context, ggml_allocr* allocator, ggml_type elementType,
                                     const nlohmann::json& arrayConfig, const std::string& arrayName)
    : name(arrayName)
{
    const int inputSize = arrayConfig.at("input_size").get<int>();
    const int conditionSize = arrayConfig.at("condition_size").get<int>();
    const int headSize = arrayConfig.at("head_size").get<int>();
    const int channels = arrayConfig.at("channels").get<int>();
    kernelSize = arrayConfig.at("kernel_size").get<int>();
    dilations = arrayConfig.at("dilations").get<std::vector<int>>();
    const bool headBias = arrayConfig.at("head_bias").get<bool>();

    // Rebuilt from the parsed values, not copied: other keys in the input are not carried into a
    // written model.
    config = { { "input_size", inputSize },   { "condition_size", conditionSize },
               { "head_size", headSize },     { "channels", channels },
               { "kernel_size", kernelSize }, { "dilations", dilations },
               { "activation", "Tanh" },      { "gated", false },
               { "head_bias", headBias } };

    // Construction order is the order in which initial values are drawn.
    rechannel = std::make_unique<Conv1dGGML>(context, allocator, elementType, inputSize, channels, 1, 1, false,
                                             name + "_rechannel");
    headRechannel = std::make_unique<Conv1dGGML>(context, allocator, elementType, channels, headSize, 1, 1, headBias,
                                                 name + "_head_rechannel");
    for (std::size_t i = 0; i < dilations.size(); ++i)
        layers.push_back(std::make_unique<WaveNetLayer>(context, allocator, elementType, conditionSize, channels,
                                                        kernelSize, dilations[i],
                                                        name + "_layer" + std::to_string(i + 1)));
}

int WaveNetLayerArray::getReceptiveField() const
{
    int sum = 0;
    for (const int d : dilations)
        sum += d;
    // Each layer reaches (kernelSize - 1) * dilation samples further back. Kernel size 3 with
    // dilations 1, 2, 4 gives 1 + 2 * 7 = 15, so the array shortens its input by 14 samples.
    return 1 + (kernelSize - 1) * sum;
}

void WaveNetModel::checkConfig(const nlohmann::json& config)
{
    const auto layers = config.at("layers").get<std::vector<nlohmann::json>>();
    (void)config.at("head_scale").get<float>();
    readIrSize(config, "pre_ir_size");
    readIrSize(config, "post_ir_size");
    if (layers.empty())
        refuse("no layer array");

    for (std::size_t a = 0; a < layers.size(); ++a)
    {
        const auto& array = layers[a];
        const std::string where = "layer array " + std::to_string(a + 1);
        for (const char* key : arrayKeys)
            if (array.at(key).get<int>() < 1)
                refuse(where + ": " + key + " below 1");
        (void)array.at("head_bias").get<bool>();
        const auto dilations = array.at("dilations").get<std::vector<int>>();
        if (dilations.empty())
            refuse(where + ": no dilation");
        for (const int d : dilations)
            if (d < 1)
                refuse(where + ": dilation below 1");

        // forward hands the one-channel input signal to every layer as its condition, so no other
        // width fits.
        if (array.at("condition_size").get<int>() != 1)
            refuse(where + ": condition_size is not 1");
        if (a == 0)
        {
            if (array.at("input_size").get<int>() != 1)
                refuse(where + ": input_size is not 1");
        }
        else
        {
            const auto& previous = layers[a - 1];
            // The residual leaving one array enters the next array's rechannel convolution, so
            // these widths must agree.
            if (array.at("input_size").get<int>() != previous.at("channels").get<int>())
                refuse(where + ": input_size differs from the previous channels");
            // The head sum is carried on as well: after the previous head rechannel it has
            // head_size channels, and forward adds this array's layer outputs, with channels
            // channels, directly to it.
            if (array.at("channels").get<int>() != previous.at("head_size").get<int>())
                refuse(where + ": channels differ from the previous head_size");
        }
    }
    if (layers.back().at("head_size").get<int>() != 1)
        refuse("the last head_size is not 1");
}

std::unique_ptr<WaveNetModel> WaveNetModel::create(ggml_type elementType, ggml_context* context, ggml_allocr* allocator,
                                                   const nlohmann::json& request)
{
    const nlohmann::json& config = request.at("config");
    checkConfig(config);

    std::unique_ptr<WaveNetModel> model(new WaveNetModel());
    model->context = context;
    const auto layers = config.at("layers").get<std::vector<nlohmann::json>>();
    for (std::size_t a = 0; a < layers.size(); ++a)
        model->arrays.push_back(std::make_unique<WaveNetLayerArray>(context, allocator, elementType, layers[a],
                                                                    "ls" + std::to_string(a + 1)));

    // A measuring allocator hands out addresses with no memory behind them, so neither the head
    // scale nor the weights may be written then.
    const bool measuring = ggml_allocr_is_measure(allocator);
    model->headScale = requireTensor(ggml_new_tensor_1d(context, elementType, 1));
    ggml_allocr_alloc(allocator, model->headScale);
    ggml_set_name(model->headScale, "head_scale");
    if (!measuring)
        ggml_set_f32_1d(model->headScale, 0, config.at("head_scale").get<float>());

    // The post stage is constructed before the pre stage, although the flat parameter order puts
    // pre first. Swapping the two would change the order of allocation and of the initial draws.
    if (const int size = readIrSize(config, "post_ir_size"); size > 0)
        model->postIr = std::make_unique<Conv1dGGML>(context, allocator, elementType, 1, 1, size, 1, false, "post_ir");
    if (const int size = readIrSize(config, "pre_ir_size"); size > 0)
        model->preIr = std::make_unique<Conv1dGGML>(context, allocator, elementType, 1, 1, size, 1, false, "pre_ir");

    if (!measuring && request.contains("weights"))
    {
        // A separate copy, because the import works on the list in place and request is const.
        auto values = request.at("weights").get<std::vector<float>>();
        model->importParameters(values);
    }
    return model;
}

ggml_tensor* WaveNetModel::forward(ggml_tensor* input, bool mixIntoConvolutions) const
{
    ggml_tensor* x = input;
    if (preIr != nullptr)
        x = preIr->apply(x, nullptr, false, 0);

    // The condition keeps its full length for the whole network while the residual shrinks; each
    // layer asks for just the length it needs from it.
    ggml_tensor* const condition = x;
    ggml_tensor* residual = x;
    ggml_tensor* head = nullptr;
    for (const auto& array : arrays)
    {
        // Length left after the array's last layer. With 100 samples, kernel size 3 and dilations
        // 1, 2, 4 this is 100 - 14 = 86. It can be taken before the rechannel step because a
        // kernel of size 1 keeps the length.
        const auto arrayOutputLength = static_cast<int>(residual->ne[0]) - (array->getReceptiveField() - 1);
        residual = array->rechannel->apply(residual, nullptr, false, 0);
        for (const auto& layer : array->layers)
        {
            // The unpadded convolution loses dilation * (kernelSize - 1) samples. In the same
            // example the layers give 98, 94 and 86 samples, and the last one meets
            // arrayOutputLength.
            const auto length = static_cast<int>(residual->ne[0]) - layer->conv.dilation * (layer->conv.kernelSize - 1);
            ggml_tensor* const z =
                mixIntoConvolutions
                    ? layer->conv.applyMixed(residual, layer->inputMixer, condition, true, length)
                    : layer->conv.apply(residual, layer->inputMixer.apply(condition, nullptr, false, length), true,
                                        length);
            residual = layer->output1x1.apply(z, residual, false, length);
            // The very first layer output starts the sum untrimmed; later additions bring the sum
            // to the array's final length, since the layer outputs differ in length. A following
            // array continues with the head of the one before, which is longer than its own output
            // and is trimmed in the same way.
            head = head == nullptr ? z : ggml_add_and_trim(context, head, z, arrayOutputLength);
        }
        head = array->headRechannel->apply(head, nullptr, false, 0);
    }

    ggml_tensor* y = ggml_scale(context, head, headScale);
    if (postIr != nullptr)
        y = postIr->apply(y, nullptr, false, 0);
    return y;
}

int WaveNetModel::getReceptiveField() const
{
    // Stages in series add their fields less one, because they share the current sample. A pre
    // stage of 10 taps, one array with field 15 and a post stage of 20 taps give 10 + 14 + 19 =
    // 43.
    int field = preIr != nullptr ? preIr->kernelSize : 1;
    for (const auto& array : arrays)
        field += array->getReceptiveField() - 1;
    if (postIr != nullptr)
        field += postIr->kernelSize - 1;
    return field;
}

// The graph's impulse-response filters weight their last tap on the newest sample; the model file
// lists an impulse response as the trace player convolves it, first tap on the newest sample. The two
// stages are therefore written and read with their taps reversed (they have no bias).
static void appendReversedTaps(const Conv1dGGML& stage, std::vector<float>& values)
{
    // Kept as an offset, since appending may reallocate the vector and invalidate iterators. Only
    // the taps added here are reversed, not the parameters already in the list.
    const auto start = static_cast<std::ptrdiff_t>(values.size());
    stage.appendParameters(values);
    std::reverse(values.begin() + start, values.end());
}

static void importReversedTaps(const Conv1dGGML& stage, std::vector<float>& values)
{
    // Relies on the values of earlier tensors having been taken off the front, so that this
    // stage's taps come first. The minimum keeps the reversal inside a list that is too short; the
    // stage's own import then meets the shortage.
    const auto taps = std::min(values.size(), static_cast<std::size_t>(stage.kernelSize));
    std::reverse(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(taps));
    stage.importParameters(values);
}

void WaveNetModel::appendParameters(std::vector<float>& values) const
{
    if (preIr != nullptr)
        appendReversedTaps(*preIr, values);
    for (const auto& array : arrays)
    {
        array->rechannel->appendParameters(values);
        for (const auto& layer : array->layers)
        {
            layer->conv.appendParameters(values);
            layer->inputMixer.appendParameters(values);
            layer->output1x1.appendParameters(values);
        }
        array->headRechannel->appendParameters(values);
    }
    appendTensorValues(values, headScale);
    if (postIr != nullptr)
        appendReversedTaps(*postIr, values);
}

void WaveNetModel::importParameters(std::vector<float>& values) const
{
    // The pre stage must go first: its taps lead the list, and every later import starts where the
    // previous one stopped.
    if (preIr != nullptr)
        importReversedTaps(*preIr, values);
    for (const auto& array : arrays)
    {
        array->rechannel->importParameters(values);
        for (const auto& layer : array->layers)
        {
            layer->conv.importParameters(values);
            layer->inputMixer.importParameters(values);
            layer->output1x1.importParameters(values);
        }
        array->headRechannel->importParameters(values);
    }
    importTensorValues(values, headScale);
    if (postIr != nullptr)
        importReversedTaps(*postIr, values);
}

std::size_t WaveNetModel::getNumParameters() const
{
    // Only shapes are read, never data, which is why this works for a measured model. With 16
    // channels, kernel size 3 and condition size 1, a layer counts 784 for the convolution, 16 for
    // the mixer and 272 for the 1x1 mixer.
    std::size_t count = static_cast<std::size_t>(ggml_nelements(headScale));
    const auto add = [&count](const Conv1dGGML& conv)
    {
        count += static_cast<std::size_t>(ggml_nelements(conv.filter));
        if (conv.bias != nullptr)
            count += static_cast<std::size_t>(ggml_nelements(conv.bias));
    };
    if (preIr != nullptr)
        add(*preIr);
    if (postIr != nullptr)
        add(*postIr);
    for (const auto& array : arrays)
    {
        add(*array->rechannel);
        add(*array->headRechannel);
        for (const auto& layer : array->layers)
        {
            add(layer->conv);
            add(layer->inputMixer);
            add(layer->output1x1);
        }
    }
    return count;
}

nlohmann::json WaveNetModel::getConfigJson() const
{
    nlohmann::json config = { { "head", nullptr } };
    // Read from the tensor, so the current trained value is written and not the one the model was
    // created with. This needs a model with real data.
    config["head_scale"] = static_cast<double>(ggml_get_f32_1d(headScale, 0));
    config["layers"] = nlohmann::json::array();
    for (const auto& array : arrays)
        config["layers"].push_back(array->config);
    // A missing stage writes no key, which readIrSize turns back into 0 on loading.
    if (postIr != nullptr)
        config["post_ir_size"] = postIr->kernelSize;
    if (preIr != nullptr)
        config["pre_ir_size"] = preIr->kernelSize;
    return config;
}

nlohmann::json WaveNetModel::toJson() const
{
    std::vector<float> values;
    appendParameters(values);
    nlohmann::json weights = nlohmann::json::array();
    for (const float v : values)
        weights.push_back(static_cast<double>(v));
    return { { "version", "0.5.0" },
             { "architecture", "WaveNet" },
             { "config", getConfigJson() },
             { "weights", std::move(weights) } };
}

} // namespace Ferrox
