/*
 * Runs audio through arrays of dilated convolution layers, with gains, optional impulse responses,
 * a gate and a high-pass around them. Weights are built once by setWeights() and may be shared by
 * twins, while each model owns its histories, smoothers and filter state. Construction checks the
 * architecture, loads weights, builds the states and then sizes buffers in prepare(). process()
 * cuts a call into pieces no longer than the prepared block, and processPiece() takes each through
 * the whole chain. Layer histories move forward through their buffers and are copied back to the
 * start when a piece no longer fits.
 */
#include "core/NeuralTraceModel.h"

#include "core/KernelSets.h"
#include "core/Sgemm.h"
#include "core/VectorArithmetic.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Ferrox
{

namespace
{
// Size limits: far above any network that runs in real time, low enough that a hostile file
// cannot make the model allocate without bound or overflow a size computation.
constexpr std::uint64_t maxLayerArrays = 16;
constexpr std::uint64_t maxLayersPerArray = 64;
constexpr std::uint64_t maxChannels = 256;
constexpr std::uint64_t maxKernelSize = 64;
// A receptive span must leave at least this many columns of bufferColumns, so prepare() accepts
// blocks of up to 4096 samples for any architecture that passed the check.
constexpr std::uint64_t minimumFreeColumns = 4096;
constexpr std::uint64_t maxImpulseResponseLength = std::uint64_t { 1 } << 20;
constexpr std::uint64_t maxBufferBytes = std::uint64_t { 512 } << 20;

constexpr float minimumGain = 1.0e-6f;
constexpr float maximumGain = 1.0e4f;
/** Where the gains' fade-in starts (-60 dB): a new or reset model does not begin at full level. */
constexpr float fadeInStartGain = 0.001f;

// The negated comparison is also true for NaN, so NaN, zero and negative gains all give
// minimumGain; infinity gives maximumGain.
float toSafeGain(float gain) noexcept
{
    // Multiplicative smoothing cannot ramp from or to zero, and a NaN would stick.
    if (!(gain >= minimumGain))
        return minimumGain;
    return std::min(gain, maximumGain);
}

// Sums how far back the layers of one array look in total. Kernel size 3 with dilations 1, 2 and 4
// gives 2 + 4 + 8 = 14 columns. The kernel size must be at least 1, or the unsigned subtraction
// wraps.
std::uint64_t receptiveSpanOf(const NeuralTraceModel::LayerArrayParams& params) noexcept
{
    std::uint64_t span = 0;
    for (auto dilation : params.dilations)
        span += (params.kernelSize - 1) * static_cast<std::uint64_t>(dilation);
    return span;
}

std::uint64_t paddedRowsOf(std::uint64_t channels) noexcept
{
    return static_cast<std::uint64_t>(kernels::paddedRows(static_cast<int>(channels)));
}

constexpr std::uint32_t numRewindSlots = 8;

// Consecutive models take slots 5 apart, so models made together (and their arrays, a half turn further) rewind
// in different blocks.
std::uint32_t takeRewindSlot() noexcept
{
    static std::atomic<std::uint32_t> next { 0 };
    // 5 and 8 have no common factor, so eight models in a row take all slots: 0, 5, 2, 7, 4, 1, 6,
    // 3. Relaxed order is enough because nothing but the counter is shared between threads.
    return (5 * next.fetch_add(1, std::memory_order_relaxed)) % numRewindSlots;
}

[[noreturn]] void fail(const char* message)
{
    throw std::runtime_error(message);
}

// Loads a response into its convolver, with a block size of half the smallest power of two above
// the length, at most 256: 100 samples give 128 and so 64, 1000 samples give 1024 and so 256. A
// convolver exists only for a response of at least one sample, which keeps the block size at 1 or
// more.
void setUpImpulseResponse(std::unique_ptr<PartitionedConvolver>& convolver, const std::vector<float>& response)
{
    if (convolver == nullptr)
        return;
    const std::uint64_t length = response.size();
    std::uint64_t power = 1;
    while (power < length + 1)
        power *= 2;
    const auto blockSize = static_cast<int>(std::min<std::uint64_t>(256, power / 2));
    convolver->init(blockSize, response.data(), static_cast<std::size_t>(length), 1.0e-6f);
}
} // namespace

//==============================================================================
NeuralTraceModel::Conv1x1::Conv1x1(std::uint64_t inputs, std::uint64_t outputs, std::uint64_t rows, bool withBias)
    : inputChannels(inputs)
    , outputChannels(outputs)
    , weight(rows, inputs)
    , bias(withBias ? rows : 0, 1)
    , hasBias(withBias)
{
}

// Reads the weights output by output, then the biases, and leaves the cursor on the first value
// after them. Padding rows have no values in the flat list and are not written here.
void NeuralTraceModel::Conv1x1::readWeights(const float*& cursor) noexcept
{
    for (std::uint64_t out = 0; out < outputChannels; ++out)
        for (std::uint64_t in = 0; in < inputChannels; ++in)
            weight(out, in) = *cursor++;
    if (hasBias)
        for (std::uint64_t out = 0; out < outputChannels; ++out)
            bias(out) = *cursor++;
}

// Weight and bias must be scaled together for the output to scale as a whole; without a bias the
// second tensor is empty.
void NeuralTraceModel::Conv1x1::scale(float factor) noexcept
{
    weight.scale(factor);
    bias.scale(factor);
}

// Multiplies a whole block of columns at once and overwrites the output, since the factor for its
// old content is 0. Padding rows are computed too, so outputStride must be at least the padded row
// count, not just the number of output channels.
void NeuralTraceModel::Conv1x1::process(const float* input, std::size_t inputStride, float* output,
                                        std::size_t outputStride, std::size_t numSamples) const noexcept
{
    const auto rows = static_cast<int>(weight.getShape(0));
    sgemm(MatrixOrder::columnMajor, MatrixTranspose::none, MatrixTranspose::none, rows, static_cast<int>(numSamples),
          static_cast<int>(inputChannels), 1.0f, weight.getData(), rows, input, static_cast<int>(inputStride), 0.0f,
          output, static_cast<int>(outputStride));
    if (hasBias)
        for (std::size_t t = 0; t < numSamples; ++t)
            addVectors(output + t * outputStride, output + t * outputStride, bias.getData(),
                       static_cast<std::size_t>(rows));
}

std::uint64_t NeuralTraceModel::Conv1x1::getNumElements() const noexcept
{
    return weight.getNumElements() + bias.getNumElements();
}

//==============================================================================
NeuralTraceModel::Layer::Layer(std::uint64_t conditionSize, std::uint64_t channels, std::uint64_t kernelSize,
                               std::int64_t dilation)
    : conv { Tensor<float>(paddedRowsOf(channels), channels, kernelSize),
             Tensor<float>(paddedRowsOf(channels), 1),
             static_cast<std::int64_t>(channels),
             static_cast<std::int64_t>(channels),
             static_cast<std::int64_t>(kernelSize),
             dilation }
    , inputMixin(conditionSize, channels, paddedRowsOf(channels), false)
    , output1x1(channels, channels, paddedRowsOf(channels), true)
{
}

// Runs one layer over a block. The columns in front of input must hold the layer's history,
// because the dilated convolution looks back into them. zData receives the layer's activations,
// head accumulates them over all layers, and output becomes the next layer's input.
void NeuralTraceModel::Layer::process(const float* input, const float* condition, float* zData, float* head,
                                      float* output, TanhActivation& activation, std::size_t numSamples,
                                      int activationMode) const noexcept
{
    const auto& kernelSet = kernels::getActiveKernels();
    const auto channels = static_cast<int>(conv.outputChannels);
    const auto rows = static_cast<int>(conv.weight.getShape(0));
    const auto n = static_cast<int>(numSamples);

    // Mode 0 is fused into the convolution; the other modes keep state over whole blocks.
    const bool fused = activationMode == 0;
    const kernels::ConvolutionArguments convolution { channels,
                                                      rows,
                                                      n,
                                                      static_cast<int>(conv.kernelSize),
                                                      conv.dilation,
                                                      conv.weight.getData(),
                                                      conv.bias.getData(),
                                                      inputMixin.weight.getData(),
                                                      input,
                                                      condition,
                                                      zData,
                                                      head,
                                                      fused };
    kernels::selectConvolution(kernelSet, channels)(convolution);
    if (!fused)
    {
        activation.apply(activationMode, zData, numSamples);
        // Both blocks are stored with rows floats per column and no gaps, so one addition covers
        // all columns, padding included.
        addVectors(head, head, zData, static_cast<std::size_t>(rows) * numSamples);
    }

    // The last layer of the last array has no follower and gets a null output. Its contribution is
    // already in head, so the residual step can be skipped.
    if (output != nullptr)
    {
        const kernels::ResidualArguments residual {
            channels, rows, n, output1x1.weight.getData(), output1x1.bias.getData(), zData, input, output
        };
        kernels::selectResidual(kernelSet, channels)(residual);
    }
}

//==============================================================================
NeuralTraceModel::LayerArrayWeights::LayerArrayWeights(const LayerArrayParams& params, bool isLast)
    : rechannel(params.inputSize, params.channels, paddedRowsOf(params.channels), false)
    , headRechannel(params.channels, params.headSize, isLast ? params.headSize : paddedRowsOf(params.headSize),
                    params.headBias)
    , receptiveSpan(static_cast<std::int64_t>(receptiveSpanOf(params)))
    , longestHistory(0)
    , channels(params.channels)
    , rows(paddedRowsOf(params.channels))
    , headRows(isLast ? params.headSize : paddedRowsOf(params.headSize))
{
    // longestHistory is collected along the way for prepare(), which makes the buffers long enough
    // to keep rewinds cheap.
    layers.reserve(params.dilations.size());
    for (auto dilation : params.dilations)
    {
        layers.emplace_back(params.conditionSize, params.channels, params.kernelSize, dilation);
        longestHistory = std::max(longestHistory, layers.back().getHistory());
    }
}

std::size_t NeuralTraceModel::LayerArrayWeights::getWeightBytes() const noexcept
{
    std::uint64_t elements = rechannel.getNumElements() + headRechannel.getNumElements();
    for (const auto& layer : layers)
        elements += layer.conv.weight.getNumElements() + layer.conv.bias.getNumElements() +
                    layer.inputMixin.getNumElements() + layer.output1x1.getNumElements();
    return static_cast<std::size_t>(elements) * sizeof(float);
}

//==============================================================================
NeuralTraceModel::LayerArray::LayerArray(const LayerArrayWeights& weights)
{
    // The buffers hold just the histories at this point. They have no room for a block until
    // prepare() calls resizeHistory(), so process() must not run before that.
    layerBuffers.reserve(weights.layers.size());
    for (const auto& layer : weights.layers)
        layerBuffers.emplace_back(weights.rows, static_cast<std::uint64_t>(layer.getHistory()));
    activations.resize(weights.layers.size());
}

// Takes one block through the array. The layers hand their results on through their history
// buffers, so nothing has to be copied into a history afterwards. headInput is also written: each
// layer adds to it before headRechannel turns the sum into headOutput. The position stays put
// here; processPiece() moves it once all arrays are done.
void NeuralTraceModel::LayerArray::process(const LayerArrayWeights& weights, const float* input,
                                           std::size_t inputStride, const float* condition, float* z,
                                           float* headInput, float* output, float* headOutput, std::size_t numSamples,
                                           int activationMode) noexcept
{
    const auto stride = static_cast<std::int64_t>(weights.rows);
    const auto& layers = weights.layers;
    // Layer j writes its block at its own history's end: column history_j + position of its buffer.
    const auto blockStart = [&](std::size_t j)
    { return layerBuffers[j].getData() + (layers[j].getHistory() + position) * stride; };

    weights.rechannel.process(input, inputStride, blockStart(0), weights.rows, numSamples);

    const auto numLayers = layers.size();
    for (std::size_t j = 0; j < numLayers; ++j)
    {
        // A layer writes straight into the next layer's buffer, right behind that layer's own
        // history; the last one writes to the array's output, which may be null.
        float* layerOutput = j + 1 < numLayers ? blockStart(j + 1) : output;
        layers[j].process(blockStart(j), condition, z, headInput, layerOutput, activations[j], numSamples,
                          activationMode);
    }

    weights.headRechannel.process(headInput, weights.rows, headOutput, weights.headRows, numSamples);
}

// Copies the history in front of the next block back to column 0. The ranges can overlap, hence
// memmove: with a history of 10 columns and position 4, columns 4 to 13 move to 0 to 9.
void NeuralTraceModel::LayerArray::rewind(const LayerArrayWeights& weights) noexcept
{
    const auto stride = static_cast<std::int64_t>(weights.rows);
    for (std::size_t j = 0; j < weights.layers.size(); ++j)
    {
        const auto history = weights.layers[j].getHistory();
        float* data = layerBuffers[j].getData();
        std::memmove(data, data + position * stride, static_cast<std::size_t>(history * stride) * sizeof(float));
    }
    position = 0;
}

// Gives every layer room for columns samples behind its history and keeps the live history. start
// must be below columns, or the copied history would run past the new buffer. When the size is
// unchanged the history stays where it is, and the new start takes effect at the next
// clearHistory().
void NeuralTraceModel::LayerArray::resizeHistory(const LayerArrayWeights& weights, std::uint64_t columns,
                                                 std::int64_t start)
{
    startColumn = start;
    if (columns == historyColumns)
        return;

    // Like a rewind into new buffers: each layer's live history moves to the buffer's start.
    std::vector<Tensor<float>> resized;
    resized.reserve(layerBuffers.size());
    const auto stride = static_cast<std::int64_t>(weights.rows);
    for (std::size_t j = 0; j < weights.layers.size(); ++j)
    {
        const auto history = weights.layers[j].getHistory();
        // With a history of 6, 4096 columns and start 512, the buffer has 4102 columns, the
        // history lands in 512 to 517 and the next block begins at 518.
        resized.emplace_back(weights.rows, static_cast<std::uint64_t>(history) + columns);
        if (history > 0)
            std::memcpy(resized.back().getData() + startColumn * stride, layerBuffers[j].getData() + position * stride,
                        static_cast<std::size_t>(history * stride) * sizeof(float));
    }
    layerBuffers = std::move(resized);
    position = startColumn;
    historyColumns = columns;
}

std::size_t NeuralTraceModel::LayerArray::getHistoryBytes() const noexcept
{
    std::uint64_t elements = 0;
    for (const auto& buffer : layerBuffers)
        elements += buffer.getNumElements();
    return static_cast<std::size_t>(elements) * sizeof(float);
}

// Zeroes just the history columns at the start position. Everything behind them is written by a
// block before a later one reads it, so old samples there do no harm and the cost does not grow
// with the buffer.
void NeuralTraceModel::LayerArray::clearHistory(const LayerArrayWeights& weights) noexcept
{
    position = startColumn;
    const auto stride = static_cast<std::int64_t>(weights.rows);
    for (std::size_t j = 0; j < weights.layers.size(); ++j)
        std::fill(layerBuffers[j].getData() + startColumn * stride,
                  layerBuffers[j].getData() + (startColumn + weights.layers[j].getHistory()) * stride, 0.0f);
    for (auto& activation : activations)
        activation.reset();
}

//==============================================================================
std::uint64_t NeuralTraceModel::checkArchitecture(const std::vector<LayerArrayParams>& arrays,
                                                  std::uint64_t preIrLength, std::uint64_t postIrLength)
{
    // Sizes are limited before they are multiplied, so the sums and products further down stay far
    // from overflow.
    if (arrays.empty())
        fail("Model has no layer arrays");
    if (arrays.size() > maxLayerArrays || preIrLength > maxImpulseResponseLength ||
        postIrLength > maxImpulseResponseLength)
        fail("Model exceeds the supported size");

    // The extra 1 is the head scale, which sits between the last array's weights and the second
    // impulse response.
    std::uint64_t numWeights = preIrLength + postIrLength + 1;
    std::uint64_t bufferBytes = 0;
    for (std::size_t i = 0; i < arrays.size(); ++i)
    {
        const auto& a = arrays[i];
        if (a.dilations.empty())
            fail("Layer array has no dilations");
        if (a.channels == 0 || a.headSize == 0 || a.kernelSize == 0 ||
            std::any_of(a.dilations.begin(), a.dilations.end(), [](auto d) { return d < 1; }))
            fail("Layer array sizes and dilations must be at least 1");
        if (a.channels > maxChannels || a.headSize > maxChannels || a.inputSize > maxChannels ||
            a.conditionSize > maxChannels || a.kernelSize > maxKernelSize || a.dilations.size() > maxLayersPerArray ||
            std::any_of(a.dilations.begin(), a.dilations.end(),
                        [](auto d) { return static_cast<std::uint64_t>(d) > bufferColumns; }))
            fail("Model exceeds the supported size");
        // One array's head output is used directly as the next array's head sum, so the channel
        // counts must agree.
        if (i > 0 && a.channels != arrays[i - 1].headSize)
            fail("layer channels mismatch");
        // The first array reads the mono signal, and each later one reads the layer output of the
        // array before it.
        if (a.inputSize != (i == 0 ? 1 : arrays[i - 1].channels))
            fail("Layer array input size does not match its input");
        if (a.conditionSize != 1)
            fail("Layer array condition size must be 1");

        const auto span = receptiveSpanOf(a);
        if (span > bufferColumns - minimumFreeColumns)
            fail("Model exceeds the supported size");
        // An upper estimate of what resizeHistory() can allocate: it charges each layer with the
        // span of the whole array. Testing inside the loop stops at the first array that goes over
        // the limit.
        bufferBytes += a.dilations.size() * paddedRowsOf(a.channels) * (bufferColumns + span) * sizeof(float);
        if (bufferBytes > maxBufferBytes)
            fail("Model exceeds the supported size");

        const auto c = a.channels;
        // In order: convolution weights and biases, input mixin, then the 1x1 weights and biases.
        // With 16 channels, kernel size 3 and condition size 1 that is 768 + 16 + 16 + 256 + 16 =
        // 1072 values per layer. setWeights() reads exactly this many, so the two must change
        // together.
        const auto perLayer = c * c * a.kernelSize + c + c * a.conditionSize + c * c + c;
        numWeights += c * a.inputSize + a.dilations.size() * perLayer + a.headSize * c + (a.headBias ? a.headSize : 0);
    }
    if (arrays.back().headSize != 1)
        fail("Last layer array head size must be 1");
    return numWeights;
}

NeuralTraceModel::NeuralTraceModel(const std::vector<LayerArrayParams>& arrays, float headScaleToUse,
                                   std::uint64_t postIrLengthToUse, const std::vector<float>& weightsToUse,
                                   float sampleRateToUse, std::uint64_t preIrLengthToUse)
    : architecture(arrays)
    , postIrLength(postIrLengthToUse)
    , preIrLength(preIrLengthToUse)
    , headScale(headScaleToUse)
    , sampleRate(sampleRateToUse)
    , rewindSlot(takeRewindSlot())
{
    // Checked before anything is allocated from these sizes.
    if (checkArchitecture(arrays, preIrLength, postIrLength) != weightsToUse.size())
        fail("Parameter weights mismatch");
    // Written as a negated range so that a NaN sample rate is refused too.
    if (!(sampleRate >= minimumSampleRate && sampleRate <= maximumSampleRate))
        fail("Model sample rate must be between 8000 and 384000 Hz");

    // The order matters: the first setWeights() also builds the states, and prepare() needs both
    // the weights and the states to size the buffers.
    setWeights(weightsToUse);
    setUpFrame();
    prepare(defaultMaximumBlockSize);
}

NeuralTraceModel::NeuralTraceModel(const NeuralTraceModel& source, std::shared_ptr<const Weights> sharedWeights)
    : architecture(source.architecture)
    , postIrLength(source.postIrLength)
    , preIrLength(source.preIrLength)
    , weights(std::move(sharedWeights))
    , headScale(source.headScale)
    , sampleRate(source.sampleRate)
    , rewindSlot(source.rewindSlot)
{
    // The weights arrive ready-made, so only the states are built. Taking over the source's rewind
    // slot and block size gives the twin the same start columns, which isInStepWith() relies on
    // when it compares positions.
    buildStates();
    setUpFrame();
    prepare(source.maximumBlockSize);
}

NeuralTraceModel::~NeuralTraceModel() = default;

// The twin shares the weights but starts with cleared histories and gains at the fade-in level,
// not with this model's current state; catchUpWith() transfers that.
std::unique_ptr<NeuralTraceModel> NeuralTraceModel::createTwin() const
{
    return std::unique_ptr<NeuralTraceModel>(new NeuralTraceModel(*this, weights));
}

void NeuralTraceModel::setUpFrame()
{
    const auto fs = static_cast<double>(sampleRate);
    // One-pole coefficients for time constants of 4 ms (opening) and 9 ms (closing). At 48000 Hz
    // they are about 0.0052 and 0.0023 per sample.
    gate.attack = static_cast<float>(1.0 - std::exp(-1000.0 / (4.0 * fs)));
    gate.release = static_cast<float>(1.0 - std::exp(-1000.0 / (9.0 * fs)));
    // 10 to the power -4.6 is -92 dB; it holds until process() sets the threshold from its
    // argument.
    gate.threshold = std::pow(10.0f, -4.6f);

    for (auto* smoother : { &inputGainSmoother, &outputGainSmoother })
    {
        smoother->setCurrentAndTargetValue(fadeInStartGain);
        // Gain changes ramp over 50 ms, which is 2400 samples at 48000 Hz.
        smoother->reset(fs, 0.05);
    }

    // Second-order Butterworth high-pass at 15 Hz by the bilinear transform.
    const double K = std::tan(15.0 * juce::MathConstants<double>::pi / fs);
    const double Q = 1.0 / std::sqrt(2.0);
    const double norm = 1.0 / (1.0 + K / Q + K * K);
    // The three feed-forward coefficients sum to zero, so a constant offset is removed completely.
    highPass.b0 = norm;
    highPass.b1 = -2.0 * norm;
    highPass.b2 = norm;
    highPass.a1 = 2.0 * (K * K - 1.0) * norm;
    highPass.a2 = (1.0 - K / Q + K * K) * norm;
}

// Histories and impulse-response convolvers for the current weights, all cleared.
void NeuralTraceModel::buildStates()
{
    // A convolver is created only where there is a response; elsewhere the null pointer makes
    // processPiece() skip that stage.
    postIrConvolver = postIrLength > 0 ? std::make_unique<PartitionedConvolver>() : nullptr;
    preIrConvolver = preIrLength > 0 ? std::make_unique<PartitionedConvolver>() : nullptr;
    setUpImpulseResponse(preIrConvolver, weights->preIr);
    setUpImpulseResponse(postIrConvolver, weights->postIr);

    // The new arrays have no block room yet, so a prepare() must follow before audio is processed.
    layerArrays.clear();
    layerArrays.reserve(weights->arrays.size());
    for (const auto& array : weights->arrays)
        layerArrays.emplace_back(array);
}

// Replaces all weights from one flat list, ordered as: first impulse response, the arrays, head
// scale, second impulse response. Size and finiteness are checked before anything changes, so a
// refused list leaves the model as it was.
void NeuralTraceModel::setWeights(const std::vector<float>& flatWeights)
{
    if (checkArchitecture(architecture, preIrLength, postIrLength) != flatWeights.size())
        fail("Parameter weights mismatch");
    if (!std::all_of(flatWeights.begin(), flatWeights.end(), [](float w) { return std::isfinite(w); }))
        fail("Model weights are not finite");

    // New weights every time: a twin that shares the current ones keeps them unchanged.
    auto built = std::make_shared<Weights>();
    built->arrays.reserve(architecture.size());
    for (std::size_t i = 0; i < architecture.size(); ++i)
        built->arrays.emplace_back(architecture[i], i + 1 == architecture.size());

    const float* cursor = flatWeights.data();
    built->preIr.assign(cursor, cursor + preIrLength);
    cursor += preIrLength;

    for (auto& array : built->arrays)
    {
        array.rechannel.readWeights(cursor);
        for (auto& layer : array.layers)
        {
            auto& conv = layer.conv;
            // The kernel index runs fastest in the list, then the input, then the output. With 2
            // channels and kernel size 3, the fourth value is output 0, input 1, tap 0.
            for (std::int64_t out = 0; out < conv.outputChannels; ++out)
                for (std::int64_t in = 0; in < conv.inputChannels; ++in)
                    for (std::int64_t k = 0; k < conv.kernelSize; ++k)
                        conv.weight(static_cast<std::uint64_t>(out), static_cast<std::uint64_t>(in),
                                    static_cast<std::uint64_t>(k)) = *cursor++;
            for (std::int64_t out = 0; out < conv.outputChannels; ++out)
                conv.bias(static_cast<std::uint64_t>(out)) = *cursor++;
            layer.inputMixin.readWeights(cursor);
            layer.output1x1.readWeights(cursor);
        }
        array.headRechannel.readWeights(cursor);
    }

    // The head scale is folded into the last head rechannel.
    built->headScale = *cursor++;
    // Only the last head output leaves the network, so scaling its weights and bias equals scaling
    // the result and saves a multiplication per sample.
    built->arrays.back().headRechannel.scale(built->headScale);
    built->postIr.assign(cursor, cursor + postIrLength);

    // The scale in the flat list replaces the one given to the constructor.
    headScale = built->headScale;
    // True only for the first call, from the constructor, when there are no states to preserve
    // yet.
    if (weights == nullptr)
    {
        weights = std::move(built);
        buildStates();
        return;
    }

    // Histories keep their values, as they did when weights were written in place; the activations
    // and impulse responses start again.
    weights = std::move(built);
    setUpImpulseResponse(preIrConvolver, weights->preIr);
    setUpImpulseResponse(postIrConvolver, weights->postIr);
    for (auto& array : layerArrays)
        for (auto& activation : array.activations)
            activation.reset();
}

// Sizes every buffer for blocks of up to maximumBlockSizeToUse samples (0 counts as 1) and keeps
// the layer histories. All arrays are checked before any buffer changes. It allocates and can
// throw, unlike process().
void NeuralTraceModel::prepare(std::size_t maximumBlockSizeToUse)
{
    const auto blockSize = std::max<std::size_t>(maximumBlockSizeToUse, 1);
    const auto& arrays = weights->arrays;
    // For a block larger than bufferColumns the unsigned subtraction wraps to a huge value and
    // passes the first test; the second one catches it.
    for (const auto& array : arrays)
        if (bufferColumns - blockSize < static_cast<std::uint64_t>(array.receptiveSpan) || blockSize > bufferColumns)
            fail("Asked to accept a buffer that is too large");

    // A rewind moves each layer's own history once per H samples: with H at least that history it costs at
    // most one column copy per sample and layer, a small fraction of the convolution work.
    for (std::size_t i = 0; i < arrays.size(); ++i)
    {
        // At least two full blocks normally fit between rewinds. The cap at bufferColumns still
        // leaves room for one block, because larger blocks were refused above.
        const auto columns = std::min(std::max({ 2 * static_cast<std::uint64_t>(blockSize),
                                                 static_cast<std::uint64_t>(arrays[i].longestHistory),
                                                 minimumHistoryColumns }),
                                      bufferColumns);
        layerArrays[i].resizeHistory(arrays[i], columns, startColumnOf(i, columns));
    }

    inputSignal.resize(1, blockSize);
    gateKey.resize(1, blockSize);
    postIrOutput.resize(blockSize, 1);

    // headArrays has one entry more than there are arrays: entry i is the head sum of array i and
    // entry i + 1 its head output. Two arrays need three head buffers but a single layer output,
    // since the last array's is never used.
    layerArrayOutputs.clear();
    headArrays.clear();
    std::uint64_t widestRows = 0;
    for (std::size_t i = 0; i < arrays.size(); ++i)
    {
        const auto& array = arrays[i];
        widestRows = std::max(widestRows, array.rows);
        if (i + 1 < arrays.size())
            layerArrayOutputs.emplace_back(array.rows, blockSize);
        if (i == 0)
            headArrays.emplace_back(array.rows, blockSize);
        headArrays.emplace_back(array.headRows, blockSize);
        for (auto& activation : layerArrays[i].activations)
            activation.prepare(array.rows, blockSize);
    }
    // All layers use the same scratch in turn, so it must fit the widest array.
    layerScratch.resize(widestRows, blockSize);
    maximumBlockSize = blockSize;
}

std::int64_t NeuralTraceModel::startColumnOf(std::size_t array, std::uint64_t columns) const noexcept
{
    // Starts H / 8 apart put the rewinds of blocks up to H / 8 long in different blocks. Any start below H is
    // safe: a piece that does not fit rewinds first (a start near H rewinds the cleared history at once).
    const auto slot = (rewindSlot + static_cast<std::uint32_t>(array) * (numRewindSlots / 2)) % numRewindSlots;
    // With 4096 columns and rewind slot 5, array 0 starts at column 2560; array 1 gets slot (5 +
    // 4) % 8 = 1 and starts at 512.
    return static_cast<std::int64_t>(columns * slot / numRewindSlots);
}

std::size_t NeuralTraceModel::getWeightBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& array : weights->arrays)
        bytes += array.getWeightBytes();
    return bytes;
}

