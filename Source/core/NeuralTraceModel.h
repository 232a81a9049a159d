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
        Upper bound of the columns a layer buffer holds past its layer's own history. The buffers are sized
        from the histories and the prepared block length (see prepare()), far below this bound for common
        models; history is rewound to the buffer's start once a buffer fills.
    */
    static constexpr std::uint64_t bufferColumns = 65536;

    /** Columns past its history that a layer buffer holds at least, so that rewinds stay rare. */
    static constexpr std::uint64_t minimumHistoryColumns = 1024;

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
        the list has exactly the expected length, and "Model weights are not finite", changing nothing,
        when one is a NaN or an infinity. Clears the anti-aliasing history.
    */
    void setWeights(const std::vector<float>& weights);

    /**
        A second model of the same network for another channel (@worker): it shares this model's weights,
        which stay read-only, and has its own histories, cleared, and block buffers, prepared for the same
        block length. The two may run on different threads. setWeights() on either gives that one new
        weights of its own and leaves the other as it was.
    */
    [[nodiscard]] std::unique_ptr<NeuralTraceModel> createTwin() const;

    /**
        Sizes the block buffers for up to maximumBlockSize samples per call, and each layer buffer to the
        layer's own history ((kernel size - 1) x dilation) plus H columns, H = max(2 x block length, the
        array's longest layer history, 1024) capped at 65536 (@worker). Every layer of an array rewinds at
        once, each moving only its own history. The history in the layer buffers is kept, so preparing
        between blocks does not change the output. Throws "Asked to accept a buffer that is too large" for a
        block length above 65536 minus the receptive span.
    */
    void prepare(std::size_t maximumBlockSize);

    /**
        Bytes held by the weight, history and block tensors (the impulse-response convolvers and the
        activations' work buffers aside). Twins count the weights they share each.
    */
    [[nodiscard]] std::size_t getTensorBytes() const noexcept;

    /** Bytes of the weight tensors alone, the part that twins share. */
    [[nodiscard]] std::size_t getWeightBytes() const noexcept;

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

    /** @realtime Starts the gains' fade-in again from -60 dB, as in a model just built. */
    void restartGainFadeIn() noexcept;

    /**
        True when twin shares this model's weights, neither has an impulse response, both are prepared alike and
        both are in the same state because neither has run since it was built or reset (with gains that are not
        ramping). From there the two give the same output for the same calls, so one may run for both. @anyThread
    */
    [[nodiscard]] bool isInStepWith(const NeuralTraceModel& twin) const noexcept;

    /**
        @realtime Takes the state of leader, a twin that was in step with this model and then ran on alone, as it
        is now or, with beforeItsLastCall, as it was before its last process() call (which must have been no
        longer than the prepared block length, with activation mode 0). Copies each layer's history, so this
        model then runs on as if it had made the leader's calls itself, bit for bit.
    */
    void catchUpWith(const NeuralTraceModel& leader, bool beforeItsLastCall) noexcept;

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
        [[nodiscard]] std::uint64_t getNumElements() const noexcept;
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

    /** The weights of one layer, read-only once built. */
    struct Layer
    {
        Layer(std::uint64_t conditionSize, std::uint64_t channels, std::uint64_t kernelSize, std::int64_t dilation);

        Conv1D conv;
        Conv1x1 inputMixin;
        Conv1x1 output1x1;

        /** Columns of input before a sample that its convolution reads. */
        [[nodiscard]] std::int64_t getHistory() const noexcept { return (conv.kernelSize - 1) * conv.dilation; }

        void process(const float* input, const float* condition, float* z, float* head, float* output,
                     TanhActivation& activation, std::size_t numSamples, int activationMode) const noexcept;
    };

    /** The weights of one layer array. */
    struct LayerArrayWeights
    {
        LayerArrayWeights(const LayerArrayParams& params, bool isLast);

        Conv1x1 rechannel;
        std::vector<Layer> layers;
        Conv1x1 headRechannel;
        std::int64_t receptiveSpan;
        std::int64_t longestHistory;
        std::uint64_t channels;
        std::uint64_t rows;
        std::uint64_t headRows; // padded like the next array's channels; unpadded for the last array

        [[nodiscard]] std::size_t getWeightBytes() const noexcept;
    };

    /** Everything a model file fixes; twins share one. */
    struct Weights
    {
        std::vector<LayerArrayWeights> arrays;
        std::vector<float> preIr;
        std::vector<float> postIr;
        float headScale = 1.0f;
    };

    /** The histories of one layer array, each layer's buffer holding its own history and then H columns. */
    struct LayerArray
    {
        explicit LayerArray(const LayerArrayWeights& weights);

        std::vector<Tensor<float>> layerBuffers; // rows x (layer history + historyColumns)
        std::vector<TanhActivation> activations;
        std::int64_t position = 0;      // columns written since the last rewind
        std::int64_t lastCallStart = 0; // position at the start of the last piece, after its rewind
        std::uint64_t historyColumns = 0;
        std::int64_t startColumn = 0; // where a cleared or resized history starts; a rewind goes to column 0

        void process(const LayerArrayWeights& weights, const float* input, std::size_t inputStride,
                     const float* condition, float* z, float* headInput, float* output, float* headOutput,
                     std::size_t numSamples, int activationMode) noexcept;
        void rewind(const LayerArrayWeights& weights) noexcept;
        void clearHistory(const LayerArrayWeights& weights) noexcept;
        void resizeHistory(const LayerArrayWeights& weights, std::uint64_t columns, std::int64_t start);
        [[nodiscard]] std::size_t getHistoryBytes() const noexcept;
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

    /** What a call changes besides the layer histories. */
    struct Frame
    {
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> inputGain;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGain;
        NoiseGate gate;
        HighPass highPass;
    };

    /** A twin of source, sharing its weights. */
    NeuralTraceModel(const NeuralTraceModel& source, std::shared_ptr<const Weights> sharedWeights);

    void setUpFrame();
    void buildStates();
    void processPiece(const double* input, double* output, std::size_t numSamples, int activationMode,
                      bool gateEnabled) noexcept;

    [[nodiscard]] std::int64_t startColumnOf(std::size_t array, std::uint64_t columns) const noexcept;

    std::vector<LayerArrayParams> architecture;
    std::size_t maximumBlockSize = 0;
    std::uint64_t postIrLength;
    std::uint64_t preIrLength;
    std::shared_ptr<const Weights> weights;
    std::vector<LayerArray> layerArrays;
    std::unique_ptr<PartitionedConvolver> postIrConvolver;
    std::unique_ptr<PartitionedConvolver> preIrConvolver;
    std::vector<Tensor<float>> layerArrayOutputs;
    Tensor<float> inputSignal;
    Tensor<float> gateKey;
    Tensor<float> layerScratch; // one layer's activations at a time: the widest array's rows x block
    std::vector<Tensor<float>> headArrays;
    float headScale;
    Tensor<float> postIrOutput;
    NoiseGate gate;
    HighPass highPass;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> inputGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGainSmoother;
    float sampleRate;
    Frame frameBeforeLastCall;
    bool runSinceReset = false;
    // Spreads the rewinds of several models and of a model's arrays over different blocks: each array starts
    // its history at its own fraction of the buffer, so their rewinds, all H columns apart, do not fall in one
    // block. Twins share it, so they stay in step.
    std::uint32_t rewindSlot;
};

/**
    Reads a model file (@worker): "version" "0.5.x" (any release of the 0.5 layout, which later
    releases only extend with optional keys), "architecture" "WaveNet", "config" with "layers",
    "head_scale" and the optional "pre_ir_size" and "post_ir_size", the flat "weights" list and the
    optional rate "samplerate" or "sample_rate" ("samplerate" wins when both are present; 48000 when
    neither is). A rate that is not within 8 kHz .. 384 kHz is refused.

    A twin of the built model then plays the test signal (a unit impulse followed by a full-scale sine at
    1/64 of the model rate, over the input gain's 50 ms fade-in and 2048 samples more, in mode 0 without the
    gate); a model whose output is not finite on it, such as one whose weights overflow the network, is
    refused with "Model output is not finite on the test signal". The model handed out has not run.

    Throws std::runtime_error on any error, with the texts of the model's checks or a JSON
    type error such as "type must be array, but is null". The JSON is not referenced afterwards.
*/
[[nodiscard]] std::unique_ptr<NeuralTraceModel> createNeuralTraceModel(const nlohmann::json& modelJson);

} // namespace Ferrox
