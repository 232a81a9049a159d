#include "ViewTestFixtures.h"

#include "framework/StateIds.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "views/devices/FooterComponent.h"
#include "views/devices/FooterPopups.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
/** The real processor running blocks of a 0.5 sine on its own thread, as the audio thread does, while the test
    body reads on the message thread. */
class BlocksRunning : public ::testing::Test
{
protected:
    BlocksRunning()
    {
        processor.setPlayConfigDetails(2, 2, 48000.0, 64);
        processor.prepareToPlay(48000.0, 64);
        (void)processor.setProgramMetadataUndoable(StateIds::Routing, Ferrox::Variant(StateIds::Stereo));
    }

    ~BlocksRunning() override { stopBlocks(); }

    void startBlocks()
    {
        audio = std::thread(
            [this]
            {
                juce::AudioBuffer<float> buffer(2, 64);
                juce::MidiBuffer midi;
                for (int block = 0; !stop.load(); ++block)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < 64; ++i)
                            buffer.setSample(c, i, 0.5f * std::sin(0.05f * float(i + 64 * block)));
                    processor.processBlock(buffer, midi);
                    blocks.fetch_add(1);
                }
            });
    }

    void stopBlocks()
    {
        stop = true;
        if (audio.joinable())
            audio.join();
    }

    /** Runs `tick` at least 400 times and until 50 blocks ran. */
    void tickWhileBlocksRun(const std::function<void(int)>& tick)
    {
        startBlocks();
        for (int t = 0; t < 400 || blocks.load() < 50; ++t)
        {
            tick(t);
            std::this_thread::yield();
        }
        stopBlocks();
    }

    Ferrox::test::ScopedArchiveImages archive;
    BrevantProfilerAudioProcessor processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio;
};

/** The input-level popup's use of the raw input peak: each opening resets it, then it is read while the audio
    thread raises it. */
TEST_F(BlocksRunning, TheRawInputPeakIsReadAndResetWhileBlocksRaiseIt)
{
    InputLevelListenerComponent popup(processor);
    juce::Component dialog;
    float loudest = 0.0f;
    bool finite = true;
    tickWhileBlocksRun(
        [&](int t)
        {
            if (t % 50 == 0)
            {
                dialog.addChildComponent(popup); // an opening resets the peak
                dialog.removeChildComponent(&popup);
            }
            const float peak = processor.getRawInputPeak();
            finite = finite && std::isfinite(peak);
            loudest = std::max(loudest, peak);
        });
    EXPECT_TRUE(finite);
    EXPECT_GT(loudest, 0.0f);
    EXPECT_LE(loudest, 0.5f);
}

/** The footer's meters and the open input-level popup read the four levels on every tick, while the audio thread
    publishes them at the end of each block. */
TEST_F(BlocksRunning, TheMetersReadTheLevelsWhileBlocksWriteThem)
{
    FooterComponent footer(processor, "Footer");
    InputLevelListenerComponent popup(processor);
    popup.setVisible(true); // an open popup also turns the best peak into "InputLevel"
    bool finite = true;
    double loudestMeter = 0.0;
    tickWhileBlocksRun(
        [&](int)
        {
            footer.refreshControls(true);
            popup.refreshControls(true);
            for (int m = 0; m < 4; ++m)
            {
                finite = finite && std::isfinite(footer.getMeter(m).getLevel());
                loudestMeter = std::max(loudestMeter, footer.getMeter(m).getLevel());
            }
        });
    EXPECT_TRUE(finite);
    EXPECT_GT(loudestMeter, 0.0);
}
} // namespace
