/*
 * Decides whether AVX2 kernels may run by combining a fixed fact, what the processor and system
 * support, with a switch that can change at run time. The switch starts from an environment
 * variable and is held in one process-wide atomic.
 */
#include "platform/CpuFeatures.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <immintrin.h>
#include <intrin.h>
#endif

namespace Ferrox
{

bool hasAvx2AndFma() noexcept
{
#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    int info[4] = {};
    // Leaf 0 returns the highest supported leaf in EAX; leaf 7, read below, holds the AVX2 bit.
    __cpuid(info, 0);
    if (info[0] < 7)
        return false;
    __cpuid(info, 1);
    const bool fma = (info[2] & (1 << 12)) != 0;
    // Must be tested before _xgetbv, which faults when this bit is clear; the short-circuit below
    // ensures that.
    const bool osSavesState = (info[2] & (1 << 27)) != 0;
    const bool avx = (info[2] & (1 << 28)) != 0;
    // The operating system must save the YMM registers on a context switch.
    if (!fma || !osSavesState || !avx || (_xgetbv(0) & 6) != 6)
        return false;
    __cpuidex(info, 7, 0);
    return (info[1] & (1 << 5)) != 0;
#elif (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    // These checks include the operating system's support of the YMM state.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

namespace
{
std::atomic<bool>& plainKernelsForced() noexcept
{
    // Built on first use, so calls during static initialisation work too. The environment is read
    // just once, and only exactly "1" forces the plain kernels.
    static std::atomic<bool> forced { []
                                      {
                                          const char* value = std::getenv(plainKernelsVariable);
                                          return value != nullptr && std::strcmp(value, "1") == 0;
                                      }() };
    return forced;
}
} // namespace

bool wideKernelsAllowed() noexcept
{
    // Detection runs once, since CPUID is too slow to repeat per call.
    static const bool wide = hasAvx2AndFma();
    return wide && !plainKernelsForced().load(std::memory_order_relaxed);
}

void forcePlainKernels(bool forced) noexcept
{
    // Relaxed order is enough because the flag publishes no other data.
    plainKernelsForced().store(forced, std::memory_order_relaxed);
}

bool arePlainKernelsForced() noexcept
{
    return plainKernelsForced().load(std::memory_order_relaxed);
}

} // namespace Ferrox
