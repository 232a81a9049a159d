#pragma once

#include "core/TanhActivation.h"
#include "core/Tensor.h"
#include "platform/PartitionedConvolver.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ferrox
{

/**
    A captured amplifier or pedal: a causal WaveNet-style network (arrays of dilated 1-D
    convolutions with tanh, summed into a head) inside a fixed frame of smoothed input gain,
    optional input impulse response, smoothed output gain, optional output impulse response,
    a noise gate keyed by the dry input and a 15 Hz DC-blocking high-pass.

    Threading: build the model (createNeuralTraceModel or the constructor) and call prepare()
    on a worker; hand it to the audio thread whole. process() and reset() are @realtime: they
    neither allocate, lock nor throw, for any block length (longer blocks are run in pieces of
    the prepared maximum, with the same output). One thread uses a model at a time.

    The network computes in single precision; samples in and out, the output high-pass and
    the double-precision anti-aliasing modes use double.

    @code
    auto model = Ferrox::createNeuralTraceModel(nlohmann::json::parse(text)); // worker, throws
    model->prepare(maximumBlockSize);                                         // worker
    model->process(in, out, numSamples, 0, true, 1.0f, 1.0f, -92.0f);          // audio thread
    @endcode
*/
class NeuralTraceModel
{
public:
    /** One layer array as the model file describes it. */
    struct LayerArrayParams
    {
        std::uint64_t inputSize = 0;
        std::uint64_t conditionSize = 0;
        std::uint64_t headSize = 0;
        std::uint64_t channels = 0;
        std::uint64_t kernelSize = 0;
        std::vector<std::int64_t> dilations;
        bool headBias = false;
    };

    /**
        Upper bound of the columns a layer buffer holds past its array's receptive span. The buffers are sized
        from the span and the prepared block length (see prepare()), far below this bound for common models;
        history is rewound to the buffer's start once a buffer fills.
    */
    static constexpr std::uint64_t bufferColumns = 65536;

    /** Columns past the span that a layer buffer holds at least, so that rewinds stay rare for short spans. */
    static constexpr std::uint64_t minimumHistoryColumns = 2048;

    /** The rate of a model file that names none. */
    static constexpr float defaultSampleRate = 48000.0f;

    /** Model rates accepted, in Hz. */
    static constexpr float minimumSampleRate = 8000.0f;
    static constexpr float maximumSampleRate = 384000.0f;

    /** Blocks up to this length are prepared at construction. */
    static constexpr std::size_t defaultMaximumBlockSize = 512;

    /**
        Builds the network and applies the weights (@worker).

        Every shape rule is checked before anything is allocated; throws std::runtime_error with
        "layer channels mismatch", "Parameter weights mismatch" or the texts of checkArchitecture().
    */
    NeuralTraceModel(const std::vector<LayerArrayParams>& layerArrays, float headScale, std::uint64_t postIrLength,
                     const std::vector<float>& weights, float sampleRate, std::uint64_t preIrLength);
    ~NeuralTraceModel();

    NeuralTraceModel(const NeuralTraceModel&) = delete;
    NeuralTraceModel& operator=(const NeuralTraceModel&) = delete;

    /**
        Checks the shape rules and size limits of a network and returns the number of weights it
        takes. Throws std::runtime_error naming the first rule broken.
    */
    static std::uint64_t checkArchitecture(const std::vector<LayerArrayParams>& layerArrays, std::uint64_t preIrLength,
                                           std::uint64_t postIrLength);

    /**
        Distributes a flat weight list (@worker): input IR, then per array the rechannel, each
        layer (convolution, bias, mixin, 1x1 and its bias) and the head rechannel, then the head
        scale, then the output IR. Throws "Parameter weights mismatch", changing nothing, unless
        the list has exactly the expected length. Clears the anti-aliasing history.
    */
    void setWeights(const std::vector<float>& weights);

    /**
        Sizes the block buffers for up to maximumBlockSize samples per call, and each layer buffer to its
        array's receptive span plus max(2 x span, 4 x block length, 2048) columns, capped at 65536 (@worker).
        The history in the layer buffers is kept, so preparing between blocks does not change the output.
        Throws "Asked to accept a buffer that is too large" for a block length above 65536 minus the
        receptive span.
    */
    void prepare(std::size_t maximumBlockSize);

    /** Bytes held by the weight, history and block tensors (the impulse-response convolvers aside). */
    [[nodiscard]] std::size_t getTensorBytes() const noexcept;

    /**
        @realtime Runs one block; state carries to the next.

        @param input           numSamples samples; may be the same buffer as output
        @param activationMode  0..5 as in TanhActivation; other values act as 3
        @param gateEnabled     applies the gate keyed by the input as handed in
        @param inputGain       linear, smoothed over 50 ms; clamped to [1e-6, 1e4] (a NaN counts as 1e-6)
        @param outputGain      the same for the output
        @param gateThresholdDb the gate opens above this input magnitude

        Non-finite input samples are taken as silence. Every history (convolutions, the
        anti-aliasing of modes 1, 2, 4 and 5, gate, high-pass) runs across blocks of any length,
        so splitting a signal into blocks does not change the output.
    */
    void process(const double* input, double* output, unsigned numSamples, int activationMode, bool gateEnabled,
                 float inputGain, float outputGain, float gateThresholdDb) noexcept;

    /** @realtime Clears every history (convolutions, anti-aliasing, gate, high-pass, impulse responses). */
    void reset() noexcept;

    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] std::size_t getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    [[nodiscard]] float getHeadScale() const noexcept { return headScale; }

private:
    // Signals and weights keep the channel count padded to a multiple of 8 rows (zero weights,
    // so the padded rows stay zero), which lets the kernels load and store whole vectors.

    /** A 1x1 convolution, inputs -> outputs, stored with `rows` output rows. */
    struct Conv1x1
    {
        Conv1x1(std::uint64_t inputs, std::uint64_t outputs, std::uint64_t rows, bool withBias);

        std::uint64_t inputChannels;
        std::uint64_t outputChannels;
        Tensor<float> weight; // rows x inputs
        Tensor<float> bias;   // rows x 1
        bool hasBias;

        void readWeights(const float*& cursor) noexcept;
        void scale(float factor) noexcept;
        void process(const float* input, std::size_t inputStride, float* output, std::size_t outputStride,
                     std::size_t numSamples) const noexcept;
    };

    struct Conv1D
    {
        Tensor<float> weight; // rows x channels x kernel size: tap k is the matrix at k * rows * channels
        Tensor<float> bias;   // rows x 1
        std::int64_t inputChannels;
        std::int64_t outputChannels;
        std::int64_t kernelSize;
        std::int64_t dilation;
    };

    struct Layer
    {
        Layer(std::uint64_t conditionSize, std::uint64_t channels, std::uint64_t kernelSize, std::int64_t dilation);

        Conv1D conv;
        Conv1x1 inputMixin;
        Conv1x1 output1x1;
        Tensor<float> z;
        TanhActivation activation;

        void process(const float* buffer, std::int64_t start, const float* condition, float* head, float* output,
                     std::size_t numSamples, int activationMode) noexcept;
    };

    struct LayerArray
    {
        LayerArray(const LayerArrayParams& params, bool isLast);

        std::int64_t bufferStart;
        Conv1x1 rechannel;
        std::vector<Tensor<float>> layerBuffers; // rows x (historyColumns + receptive span)
        std::vector<Layer> layers;
        Conv1x1 headRechannel;
        std::int64_t receptiveSpan;
        std::uint64_t historyColumns = 0;
        std::uint64_t channels;
        std::uint64_t rows;
        std::uint64_t headRows; // padded like the next array's channels; unpadded for the last array

        void process(const float* input, std::size_t inputStride, const float* condition, float* headInput,
                     float* output, float* headOutput, std::size_t numSamples, int activationMode) noexcept;
        void rewind() noexcept;
        void clearHistory() noexcept;
        void resizeHistory(std::uint64_t columns);
        [[nodiscard]] std::size_t getTensorBytes() const noexcept;
    };

    struct NoiseGate
    {
        float attack = 0.0f;
        float release = 0.0f;
        float gain = 1.0f;
        float threshold = 0.0f;
    };

    struct HighPass
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1 = 0.0, s2 = 0.0;
    };

    void processPiece(const double* input, double* output, std::size_t numSamples, int activationMode,
                      bool gateEnabled) noexcept;

    std::vector<LayerArrayParams> architecture;
    std::size_t maximumBlockSize = 0;
    std::uint64_t postIrLength;
    std::uint64_t preIrLength;
    std::vector<LayerArray> layerArrays;
    std::unique_ptr<PartitionedConvolver> postIrConvolver;
    std::unique_ptr<PartitionedConvolver> preIrConvolver;
    std::vector<Tensor<float>> layerArrayOutputs;
    Tensor<float> inputSignal;
    Tensor<float> gateKey;
    std::vector<Tensor<float>> headArrays;
    float headScale;
    Tensor<float> postIrOutput;
    NoiseGate gate;
    HighPass highPass;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> inputGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGainSmoother;
    float sampleRate;
};

/**
    Reads a model file (@worker): "version" "0.5.x" (any release of the 0.5 layout, which later
    releases only extend with optional keys), "architecture" "WaveNet", "config" with "layers",
    "head_scale" and the optional "pre_ir_size" and "post_ir_size", the flat "weights" list and the
    optional rate "samplerate" or "sample_rate" ("samplerate" wins when both are present; 48000 when
    neither is). A rate that is not within 8 kHz .. 384 kHz is refused.

    Throws std::runtime_error on any error, with the texts of the model's checks or a JSON
    type error such as "type must be array, but is null". The JSON is not referenced afterwards.
*/
[[nodiscard]] std::unique_ptr<NeuralTraceModel> createNeuralTraceModel(const nlohmann::json& modelJson);

} // namespace Ferrox
