#pragma once

namespace Ferrox
{

/** Converts numSamples floats to doubles (exact). Nothing for numSamples <= 0. Non-overlapping ranges of 8
    or more samples are converted with vector instructions. @realtime */
void convertFloatToDouble(double* destination, const float* source, int numSamples) noexcept;

/** Converts numSamples doubles to floats, rounding to nearest; values beyond the float range become
    infinities and NaN stays NaN. Nothing for numSamples <= 0. @realtime */
void convertDoubleToFloat(float* destination, const double* source, int numSamples) noexcept;

/** The identity conversions, so templates over the sample type can call one name. @realtime */
void convertSamples(double* destination, const float* source, int numSamples) noexcept;
void convertSamples(float* destination, const double* source, int numSamples) noexcept;

} // namespace Ferrox
