/*
 * Declares a five-tube preamp and the gain filter between its first two tubes. The caller runs
 * process, then the tone stack, then processAfterTonestack; the two parts use separate members, so
 * each keeps its own signal history.
 */
#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TriodeStage.h"

namespace Ferrox
{

/** The 500 kOhm audio-taper gain pot after V1; parameter 0 is the knob. */
class UberFilter2 final : public ParametricIIRFilter<double, 5, 1, TDFII, 0>
{
public:
    UberFilter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    // Output resistance in ohms of the stage that drives the pot, fixed at construction.
    double R;
};

/** Four stages before the tone stack and a cathode follower after it. */
class UberPreamp : public BrevantPreampModel
{
public:
    explicit UberPreamp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void processAfterTonestack(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    TriodeStage v1, v2, v3;
    // v4 ends the part before the tone stack; v5 is all that runs after it.
    StaticTriodeStage v4, v5;
    FixedNetworkFilter<3> filter1;
    FilterParameterChangeSmoother<double, UberFilter2> gain;
    FixedNetworkFilter<4> filter3;
    FixedNetworkFilter<3> filter4;
};

} // namespace Ferrox
