#include "dsp/resampling/ModelResamplingStage.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

Result ModelResamplingStage::prepare(double newHostRate, int newBlockSize, double newModelRate)
{
    if (!(newHostRate > 0.0) || !std::isfinite(newHostRate))
        return Result::failure(String("The host sample rate must be above 0 Hz"));
    if (!(newModelRate > 0.0) || !std::isfinite(newModelRate))
        return Result::failure(String("The model sample rate must be above 0 Hz"));
    if (newBlockSize < 1)
        return Result::failure(String("The block size must be at least 1"));

    // Built before anything changes: a rate the resamplers refuse (one that truncates below 1 Hz) leaves
    // the stage as it was.
    std::array<std::unique_ptr<WindowedSincResampler>, 4> made;
    if (newHostRate != newModelRate)
    {
        const auto host = static_cast<float>(newHostRate);
        const auto model = static_cast<float>(newModelRate);
        for (size_t i = 0; i < made.size(); ++i)
        {
            made[i] = i < 2 ? std::make_unique<WindowedSincResampler>(host, model)
                            : std::make_unique<WindowedSincResampler>(model, host);
            if (!made[i]->isValid())
                return made[i]->getStatus();
        }
    }

    hostRate = newHostRate;
    blockSize = newBlockSize;
    modelRate = newModelRate;
    hostRateBuffer.assign(static_cast<size_t>(blockSize), 0.0);
    modelRateBuffer.assign(static_cast<size_t>(modelRate / hostRate * blockSize * 1.2), 0.0);

    // Equal rates leave every slot empty: the model then runs at the host rate.
    resamplers = std::move(made);
    for (auto& queue : outputQueues)
        queue.samples.assign(static_cast<size_t>(blockSize + queueSlack), 0.0);
    reset();
    return Result::success();
}

void ModelResamplingStage::reset() noexcept
{
    std::fill(hostRateBuffer.begin(), hostRateBuffer.end(), 0.0);
    std::fill(modelRateBuffer.begin(), modelRateBuffer.end(), 0.0);
    for (auto& resampler : resamplers)
        if (resampler != nullptr)
        {
            // Zeros, as many as the look-ahead needs.
            resampler->reset();
            resampler->prime();
        }
    for (auto& queue : outputQueues)
    {
        std::fill(queue.samples.begin(), queue.samples.end(), 0.0);
        queue.writeIndex = queueLead;
        queue.readIndex = 0;
    }
}

} // namespace Ferrox
