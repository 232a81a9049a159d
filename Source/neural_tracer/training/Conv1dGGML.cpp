/*
 * Creates the weights of a 1-D convolution inside a ggml graph, feeds them to convolution nodes
 * and moves them to and from a flat vector. The constructor allocates filter and bias, fills them
 * with random values unless the allocator only measures, and registers them for training; apply
 * and applyMixed then build nodes on those same tensors. Export and import share one element walk,
 * so values appended by one are read back in the same order by the other.
 */
#include "neural_tracer/training/Conv1dGGML.h"

#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include <cmath>
#include <mutex>
#include <random>
#include <stdexcept>

namespace Ferrox
{

namespace
{
// The largest integer drawn, so the division maps 0 to 0.0 and 32767 to 1.0, both ends included.
constexpr float randomRange = 32767.0f;

template <typename Visit>
void forEachElement(const ggml_tensor* tensor, Visit&& visit)
{
    // The last index runs fastest, the reverse of ggml's memory order, where neighbours along
    // ne[0] are adjacent. The order is therefore part of the flat layout: a 2 x 3 tensor gives
    // (0,0), (0,1), (0,2), (1,0) and so on.
    for (int i0 = 0; i0 < tensor->ne[0]; ++i0)
        for (int i1 = 0; i1 < tensor->ne[1]; ++i1)
            for (int i2 = 0; i2 < tensor->ne[2]; ++i2)
                for (int i3 = 0; i3 < tensor->ne[3]; ++i3)
                    visit(i0, i1, i2, i3);
}

ggml_tensor* newParameter(ggml_context* context, ggml_allocr* allocator, ggml_type type, std::int64_t ne0,
                          std::int64_t ne1, std::int64_t ne2, const std::string& name)
{
    ggml_tensor* const tensor = requireTensor(ggml_new_tensor_3d(context, type, ne0, ne1, ne2));
    ggml_allocr_alloc(allocator, tensor);
    ggml_set_name(tensor, name.c_str());
    return tensor;
}

void markTrainable(ggml_context* context, ggml_tensor* tensor, const std::string& name)
{
    // The gradient tensor exists only after ggml_set_param, so it cannot be named earlier.
    ggml_set_param(context, tensor);
    ggml_set_name(tensor->grad, (name + "_grad").c_str());
}
} // namespace

int drawInitialWeightInteger()
{
    static std::mutex lock;
    static std::mt19937 generator;
    static std::uniform_int_distribution<int> distribution(0, 32767);
    const std::lock_guard<std::mutex> guard(lock);
    return distribution(generator);
}

Conv1dGGML::Conv1dGGML(ggml_context* contextToUse, ggml_allocr* allocator, ggml_type elementType, int inputs,
                       int outputs, int kernel, int dilationToUse, bool withBias, const std::string& baseName)
    : context(contextToUse)
    , inputChannels(inputs)
    , outputChannels(outputs)
    , kernelSize(kernel)
    , dilation(dilationToUse)
    , hasBias(withBias)
    , name(baseName)
{
    const bool measuring = ggml_allocr_is_measure(allocator);
    // Both filter and bias use this bound: 3 taps and 16 inputs give 1 / sqrt(48), about 0.144.
    const float g = 1.0f / std::sqrt(static_cast<float>(kernelSize * inputChannels));

    filter = newParameter(context, allocator, elementType, outputChannels, inputChannels, kernelSize, name + "_filt");
    if (!measuring)
    {
        ggml_set_zero(filter);
        const float lo = -g;
        const float hi = g;
        // Each weight consumes one draw of the shared sequence, so the loop order decides which
        // weight gets which value. A draw of 0 gives -g, 32767 gives g.
        for (int k = 0; k < kernelSize; ++k)
            for (int i = 0; i < inputChannels; ++i)
                for (int o = 0; o < outputChannels; ++o)
                    ggml_set_f32_nd(filter, o, i, k, 0,
                                    lo + (hi - lo) * (static_cast<float>(drawInitialWeightInteger()) / randomRange));
    }
    markTrainable(context, filter, name + "_filt");

    if (hasBias)
    {
        bias = newParameter(context, allocator, elementType, 1, outputChannels, 1, name + "_bias");
        if (!measuring)
        {
            ggml_set_zero(bias);
            for (int o = 0; o < outputChannels; ++o)
                ggml_set_f32_nd(bias, 0, o, 0, 0,
                                2.0f * g * (static_cast<float>(drawInitialWeightInteger()) / randomRange) - g);
        }
        markTrainable(context, bias, name + "_bias");
    }
}

ggml_tensor* Conv1dGGML::apply(ggml_tensor* signal, ggml_tensor* inject, bool applyTanh, int outputLength) const
{
    return ggml_conv_1d_small_kern(context, filter, signal, bias, inject, applyTanh, 1, 0, dilation, outputLength);
}

ggml_tensor* Conv1dGGML::applyMixed(ggml_tensor* signal, const Conv1dGGML& mixer, ggml_tensor* condition,
                                    bool applyTanh, int outputLength) const
{
    // Only the mixer's filter is handed to the node below, so a bias in the mixer would be dropped
    // without notice. The output channels must match because the mixed signal is added to this
    // convolution's output.
    if (mixer.inputChannels != 1 || mixer.kernelSize != 1 || mixer.hasBias || mixer.outputChannels != outputChannels)
        throw std::invalid_argument("The mixer of " + name + " is not a one-input, one-tap filter without bias");
    return ggml_conv_1d_small_kern_mixed(context, filter, signal, bias, mixer.filter, condition, applyTanh, dilation,
                                         outputLength);
}

void Conv1dGGML::appendParameters(std::vector<float>& values) const
{
    appendTensorValues(values, filter);
    if (bias != nullptr)
        appendTensorValues(values, bias);
}

void Conv1dGGML::importParameters(std::vector<float>& values) const
{
    // The filter is consumed first; if the bias then finds too few values, the filter has already
    // been overwritten and its values removed.
    importTensorValues(values, filter);
    if (bias != nullptr)
        importTensorValues(values, bias);
}

ggml_tensor* requireTensor(ggml_tensor* tensor)
{
    if (tensor == nullptr)
        throw std::runtime_error("The training tensor context is full");
    return tensor;
}

void appendTensorValues(std::vector<float>& values, const ggml_tensor* tensor)
{
    values.reserve(values.size() + static_cast<std::size_t>(ggml_nelements(tensor)));
    forEachElement(tensor,
                   [&](int i0, int i1, int i2, int i3) { values.push_back(ggml_get_f32_nd(tensor, i0, i1, i2, i3)); });
}

void importTensorValues(std::vector<float>& values, const ggml_tensor* tensor)
{
    const auto count = static_cast<std::size_t>(ggml_nelements(tensor));
    // Checked before the first write, so a failure leaves this tensor and the vector untouched.
    if (count > values.size())
        throw std::runtime_error("numel <= raw_data.size()");
    std::size_t next = 0;
    forEachElement(tensor,
                   [&](int i0, int i1, int i2, int i3) { ggml_set_f32_nd(tensor, i0, i1, i2, i3, values[next++]); });
    // Dropping the used values lets the next import start at the front again: of 20 values, an
    // 18-element filter leaves 2 for the bias.
    values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
}

} // namespace Ferrox
