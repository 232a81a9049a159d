#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TriodeStage.h"

namespace Ferrox
{

/** The 1 MOhm audio-taper gain pot with 470 kOhm across its lower leg; only parameter 0 is read. */
class CalvexFilter2 final : public ParametricIIRFilter<double, 5, 3, TDFII, 0>
{
public:
    CalvexFilter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** The network between the two stages after the tone stack; its three parameters are not read. */
class CalvexFilter5 final : public ParametricIIRFilter<double, 3, 3, TDFII, 0>
{
public:
    /** The source resistance does not enter this network's coefficients. */
    CalvexFilter5(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Six stages: four triode stages before the tone stack, a follower and a triode stage after it. */
class CalvexPreamp : public BrevantPreampModel
{
public:
    explicit CalvexPreamp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void processAfterTonestack(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

    /** The triode stages in signal order: 0 .. 3 are V1 .. V4, 4 is V6. */
    [[nodiscard]] const TriodeStage& getStage(int index) const noexcept;

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    TriodeStage v1, v2, v3, v4;
    StaticTriodeStage v5;
    TriodeStage v6;
    FixedNetworkFilter<2> filter1;
    FilterParameterChangeSmoother<double, CalvexFilter2> gain;
    FixedNetworkFilter<5> filter3;
    FixedNetworkFilter<4> filter4;
    CalvexFilter5 filter5;
};

} // namespace Ferrox
