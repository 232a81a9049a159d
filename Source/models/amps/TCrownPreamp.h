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

/** The 1 MOhm audio-taper gain pot after V1; parameter 0 is the knob, parameter 1 is not read. */
class TCrownFilter2 final : public ParametricIIRFilter<double, 5, 2, TDFII, 0>
{
public:
    TCrownFilter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** Two equalisers, then four stages; the last one couples at 80 Hz. Nothing after the tone stack. */
class TCrownPreamp : public BrevantPreampModel
{
public:
    explicit TCrownPreamp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

    [[nodiscard]] const TriodeStage& getFourthStage() const noexcept { return v4; }

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    TriodeStage v1, v2;
    StaticTriodeStage v3;
    TriodeStage v4;
    VicanekFilter<double> presenceEq, lowEq;
    FixedNetworkFilter<2> filter1;
    FilterParameterChangeSmoother<double, TCrownFilter2> gain;
    FixedNetworkFilter<3> filter3;
    FixedNetworkFilter<4> filter4;
};

} // namespace Ferrox
