#pragma once

#include "circuit_pedal/WayHugeSwollenPickleMKII.h"
#include "models/pedals/FuzzPedalFacade.h"

namespace Ferrox
{

/** The amp core's fuzz stomp: the circuit-solved pedal of the pedal library behind the core's facade. Every
    call is forwarded unchanged; threading and allocation as the pedal's (nothing allocates after
    construction). */
class CircuitFuzzPedal final : public FuzzPedalFacade
{
public:
    explicit CircuitFuzzPedal(float sampleRate);

    void setSampleRate(float newRate) override;
    void setMaximumBlockSize(int newSize) override;
    void reset() noexcept override;
    /** @realtime */
    void processBlock(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;

    [[nodiscard]] WayHugeSwollenPickleMKII& getPedal() noexcept { return pedal; }

private:
    WayHugeSwollenPickleMKII pedal;
};

} // namespace Ferrox
