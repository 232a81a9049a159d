/*
 * Drives a player through its public metadata and parameter setters, then compares the rendered
 * blocks with a bare model built from the same fixture seed. The fixture passes in stages that
 * leave the signal alone, so differences from the bare model come from gains, routing and silence.
 * The tests outside the fixture build a player with its own stages. Order matters: the trace type
 * is set before the compensation spectrum where silence counts, and the model is replaced before a
 * run that must match a fresh reference, because models carry history from block to block.
 */
#include "models/neural/NeuralTracePlayer.h"

#include "core/Base64.h"
#include "dsp/cabinet/BrevantIRConvolver.h"
#include "dsp/cabinet/BrevantIRPostProcessor.h"
#include "models/NeuralTraceFixtures.h"
#include "models/NeuralTraceStandInStages.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Ferrox::NeuralTracePlayer;
using Ferrox::String;
using Ferrox::Variant;

// A compensation spectrum holding a unit impulse at the given rate.
String unitCompensation(float rate)
{
    // The first float is the sample rate and the rest are the taps. 65 floats therefore make a
    // 64-tap response whose first tap is 1, and convolving with it gives back the input.
    std::vector<float> values(65, 0.0f);
    values[0] = rate;
    values[1] = 1.0f;
    // The encoder takes a length in bytes, not in floats: 65 floats are 260 bytes.
    auto text = Ferrox::Base64::encode(values.data(), static_cast<std::int64_t>(values.size() * sizeof(float)));
    return String(text.get());
}

// Takes the same seed as load(), so a player fed that seed and this bare model can be compared
// sample by sample, as long as both start without history.
std::unique_ptr<Ferrox::NeuralTraceModel> referenceModel(unsigned seed)
{
    return Ferrox::createNeuralTraceModel(Ferrox::test::smallModelJson(seed));
}

class NeuralTracePlayerTest : public testing::Test
{
protected:
    // The host rate of 48 kHz is also the rate at which a model that names none runs, so fixture
    // tests begin without resampling. Tests that need it change the rate themselves.
    void SetUp() override
    {
        // Flat stages: these tests check the player's routing and levels, not the stacks.
        player = std::make_unique<NeuralTracePlayer>(String("Neural Trace Player"), 48000.0f, standIns);
        // runMono's default block has this size; a test that passes larger blocks must raise the
        // limit here first.
        player->setMaximumBlockSize(256);
    }

    // The ok checked here says only that the metadata was accepted. A refused model also returns
    // ok, and its outcome has to be read from getLastModelResult().
    void load(unsigned seed = 1)
    {
        ASSERT_TRUE(
            player->setMetadata(String("NamModelData"), Variant(String(Ferrox::test::smallModelText(seed)))).ok);
    }

    // ASSERT_TRUE returns from this helper only. A failure marks the test as failed, but the
    // calling test carries on with the old value.
    void set(const char* key, const Variant& value) { ASSERT_TRUE(player->setMetadata(String(key), value).ok); }

    // Feeds the input in consecutive blocks and shortens the last one: 4096 samples in blocks of
    // 100 make 40 full blocks and one of 96.
    std::vector<double> runMono(const std::vector<double>& input, int block = 256)
    {
        std::vector<double> output(input.size());
        for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(block))
            player->process(input.data() + start, output.data() + start,
                            std::min(block, static_cast<int>(input.size() - start)));
        return output;
    }

    // What the model alone makes of the input at its own rate.
    static std::vector<double> modelOutput(const std::vector<double>& input, unsigned seed = 1)
    {
        // A new model for each call, so the history starts empty. The whole input goes through in
        // one call, and the comparisons rely on the result not depending on how a signal is cut
        // into blocks.
        auto model = referenceModel(seed);
        std::vector<double> output(input.size());
        model->process(input.data(), output.data(), static_cast<unsigned>(input.size()), 0, false, 1.0f, 1.0f, -92.0f);
        return output;
    }

    // Declared ahead of the player because members are destroyed in reverse order, so the factory
    // outlives the player built with it.
    Ferrox::StandInStageFactory standIns;
    std::unique_ptr<NeuralTracePlayer> player;
};

