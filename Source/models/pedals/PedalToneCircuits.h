#pragma once

#include "dsp/filters/ParametricIIRFilter.h"

namespace Ferrox
{

/** Tone, level and equaliser networks of the pedal models. Each is a parametric filter whose coefficient step
    writes the closed-form analog transfer function of its network (polynomials in the pot legs with the fixed
    parts folded into the constants) and designs the digital filter from it.

    Parameters are knob positions, 0.5 at construction. Every position is limited to 0..1 first (NaN counts as
    the low end); a circuit then limits it further (usually to 0.005 .. 0.995) or passes it through its taper as
    its own description says. Where a circuit has a load resistance (ohms, 0 when built) it adds to the 1 kOhm
    output resistor of the network. computeCoefficients() is straight-line arithmetic without allocation; it
    runs on the audio thread while a FilterParameterChangeSmoother ramps a knob. @realtime */

/** Tone (5 kOhm) and level (100 kOhm) network of the precision overdrive; a double zero at DC. */
class HorizonDevicesPrecisionDriveToneLevelCircuit final : public ParametricIIRFilter<double, 4, 2, TDFII, 0>
{
public:
    explicit HorizonDevicesPrecisionDriveToneLevelCircuit(float sampleRate);
    void computeCoefficients() noexcept override;

    double loadResistance = 0.0;
};

/** The same network as the tone-stack model of a captured pedal: the same numerator, its own denominator. */
class HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer final
    : public ParametricIIRFilter<double, 4, 2, TDFII, 0>
{
public:
    explicit HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer(float sampleRate);
    void computeCoefficients() noexcept override;

    double loadResistance = 0.0;
};

/** First-order inverting tone shelf; DC gain exactly -1 at every position (used unlimited within 0..1). */
class KlonCentaurToneFilter final : public ParametricIIRFilter<double, 1, 1, TDFII, 0>
{
public:
    explicit KlonCentaurToneFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** First-order tone and level of the trace player's fuzz stack; parameters 0 Tone (S-curve law, 20 kOhm split
    pot) and 1 Level (100 kOhm pot). */
class EarthQuakerDevicesPlumerToneLevelFilter final : public ParametricIIRFilter<double, 1, 2, TDFII, 0>
{
public:
    explicit EarthQuakerDevicesPlumerToneLevelFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** One band of the six-band graphic equaliser: a 50 kOhm slider (limited to 0.01 .. 0.99) between a gyrator
    band (R1, R2, C1, C2) and the op-amp's two inputs. The numerator is the denominator with the slider legs
    exchanged, so 0.5 is exactly flat. */
class MXRM109SingleBandFilter final : public ParametricIIRFilter<double, 2, 1, TDFII, 0>
{
public:
    /** Band components in ohms and farads. */
    struct Components
    {
        double r1;
        double r2;
        double c1;
        double c2;
    };

    /** The components of the bands "Gain 100" to "Gain 3200" (band 0 .. 5). */
    [[nodiscard]] static Components bandComponents(int band) noexcept;

    MXRM109SingleBandFilter(const Components& bandComponents, float sampleRate);
    void computeCoefficients() noexcept override;

    [[nodiscard]] const Components& getComponents() const noexcept { return components; }

private:
    Components components;
};

/** Tone (20 kOhm, S-curve skew 6) and balance (100 kOhm) output buffer of the overdrive pedal. */
class MaxonOD808ToneLevelOutputBuffer final : public ParametricIIRFilter<double, 2, 2, TDFII, 0>
{
public:
    explicit MaxonOD808ToneLevelOutputBuffer(float sampleRate);
    void computeCoefficients() noexcept override;

    double loadResistance = 0.0;
};

/** The same buffer as the tone-stack model of a captured pedal; its own denominator. */
class MaxonOD808ToneLevelOutputBufferNeuralTracer final : public ParametricIIRFilter<double, 2, 2, TDFII, 0>
{
public:
    explicit MaxonOD808ToneLevelOutputBufferNeuralTracer(float sampleRate);
    void computeCoefficients() noexcept override;

    double loadResistance = 0.0;
};

/** Preamp circuit with two tone controls (parameters 0 and 1, two-slope taper 0.9 / 0.2) and a gain pot
    (parameter 2, two-slope taper 0.1 / 1.8) that acts as a pure divider; at parameter 2 = 0 it is silent. */
class TCIntegratedPreampCompleteCircuitFilter final : public ParametricIIRFilter<double, 4, 3, TDFII, 0>
{
public:
    explicit TCIntegratedPreampCompleteCircuitFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Inverting two-control equaliser of the bass DI (parameter 0 two-slope taper 0.3 / 1.4, parameter 1 linear). */
class Tech21BassDriverDIEqFilter final : public ParametricIIRFilter<double, 4, 2, TDFII, 0>
{
public:
    explicit Tech21BassDriverDIEqFilter(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Inverting bass/treble/volume stage of the dual preamp pedal; a zero at DC, gain following the volume leg. */
class XoticBBPreampEqualizationStage final : public ParametricIIRFilter<double, 5, 3, TDFII, 0>
{
public:
    explicit XoticBBPreampEqualizationStage(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** The same stage as the tone-stack model of a captured pedal (one computation for both). */
class XoticBBPreampEqualizationStageNeuralTracer final : public ParametricIIRFilter<double, 5, 3, TDFII, 0>
{
public:
    explicit XoticBBPreampEqualizationStageNeuralTracer(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Post-clipping stage of the dual preamp pedal: the volume pot (100 kOhm, 47 kOhm across it, 1 kOhm in series)
    loads a fixed band-pass network. */
class XoticBBPreampPostClippingStage final : public ParametricIIRFilter<double, 4, 1, TDFII, 0>
{
public:
    explicit XoticBBPreampPostClippingStage(float sampleRate);
    void computeCoefficients() noexcept override;
};

} // namespace Ferrox
