#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TriodeStage.h"

namespace Ferrox
{

/** The Bassman's 1 MOhm audio-taper gain pot after V1; parameter 0 is the knob. */
class BassmanFilter2 final : public ParametricIIRFilter<double, 3, 1, TDFII, 0>
{
public:
    BassmanFilter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** A triode stage, the gain pot and a curve stage; nothing after the tone stack. */
class BassmanPreamp : public BrevantPreampModel
{
public:
    explicit BassmanPreamp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    TriodeStage v1;
    StaticTriodeStage v2;
    FixedNetworkFilter<2> filter1;
    FilterParameterChangeSmoother<double, BassmanFilter2> gain;
};

} // namespace Ferrox
