#include "dsp/delay/OscillatorSine.h"

#include "platform/CpuFeatures.h"

namespace Ferrox::oscillatorSine::avx2
{
#if defined(__AVX2__)
bool isUsable() noexcept
{
    return wideKernelsAllowed();
}

void sinesOfPhases(double* v, int numSamples, double a, double b) noexcept
{
    // Compiled for AVX2 without contraction, the shared loop vectorises four wide with the same roundings.
    oscillatorSine::sinesOfPhases(v, numSamples, a, b);
}
#else
bool isUsable() noexcept
{
    return false;
}

void sinesOfPhases(double*, int, double, double) noexcept {}
#endif
} // namespace Ferrox::oscillatorSine::avx2
