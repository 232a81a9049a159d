#pragma once

#include <cstddef>

namespace Ferrox::splitFftAvx2
{
// Four-wide forms of SplitRealFft's loops, compiled for AVX2 and reached only after a processor check. They
// do the same operations in the same order as the SSE2 and scalar forms (no fused multiply-adds), so every
// form gives the same bits.

/** True when this build has the four-wide forms and the processor runs them. */
[[nodiscard]] bool isUsable() noexcept;

/** First radix-4 stage (stride 1) of m butterflies; m a multiple of 4. */
void radix4FirstStage(const double* xr, const double* xi, double* yr, double* yi, const double* tw,
                      std::size_t m) noexcept;
/** First stage when only the first m of the 4m points can be non-zero; m a multiple of 4. */
void radix4FirstStageOneInput(const double* xr, const double* xi, double* yr, double* yi, const double* tw,
                              std::size_t m) noexcept;
/** A later radix-4 stage; s a multiple of 4. */
void radix4Stage(const double* xr, const double* xi, double* yr, double* yi, const double* tw, std::size_t m,
                 std::size_t s) noexcept;
/** Bins 1 .. half - 1 of the forward split; returns the first bin it left to the caller. */
std::size_t forwardSplit(const double* sr, const double* si, const double* cr, const double* ci, double* re, double* im,
                         std::size_t half) noexcept;
/** sum += a x b on split spectra, for bins 0 .. count - 1 four at a time; returns the first bin it left to the
    caller. */
std::size_t multiplyAccumulate(const double* ar, const double* ai, const double* br, const double* bi, double* sr,
                               double* si, std::size_t count) noexcept;
/** Bins 1 .. half - 1 of the inverse merge; returns the first bin it left to the caller. */
std::size_t inverseMerge(const double* re, const double* im, const double* cr, const double* ci, double* zr, double* zi,
                         std::size_t half) noexcept;
} // namespace Ferrox::splitFftAvx2
