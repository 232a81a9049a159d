#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TriodeStage.h"

namespace Ferrox
{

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
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    TriodeStage v1, v2;
    StaticTriodeStage v3;
    TriodeStage v4;
    StaticTriodeStage v5;
    FixedNetworkFilter<4> filter1;
    FilterParameterChangeSmoother<double, Evh5153Filter2> gain;
    FixedNetworkFilter<3> filter3;
    FixedNetworkFilter<4> filter4;
    FixedNetworkFilter<2> filter5;
};

} // namespace Ferrox
