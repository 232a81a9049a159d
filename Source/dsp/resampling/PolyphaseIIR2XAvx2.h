#pragma once

namespace Ferrox::polyphaseAvx2
{
// Both channels of a 2x half-band stage in one four-wide register (branch A and B of the left channel, then of
// the right), compiled for AVX2 and reached only after a processor check. They run the same operations in the
// same order as the SSE2 loops of PolyphaseIIR2XResampler (no fused multiply-adds), so both give the same bits.
// c holds the interleaved coefficients, xs and ys each channel's section states (16-byte aligned). @realtime

/** True when this build has the four-wide forms and the processor runs them. */
[[nodiscard]] bool isUsable() noexcept;

/** n samples of each channel into 2 n. */
void upsample(const double* inL, const double* inR, double* outL, double* outR, int n, const double* c,
              double* const xs[2], double* const ys[2], int numSections) noexcept;

/** 2 n samples of each channel into n; lastB holds each channel's halved B output of the previous pair. An
    output may share its channel's input buffer. */
void downsample(const double* inL, const double* inR, double* outL, double* outR, int n, const double* c,
                double* const xs[2], double* const ys[2], int numSections, double lastB[2]) noexcept;
} // namespace Ferrox::polyphaseAvx2
