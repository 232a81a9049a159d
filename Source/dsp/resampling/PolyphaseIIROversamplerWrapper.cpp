/*
 * Runs the added processors at a multiple of the wrapper's own sample rate: processStage calls
 * itself once per doubling, upsampling on the way in and downsampling on the way out, with the
 * processors in the middle. While both channels carry the same signal, renderStereo can process
 * the first alone and copy its output, which leaves the second channel's states stale. Code that
 * changes per-channel state therefore calls leaveLockStep first, which copies them over, and may
 * restore the flag once both channels have been treated alike.
 */
#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ferrox
{

// Prototype i designs stage i, which works between 2^i and 2^(i + 1) times the base rate, so the
// first prototype is the outermost stage. Three prototypes allow factors up to 8, and the wrapper
// starts at that maximum.
PolyphaseIIROversamplerWrapper::PolyphaseIIROversamplerWrapper(const std::vector<PolyphaseIIRPrototype>& prototypes,
                                                               float rate)
    : SpecializedAudioProcessor<double>(2, 2, rate)
    , maximumFactor(1 << static_cast<int>(prototypes.size()))
    , numStages(static_cast<int>(prototypes.size()))
    , currentFactor(maximumFactor)
    , buffers(prototypes.size())
{
    std::vector<double> branchA, branchB;
    for (const auto& prototype : prototypes)
    {
        designPolyphaseIIRHalfBand(prototype, branchA, branchB);
        const int sections = static_cast<int>(branchA.size());
        upsamplers.push_back(std::make_unique<PolyphaseIIR2XUpsampler>(branchA.data(), branchB.data(), sections));
        downsamplers.push_back(std::make_unique<PolyphaseIIR2XDownsampler>(branchA.data(), branchB.data(), sections));
    }
}

PolyphaseIIROversamplerWrapper::~PolyphaseIIROversamplerWrapper() = default;

void PolyphaseIIROversamplerWrapper::addProcessor(std::unique_ptr<AudioProcessor>& processor)
{
    if (processor == nullptr)
        return;

    // A processor's position in the list is the channel it serves. Until a block size is known
    // none is passed on; onMaximumBlockSizeChanged does so later.
    processor->setSampleRate(static_cast<float>(currentFactor) * getSampleRate());
    if (getMaximumBlockSize() > 0)
        processor->setMaximumBlockSize(getMaximumBlockSize() * currentFactor);
    processors.push_back(std::move(processor));
}

Result PolyphaseIIROversamplerWrapper::setOversamplingFactor(int factor)
{
    if (factor < 1 || factor > maximumFactor || (factor & (factor - 1)) != 0)
        return Result::failure(String("The oversampling factor must be a power of two from 1 to ") +
                               String(maximumFactor, "%d") + String(", not ") + String(factor, "%d"));

    if (factor == currentFactor)
        return Result::success();

    // The re-rating works on each channel's state: the second one needs its own first.
    const bool stepAgain = inLockStep;
    leaveLockStep();
    currentFactor = factor;
    for (auto& processor : processors)
    {
        processor->setSampleRate(static_cast<float>(factor) * getSampleRate());
        if (getMaximumBlockSize() > 0)
            processor->setMaximumBlockSize(getMaximumBlockSize() * factor);
    }
    resetStages();
    inLockStep = stepAgain;
    return Result::success();
}

int PolyphaseIIROversamplerWrapper::factorForSampleRate(float rate, int maximum) noexcept
{
    if (!(rate > 0.0f) || !std::isfinite(rate) || maximum < 1)
        return 0;

    // Aims at four times 44.1 kHz or more: 48000 Hz gives ceil(3.675) = 4, 96000 Hz gives 2 and
    // 192000 Hz gives 1.
    const double wanted = std::ceil(44100.0 / static_cast<double>(rate) * 4.0);
    int factor = 1;
    while (factor < wanted && factor < maximum)
        factor *= 2;
    return std::min(factor, maximum);
}

AudioProcessor* PolyphaseIIROversamplerWrapper::getProcessor(int index) const noexcept
{
    return index >= 0 && index < getNumProcessors() ? processors[static_cast<size_t>(index)].get() : nullptr;
}

float PolyphaseIIROversamplerWrapper::getProcessingLatency() const noexcept
{
    float latency = 0.0f;
    // A stage counts only when the current factor reaches it. Its latency is in samples of its
    // higher rate: 6 samples at stage 1 are 6 / 4 = 1.5 base samples.
    for (int i = 0; i < numStages && (2 << i) <= currentFactor; ++i)
        latency +=
            (upsamplers[static_cast<size_t>(i)]->getLatency() + downsamplers[static_cast<size_t>(i)]->getLatency()) /
            static_cast<float>(2 << i);

    if (!processors.empty())
        latency += processors.front()->getLatency() / static_cast<float>(currentFactor);
    return latency;
}

void PolyphaseIIROversamplerWrapper::setTwinProcessors(TwinProcessors* twins) noexcept
{
    leaveLockStep();
    // The comparisons need processors 0 and 1, so with fewer than two the feature stays off. The
    // pointer is kept for later renders and must stay valid until it is replaced.
    twinProcessors = getNumProcessors() >= 2 ? twins : nullptr;
    inLockStep = sameHistory = twinProcessors != nullptr;
}

void PolyphaseIIROversamplerWrapper::leaveLockStep() noexcept
{
    if (!inLockStep)
        return;

    inLockStep = false;
    // In lock step only channel 0 was processed, so its states are the valid ones for both.
    // inLockStep is set only with twin processors present, which guarantees processors[1].
    for (int i = 0; i < numStages; ++i)
    {
        upsamplers[static_cast<size_t>(i)]->copyChannelState(0, 1);
        downsamplers[static_cast<size_t>(i)]->copyChannelState(0, 1);
    }
    processors[1]->copyStateFrom(*processors[0]);
}

void PolyphaseIIROversamplerWrapper::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // Only the first channel moves on: the second one's history differs from here on.
    leaveLockStep();
    // Once cleared here, sameHistory comes back only through setTwinProcessors; a reset does not
    // restore it.
    sameHistory = false;
    const double* ins[] = { in };
    double* outs[] = { out };
    processStage(0, currentFactor, ins, outs, 1, numSamples);
}

