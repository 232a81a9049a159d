#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "dsp/filters/VicanekFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TriodeStage.h"

namespace Ferrox
{

/** The 250 kOhm gain pot with the steep audio taper p / (12 - 11 p); parameter 0 is the knob. */
class Vh4Filter2 final : public ParametricIIRFilter<double, 3, 1, TDFII, 0>
{
public:
    Vh4Filter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** An equaliser and three triode stages before the tone stack; a curve stage and a top equaliser after. */
class Vh4Preamp : public BrevantPreampModel
{
public:
    explicit Vh4Preamp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void processAfterTonestack(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    TriodeStage v1, v2, v3;
    StaticTriodeStage v4;
    VicanekFilter<double> inputEq, outputEq;
    FixedNetworkFilter<2> filter1;
    FilterParameterChangeSmoother<double, Vh4Filter2> gain;
    FixedNetworkFilter<3> filter3;
};

} // namespace Ferrox
