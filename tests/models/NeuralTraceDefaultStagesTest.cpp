/*
 * Tests the stages a neural trace player builds by default: tone stacks, filter-only power amp,
 * cabinet and the resampling model stage. The slot suite picks a stack by metadata, sets the
 * player's knobs and compares the stage's output with the same stack class run alone in its own
 * smoother. The fixture tests run the whole player in stereo to check signal bounds, allocations
 * and latency, and load a model through metadata where they need one. Metadata has to be set
 * before the knobs and the audio, since it decides which stack gets them.
 */
#include "models/neural/NeuralTraceDefaultStages.h"

#include "core/Base64.h"
#include "dsp/cabinet/BrevantIRPostProcessor.h"
#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "models/NeuralTraceFixtures.h"
#include "models/amps/DefaultPowerampFilterOnly.h"
#include "models/cabinets/Orlune.h"
#include "models/neural/NeuralTraceModelStage.h"
#include "models/neural/NeuralTracePlayer.h"
#include "models/pedals/PedalCircuitFilters.h"
#include "models/pedals/PedalToneCircuits.h"
#include "models/tonestacks/AmpTonestacks.h"
#include "models/tonestacks/BaxandallTonestack.h"
#include "models/tonestacks/FMVTonestack.h"
#include "models/tonestacks/PVTonestack.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using Ferrox::NeuralTracePlayer;
using Ferrox::String;
using Ferrox::Variant;

constexpr float rate = 44100.0f;

// Player knob positions of the slot tests, and which stack parameter each slot gives them to.
constexpr float bassKnob = 0.8f;
// The four knob positions all differ, so a knob routed to the wrong stack parameter changes the
// output and fails the comparison.
constexpr float middleKnob = 0.3f;
constexpr float trebleKnob = 0.7f;
constexpr float volumeKnob = 0.6f;

using Targets = std::vector<std::pair<int, float>>;
// Each pair is a stack parameter index and the value it must receive. The indices belong to the
// stack, not to the player, so treble is 2 here but 1 or 0 in the lists for stacks with fewer
// controls.
const Targets bassMiddleTrebleVolume { { 0, bassKnob }, { 1, middleKnob }, { 2, trebleKnob }, { 3, volumeKnob } };
// For stacks with volume at index 4; their parameter 3 is not set and keeps its default.
const Targets volumeOnFour { { 0, bassKnob }, { 1, middleKnob }, { 2, trebleKnob }, { 4, volumeKnob } };
const Targets bassTreble { { 0, bassKnob }, { 1, trebleKnob } };
const Targets trebleVolume { { 0, trebleKnob }, { 1, volumeKnob } };
const Targets bassTrebleVolume { { 0, bassKnob }, { 1, trebleKnob }, { 2, volumeKnob } };
const Targets bassMiddleTreble { { 0, bassKnob }, { 1, middleKnob }, { 2, trebleKnob } };
// No volume here: the player applies it after the stack, so the slot's own output does not contain
// it.
const Targets trebleOnly { { 0, trebleKnob } };

using Reference = std::vector<double> (*)(const Targets&, int variant, const std::vector<double>& input);

// The stack class alone in its own smoother, given the same targets before its first sample.
template <typename Stack>
std::vector<double> runAlone(const Targets& targets, int variant, const std::vector<double>& input)
{
    std::unique_ptr<Stack> stack;
    // Stacks come with two kinds of constructor. The choice is made at compile time because the
    // branch not taken would not compile for the other kind; the leading double is given as zero.
    if constexpr (std::is_constructible_v<Stack, double, float>)
        stack = std::make_unique<Stack>(0.0, rate);
    else
        stack = std::make_unique<Stack>(rate);
    // Only stacks with selectable component sets have this method, and -1 leaves them at their
    // default set. It has to run before the stack is moved into the smoother, which leaves this
    // pointer empty.
    if constexpr (requires(Stack & s) { s.setComponentValues(0); })
        if (variant >= 0)
            stack->setComponentValues(variant);
    // The comparison covers the glide from the first sample on, so these two constants must
    // produce the same glide as the player's stage. A change to the player's smoothing has to be
    // repeated here.
    Ferrox::FilterParameterChangeSmoother<double, Stack> smoother(std::move(stack), 0.001f, 0.01f);
    smoother.setSampleRate(rate);
    for (const auto& [index, value] : targets)
        smoother.setTarget(index, value);
    std::vector<double> output(input.size());
    smoother.processBlock(input.data(), output.data(), static_cast<int>(input.size()));
    return output;
}