// Counts tensors only, not the memory inside convolvers and activations. Shared weights are
// included for each twin, so adding up twins counts them more than once.
std::size_t NeuralTraceModel::getTensorBytes() const noexcept
{
    std::size_t bytes = (inputSignal.getNumElements() + gateKey.getNumElements() + postIrOutput.getNumElements() +
                         layerScratch.getNumElements()) *
                        sizeof(float);
    bytes += getWeightBytes();
    for (const auto& array : layerArrays)
        bytes += array.getHistoryBytes();
    for (const auto* list : { &layerArrayOutputs, &headArrays })
        for (const auto& tensor : *list)
            bytes += static_cast<std::size_t>(tensor.getNumElements()) * sizeof(float);
    return bytes;
}

// Clears the signal state but leaves the gain smoothers alone; restartGainFadeIn() handles those.
// The gate starts open.
void NeuralTraceModel::reset() noexcept
{
    for (std::size_t i = 0; i < layerArrays.size(); ++i)
        layerArrays[i].clearHistory(weights->arrays[i]);
    if (preIrConvolver != nullptr)
        preIrConvolver->reset();
    if (postIrConvolver != nullptr)
        postIrConvolver->reset();
    gate.gain = 1.0f;
    highPass.s1 = highPass.s2 = 0.0;
    runSinceReset = false;
}

