#include "models/neural/NeuralTraceModelStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ferrox
{

namespace
{
bool isUsableModelRate(double rate) noexcept
{
    return std::isfinite(rate) && rate >= static_cast<double>(NeuralTraceModel::minimumSampleRate) &&
           rate <= static_cast<double>(NeuralTraceModel::maximumSampleRate);
}

// A model runs at most one model-rate buffer (or one host block at equal rates) per call.
std::size_t pieceLengthFor(const ModelResamplingStage& stage) noexcept
{
    return std::max<std::size_t>({ static_cast<std::size_t>(stage.blockSize), stage.modelRateBuffer.size(), 1 });
}

// Host samples between an input sample and its output, from a stage that has just been prepared. Each resampler
// puts an output one input sample behind its kernel's centre and sees its input after the zeros it was primed
// with (pushed samples = input counter / input step, before anything is read); the output queue adds its lead.
double latencyOf(const ModelResamplingStage& prepared) noexcept
{
    if (!prepared.isResampling())
        return 0.0;
    const auto delayInInputSamples = [](const WindowedSincResampler& resampler)
    {
        const auto pushed = resampler.getInputCounter() / static_cast<std::uint32_t>(resampler.getInputStep());
        return 1.0 + static_cast<double>(pushed);
    };
    const double hostToModel = delayInInputSamples(*prepared.resamplers[0]); // host samples
    const double modelToHost = delayInInputSamples(*prepared.resamplers[2]); // model samples
    return static_cast<double>(ModelResamplingStage::queueLead) + hostToModel +
           modelToHost * prepared.hostRate / prepared.modelRate;
}
} // namespace

NeuralTraceModelStage::NeuralTraceModelStage()
    : stage(std::make_unique<ModelResamplingStage>())
{
    // Equal valid rates and a valid block size: this preparation cannot be refused.
    static_cast<void>(stage->prepare(48000.0, 512, 48000.0));
    publishSettings(*stage);
}

NeuralTraceModelStage::~NeuralTraceModelStage() = default;

void NeuralTraceModelStage::publishSettings(const ModelResamplingStage& prepared) noexcept
{
    hostRate.store(prepared.hostRate, std::memory_order_relaxed);
    modelRate.store(prepared.modelRate, std::memory_order_relaxed);
    blockSize.store(prepared.blockSize, std::memory_order_relaxed);
    latencySamples.store(static_cast<float>(latencyOf(prepared)), std::memory_order_relaxed);
    resampling.store(prepared.isResampling(), std::memory_order_release);
}

Result NeuralTraceModelStage::reprepare(double newHostRate, int newBlockSize, double newModelRate)
{
    auto prepared = std::make_unique<ModelResamplingStage>();
    if (auto result = prepared->prepare(newHostRate, newBlockSize, newModelRate); !result.ok)
        return result;

    // The models keep their state: they run any call length in pieces, so they need no new preparation, and
    // a larger model-rate buffer only means more pieces until the next installation.
    {
        const std::lock_guard<std::mutex> swap(processingLock);
        std::swap(stage, prepared);
        publishSettings(*stage);
    }
    return Result::success(); // the previous resamplers are freed here, outside the lock
}

Result NeuralTraceModelStage::setHostRate(double newHostRate)
{
    const std::lock_guard<std::mutex> configuring(configurationLock);
    return reprepare(newHostRate, getBlockSize(), getModelRate());
}

Result NeuralTraceModelStage::setBlockSize(int newBlockSize)
{
    const std::lock_guard<std::mutex> configuring(configurationLock);
    return reprepare(getHostRate(), newBlockSize, getModelRate());
}

Result NeuralTraceModelStage::installModels(std::unique_ptr<NeuralTraceModel> left,
                                            std::unique_ptr<NeuralTraceModel> right, double newModelRate)
{
    if (!isUsableModelRate(newModelRate))
        return Result::failure(String("Model sample rate must be between 8000 and 384000 Hz"));

    const std::lock_guard<std::mutex> configuring(configurationLock);
    auto prepared = std::make_unique<ModelResamplingStage>();
    if (auto result = prepared->prepare(getHostRate(), getBlockSize(), newModelRate); !result.ok)
        return result;

    const auto pieceLength = pieceLengthFor(*prepared);
    for (auto* model : { left.get(), right.get() })
        if (model != nullptr && model->getMaximumBlockSize() < pieceLength)
            model->prepare(pieceLength);

    TwinStep step;
    if (left != nullptr && right != nullptr && right->isInStepWith(*left))
    {
        step.input.resize(left->getMaximumBlockSize());
        step.output.resize(left->getMaximumBlockSize());
        step.inStep = true;
    }

    std::array<std::unique_ptr<NeuralTraceModel>, 2> replaced { std::move(left), std::move(right) };
    const int count = (replaced[0] != nullptr ? 1 : 0) + (replaced[1] != nullptr ? 1 : 0);
    {
        const std::lock_guard<std::mutex> swap(processingLock);
        std::swap(models, replaced);
        std::swap(twins, step);
        std::swap(stage, prepared);
        publishSettings(*stage);
        modelCount.store(count, std::memory_order_release);
    }
    return Result::success(); // the previous models and resamplers are freed here, outside the lock
}

void NeuralTraceModelStage::removeModels()
{
    const std::lock_guard<std::mutex> configuring(configurationLock);
    std::array<std::unique_ptr<NeuralTraceModel>, 2> removed;
    {
        const std::lock_guard<std::mutex> swap(processingLock);
        std::swap(models, removed);
        twins.inStep = false;
        modelCount.store(0, std::memory_order_release);
    }
}

void NeuralTraceModelStage::reset() noexcept
{
    const std::unique_lock<std::mutex> lock(processingLock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    stage->reset();
    for (auto& model : models)
        if (model != nullptr)
        {
            model->reset();
            model->restartGainFadeIn();
        }
    twins.length = 0;
    twins.pending = false;
    // The lock-step buffers exist only when the twins were in step at installation.
    twins.inStep = models[0] != nullptr && models[1] != nullptr && !twins.input.empty() &&
                   models[1]->isInStepWith(*models[0]);
}

bool NeuralTraceModelStage::process(int channel, const double* in, double* out, int numSamples) noexcept
{
    std::unique_lock<std::mutex> lock(processingLock, std::try_to_lock);
    if (!lock.owns_lock())
    {
        std::fill(out, out + std::max(numSamples, 0), 0.0);
        return false;
    }
    runChannel(channel, in, out, numSamples);
    return true;
}

void NeuralTraceModelStage::processWaiting(int channel, const double* in, double* out, int numSamples) noexcept
{
    const std::lock_guard<std::mutex> lock(processingLock);
    runChannel(channel, in, out, numSamples);
}

void NeuralTraceModelStage::runChannel(int channel, const double* in, double* out, int numSamples) noexcept
{
    if (channel < 0 || channel > 1 || numSamples <= 0)
        return;
    const int pieceLength = stage->blockSize;
    for (int done = 0; done < numSamples; done += pieceLength)
        runPiece(channel, in + done, out + done, std::min(pieceLength, numSamples - done));
}

void NeuralTraceModelStage::runPiece(int channel, const double* in, double* out, int numSamples) noexcept
{
    auto& prepared = *stage;
    auto* model = models[static_cast<std::size_t>(channel)].get();
    const CallSettings settings { gateEnabled.load(std::memory_order_relaxed),
                                  inputGain.load(std::memory_order_relaxed), outputGain.load(std::memory_order_relaxed),
                                  gateThresholdDb.load(std::memory_order_relaxed) };

    if (!prepared.isResampling())
    {
        if (model != nullptr)
            runModel(channel, in, out, numSamples, settings);
        else if (in != out)
            std::memmove(out, in, static_cast<std::size_t>(numSamples) * sizeof(double));
        return;
    }

    auto& toModel = *prepared.resamplers[static_cast<std::size_t>(channel)];
    auto& toHost = *prepared.resamplers[static_cast<std::size_t>(channel) + 2];
    auto& queue = prepared.outputQueues[static_cast<std::size_t>(channel)];

    // Every input sample is taken before out is written, so in may be out.
    for (int i = 0; i < numSamples; ++i)
        toModel.push(in[i]);

    double* modelRateSamples = prepared.modelRateBuffer.data();
    const int produced = toModel.read(modelRateSamples, static_cast<int>(prepared.modelRateBuffer.size()));
    if (model != nullptr && produced > 0)
        runModel(channel, modelRateSamples, modelRateSamples, produced, settings);
    for (int i = 0; i < produced; ++i)
        toHost.push(modelRateSamples[i]);

    double* hostRateSamples = prepared.hostRateBuffer.data();
    const int returned =
        toHost.read(hostRateSamples, std::min(numSamples, static_cast<int>(prepared.hostRateBuffer.size())));

    // The queue's lead absorbs the varying counts the resamplers yield per block: the delay stays constant.
    const int length = static_cast<int>(queue.samples.size());
    for (int i = 0; i < returned; ++i)
    {
        queue.samples[static_cast<std::size_t>(queue.writeIndex)] = hostRateSamples[i];
        queue.writeIndex = (queue.writeIndex + 1) % length;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        out[i] = queue.samples[static_cast<std::size_t>(queue.readIndex)];
        queue.readIndex = (queue.readIndex + 1) % length;
    }
}

void NeuralTraceModelStage::runModel(int channel, const double* in, double* out, int numSamples,
                                     const CallSettings& settings) noexcept
{
    auto& model = *models[static_cast<std::size_t>(channel)];
    const auto count = static_cast<std::size_t>(numSamples);
    const auto run = [&]
    {
        model.process(in, out, static_cast<unsigned>(numSamples), activationMode, settings.gate, settings.inputGain,
                      settings.outputGain, settings.thresholdDb);
    };
    if (!twins.inStep)
    {
        run();
        return;
    }

    auto& right = *models[1];
    const auto leaveStep = [&](bool beforeLeftsLastCall)
    {
        right.catchUpWith(*models[0], beforeLeftsLastCall);
        twins.inStep = false;
        twins.pending = false;
    };
    if (channel == 0)
    {
        // A second left call before the right one took the first would leave the right model behind.
        if (twins.pending || count > twins.input.size())
        {
            leaveStep(twins.pending);
            run();
            return;
        }
        std::copy(in, in + count, twins.input.data()); // before the model runs, as in may be out
        run();
        std::copy(out, out + count, twins.output.data());
        twins.length = numSamples;
        twins.pending = true;
        return;
    }

    // Bitwise equal samples, so that a signed zero or a NaN payload cannot pass for another value. The block
    // keeps the settings its left call read: a change landing between the two calls reaches both channels in
    // the next block, and a knob turned while playing does not end the lock-step.
    if (twins.pending && twins.length == numSamples && std::memcmp(in, twins.input.data(), count * sizeof(double)) == 0)
    {
        std::copy(twins.output.data(), twins.output.data() + count, out);
        twins.pending = false;
        return;
    }
    leaveStep(twins.pending);
    run();
}

} // namespace Ferrox
