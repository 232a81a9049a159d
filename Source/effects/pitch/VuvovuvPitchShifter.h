#pragma once

#include "effects/doubler/QuadratureNetwork.h"
#include "effects/pitch/VuvovuvFilterBank.h"
#include "effects/pitch/VuvovuvFrequencyShifter.h"

#include <vector>

namespace Ferrox
{

/** Pitch shifting without latency by a bank of single-sideband frequency shifters: the input is split into
    a quadrature pair, both are filtered by identical band-pass banks, and every band is shifted by
    centre x (ratio - 1) Hz so that its centre lands on the transposed pitch. The band layout is fixed at
    construction (for the ratio given then); later ratios move only the shifts.

    Single precision, four bands per lane group. Buffers grow only in setMaximumBlockSize() (never shrink);
    process() takes blocks of any length, in pieces of at most the maximum block size. */
class VuvovuvPitchShifter
{
public:
    VuvovuvPitchShifter(float ratio, int numBands, int numStages, float minimumWidthHz, float sampleRate);

    /** Sets every band's shift for the ratio and redesigns the shifters. @realtime */
    void setRatio(float newRatio) noexcept;
    [[nodiscard]] float getRatio() const noexcept { return ratio; }

    /** @realtime */
    void process(const float* in, float* out, int numSamples) noexcept;

    /** Both banks and every shifter take the rate. @realtime */
    void setSampleRate(float newSampleRate) noexcept;

    /** Grows the scratch buffers when n exceeds the maximum block size. Allocates. */
    void setMaximumBlockSize(int n);

    /** Clears scratch, quadrature network and band states; the shifters restart their countdowns. @realtime */
    void reset() noexcept;

    [[nodiscard]] int getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    [[nodiscard]] const VuvovuvFilterBank& getBank() const noexcept { return inPhaseBank; }
    [[nodiscard]] const VuvovuvFrequencyShifter& getShifter(int group) const noexcept
    {
        return shifters[std::size_t(group)];
    }

private:
    void processPiece(const float* in, float* out, int numSamples) noexcept;

    float ratio;
    int numBands;
    int numGroups;
    int maximumBlockSize = 256;
    QuadratureNetwork<float> network;
    VuvovuvFilterBank inPhaseBank;
    VuvovuvFilterBank quadratureBank;
    std::vector<VuvovuvFrequencyShifter> shifters;
    // In-phase, quadrature and accumulator (one sample per frame), then the four-lane broadcasts and bands.
    std::vector<float> inPhase, quadrature, accumulator;
    std::vector<float> broadcastInPhase, broadcastQuadrature, bandInPhase, bandQuadrature, shifted;
};

} // namespace Ferrox