// Two conditions must hold for the player to be active: the status parameter is on and a model is
// present. Each is taken away in turn while the other stays.
TEST_F(NeuralTracePlayerTest, IsBypassedUntilAModelIsLoaded)
{
    EXPECT_EQ(player->getParameterValue(NeuralTracePlayer::statusParameter), 1.0f);
    EXPECT_EQ(player->getProcessingState(), Ferrox::AudioProcessor::Bypassed);
    load();
    EXPECT_EQ(player->getProcessingState(), Ferrox::AudioProcessor::Active);
    // The status is a continuous value read as a switch: 0.4 is off and 0.5 is already on.
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::statusParameter, 0.4f));
    EXPECT_EQ(player->getProcessingState(), Ferrox::AudioProcessor::Bypassed);
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::statusParameter, 0.5f));
    EXPECT_EQ(player->getProcessingState(), Ferrox::AudioProcessor::Active);
    set("NamModelData", Variant(String("")));
    // The status is still 0.5 here, so this bypass can come only from the missing model.
    EXPECT_EQ(player->getProcessingState(), Ferrox::AudioProcessor::Bypassed);
    EXPECT_FALSE(player->getModelStage().hasModel());
}

// With a factor of 2, knob 0 gives 2 * 10^-1 = 0.2 and knob 1 gives 2 * 10^1 = 20. The untouched
// defaults give exactly 1.
TEST_F(NeuralTracePlayerTest, GainIsAPowerOfTenTimesTheInputLevelFactor)
{
    EXPECT_DOUBLE_EQ(player->getInputGain(), 1.0);
    set("InputLevelScalingFactor", Variant(2.0));
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::gainParameter, 0.0f));
    EXPECT_NEAR(player->getInputGain(), 0.2, 1e-12);
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::gainParameter, 1.0f));
    EXPECT_NEAR(player->getInputGain(), 20.0, 1e-12);
    // The gain must also arrive in the model stage, which is compared at float precision.
    EXPECT_FLOAT_EQ(player->getModelStage().getInputGain(), 20.0f);
}

TEST_F(NeuralTracePlayerTest, TraceTypeSwitchesStompModePowerAmpAndCabinet)
{
    // Only the plain "Stomp" counts as stomp mode. "StompAmp" and "StompAmpCab" behave like the
    // amp types, and the cabinet is on just for the names that end in "Cab".
    struct Row
    {
        const char* type;
        bool stomp, powerAmp, cabinet;
    };
    // All rows run on one player, so each also checks the change from the row before: going from
    // "AmpCab" to "StompAmp" has to turn the cabinet off again.
    for (const Row& row :
         { Row { "Stomp", true, false, false }, Row { "Amp", false, true, false }, Row { "AmpCab", false, true, true },
           Row { "StompAmp", false, true, false }, Row { "StompAmpCab", false, true, true } })
    {
        set("TraceType", Variant(row.type));
        EXPECT_EQ(player->isStompMode(), row.stomp) << row.type;
        EXPECT_EQ(player->isPowerAmpOn(), row.powerAmp) << row.type;
        EXPECT_EQ(player->isCabinetOn(), row.cabinet) << row.type;
    }
}

TEST_F(NeuralTracePlayerTest, AnAmpTraceWithoutCompensationIsSilentAndAStompTraceIsNot)
{
    load();
    const auto input = Ferrox::test::noise(1024, 2);
    EXPECT_TRUE(player->isSilent()); // the default "AmpCab" with an empty spectrum
    const auto silentOutput = runMono(input);
    // Silence means exact zeros, although a model is loaded and noise goes in.
    EXPECT_TRUE(std::all_of(silentOutput.begin(), silentOutput.end(), [](double v) { return v == 0.0; }));

    set("TraceType", Variant("Stomp"));
    set("CompensationSpectrum", Variant(String("")));
    // The spectrum was applied again after the type changed, so silence has been decided anew,
    // this time for a stomp trace.
    EXPECT_FALSE(player->isSilent());
    const auto output = runMono(input);
    EXPECT_TRUE(std::any_of(output.begin(), output.end(), [](double v) { return v != 0.0; }));
}

