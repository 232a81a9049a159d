#pragma once

#include "dsp/filters/ParametricIIRFilter.h"
#include "models/tonestacks/BrevantTonestackModel.h"
#include "models/tonestacks/TonestackNetworks.h"

#include <array>

namespace Ferrox
{

/** The treble/bass/middle tone stack of seven amps, chosen by a component variant, with the amp's volume pot
    after it and the level mix-in on its output.

    Network: source resistance from the source to node N; an input resistor in series with a capacitor from N
    to ground; the treble capacitor from N to the treble pot, whose wiper carries the volume pot and has a shunt
    resistor across the lower leg; the slope resistor from N to the bass and middle capacitors; the bass leg
    (bass pot plus the middle pot's upper leg) and the middle leg to ground. The analog prototype is the exact
    V(out) / V(source) of that network (order 4; no DC path, so B[0] = 0).

    Parameters (0.5 at construction): bassIndex, middleIndex, trebleIndex, volumeIndex, levelIndex. Positions are
    limited to 0..1, then the taper of each pot (bass audio, middle linear, treble linear or audio for variant 3,
    volume audio, all with shape 5.5) is limited to 0.005 .. 0.995.

    Variants (setComponentValues): 0 Bassman, 1 JCM800, 2 AC30 (its middle pot shares the bass pot's lower leg,
    which is shunted by 10 kOhm), 3 Uberschall, 4 5150III (with a real source resistance and input branch),
    6 Triple Crown, 7 VH4. Other numbers keep the component values and reset the taper types.

    Threads: the parameters are redesigned on the audio thread through a FilterParameterChangeSmoother;
    setComponentValues redesigns in place and belongs to the audio thread or to a time when no block runs. */
class FMVTonestack final : public ParametricIIRFilter<double, 4, 5, TDFII, 0>, public BrevantTonestackModel
{
public:
    static constexpr int bassIndex = 0;
    static constexpr int middleIndex = 1;
    static constexpr int trebleIndex = 2;
    static constexpr int volumeIndex = 3;
    static constexpr int levelIndex = 4;

    /** Component values in ohms and farads. */
    struct Components
    {
        double sourceResistance;
        double inputResistance;
        double inputCapacitance;
        double slopeResistance;
        double treblePot;
        double bassPot;
        double middlePot;
        double trebleShuntResistance;
        double volumePot;
        double trebleCapacitance;
        double bassCapacitance;
        double middleCapacitance;
    };

    /** Variant 0, all knobs at 0.5, designed at once. */
    explicit FMVTonestack(float sampleRate);

    /** Loads the component values and taper types of a variant (0-4, 6, 7) and redesigns; any other number
        keeps the values, resets the taper types, is stored and redesigns. @realtime */
    void setComponentValues(int variant) noexcept;

    void computeCoefficients() noexcept override;

    [[nodiscard]] int getVariant() const noexcept { return variant; }
    [[nodiscard]] const Components& getComponents() const noexcept { return components; }
    /** Taper types (1 audio, 0 linear) of the bass, middle, treble and volume pots. */
    [[nodiscard]] int getBassTaper() const noexcept { return bassTaper; }
    [[nodiscard]] int getMiddleTaper() const noexcept { return middleTaper; }
    [[nodiscard]] int getTrebleTaper() const noexcept { return trebleTaper; }
    [[nodiscard]] int getVolumeTaper() const noexcept { return volumeTaper; }

private:
    Components components {};
    /** The network's leg-product weights for the current components, recomputed with each variant. */
    std::array<double, tonestackNetworks::fmvWeightCount> weights {};
    int bassTaper = 1;
    int middleTaper = 0;
    int trebleTaper = 0;
    int volumeTaper = 1;
    int variant = 0;
};

} // namespace Ferrox
