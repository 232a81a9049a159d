#pragma once

#include "dsp/circuit/DiodeCurrentModels.h"

/** The pedal library's names for the diode current models: the main library's classes, one implementation. */
namespace FerroxLib
{

using DiodeParameters = Ferrox::DiodeParameters;
using DiodeCurrentModel = Ferrox::DiodeCurrentModel;
using AntiparallelDiodesCurrentModel = Ferrox::AntiparallelDiodesCurrentModel;
using ShockleyDiodeCurrentModel = Ferrox::ShockleyDiodeCurrentModel;
using ShockleySymmetricAntiparallelDiodesCurrentModel = Ferrox::ShockleySymmetricAntiparallelDiodesCurrentModel;
using ShockleyAsymmetricAntiparallelDiodesCurrentModel = Ferrox::ShockleyAsymmetricAntiparallelDiodesCurrentModel;
using ShockleyAntiparallelDiodesCurrentModel = Ferrox::ShockleyAntiparallelDiodesCurrentModel;

/** The library-wide diode pairs of the fuzz circuit, built when the library is loaded and shared read-only by
    every instance: D1 and D3 with k = 17.691988579516337 1/V, D2 with k = 11.794659053010891 1/V, all with
    Is = 2.228224e-8 A and G = 1.92e-7 S. index 0, 1 or 2 names D1, D2 or D3; others are clamped to that
    range. @anyThread */
[[nodiscard]] const ShockleyAntiparallelDiodesCurrentModel& fuzzDiodePair(int index) noexcept;

} // namespace FerroxLib