// One line of the slot table: the metadata name that selects a stack, the slot it must land in,
// and the recipe for the reference signal.
struct SlotRow
{
    const char* name;
    const char* tonestackModel;
    int slot;
    int variant;         // component set the player gives the stack, -1 for none
    Reference reference; // nullptr: the slot plays flat
    // Points to one of the lists above, which live as long as the program.
    const Targets* targets;
};

class NeuralTraceDefaultStagesSlots : public testing::TestWithParam<SlotRow>
{
};

// The player's stage and the reference start from fresh state and receive the same targets and the
// same noise. They must then agree sample by sample, which proves the class, the component set and
// the knob routing together.
TEST_P(NeuralTraceDefaultStagesSlots, HoldTheStackTheirTableNames)
{
    const auto& row = GetParam();
    NeuralTracePlayer player(String("Neural Trace Player"), rate);
    ASSERT_TRUE(player.setMetadata(String("TonestackModel"), Variant(row.tonestackModel)).ok);
    ASSERT_EQ(player.getToneStackSlot(), row.slot);
    // Every player knob is set, even those the stack lacks; the target list of the row says which
    // of them should arrive.
    for (const auto& [index, value] : { std::pair { NeuralTracePlayer::bassParameter, bassKnob },
                                        std::pair { NeuralTracePlayer::middleParameter, middleKnob },
                                        std::pair { NeuralTracePlayer::trebleParameter, trebleKnob },
                                        std::pair { NeuralTracePlayer::volumeParameter, volumeKnob } })
        ASSERT_TRUE(player.setParameterValue(index, value));

    const auto input = Ferrox::test::noise(4096, 11);
    auto output = input;
    auto& stage = player.getToneStack(0, row.slot);
    stage.process(output.data(), static_cast<int>(output.size())); // through the whole glide

    // The largest change the stage makes to the input. It must be exactly 0 for a flat slot and
    // clearly above 0 for a real stack; otherwise a stack that passes the signal through could go
    // unnoticed.
    double fromInput = 0.0;
    for (std::size_t i = 0; i < input.size(); ++i)
        fromInput = std::max(fromInput, std::abs(output[i] - input[i]));
    EXPECT_EQ(Ferrox::DefaultStageFactory::isFlatSlot(row.slot), row.reference == nullptr);
    if (row.reference == nullptr)
    {
        EXPECT_NE(dynamic_cast<Ferrox::FlatToneStage*>(&stage), nullptr);
        EXPECT_EQ(fromInput, 0.0);
        return;
    }
    EXPECT_GT(fromInput, 1e-3) << "plays flat";
    const auto expected = row.reference(*row.targets, row.variant, input);
    // The tolerance is 1e-12 absolute for small samples and grows with the size of large ones.
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(output[i], expected[i], 1e-12 * (1.0 + std::abs(expected[i]))) << "sample " << i;
    // The right channel's stack is another instance of the same class.
    EXPECT_NE(&player.getToneStack(1, row.slot), &stage);
    // typeid on a reference to a polymorphic object gives its dynamic type. Separate instances
    // matter because each channel needs its own filter memory.
    EXPECT_EQ(typeid(player.getToneStack(1, row.slot)), typeid(stage));
}

