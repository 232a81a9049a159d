#include "ViewTestFixtures.h"

#include "processor/BrevantProfilerAudioProcessor.h"
#include "processor/StateIds.h"
#include "views/devices/FooterComponent.h"
#include "views/devices/FooterPopups.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** The audio thread measures the four levels and raises the raw input peak on every block while the message
    thread's footer meters and input-level popup read them, and the popup resets the peak, as the editor's tick
    does. */
TEST(MeterLevelsThreadTest, TheFooterAndTheInputPopupReadLevelsWhileBlocksRun)
{
    Ferrox::test::ScopedArchiveImages archive;
    BrevantProfilerAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    (void)processor.setProgramMetadataUndoable(StateIds::Routing, Ferrox::Variant(StateIds::Stereo));

    FooterComponent footer(processor, "Footer");
    InputLevelListenerComponent popup(processor);
    popup.setVisible(true); // an open popup also turns the best peak into "InputLevel"
    juce::Component dialog;

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio(
        [&]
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

    using Level = BrevantProcessorInterface::SignalLevel;
    bool finite = true;
    double loudestMeter = 0.0;
    float loudestInput = 0.0f;
    for (int tick = 0; tick < 400 || blocks.load() < 50; ++tick)
    {
        footer.refreshControls(true);
        popup.refreshControls(true);
        for (int m = 0; m < 4; ++m)
        {
            finite = finite && std::isfinite(footer.getMeter(m).getLevel());
            loudestMeter = std::max(loudestMeter, footer.getMeter(m).getLevel());
        }
        const float input = processor.getSignalLevel(Level::inputLeft);
        const float peak = processor.getRawInputPeak();
        finite = finite && std::isfinite(input) && std::isfinite(peak);
        loudestInput = std::max(loudestInput, input);
        if (tick % 50 == 49)
        {
            // Each opening of the popup resets the raw peak under the running blocks.
            dialog.addChildComponent(popup);
            dialog.removeChildComponent(&popup);
        }
        std::this_thread::yield();
    }
    stop = true;
    audio.join();

    EXPECT_TRUE(finite);
    EXPECT_GT(loudestInput, 0.0f);
    EXPECT_GT(loudestMeter, 0.0);
    EXPECT_GT(processor.getRawInputPeak(), 0.0f);
    EXPECT_LE(processor.getRawInputPeak(), 0.5f);
}
} // namespace
