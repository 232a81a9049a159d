#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TriodeStage.h"

namespace Ferrox
{

/** Coupling networks of the EVH 5150 III preamp, numbered in signal order (Filter2 is the gain pot). */
class Evh5153Filter1 final : public FixedNetworkFilter<4>
{
public:
    Evh5153Filter1(double sourceResistance, float sampleRate);
};

class Evh5153Filter3 final : public FixedNetworkFilter<3>
{
public:
    Evh5153Filter3(double sourceResistance, float sampleRate);
};

class Evh5153Filter4 final : public FixedNetworkFilter<4>
{
public:
    Evh5153Filter4(double sourceResistance, float sampleRate);
};

class Evh5153Filter5 final : public FixedNetworkFilter<2>
{
public:
    Evh5153Filter5(double sourceResistance, float sampleRate);
};

/** The 1 MOhm gain pot with a two-segment taper and 1 MOhm across its lower leg; parameter 0 is the knob. */
class Evh5153Filter2 final : public ParametricIIRFilter<double, 5, 1, TDFII, 0>
{
public:
    Evh5153Filter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** Five stages (three triode, two curve) before the tone stack; nothing after it. */
class Evh5153Preamp : public BrevantPreampModel
{
public:
    explicit Evh5153Preamp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;

private:
    TriodeStage v1, v2;
    StaticTriodeStage v3;
    TriodeStage v4;
    StaticTriodeStage v5;
    Evh5153Filter1 filter1;
    FilterParameterChangeSmoother<double, Evh5153Filter2> gain;
    Evh5153Filter3 filter3;
    Evh5153Filter4 filter4;
    Evh5153Filter5 filter5;
};

} // namespace Ferrox