void PolyphaseIIROversamplerWrapper::renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                                                  int numSamples) noexcept
{
    if (twinProcessors != nullptr && (inLockStep || sameHistory))
    {
        using Likeness = TwinProcessors::Likeness;
        const Likeness likeness = twinProcessors->compare(*processors[0], *processors[1]);
        // The inputs must match bit for bit, so 0.0 against -0.0 already counts as a difference
        // and both channels are processed.
        if (inLockStep && likeness != Likeness::different && twinProcessors->canSkipBlock(*processors[1]) &&
            (numSamples <= 0 || std::memcmp(inL, inR, static_cast<size_t>(numSamples) * sizeof(double)) == 0))
        {
            const double* ins[] = { inL };
            double* outs[] = { outL };
            processStage(0, currentFactor, ins, outs, 1, numSamples);
            twinProcessors->followSkippedBlock(*processors[0], *processors[1]);
            if (outR != outL && numSamples > 0)
                std::memcpy(outR, outL, static_cast<size_t>(numSamples) * sizeof(double));
            return;
        }
        leaveLockStep();
        // sameHistory outlives a difference in the audio: it tracks whether the processors kept
        // comparing alike, which onReset uses to return to lock step.
        sameHistory = sameHistory && likeness == Likeness::alike;
    }

    const double* ins[] = { inL, inR };
    double* outs[] = { outL, outR };
    processStage(0, currentFactor, ins, outs, 2, numSamples);
}

// For factor 4 and 64 samples, stage 0 produces 128 and stage 1 produces 256 for the processors;
// the downsamplers then return 128 and 64. The recursion ends at factor 2, so 1 arrives only when
// no oversampling is set.
void PolyphaseIIROversamplerWrapper::processStage(int stage, int factor, const double* const* in, double* const* out,
                                                  int numChannels, int numSamples) noexcept
{
    if (factor == 1)
    {
        processInner(in, out, numChannels, numSamples);
        return;
    }

    // The stage buffers hold the maximum block size times 2^(stage + 1); an unprepared wrapper has none.
    if ((numSamples >> stage) > bufferCapacity)
    {
        // The shift above brings numSamples back to the base block size, 128 >> 1 = 64 at stage 1.
        // A block that is too long gives silence, and neither filters nor processors run.
        for (int ch = 0; ch < numChannels; ++ch)
            std::fill(out[ch], out[ch] + numSamples, 0.0);
        return;
    }

    auto& stageBuffers = buffers[static_cast<size_t>(stage)];
    const double* upConst[2] = { stageBuffers.up[0].get(), stageBuffers.up[1].get() };
    double* up[2] = { stageBuffers.up[0].get(), stageBuffers.up[1].get() };
    double* down[2] = { stageBuffers.down[0].get(), stageBuffers.down[1].get() };

    auto& upsampler = *upsamplers[static_cast<size_t>(stage)];
    if (numChannels == 2)
        upsampler.processStereo(in[0], in[1], up[0], up[1], numSamples);
    else
        upsampler.process(in[0], up[0], numSamples, 0);

    if (factor == 2)
        processInner(upConst, down, numChannels, 2 * numSamples);
    else
        processStage(stage + 1, factor / 2, upConst, down, numChannels, 2 * numSamples);

    auto& downsampler = *downsamplers[static_cast<size_t>(stage)];
    if (numChannels == 2)
        downsampler.processStereo(down[0], down[1], out[0], out[1], numSamples);
    else
        downsampler.process(down[0], out[0], numSamples, 0);
}