// With the tone knobs at their defaults the stomp EQ is flat, which leaves the model and one gain
// to compare.
TEST_F(NeuralTracePlayerTest, FlatStompEqGivesTheModelTimesFiveTimesTheVolumeLaw)
{
    set("TraceType", Variant("Stomp"));
    set("CompensationSpectrum", Variant(String(""))); // silence follows the trace type when this is applied
    load();
    const auto input = Ferrox::test::noise(2048, 3);
    const auto expected = modelOutput(input);
    for (const float volume : { 0.5f, 1.0f, 0.25f })
    {
        player->getModelStage().removeModels(); // a fresh model each round, the same history
        load();
        ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::volumeParameter, volume));
        // The volume law gives 0.2 at knob 0.5 and 1 at knob 1, as the next test pins down. The
        // stomp path is therefore at unity at the middle (5 * 0.2) and five times the model at
        // full volume.
        const double gain = 5.0 * NeuralTracePlayer::volumeLaw(volume);
        const auto output = runMono(input);
        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(output[i], gain * expected[i], 1e-9) << "volume " << volume << " sample " << i;
    }

    set("PreviewRawTrace", Variant(true));
    // The volume is still 0.25 from the last round, yet the output has to equal the model exactly:
    // the raw preview leaves out the volume gain too.
    player->getModelStage().removeModels();
    load();
    EXPECT_EQ(runMono(input), expected);
}

// The player applies its volume law only when the selected stack has no volume of its own;
// otherwise the level would be set twice. An "Amp" trace keeps the cabinet out of the path.
TEST_F(NeuralTracePlayerTest, StacksWithoutVolumeTakeThePlayersVolumeLaw)
{
    set("TraceType", Variant("Amp"));
    // The convolvers run at 44100 Hz until the player's first rate change; an IR at their rate plays as given.
    set("CompensationSpectrum", Variant(unitCompensation(player->getCompensation(0).getSampleRate())));
    EXPECT_TRUE(player->isToneSectionOn());
    const auto input = Ferrox::test::noise(2048, 4);
    const auto expected = modelOutput(input);

    struct Row
    {
        const char* stack;
        float volume;
        double gain;
    };
    for (const Row& row : { Row { "TonestackModelKlonCentaur", 0.5f, 0.2 },
                            Row { "TonestackModelKlonCentaur", 1.0f, 1.0 }, Row { "BognerUberschall", 0.5f, 1.0 } })
    {
        set("TonestackModel", Variant(row.stack));
        ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::volumeParameter, row.volume));
        player->getModelStage().removeModels();
        load();
        // The reference starts without history, so each round does too: the model has been
        // replaced, and the reset covers the rest of the chain.
        player->reset();
        const auto output = runMono(input);
        // The tolerance grows with the sample, from 1e-6 at zero to 3e-6 at a magnitude of 2, as
        // the signal also passes the compensation here.
        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(output[i], row.gain * expected[i], 1e-6 * (1.0 + std::abs(expected[i])))
                << row.stack << " at volume " << row.volume << ", sample " << i;
    }
}

TEST_F(NeuralTracePlayerTest, ToneKnobsReachEveryBoundStackAndTheStompEq)
{
    // Knobs go to the stacks of all slots, not just the selected one. Slot 0 is in use here; 6, 8
    // and 21 must hold the values as well, so that they are right once selected.
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::bassParameter, 0.75f));
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::volumeParameter, 0.3f));
    // The cast to a reference throws if the player holds any other stage type, so a wrong factory
    // fails the test instead of reading foreign memory.
    const auto stack = [this](int channel, int slot) -> Ferrox::FlatToneStage&
    { return dynamic_cast<Ferrox::FlatToneStage&>(player->getToneStack(channel, slot)); };
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ(stack(channel, 0).getParameterTarget(0), 0.75f);
        EXPECT_EQ(stack(channel, 0).getParameterTarget(3), 0.3f);
        EXPECT_EQ(stack(channel, 8).getParameterTarget(4), 0.3f); // Soldano: volume on parameter 4
        EXPECT_EQ(stack(channel, 6).getParameterTarget(0), 0.75f);
        EXPECT_EQ(stack(channel, 21).getParameterTarget(0), 0.5f); // Klon: treble only, from the defaults
        EXPECT_EQ(stack(channel, 21).getParameterTarget(1), -1.0f);
        // The filter keeps a linear gain, so +9 dB reads as about 2.82.
        EXPECT_FLOAT_EQ(player->getStompFilter(0, channel).getGain(), std::pow(10.0f, 9.0f / 20.0f)); // +9 dB
    }
}