// The rows cover slots 0 to 23. Slot 0 appears twice because one stack class serves several amps
// through component sets, here 3 and 2. Row names become test names, so they may hold only
// letters, digits and underscores. A new slot needs a row with the indices its stack really uses.
INSTANTIATE_TEST_SUITE_P(
    Table, NeuralTraceDefaultStagesSlots,
    testing::Values(
        SlotRow { "FMVUberschall", "BognerUberschall", 0, 3, &runAlone<Ferrox::FMVTonestack>, &bassMiddleTrebleVolume },
        SlotRow { "FMVAc30", "VoxAC30", 0, 2, &runAlone<Ferrox::FMVTonestack>, &bassMiddleTrebleVolume },
        SlotRow { "PV", "Peavey5150", 1, -1, &runAlone<Ferrox::PVTonestack>, &bassMiddleTrebleVolume },
        SlotRow { "Baxandall", "AmpegSVT", 2, 0, &runAlone<Ferrox::BaxandallTonestack>, &bassMiddleTrebleVolume },
        SlotRow { "DiezelHerbertCh2", "DiezelHerbertCh2", 3, -1, &runAlone<Ferrox::DiezelHerbertCh2Tonestack>,
                  &bassMiddleTrebleVolume },
        SlotRow { "DriftwoodClean", "DriftwoodPurpleNightmareClean", 4, -1,
                  &runAlone<Ferrox::DriftwoodPurpleNightmareCleanTonestack>, &bassMiddleTrebleVolume },
        SlotRow { "DriftwoodLead", "DriftwoodPurpleNightmareLead", 5, -1,
                  &runAlone<Ferrox::DriftwoodPurpleNightmareLeadTonestack>, &bassMiddleTrebleVolume },
        SlotRow { "RockerverbClean", "OrangeRockerverbClean", 6, -1, &runAlone<Ferrox::OrangeRockerverbCleanTonestack>,
                  &bassTreble },
        SlotRow { "RockerverbDirty", "OrangeRockerverbDirty", 7, -1, &runAlone<Ferrox::OrangeRockerverbDirtyTonestack>,
                  &bassMiddleTrebleVolume },
        SlotRow { "Slo100", "SoldanoSLO100", 8, -1, &runAlone<Ferrox::SoldanoSLO100Tonestack>, &volumeOnFour },
        SlotRow { "Hm2", "BossHM2", 9, -1, &runAlone<Ferrox::BossHM2EqFilterNeuralTracer>, &bassTreble },
        SlotRow { "PrecisionDrive", "HorizonDevicesPrecisionDrive", 10, -1,
                  &runAlone<Ferrox::HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer>, &trebleVolume },
        SlotRow { "Od808", "MaxonOD808", 11, -1, &runAlone<Ferrox::MaxonOD808ToneLevelOutputBufferNeuralTracer>,
                  &trebleVolume },
        SlotRow { "BbPreamp", "XoticBBPreamp", 12, -1, &runAlone<Ferrox::XoticBBPreampEqualizationStageNeuralTracer>,
                  &bassTrebleVolume },
        SlotRow { "HotRodDeville", "TonestackModelFenderHotRodDeville", 13, -1,
                  &runAlone<Ferrox::FenderHotRodDevilleTonestack>, &bassMiddleTreble },
        SlotRow { "Twin", "TonestackModelFenderTwin", 14, -1, &runAlone<Ferrox::FenderTwinTonestack>,
                  &bassMiddleTrebleVolume },
        SlotRow { "Dr103", "TonestackModelHiwattCustom100DR103", 15, -1,
                  &runAlone<Ferrox::HiwattCustom100DR103Tonestack>, &bassMiddleTrebleVolume },
        SlotRow { "Jtm45", "TonestackModelMarshallJTM45", 16, -1, &runAlone<Ferrox::MarshallJTM45Tonestack>,
                  &bassMiddleTreble },
        SlotRow { "Sl100", "TonestackModelMarshallSL100", 17, -1, &runAlone<Ferrox::MarshallSL100Tonestack>,
                  &bassMiddleTreble },
        SlotRow { "RectifierOrange", "TonestackModelMesaDualRectifier2ChOrange", 18, -1,
                  &runAlone<Ferrox::MesaDualRectifier2ChOrangeTonestack>, &bassMiddleTrebleVolume },
        SlotRow { "RectifierRed", "TonestackModelMesaDualRectifier2ChRed", 19, -1,
                  &runAlone<Ferrox::MesaDualRectifier2ChRedTonestack>, &volumeOnFour },
        SlotRow { "Plumes", "TonestackModelEarthQuakerDevicesPlumes", 20, -1,
                  &runAlone<Ferrox::EarthQuakerDevicesPlumerToneLevelFilter>, &trebleVolume },
        SlotRow { "Klon", "TonestackModelKlonCentaur", 21, -1, &runAlone<Ferrox::KlonCentaurToneFilter>, &trebleOnly },
        SlotRow { "TcPreamp", "TonestackModelTCIntegratedPreamp", 22, -1,
                  &runAlone<Ferrox::TCIntegratedPreampCompleteCircuitFilter>, &bassTrebleVolume },
        SlotRow { "BassDriver", "TonestackModelTech21BassDriverDI", 23, -1,
                  &runAlone<Ferrox::Tech21BassDriverDIEqFilter>, &bassTreble }),
    [](const auto& row) { return std::string(row.param.name); });

