#pragma once

#include "circuit_pedal/PedalLibraryTypes.h"
#include "dsp/filters/ParametricIIRFilter.h"

namespace FerroxLib
{

template <typename T, int N, int P, template <typename> class Section = TDFII, int Variant = 0>
using ParametricIIRFilter = Ferrox::ParametricIIRFilter<T, N, P, Section, Variant>;

/** The fuzz pedal's tone and volume network as one sixth-order analog transfer function H(s) = B(s) / A(s),
    designed digitally by the bilinear transform at the filter's rate.

    A passive tone stack (the Filter pot blends a low-pass and a high-pass branch; Voice picks the high-pass
    capacitor, Scoop sets the high-pass resistor), a fixed inverting gain and a coupling stage into the Loudness
    pot. Parameters (0 to 1, used unchanged): 0 Voice, 1 Filter, 2 Scoop, 3 Loudness; each becomes pot-leg
    resistances in ohms:
    - Voice v: Rv1 = 500000 v + 1, Rv2 = 500000 (1 - v) + 1
    - Filter f: Rf1 = 100000 f + 1, Rf2 = 100000 (1 - f) + 1
    - Scoop c: Rs = 50000 c + 1500
    - Loudness l: Rl1 = 100000 (1 - l) + 150, Rl2 = 100000 l + 1 (the output is taken across Rl2)

    A[0] is always Q0 = 91175297.9500103 and b[0] = b[1] = b[2] = 0 (three zeros at s = 0). Loudness scales the
    numerator only: the denominator depends on Rl1 + Rl2, which is constant.

    computeCoefficients() is straight-line arithmetic on fixed arrays (no allocation); it leaves the TDFII state
    alone. Runs on the thread that changes the knobs; the factoriser hands the result to the audio thread.
*/
class WayHugeSwollenPickleMKIIToneVolumeFilter : public ParametricIIRFilter<double, 6, 4, TDFII, 0>
{
public:
    static constexpr double Q0 = 91175297.9500103;
    /** Source resistance at the network's input, ohms. */
    static constexpr double RA = 10000.0;

    explicit WayHugeSwollenPickleMKIIToneVolumeFilter(float sampleRate)
        : ParametricIIRFilter(sampleRate)
    {
    }

    /** Forms the analog arrays from the four knobs, then designs the digital ones and tells the listeners. */
    void computeCoefficients() noexcept override;
};

} // namespace FerroxLib
