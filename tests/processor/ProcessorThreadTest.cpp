#include "processor/BrevantProfilerAudioProcessor.h"

#include "processor/StateIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
namespace P = ProgramParameters;

/** Host automation on its own thread while the calling thread runs blocks: every output stays finite. */
TEST(ProcessorThreadTest, HostAutomationFromAnotherThreadWhileBlocksRun)
{
    BrevantProfilerAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    (void)processor.setProgramMetadataUndoable(StateIds::Routing, Ferrox::Variant(StateIds::Stereo));

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock(buffer, midi);

    const int automated[] = { 12,
                              30,
                              75,
                              76,
                              79,
                              80,
                              86,
                              87,
                              90,
                              96,
                              97,
                              100,
                              101,
                              106,
                              110,
                              111,
                              113,
                              133,
                              137,
                              150,
                              156,
                              157,
                              P::effectsStatus };
    std::atomic<bool> done { false };
    std::thread host(
        [&]
        {
            for (int step = 0; step < 3000; ++step)
            {
                const int index = automated[step % int(std::size(automated))];
                processor.getHostParameter(index)->setValueNotifyingHost(float(step % 11) / 10.0f);
                std::this_thread::yield();
            }
            done = true;
        });

    bool finite = true;
    int blocks = 0;
    while (!done.load() || blocks < 20)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                buffer.setSample(c, i, 0.2f * std::sin(0.03f * float(i + 64 * blocks)));
        processor.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                finite = finite && std::isfinite(buffer.getSample(c, i));
        ++blocks;
    }
    host.join();
    EXPECT_TRUE(finite);
}
} // namespace