// A name resolves to a slot and, for some stacks, a component variant. Both channels are checked,
// because a change that reached only the left one would not show in mono runs.
TEST_F(NeuralTracePlayerTest, TonestackModelSelectsTheSlotAndVariant)
{
    const auto stack = [this](int channel, int slot) -> Ferrox::FlatToneStage&
    { return dynamic_cast<Ferrox::FlatToneStage&>(player->getToneStack(channel, slot)); };
    // The default "BognerUberschall": the FMV stack, variant 3, on both channels.
    EXPECT_EQ(player->getToneStackSlot(), 0);
    EXPECT_EQ(stack(0, 0).getComponentVariant(), 3);
    EXPECT_EQ(stack(1, 0).getComponentVariant(), 3);
    set("TonestackModel", Variant("AmpegSVT"));
    EXPECT_EQ(player->getToneStackSlot(), 2);
    EXPECT_EQ(stack(1, 2).getComponentVariant(), 0);
    set("TonestackModel", Variant("TonestackModelKlonCentaur"));
    EXPECT_EQ(player->getToneStackSlot(), 21);
    // This answer decides whether the player adds its own volume law, so it has to follow the slot
    // on each change of name.
    EXPECT_FALSE(player->stackHasVolume());
    set("TonestackModel", Variant("Peavey5150"));
    EXPECT_EQ(player->getToneStackSlot(), 1);
    EXPECT_TRUE(player->stackHasVolume());
}

TEST_F(NeuralTracePlayerTest, GateAndCabinetKnobsReachTheirTargets)
{
    auto& stage = player->getModelStage();
    // Knob 0 turns the gate off altogether; any check of the threshold in dB makes sense only
    // after the knob has left 0.
    EXPECT_FALSE(stage.isGateEnabled()); // "NamPlayerGateThreshold" 0
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::gateThresholdParameter, 0.5f));
    EXPECT_TRUE(stage.isGateEnabled());
    EXPECT_FLOAT_EQ(stage.getGateThresholdDb(), -46.0f);

    // Four different values, so that swapped bindings show. X, Y and low-pass go to engine
    // parameters 1, 2 and 6, while the angle goes to the post-processor's mix and not to the
    // engine.
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::cabMicYParameter, 0.2f));
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::cabMicXParameter, 0.9f));
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::cabLowPassParameter, 0.4f));
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::cabMicAngleParameter, 0.6f));
    for (int channel = 0; channel < 2; ++channel)
    {
        auto& cabinet = dynamic_cast<Ferrox::PostProcessorCabinetStage&>(player->getCabinet(channel));
        EXPECT_FLOAT_EQ(cabinet.getEngineParameters().getParameterValue(1), 0.9f);
        EXPECT_FLOAT_EQ(cabinet.getEngineParameters().getParameterValue(2), 0.2f);
        EXPECT_FLOAT_EQ(cabinet.getEngineParameters().getParameterValue(6), 0.4f);
        EXPECT_FLOAT_EQ(cabinet.getPostProcessor().getMix(), 0.6f);
    }
    ASSERT_TRUE(player->setParameterValue(NeuralTracePlayer::powerAmpPresenceParameter, 0.8f));
    // The flat power amp reads -1 for a parameter that was not set, so 0.8 proves that the knob
    // arrived, here on the second channel.
    EXPECT_FLOAT_EQ(dynamic_cast<Ferrox::FlatPowerAmpStage&>(player->getPowerAmp(1)).getParameter(1), 0.8f);
}

