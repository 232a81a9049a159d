#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TriodeStage.h"

namespace Ferrox
{

/** The 1 MOhm audio-taper gain pot after V1 (Ra wiper to ground, Rb loaded by 1 MOhm); parameter 0. */
class Pv5150Filter2 final : public ParametricIIRFilter<double, 5, 1, TDFII, 0>
{
public:
    Pv5150Filter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** Six stages (three triode, three curve) before the tone stack; nothing after it. */
class Pv5150Preamp : public BrevantPreampModel
{
public:
    explicit Pv5150Preamp(float sampleRate);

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
    StaticTriodeStage v5, v6;
    FixedNetworkFilter<4> filter1;
    FilterParameterChangeSmoother<double, Pv5150Filter2> gain;
    FixedNetworkFilter<3> filter3;
    FixedNetworkFilter<4> filter4;
    FixedNetworkFilter<2> filter5;
    FixedNetworkFilter<3> filter6;
};

} // namespace Ferrox
