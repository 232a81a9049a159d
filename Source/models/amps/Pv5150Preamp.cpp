/*
 * Runs the signal through six tube stages with a coupling network ahead of each one. Five networks
 * have fixed coefficients; the one between v1 and v2 holds the gain pot and is recomputed from its
 * position. The rate, reset and copy hooks each list all twelve members by hand, so a new stage
 * has to be entered in each of them as well as in process.
 */
#include "models/amps/Pv5150Preamp.h"

#include "models/amps/CouplingNetworks.h"
#include "models/amps/PotTaper.h"
#include "models/amps/PreampStages.h"
#include "models/amps/TubeStageRecords.h"

#include <memory>

namespace Ferrox
{

// R has to be set before computeCoefficients reads it. The class is final, so the virtual call
// made here already reaches this class's version.
Pv5150Filter2::Pv5150Filter2(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 5, 1, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    computeCoefficients();
}

// Rebuilds the analog transfer function from the two pot legs, with A as denominator and B as
// numerator in ascending powers of s. Each non-zero B term carries the factor Ra, so the output
// falls as the wiper goes down.
void Pv5150Filter2::computeCoefficients() noexcept
{
    // The taper stays within 0.005 .. 0.995, which keeps Ra between 5 kOhm and 995 kOhm. A knob at
    // 0.5 gives t = 0.1538, so Ra is about 153.8 kOhm and Rb about 846.2 kOhm.
    const double t = audioTaper(parameters[0]);
    const double Ra = 1000000.0 * t;
    const double Rb = 1000000.0 * (1.0 - t);
    // Rb in parallel with 1 MOhm; 846.2 kOhm becomes about 458.3 kOhm.
    const double Rp = Rb * 1000000.0 / (Rb + 1000000.0);
    const double Rs = R;

    A[0] = 341430380896.065 + 341430.377481761 * Ra + 341430.377481761 * Rp;
    A[1] = 4178676614.84311 + 11713.6183059466 * Ra + 12031.5753336658 * Rp + 7511.46837971343 * Rs +
           0.000364903730423844 * Ra * Rp + 0.00751146830459875 * Ra * Rs + 0.00751146830459875 * Rp * Rs;
    A[2] = 3377868.13366616 + 17.9490671959343 * Ra + 21.8188455425191 * Rp + 14.2623008277885 * Rs +
           1.25389303410059e-05 * Ra * Rp + 1.47787144550555e-05 * Ra * Rs + 2.1773769064879e-05 * Rp * Rs +
           8.02788206932457e-12 * Ra * Rp * Rs;
    A[3] = 224.344911531539 + 0.00785127944575021 * Ra + 0.0107524365737967 * Rp + 0.0071502235308425 * Rs +
           1.98818216041964e-08 * Ra * Rp + 8.60626686674985e-09 * Ra * Rs + 2.14125242871288e-08 * Rp * Rs +
           1.62347578479046e-14 * Ra * Rp * Rs;
    A[4] = 4.48689823063078e-07 * Ra + 6.73034734594618e-07 * Rp + 4.48689823063078e-07 * Rs +
           8.80470145698943e-12 * Ra * Rp + 1.40211182981541e-12 * Ra * Rs + 7.59891334941868e-12 * Rp * Rs +
           9.55968886845485e-18 * Ra * Rp * Rs;
    A[5] = 4.48689823063078e-16 * Ra * Rp + 4.48689823063078e-16 * Rp * Rs + 1.40211182981541e-21 * Ra * Rp * Rs;
    // With no constant term in the numerator the network blocks DC.
    B[0] = 0.0;
    B[1] = 7511.46837971343 * Ra;
    B[2] = 14.0195863507761 * Ra + 7.51146837971343e-06 * Ra * Rp;
    B[3] = 0.00646588311479956 * Ra + 1.40195863507761e-08 * Ra * Rp;
    B[4] = 5.81468246419838e-10 * Ra + 6.46588311479956e-12 * Ra * Rp;
    B[5] = 5.81468246419838e-19 * Ra * Rp;
    // Has to come last: it derives the running coefficients from the A and B just written.
    updateCoefficients();
}

// Each network after the first is given the output resistance of the tube driving it, plus 1 MOhm
// for filter5 and filter6. Only the gain network calculates with that value; the fixed ones take
// their response from the table, so editing a tube record does not change them.
Pv5150Preamp::Pv5150Preamp(float sampleRate)
    : BrevantPreampModel(sampleRate)
    , filter1(5000.0, sampleRate, CouplingNetworks::pv5150Filter1)
    , gain(std::make_unique<Pv5150Filter2>(TubeStages::pv5150V1.outputResistance, sampleRate), 0.001f, 0.01f)
    , filter3(TubeStages::pv5150V2.outputResistance, sampleRate, CouplingNetworks::pv5150Filter3)
    , filter4(TubeStages::pv5150V3.outputResistance, sampleRate, CouplingNetworks::pv5150Filter4)
    , filter5(TubeStages::pv5150V4.outputResistance + 1000000.0, sampleRate, CouplingNetworks::pv5150Filter5)
    , filter6(TubeStages::pv5150V5.outputResistance + 1000000.0, sampleRate, CouplingNetworks::pv5150Filter6)
{
    v1.initialise(TubeStages::pv5150V1, sampleRate);
    v2.initialise(TubeStages::pv5150V2, sampleRate);
    v3.initialise(TubeStages::pv5150V3, sampleRate);
    v4.initialise(TubeStages::pv5150V4, sampleRate);
    v5.initialise(TubeStages::pv5150V5, sampleRate);
    v6.initialise(TubeStages::pv5150V6, sampleRate);
}

void Pv5150Preamp::process(const double* in, double* out, int numSamples) noexcept
{
    PreampStages::process(in, out, numSamples, filter1, v1, gain, v2, filter3, v3, filter4, v4, filter5, v5, filter6,
                                               v6);
}

void Pv5150Preamp::setParameter(int index, float value) noexcept
{
    // Other indices are ignored. The position goes to the smoother as a target and is not limited
    // here; audioTaper limits whatever reaches computeCoefficients.
    if (index == 0)
        gain.setTarget(0, value);
}

void Pv5150Preamp::onSampleRateChanged(float newRate)
{
    PreampStages::setSampleRate(newRate, v1, v2, v3, v4, v5, v6, filter1, gain, filter3, filter4, filter5, filter6);
}

void Pv5150Preamp::onReset()
{
    PreampStages::reset(v1, v2, v3, v4, v5, v6, filter1, gain, filter3, filter4, filter5, filter6);
}

void Pv5150Preamp::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const Pv5150Preamp&>(other);
    // Members are paired by position. Swapping two of one type, such as v5 and v6, in just one
    // list would still compile but exchange their states.
    PreampStages::copyStates(std::tie(v1, v2, v3, v4, v5, v6, filter1, gain, filter3, filter4, filter5, filter6),
                             std::tie(source.v1, source.v2, source.v3, source.v4, source.v5, source.v6, source.filter1,
                                      source.gain, source.filter3, source.filter4, source.filter5, source.filter6));
}

} // namespace Ferrox
