#pragma once

namespace Ferrox
{

/**
    Gain of the incoming signal at fade position t (0 .. 1) for the eight crossfade curves:
    0 linear (also any number outside 1 .. 7); 1 t / (9 - 8t), slow start; 2 9t / (8t + 1), fast start;
    3 slow-fast S (curve 1 then curve 2 on the halves); 4 fast-slow S (curve 2 then curve 1); 5 two lines
    through (0.5, 0.1); 6 two lines through (0.1, 0.5); 7 nine steps from 1/18 to 17/18, never reaching 1.
    Positions above 1 count as 1. @realtime
*/
[[nodiscard]] float crossfadeGain(int curve, float t) noexcept;
[[nodiscard]] double crossfadeGain(int curve, double t) noexcept;

/** Mixes `other` into `output` along a crossfade curve: with t = start + i x step held at most 1,
    output[i] = g(t) other[i] + (1 - g(t)) output[i]. @realtime */
void applyCrossfadeCurve(float* output, const float* other, int numSamples, float step, int curve,
                         float start) noexcept;
void applyCrossfadeCurve(double* output, const double* other, int numSamples, double step, int curve,
                         double start) noexcept;

} // namespace Ferrox