// Sets the target as well, so the gains rest at -60 dB until the next process() call sets new
// targets and starts the ramps.
void NeuralTraceModel::restartGainFadeIn() noexcept
{
    for (auto* smoother : { &inputGainSmoother, &outputGainSmoother })
        smoother->setCurrentAndTargetValue(fadeInStartGain);
}

// Tells whether both models are in the same state without comparing histories: neither has run
// since its reset, so these are clear. Weights are compared by pointer, so equal values in
// separate objects do not count. Models with impulse responses are refused because the convolver
// state is not compared, and a gain still ramping is refused as well.
bool NeuralTraceModel::isInStepWith(const NeuralTraceModel& twin) const noexcept
{
    const auto idleAt = [](const auto& smoother, const auto& other)
    {
        return !smoother.isSmoothing() && !other.isSmoothing() && smoother.getCurrentValue() == other.getCurrentValue();
    };
    if (this == &twin || weights != twin.weights || runSinceReset || twin.runSinceReset || preIrConvolver != nullptr ||
        postIrConvolver != nullptr || twin.preIrConvolver != nullptr || twin.postIrConvolver != nullptr ||
        maximumBlockSize != twin.maximumBlockSize || !idleAt(inputGainSmoother, twin.inputGainSmoother) ||
        !idleAt(outputGainSmoother, twin.outputGainSmoother) || gate.gain != twin.gate.gain ||
        highPass.s1 != twin.highPass.s1 || highPass.s2 != twin.highPass.s2)
        return false;
    // Equal positions and lengths mean that both will rewind at the same samples.
    for (std::size_t i = 0; i < layerArrays.size(); ++i)
        if (layerArrays[i].position != twin.layerArrays[i].position ||
            layerArrays[i].historyColumns != twin.layerArrays[i].historyColumns)
            return false;
    return true;
}

