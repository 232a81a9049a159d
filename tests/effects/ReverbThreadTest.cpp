#include "effects/reverb/DattorroReverb.h"
#include "effects/reverb/ReverbEngineCrossfader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Ferrox;
using Engine = DattorroReverb<double>;
using Pair = ReverbEngineCrossfader<Engine, double>;

TEST(ReverbThreadTest, PlatePairChangesDuringFadesAndTwicePerBlockAreHandedOverSafely)
{
    Pair pair(std::make_unique<Engine>(44100.0f), std::make_unique<Engine>(44100.0f), 2000, 1);
    pair.getOrAddParameterChange(Engine::preDelayType);
    pair.getOrAddParameterChange(Engine::sizeType);
    pair.setMaximumBlockSize(64);

    constexpr int numChanges = 400;
    std::atomic<int> published { 0 };
    std::thread writer(
        [&]
        {
            for (int i = 1; i <= numChanges; ++i)
            {
                pair.setParameter(Engine::preDelayType, 5.0 + i % 50);
                pair.setParameter(Engine::sizeType, 0.3 + 0.001 * i); // two changes before the next block
                published = i;
                std::this_thread::yield();
            }
        });

    std::vector<double> l(64), r(64);
    bool finite = true;
    int blocks = 0;
    while (published.load() < numChanges || pair.isFading() || blocks < 10)
    {
        for (auto& s : l)
            s = 0.1;
        pair.processMonoToStereo(l.data(), l.data(), r.data(), 64);
        for (int i = 0; i < 64; ++i)
            finite = finite && std::isfinite(l[size_t(i)]) && std::isfinite(r[size_t(i)]);
        ++blocks;
        if (blocks > 2000000)
            break;
    }
    writer.join();

    // Drain: the last publication starts one more fade at most.
    for (int i = 0; i < 200; ++i)
        pair.processMonoToStereo(l.data(), l.data(), r.data(), 64);

    EXPECT_TRUE(finite);
    EXPECT_EQ(pair.getParameter(Engine::preDelayType), 5.0 + numChanges % 50);
    EXPECT_EQ(pair.getParameter(Engine::sizeType), double(float(0.3 + 0.001 * numChanges)));
}

} // namespace