void PolyphaseIIROversamplerWrapper::processInner(const double* const* in, double* const* out, int numChannels,
                                                  int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // A channel without a processor passes through. Equal pointers are left out because memcpy
        // must not be given overlapping buffers.
        if (ch < getNumProcessors())
            processors[static_cast<size_t>(ch)]->process(in[ch], out[ch], numSamples);
        else if (in[ch] != out[ch])
            std::memcpy(out[ch], in[ch], static_cast<size_t>(numSamples) * sizeof(double));
    }
}

void PolyphaseIIROversamplerWrapper::onSampleRateChanged(float newRate)
{
    const bool stepAgain = inLockStep;
    leaveLockStep();
    for (auto& processor : processors)
        processor->setSampleRate(newRate * static_cast<float>(currentFactor));
    inLockStep = stepAgain;
}

void PolyphaseIIROversamplerWrapper::onMaximumBlockSizeChanged(int newSize)
{
    const bool stepAgain = inLockStep;
    leaveLockStep();
    // Buffers only grow, and every stage gets its own, whatever the current factor, so a later
    // factor change needs no new ones. For 512 samples stage 0 gets 1024 values and stage 1 gets
    // 2048.
    if (newSize > bufferCapacity)
    {
        for (int i = 0; i < numStages; ++i)
        {
            auto& stageBuffers = buffers[static_cast<size_t>(i)];
            const int length = newSize << (i + 1);
            for (int ch = 0; ch < 2; ++ch)
            {
                stageBuffers.up[ch] = makeAlignedBuffer<double>(length);
                stageBuffers.down[ch] = makeAlignedBuffer<double>(length);
            }
        }
        bufferCapacity = newSize;
    }

    for (int i = 0; i < numStages; ++i)
    {
        upsamplers[static_cast<size_t>(i)]->setBlockSize(newSize << i);
        downsamplers[static_cast<size_t>(i)]->setBlockSize(newSize << i);
    }
    for (auto& processor : processors)
        processor->setMaximumBlockSize(newSize * currentFactor);
    inLockStep = stepAgain;
}

void PolyphaseIIROversamplerWrapper::onReset()
{
    // Not everything a reset keeps (ramps, warm-up) depends on the samples: alike before, alike after.
    const bool stepAgain = inLockStep || sameHistory;
    leaveLockStep();
    resetStages();
    for (auto& processor : processors)
        processor->reset();
    if (twinProcessors != nullptr)
    {
        // The stages are now zero in both channels, so channels that parted over different audio
        // can enter lock step again, provided the processors compared alike until now and still
        // do.
        sameHistory =
            stepAgain && twinProcessors->compare(*processors[0], *processors[1]) == TwinProcessors::Likeness::alike;
        inLockStep = sameHistory && twinProcessors->canSkipBlock(*processors[1]);
    }
}

void PolyphaseIIROversamplerWrapper::onTempoChanged(float bpm) noexcept
{
    // Sent to every processor even in lock step, so the second one does not miss a tempo change
    // while its blocks are skipped.
    for (auto& processor : processors)
        processor->setTempo(bpm);
}

void PolyphaseIIROversamplerWrapper::resetStages() noexcept
{
    for (int i = 0; i < numStages; ++i)
    {
        upsamplers[static_cast<size_t>(i)]->reset();
        downsamplers[static_cast<size_t>(i)]->reset();
    }
}

} // namespace Ferrox
