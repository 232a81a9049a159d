#pragma once

#include "dsp/filters/ParametricIIRFilter.h"
#include "models/tonestacks/BrevantTonestackModel.h"

namespace Ferrox
{

/** A Baxandall bass/treble network with a middle resistor to ground, the amp's volume pot after it and the
    level mix-in on its output; the stack of amps without a dedicated one.

    Network: the bass leg (input resistor, bass pot with a capacitor across each leg, output resistor) and the
    treble leg (input capacitor, treble pot, output capacitor) run from the source to the middle node, which the
    middle resistor returns to ground; the bass wiper feeds the treble wiper through the centre resistor, and
    the treble wiper drives the volume pot. The prototype is the exact V(out) / V(source) of that network
    (order 4); unlike the FMV stack it passes DC.

    Parameters as FMVTonestack. Bass, treble and volume use the audio law x / (5.5 - 4.5 x) and middle none;
    every fraction is limited to 0.005 .. 0.995 after the position is limited to 0..1. Threads as FMVTonestack. */
class BaxandallTonestack final : public ParametricIIRFilter<double, 4, 5, TDFII, 0>, public BrevantTonestackModel
{
public:
    static constexpr int bassIndex = 0;
    static constexpr int middleIndex = 1;
    static constexpr int trebleIndex = 2;
    static constexpr int volumeIndex = 3;
    static constexpr int levelIndex = 4;

    /** Variant 0, all knobs at 0.5, designed at once. */
    explicit BaxandallTonestack(float sampleRate);

    /** Stores the variant number and redesigns. Variant 0 is the only component set (0 ohm source; bass leg
        220 kOhm, 1 MOhm pot with 1 nF and 10 nF across its legs, 22 kOhm; middle 25 kOhm; centre 120 kOhm;
        treble 47 pF, 1 MOhm pot, 470 pF; volume 1 MOhm), so every number keeps it. @realtime */
    void setComponentValues(int variant) noexcept;

    void computeCoefficients() noexcept override;

    [[nodiscard]] int getVariant() const noexcept { return variant; }

private:
    int variant = 0;
};

} // namespace Ferrox
