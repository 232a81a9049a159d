#pragma once

namespace Ferrox::vicanekCascade
{
// The lanes of VicanekFilter::processCascade: section k in column k, one row per quantity. The four-wide steps
// are compiled for AVX2 and reached only after a processor check; they do the same operations in the same order
// as the scalar section (no fused multiply-adds), so every form gives the same bits.

constexpr int maxLanes = 16;

enum Row
{
    C0,
    C1,
    C2,
    D1,
    D2,
    Dry,
    Wet,
    S1,
    S2,
    T1,
    T2,
    numRows
};

/** Aligned to 32 bytes by its owner. */
using Lanes = double[numRows][maxLanes];

/** True when this build has the four-wide steps and the processor runs them. */
[[nodiscard]] bool avx2Usable() noexcept;

/** The full steps numSections - 1 .. numSamples - 1 of a cascade of 2 .. 16 sections, four lanes per vector:
    previous holds each lane's output of the step before on entry and of the last step on exit, and the state
    rows are read and written back. */
void stepsAvx2(Lanes& lanes, double* previous, const double* in, double* out, int numSamples,
               int numSections) noexcept;
} // namespace Ferrox::vicanekCascade
