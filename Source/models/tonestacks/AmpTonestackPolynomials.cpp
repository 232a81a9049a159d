/*
 * Turns knob positions into the analog transfer functions of six amp tone stacks. Each
 * computeCoefficients() runs the knobs through their tapers, converts the results to pot legs in
 * ohms and writes the denominator A and numerator B as polynomials in s, where index k holds the
 * factor of s to the power k. updateCoefficients() comes last because it works from the finished
 * arrays. The source resistance enters only the denominators, from A[1] up, and B[0] is zero
 * throughout, so no stack passes DC. Each constructor runs the same step once, so a new filter
 * already matches its knobs.
 */
#include "models/tonestacks/AmpTonestacks.h"

#include "models/tonestacks/PotentiometerTaper.h"

// Coefficient steps of the named stacks whose closed forms are written out here: sums of products of the pot
// legs (and the source resistance S or Rs) with the network's fixed parts folded into the constants.

namespace Ferrox
{

// The template arguments are the filter order and the number of parameters: A and B run to index 4
// here, and parameters 0 to 3 are read.
DiezelHerbertCh2Tonestack::DiezelHerbertCh2Tonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<4, 4>(sourceResistanceOhms, sampleRate)
{
    // Has to sit in the body, after the base constructor has received the resistance and the rate.
    // During construction the call binds to this class's own version of the method.
    computeCoefficients();
}

// The constants include a fixed load on the volume pot, so the denominator holds products such as
// Vl * Vu. The volume knob therefore changes the shape of the response as well as the gain. All of
// A and B is rewritten on each call, so nothing of an earlier knob position is left behind.
void DiezelHerbertCh2Tonestack::computeCoefficients() noexcept
{
    // The tapers return float, but the ohm literals below are double, so legs, products and sums
    // are all carried in double.
    const float b = kneeTaper(parameters[0], 0.1f);
    const float m = linearTaper(parameters[1]);
    const float t = linearTaper(parameters[2]);
    const float v = linearTaper(parameters[3]);
    // Read afresh on each call, so a changed source resistance takes effect with the next
    // coefficient step.
    const double S = sourceResistance;
    const double Rb = 1e6 * b;
    // Used as a variable resistor: only the part in circuit counts, and the rest of the 22 kOhm
    // track appears in no term. m = 0.5 gives 11 kOhm.
    const double Rm = 22e3 * m;
    // Tl and Tu are the two sides of one 220 kOhm track and add up to it. t = 0.25 gives 55 kOhm
    // and 165 kOhm.
    const double Tl = 220e3 * t;
    const double Tu = 220e3 * (1.0f - t);
    const double Vl = 470e3 * v;
    // The second 470 kOhm is a fixed resistance in series with the upper side of the pot, so Vl +
    // Vu stays at 940 kOhm. With v = 0.5 the legs are 235 kOhm and 705 kOhm.
    const double Vu = 470e3 * (1.0f - v) + 470e3;

    // This has the form of a two-mesh determinant: the loop of legs with 728000.02 ohms across Vl
    // gives sum * (Vl + 728000.02) - Vl * Vl, and the square cancels. As Vl + Vu is 940 kOhm, A[0]
    // stays above zero for taper results from 0 to 1.
    A[0] = 728000.02 * (Rb + Rm + Tl + Vl + Vu) + Rb * Vl + Rm * Vl + Tl * Vl + Vl * Vu;
    // The constants are products of fixed parts and hang together: 728000.02 * 5.6e-10 is
    // 0.0004076800112, and 728000.02 * 2.2e-07 is 0.1601600044. A change to one fixed part
    // therefore means working out many of them again, here and in the higher powers.
    A[1] = 194173.332705146 * (Rb + Rm + Tl + Vl + Vu) + 0.2991612844224 * Rm * Vl + 0.2831452839824 * Rb * Vl +
           0.2671292835424 * Tl * Vl + 0.2667216035312 * Vl * Vu +
           0.1601600044 * (Rb * S + Rm * S + S * Tl + S * Vl + S * Vu) + 0.0324396808912 * Rm * Vu +
           0.03203200088 * Rm * Tl + 0.0164236804512 * Rb * Vu + 0.01601600044 * (Rb * Rm + Rb * Tl) +
           0.0004076800112 * (Rb * Tu + Rm * Tu + Tl * Tu + Tl * Vu + Tu * Vl + Tu * Vu) +
           2.2e-07 * (Rb * S * Vl + Rm * S * Vl + S * Tl * Vl + S * Vl * Vu) + 4.456e-08 * Rm * Vl * Vu +
           4.4e-08 * Rm * Tl * Vl + 2.256e-08 * Rb * Vl * Vu + 2.2e-08 * (Rb * Rm * Vl + Rb * Tl * Vl) +
           5.6e-10 * (Rb * Tu * Vl + Rm * Tu * Vl + Tl * Tu * Vl + Tl * Vl * Vu + Tu * Vl * Vu);
    // The six products behind 0.000108506482495981 are the same group that carries 0.0004076800112
    // in A[1], and they return as a group in A[3]. Tl * Vl looks as if it belonged to them but has
    // its own constant, because Vl also sees the fixed load.
    A[2] = 346.908585694136 * (Rb + Rm + Tl + Vl + Vu) + 0.0076139522159655 * Rm * Vl +
           0.00748293187478004 * (Rb * S + Rm * S + S * Tl + S * Vl + S * Vu) + 0.0071374294465099 * Rm * Vu +
           0.00706515756412689 * Rm * Tl + 0.00446910800268342 * Rb * Vl + 0.00399258523322782 * Rb * Vu +
           0.00390219605078833 * (Rb * Rm + Rb * Tl) + 0.000585029251951586 * Tl * Vl + 0.000476522769455605 * Vl * Vu +
           0.000108506482495981 * (Rb * Tu + Rm * Tu + Tl * Tu + Tl * Vu + Tu * Vl + Tu * Vu) +
           1.7415482088928e-08 * Rm * S * Vl + 1.3891961992128e-08 * Rb * S * Vl + 1.0368441895328e-08 * S * Tl * Vl +
           1.0278752292864e-08 * S * Vl * Vu + 9.8041610582784e-09 * Rm * Vl * Vu + 9.7228244177856e-09 * Rm * Tl * Vl +
           7.136729796064e-09 * Rm * S * Vu + 7.0470401936e-09 * Rm * S * Tl + 5.7214802330928e-09 * Rb * Rm * Vl +
           5.4843202246448e-09 * Rb * Vl * Vu + 5.3691282234128e-09 * Rb * Tl * Vl + 3.613209699264e-09 * Rb * S * Vu +
           3.5235200968e-09 * (Rb * Rm * S + Rb * S * Tl) + 3.613209699264e-10 * Rb * Rm * Vu +
           3.5235200968e-10 * Rb * Rm * Tl + 1.66985282464e-10 * Rm * Tu * Vl + 1.580163222176e-10 * Rb * Tu * Vl +
           1.490473619712e-10 * (Tl * Tu * Vl + Tl * Vl * Vu + Tu * Vl * Vu) +
           8.9689602464e-11 * (Rb * S * Tu + Rm * S * Tu + S * Tl * Tu + S * Tl * Vu + S * Tu * Vl + S * Tu * Vu) +
           1.79379204928e-11 * (Rm * Tl * Tu + Rm * Tl * Vu + Rm * Tu * Vu) +
           8.9689602464e-12 * (Rb * Rm * Tu + Rb * Tl * Tu + Rb * Tl * Vu + Rb * Tu * Vu) +
           9.8032e-15 * Rm * S * Vl * Vu + 9.68e-15 * Rm * S * Tl * Vl + 4.9632e-15 * Rb * S * Vl * Vu +
           4.84e-15 * (Rb * Rm * S * Vl + Rb * S * Tl * Vl) + 4.9632e-16 * Rb * Rm * Vl * Vu +
           4.84e-16 * Rb * Rm * Tl * Vl +
           1.232e-16 * (Rb * S * Tu * Vl + Rm * S * Tu * Vl + S * Tl * Tu * Vl + S * Tl * Vl * Vu + S * Tu * Vl * Vu) +
           2.464e-17 * (Rm * Tl * Tu * Vl + Rm * Tl * Vl * Vu + Rm * Tu * Vl * Vu) +
           1.232e-17 * (Rb * Rm * Tu * Vl + Rb * Tl * Tu * Vl + Rb * Tl * Vl * Vu + Rb * Tu * Vl * Vu);
    // No leg occurs twice within one product, as expected of a network determinant, which is
    // linear in each resistance. That makes a quick check on an edited term: a squared leg means a
    // slip.
    A[3] =
        0.00153907552738122 * (Rb + Rm + Tl + Vl + Vu) + 3.98188182237911e-06 * Rb * Vl +
        3.97976770770177e-06 * Rb * Vu + 3.82586030887105e-06 * (Rb * Rm + Rb * Tl) + 1.95484978450277e-07 * Tl * Vl +
        1.93370863772943e-07 * (Rb * Tu + Rm * Tu + Tl * Tu + Tl * Vu + Tu * Vl + Tu * Vu) +
        1.56021513508057e-07 * Rm * Vl + 1.55446474342714e-07 * (Rb * S + Rm * S + S * Tl + S * Vl + S * Vu) +
        1.53907398830723e-07 * Rm * Vu + 3.94634649422197e-08 * Rm * Tl + 2.11411467733369e-09 * Vl * Vu +
        8.47536120262779e-11 * Rb * Rm * Vl + 8.36761348939571e-11 * Rb * S * Vl + 8.34626095229788e-11 * Rb * S * Vu +
        8.33087021256872e-11 * (Rb * Rm * S + Rb * S * Tl) + 7.94983095485787e-11 * Rb * Rm * Vu +
        7.77167332053958e-11 * Rb * Rm * Tl + 7.43545942212482e-12 * Rb * Tl * Vl +
        5.46671373402129e-12 * Rb * Vl * Vu + 4.35323878069697e-12 * S * Tl * Vl + 4.21196185895162e-12 * Rm * Tu * Vl +
        4.13971340971866e-12 * (Rb * S * Tu + Rm * S * Tu + S * Tl * Tu + S * Tl * Vu + S * Tu * Vl + S * Tu * Vu) +
        4.00055060262951e-12 * Rm * Tl * Vl + 3.98580601242701e-12 * Rm * S * Tl +
        3.94634254787943e-12 * (Rm * Tl * Tu + Rm * Tl * Vu + Rm * Tu * Vu) + 2.44577625549784e-12 * Rb * Tu * Vl +
        2.18015694442565e-12 * (Rb * Rm * Tu + Rb * Tl * Tu + Rb * Tl * Vu + Rb * Tu * Vu) +
        3.67432768269954e-13 * Rm * S * Vl + 2.65619311072193e-13 * (Tl * Tu * Vl + Tl * Vl * Vu + Tu * Vl * Vu) +
        2.13525370978305e-13 * S * Vl * Vu + 2.11411256322113e-13 * Rm * Vl * Vu + 1.53907397291649e-13 * Rm * S * Vu +
        1.93925640632416e-16 * Rb * Rm * S * Vl + 1.16408198502816e-16 * Rb * S * Tl * Vl +
        1.14646438502816e-16 * Rb * S * Vl * Vu + 1.09200971654614e-16 * Rb * Rm * Vl * Vu +
        1.06951068595642e-16 * Rb * Rm * Tl * Vl + 7.9490613383808e-17 * Rb * Rm * S * Vu +
        7.75174421296e-17 * Rb * Rm * S * Tl + 9.63276187104e-18 * Rm * S * Tu * Vl +
        9.421350616832e-18 * Rm * S * Tl * Vl + 7.659590616832e-18 * Rb * S * Tu * Vl +
        5.686419362624e-18 * (S * Tl * Tu * Vl + S * Tl * Vl * Vu + S * Tu * Vl * Vu) +
        5.420800054208e-18 * (Rm * Tl * Tu * Vl + Rm * Tl * Vl * Vu + Rm * Tu * Vl * Vu) +
        3.946342508416e-18 * (Rm * S * Tl * Tu + Rm * S * Tl * Vu + Rm * S * Tu * Vu) +
        3.192038120656e-18 * Rb * Rm * Tu * Vl +
        2.9947209952352e-18 * (Rb * Tl * Tu * Vl + Rb * Tl * Vl * Vu + Rb * Tu * Vl * Vu) +
        1.973171254208e-18 * (Rb * Rm * S * Tu + Rb * S * Tl * Tu + Rb * S * Tl * Vu + Rb * S * Tu * Vu) +
        2.11411254208e-19 * Rm * S * Vl * Vu +
        1.973171254208e-19 * (Rb * Rm * Tl * Tu + Rb * Rm * Tl * Vu + Rb * Rm * Tu * Vu) +
        1.091904e-22 * Rb * Rm * S * Vl * Vu + 1.0648e-22 * Rb * Rm * S * Tl * Vl +
        5.4208e-24 * (Rm * S * Tl * Tu * Vl + Rm * S * Tl * Vl * Vu + Rm * S * Tu * Vl * Vu) +
        2.7104e-24 * (Rb * Rm * S * Tu * Vl + Rb * S * Tl * Tu * Vl + Rb * S * Tl * Vl * Vu + Rb * S * Tu * Vl * Vu) +
        2.7104e-25 * (Rb * Rm * Tl * Tu * Vl + Rb * Rm * Tl * Vl * Vu + Rb * Rm * Tu * Vl * Vu);
    // Every term contains Rb, so the leading coefficient shrinks with it, and at zero ohms the
    // denominator would be third order only.
    A[4] = 1.69298308011934e-11 * (Rb * Rm + Rb * Tl + Rb * Vl + Rb * Vu) + 2.15033476295304e-15 * Rb * Tl * Vl +
           2.12707950150237e-15 * (Rb * Rm * Tu + Rb * Tl * Tu + Rb * Tl * Vu + Rb * Tu * Vl + Rb * Tu * Vu) +
           1.71623664858862e-15 * Rb * Rm * Vl +
           1.70991121776985e-15 * (Rb * Rm * S + Rb * S * Tl + Rb * S * Vl + Rb * S * Vu) +
           1.69298138713795e-15 * Rb * Rm * Vu + 4.34098114364417e-16 * Rb * Rm * Tl +
           2.32552614506706e-17 * Rb * Vl * Vu + 4.78856265876666e-20 * Rb * S * Tl * Vl +
           4.63315804484678e-20 * Rb * Rm * Tu * Vl +
           4.55368475069052e-20 *
               (Rb * Rm * S * Tu + Rb * S * Tl * Tu + Rb * S * Tl * Vu + Rb * S * Tu * Vl + Rb * S * Tu * Vu) +
           4.40060566289246e-20 * Rb * Rm * Tl * Vl + 4.38438661366971e-20 * Rb * Rm * S * Tl +
           4.34097680266737e-20 * (Rb * Rm * Tl * Tu + Rb * Rm * Tl * Vu + Rb * Rm * Tu * Vu) +
           4.0417604509695e-21 * Rb * Rm * S * Vl +
           2.92181242179412e-21 * (Rb * Tl * Tu * Vl + Rb * Tl * Vl * Vu + Rb * Tu * Vl * Vu) +
           2.34877908076136e-21 * Rb * S * Vl * Vu + 2.32552381954324e-21 * Rb * Rm * Vl * Vu +
           1.69298137020814e-21 * Rb * Rm * S * Vu + 1.0596038058144e-25 * Rb * Rm * S * Tu * Vl +
           1.03634856785152e-25 * Rb * Rm * S * Tl * Vl +
           6.2550612988864e-26 * (Rb * S * Tl * Tu * Vl + Rb * S * Tl * Vl * Vu + Rb * S * Tu * Vl * Vu) +
           5.9628800596288e-26 * (Rb * Rm * Tl * Tu * Vl + Rb * Rm * Tl * Vl * Vu + Rb * Rm * Tu * Vl * Vu) +
           4.3409767592576e-26 * (Rb * Rm * S * Tl * Tu + Rb * Rm * S * Tl * Vu + Rb * Rm * S * Tu * Vu) +
           2.325523796288e-27 * Rb * Rm * S * Vl * Vu +
           5.96288e-32 * (Rb * Rm * S * Tl * Tu * Vl + Rb * Rm * S * Tl * Vl * Vu + Rb * Rm * S * Tu * Vl * Vu);
    // B[0] and B[1] are both zero, which makes a double zero at DC: far below the pass band the
    // output falls with the square of the frequency.
    B[0] = 0.0;
    B[1] = 0.0;
    // Vl is a factor of each numerator term from here to B[4], so the stack is silent when that
    // leg is zero.
    B[2] = 0.000470553702737537 * Rm * Vl + 0.000238233652014337 * Rb * Vl + 5.91360129113601e-06 * Tl * Vl;
    // The products with Tl and Tu come in pairs with equal constants. As Tl + Tu is 220 kOhm,
    // these pairs do not move with parameter 2; its effect on B[3] comes from the single Tl * Vl
    // term.
    B[3] = 1.0147742417574e-08 * (Rb * Vl + Rm * Vl + Tl * Vl) + 5.2411403443154e-12 * Rb * Rm * Vl +
           2.60198456809985e-13 * (Rm * Tl * Vl + Rm * Tu * Vl) + 1.30099228404992e-13 * (Rb * Tl * Vl + Rb * Tu * Vl);
    // Rb is in every term, as in A[4], so numerator and denominator lose their highest power
    // together.
    B[4] = 1.11625166593314e-16 * (Rb * Rm * Vl + Rb * Tl * Vl) +
           2.86218302490983e-21 * (Rb * Rm * Tl * Vl + Rb * Rm * Tu * Vl);

    // Has to follow the last assignment to A and B. Called earlier, it would work from a mix of
    // new values and those of the previous knob positions.
    updateCoefficients();
}

// Third order with four parameters, so A and B end at index 3.
DriftwoodPurpleNightmareCleanTonestack::DriftwoodPurpleNightmareCleanTonestack(double sourceResistanceOhms,
                                                                               float sampleRate)
    : NamedAmpTonestack<3, 4>(sourceResistanceOhms, sampleRate)
{
    // Fills A and B before the first use of the filter; the constructor has no other step that
    // does so.
    computeCoefficients();
}

// The volume is a pure gain in this stack. Vl and Vu enter the denominator in pairs with equal
// constants, so only their fixed sum of 1 MOhm counts there, while each numerator term is
// proportional to Vl.
void DriftwoodPurpleNightmareCleanTonestack::computeCoefficients() noexcept
{
    const float b = kneeTaper(parameters[0], 0.1f);
    const float m = kneeTaper(parameters[1], 0.1f);
    const float t = linearTaper(parameters[2]);
    const float v = audioTaper(parameters[3]);
    const double S = sourceResistance;
    // The unused side of the 10 kOhm pot lies in series with the 250 kOhm variable resistor, so
    // both act as a single leg. With m = 0.5 and b = 0.1 it is 5000 + 25000 = 30000 ohms, and Ml
    // is 5000 ohms.
    const double BM = 10e3 * (1.0f - m) + 250e3 * b;
    const double Ml = 10e3 * m;
    const double Tl = 250e3 * t;
    const double Tu = 250e3 * (1.0f - t);
    const double Vl = 1e6 * v;
    // Together with Vl this has to add up to 1 MOhm, because the denominator relies on the sum
    // being independent of the knob.
    const double Vu = 1e6 * (1.0f - v);

    // BM + Ml is 10e3 + 250e3 * b, so parameter 1 drops out of A[0]. With b = t = 0.5 the sum is
    // 1.26 MOhm and A[0] is about 0.3115. The factor in front is no plain ohm value; a scale
    // common to A and B cancels in the response, so neither array can be rescaled alone.
    A[0] = 2.4722e-07 * (BM + Ml + Tl + Vl + Vu);
    // Each product with Vl has a partner with Vu, for example Vl * BM and Vu * BM. The partners
    // have to keep the same constant, here and in A[2] and A[3], or the volume knob would start to
    // change the tone.
    A[1] = 1.4732341473234e-09 * (BM + Ml + Tl + Vl + Vu) + 1.473234e-14 * (Ml * Tl + Vl * BM + Vu * BM) +
           1.4722e-14 * (Ml * S + Ml * Vl + Ml * Vu + S * BM + Tl * BM + Tl * S + Vl * S + Vu * S) +
           9.41034e-15 * (Ml * BM) + 5.434e-17 * (Ml * Tu + Tl * Tu + Tl * Vl + Tl * Vu + Tu * BM + Tu * Vl + Tu * Vu);
    // 4.722e-22 and 4.71034e-22 differ by only about 0.25 percent but are separate values, so Tl *
    // S * BM does not belong in the group after it. Ml * Tu * BM likewise stands outside the
    // 3.234e-24 group.
    A[2] = 4.742680474268e-17 * (Vl * BM + Vu * BM) + 4.710340471034e-17 * (Ml * BM + Tl * BM) +
           3.2340003234e-19 * (Ml * S + Ml * Tu + Ml * Vl + Ml * Vu + S * BM + Tl * S + Tl * Tu + Tl * Vl + Tl * Vu +
                               Tu * BM + Tu * Vl + Tu * Vu + Vl * S + Vu * S) +
           4.722e-22 * (Tl * S * BM) +
           4.71034e-22 * (Ml * S * BM + Ml * Tl * BM + Ml * Vl * BM + Ml * Vu * BM + Vl * S * BM + Vu * S * BM) +
           3.234e-24 * (Ml * Tl * S + Ml * Tl * Tu + Ml * Tl * Vl + Ml * Tl * Vu + Ml * Tu * S + Ml * Tu * Vl +
                        Ml * Tu * Vu + Tl * Tu * BM + Tl * Tu * S + Tl * Vl * BM + Tl * Vl * S + Tl * Vu * BM +
                        Tl * Vu * S + Tu * S * BM + Tu * Vl * BM + Tu * Vl * S + Tu * Vu * BM + Tu * Vu * S) +
           2.068e-24 * (Ml * Tu * BM);
    // BM is in every term. It reaches zero only with b = 0 and m = 1 together, so either knob
    // alone at its end leaves the filter third order.
    A[3] = 1.0340001034e-26 * (Ml * S * BM + Ml * Tu * BM + Ml * Vl * BM + Ml * Vu * BM + Tl * S * BM + Tl * Tu * BM +
                               Tl * Vl * BM + Tl * Vu * BM + Tu * Vl * BM + Tu * Vu * BM + Vl * S * BM + Vu * S * BM) +
           1.034e-31 * (Ml * Tl * S * BM + Ml * Tl * Tu * BM + Ml * Tl * Vl * BM + Ml * Tl * Vu * BM +
                        Ml * Tu * S * BM + Ml * Tu * Vl * BM + Ml * Tu * Vu * BM + Tl * Tu * S * BM + Tl * Vl * S * BM +
                        Tl * Vu * S * BM + Tu * Vl * S * BM + Tu * Vu * S * BM);
    B[0] = 0.0;
    // Unlike the double zero of the stack above, the s term is present here, so the low end falls
    // in proportion to frequency.
    B[1] = 1.4722e-14 * (Ml * Vl) + 1.0022e-14 * (Vl * BM) + 2.2e-17 * (Tl * Vl);
    // The constants 3.2340003234e-19, 4.71034e-22 and 3.234e-24 are those of A[2], while 2.2e-24
    // occurs in the numerator only. A change to a fixed part has to reach both arrays.
    B[2] = 3.2340003234e-19 * (Ml * Vl + Tl * Vl + Vl * BM) + 4.71034e-22 * (Ml * Vl * BM) +
           3.234e-24 * (Ml * Tl * Vl + Ml * Tu * Vl) + 2.2e-24 * (Tl * Vl * BM + Tu * Vl * BM);
    // Both constants are those of A[3], and BM is a common factor of both coefficients. It
    // therefore cancels in B[3] / A[3], which sets the gain at very high frequencies.
    B[3] = 1.0340001034e-26 * (Ml * Vl * BM + Tl * Vl * BM) + 1.034e-31 * (Ml * Tl * Vl * BM + Ml * Tu * Vl * BM);

    updateCoefficients();
}

// One order higher than the clean stack with the same four parameters, so the arrays run to index
// 4.
DriftwoodPurpleNightmareLeadTonestack::DriftwoodPurpleNightmareLeadTonestack(double sourceResistanceOhms,
                                                                             float sampleRate)
    : NamedAmpTonestack<4, 4>(sourceResistanceOhms, sampleRate)
{
    // Needs the resistance already handed to the base class, since S is part of A[1] and above.
    computeCoefficients();
}

// The tapers are assigned differently from the clean stack: parameters 0 and 3 take the audio
// taper, and 1 and 2 the linear one. The volume pot is loaded, so it also shapes the response
// here.
void DriftwoodPurpleNightmareLeadTonestack::computeCoefficients() noexcept
{
    const float b = audioTaper(parameters[0]);
    const float m = linearTaper(parameters[1]);
    const float t = linearTaper(parameters[2]);
    const float v = audioTaper(parameters[3]);
    const double S = sourceResistance;
    // One leg again for two parts in series, now 1 MOhm and 25 kOhm. With b = 0.1 and m = 0.5 it
    // is 100000 + 12500 = 112500 ohms.
    const double BM = 1e6 * b + 25e3 * (1.0f - m);
    const double Ml = 25e3 * m;
    const double Tl = 250e3 * t;
    const double Tu = 250e3 * (1.0f - t);
    const double volumeLower = 500e3 * v;
    // The lower side of the pot in parallel with a 1 MOhm load. With v = 0.5, 250 kOhm becomes
    // 250e3 * 1e6 / 1.25e6 = 200 kOhm. At v = 0 the result is zero, and the divisor never falls
    // below 1 MOhm, so there is no division by zero.
    const double Vl = volumeLower * 1e6 / (volumeLower + 1e6);
    // Includes a fixed 470 kOhm in series. With v = 0.5 the leg is 720 kOhm. Vl + Vu is not
    // constant here, because the load is already folded into Vl.
    const double Vu = 500e3 * (1.0f - v) + 470e3;

    // The plain series sum in ohms. BM + Ml is at least 25 kOhm and Vu at least 470 kOhm, so it
    // stays well above zero over the whole knob range.
    A[0] = BM + Ml + Tl + Vl + Vu;
    // Some constants are sums of others: Ml * Vl has 1.165e-07 = 6.95e-08 + 4.7e-08, and BM * Vl
    // has 9.45e-08 = 4.75e-08 + 4.7e-08. Such a product belongs to two groups at once and has to
    // be written separately.
    A[1] = 0.05494300069 * (BM + Ml + Tl + Vl + Vu) + 1.165e-07 * Ml * Vl + 9.45e-08 * BM * Vl +
           6.95e-08 * (BM * S + Ml * S + Ml * Vu + S * Tl + S * Vl + S * Vu) + 6.9e-08 * Ml * Tl +
           4.75e-08 * (BM * Vu + Tl * Vl) + 4.7e-08 * (BM * Tl + Vl * Vu) + 2.2e-08 * BM * Ml +
           5e-10 * (BM * Tu + Ml * Tu + Tl * Tu + Tl * Vu + Tu * Vl + Tu * Vu);
    // The step from one power to the next can be checked by hand: 5e-10, the constant of the Tu
    // group in A[1], times 0.05494300069 gives the 2.7471500345e-11 of the same group here.
    A[2] = 0.000167663135673 * (BM + Ml + Tl + Vl + Vu) + 3.747192532775e-09 * Ml * Vl +
           3.594771500345e-09 * (BM * S + Ml * S + Ml * Vu + S * Tl + S * Vl + S * Vu) + 3.5673e-09 * Ml * Tl +
           2.658390543115e-09 * BM * Vl + 2.505969510685e-09 * BM * Vu + 2.47849801034e-09 * BM * Tl +
           1.18599801034e-09 * BM * Ml + 1.79892532775e-10 * Tl * Vl + 1.5242103243e-10 * Vl * Vu +
           2.7471500345e-11 * (BM * Tu + Ml * Tu + Tl * Tu + Tl * Vu + Tu * Vl + Tu * Vu) + 4.3115e-15 * BM * S * Vl +
           3.301e-15 * S * Tl * Vl + 3.2775e-15 * Ml * Tl * Vl +
           3.2665e-15 * (Ml * S * Vl + Ml * Vl * Vu + S * Vl * Vu) + 2.2325e-15 * (BM * Tl * Vl + BM * Vl * Vu) +
           2.079e-15 * BM * Ml * Vl + 1.0575e-15 * BM * S * Tl +
           1.045e-15 * (BM * Ml * S + BM * Ml * Vu + BM * S * Vu) + 1.034e-15 * BM * Ml * Tl + 5.8e-17 * Ml * Tu * Vl +
           4.7e-17 * BM * Tu * Vl +
           3.45e-17 * (BM * S * Tu + Ml * S * Tl + Ml * S * Tu + Ml * Tl * Tu + Ml * Tl * Vu + Ml * Tu * Vu +
                       S * Tl * Tu + S * Tl * Vu + S * Tu * Vl + S * Tu * Vu) +
           2.35e-17 * (BM * Tl * Tu + BM * Tl * Vu + BM * Tu * Vu + Tl * Tu * Vl + Tl * Vl * Vu + Tu * Vl * Vu) +
           1.1e-17 * BM * Ml * Tu;
    // The same check continues: 5e-10 times the 0.000167663135673 of A[2] gives 8.38315678365e-14.
    // That group has grown to fourteen products, because products with S, Ml and Vl have joined
    // it.
    A[3] = 2.5963487024145e-12 * (BM * Vl + BM * Vu) + 2.512517134578e-12 * (BM * Ml + BM * Tl) +
           8.38315678365e-14 * (BM * S + BM * Tu + Ml * S + Ml * Tu + Ml * Vl + Ml * Vu + S * Tl + S * Vl + S * Vu +
                                Tl * Tu + Tl * Vl + Tl * Vu + Tu * Vl + Tu * Vu) +
           5.633490549115e-17 * BM * Ml * Vl + 5.469704900517e-17 * BM * S * Tl + 5.4127009521385e-17 * BM * S * Vl +
           5.405079900517e-17 * (BM * Ml * S + BM * Ml * Vu + BM * S * Vu) + 5.34578e-17 * BM * Ml * Tl +
           3.52335549115e-18 * BM * Tl * Vl + 2.360317002195e-18 * BM * Vl * Vu +
           1.859860516215e-18 * (Ml * Tu * Vl + S * Tl * Vl) +
           1.78365e-18 * (BM * S * Tu + Ml * S * Tl + Ml * S * Tu + Ml * Tl * Tu + Ml * Tl * Vl + Ml * Tl * Vu +
                          Ml * Tu * Vu + S * Tl * Tu + S * Tl * Vu + S * Tu * Vl + S * Tu * Vu) +
           1.315459521385e-18 * BM * Tu * Vl + 1.23924900517e-18 * (BM * Tl * Tu + BM * Tl * Vu + BM * Tu * Vu) +
           5.9299900517e-19 * BM * Ml * Tu +
           7.6210516215e-20 * (Ml * S * Vl + Ml * Vl * Vu + S * Vl * Vu + Tl * Tu * Vl + Tl * Vl * Vu + Tu * Vl * Vu) +
           5.02195e-23 * BM * S * Tl * Vl +
           4.9115e-23 * (BM * Ml * S * Vl + BM * Ml * Tl * Vl + BM * Ml * Vl * Vu + BM * S * Vl * Vu) +
           2.1385e-24 * BM * S * Tu * Vl +
           1.6215e-24 * (Ml * S * Tl * Vl + Ml * S * Tu * Vl + Ml * Tl * Tu * Vl + Ml * Tl * Vl * Vu +
                         Ml * Tu * Vl * Vu + S * Tl * Tu * Vl + S * Tl * Vl * Vu + S * Tu * Vl * Vu) +
           1.1045e-24 * (BM * Tl * Tu * Vl + BM * Tl * Vl * Vu + BM * Tu * Vl * Vu) + 1.034e-24 * BM * Ml * Tu * Vl +
           5.17e-25 * (BM * Ml * S * Tl + BM * Ml * S * Tu + BM * Ml * Tl * Tu + BM * Ml * Tl * Vu + BM * Ml * Tu * Vu +
                       BM * S * Tl * Tu + BM * S * Tl * Vu + BM * S * Tu * Vu);
    // BM is in every term, so the fourth order rests on that leg being above zero. The first
    // constant is 5e-10 times the 2.512517134578e-12 of A[3].
    A[4] =
        1.256258567289e-21 * (BM * Ml * S + BM * Ml * Tu + BM * Ml * Vl + BM * Ml * Vu + BM * S * Tl + BM * S * Vl +
                              BM * S * Vu + BM * Tl * Tu + BM * Tl * Vl + BM * Tl * Vu + BM * Tu * Vl + BM * Tu * Vu) +
        2.787095324299e-26 * (BM * Ml * Tu * Vl + BM * S * Tl * Vl) +
        2.67289e-26 * (BM * Ml * S * Tl + BM * Ml * S * Tu + BM * Ml * Tl * Tu + BM * Ml * Tl * Vl + BM * Ml * Tl * Vu +
                       BM * Ml * Tu * Vu + BM * S * Tl * Tu + BM * S * Tl * Vu + BM * S * Tu * Vl + BM * S * Tu * Vu) +
        1.14205324299e-27 * (BM * Ml * S * Vl + BM * Ml * Vl * Vu + BM * S * Vl * Vu + BM * Tl * Tu * Vl +
                             BM * Tl * Vl * Vu + BM * Tu * Vl * Vu) +
        2.4299e-32 * (BM * Ml * S * Tl * Vl + BM * Ml * S * Tu * Vl + BM * Ml * Tl * Tu * Vl + BM * Ml * Tl * Vl * Vu +
                      BM * Ml * Tu * Vl * Vu + BM * S * Tl * Tu * Vl + BM * S * Tl * Vl * Vu + BM * S * Tu * Vl * Vu);
    B[0] = 0.0;
    B[1] = 0.0;
    // The first power that is not zero, so this stack has a double zero at DC. From here to B[4]
    // each term has Vl as a factor, which already contains the 1 MOhm load.
    B[2] = 3.59315e-09 * Ml * Vl + 2.45575e-09 * BM * Vl + 2.585e-11 * Tl * Vl;
    // Tl and Tu share a constant in the last two groups, so their sum of 250 kOhm is what counts
    // there. Parameter 2 acts on B[3] through Tl * Vl alone.
    B[3] = 8.38315678365e-14 * (BM * Vl + Ml * Vl + Tl * Vl) + 5.40265e-17 * BM * Ml * Vl +
           1.78365e-18 * (Ml * Tl * Vl + Ml * Tu * Vl) + 1.21495e-18 * (BM * Tl * Vl + BM * Tu * Vl);
    // Uses the two constants 1.256258567289e-21 and 2.67289e-26 of A[4], and has BM in each term
    // as A[4] does.
    B[4] = 1.256258567289e-21 * (BM * Ml * Vl + BM * Tl * Vl) + 2.67289e-26 * (BM * Ml * Tl * Vl + BM * Ml * Tu * Vl);

    // Reads A and B as they stand, so it has to stay behind the numerator as well as the
    // denominator.
    updateCoefficients();
}

// Fourth order with only three parameters: this stack has no volume pot among its legs.
FenderHotRodDevilleTonestack::FenderHotRodDevilleTonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<4, 3>(sourceResistanceOhms, sampleRate)
{
    // Gives the filter its first coefficients from the initial knob positions.
    computeCoefficients();
}

// With no volume leg, no single factor scales the whole numerator, so the stack cannot be turned
// down to silence. BM + Ml is at least 25 kOhm, and both legs carry signal in B[1].
void FenderHotRodDevilleTonestack::computeCoefficients() noexcept
{
    const float b = kneeTaper(parameters[0], 0.15f);
    const float m = linearTaper(parameters[1]);
    const float t = kneeTaper(parameters[2], 0.3f);
    const double S = sourceResistance;
    // Rest of the 25 kOhm pot plus the 250 kOhm variable resistor in series. With m = 0.5 and b =
    // 0.1 this is 12500 + 25000 = 37500 ohms.
    const double BM = 25e3 * (1.0f - m) + 250e3 * b;
    const double Ml = 25e3 * m;
    const double Tl = 250e3 * t;
    const double Tu = 250e3 * (1.0f - t);

    // BM + Ml is 25e3 + 250e3 * b, so parameter 1 has no influence here. With b = 0.5 the value is
    // 370000.01. The fixed part keeps A[0] above zero even without any leg.
    A[0] = 220000.01 + BM + Ml;
    // Tl counts twice as much as Tu: 220000.01 * 5e-10 is 0.000110000005, and 220000.01 * 2.5e-10
    // is 5.50000025e-05. The two do not merge into the fixed 250 kOhm sum, so parameter 2 moves
    // the denominator too. With t = 0.5 they add 13.75 and 6.875.
    A[1] = 3549.70043580001 + 0.0430850024725 * Ml + 0.0382450022525 * BM + 0.0268950012225 * S + 0.000110000005 * Tl +
           5.50000025e-05 * Tu + 1.2225e-07 * (BM * S + Ml * S) + 2.2e-08 * BM * Ml + 5e-10 * (BM * Tl + Ml * Tl) +
           2.5e-10 * (BM * Tu + Ml * Tu);
    // Starts with a term free of any leg, as A[0] and A[1] do, so these three coefficients keep a
    // fixed share at every knob position. From A[3] on each term has at least one leg.
    A[2] = 0.959530213378015 + 7.50912345673503e-05 * BM + 1.35022270609501e-05 * Ml + 8.26842618255004e-06 * S +
           1.75972521570001e-06 * Tl + 8.87425108950003e-07 * Tu + 7.78470044715e-10 * BM * Ml +
           5.295175260275e-10 * BM * S + 4.43075039725e-11 * Ml * S + 2.1418751226875e-11 * Ml * Tl +
           1.8998751116875e-11 * BM * Tl + 1.3433750610625e-11 * S * Tl + 1.07575006175e-11 * Ml * Tu +
           9.5475005625e-12 * BM * Tu + 6.710000305e-12 * S * Tu + 1.3750000625e-14 * Tl * Tu +
           2.2055e-15 * BM * Ml * S + 6.10625e-17 * (BM * S * Tl + Ml * S * Tl) +
           3.05e-17 * (BM * S * Tu + Ml * S * Tu) + 1.1e-17 * BM * Ml * Tl + 5.5e-18 * BM * Ml * Tu +
           6.25e-20 * (BM * Tl * Tu + Ml * Tl * Tu);
    // Tl + Tu is 250 kOhm, so the group with 2.39882553344504e-10 contributes about 6.0e-05 even
    // when the other legs are zero. A[3] therefore never vanishes.
    A[3] = 1.75428864011448e-08 * BM + 2.39882553344504e-10 * (Ml + S + Tl + Tu) + 2.43542787173401e-13 * BM * Ml +
           1.50471221553001e-13 * BM * S + 3.40628792629126e-14 * BM * Tl + 1.85509523646001e-14 * BM * Tu +
           3.15370048800002e-15 * Ml * Tu + 2.93562546131252e-15 * Ml * Tl + 2.06332529508751e-15 * S * Tl +
           1.84525026840001e-15 * S * Tu + 1.30845021960001e-15 * Ml * S + 2.18075026687501e-16 * Tl * Tu +
           7.99315071665e-19 * BM * Ml * S + 3.8651252215125e-19 * BM * Ml * Tl + 2.527537619775e-19 * BM * S * Tl +
           1.94315011165e-19 * BM * Ml * Tu + 1.31065006415e-19 * BM * S * Tu + 1.105625099125e-20 * Ml * S * Tl +
           1.0065000915e-20 * Ml * S * Tu + 2.6687501525e-21 * Ml * Tl * Tu + 2.36625013875e-21 * BM * Tl * Tu +
           1.67750007625e-21 * S * Tl * Tu + 1.101375e-24 * BM * Ml * S * Tl + 5.5e-25 * BM * Ml * S * Tu +
           7.625e-27 * (BM * S * Tl * Tu + Ml * S * Tl * Tu) + 1.375e-27 * BM * Ml * Tl * Tu;
    // Each term contains BM, so the leading coefficient is zero only with b = 0 and m = 1 at the
    // same time.
    A[4] = 4.32575096195007e-18 * (BM * Ml + BM * S + BM * Tl + BM * Tu) + 5.68700088000003e-23 * BM * Ml * Tu +
           5.29375083187503e-23 * BM * Ml * Tl + 3.72075053212502e-23 * BM * S * Tl +
           3.32750048400001e-23 * BM * S * Tu + 2.35950039600002e-23 * BM * Ml * S +
           3.93250048125001e-24 * BM * Tl * Tu + 1.99375017875e-28 * BM * Ml * S * Tl +
           1.815000165e-28 * BM * Ml * S * Tu + 4.812500275e-29 * BM * Ml * Tl * Tu +
           3.0250001375e-29 * BM * S * Tl * Tu + 1.375e-34 * BM * Ml * S * Tl * Tu;
    B[0] = 0.0;
    // Tl is present but Tu is not, so turning parameter 2 down takes signal out of this power. At
    // t = 0 the Ml and BM terms remain.
    B[1] = 0.0268950012225 * Ml + 0.0220550010025 * BM + 5.50000025e-05 * Tl + 2.5e-10 * (BM * Tl + Ml * Tl);
    // Tu appears in the numerator from this power on, through Ml * Tu and BM * Tu.
    B[2] = 7.59605108475003e-06 * Ml + 6.38605090875003e-06 * BM + 8.86050108750003e-07 * Tl +
           4.85210022055e-10 * BM * Ml + 1.073750061625e-11 * Ml * Tl + 9.52750056125e-12 * BM * Tl +
           6.710000305e-12 * Ml * Tu + 5.50000025e-12 * BM * Tu + 5.5e-18 * BM * Ml * Tl;
    // In the first group BM + Ml is again 25e3 + 250e3 * b, so parameter 1 reaches B[3] only
    // through the products that follow.
    B[3] = 2.18075048495003e-10 * (BM + Ml + Tl) + 1.37032519569001e-13 * BM * Ml + 1.80962523003751e-14 * BM * Tl +
           2.66875041937502e-15 * Ml * Tl + 1.67750024400001e-15 * Ml * Tu + 1.37500020000001e-15 * BM * Tu +
           1.938750111375e-19 * BM * Ml * Tl + 1.210000055e-19 * BM * Ml * Tu;
    // BM is a factor of each term, matching A[4], so the highest power leaves both polynomials
    // together.
    B[4] = 3.93250087450006e-18 * (BM * Ml + BM * Tl) + 4.81250075625003e-23 * BM * Ml * Tl +
           3.02500044000001e-23 * BM * Ml * Tu;

    // The order of the assignments above is free, since none reads another; only this call has to
    // come after all of them.
    updateCoefficients();
}

// A and B run to index 4, and there are five parameters although no leg depends on the last one.
FenderTwinTonestack::FenderTwinTonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<4, 5>(sourceResistanceOhms, sampleRate)
{
    // Computes all ten coefficients once, so the filter does not depend on a knob being moved
    // first.
    computeCoefficients();
}

// Both polynomials contain products of Vl and Vu, which are zero at either end of the volume pot
// and largest in the middle. The volume knob therefore changes the balance of the frequencies and
// not just the level.
void FenderTwinTonestack::computeCoefficients() noexcept
{
    // Parameter 4 is stored only.
    const float b = kneeTaper(parameters[0], 0.15f);
    const float m = linearTaper(parameters[1]);
    const float t = kneeTaper(parameters[2], 0.3f);
    const float v = kneeTaper(parameters[3], 0.15f);
    const double S = sourceResistance;
    const double Rb = 250e3 * b;
    // Variable resistor without its unused side: m = 0.5 counts as 5 kOhm, and the other 5 kOhm is
    // in no term.
    const double Rm = 10e3 * m;
    const double Tl = 250e3 * t;
    const double Tu = 250e3 * (1.0f - t);
    const double Vl = 1e6 * v;
    // Vl + Vu is 1 MOhm. With v = 0.1 the legs are 100 kOhm and 900 kOhm.
    const double Vu = 1e6 * (1.0f - v);

    // Never below the 1 MOhm of the volume pot, whatever the other legs are.
    A[0] = Rb + Rm + Tl + Vl + Vu;
    // 3.7e-10 is 2.5e-10 + 1.2e-10, so Tl * Vu takes part in both of the last groups. The Vl * Vu
    // term peaks at v = 0.5 with 1.2e-10 * 2.5e11 = 30.
    A[1] = 0.0147 * (Rb + Rm + Tl + Vl + Vu) + 1.4737e-07 * Rm * Vu +
           1.4725e-07 * (Rb * S + Rm * S + Rm * Vl + S * Tl + S * Vl + S * Vu) + 1.47e-07 * Rm * Tl +
           1.0037e-07 * Rb * Vu + 1.0025e-07 * Rb * Vl + 1e-07 * Rb * Tl + 4.7e-08 * Rb * Rm + 3.7e-10 * Tl * Vu +
           2.5e-10 * (Rb * Tu + Rm * Tu + Tl * Tu + Tl * Vl + Tu * Vl + Tu * Vu) + 1.2e-10 * Vl * Vu;
    // Follows from A[1]: 0.0147 times 2.5e-10, 3.7e-10 and 1.2e-10 gives 3.675e-12, 5.439e-12 and
    // 1.764e-12. A new value for one of these parts changes all the constants built on it.
    A[2] = 4.75439e-10 * Rb * Vu + 4.73675e-10 * Rb * Vl + 4.7e-10 * (Rb * Rm + Rb * Tl) +
           5.439e-12 * (Rm * Vu + Tl * Vu) +
           3.675e-12 * (Rb * S + Rb * Tu + Rm * S + Rm * Tu + Rm * Vl + S * Tl + S * Vl + S * Vu + Tl * Tu + Tl * Vl +
                        Tu * Vl + Tu * Vu) +
           1.764e-12 * Vl * Vu + 4.72942e-15 * Rb * S * Vu + 4.725e-15 * Rb * S * Tl + 4.71739e-15 * Rb * Rm * Vu +
           4.71175e-15 * (Rb * Rm * S + Rb * Rm * Vl + Rb * S * Vl) + 4.7e-15 * Rb * Rm * Tl + 5.442e-17 * S * Tl * Vu +
           5.439e-17 * Rm * Tl * Vu + 3.7e-17 * Rb * Tl * Vu + 3.678e-17 * Rm * Tu * Vu +
           3.675e-17 * (Rb * S * Tu + Rm * S * Tl + Rm * S * Tu + Rm * Tl * Tu + Rm * Tl * Vl + Rm * Tu * Vl +
                        S * Tl * Tu + S * Tl * Vl + S * Tu * Vl + S * Tu * Vu) +
           2.503e-17 * Rb * Tu * Vu + 2.5e-17 * (Rb * Tl * Tu + Rb * Tl * Vl + Rb * Tu * Vl) +
           1.767e-17 * (Rm * S * Vu + Rm * Vl * Vu + S * Vl * Vu) + 1.203e-17 * Rb * Vl * Vu +
           1.175e-17 * Rb * Rm * Tu + 3e-20 * (Tl * Tu * Vu + Tl * Vl * Vu + Tu * Vl * Vu);
    // The first constants are products as well: 4.7e-10 * 3.7e-10 = 1.739e-19 and 4.7e-10 *
    // 2.5e-10 = 1.175e-19.
    A[3] = 1.739e-19 * (Rb * Rm * Vu + Rb * Tl * Vu) + 1.17941e-19 * (Rb * S * Vu + Rb * Tu * Vu) +
           1.175e-19 * (Rb * Rm * S + Rb * Rm * Tu + Rb * Rm * Vl + Rb * S * Tl + Rb * S * Vl + Rb * Tl * Tu +
                        Rb * Tl * Vl + Rb * Tu * Vl) +
           5.6841e-20 * Rb * Vl * Vu +
           4.41e-22 * (Rm * S * Vu + Rm * Tu * Vu + Rm * Vl * Vu + S * Tl * Vu + S * Vl * Vu + Tl * Tu * Vu +
                       Tl * Vl * Vu + Tu * Vl * Vu) +
           1.742e-24 * Rb * S * Tl * Vu + 1.739e-24 * Rb * Rm * Tl * Vu + 1.17941e-24 * Rb * S * Tu * Vu +
           1.17641e-24 * Rb * Rm * Tu * Vu +
           1.175e-24 * (Rb * Rm * S * Tl + Rb * Rm * S * Tu + Rb * Rm * Tl * Tu + Rb * Rm * Tl * Vl +
                        Rb * Rm * Tu * Vl + Rb * S * Tl * Tu + Rb * S * Tl * Vl + Rb * S * Tu * Vl) +
           5.6541e-25 * (Rb * Rm * S * Vu + Rb * Rm * Vl * Vu + Rb * S * Vl * Vu) +
           4.41e-27 * (Rm * S * Tl * Vu + Rm * S * Tu * Vu + Rm * Tl * Tu * Vu + Rm * Tl * Vl * Vu + Rm * Tu * Vl * Vu +
                       S * Tl * Tu * Vu + S * Tl * Vl * Vu + S * Tu * Vl * Vu) +
           3e-27 * (Rb * Tl * Tu * Vu + Rb * Tl * Vl * Vu + Rb * Tu * Vl * Vu);
    // Every term has both Rb and Vu, so the fourth order exists only while both legs are above
    // zero. 1.41e-29 is the 1.175e-19 of A[3] times 1.2e-10.
    A[4] = 1.41e-29 * (Rb * Rm * S * Vu + Rb * Rm * Tu * Vu + Rb * Rm * Vl * Vu + Rb * S * Tl * Vu + Rb * S * Vl * Vu +
                       Rb * Tl * Tu * Vu + Rb * Tl * Vl * Vu + Rb * Tu * Vl * Vu) +
           1.41e-34 * (Rb * Rm * S * Tl * Vu + Rb * Rm * S * Tu * Vu + Rb * Rm * Tl * Tu * Vu + Rb * Rm * Tl * Vl * Vu +
                       Rb * Rm * Tu * Vl * Vu + Rb * S * Tl * Tu * Vu + Rb * S * Tl * Vl * Vu + Rb * S * Tu * Vl * Vu);
    B[0] = 0.0;
    // Each constant equals that of the same product in A[1], which is how Vl acts as the lower
    // side of a divider.
    B[1] = 1.4725e-07 * Rm * Vl + 1.0025e-07 * Rb * Vl + 2.5e-10 * Tl * Vl;
    // The products with Vl * Vu weigh more against the plain Vl products as the volume goes down:
    // Vu is 900 kOhm at v = 0.1 but 100 kOhm at v = 0.9, nine times less. Low settings therefore
    // keep relatively more of the upper frequencies.
    B[2] = 3.675e-12 * (Rb * Vl + Rm * Vl + Tl * Vl) + 4.71175e-15 * Rb * Rm * Vl +
           3.675e-17 * (Rm * Tl * Vl + Rm * Tu * Vl) + 2.5e-17 * (Rb * Tl * Vl + Rb * Tu * Vl) +
           1.767e-17 * Rm * Vl * Vu + 1.203e-17 * Rb * Vl * Vu + 3e-20 * Tl * Vl * Vu;
    // Tl and Tu again share constants in pairs, so those products depend only on their 250 kOhm
    // sum.
    B[3] = 1.175e-19 * (Rb * Rm * Vl + Rb * Tl * Vl) + 4.41e-22 * (Rb * Vl * Vu + Rm * Vl * Vu + Tl * Vl * Vu) +
           1.175e-24 * (Rb * Rm * Tl * Vl + Rb * Rm * Tu * Vl) + 5.6541e-25 * Rb * Rm * Vl * Vu +
           4.41e-27 * (Rm * Tl * Vl * Vu + Rm * Tu * Vl * Vu) + 3e-27 * (Rb * Tl * Vl * Vu + Rb * Tu * Vl * Vu);
    // Vl * Vu is a factor of both groups, so B[4] is zero at both ends of the volume pot, while
    // A[4] is zero only at the upper one.
    B[4] = 1.41e-29 * (Rb * Rm * Vl * Vu + Rb * Tl * Vl * Vu) +
           1.41e-34 * (Rb * Rm * Tl * Vl * Vu + Rb * Rm * Tu * Vl * Vu);

    updateCoefficients();
}

// The only fifth-order stack here: A and B run to index 5.
HiwattCustom100DR103Tonestack::HiwattCustom100DR103Tonestack(double sourceResistanceOhms, float sampleRate)
    : NamedAmpTonestack<5, 5>(sourceResistanceOhms, sampleRate)
{
    // The legs have a minimum of their own, so this first step works with knobs at either end of
    // their range.
    computeCoefficients();
}

void HiwattCustom100DR103Tonestack::computeCoefficients() noexcept
{
    // No clamp: 1 ohm in every leg keeps it above zero (positions are limited to 0..1 so that holds for any
    // input). The volume pot is a constant 272001 ohm load, so it moves only the gain. Parameter 4 is unused.
    const float p0 = limitPosition(parameters[0], 0.0f, 1.0f);
    // A position outside 0 to 1 would make a leg negative, which the added ohm cannot offset: p1 =
    // -0.1 would give Rm = -9999, and p2 = 1.1 would give Ru = -24999.
    const float p1 = limitPosition(parameters[1], 0.0f, 1.0f);
    const float p2 = limitPosition(parameters[2], 0.0f, 1.0f);
    const float p3 = limitPosition(parameters[3], 0.0f, 1.0f);
    const float bass = linearTaperWithKnee(p0, 0.5f, 0.1f);
    const double Rs = sourceResistance;
    // The added ohm matters most for Rb and Rm, since their product is a factor of each term of
    // A[5].
    const double Rb = bass * 500000.0 + 1.0;
    const double Rm = p1 * 100000.0 + 1.0;
    const double Rt = p2 * 250000.0 + 1.0;
    // Rt + Ru is 250002 ohms, as each side carries its own extra ohm.
    const double Ru = (1.0f - p2) * 250000.0 + 1.0;
    const double Rv = p3 * 250000.0 + 1.0;
    // The 22 kOhm in series takes the place of the extra ohm on this side. With p3 = 0.5 the legs
    // are 125001 and 147000 ohms, which add up to the constant 272001.
    const double Rw = (1.0f - p3) * 250000.0 + 22000.0;

    // The smallest value, with Rb, Rm and Rt at 1 ohm each, is 22000.01 + 3 + 272001 = 294004.01.
    A[0] = 22000.01 + 1 * (Rb + Rm + Rt + Rv + Rw);
    // Rv and Rw have to appear as a pair with one constant here and in each higher power; that is
    // what keeps the volume knob out of the denominator. The constant of Ru is 22000.01 * 2.2e-10
    // = 4.8400022e-06.
    A[1] = 213.430917995409 + 0.0107354014237 * Rb + 0.0097234009637 * Rm + 0.0020933009515 * Rs +
           0.0097315409674 * Rt + 4.8400022e-06 * Ru + 0.0097267009652 * (Rv + Rw) + 4.8e-08 * Rb * Rm +
           9.515e-08 * (Rb * Rs + Rm * Rs + Rt * Rs + Rv * Rs + Rw * Rs) + 4.837e-08 * Rb * Rt +
           2.2e-10 * (Rb * Ru + Rm * Ru + Rt * Ru + Rt * Rv + Rt * Rw + Ru * Rv + Ru * Rw) +
           4.815e-08 * (Rb * Rv + Rb * Rw) + 2.37e-09 * Rm * Rt + 2.15e-09 * (Rm * Rv + Rm * Rw);
    // The last coefficient with a share that depends on no leg. In the products Ru often stands
    // beside Rv and Rw, but the single terms and those with Rs give it a constant of its own.
    A[2] = 0.0623295573977164 + 8.00461086290003e-06 * Rb + 3.04659133009142e-06 * Rm + 8.62340164141884e-07 * Rs +
           3.11647656920763e-06 * Rt + 4.67205458418621e-08 * Ru + 3.07220506459029e-06 * (Rv + Rw) +
           2.458012241576e-10 * Rb * Rm + 8.898438500183e-11 * Rb * Rs + 2.493604046656e-10 * Rb * Rt +
           2.35114031273e-12 * Rb * Ru + 2.4712058435793e-10 * (Rb * Rv + Rb * Rw) + 4.129056332283e-11 * Rm * Rs +
           2.26095422552e-11 * Rm * Rt + 2.12850021153e-12 * Rm * Ru + 2.059236204873e-11 * (Rm * Rv + Rm * Rw) +
           4.203598966166e-11 * Rt * Rs + 2.12922621186e-12 * (Rt * Ru + Rt * Rv + Rt * Rw + Ru * Rv + Ru * Rw) +
           4.6052620933e-13 * Ru * Rs + 4.157546345233e-11 * (Rv * Rs + Rw * Rs) + 2.3582e-15 * Rb * Rm * Rs +
           1.1276e-16 * Rb * Rm * Rt + 1.056e-17 * Rb * Rm * Ru + 1.022e-16 * (Rb * Rm * Rv + Rb * Rm * Rw) +
           2.283983e-15 * Rb * Rt * Rs +
           1.0593e-17 * (Rb * Rt * Ru + Rb * Rt * Rv + Rb * Rt * Rw + Rb * Ru * Rv + Rb * Ru * Rw) +
           2.0933e-17 * (Rb * Ru * Rs + Rm * Ru * Rs + Rt * Ru * Rs + Rt * Rv * Rs + Rt * Rw * Rs + Ru * Rv * Rs +
                         Ru * Rw * Rs) +
           2.26305e-15 * (Rb * Rv * Rs + Rb * Rw * Rs) + 2.24183e-16 * Rm * Rt * Rs +
           4.73e-19 * (Rm * Rt * Ru + Rm * Rt * Rv + Rm * Rt * Rw + Rm * Ru * Rv + Rm * Ru * Rw) +
           2.0325e-16 * (Rm * Rv * Rs + Rm * Rw * Rs);
    // Ru, Rv, Rw and Rs enter with one common constant in the third term. Rv + Rw alone is 272001
    // ohms, so that term has a fixed lower limit.
    A[3] = 1.46474459884634e-09 * Rb + 6.23295573977164e-11 * Rm + 1.15104949062936e-11 * (Ru + Rv + Rw + Rs) +
           7.45838805471563e-14 * Rb * Rm + 2.08169741678247e-14 * Rb * Rs + 7.32371993763792e-14 * Rb * Rt +
           1.64991313777427e-15 * Rb * Ru + 7.27487993283621e-14 * (Rb * Rv + Rb * Rw) +
           1.38554424024429e-15 * Rm * Rs + 3.11647656920763e-15 * Rm * Rt + 5.69924621944264e-16 * Rm * Ru +
           3.59540914069269e-15 * (Rm * Rv + Rm * Rw) +
           5.75524505116445e-16 * (Rt * Ru + Rt * Rv + Rt * Rw + Rt * Rs + Ru * Rv + Ru * Rw) +
           1.67425366566485e-16 * Ru * Rs + 6.38309013654845e-16 * (Rv * Rs + Rw * Rs) +
           1.01142806078754e-18 * Rb * Rm * Rs + 5.519934349289e-19 * Rb * Rm * Rt + 5.356516529144e-20 * Rb * Rm * Ru +
           5.0377162988034e-19 * (Rb * Rm * Rv + Rb * Rm * Rw) + 9.9166276840574e-19 * Rb * Rt * Rs +
           5.385382733544e-20 * (Rb * Rt * Ru + Rb * Rt * Rv + Rb * Rt * Rw + Rb * Ru * Rv + Rb * Ru * Rw) +
           1.856340745435e-20 * Rb * Ru * Rs + 9.7833140118921e-19 * (Rb * Rv * Rs + Rb * Rw * Rs) +
           4.441418989948e-20 * Rm * Rt * Rs +
           4.50742644968e-21 * (Rm * Rt * Ru + Rm * Rt * Rv + Rm * Rt * Rw + Rm * Ru * Rv + Rm * Ru * Rw) +
           8.07076668497e-21 * Rm * Ru * Rs + 4.680750369015e-20 * (Rm * Rv * Rs + Rm * Rw * Rs) +
           8.13344471346e-21 * (Rt * Ru * Rs + Rt * Rv * Rs + Rt * Rw * Rs + Ru * Rv * Rs + Ru * Rw * Rs) +
           5.322204e-24 * Rb * Rm * Rt * Rs +
           2.2484e-26 *
               (Rb * Rm * Rt * Ru + Rb * Rm * Rt * Rv + Rb * Rm * Rt * Rw + Rb * Rm * Ru * Rv + Rb * Rm * Ru * Rw) +
           5.18804e-25 * Rb * Rm * Ru * Rs + 4.8034e-24 * (Rb * Rm * Rv * Rs + Rb * Rm * Rw * Rs) +
           4.97871e-25 *
               (Rb * Rt * Ru * Rs + Rb * Rt * Rv * Rs + Rb * Rt * Rw * Rs + Rb * Ru * Rv * Rs + Rb * Ru * Rw * Rs) +
           4.4715e-26 *
               (Rm * Rt * Ru * Rs + Rm * Rt * Rv * Rs + Rm * Rt * Rw * Rs + Rm * Ru * Rv * Rs + Rm * Ru * Rw * Rs);
    // Each term contains Rb or Rm, so it is these two legs that hold up the coefficient at the low
    // end of the knobs.
    A[4] = 1.46474459884634e-18 * Rb * Rm + 2.704966302979e-19 * (Rb * Ru + Rb * Rv + Rb * Rw + Rb * Rs) +
           1.15104949062936e-20 * (Rm * Ru + Rm * Rv + Rm * Rw + Rm * Rs) + 3.31122699562312e-23 * Rb * Rm * Rs +
           7.32371993763792e-23 * Rb * Rm * Rt + 1.39452089261807e-23 * Rb * Rm * Ru +
           8.50440951167686e-23 * (Rb * Rm * Rv + Rb * Rm * Rw) +
           1.35248258702365e-23 *
               (Rb * Rt * Ru + Rb * Rt * Rv + Rb * Rt * Rw + Rb * Rt * Rs + Rb * Ru * Rv + Rb * Ru * Rw) +
           3.93449611431239e-24 * Rb * Ru * Rs + 1.50002618208889e-23 * (Rb * Rv * Rs + Rb * Rw * Rs) +
           5.75524505116445e-25 *
               (Rm * Rt * Ru + Rm * Rt * Rv + Rm * Rt * Rw + Rm * Rt * Rs + Rm * Ru * Rv + Rm * Ru * Rw) +
           1.67425366566485e-25 * Rm * Ru * Rs + 6.38309013654845e-25 * (Rm * Rv * Rs + Rm * Rw * Rs) +
           1.04755047399451e-27 * Rb * Rm * Rt * Rs +
           1.0974153292421e-28 *
               (Rb * Rm * Rt * Ru + Rb * Rm * Rt * Rv + Rb * Rm * Rt * Rw + Rb * Rm * Ru * Rv + Rb * Rm * Ru * Rw) +
           1.9740405863189e-28 * Rb * Rm * Ru * Rs + 1.10128434677798e-27 * (Rb * Rm * Rv * Rs + Rb * Rm * Rw * Rs) +
           1.9113595076631e-28 *
               (Rb * Rt * Ru * Rs + Rb * Rt * Rv * Rs + Rb * Rt * Rw * Rs + Rb * Ru * Rv * Rs + Rb * Ru * Rw * Rs) +
           8.13344471346e-30 *
               (Rm * Rt * Ru * Rs + Rm * Rt * Rv * Rs + Rm * Rt * Rw * Rs + Rm * Ru * Rv * Rs + Rm * Ru * Rw * Rs) +
           1.056748e-33 * (Rb * Rm * Rt * Ru * Rs + Rb * Rm * Rt * Rv * Rs + Rb * Rm * Rt * Rw * Rs +
                           Rb * Rm * Ru * Rv * Rs + Rb * Rm * Ru * Rw * Rs);
    // Each term contains Rb * Rm. With both at 1 ohm the first group is still 2.704966302979e-28
    // times at least 272002 ohms, which is tiny but above zero, so the filter stays fifth order.
    A[5] = 2.704966302979e-28 * (Rb * Rm * Ru + Rb * Rm * Rv + Rb * Rm * Rw + Rb * Rm * Rs) +
           1.35248258702365e-32 * (Rb * Rm * Rt * Ru + Rb * Rm * Rt * Rv + Rb * Rm * Rt * Rw + Rb * Rm * Rt * Rs +
                                   Rb * Rm * Ru * Rv + Rb * Rm * Ru * Rw) +
           3.93449611431239e-33 * Rb * Rm * Ru * Rs + 1.50002618208889e-32 * (Rb * Rm * Rv * Rs + Rb * Rm * Rw * Rs) +
           1.9113595076631e-37 * (Rb * Rm * Rt * Ru * Rs + Rb * Rm * Rt * Rv * Rs + Rb * Rm * Rt * Rw * Rs +
                                  Rb * Rm * Ru * Rv * Rs + Rb * Rm * Ru * Rw * Rs);
    B[0] = 0.0;
    // Rv is a factor of each numerator term up to B[5]. It runs from 1 to 250001 ohms, so at p3 =
    // 0 the output is about 108 dB below the maximum but not silent.
    B[1] = 2.53000115e-05 * Rv + 4.815e-08 * Rb * Rv + 1.15e-09 * Rm * Rv;
    // Rw does not occur in the numerator. Any product of Rv and Rw would make the volume knob
    // change the tone.
    B[2] = 2.3904465249427e-07 * Rv + 2.622056226793e-11 * Rb * Rv + 1.089096109503e-11 * Rm * Rv +
           6.122600506e-14 * Rt * Rv + 5.56600253e-15 * Ru * Rv + 1.022e-16 * Rb * Rm * Rv +
           1.0593e-17 * (Rb * Rt * Rv + Rb * Ru * Rv) + 2.53e-19 * (Rm * Rt * Rv + Rm * Ru * Rv);
    // The constant of the Rv term is the one Rv has in A[3], and Rt * Rv matches its product there
    // too, whereas Ru * Rv has a smaller one than in the denominator.
    B[3] = 1.15104949062936e-11 * Rv + 6.16952964410587e-15 * Rb * Rv + 7.62248728596673e-16 * Rm * Rv +
           5.75524505116445e-16 * Rt * Rv + 5.23204290140424e-17 * Ru * Rv + 2.8287160779034e-19 * Rb * Rm * Rv +
           5.25582247564e-21 * (Rb * Rt * Rv + Rb * Ru * Rv) + 2.43942624288e-21 * Rm * Rt * Rv +
           2.38376624035e-21 * Rm * Ru * Rv + 2.2484e-26 * (Rb * Rm * Rt * Rv + Rb * Rm * Ru * Rv);
    // The first two constants are again those of A[4]. Rb * Rt * Rv and Rb * Ru * Rv differ by a
    // factor of eleven, so parameter 2 has a clear effect on this power.
    B[4] = 2.704966302979e-19 * Rb * Rv + 1.15104949062936e-20 * Rm * Rv + 1.84648254325124e-23 * Rb * Rm * Rv +
           1.35248258702365e-23 * Rb * Rt * Rv + 1.22953008183e-24 * Rb * Ru * Rv +
           5.75524505116445e-25 * Rm * Rt * Rv + 5.23204290140424e-26 * Rm * Ru * Rv +
           6.114352806441e-29 * (Rb * Rm * Rt * Rv + Rb * Rm * Ru * Rv);
    // Contains Rb * Rm throughout, as A[5] does, so the added ohm keeps this coefficient above
    // zero as well.
    B[5] = 2.704966302979e-28 * Rb * Rm * Rv + 1.35248258702365e-32 * Rb * Rm * Rt * Rv +
           1.22953008183e-33 * Rb * Rm * Ru * Rv;

    // Takes over the finished fifth-order pair; a coefficient written after this line would have
    // no effect until the next call.
    updateCoefficients();
}

} // namespace Ferrox
