#include "platform/HighQualityResampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Ferrox
{

struct HighQualityResampler::Engine
{
    soxr_t soxr = nullptr;
    std::vector<double> zeros;

    ~Engine()
    {
        if (soxr != nullptr)
            soxr_delete(soxr);
    }
};

namespace
{
// 20 log10(2): the attenuation one bit of precision buys.
constexpr double decibelsPerBit = 6.020599913279624;

bool isUsableRate(double rate) noexcept
{
    return std::isfinite(rate) && rate > 0.0;
}
} // namespace

HighQualityResampler::HighQualityResampler(double sourceRateHz, double destinationRateHz, int maxInput,
                                           double transitionBandPercent, double stopBandAttenuationDb)
    : sourceRate(sourceRateHz)
    , destinationRate(destinationRateHz)
    , maxInputLength(std::max(1, maxInput))
{
    if (!isUsableRate(sourceRate))
    {
        error = "The source sample rate must be above 0 Hz";
        return;
    }
    if (!isUsableRate(destinationRate))
    {
        error = "The destination sample rate must be above 0 Hz";
        return;
    }

    engine = std::make_unique<Engine>();
    engine->zeros.assign(static_cast<size_t>(maxInputLength), 0.0);

    // Equal rates need no filter: the samples are copied as they are.
    if (sourceRate == destinationRate)
        return;

    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, SOXR_LINEAR_PHASE);
    quality.precision = std::clamp(stopBandAttenuationDb / decibelsPerBit, 16.0, 32.0);
    quality.passband_end = 1.0 - std::clamp(transitionBandPercent, 0.5, 50.0) / 100.0;
    quality.stopband_begin = 1.0;

    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);

    soxr_error_t created = nullptr;
    engine->soxr = soxr_create(sourceRate, destinationRate, 1, &created, &io, &quality, &runtime);
    if (created != nullptr || engine->soxr == nullptr)
    {
        error = "The sample-rate converter could not be created";
        engine.reset();
    }
}

HighQualityResampler::~HighQualityResampler() = default;

bool HighQualityResampler::oneshot(const double* input, int inputLength, double* output, int outputLength)
{
    if (!isValid() || inputLength < 0 || outputLength < 0)
        return false;

    if (engine->soxr == nullptr)
    {
        const int copied = std::min(inputLength, outputLength);
        if (copied > 0)
            std::memcpy(output, input, static_cast<size_t>(copied) * sizeof(double));
        std::fill(output + copied, output + outputLength, 0.0);
        return true;
    }

    if (soxr_clear(engine->soxr) != nullptr)
        return false;

    size_t produced = 0;
    size_t consumed = 0;
    const auto wanted = static_cast<size_t>(outputLength);
    const auto available = static_cast<size_t>(inputLength);
    const auto chunk = static_cast<size_t>(maxInputLength);

    // Past the end of the input the signal continues as zeros until the asked length is complete.
    while (produced < wanted)
    {
        const bool fromInput = consumed < available;
        const double* in = fromInput ? input + consumed : engine->zeros.data();
        const size_t inLength = fromInput ? std::min(chunk, available - consumed) : chunk;

        size_t inDone = 0;
        size_t outDone = 0;
        if (soxr_process(engine->soxr, in, inLength, &inDone, output + produced, wanted - produced, &outDone) !=
            nullptr)
            return false;

        if (fromInput)
            consumed += inDone;
        produced += outDone;

        if (inDone == 0 && outDone == 0)
            return false;
    }
    return true;
}

bool HighQualityResampler::oneshot(const float* input, int inputLength, float* output, int outputLength)
{
    if (!isValid() || inputLength < 0 || outputLength < 0)
        return false;

    std::vector<double> in(input, input + inputLength);
    std::vector<double> out(static_cast<size_t>(outputLength));
    if (!oneshot(in.data(), inputLength, out.data(), outputLength))
        return false;

    std::transform(out.begin(), out.end(), output, [](double v) { return static_cast<float>(v); });
    return true;
}

} // namespace Ferrox