// Copies the leader's histories, gains, gate and filter state into this model. Both must share the
// same weights and block size, as the buffer layouts depend on them.
void NeuralTraceModel::catchUpWith(const NeuralTraceModel& leader, bool beforeItsLastCall) noexcept
{
    jassert(leader.weights == weights && leader.maximumBlockSize == maximumBlockSize);
    const auto& arrays = weights->arrays;
    for (std::size_t i = 0; i < layerArrays.size(); ++i)
    {
        // A layer's history before column p of its buffer's block part lies in the buffer's columns p .. p + history.
        const auto& source = leader.layerArrays[i];
        // The earlier history is still intact in the leader: a piece writes its columns behind the
        // history it reads, and lastCallStart is noted after any rewind.
        const auto start = beforeItsLastCall ? source.lastCallStart : source.position;
        const auto stride = static_cast<std::int64_t>(arrays[i].rows);
        for (std::size_t j = 0; j < arrays[i].layers.size(); ++j)
            std::memcpy(layerArrays[i].layerBuffers[j].getData(), source.layerBuffers[j].getData() + start * stride,
                        static_cast<std::size_t>(arrays[i].layers[j].getHistory() * stride) * sizeof(float));
        // The copied history sits at column 0, where a full block always fits behind it, whatever
        // position the leader had.
        layerArrays[i].position = 0;
    }
    const Frame& frame =
        beforeItsLastCall ? leader.frameBeforeLastCall
                          : Frame { leader.inputGainSmoother, leader.outputGainSmoother, leader.gate, leader.highPass };
    inputGainSmoother = frame.inputGain;
    outputGainSmoother = frame.outputGain;
    gate = frame.gate;
    highPass = frame.highPass;
    // The histories are no longer clear, so isInStepWith() has to refuse this model until its next
    // reset.
    runSinceReset = true;
}