//==============================================================================
String unitCompensation()
{
    // The layout is the sample rate first, then 1.0, then 63 zeros: 65 floats, or 260 bytes before
    // encoding.
    std::vector<float> values(65, 0.0f);
    values[0] = rate;
    values[1] = 1.0f;
    auto text = Ferrox::Base64::encode(values.data(), static_cast<std::int64_t>(values.size() * sizeof(float)));
    return String(text.get());
}

// A small model that differs between calls only in its declared rate unless another seed is given.
// Against the 44.1 kHz host, 44100 runs directly and 48000 goes through the resamplers.
String modelAt(double modelRate, unsigned seed = 12)
{
    auto json = Ferrox::test::smallModelJson(seed);
    json["samplerate"] = modelRate;
    return String(json.dump());
}

// Holds a player at 44.1 kHz with trace type and compensation set but no model. Until a test loads
// NamModelData the player is bypassed, so audio checks made without it would prove nothing.
class NeuralTraceDefaultStagesPlayer : public testing::Test
{
protected:
    void SetUp() override
    {
        player.setMaximumBlockSize(128);
        set("TraceType", Variant("AmpCab"));
        set("CompensationSpectrum", Variant(unitCompensation()));
    }

    // A failed ASSERT leaves only this helper, not the calling test. In SetUp, though, a fatal
    // failure makes GoogleTest skip the test body.
    void set(const char* key, const Variant& value) { ASSERT_TRUE(player.setMetadata(String(key), value).ok); }

    // Only sets targets: the stacks glide towards them during the blocks processed afterwards.
    void setKnobs(float bass, float middle, float treble, float volume)
    {
        ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::bassParameter, bass));
        ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::middleParameter, middle));
        ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::trebleParameter, treble));
        ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::volumeParameter, volume));
    }

    // GoogleTest creates a new fixture for each test, so no model or knob position carries over.
    NeuralTracePlayer player { String("Neural Trace Player"), rate };
};

