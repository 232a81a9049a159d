#include "dsp/resampling/ModelResamplingStage.h"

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

    hostRate = newHostRate;
    blockSize = newBlockSize;
    modelRate = newModelRate;
    hostRateBuffer.assign(static_cast<size_t>(blockSize), 0.0);
    modelRateBuffer.assign(static_cast<size_t>(modelRate / hostRate * blockSize * 1.2), 0.0);

    if (hostRate == modelRate)
    {
        for (auto& resampler : resamplers)
            resampler.reset();
    }
    else
    {
        const auto host = static_cast<float>(hostRate);
        const auto model = static_cast<float>(modelRate);
        for (size_t i = 0; i < resamplers.size(); ++i)
        {
            resamplers[i] = i < 2 ? std::make_unique<WindowedSincResampler>(host, model)
                                  : std::make_unique<WindowedSincResampler>(model, host);
            // Zeros from the host-rate buffer, as many as the look-ahead needs.
            const int count = resamplers[i]->getPrimingCount();
            for (int n = 0; n < count; ++n)
                resamplers[i]->push(hostRateBuffer[static_cast<size_t>(n % blockSize)]);
        }
    }

    for (auto& queue : outputQueues)
    {
        queue.samples.assign(static_cast<size_t>(blockSize + queueSlack), 0.0);
        queue.writeIndex = queueLead;
        queue.readIndex = 0;
    }
    return Result::success();
}

} // namespace Ferrox