// Runs one call of any length. New gain targets and the gate threshold apply to the entire call,
// even when it is cut into pieces. With 0 samples only those settings change.
void NeuralTraceModel::process(const double* input, double* output, unsigned numSamples, int activationMode,
                               bool gateEnabled, float inputGain, float outputGain, float gateThresholdDb) noexcept
{
    // Decaying tails in the filter and histories would otherwise reach denormal numbers, which
    // many processors handle very slowly.
    juce::ScopedNoDenormals noDenormals;

    // Saved before the new targets are set, so that a model catching up from here runs through the
    // same gain ramps.
    frameBeforeLastCall = { inputGainSmoother, outputGainSmoother, gate, highPass };
    inputGainSmoother.setTargetValue(toSafeGain(inputGain));
    outputGainSmoother.setTargetValue(toSafeGain(outputGain));
    // Converts decibels to amplitude: -80 dB gives 0.0001.
    gate.threshold = std::pow(10.0f, gateThresholdDb / 20.0f);

    std::size_t done = 0;
    while (done < numSamples)
    {
        // With a prepared block of 512, a call of 1000 samples becomes pieces of 512 and 488.
        const auto count = std::min<std::size_t>(numSamples - done, maximumBlockSize);
        processPiece(input + done, output + done, count, activationMode, gateEnabled);
        done += count;
    }
}

