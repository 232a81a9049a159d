/*
 * Runs tonestacks, the BrevantEq, modulation effects and pedals through a test tone and requires
 * bit-identical output from the plain and the wide kernel forms. Each table row pairs a name with
 * a function that takes no arguments and returns all its output samples; the parameterized test
 * hands that function to the shared comparison. The function builds its processors anew on every
 * call, so no filter state leaks from one run into the next.
 */
#include "models/chains/BrevantEq.h"
#include "models/modulation/Chorus.h"
#include "models/modulation/Flanger.h"
#include "models/modulation/Phaser.h"
#include "models/modulation/Tremolo.h"
#include "models/pedals/EffectPedals.h"

#include "AllStacks.h"
#include "support/KernelForms.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace Ferrox;

constexpr float rate = 48000.0f;

std::vector<double> everyStack()
{
    std::vector<double> y;
    for (const auto& stack : test::allStacks())
    {
        auto filter = stack.make(rate);
        // Gives the knobs 0.2, 0.49, 0.78, 0.07 and so on: fmod folds 1.07 back into the 0 to 1
        // range, and neighbouring knobs get different positions.
        for (int i = 0; i < stack.numParameters; ++i)
            filter->setParameter(i, static_cast<float>(std::fmod(0.2 + 0.29 * i, 1.0)));
        const auto out =
            test::processToneInBlocks(rate, [&](const double* in, double* o, int n) { filter->process(in, o, n); });
        // Outputs are joined in stack order, so one comparison covers every stack.
        y.insert(y.end(), out.begin(), out.end());
    }
    return y;
}

// Binds the rate, which turns each processor type into a plain function that fits the run member
// of a row.
template <typename Processor>
std::vector<double> programmable()
{
    return test::runProgrammableTone<Processor>(rate);
}

class ModelKernelFormsTest : public testing::TestWithParam<test::KernelFormsRow>
{
};

// The models reach the AVX2 kernels through their filters and LFOs; the plain forms give the same bits.
TEST_P(ModelKernelFormsTest, PlainAndWideKernelsGiveTheSameBits)
{
    test::expectSameBitsInBothKernelForms(GetParam().run);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelKernelFormsTest,
                         testing::Values(test::KernelFormsRow { "Tonestacks", everyStack },
                                         test::KernelFormsRow { "BrevantEq", programmable<BrevantEq> },
                                         test::KernelFormsRow { "Chorus", programmable<Chorus> },
                                         test::KernelFormsRow { "Flanger", programmable<Flanger> },
                                         test::KernelFormsRow { "Phaser", programmable<Phaser> },
                                         test::KernelFormsRow { "Tremolo", programmable<Tremolo> },
                                         test::KernelFormsRow { "BossHM2Lite", programmable<BossHM2Lite> },
                                         test::KernelFormsRow { "MXRM109", programmable<MXRM109> },
                                         test::KernelFormsRow { "CryBaby", programmable<DunlopCryBabyGCB95> }),
                         rowName);
} // namespace