TEST_F(NeuralTraceDefaultStagesPlayer, BuildsTheFilterOnlyPowerAmpAndTheOrluneCabinet)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        // A cast to a reference throws std::bad_cast on the wrong stage type, which fails the
        // test; the pointer casts below give nullptr instead.
        auto& amp = dynamic_cast<Ferrox::PowerampFilterOnlyStage&>(player.getPowerAmp(channel));
        EXPECT_NE(dynamic_cast<Ferrox::DefaultPowerampFilterOnly*>(&amp.getModel()), nullptr);
        auto& cabinet = dynamic_cast<Ferrox::PostProcessorCabinetStage&>(player.getCabinet(channel));
        EXPECT_NE(dynamic_cast<Ferrox::Orlune*>(&cabinet.getPostProcessor().getEngine()), nullptr);
        EXPECT_EQ(cabinet.getPostProcessor().getSampleRate(), rate);
    }
    ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::cabMicYParameter, 0.2f));
    ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::cabMicXParameter, 0.9f));
    ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::cabLowPassParameter, 0.4f));
    // Reads the engine of channel 1 to show that the microphone settings reach the right channel
    // too. X and Y get different values, so a swap would be caught.
    auto& engine = dynamic_cast<Ferrox::PostProcessorCabinetStage&>(player.getCabinet(1)).getEngineParameters();
    EXPECT_FLOAT_EQ(engine.getParameterValue(Ferrox::Orlune::xParameter), 0.9f);
    EXPECT_FLOAT_EQ(engine.getParameterValue(Ferrox::Orlune::yParameter), 0.2f);
    EXPECT_FLOAT_EQ(engine.getParameterValue(Ferrox::Orlune::lowPassParameter), 0.4f);
}

TEST_F(NeuralTraceDefaultStagesPlayer, AModelAt44kHzStaysFiniteAndBoundedThroughEverySlot)
{
    set("NamModelData", Variant(modelAt(44100.0)));
    // These two checks keep the test meaningful: the model has to run at the host rate without
    // resamplers, and the player has to be active rather than bypassed.
    ASSERT_FALSE(player.getModelStage().isResampling());
    ASSERT_EQ(player.getProcessingState(), Ferrox::AudioProcessor::Active);

    const std::vector<const char*> names { "FenderBassman",
                                           "MarshallJCM800",
                                           "VoxAC30",
                                           "BognerUberschall",
                                           "EVH5150III",
                                           "Peavey5150",
                                           "MesaBoogieTripleCrown",
                                           "DiezelVH4",
                                           "AmpegSVT",
                                           "DiezelHerbertCh2",
                                           "DriftwoodPurpleNightmareClean",
                                           "DriftwoodPurpleNightmareLead",
                                           "OrangeRockerverbClean",
                                           "OrangeRockerverbDirty",
                                           "SoldanoSLO100",
                                           "BossHM2",
                                           "HorizonDevicesPrecisionDrive",
                                           "MaxonOD808",
                                           "XoticBBPreamp",
                                           "TonestackModelFenderHotRodDeville",
                                           "TonestackModelFenderTwin",
                                           "TonestackModelHiwattCustom100DR103",
                                           "TonestackModelMarshallJTM45",
                                           "TonestackModelMarshallSL100",
                                           "TonestackModelMesaDualRectifier2ChOrange",
                                           "TonestackModelMesaDualRectifier2ChRed",
                                           "TonestackModelEarthQuakerDevicesPlumes",
                                           "TonestackModelKlonCentaur",
                                           "TonestackModelTCIntegratedPreamp",
                                           "TonestackModelTech21BassDriverDI" };
    // The channels get different noise, so the two sides do not simply repeat each other.
    const auto left = Ferrox::test::noise(128, 13, 0.5);
    const auto right = Ferrox::test::noise(128, 14, 0.5);
    std::vector<double> outL(128), outR(128);
    for (const char* name : names)
    {
        set("TonestackModel", Variant(name));
        // Going from 1 to 0 sends the knobs across their full range, the hardest case for a
        // gliding filter. The player is not reset between names, so each stack also has to cope
        // with the state and knob positions left by the one before.
        for (const float knob : { 1.0f, 0.0f, 0.5f })
        {
            // Middle moves against the others: knob 1 gives 1, 0, 1, 1 and knob 0 gives 0, 1, 0,
            // 0.
            setKnobs(knob, 1.0f - knob, knob, knob);
            double peak = 0.0, lastPeak = 0.0, energy = 0.0;
            // 40 blocks of 128 are 5120 samples, about 116 ms at 44.1 kHz.
            for (int block = 0; block < 40; ++block) // the whole glide and its settling
            {
                player.processStereo(left.data(), right.data(), outL.data(), outR.data(), 128);
                // Cleared for each block, so after the loop it holds the level of the last block
                // alone, while peak keeps the overshoot of the whole glide.
                lastPeak = 0.0;
                for (std::size_t i = 0; i < outL.size(); ++i)
                {
                    // Has to come before the maximum: comparisons with NaN are false, so std::max
                    // could drop one silently.
                    ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << name << " at " << knob;
                    lastPeak = std::max({ lastPeak, std::abs(outL[i]), std::abs(outR[i]) });
                    energy += outL[i] * outL[i];
                }
                peak = std::max(peak, lastPeak);
            }
            // The loudest stack (the preamp pedal's, about +30 dB with every knob up) settles near 15; a glide
            // across its range overshoots to about 50. An unstable design grows far beyond both.
            EXPECT_LT(peak, 100.0) << name << " at " << knob;
            EXPECT_LT(lastPeak, 20.0) << name << " at " << knob;
            // Knob 0 also turns the volume to 0, where silence is correct, so a minimum energy is
            // asked for only in the middle position.
            if (knob == 0.5f)
            {
                EXPECT_GT(energy, 1e-6) << name; // the tone section passes the trace
            }
        }
    }
}