// Takes one piece of at most maximumBlockSize samples through the whole chain; the buffers are not
// checked against longer ones.
void NeuralTraceModel::processPiece(const double* input, double* output, std::size_t numSamples, int activationMode,
                                    bool gateEnabled) noexcept
{
    const auto& arrays = weights->arrays;
    // Makes room before anything is written: with 4096 columns and position 3900, a piece of 512
    // would end at 4412, so the history goes back to column 0 first.
    for (std::size_t i = 0; i < layerArrays.size(); ++i)
        if (static_cast<std::uint64_t>(layerArrays[i].position) + numSamples > layerArrays[i].historyColumns)
            layerArrays[i].rewind(arrays[i]);
    for (auto& array : layerArrays)
        array.lastCallStart = array.position;
    runSinceReset = true;

    // Everything is read before anything is written, so input and output may be one buffer.
    float* key = gateKey.getData();
    float* signal = inputSignal.getData();
    for (std::size_t t = 0; t < numSamples; ++t)
    {
        const auto sample = static_cast<float>(input[t]);
        // Tested after the conversion, because a double too large for a float turns infinite
        // there. Bad samples become 0, since one in a history would spoil every output that looks
        // back on it. key keeps the input without gain, so the gate threshold does not depend on
        // the input gain.
        key[t] = std::isfinite(sample) ? sample : 0.0f;
        signal[t] = key[t] * inputGainSmoother.getNextValue();
    }

    if (preIrConvolver != nullptr)
        preIrConvolver->process(signal, signal, numSamples);

    // The layers add to the head sum, so the first one must start at zero. The later ones need no
    // clearing: the previous array's headRechannel overwrites them.
    std::fill(headArrays[0].getData(), headArrays[0].getData() + arrays[0].rows * numSamples, 0.0f);

    const auto numArrays = layerArrays.size();
    for (std::size_t i = 0; i < numArrays; ++i)
    {
        // The signal after gain and first impulse response is the first array's input and also the
        // condition of every array.
        const float* arrayInput = i == 0 ? signal : layerArrayOutputs[i - 1].getData();
        const std::size_t inputStride = i == 0 ? 1 : arrays[i - 1].rows;
        float* arrayOutput = i + 1 < numArrays ? layerArrayOutputs[i].getData() : nullptr;
        layerArrays[i].process(arrays[i], arrayInput, inputStride, signal, layerScratch.getData(),
                               headArrays[i].getData(), arrayOutput, headArrays[i + 1].getData(), numSamples,
                               activationMode);
    }

    // The last head has one channel and no padding rows, so its data is a plain run of one float
    // per sample.
    float* result = headArrays.back().getData();
    for (std::size_t t = 0; t < numSamples; ++t)
        result[t] *= outputGainSmoother.getNextValue();

    if (postIrConvolver != nullptr)
    {
        postIrConvolver->process(result, postIrOutput.getData(), numSamples);
        result = postIrOutput.getData();
    }

    for (std::size_t t = 0; t < numSamples; ++t)
        output[t] = static_cast<double>(result[t]);

    // Moves on only now, because each layer's block start was computed from the old position. The
    // samples just written become history for the next piece.
    for (auto& array : layerArrays)
        array.position += static_cast<std::int64_t>(numSamples);

    if (gateEnabled)
    {
        for (std::size_t t = 0; t < numSamples; ++t)
        {
            // The target is fully open above the threshold and closed at or below it; the gain
            // follows smoothly. From 0 with an attack of 0.0052, one loud sample raises it to
            // 0.0052 and the next to about 0.0104.
            const float target = std::abs(key[t]) - gate.threshold > 0.0f ? 1.0f : 0.0f;
            gate.gain += (target - gate.gain) * (target > gate.gain ? gate.attack : gate.release);
            output[t] *= static_cast<double>(gate.gain);
        }
    }

    // The high-pass runs last and also when the gate is off. s1 and s2 are the two previous values
    // of w, not of the output, and s2 must take over s1 before s1 is replaced.
    auto& hp = highPass;
    for (std::size_t t = 0; t < numSamples; ++t)
    {
        const double w = output[t] - hp.a1 * hp.s1 - hp.a2 * hp.s2;
        output[t] = hp.b0 * w + hp.b1 * hp.s1 + hp.b2 * hp.s2;
        hp.s2 = hp.s1;
        hp.s1 = w;
    }
    // A network can still overflow to infinity on extreme weights; never let that stick in the filter.
    if (!std::isfinite(hp.s1) || !std::isfinite(hp.s2))
        hp.s1 = hp.s2 = 0.0;
}

} // namespace Ferrox
