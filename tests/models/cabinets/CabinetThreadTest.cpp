#include "models/cabinets/BuiltInMicrophoneSet.h"
#include "models/cabinets/Orlune.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using namespace Ferrox;

TEST(CabinetThreadTest, MicrophoneMovesWhileAudioRuns)
{
    Orlune orlune(BuiltInMicrophoneSet::makeHandler(), 48000.0f);
    orlune.setMaximumBlockSize(64);

    std::atomic<bool> done { false };
    std::atomic<bool> finite { true };
    std::thread audio(
        [&]
        {
            std::vector<float> x(64), y(64);
            for (int n = 0; !done.load(); ++n)
            {
                for (int i = 0; i < 64; ++i)
                    x[size_t(i)] = float(std::sin(0.05 * (n * 64 + i)));
                orlune.process(x.data(), y.data(), 64);
                for (float v : y)
                    if (!std::isfinite(v))
                        finite = false;
            }
        });

    for (int move = 0; move < 40; ++move)
    {
        (void)orlune.setParameterValue(Orlune::xParameter, float(move % 7) / 7.0f);
        (void)orlune.setParameterValue(Orlune::yParameter, float(move % 5) / 5.0f);
        (void)orlune.setParameterValue(Orlune::zParameter, float(move % 3) / 2.0f);
        (void)orlune.setParameterValue(Orlune::levelParameter, float(move % 4) / 4.0f);
    }
    done = true;
    audio.join();
    EXPECT_TRUE(finite.load());
}

} // namespace
