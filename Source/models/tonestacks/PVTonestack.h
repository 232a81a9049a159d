#pragma once

#include "dsp/filters/ParametricIIRFilter.h"
#include "models/tonestacks/BrevantTonestackModel.h"

namespace Ferrox
{

/** The five-pot tone stack of the 5150-style amp: an input divider with an RC shunt, the treble/bass/middle
    network with a split middle pot and a 47 kOhm shunt from the bass pot, and the volume pot (2.2 MOhm across
    its lower leg) on the treble wiper; the level mix-in scales the output.

    Parameters (0.5 at construction): bassIndex (1 MOhm audio, one section), middleIndex (51 kOhm linear, split),
    trebleIndex (240 kOhm linear, split), volumeIndex (1 MOhm audio, split), levelIndex. Positions are limited to
    0..1 and fractions to 0.005 .. 0.995. Order 4, no DC path; the numerator keeps the zero of the input shunt
    at s = -1 / (47 kOhm x 10 nF) at every setting. Threads as FMVTonestack. */
class PVTonestack final : public ParametricIIRFilter<double, 4, 5, TDFII, 0>, public BrevantTonestackModel
{
public:
    static constexpr int bassIndex = 0;
    static constexpr int middleIndex = 1;
    static constexpr int trebleIndex = 2;
    static constexpr int volumeIndex = 3;
    static constexpr int levelIndex = 4;

    explicit PVTonestack(float sampleRate);

    void computeCoefficients() noexcept override;
};

} // namespace Ferrox
