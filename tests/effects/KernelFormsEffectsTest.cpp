/*
 * Runs effects on a test tone and checks that the plain and the wide kernels give identical output
 * bits. Each table row pairs a name with a function that builds its processor, plays the tone and
 * returns the samples; the test hands that function to a shared comparison helper. Runs must
 * therefore be repeatable and carry no state over.
 */
#include "effects/doubler/GuitarDoubler.h"
#include "effects/modulation/LabChorus.h"
#include "effects/modulation/LabTremolo.h"
#include "effects/multimode/MultimodeChorus.h"
#include "effects/multimode/MultimodeDelay.h"
#include "effects/multimode/MultimodeTremolo.h"
#include "effects/pitch/Transposer.h"
#include "effects/reverb/MultiReverb.h"
#include "effects/reverb/SpaceReverbV1.h"

#include "support/KernelForms.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using namespace Ferrox;

constexpr float rate = 48000.0f;

// Instantiated once per effect, so that each becomes a function without arguments that fits a
// table row.
template <typename Processor>
std::vector<double> programmable()
{
    return test::runProgrammableTone<Processor>(rate);
}

// The shortest and the longest vocoder frames, shifting.
std::vector<double> transposer()
{
    // Both algorithms' outputs are joined end to end, so one comparison covers both frame lengths.
    std::vector<double> y;
    for (const char* algorithm : { Transposer::algorithmNames[0], Transposer::algorithmNames[2] })
    {
        // A new processor for each algorithm keeps the first run's state out of the second.
        Transposer processor("Under test", rate);
        processor.setMaximumBlockSize(512);
        // EXPECT and not ASSERT: the latter returns without a value, which does not compile in a
        // function that returns a vector.
        EXPECT_TRUE(processor.setMetadata(Transposer::algorithmKey, Variant(algorithm)).ok);
        EXPECT_TRUE(processor.setParameterValue(Transposer::statusParameter, 1.0f));
        EXPECT_TRUE(processor.setParameterValue(Transposer::shiftParameter, 0.3f));
        const auto out =
            test::processToneInBlocks(rate, [&](const double* in, double* o, int n) { processor.process(in, o, n); });
        y.insert(y.end(), out.begin(), out.end());
    }
    return y;
}

class EffectKernelFormsTest : public testing::TestWithParam<test::KernelFormsRow>
{
};

// The effects reach the AVX2 kernels through their vocoders, filters and LFOs; the plain forms give the same
// bits.
TEST_P(EffectKernelFormsTest, PlainAndWideKernelsGiveTheSameBits)
{
    // Passes the function rather than its output, as the signal has to be produced under each
    // kernel form.
    test::expectSameBitsInBothKernelForms(GetParam().run);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectKernelFormsTest,
                         testing::Values(test::KernelFormsRow { "Transposer", transposer },
                                         test::KernelFormsRow { "LabChorus", programmable<LabChorus> },
                                         test::KernelFormsRow { "LabTremolo", programmable<LabTremolo> },
                                         test::KernelFormsRow { "GuitarDoubler", programmable<GuitarDoubler> },
                                         test::KernelFormsRow { "MultimodeChorus", programmable<MultimodeChorus> },
                                         test::KernelFormsRow { "MultimodeDelay", programmable<MultimodeDelay> },
                                         test::KernelFormsRow { "MultimodeTremolo", programmable<MultimodeTremolo> },
                                         test::KernelFormsRow { "MultiReverb", programmable<MultiReverb> },
                                         test::KernelFormsRow { "SpaceReverbV1", programmable<SpaceReverbV1> }),
                         rowName);
} // namespace
