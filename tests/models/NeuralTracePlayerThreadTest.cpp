/*
 * Lets a second thread change a player's settings while the test's own thread renders stereo
 * blocks, as a host would with its audio callback. Each test prepares the player before the thread
 * starts, gathers one finite-or-not flag during the run, and checks the settled state after the
 * join. The final state is predictable because a single thread makes the changes in a fixed order.
 */
#include "models/neural/NeuralTracePlayer.h"

#include "core/Base64.h"
#include "models/NeuralTraceFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using Ferrox::NeuralTracePlayer;
using Ferrox::String;
using Ferrox::Variant;

TEST(NeuralTracePlayerThreadTest, ModelsReplacedWhileAudioRunsAreSwappedWhole)
{
    // At a 44.1 kHz host rate, the models that name no rate need resampling and the one at 44.1
    // kHz does not.
    NeuralTracePlayer player(String("Neural Trace Player"), 44100.0f);
    player.setMaximumBlockSize(128);
    ASSERT_TRUE(player.setMetadata(String("TraceType"), Variant("Stomp")).ok);
    ASSERT_TRUE(player.setMetadata(String("CompensationSpectrum"), Variant(String(""))).ok);

    // Two 48 kHz models and one at 44.1 kHz: replacements also swap the resamplers in and out.
    auto atHostRate = Ferrox::test::smallModelJson(3, "0.5.3");
    atHostRate["sample_rate"] = 44100;
    const std::vector<String> models { String(Ferrox::test::smallModelText(1)), String(Ferrox::test::smallModelText(2)),
                                       String(atHostRate.dump()) };
    // The first model is in place before the thread starts, so audio is active from the first
    // block.
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(models[0])).ok);
    ASSERT_EQ(player.getProcessingState(), Ferrox::AudioProcessor::Active);

    std::atomic<bool> loaderDone { false };
    std::thread loader(
        [&]
        {
            // Starts with model 1 and cycles through 2, 0, 1 and so on; 30 % 3 = 0 makes model 0
            // the last.
            for (int i = 1; i <= 30; ++i)
                static_cast<void>(
                    player.setMetadata(String("NamModelData"), Variant(models[static_cast<std::size_t>(i) % 3])));
            // Set after the last load, so the loop below renders for as long as models are being
            // replaced.
            loaderDone = true;
        });

    const auto input = Ferrox::test::noise(128, 4);
    std::vector<double> left(128), right(128);
    int blocks = 0;
    bool allFinite = true;
    // Both conditions must be met to stop: the loads are finished and at least 100 blocks were
    // rendered, even if the loader is quick.
    while (!loaderDone.load() || blocks < 100)
    {
        player.processStereo(input.data(), input.data(), left.data(), right.data(), 128);
        // Results go into a flag instead of an ASSERT, which would return while the thread is
        // still joinable and so end the program in std::terminate.
        for (std::size_t i = 0; i < left.size(); ++i)
            allFinite = allFinite && std::isfinite(left[i]) && std::isfinite(right[i]);
        ++blocks;
    }
    // Joined before the checks, so the state they read no longer changes.
    loader.join();

    EXPECT_TRUE(allFinite);
    EXPECT_TRUE(player.getLastModelResult().ok);
    EXPECT_TRUE(player.getModelStage().hasModel());
    EXPECT_EQ(player.getModelStage().getModelRate(), 48000.0); // the last of 30 loads: model 0
    EXPECT_EQ(player.getProcessingState(), Ferrox::AudioProcessor::Active);
}

TEST(NeuralTracePlayerThreadTest, StacksVariantsKnobsAndMicrophoneChangeWhileAudioRuns)
{
    NeuralTracePlayer player(String("Neural Trace Player"), 44100.0f);
    player.setMaximumBlockSize(128);
    // A unit impulse at the host's own rate: an amp trace without a spectrum would be silent, and
    // the finite check would then prove nothing about the stages.
    std::vector<float> unit(65, 0.0f);
    unit[0] = 44100.0f;
    unit[1] = 1.0f;
    auto text = Ferrox::Base64::encode(unit.data(), static_cast<std::int64_t>(unit.size() * sizeof(float)));
    ASSERT_TRUE(player.setMetadata(String("TraceType"), Variant("AmpCab")).ok);
    ASSERT_TRUE(player.setMetadata(String("CompensationSpectrum"), Variant(String(text.get()))).ok);
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(Ferrox::test::smallModelText(5)))).ok);

    // FMV variants redesign the stack in place; the other names move the slot.
    const std::vector<const char*> names { "VoxAC30",
                                           "FenderBassman",
                                           "DiezelVH4",
                                           "AmpegSVT",
                                           "SoldanoSLO100",
                                           "MarshallJCM800",
                                           "TonestackModelKlonCentaur" };
    std::atomic<bool> changerDone { false };
    std::thread changer(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                // Steps through 0, 0.25, 0.5, 0.75 and 1. Five knob values against seven names
                // meet in every combination within 35 turns.
                const auto knob = static_cast<float>(i % 5) / 4.0f;
                static_cast<void>(player.setMetadata(String("TonestackModel"),
                                                     Variant(names[static_cast<std::size_t>(i) % names.size()])));
                static_cast<void>(player.setParameterValue(NeuralTracePlayer::trebleParameter, knob));
                static_cast<void>(player.setParameterValue(NeuralTracePlayer::powerAmpResonanceParameter, knob));
                // The microphone moves once, halfway through, to 0, since 100 % 5 = 0.
                if (i == 100)
                    static_cast<void>(player.setParameterValue(NeuralTracePlayer::cabMicXParameter, knob));
            }
            changerDone = true;
        });

    const auto input = Ferrox::test::noise(128, 6);
    std::vector<double> left(128), right(128);
    int blocks = 0;
    bool allFinite = true;
    while (!changerDone.load() || blocks < 100)
    {
        player.processStereo(input.data(), input.data(), left.data(), right.data(), 128);
        for (std::size_t i = 0; i < left.size(); ++i)
            allFinite = allFinite && std::isfinite(left[i]) && std::isfinite(right[i]);
        ++blocks;
    }
    changer.join();

    EXPECT_TRUE(allFinite);
    // 199 % 7 = 3 picks the fourth name, and its model index is 8.
    EXPECT_EQ(player.getToneStackModel(), 8); // the last name (i = 199): "AmpegSVT"
}

} // namespace
