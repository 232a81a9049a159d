/*
 * Checks the coefficients that six amp gain filters derive from a pot position by reading their
 * analog and digital polynomials; no audio is processed. Most expected values are a fixed factor
 * times a wiper leg, compared with EXPECT_EQ, so regrouping a product inside a filter can fail a
 * test by a single rounding step. Coefficients are read right after construction or setParameter,
 * with nothing run in between.
 */
#include "models/amps/Pv5150Preamp.h"
#include "models/amps/SvtPreamp.h"
#include "models/amps/TCrownPreamp.h"
#include "models/amps/UberPreamp.h"
#include "models/amps/Vh4Preamp.h"
#include "models/amps/WizardPreamp.h"

#include <gtest/gtest.h>

using namespace Ferrox;

namespace
{
constexpr float rate = 44100.0f;

// Every gain network's numerator is proportional to its wiper-to-ground leg Ra; at the middle position the
// leg is fixed by the taper in single precision.
TEST(GainNetworkTest, KnobLegsAtTheMiddlePosition)
{
    // At p = 0.5 the taper gives 0.5 / 3.25 of the pot. The exact quotient would be 153846.1538;
    // the digits here carry the float rounding and must be kept. The Uber and Vh4 legs below are
    // one half and one eighth of this value.
    const double audioRa = 153846.1595773697; // 1 MOhm, p / (5.5 - 4.5 p)
    EXPECT_EQ(Pv5150Filter2(39855.07246376811, rate).analogNumerator()[1], 7511.46837971343 * audioRa);
    EXPECT_EQ(TCrownFilter2(48672.566371681416, rate).analogNumerator()[0], 746667083144.096 * audioRa);
    EXPECT_EQ(WizardFilter2(38461.53846153846, rate).analogNumerator()[1], 0.0257622378073535 * audioRa);
    EXPECT_EQ(UberFilter2(46391.75257731959, rate).analogNumerator()[1], 55.3656621004566 * 76923.07978868484);
    EXPECT_EQ(Vh4Filter2(41095.890410958906, rate).analogNumerator()[1], 1508.15101658766 * 19230.76994717121);
    EXPECT_EQ(SvtFilter2(2925.4894419300867, rate).analogNumerator()[0], 25921983824.2143 * 500000.0);

    const double svtRa = 25000.0;
    const double svtRb = 25000.0 + 470.0;
    EXPECT_EQ(SvtFilter3(rate).analogDenominator()[1],
              1.57329511599169e+31 + 3.87867634011891e+25 * svtRa + 3.17771073648296e+25 * svtRb);
}

TEST(GainNetworkTest, StructuralZerosStayZeroAtEveryPosition)
{
    for (const float p : { 0.0f, 0.3f, 1.0f })
    {
        Pv5150Filter2 pv(39855.07246376811, rate);
        UberFilter2 uber(46391.75257731959, rate);
        TCrownFilter2 crown(48672.566371681416, rate);
        pv.setParameter(0, p, true);
        uber.setParameter(0, p, true);
        crown.setParameter(0, p, true);
        EXPECT_EQ(pv.analogNumerator()[0], 0.0);
        EXPECT_EQ(uber.analogNumerator()[5], 0.0);
        EXPECT_EQ(crown.analogNumerator()[5], 0.0);
        // The taper formula alone gives 0 at p = 0, so this also demands that the leg stay above
        // zero at the bottom of the knob.
        EXPECT_GT(pv.analogNumerator()[1], 0.0);
    }
}

TEST(GainNetworkTest, UnreadSecondParametersRecomputeTheSameCoefficients)
{
    TCrownFilter2 crown(48672.566371681416, rate);
    SvtFilter3 mid(rate);
    // auto makes these copies, so the later recompute cannot alter the values compared against.
    const auto crownBefore = crown.digitalNumerator();
    const auto midBefore = mid.digitalDenominator();
    crown.setParameter(1, 0.9f, true);
    mid.setParameter(1, 0.1f, true);
    EXPECT_EQ(crown.digitalNumerator(), crownBefore);
    EXPECT_EQ(mid.digitalDenominator(), midBefore);
}

TEST(GainNetworkTest, WizardPotCopiesDifferOnlyInTheirSource)
{
    WizardFilter2 afterStage(38461.53846153846, rate);
    WizardFilter2 atInput(5000.0, rate);
    EXPECT_EQ(afterStage.analogNumerator(), atInput.analogNumerator());
    EXPECT_NE(afterStage.analogDenominator()[1], atInput.analogDenominator()[1]);
}
} // namespace
