#pragma once

namespace Ferrox::vocoderAvx2
{
// Four-wide forms of PhaseLockedVocoder's per-bin loops, compiled for AVX2 and reached only after a processor
// check. They do the operations of the SSE2 and scalar forms in the same order (no fused multiply-adds), so
// every form gives the same bits.

/** True when this build has the four-wide forms and the processor runs them. */
[[nodiscard]] bool isUsable() noexcept;

/** The bin move of PhaseLockedVocoder::moveBins for bins start .. end - 1 (every target inside the spectrum),
    four at a time and the last ones one by one; `magnitudes` may be read from one bin below to one above the
    sources. Returns end. */
int moveBins(const double* xRe, const double* xIm, const double* magnitudes, double* yRe, double* yIm, int start,
             int end, double shift, double phasorRe, double phasorIm) noexcept;

/** levels[i] = max(floor, scale x ln(powers[i])) for i < count, correctly rounded to within an ulp or two of
    std::log's; returns how many it did (a multiple of four), the rest is the caller's. */
int levels(const double* powers, double* levels, int count, double scale, double floor) noexcept;

/** power[k] = re[k]^2 + im[k]^2 and magnitude[k] = its square root, four bins at a time; returns how many it
    did. */
int powersAndMagnitudes(const double* re, const double* im, double* power, double* magnitude, int count) noexcept;

/** Zeroes values 0 .. count - 1 sixteen at a time; returns how many it did. */
int zero(double* values, int count) noexcept;
} // namespace Ferrox::vocoderAvx2
