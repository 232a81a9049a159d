#pragma once

#include "neural_tracer/training/Conv1dGGML.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Ferrox
{

/** One dilated layer: the dilated convolution, the condition mixer and the 1x1 output mixer. */
class WaveNetLayer
{
public:
    WaveNetLayer(ggml_context* context, ggml_allocr* allocator, ggml_type elementType, int conditionSize, int channels,
                 int kernelSize, int dilation, const std::string& name);

    Conv1dGGML conv;
    Conv1dGGML inputMixer;
    Conv1dGGML output1x1;
};

/**
    One entry of the configuration's "layers": a rechannel convolution, its dilated layers and the
    head rechannel. Keeps its configuration (with "activation" "Tanh" and "gated" false) for writing
    the model back.
*/
class WaveNetLayerArray
{
public:
    WaveNetLayerArray(ggml_context* context, ggml_allocr* allocator, ggml_type elementType,
                      const nlohmann::json& arrayConfig, const std::string& name);

    /** 1 + (kernel_size - 1) * (sum of the dilations). */
    [[nodiscard]] int getReceptiveField() const;

    std::string name;
    nlohmann::json config;
    std::vector<int> dilations;
    int kernelSize = 0;
    std::unique_ptr<Conv1dGGML> rechannel;
    std::unique_ptr<Conv1dGGML> headRechannel;
    std::vector<std::unique_ptr<WaveNetLayer>> layers;
};

/**
    The trainable WaveNet: layer arrays of dilated causal convolutions built as a tensor graph, with
    optional input and output impulse-response stages. All operations are unpadded and end-aligned:
    an input of T samples gives T - R + 1 output samples, R the receptive field.

    The parameters' flat order (shared with the trace model reader): pre-IR taps; per array the
    rechannel filter, per layer the dilated filter and bias, the mixer filter, the 1x1 filter and
    bias, then the head-rechannel filter (and bias); the head scale; post-IR taps.
    @worker
*/
class WaveNetModel
{
public:
    /**
        Builds the model from request["config"], importing request["weights"] unless the allocator
        only measures. Throws (std::exception) on a configuration of the wrong JSON type, an
        inconsistent configuration (see checkConfig) or too few weights; nothing is built then
        beyond tensor records in the context.
    */
    static std::unique_ptr<WaveNetModel> create(ggml_type elementType, ggml_context* context, ggml_allocr* allocator,
                                                const nlohmann::json& request);

    /**
        Checks that a "config" object describes a model that can train against a one-channel target:
        at least one array, every size at least 1, chained channel counts, a last head_size of 1 and
        impulse-response sizes not below 0. Throws std::invalid_argument naming the first rule broken,
        or the JSON library's error for a wrong type or a missing key.
    */
    static void checkConfig(const nlohmann::json& config);

    /**
        input [T, 1, B] → output [T - R + 1, 1, B]. mixIntoConvolutions feeds each layer's input mixer
        into its dilated convolution as one node (the CPU kernels have it; the same bits) instead of
        a mixer node whose output the convolution injects.
    */
    ggml_tensor* forward(ggml_tensor* input, bool mixIntoConvolutions = false) const;

    [[nodiscard]] int getReceptiveField() const;

    /** Every parameter value in the flat order (head scale included). */
    void appendParameters(std::vector<float>& values) const;

    /** The number of values appendParameters gives (also for a measured model). */
    [[nodiscard]] std::size_t getNumParameters() const;

    /** The model's "config" object as written to a trained model file. */
    [[nodiscard]] nlohmann::json getConfigJson() const;

    /** {"version": "0.5.0", "architecture": "WaveNet", "config", "weights"}. */
    [[nodiscard]] nlohmann::json toJson() const;

    ggml_context* context = nullptr;
    ggml_tensor* headScale = nullptr;
    std::unique_ptr<Conv1dGGML> preIr;
    std::unique_ptr<Conv1dGGML> postIr;
    std::vector<std::unique_ptr<WaveNetLayerArray>> arrays;

private:
    WaveNetModel() = default;
    void importParameters(std::vector<float>& values) const;
};

} // namespace Ferrox
