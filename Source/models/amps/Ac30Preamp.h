#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/amps/FixedNetworkFilter.h"
#include "models/amps/TriodeStage.h"

namespace Ferrox
{

/** The AC30's 500 kOhm audio-taper gain pot after V1, loaded by V2; parameter 0 is the knob. */
class Ac30Filter2 final : public ParametricIIRFilter<double, 4, 1, TDFII, 0>
{
public:
    Ac30Filter2(double sourceResistance, float sampleRate);
    void computeCoefficients() noexcept override;

private:
    double R;
};

/** Two triode stages around a 500 kOhm gain pot; nothing after the tone stack. */
class Ac30Preamp : public BrevantPreampModel
{
public:
    explicit Ac30Preamp(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

    [[nodiscard]] const TriodeStage& getStage(int index) const noexcept { return index == 0 ? v1 : v2; }
    [[nodiscard]] FilterParameterChangeSmoother<double, Ac30Filter2>& getGainSmoother() noexcept { return gain; }

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;

private:
    TriodeStage v1, v2;
    FixedNetworkFilter<2> filter1;
    FilterParameterChangeSmoother<double, Ac30Filter2> gain;
};

} // namespace Ferrox
