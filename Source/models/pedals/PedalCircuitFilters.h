#pragma once

#include "dsp/filters/ParametricIIRFilter.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace Ferrox
{

/** A filter with a fixed analog transfer function (ascending powers of s), designed at its rate and redesigned
    on every rate change. */
template <int N, template <typename> class Section>
class FixedAnalogFilter : public IIRFilter<double, N, Section, 0>
{
public:
    FixedAnalogFilter(float sampleRate, const std::array<double, N + 1>& denominator,
                      const std::array<double, N + 1>& numerator)
        : IIRFilter<double, N, Section, 0>(sampleRate)
    {
        this->A = denominator;
        this->B = numerator;
        this->updateCoefficients();
    }

    /** The base class's recursion (either form, same rounding) on a state of this class's own, so that a
        block keeps state and coefficients in registers (the output stores cannot alias them). @realtime */
    double processSample(double x) noexcept override { return step(x, this->a, this->b, state); }

    void processBlock(const double* in, double* out, int numSamples) noexcept override
    {
        const Coefficients a = this->a;
        const Coefficients b = this->b;
        State s = state;

        for (int i = 0; i < numSamples; ++i)
            out[i] = step(in[i], a, b, s);

        state = s;
    }

    void reset() noexcept override
    {
        state = State {};
        IIRFilter<double, N, Section, 0>::reset();
    }

    void copyStateFrom(const BaseIIRFilter<double>& other) noexcept override
    {
        state = static_cast<const FixedAnalogFilter&>(other).state;
    }

private:
    using Coefficients = std::array<double, N + 1>;
    static constexpr bool transposed = std::is_same_v<Section<double>, TDFII<double>>;

    /** TDFII: the N state values; DFI: the last N + 1 inputs, then the last N + 1 outputs. */
    using State = std::array<double, transposed ? N : 2 * (N + 1)>;

    static double step(double x, const Coefficients& a, const Coefficients& b, State& s) noexcept
    {
        if constexpr (transposed)
        {
            const double y = b[0] * x + s[0];

            for (std::size_t i = 1; i < N; ++i)
                s[i - 1] = b[i] * x + s[i] - a[i] * y;

            s[N - 1] = b[N] * x - a[N] * y;
            return y;
        }
        else
        {
            double* xs = s.data();
            double* ys = s.data() + N + 1;
            xs[0] = x;
            ys[0] = b[0] * x;

            for (std::size_t i = 1; i <= N; ++i)
                ys[0] = b[i] * xs[i] - a[i] * ys[i] + ys[0];

            for (std::size_t k = N; k >= 1; --k)
            {
                xs[k] = xs[k - 1];
                ys[k] = ys[k - 1];
            }

            return ys[0];
        }
    }

    State state {};
};

/** Knob-controlled networks of the stomp pedals. Positions are 0..1 (NaN counts as the low end), limited to
    0.005 .. 0.995 unless a class says otherwise; computeCoefficients() is straight-line arithmetic. @realtime */

/** Input boost of the DS-1: gain g = 1 + 99 p (p is 1 in the pedal). */
class BossDS1InputBoostFilter final : public ParametricIIRFilter<double, 2, 1, TDFII, 0>
{
public:
    explicit BossDS1InputBoostFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Op-amp gain stage of the DS-1; parameter 0 is Drive (100 kOhm pot). */
class BossDS1OpampStageFilter final : public ParametricIIRFilter<double, 2, 1, TDFII, 0>
{
public:
    explicit BossDS1OpampStageFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Tone (20 kOhm) and level (100 kOhm) network of the DS-1; parameters 0 Tone, 1 Level. */
class BossDS1ToneLevelFilter final : public ParametricIIRFilter<double, 2, 2, TDFII, 0>
{
public:
    explicit BossDS1ToneLevelFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Five-pole complete circuit of the clean boost; parameter 0 is Volume (knee law at (0.5, 0.1), not limited):
    the response keeps its shape and scales by the pot's lower leg / 5220 Ohm. */
class Fortin33CompleteCircuitFilter final : public ParametricIIRFilter<double, 5, 1, TDFII, 0>
{
public:
    explicit Fortin33CompleteCircuitFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Pre-clipping network of the HM-2; parameter 0 is Dist (knee law at (0.5, 0.1), limited to 0.001 .. 1). */
class BossHM2PreClippingFilter final : public ParametricIIRFilter<double, 5, 1, TDFII, 0>
{
public:
    explicit BossHM2PreClippingFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Seven-pole two-band equaliser of the HM-2; parameters 0 Low, 1 High (10 kOhm pots). */
class BossHM2EqFilter : public ParametricIIRFilter<double, 7, 2, TDFII, 0>
{
public:
    explicit BossHM2EqFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** The HM-2 equaliser as a trace player's tone stack: the same filter, built on its own. */
class BossHM2EqFilterNeuralTracer final : public BossHM2EqFilter
{
public:
    using BossHM2EqFilter::BossHM2EqFilter;
};

/** Complete circuit of the wah; parameter 0 is the pedal position, mapped through the rocker's measured
    nine-point law before it sets the 107.5 kOhm pot. */
class DunlopCryBabyGCB95CompleteCircuitFilter final : public ParametricIIRFilter<double, 4, 1, TDFII, 0>
{
public:
    explicit DunlopCryBabyGCB95CompleteCircuitFilter(float sampleRate);
    void computeCoefficients() noexcept override;

    /** The rocker law: exact at its nine points, linear between them. */
    [[nodiscard]] static float rockerLaw(float position) noexcept;
};

/** Fixed input buffer of the green overdrive (order 3, direct form I). */
class MaxonOD808InputBuffer final : public FixedAnalogFilter<3, DFI>
{
public:
    explicit MaxonOD808InputBuffer(float sampleRate);
};

/** Linearised input buffer of the dual preamp pedal (order 2, direct form I). */
class XoticBBPreampLinearizedInputBuffer final : public FixedAnalogFilter<2, DFI>
{
public:
    explicit XoticBBPreampLinearizedInputBuffer(float sampleRate);
};

/** Linearised output buffer of the dual preamp pedal (order 1, direct form I). */
class XoticBBPreampLinearizedOutputBuffer final : public FixedAnalogFilter<1, DFI>
{
public:
    explicit XoticBBPreampLinearizedOutputBuffer(float sampleRate);
};

/** Input coupling of the graphic equaliser (order 1). */
class MXRM109InputFilter final : public FixedAnalogFilter<1, TDFII>
{
public:
    explicit MXRM109InputFilter(float sampleRate);
};

/** Output stage of the graphic equaliser (order 1). */
class MXRM109OutputFilter final : public FixedAnalogFilter<1, TDFII>
{
public:
    explicit MXRM109OutputFilter(float sampleRate);
};

} // namespace Ferrox
