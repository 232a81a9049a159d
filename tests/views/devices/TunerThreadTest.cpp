/*
 * Runs the tuner on a second thread while this thread refreshes the tuner page, then checks the
 * note shown. The signal is a 110 Hz sine at 48 kHz, which is an A.
 */
#include "views/support/FakeBrevantProcessor.h"

#include "dsp/dynamics/GuitarTuner.h"
#include "views/devices/TunerComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
TEST(TunerThreadTest, PageRefreshesWhileTheAudioThreadRunsTheTuner)
{
    Ferrox::test::FakeBrevantProcessor processor;
    auto& tuner = processor.getGuitarTuner();
    tuner.setParameterValue(Ferrox::GuitarTuner::status, 1.0f);
    TunerComponent view(processor);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio(
        [&]
        {
            std::vector<float> in(512), out(512);
            // The phase carries over between blocks: 512 samples hold about 1.17 cycles, so
            // restarting at zero would put a jump at each block edge.
            double phase = 0.0;
            while (!stop.load())
            {
                for (auto& s : in)
                {
                    s = (float)(0.5 * std::sin(phase));
                    phase += juce::MathConstants<double>::twoPi * 110.0 / 48000.0;
                }
                tuner.process(in.data(), out.data(), (int)in.size());
                blocks.fetch_add(1);
            }
        });

    // Refreshes overlap the audio for as long as it takes the thread to process 100 blocks.
    for (int i = 0; i < 400 || blocks.load() < 100; ++i)
        view.refreshAll();
    // The thread uses locals by reference, so it must be joined before they go out of scope.
    stop.store(true);
    audio.join();
    view.refreshAll();
    EXPECT_EQ(view.getNoteLabel().getText(), "A");
}
} // namespace
