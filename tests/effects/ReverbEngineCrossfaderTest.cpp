/*
 * Checks a crossfader that owns two engines and hides a parameter change by fading from the one
 * being heard to the standby. makePair registers pre-delay and size as changes that need a fade;
 * setting one of them has no effect on the heard engine until processing has run the fade to its
 * end, when the two swap and the retired engine gets the new value too. The template run drives a
 * bare engine and a pair alike, so the pair's output can be held against separately run
 * references.
 */
#include "effects/reverb/ReverbEngineCrossfader.h"
#include "effects/reverb/DattorroReverb.h"

#include "effects/ReverbTestSignals.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace Ferrox;
using Engine = DattorroReverb<double>;
using Pair = ReverbEngineCrossfader<Engine, double>;

// Not a multiple of the 128-sample block: seven full blocks cover 896 samples and the fade ends
// 104 into the eighth, so the swap has to work inside a block.
constexpr int fadeLength = 1000;

std::unique_ptr<Engine> makeEngine()
{
    auto engine = std::make_unique<Engine>(44100.0f);
    // Wet only, so the output shows nothing but the reverb and differences between two engines are
    // not covered by a dry signal.
    engine->setParameter(Engine::dryLevelType, 0.0);
    engine->setParameter(Engine::wetLevelType, 1.0);
    return engine;
}

std::unique_ptr<Pair> makePair()
{
    auto pair = std::make_unique<Pair>(makeEngine(), makeEngine(), fadeLength, 1);
    // Only types registered this way start a fade. Others, such as the wet level, go straight to
    // both engines.
    pair->getOrAddParameterChange(Engine::preDelayType);
    pair->getOrAddParameterChange(Engine::sizeType);
    pair->setMaximumBlockSize(128);
    return pair;
}

enum class Layout
{
    mono,
    monoToStereo,
    stereo
};

struct LayoutRow
{
    const char* name;
    Layout layout;
};

/** Runs n samples of x (left) through one of the three forms in blocks of `block`, in place. */
template <typename Processor>
void run(Processor& p, Layout layout, std::vector<double>& l, std::vector<double>& r, int from, int n, int block)
{
    // Here from is an offset into both buffers and n counts onwards from it. With from 700, n 3300
    // and blocks of 64 there are 51 full calls and a last one of 36 samples.
    for (int done = 0; done < n;)
    {
        const int count = std::min(block, n - done);
        double* left = l.data() + from + done;
        double* right = r.data() + from + done;
        switch (layout)
        {
            case Layout::mono:
                p.processMono(left, left, count);
                break;
            case Layout::monoToStereo:
                p.processMonoToStereo(left, left, right, count);
                break;
            case Layout::stereo:
                p.processStereo(left, right, left, right, count);
                break;
        }
        done += count;
    }
}

class ReverbEngineCrossfaderFade : public testing::TestWithParam<LayoutRow>
{
};