// The exact comparison would fail if the output were late by a single sample. Blocks of 100 with a
// remainder of 96 also show that the block size leaves no trace.
TEST_F(NeuralTracePlayerTest, AtTheModelRateThePlayerAddsNoLatency)
{
    set("TraceType", Variant("Stomp"));
    set("CompensationSpectrum", Variant(String("")));
    set("PreviewRawTrace", Variant(true));
    load();
    EXPECT_FALSE(player->getModelStage().isResampling());
    const auto input = Ferrox::test::noise(4096, 5);
    EXPECT_EQ(runMono(input, 100), modelOutput(input));
}

TEST(NeuralTracePlayerRatesTest, AModelWithoutARateRunsAt48kHzThroughTheResamplingStage)
{
    // No factory is passed, so the player uses its own stages. The raw preview of a stomp trace
    // keeps them out of the comparison and leaves the resampling to be measured.
    NeuralTracePlayer player(String("Neural Trace Player"), 44100.0f);
    player.setMaximumBlockSize(128);
    ASSERT_TRUE(player.setMetadata(String("TraceType"), Variant("Stomp")).ok);
    ASSERT_TRUE(player.setMetadata(String("CompensationSpectrum"), Variant(String(""))).ok);
    ASSERT_TRUE(player.setMetadata(String("PreviewRawTrace"), Variant(true)).ok);
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(Ferrox::test::smallModelText(6)))).ok);
    EXPECT_EQ(player.getModelStage().getModelRate(), 48000.0);
    EXPECT_TRUE(player.getModelStage().isResampling());

    // The 48 kHz model's answer to a 441 Hz tone, at 44.1 kHz: the same level as at its own rate.
    const auto tone = Ferrox::test::sine(44100, 441.0, 44100.0);
    std::vector<double> left(tone.size()), right(tone.size());
    for (std::size_t start = 0; start < tone.size(); start += 128)
    {
        // 44100 samples are 344 blocks of 128 and a last one of 68.
        const int n = std::min(128, static_cast<int>(tone.size() - start));
        player.processStereo(tone.data() + start, tone.data() + start, left.data() + start, right.data() + start, n);
    }
    auto reference = referenceModel(6);
    auto atModelRate = Ferrox::test::sine(48000, 441.0, 48000.0);
    // Runs in place, so the tone is overwritten by the model's answer.
    reference->process(atModelRate.data(), atModelRate.data(), 48000, 0, false, 1.0f, 1.0f, -92.0f);
    const auto rms = [](const std::vector<double>& s, std::size_t from, std::size_t to)
    {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += s[i] * s[i];
        return std::sqrt(sum / static_cast<double>(to - from));
    };
    // Only the second half second is measured, which skips the settling of model and resamplers.
    // Both windows last 0.5 s and hold 220.5 periods of the tone, so their levels compare although
    // their sample counts differ.
    EXPECT_NEAR(rms(left, 22050, 44100), rms(atModelRate, 24000, 48000), 0.05 * rms(atModelRate, 24000, 48000));
    EXPECT_EQ(left, right); // two models from one file, the same input

    // The trainer's own spelling of the rate key: 44.1 kHz, no resampling any more.
    auto json = Ferrox::test::smallModelJson(6, "0.5.4");
    json["sample_rate"] = 44100;
    // Loads over the present model without removing it first: the replacement must also take the
    // resamplers out of the path.
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(json.dump()))).ok);
    EXPECT_EQ(player.getModelStage().getModelRate(), 44100.0);
    EXPECT_FALSE(player.getModelStage().isResampling());
}