TEST_F(NeuralTraceDefaultStagesPlayer, StereoBlocksAllocateNothingWhileKnobsGlideAndTheMicrophoneMoves)
{
    set("NamModelData", Variant(modelAt(48000.0))); // through the resampling stage
    // The buffers serve as input and output, so each block processes the result of the one before.
    auto left = Ferrox::test::noise(128, 15);
    auto right = Ferrox::test::noise(128, 16);
    player.processStereo(left.data(), right.data(), left.data(), right.data(), 128); // takes the convolvers over
    for (const char* name : { "VoxAC30", "SoldanoSLO100", "XoticBBPreamp", "TonestackModelKlonCentaur" })
    {
        set("TonestackModel", Variant(name));
        setKnobs(0.9f, 0.1f, 0.2f, 0.8f);
        ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::cabMicXParameter, 0.3f));
        ASSERT_TRUE(player.setParameterValue(NeuralTracePlayer::powerAmpPresenceParameter, 0.9f));
        // Starts counting after the metadata and the knobs are set: choosing a stack may allocate,
        // but the audio calls that follow may not.
        Ferrox::test::AllocationCounter counter;
        for (int block = 0; block < 8; ++block)
            player.processStereo(left.data(), right.data(), left.data(), right.data(), 128);
        // The mono path is counted too, straight after stereo use of the same player.
        player.process(left.data(), left.data(), 128);
        EXPECT_EQ(counter.getNumAllocations(), 0) << name;
    }
    // One look at the end is enough for the in-place chain, as a NaN from an earlier block would
    // be fed back into the later ones.
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](double v) { return std::isfinite(v); }));
}

TEST_F(NeuralTraceDefaultStagesPlayer, StacksWithoutVolumeFollowTheKneeLaw)
{
    // Klon: the stack has no volume; the player scales after it by the knee law.
    EXPECT_DOUBLE_EQ(NeuralTracePlayer::volumeLaw(0.0), 0.0);
    // The law has its knee at 0.5. Below it the gain is 0.4 v, so 0.25 gives 0.1; above it the
    // gain is 0.2 + 1.6 (v - 0.5), so 0.75 gives 0.6 and 1.0 gives 1.0.
    EXPECT_DOUBLE_EQ(NeuralTracePlayer::volumeLaw(0.25), 0.1);
    EXPECT_DOUBLE_EQ(NeuralTracePlayer::volumeLaw(0.5), 0.2);
    EXPECT_DOUBLE_EQ(NeuralTracePlayer::volumeLaw(0.75), 0.6);
    EXPECT_DOUBLE_EQ(NeuralTracePlayer::volumeLaw(1.0), 1.0);
}