TEST_P(ReverbEngineCrossfaderFade, FadesAlongTheCurveFromTheActiveEngineToTheStandbyAndSwaps)
{
    const Layout layout = GetParam().layout;
    // 700 samples come before the change; the 3300 after it hold the fade of 1000 and 2300 samples
    // of the swapped engine alone.
    constexpr int before = 700, total = 4000;
    const auto input = test::makeNoise(total);
    const auto inputR = test::makeNoise(total, 0.5, 999u);

    // References: A runs throughout; B, with the new pre-delay, starts fresh when the fade starts.
    auto a = makeEngine();
    auto b = makeEngine();
    b->setParameter(Engine::preDelayType, 35.0);
    std::vector<double> refAL = input, refAR = inputR, refBL = input, refBR = inputR;
    run(*a, layout, refAL, refAR, 0, total, 64);
    // This reference hears nothing before sample 700, so the pair's standby engine must also start
    // from cleared state when the fade begins.
    run(*b, layout, refBL, refBR, before, total - before, 64);

    auto pair = makePair();
    std::vector<double> l = input, r = inputR;
    run(*pair, layout, l, r, 0, before, 100);
    EXPECT_FALSE(pair->isFading());
    pair->setParameter(Engine::preDelayType, 35.0);
    EXPECT_EQ(pair->getParameter(Engine::preDelayType), 10.0) << "the heard engine changes only after the fade";

    // Irregular blocks: the fade still runs its full length.
    const int blocks[] = { 37, 128, 1, 90, 128, 128 };
    int at = before;
    for (int i = 0; at < total; ++i)
    {
        // The sizes add up to 512 per cycle, so the end of the fade falls 104 samples into the
        // last block of the second cycle.
        const int count = std::min(blocks[i % 6], total - at);
        run(*pair, layout, l, r, at, count, count);
        at += count;
    }
    EXPECT_FALSE(pair->isFading());
    EXPECT_EQ(pair->getParameter(Engine::preDelayType), 35.0);
    EXPECT_EQ(pair->getStandby().getParameter(Engine::preDelayType), 35.0) << "the retired engine is aligned";

    const bool twoChannels = layout != Layout::mono;
    for (int i = 0; i < total; ++i)
    {
        double w = 0.0;
        // Before the change only the first engine counts. The weight is still 0 on the first
        // sample of the fade and reaches 1 at sample 1700, from where the output must be the
        // second engine alone.
        if (i >= before)
        {
            const double t = std::min(1.0, double(i - before) / fadeLength);
            // The curve starts slowly: halfway, t = 0.5 gives 0.5 / 5 = 0.1, so the new engine has
            // a tenth of the weight. The two weights add up to 1 throughout.
            w = t / (9.0 - 8.0 * t);
        }
        const double expectedL = w * refBL[size_t(i)] + (1.0 - w) * refAL[size_t(i)];
        ASSERT_NEAR(l[size_t(i)], expectedL, 1e-12) << "sample " << i;
        if (twoChannels)
        {
            const double expectedR = w * refBR[size_t(i)] + (1.0 - w) * refAR[size_t(i)];
            ASSERT_NEAR(r[size_t(i)], expectedR, 1e-12) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeLayouts, ReverbEngineCrossfaderFade,
                         testing::Values(LayoutRow { "Mono", Layout::mono },
                                         LayoutRow { "MonoToStereo", Layout::monoToStereo },
                                         LayoutRow { "Stereo", Layout::stereo }),
                         rowName);

TEST(ReverbEngineCrossfaderTest, ChangeToTheValueAlreadyHeardStartsNoFade)
{
    auto pair = makePair();
    std::vector<double> l(256, 0.1), r(256);
    // The engines already have this size, so although size is a registered type there is nothing
    // to fade to.
    pair->setParameter(Engine::sizeType, 1.0);
    pair->processMono(l.data(), l.data(), 256);
    EXPECT_FALSE(pair->isFading());
}

TEST(ReverbEngineCrossfaderTest, TwoChangesDuringOneFadeApplyOnlyTheLastInOneFurtherFade)
{
    auto pair = makePair();
    std::vector<double> l(128, 0.1);
    pair->setParameter(Engine::preDelayType, 20.0);
    pair->processMono(l.data(), l.data(), 128);
    ASSERT_TRUE(pair->isFading());
    pair->setParameter(Engine::preDelayType, 30.0);
    pair->setParameter(Engine::preDelayType, 40.0);

    int blocks = 0;
    // One of the eight blocks the fade needs has already run. The cap only keeps a fade that never
    // ends from hanging the test.
    while (pair->isFading() && blocks < 100)
    {
        pair->processMono(l.data(), l.data(), 128);
        ++blocks;
    }
    // The fade under way keeps its own target of 20; the later values do not redirect it.
    EXPECT_EQ(pair->getParameter(Engine::preDelayType), 20.0);

    pair->processMono(l.data(), l.data(), 128); // the next block takes the newest value only
    ASSERT_TRUE(pair->isFading());
    EXPECT_EQ(pair->getStandby().getParameter(Engine::preDelayType), 40.0);
    while (pair->isFading())
        pair->processMono(l.data(), l.data(), 128);
    EXPECT_EQ(pair->getParameter(Engine::preDelayType), 40.0);
    // With 40 reached nothing is left waiting, so the skipped 30 must not start a third fade.
    pair->processMono(l.data(), l.data(), 128);
    EXPECT_FALSE(pair->isFading());
}

TEST(ReverbEngineCrossfaderTest, WithoutCrossfadingEveryChangeReachesBothEnginesAtOnce)
{
    auto pair = makePair();
    pair->setCrossfadeOnChange(false);
    // No block is processed between setting and reading, so the change must arrive within the call
    // itself.
    pair->setParameter(Engine::preDelayType, 50.0);
    EXPECT_EQ(pair->getActive().getParameter(Engine::preDelayType), 50.0);
    EXPECT_EQ(pair->getStandby().getParameter(Engine::preDelayType), 50.0);

    pair->setCrossfadeOnChange(true);
    pair->setParameter(Engine::wetLevelType, 0.25); // not structural
    EXPECT_EQ(pair->getActive().getParameter(Engine::wetLevelType), 0.25);
    EXPECT_EQ(pair->getStandby().getParameter(Engine::wetLevelType), 0.25);
}

TEST(ReverbEngineCrossfaderTest, ResetRestartsAFadeAndProcessingAllocatesNothing)
{
    auto pair = makePair();
    std::vector<double> l(512, 0.1), r(512);
    test::AllocationCounter counter;
    pair->setParameter(Engine::sizeType, 0.5);
    pair->processMonoToStereo(l.data(), l.data(), r.data(), 100);
    EXPECT_EQ(pair->getFadePosition(), 100);
    // The reset puts the fade back to its start but does not drop it: the change is still to be
    // heard, so the pair goes on fading.
    pair->reset();
    EXPECT_EQ(pair->getFadePosition(), 0);
    EXPECT_TRUE(pair->isFading());
    pair->processStereo(l.data(), r.data(), l.data(), r.data(), 512); // longer than the scratch: chunked
    EXPECT_EQ(counter.getNumAllocations(), 0);
    EXPECT_EQ(pair->getFadePosition(), 512);
}

TEST(ReverbEngineCrossfaderTest, RateChangeKeepsTheFadeDuration)
{
    // 22050 samples are half a second at 44100 Hz, which becomes 24000 at 48000 Hz.
    auto pair = std::make_unique<Pair>(makeEngine(), makeEngine(), 22050, 1);
    pair->setSampleRate(48000.0f);
    EXPECT_EQ(pair->getFadeLength(), 24000);
    EXPECT_EQ(pair->getActive().getSampleRate(), 48000.0f);
    EXPECT_EQ(pair->getStandby().getSampleRate(), 48000.0f);

    // Through rates that would each round the count up, back to a length one rate change gives.
    auto straight = std::make_unique<Pair>(makeEngine(), makeEngine(), 22051, 1);
    straight->setSampleRate(44100.0f);
    auto moved = std::make_unique<Pair>(makeEngine(), makeEngine(), 22051, 1);
    // The length must not be derived from the last rounded count. At 22050 Hz, 22051 samples
    // become 11025.5; rounded up to 11026 and doubled again, that would give 22052.
    for (const float rate : { 22050.0f, 7000.0f, 96000.0f, 44100.0f })
        moved->setSampleRate(rate);
    EXPECT_EQ(moved->getFadeLength(), straight->getFadeLength());
}

} // namespace
