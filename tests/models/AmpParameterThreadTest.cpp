#include "models/amps/DefaultPoweramp.h"
#include "models/amps/PreampModels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace Ferrox;

// Knobs turned on one thread while another processes: clean under ThreadSanitizer, and the last values
// written are the ones the audio thread ends up with.
namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto timeLimit = std::chrono::seconds(20);

TEST(AmpParameterHandOverTest, PowerAmpAndPreampKnobsFromAnotherThreadReachTheAudioThread)
{
    DefaultPoweramp powerAmp(48000.0f);
    auto preamp = createPreampModel(9, 48000.0f); // the SVT has two smoothed knobs
    std::atomic<bool> writerDone { false };

    std::thread writer(
        [&]
        {
            for (int i = 0; i < 20000; ++i)
            {
                const float v = static_cast<float>(i % 101) / 100.0f;
                powerAmp.setParameter(i % 5, v);
                powerAmp.setTubeType(i % 5);
                preamp->setParameter(i % 2, v);
            }
            powerAmp.setParameter(2, 1.0f);
            powerAmp.setParameter(3, 1.0f);
            powerAmp.setParameter(4, 0.5f);
            powerAmp.setTubeType(0);
            preamp->setParameter(0, 0.3f);
            writerDone.store(true, std::memory_order_release);
        });

    std::vector<double> block(64);
    const auto start = Clock::now();
    bool finished = false;
    while (Clock::now() - start < timeLimit)
    {
        finished = writerDone.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = std::sin(static_cast<double>(i) * 0.1);
        preamp->process(block.data(), block.data(), 64);
        preamp->processAfterTonestack(block.data(), block.data(), 64);
        powerAmp.process(block.data(), block.data(), 64);
        if (finished)
            break;
    }
    writer.join();
    ASSERT_TRUE(finished);

    // One more block takes over whatever the last writes left pending.
    powerAmp.process(block.data(), block.data(), 64);
    EXPECT_EQ(powerAmp.getPowerStage().bias, -30.0);
    EXPECT_EQ(powerAmp.getPowerStage().tubeIndex, 0);
    EXPECT_DOUBLE_EQ(powerAmp.getSagCompressor().getRatio(), 0.8);
    EXPECT_EQ(powerAmp.getOutputLevel(), 1.0);
    for (const double v : block)
        EXPECT_TRUE(std::isfinite(v));
}
} // namespace