// A refusal is not reported by setMetadata, which still returns ok, but by getLastModelResult()
// and a line on stdout. The model loaded first has to go on playing.
TEST(NeuralTracePlayerRatesTest, ARefusedModelKeepsThePreviousOne)
{
    NeuralTracePlayer player(String("Neural Trace Player"), 48000.0f);
    ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(Ferrox::test::smallModelText(7)))).ok);
    ASSERT_TRUE(player.getLastModelResult().ok);

    // A null message marks a row that is checked only for being refused, as its wording comes from
    // the JSON parser.
    struct Row
    {
        std::string text;
        const char* message;
    };
    auto badRate = Ferrox::test::smallModelJson(8);
    badRate["samplerate"] = 500000;
    auto badVersion = Ferrox::test::smallModelJson(8, "0.6.0");
    auto rateText = Ferrox::test::smallModelJson(8);
    rateText["samplerate"] = "48000";
    auto overflowing = Ferrox::test::smallModelJson(8);
    // Each weight is finite, just below the float limit of about 3.4e38, so the file itself reads
    // well. Sums and products of such weights overflow, and only the trial run on a test signal
    // can notice.
    overflowing["weights"] = std::vector<float>(overflowing["weights"].size(), 3.0e38f);
    for (const Row& row :
         { Row { badRate.dump(), "Model sample rate must be between 8000 and 384000 Hz" },
           Row { overflowing.dump(), "Model output is not finite on the test signal" },
           Row { badVersion.dump(), "Model config is an unsupported version" },
           Row { rateText.dump(), "type must be number, but is string" }, Row { "{ not json", nullptr } })
    {
        // The capture has to start before the load, since the message is printed during it.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(player.setMetadata(String("NamModelData"), Variant(String(row.text))).ok);
        const auto printed = testing::internal::GetCapturedStdout();
        const auto result = player.getLastModelResult();
        EXPECT_FALSE(result.ok);
        if (row.message != nullptr)
        {
            EXPECT_EQ(std::string(result.message.toUTF8()), row.message);
            EXPECT_EQ(printed, std::string("Caught exception \"") + row.message + "\"\n");
        }
        EXPECT_TRUE(player.getModelStage().hasModel());
        // Still the first model's rate; the 500000 of the first row must leave nothing behind.
        EXPECT_EQ(player.getModelStage().getModelRate(), 48000.0);
        EXPECT_EQ(player.getProcessingState(), Ferrox::AudioProcessor::Active);
    }
}

TEST_F(NeuralTracePlayerTest, StereoBlocksAllocateNothingWhileResampling)
{
    // A 44.1 kHz host with a 48 kHz model brings the resamplers into the path that is measured.
    player->setSampleRate(44100.0f);
    set("TraceType", Variant("AmpCab"));
    set("CompensationSpectrum", Variant(unitCompensation(44100.0f)));
    load();
    auto left = Ferrox::test::noise(256, 9);
    auto right = Ferrox::test::noise(256, 10);
    player->processStereo(left.data(), right.data(), left.data(), right.data(), 256); // takes the convolvers over
    {
        // Made after the loading and the first block, so their allocations do not count.
        Ferrox::test::AllocationCounter counter;
        for (int block = 0; block < 8; ++block)
            player->processStereo(left.data(), right.data(), left.data(), right.data(), 256);
        // The mono path is counted too, directly after stereo blocks.
        player->process(left.data(), left.data(), 256);
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    // The buffers serve as input and output, so the left one has been through the chain ten times
    // by now.
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](double v) { return std::isfinite(v); }));
}

TEST_F(NeuralTracePlayerTest, ACompensationAtAnotherRateIsDerivedForTheRunningRate)
{
    // One float for the rate and 480 taps, which last 10 ms at 48 kHz.
    std::vector<float> values(1 + 480, 0.0f);
    values[0] = 48000.0f;
    for (std::size_t i = 1; i < values.size(); ++i)
        values[i] = 0.5f * std::pow(0.97f, static_cast<float>(i));
    auto text = Ferrox::Base64::encode(values.data(), static_cast<std::int64_t>(values.size() * sizeof(float)));
    player->setSampleRate(44100.0f);
    set("CompensationSpectrum", Variant(String(text.get())));
    for (int channel = 0; channel < 2; ++channel)
    {
        // The convolver keeps the response as given next to the one it plays. 10 ms at 44.1 kHz
        // are 441 taps, so the played one is shorter than the 480 supplied.
        auto& convolver = player->getCompensation(channel);
        EXPECT_EQ(convolver.getImpulseResponseSampleRate(), 48000.0f);
        EXPECT_EQ(convolver.getImpulseResponse().size(), 480u);
        EXPECT_EQ(convolver.getPlayedImpulseResponse().size(), 441u);
    }
    EXPECT_FALSE(player->isSilent());
}

} // namespace
