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

/** The 1 MOhm audio-taper gain pot; parameter 0 is the knob. */
class WizardFilter2 final : public ParametricIIRFilter<double, 4, 1, TDFII, 0>
{
public:
    WizardFilter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** Two voicings, fixed at construction: variant 1 ("Wizard Low") skips the input network and V1 and drives
    its own gain pot from a 5 kOhm source; any other variant runs the whole chain. The knob reaches both pots. */
class WizardPreamp : public BrevantPreampModel
{
public:
    WizardPreamp(int variant, float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

    [[nodiscard]] bool isLowVoicing() const noexcept { return processChain == &WizardPreamp::processLow; }
    [[nodiscard]] const TriodeStage& getFirstStage() const noexcept { return v1; }

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    void processNormal(const double* in, double* out, int numSamples) noexcept;
    void processLow(const double* in, double* out, int numSamples) noexcept;

    TriodeStage v1;
    StaticTriodeStage v2, v3;
    VicanekFilter<double> inputEq;
    FixedNetworkFilter<2> filter1;
    FilterParameterChangeSmoother<double, WizardFilter2> gain;
    FilterParameterChangeSmoother<double, WizardFilter2> lowGain;
    FixedNetworkFilter<3> filter3;
    void (WizardPreamp::*processChain)(const double*, double*, int) noexcept;
};

} // namespace Ferrox
