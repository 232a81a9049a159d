#pragma once

#include "dsp/filters/ParametricIIRFilter.h"

namespace Ferrox
{

/** Tone stacks of named amp channels. Each is a parametric filter whose coefficient step evaluates the analog
    transfer function of the amp's tone network in closed form from the pot legs (fixed parts folded into the
    constants) and designs the digital filter from it; none carries a level or component variants.

    Parameters are knob positions, 0.5 at construction, limited to 0..1 before their law is applied (so a
    position outside the range acts like the nearest end); unless a stack says otherwise every pot fraction is
    then clamped to 0.005 .. 0.995, so no leg is ever 0 ohm. The source resistance (ohms, the output resistance
    of the stage driving the stack) is fixed at construction; 0 is the normal case and gives the limit form.

    computeCoefficients() runs wherever the parameters change: on the audio thread while a
    FilterParameterChangeSmoother ramps a knob, so it is straight-line arithmetic without allocation or
    locks. @realtime */
template <int N, int P>
class NamedAmpTonestack : public ParametricIIRFilter<double, N, P, TDFII, 0>
{
public:
    NamedAmpTonestack(double sourceResistanceOhms, float sampleRate)
        : ParametricIIRFilter<double, N, P, TDFII, 0>(sampleRate)
        , sourceResistance(sourceResistanceOhms)
    {
    }

    [[nodiscard]] double getSourceResistance() const noexcept { return sourceResistance; }

protected:
    double sourceResistance;
};

/** Bass 1 MΩ knee 0.1, Middle 22 kΩ, Treble 220 kΩ split, Volume 470 kΩ split with 470 kΩ in series with its upper leg.
 * Order 4, 4 parameters. */
class DiezelHerbertCh2Tonestack final : public NamedAmpTonestack<4, 4>
{
public:
    DiezelHerbertCh2Tonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 250 kΩ knee 0.1 in series with the Middle's upper leg, Middle 10 kΩ knee 0.1, Treble 250 kΩ, Volume 1 MΩ audio.
 * Order 3, 4 parameters. */
class DriftwoodPurpleNightmareCleanTonestack final : public NamedAmpTonestack<3, 4>
{
public:
    DriftwoodPurpleNightmareCleanTonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 1 MΩ audio in series with the Middle's upper leg, Middle 25 kΩ, Treble 250 kΩ, Volume 500 kΩ audio (1 MΩ across
 * its lower leg, 470 kΩ in series with its upper leg). Order 4, 4 parameters. */
class DriftwoodPurpleNightmareLeadTonestack final : public NamedAmpTonestack<4, 4>
{
public:
    DriftwoodPurpleNightmareLeadTonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 250 kΩ audio (both legs used, 6.8 kΩ across the upper one), Treble 250 kΩ. Order 3, 2 parameters. */
class OrangeRockerverbCleanTonestack final : public NamedAmpTonestack<3, 2>
{
public:
    OrangeRockerverbCleanTonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 500 kΩ audio in series with the Middle's upper leg, Middle 25 kΩ, Treble 250 kΩ, Volume 500 kΩ audio. Order 3,
 * 4 parameters. */
class OrangeRockerverbDirtyTonestack final : public NamedAmpTonestack<3, 4>
{
public:
    OrangeRockerverbDirtyTonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 1 MΩ log, Middle 25 kΩ, Treble 250 kΩ, two channel volumes (3, 4) of one 1 MΩ log pot; parameter 5 at 0.5 or
 * more selects parameter 4, below it parameter 3. Order 5, 6 parameters. */
class SoldanoSLO100Tonestack final : public NamedAmpTonestack<5, 6>
{
public:
    SoldanoSLO100Tonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 250 kΩ knee 0.15 in series with the Middle's upper leg, Middle 25 kΩ, Treble 250 kΩ knee 0.3; no volume. Order
 * 4, 3 parameters. */
class FenderHotRodDevilleTonestack final : public NamedAmpTonestack<4, 3>
{
public:
    FenderHotRodDevilleTonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 250 kΩ knee 0.15, Middle 10 kΩ, Treble 250 kΩ knee 0.3, Volume 1 MΩ knee 0.15; parameter 4 is stored and not
 * used. Order 4, 5 parameters. */
class FenderTwinTonestack final : public NamedAmpTonestack<4, 5>
{
public:
    FenderTwinTonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 500 kΩ log, Middle 100 kΩ, Treble 250 kΩ, Volume 250 kΩ (22 kΩ in series with its upper leg); every leg has 1 Ω
 * added instead of a clamp; parameter 4 is not used. Order 5, 5 parameters. */
class HiwattCustom100DR103Tonestack final : public NamedAmpTonestack<5, 5>
{
public:
    HiwattCustom100DR103Tonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 1 MΩ audio in series with the Middle's upper leg, Middle 25 kΩ, Treble 250 kΩ, 2 MΩ load; no volume. Order 3, 3
 * parameters. */
class MarshallJTM45Tonestack final : public NamedAmpTonestack<3, 3>
{
public:
    MarshallJTM45Tonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** As the JTM45 stack with its own capacitors and slope resistor; no volume. Order 3, 3 parameters. */
class MarshallSL100Tonestack final : public NamedAmpTonestack<3, 3>
{
public:
    MarshallSL100Tonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 1 MΩ log, Middle 25 kΩ, Treble 220 kΩ, Volume 1 MΩ log; parameter 5 (at 0.5 or more) bridges the volume's upper
 * leg with 1 Ω, else parameter 4 (at 0.5 or more) puts 122 kΩ instead of 22 kΩ before the 3 nF shunt. Order 5, 6
 * parameters. */
class MesaDualRectifier2ChOrangeTonestack final : public NamedAmpTonestack<5, 6>
{
public:
    MesaDualRectifier2ChOrangeTonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

/** Bass 1 MΩ log, Middle 25 kΩ, Treble 220 kΩ, parameter 3 a 100 kΩ log shunt resistance (with 22 kΩ, to a 3 nF
 * capacitor), Volume (parameter 4) 1 MΩ audio. Order 4, 5 parameters. */
class MesaDualRectifier2ChRedTonestack final : public NamedAmpTonestack<4, 5>
{
public:
    MesaDualRectifier2ChRedTonestack(double sourceResistanceOhms, float sampleRate);
    void computeCoefficients() noexcept override;
};

} // namespace Ferrox
