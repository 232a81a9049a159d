#pragma once

#include "core/FerroxResult.h"
#include "dsp/resampling/WindowedSincResampler.h"

#include <array>
#include <memory>
#include <vector>

namespace Ferrox
{

/**
    The resamplers and buffers that let a neural model run at its own sample rate inside a stream at the
    host rate: two resamplers take the two channels from the host rate to the model rate, two bring the
    model's output back, and each channel's output passes a short queue that starts ten samples ahead.

    prepare() builds and primes everything (@messageThread, under the owner's lock); the owner's block
    processing pushes, pulls and runs the model with these members.
*/
struct ModelResamplingStage
{
    /** Slack of each output queue beyond the block size, and the lead its write index starts with. */
    static constexpr int queueSlack = 30;
    static constexpr int queueLead = 10;

    /**
        Equal rates delete every resampler (the model then runs at the host rate); otherwise four new
        resamplers are made (0 and 1 host to model, 2 and 3 model to host) and each is primed with zeros.
        Both cases size the host-rate buffer to the block size, the model-rate buffer to
        trunc(model rate / host rate x block size x 1.2), and reset the two output queues to block size + 30
        zeros with the write index 10 ahead of the read index. A rate that is not above 0 Hz, a block size
        below 1, or unequal rates of which one truncates below 1 Hz are refused and change nothing.
    */
    [[nodiscard]] Result prepare(double newHostRate, int newBlockSize, double newModelRate);

    /** Back to the state prepare() leaves, without allocating: every resampler cleared and primed again, the
        buffers and queues zeroed with the queues' indexes at their start. @realtime */
    void reset() noexcept;

    /** True when the model runs at another rate than the host. */
    [[nodiscard]] bool isResampling() const noexcept { return resamplers[0] != nullptr; }

    double hostRate = 0.0;
    int blockSize = 0;
    double modelRate = 0.0;
    std::array<std::unique_ptr<WindowedSincResampler>, 4> resamplers;
    std::vector<double> hostRateBuffer;
    std::vector<double> modelRateBuffer;

    struct OutputQueue
    {
        std::vector<double> samples;
        int writeIndex = 0;
        int readIndex = 0;
    };
    std::array<OutputQueue, 2> outputQueues;
};

} // namespace Ferrox
