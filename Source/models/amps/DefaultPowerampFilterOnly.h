#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "models/amps/BrevantPowerampFilterOnlyModel.h"
#include "models/amps/DefaultPowerFilter.h"

#include <atomic>

namespace Ferrox
{

/** The power amp's network and level alone, after a captured amp. Controls: 0 resonance, 1 presence,
    2 level (as DefaultPoweramp's 4); other indices ignored. Same threading as DefaultPoweramp. */
class DefaultPowerampFilterOnly : public BrevantPowerampFilterOnlyModel
{
public:
    explicit DefaultPowerampFilterOnly(float sampleRate);

    void process(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

    [[nodiscard]] double getOutputLevel() const noexcept { return outputLevel.load(std::memory_order_relaxed); }
    [[nodiscard]] FilterParameterChangeSmoother<double, DefaultPowerFilter>& getNetwork() noexcept { return network; }

protected:
    void onSampleRateChanged(float newRate) override;
    void onReset() override;

private:
    FilterParameterChangeSmoother<double, DefaultPowerFilter> network;
    std::atomic<double> outputLevel { 1.0 };
};

} // namespace Ferrox
