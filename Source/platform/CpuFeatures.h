#pragma once

namespace Ferrox
{

/**
    @anyThread True when the processor and the operating system support AVX2 and FMA.
    Safe during static initialisation (it needs nothing but the processor).
*/
[[nodiscard]] bool hasAvx2AndFma() noexcept;

/** The environment variable that, set to "1" when the process starts, forces the plain kernels. */
inline constexpr const char* plainKernelsVariable = "BREVANT_PLAIN_KERNELS";

/**
    @realtime Whether the DSP kernels that have an AVX2 form (split real FFT, vocoder, half-band stages,
    matched-section cascade, fixed-order filters, oscillator sine) may use it: hasAvx2AndFma(), unless the plain
    forms are forced. One relaxed atomic load.
*/
[[nodiscard]] bool wideKernelsAllowed() noexcept;

/**
    @anyThread Forces the plain forms of those kernels (true) or lets them use AVX2 where the processor has it
    (false). The first value comes from plainKernelsVariable. Every kernel reads the setting once per call and
    keeps the same state in both forms, so a change takes effect from the next block of each processor; the two
    forms agree bit for bit only where their kernels say so.
*/
void forcePlainKernels(bool forced) noexcept;

/** @anyThread Whether the plain forms are forced (forcePlainKernels, or plainKernelsVariable at start). */
[[nodiscard]] bool arePlainKernelsForced() noexcept;

} // namespace Ferrox
