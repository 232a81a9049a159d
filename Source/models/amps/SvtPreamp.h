#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "dsp/filters/VicanekFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeCurveStage.h"

namespace Ferrox
{

/** The SVT's 1 MOhm linear gain pot after V1; parameter 0 is the knob. */
class SvtFilter2 final : public ParametricIIRFilter<double, 5, 1, TDFII, 0>
{
public:
    SvtFilter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** The 50 kOhm linear mid network after the tone stack; parameter 0 is the knob, parameter 1 is not read. */
class SvtFilter3 final : public ParametricIIRFilter<double, 4, 2, TDFII, 0>
{
public:
    explicit SvtFilter3(float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Three curve stages with fixed gains and equalisers; the mid network and the follower run after the tone
    stack. Index 0 is the gain knob, index 1 the mid network's knob. */
class SvtPreamp : public BrevantPreampModel
{
public:
    explicit SvtPreamp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void processAfterTonestack(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    StaticTriodeStage v1, v2, v3;
    VicanekFilter<double> lowEq, highCutEq;
    FixedNetworkFilter<2> filter1;
    FilterParameterChangeSmoother<double, SvtFilter2> gain;
    FilterParameterChangeSmoother<double, SvtFilter3> mid;
    VicanekFilter<double> outputEq1, outputEq2, outputEq3, outputEq4;
};

} // namespace Ferrox