//==============================================================================
// Delay of a low tone through the stage, from its phase: y = sin(w (n - d)).
double phaseDelay(Ferrox::NeuralTraceModelStage& stage, double hostRate)
{
    constexpr double toneHz = 150.0;
    const auto length = static_cast<std::size_t>(hostRate); // one second
    auto signal = Ferrox::test::sine(length, toneHz, hostRate, 0.5);
    // Works in place in blocks of 128. The last one may be shorter: 44100 samples leave 68 after
    // 344 full blocks.
    for (std::size_t start = 0; start < length; start += 128)
        EXPECT_TRUE(stage.process(0, signal.data() + start, signal.data() + start,
                                  static_cast<int>(std::min<std::size_t>(128, length - start))));
    const double w = 2.0 * std::numbers::pi * toneHz / hostRate;
    double s = 0.0, c = 0.0;
    // The second half holds 0.5 s, or 75 whole cycles of 150 Hz, so the sine and cosine products
    // do not leak into each other.
    for (std::size_t n = length / 2; n < length; ++n) // past the start-up
    {
        s += signal[n] * std::sin(w * static_cast<double>(n));
        c += signal[n] * std::cos(w * static_cast<double>(n));
    }
    // The sums are proportional to cos(w d) and -sin(w d), so atan2 returns w d and the amplitude
    // cancels out. The result is unique only up to half a period, which is 147 samples at 44.1 kHz
    // and about 107 at 32 kHz; a longer delay would come out wrong.
    return std::atan2(-c, s) / w;
}

class NeuralTraceStageLatency : public testing::TestWithParam<double>
{
};

// Compares the latency the stage reports with one measured from a tone sent through it. A wrong
// report would leave the host's delay compensation off by the difference.
TEST_P(NeuralTraceStageLatency, MatchesTheDelayTheResampledSignalShows)
{
    const double hostRate = GetParam();
    Ferrox::NeuralTraceModelStage stage; // no model: the input goes through both resamplers at 48 kHz
    ASSERT_TRUE(stage.setBlockSize(128).ok);
    ASSERT_TRUE(stage.setHostRate(hostRate).ok);
    ASSERT_TRUE(stage.isResampling());
    // Rules out a report of zero or nearly zero before the close comparison.
    EXPECT_GT(stage.getLatencySamples(), 10.0f);
    // 0.05 of a sample means that the fractional part of the resampling delay has to be reported
    // as well, not a rounded count.
    EXPECT_NEAR(stage.getLatencySamples(), phaseDelay(stage, hostRate), 0.05);
}

// Rates on both sides of the stage's 48 kHz, so raising and lowering the rate are both measured.
// The cast to int keeps the decimal point out of the test name, where it is not allowed.
INSTANTIATE_TEST_SUITE_P(HostRates, NeuralTraceStageLatency, testing::Values(44100.0, 32000.0, 88200.0, 96000.0),
                         [](const auto& row) { return std::to_string(static_cast<int>(row.param)); });

TEST_F(NeuralTraceDefaultStagesPlayer, ReportsTheResamplingDelayAsItsLatency)
{
    EXPECT_EQ(player.getLatency(), 0.0f); // no model: bypassed
    set("NamModelData", Variant(modelAt(44100.0)));
    // The model matches the host rate, so there are no resamplers and the latency must be exactly
    // 0.
    EXPECT_EQ(player.getLatency(), 0.0f);
    set("NamModelData", Variant(modelAt(48000.0)));
    const float latency = player.getLatency();
    EXPECT_GT(latency, 10.0f);
    // The model stage accounts for all of it: tone stack, power amp and cabinet add nothing to the
    // reported figure.
    EXPECT_EQ(latency, player.getModelStage().getLatencySamples());
    player.setMaximumBlockSize(512);
    EXPECT_EQ(player.getLatency(), latency); // the block size does not move it
}

} // namespace
