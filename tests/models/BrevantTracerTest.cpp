/*
 * Exercises a complete stereo amp chain from outside: parameters and metadata are set on it, a
 * block is run where a change waits for one, and the cores, players, cabinets and equalisers are
 * then read back. A shared fixture holds a chain at 44.1 kHz, and derived fixtures add recordings
 * on disk or case tables. One function lists where a parameter must arrive, and one test walks the
 * parameters through it. The later tests render audio to check loop playback, levels across sample
 * rates, finite output and processing without allocation.
 */
#include "models/chains/BrevantTracer.h"

#include "dsp/cabinet/BrevantIRConvolver.h"
#include "dsp/cabinet/BrevantIRPostProcessor.h"
#include "dsp/cabinet/BrevantIRPostProcessorV2.h"
#include "dsp/resampling/AudioPlayerMono.h"
#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"
#include "models/cabinets/Orlune.h"
#include "models/cabinets/Orlune4.h"
#include "models/cabinets/Orlune4CabinetHandler.h"
#include "models/cabinets/Talwer.h"
#include "models/chains/BrevantCore.h"
#include "models/chains/BrevantEq.h"
#include "models/neural/NeuralTracePlayer.h"
#include "models/pedals/EffectPedals.h"

#include "NeuralTraceFixtures.h"
#include "TracerFixtures.h"
#include "cabinets/CabinetWavFiles.h"
#include "core/Base64.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace Ferrox;
using namespace Ferrox::tracer;

namespace
{
// The fixture's chain is prepared for this many frames and is not handed a longer block. The cores
// must be prepared for it times the oversampling factor, so for 512 frames at factor 4.
constexpr int blockSize = 128;

// Converts decibels to an amplitude factor, hence the division by 20 and not 10: -9 dB gives about
// 0.355.
double gainOfDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

// Asks for the type before taking the string reference, so a key that holds a number yields a
// default String and the comparison fails in the ordinary way.
String textMetadata(const BrevantTracer& chain, const char* key)
{
    const auto& value = chain.getMetadata(String(key));
    return value.isString() ? value.getStringReference() : String();
}

//==============================================================================
struct FactorRow
{
    const char* name;
    float rate;
    int factor;
};

class TracerOversamplingFactorTest : public testing::TestWithParam<FactorRow>
{
};

// The rows fit a target of 176400 Hz: the rate is divided into it, rounded up to a power of two
// and capped. 11025 Hz would need 16 and is held at 8, 88200 Hz needs exactly 2, and rates from
// 176400 Hz up need no oversampling. A rate of zero must return 0.
TEST_P(TracerOversamplingFactorTest, IsTheNextPowerOfTwoAtMostEight)
{
    EXPECT_EQ(BrevantTracer::oversamplingFactorForRate(GetParam().rate), GetParam().factor);
}

// 32 and 40 kHz ask for 6 and 5 and get 8; 64 kHz asks for 3 and gets 4.
INSTANTIATE_TEST_SUITE_P(Rates, TracerOversamplingFactorTest,
                         testing::Values(FactorRow { "At11025", 11025.0f, 8 }, FactorRow { "At16000", 16000.0f, 8 },
                                         FactorRow { "At22050", 22050.0f, 8 }, FactorRow { "At24000", 24000.0f, 8 },
                                         FactorRow { "At32000", 32000.0f, 8 }, FactorRow { "At40000", 40000.0f, 8 },
                                         FactorRow { "At44100", 44100.0f, 4 }, FactorRow { "At48000", 48000.0f, 4 },
                                         FactorRow { "At64000", 64000.0f, 4 }, FactorRow { "At88200", 88200.0f, 2 },
                                         FactorRow { "At96000", 96000.0f, 2 }, FactorRow { "At176400", 176400.0f, 1 },
                                         FactorRow { "At192000", 192000.0f, 1 }, FactorRow { "AtZero", 0.0f, 0 }),
                         rowName);

//==============================================================================
struct TracerTest : testing::Test
{
    // Runs for each test on a newly built chain, so a test may leave parameters, modes and files
    // changed without disturbing the next one.
    TracerTest() { chain.setMaximumBlockSize(blockSize); }

    // Lets changes that wait for the next block take effect. The buffers start silent and are
    // processed in place without being refilled, so with a count above one the second block
    // receives the output of the first.
    void processBlocks(int count)
    {
        std::vector<double> left(blockSize, 0.0), right(blockSize, 0.0);
        for (int b = 0; b < count; ++b)
            chain.processStereo(left.data(), right.data(), left.data(), right.data(), blockSize);
    }

    BrevantTracer chain { "Brevant Tracer", 44100.0f };
};

TEST_F(TracerTest, CoresRunAtTheRateTheOversamplerRunsThem)
{
    EXPECT_EQ(chain.getOversamplingFactor(), 4);
    EXPECT_FLOAT_EQ(chain.getCore(0).getSampleRate(), 176400.0f);

    // One chain goes through all these rates in turn, so the test also covers moving from one
    // factor to another, down from 8 to 1 and finally up again to 4.
    for (const auto& [rate, factor] :
         { std::pair { 32000.0f, 8 }, std::pair { 40000.0f, 8 }, std::pair { 64000.0f, 4 }, std::pair { 96000.0f, 2 },
           std::pair { 192000.0f, 1 }, std::pair { 48000.0f, 4 } })
    {
        SCOPED_TRACE(rate);
        chain.setSampleRate(rate);
        EXPECT_EQ(chain.getOversamplingFactor(), factor);
        for (int core = 0; core < 2; ++core)
        {
            EXPECT_FLOAT_EQ(chain.getCore(core).getSampleRate(), rate * static_cast<float>(factor));
            // The cores see the oversampled block: at 32 kHz that is 128 * 8 = 1024 frames. A core
            // prepared only for the outer block size would be handed more than it was told to
            // expect.
            EXPECT_EQ(chain.getCore(core).getMaximumBlockSize(), blockSize * factor);
        }
        // The amp player, the cabinets and the recording players sit outside the oversampled part,
        // so they must stay at the chain's own rate whatever the factor is.
        EXPECT_FLOAT_EQ(chain.getAmpPlayer().getSampleRate(), rate);
        EXPECT_FLOAT_EQ(chain.getInternalCabinet(1).getSampleRate(), rate);
        EXPECT_FLOAT_EQ(chain.getPlayer(BrevantTracer::referenceRecording).getSampleRate(), rate);
    }
}

TEST_F(TracerTest, ConstructionAppliesTheDefaults)
{
    ASSERT_EQ(chain.getNumParameters(), 151);
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(chain.getParameter(row.index)->name, String(row.name));
        EXPECT_FLOAT_EQ(chain.getParameterValue(row.index), row.defaultValue);
    }
    // These two indices have no name in the table and are called after their own number, with a
    // value of 0.5. Index 9 has no destination, but 103 does: it is passed on to the cores' tone
    // stacks.
    for (const int placeholder : { 9, 103 })
    {
        EXPECT_EQ(chain.getParameter(placeholder)->name, String("Parameter ") + String(placeholder, "%d"));
        EXPECT_FLOAT_EQ(chain.getParameterValue(placeholder), 0.5f);
    }
    EXPECT_FLOAT_EQ(chain.getParameterRange(referenceLevelIndex).start, -18.0f);
    EXPECT_FLOAT_EQ(chain.getParameterRange(directOutputLevelIndex).end, 18.0f);
    EXPECT_FLOAT_EQ(chain.getParameterRange(directInputLevelIndex).end, 1.0f);

    // The circuit amp: both cores' pre EQ and amp section on, the amp player off; index 103 reached the stacks.
    for (int core = 0; core < 2; ++core)
    {
        EXPECT_FLOAT_EQ(chain.getCore(core).getParameterValue(2), 1.0f);
        EXPECT_TRUE(chain.getCore(core).isAmpSectionOn());
        // This 0.5 is the value of index 103, read from the stack's target and not from the core's
        // parameter, so it shows that the default travelled the whole way during construction.
        EXPECT_FLOAT_EQ(chain.getCore(core).getFMVStack().getTarget(4), 0.5f);
        EXPECT_EQ(chain.getCore(core).getPreampIndex(), 3);
        EXPECT_EQ(chain.getCore(core).getStackType(), 0);
        EXPECT_EQ(chain.getCore(core).getStackId(), 1);
        EXPECT_EQ(chain.getCore(core).getPoweramp().getTubeType(), 0);
    }
    EXPECT_FLOAT_EQ(chain.getAmpPlayer().getParameterValue(0), 0.0f);
    // The stack type and id are known as soon as the model is chosen, but the filter takes over
    // its variant while processing, so one block has to run before it can be read.
    processBlocks(1);
    EXPECT_EQ(chain.getCore(0).getFMVStack().getFilter().getVariant(), 1);

    EXPECT_EQ(chain.getOutputMode(), BrevantTracer::streamOutput);
    EXPECT_DOUBLE_EQ(chain.getReferenceGain(), 1.0);
    EXPECT_DOUBLE_EQ(chain.getDirectInputGain(), 1.0);
    EXPECT_DOUBLE_EQ(chain.getDirectOutputGain(), 1.0);

    EXPECT_EQ(chain.getStompPlayer(1).getName(), String("Neural Tracer Stomp 2 Player"));
    EXPECT_EQ(chain.getStompPlayer(2).getMetadata(String("TraceType")).getStringReference(), String("Stomp"));
    EXPECT_EQ(chain.getAmpPlayer().getName(), String("Neural Tracer Amp Player"));
    ASSERT_NE(chain.getOctaver(1), nullptr);
    EXPECT_EQ(chain.getOctaver(1)->getMetadata(String("Algorithm")).getStringReference(), String("VuvavEzev LQ / LL"));
    EXPECT_EQ(chain.getOctaver(0)->getDefaultProgram().getMetadata(String("Algorithm")).getStringReference(),
              String("VuvavEzev LQ / LL"));

    // The circuit amp's cabinet runs, the neural amp's does not.
    EXPECT_EQ(chain.getMatchingEq(0).getProcessingState(), AudioProcessor::Active);
    EXPECT_EQ(chain.getInternalCabinet(1).getProcessingState(), AudioProcessor::Active);
    EXPECT_EQ(chain.getExternalCabinet(0).getProcessingState(), AudioProcessor::Bypassed);
}

TEST_F(TracerTest, MetadataKeysAreRegisteredWithTheirDefaults)
{
    int count = 0;
    // Counting the entries catches a key that is registered but absent from the table; the loop
    // below can only find keys that are missing or have a wrong default.
    chain.getCurrentProgram().getMetadataMap().forEachEntry([&count](const auto&) { ++count; });
    EXPECT_EQ(count, 27);
    for (const auto& row : metadataTable)
    {
        const auto& value = chain.getMetadata(String(row.key));
        // A null text marks a row whose default is a number, so each row is compared with the
        // accessor that fits its type.
        if (row.defaultText != nullptr)
            EXPECT_EQ(value.getStringReference(), String(row.defaultText)) << row.key;
        else
            EXPECT_DOUBLE_EQ(value.getDouble(), row.defaultNumber) << row.key;
    }
}

//==============================================================================
// Every chain parameter, set to 0.25, and where it must arrive.
struct Reach
{
    std::string what;
    // A function and not a value, because the list is built before the parameter is set. It is
    // called after the change and a block have gone through, and for the loop region it runs a
    // further block itself.
    std::function<double(BrevantTracer&)> read;
    double expected;
};

// Builds the list of destinations for one parameter index. The long else-if chain picks the main
// group, and the separate checks after it add to that list: the first cabinet's microphone
// position reaches the amp player, the internal cabinets and the external ones. Several expected
// numbers are written out for v = 0.25, so another value would need new ones. An index that
// matches nothing returns an empty list.
std::vector<Reach> reachesOf(int index, float v)
{
    std::vector<Reach> r;
    const auto add = [&r](std::string what, std::function<double(BrevantTracer&)> read, double expected) {
        r.push_back({ std::move(what), std::move(read), expected });
    };
    // Turns a way of finding a component into a function that reads one of its parameters. Both
    // captures are by value because the result is stored and called after this function has
    // returned; a reference to a local here would dangle.
    const auto parameterOf = [](auto member, int target)
    { return [member, target](BrevantTracer& c) { return double(member(c).getParameterValue(target)); }; };
    // Adds one row for each stereo channel, with the channel in the label so that a failure names
    // the side. The accessors spell out a reference return type, since a plain lambda would deduce
    // a value and try to copy the component.
    const auto pair = [&](const char* what, auto member, int target)
    {
        for (int ch = 0; ch < 2; ++ch)
            add(std::string(what) + (ch == 0 ? " L" : " R"),
                parameterOf([member, ch](BrevantTracer& c) -> ProgrammableComponent& { return member(c, ch); }, target),
                v);
    };
    const auto cores = [&](int target)
    {
        pair(
            "core", [](BrevantTracer& c, int ch) -> ProgrammableComponent& { return c.getCore(ch); }, target);
    };
    const auto ampPlayer = [&](int target)
    {
        add("amp player",
            parameterOf([](BrevantTracer& c) -> ProgrammableComponent& { return c.getAmpPlayer(); }, target), v);
    };
    // Each path of an external cabinet has two engines, and a parameter must reach both whichever
    // one is active, so that switching the source does not bring back an old setting. A negative
    // file parameter means that the file engine has no such control.
    const auto external = [&](int path, int engineParameter, int fileParameter)
    {
        pair(
            "external engine",
            [path](BrevantTracer& c, int ch) -> ProgrammableComponent& { return c.getExternalCabinetEngine(ch, path); },
            engineParameter);
        if (fileParameter >= 0)
            pair(
                "external file engine",
                [path](BrevantTracer& c, int ch) -> ProgrammableComponent&
                { return c.getExternalCabinetFileEngine(ch, path); },
                fileParameter);
    };
    const auto internal = [&](int engineParameter)
    {
        pair(
            "internal cabinet engine",
            [](BrevantTracer& c, int ch) -> ProgrammableComponent& { return c.getInternalCabinet(ch).getEngine(); },
            engineParameter);
    };

    // A section switch does not hand its number to the pedals: 0.25 has to turn up as a changed
    // state in them, while the cores receive the value itself as parameter 1. The stomp players
    // are three slots and not a stereo pair, hence the separate loop.
    if (index == stompsStatusIndex)
    {
        cores(1);
        for (int ch = 0; ch < 2; ++ch)
        {
            add(
                "octaver state", [ch](BrevantTracer& c) { return double(c.getOctaver(ch)->getState()); }, 11);
            add(
                "volume state", [ch](BrevantTracer& c) { return double(c.getVolumePedal(ch).getState()); }, 11);
            add(
                "wah state", [ch](BrevantTracer& c) { return double(c.getWah(ch).getState()); }, 11);
            add(
                "compressor state", [ch](BrevantTracer& c) { return double(c.getCompressor(ch).getState()); }, 11);
        }
        for (int k = 0; k < 3; ++k)
            add(
                "stomp player state", [k](BrevantTracer& c) { return double(c.getStompPlayer(k).getState()); }, 11);
    }
    else if (index >= preEqStatusIndex && index <= amplifierStatusIndex)
    {
        cores(index);
    }
    else if (index == cabinetStatusIndex)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            add(
                "matching EQ state",
                [ch](BrevantTracer& c) { return double(c.getMatchingEq(ch).getProcessingState()); }, 11);
            add(
                "internal cabinet state",
                [ch](BrevantTracer& c) { return double(c.getInternalCabinet(ch).getProcessingState()); }, 11);
        }
    }
    else if (index == postEqStatusIndex || (index >= postEqFirstIndex && index <= 144))
    {
        // Slot 0 of the post EQ is its on/off switch, so the remaining parameters are shifted by
        // one: the first post EQ index lands on 1, the next one on 2.
        pair(
            "post EQ", [](BrevantTracer& c, int ch) -> ProgrammableComponent& { return c.getPostEq(ch); },
            index == postEqStatusIndex ? 0 : index - postEqFirstIndex + 1);
    }
    else if (index >= 10 && index <= 14)
    {
        pair(
            "octaver", [](BrevantTracer& c, int ch) -> ProgrammableComponent& { return *c.getOctaver(ch); },
            index - 10);
    }
    else if (index >= 15 && index <= 16)
    {
        pair(
            "volume", [](BrevantTracer& c, int ch) -> ProgrammableComponent& { return c.getVolumePedal(ch); },
            index - 15);
    }
    else if (index >= 17 && index <= 19)
    {
        pair(
            "wah", [](BrevantTracer& c, int ch) -> ProgrammableComponent& { return c.getWah(ch); }, index - 17);
    }
    else if (index >= 20 && index <= 25)
    {
        pair(
            "compressor", [](BrevantTracer& c, int ch) -> ProgrammableComponent& { return c.getCompressor(ch); },
            index - 20);
    }
    else if (index >= 26 && index <= 43)
    {
        // Three stomp slots have six parameters each, and the players number them in a different
        // order. Index 33 gives slot 1, position 1 and target 1; index 29 gives slot 0, position 3
        // and target 5.
        const int slot = (index - 26) / 6;
        const int targets[] = { 0, 1, 2, 5, 3, 4 };
        add("stomp player",
            parameterOf([slot](BrevantTracer& c) -> ProgrammableComponent& { return c.getStompPlayer(slot); },
                        targets[(index - 26) % 6]),
            v);
    }
    else if (index >= 44 && index <= 109)
    {
        // The core parameters normally follow at index - 37, so 44 becomes 7. The nine indices
        // listed here use the same range, 32 to 40, but in another order: 70 goes to 40 where the
        // plain shift would give 33. A change to either numbering has to be repeated in this
        // table.
        const int fuzzTargets[] = { 32, 40, 34, 38, 39, 36, 35, 37, 33 }; // 69 .. 77
        cores(index >= 69 && index <= 77 ? fuzzTargets[index - 69] : index - 37);
        // These amp controls serve both amps, so the amp player gets them in addition to the
        // cores. An entry of -1 means the player has no counterpart: index 103 reaches only the
        // cores, as parameter 66, while 102 also sets the player's parameter 2.
        const int playerTargets[] = { 1, 3, 4, 5, 2, -1, 6, 7, -1, -1, 8 }; // 98 .. 108
        if (index >= 98 && index <= 108 && playerTargets[index - 98] >= 0)
            ampPlayer(playerTargets[index - 98]);
    }
    else if (index == ampStatusIndex)
    {
        // The player gets a switched value, so 0.25 arrives as 0 and not as 0.25. The caller must
        // have chosen the neural amp first: with the circuit amp this parameter is 0 anyway, and
        // the row would prove nothing.
        add(
            "amp player status (neural amp)",
            [](BrevantTracer& c) { return double(c.getAmpPlayer().getParameterValue(0)); }, 0.0);
    }
    else if (index >= cabMicXIndex && index <= cabLowPassIndex)
    {
        // The cabinet controls are counted from the microphone X position. The amp player takes
        // them in the same order from its parameter 9 on, so relative 3 becomes 12. On the
        // internal cabinet that fourth control is the mix of the cabinet itself and not an engine
        // parameter, which is why its table entry is -1 and is not used.
        const int relative = index - cabMicXIndex;
        ampPlayer(9 + relative);
        const int orlune[] = { Orlune::xParameter,         Orlune::yParameter,        Orlune::zParameter,      -1,
                               Orlune::resonanceParameter, Orlune::highPassParameter, Orlune::lowPassParameter };
        if (relative == 3)
            for (int ch = 0; ch < 2; ++ch)
                add(
                    "internal cabinet mix",
                    [ch](BrevantTracer& c) { return double(c.getInternalCabinet(ch).getMix()); }, v);
        else
            internal(orlune[relative]);
    }
    // Not an else branch, because the first cabinet's controls were partly handled above and need
    // the external rows as well. The status index is kept out: the nine-entry tables below have no
    // place for a switch, and it gets its own row further down.
    if (index >= cabMicXIndex && index <= cab2PhaseIndex && index != cabStatusIndex)
    {
        const int path = index >= cab2MicXIndex ? 1 : 0;
        const int relative = index - (path == 1 ? cab2MicXIndex : cabMicXIndex);
        const int engine[] = { Orlune4::xParameter,       Orlune4::yParameter,         Orlune4::zParameter,
                               Orlune4::wParameter,       Orlune4::resonanceParameter, Orlune4::highPassParameter,
                               Orlune4::lowPassParameter, Orlune4::levelParameter,     Orlune4::phaseParameter };
        // Must stay in step with the engine table above, entry by entry. The first four are -1
        // because the file engine offers no microphone position; from the resonance on, both kinds
        // of engine have a matching control.
        const int file[] = { -1,
                             -1,
                             -1,
                             -1,
                             Talwer<float, 1, 1>::resonanceParameter,
                             Talwer<float, 1, 1>::highPassParameter,
                             Talwer<float, 1, 1>::lowPassParameter,
                             Talwer<float, 1, 1>::inputLevelParameter,
                             Talwer<float, 1, 1>::phaseParameter };
        external(path, engine[relative], file[relative]);
    }
    if (index == cabStatusIndex || index == cab2StatusIndex)
    {
        // Each status switches one path in both channels. The read gives 1 or 0, and 0.25 counts
        // as off, so 0 is expected on either path.
        const int path = index == cabStatusIndex ? 0 : 1;
        for (int ch = 0; ch < 2; ++ch)
            add(
                "external cabinet path enabled",
                [ch, path](BrevantTracer& c) { return c.getExternalCabinet(ch).isSlotEnabled(path) ? 1.0 : 0.0; }, 0.0);
    }
    if (index == cabsBalanceIndex)
        for (int ch = 0; ch < 2; ++ch)
            add(
                "external cabinet mix", [ch](BrevantTracer& c) { return double(c.getExternalCabinet(ch).getMix()); },
                v);

    // The region reaches the players at the next loop block: 1000 ms long, so 0.25 is 250 ms.
    const auto region = [](bool start)
    {
        // The read itself runs a mono block, since the players take a new region over only while a
        // loop mode is processing. The caller therefore has to select a loop mode and give the
        // players a length. At 44.1 kHz the 250 ms become 11025 samples.
        return [start](BrevantTracer& c)
        {
            std::vector<double> block(blockSize);
            c.process(block.data(), block.data(), blockSize);
            const auto& player = c.getPlayer(BrevantTracer::directRecording);
            return double(start ? player.getStartSamples() : player.getEndSamples());
        };
    };
    switch (index)
    {
        case regionStartIndex:
            add("region start", region(true), 11025.0);
            break;
        case regionEndIndex:
            add("region end", region(false), 11025.0);
            break;
        case referenceLevelIndex:
            // The level spans -18 to +18 dB, so 0.25 is -18 + 0.25 * 36 = -9 dB, a gain of about
            // 0.355.
            add(
                "reference gain", [](BrevantTracer& c) { return c.getReferenceGain(); }, gainOfDb(-9.0));
            break;
        case directInputLevelIndex:
            // This level is not mapped over decibels like the other two: 0.25 must give a plain
            // gain of 0.5.
            add(
                "direct input gain", [](BrevantTracer& c) { return c.getDirectInputGain(); }, 0.5);
            break;
        case directOutputLevelIndex:
            add(
                "direct output gain", [](BrevantTracer& c) { return c.getDirectOutputGain(); }, gainOfDb(-9.0));
            break;
        case noiseGateThresholdIndex:
            // One threshold feeds the gates of the amp player and of the three stomp players,
            // which all keep it as parameter 16.
            ampPlayer(16);
            for (int k = 0; k < 3; ++k)
                add("stomp player gate",
                    parameterOf([k](BrevantTracer& c) -> ProgrammableComponent& { return c.getStompPlayer(k); }, 16),
                    v);
            break;
        default:
            break;
    }
    return r;
}

TEST_F(TracerTest, EveryParameterReachesItsMembers)
{
    constexpr float v = 0.25f;
    // Loop-mode players for the region rows, and the neural amp for "AmpStatus".
    for (auto which : { BrevantTracer::directRecording, BrevantTracer::referenceRecording })
        chain.getPlayer(which).setLengthMs(1000.0);

    // Index 0 is left out of the walk. Index 103 is not skipped although it is only named after
    // its number, because it has a destination in the cores.
    for (int index = 1; index < numParameters; ++index)
    {
        if (index == 9)
            continue; // the placeholder goes nowhere
        SCOPED_TRACE(testing::Message() << "index " << index << " " << chain.getParameter(index)->name.toUTF8());
        const auto reaches = reachesOf(index, v);
        // Makes a parameter without any listed destination fail here; with an empty list the loop
        // below would check nothing and the index would pass unnoticed.
        ASSERT_FALSE(reaches.empty());

        const bool loop = index == regionStartIndex || index == regionEndIndex;
        if (loop)
        {
            // In stream mode the region would not be taken over by the players, so the two region
            // rows need a loop mode for as long as they are being checked.
            ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("LoopDirect")).ok);
        }
        if (index == ampStatusIndex)
        {
            ASSERT_TRUE(chain.setMetadata(String(Keys::playerAmpType), Variant(Values::neuralAmp)).ok);
        }

        const float before = chain.getParameterValue(index);
        ASSERT_TRUE(chain.setParameterValue(index, v));
        processBlocks(1); // what the switches choose follows at the next block
        for (const auto& reach : reaches)
            EXPECT_NEAR(reach.read(chain), reach.expected, 1e-6) << reach.what;
        // Restores the default before moving on. A section switch left at 0.25 would stay off and
        // change the states that later rows expect.
        ASSERT_TRUE(chain.setParameterValue(index, before));

        if (loop)
        {
            ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("Stream")).ok);
        }
        if (index == ampStatusIndex)
        {
            ASSERT_TRUE(chain.setMetadata(String(Keys::playerAmpType), Variant(Values::circuitAmp)).ok);
        }
    }
}

TEST_F(TracerTest, MicrophonePositionsTravelAsPairs)
{
    // Y is set before X on purpose. X and Y are handed on together, so the later X change must
    // carry the current Y of 0.75 and not put back its default. The second cabinet's pair must
    // keep its own Y of 0.5.
    chain.setParameterValue(cabMicYIndex, 0.75f);
    chain.setParameterValue(cabMicXIndex, 0.125f);
    chain.setParameterValue(cab2MicXIndex, 0.375f);

    EXPECT_FLOAT_EQ(chain.getInternalCabinet(1).getEngine().getParameterValue(Orlune::yParameter), 0.75f);
    EXPECT_FLOAT_EQ(chain.getExternalCabinetEngine(1, 0).getParameterValue(Orlune4::yParameter), 0.75f);
    EXPECT_FLOAT_EQ(chain.getExternalCabinetEngine(0, 1).getParameterValue(Orlune4::xParameter), 0.375f);
    EXPECT_FLOAT_EQ(chain.getExternalCabinetEngine(0, 1).getParameterValue(Orlune4::yParameter), 0.5f);
    // Cabinet 2 reaches only the external cabinets.
    EXPECT_FLOAT_EQ(chain.getInternalCabinet(0).getEngine().getParameterValue(Orlune::xParameter), 0.125f);
    EXPECT_FLOAT_EQ(chain.getAmpPlayer().getParameterValue(NeuralTracePlayer::cabMicXParameter), 0.125f);
}

TEST_F(TracerTest, LevelMappingsFollowTheirRanges)
{
    // The two ends of the -18 to +18 dB range: 10^(-18/20) is 0.1258925 and 10^(18/20) is
    // 7.943282.
    chain.setParameterValue(referenceLevelIndex, 0.0f);
    chain.setParameterValue(directOutputLevelIndex, 1.0f);
    EXPECT_NEAR(chain.getReferenceGain(), 0.1258925, 1e-6);
    EXPECT_NEAR(chain.getDirectOutputGain(), 7.943282, 1e-5);

    // "CabLevel" 0.5 is -18 dB on the external engines (-36 .. 0) and 0 dB on the file engines.
    EXPECT_FLOAT_EQ(chain.getExternalCabinetEngine(0, 0).getParameterValueInUnits(Orlune4::levelParameter), -18.0f);
    EXPECT_FLOAT_EQ(
        chain.getExternalCabinetFileEngine(1, 0).getParameterValueInUnits(Talwer<float, 1, 1>::inputLevelParameter),
        0.0f);
}

//==============================================================================
TEST_F(TracerTest, PreEqStatusIsHeldOffWhileTheNeuralAmpPlays)
{
    // With the circuit amp selected the switch reaches the cores at once, without a block in
    // between.
    chain.setParameterValue(preEqStatusIndex, 0.0f);
    EXPECT_FLOAT_EQ(chain.getCore(0).getParameterValue(2), 0.0f);
    EXPECT_EQ(chain.getVolumePedal(0).getState(), AudioProcessor::Active); // no stomp-section switch

    ASSERT_TRUE(chain.setMetadata(String(Keys::playerAmpType), Variant(Values::neuralAmp)).ok);
    // The switch is turned on while the neural amp plays. The cores must not get it yet, but the
    // chain has to remember it: after the return to the circuit amp they read 1.0 although the
    // parameter is not set again.
    chain.setParameterValue(preEqStatusIndex, 1.0f);
    processBlocks(1);
    EXPECT_FLOAT_EQ(chain.getCore(1).getParameterValue(2), 0.0f);
    EXPECT_FALSE(chain.getCore(1).isAmpSectionOn());
    EXPECT_FLOAT_EQ(chain.getAmpPlayer().getParameterValue(0), 1.0f);

    ASSERT_TRUE(chain.setMetadata(String(Keys::playerAmpType), Variant(Values::circuitAmp)).ok);
    processBlocks(1);
    EXPECT_FLOAT_EQ(chain.getCore(1).getParameterValue(2), 1.0f);
    EXPECT_TRUE(chain.getCore(1).isAmpSectionOn());
    EXPECT_FLOAT_EQ(chain.getAmpPlayer().getParameterValue(0), 0.0f);
}

TEST_F(TracerTest, AmplifierStatusIsReassertedByTheAmpTypeUpdate)
{
    chain.setParameterValue(amplifierStatusIndex, 0.0f);
    EXPECT_FALSE(chain.getCore(0).isAmpSectionOn());
    // Selects the amp type that is already in use. Even so this requests an update of the section
    // states, and at the next block the amp section is switched back on although its parameter was
    // last set to 0.
    ASSERT_TRUE(chain.setMetadata(String(Keys::playerAmpType), Variant(Values::circuitAmp)).ok);
    EXPECT_FALSE(chain.getCore(0).isAmpSectionOn()) << "the states follow at the next block";
    processBlocks(1);
    EXPECT_TRUE(chain.getCore(0).isAmpSectionOn());
}

struct CabinetCase
{
    const char* name;
    const char* ampType;
    const char* traceType;
    float cabinetStatus;
    float cab1Status;
    float cab2Status;
    // This and the next field are expected processing states, not inputs. The first covers the
    // matching EQ and the internal cabinet, which must agree; the second covers the external
    // cabinet.
    int circuitCabinets;
    int externalCabinets;
};

// The fixture already derives from testing::Test, so the parameter support comes from
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class TracerCabinetStateTest : public TracerTest, public testing::WithParamInterface<CabinetCase>
{
};

TEST_P(TracerCabinetStateTest, ChoosesWhichCabinetsRun)
{
    const auto& c = GetParam();
    ASSERT_TRUE(chain.setMetadata(String(Keys::ampTraceType), Variant(c.traceType)).ok);
    ASSERT_TRUE(chain.setMetadata(String(Keys::playerAmpType), Variant(c.ampType)).ok);
    chain.setParameterValue(cabinetStatusIndex, c.cabinetStatus);
    chain.setParameterValue(cabStatusIndex, c.cab1Status);
    chain.setParameterValue(cab2StatusIndex, c.cab2Status);
    // One block after all five settings is enough, and it is needed: the choice of cabinets is
    // made from their combination when processing starts.
    processBlocks(1);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(chain.getMatchingEq(ch).getProcessingState(), c.circuitCabinets);
        EXPECT_EQ(chain.getInternalCabinet(ch).getProcessingState(), c.circuitCabinets);
        EXPECT_EQ(chain.getExternalCabinet(ch).getProcessingState(), c.externalCabinets);
    }
}

constexpr int on = AudioProcessor::Active;
constexpr int off = AudioProcessor::Bypassed;
// With the circuit amp, the cabinet switch alone decides and the two path switches are ignored.
// With the neural amp the circuit's cabinets stay off, and the external ones run if the trace
// contains no cabinet and at least one path is on; the cabinet switch may then be 0, as in the
// fourth row. An unrecognised trace type must not start the external cabinets of a new chain.
INSTANTIATE_TEST_SUITE_P(
    Cases, TracerCabinetStateTest,
    testing::Values(CabinetCase { "CircuitAmp", Values::circuitAmp, "Amp", 1, 1, 1, on, off },
                    CabinetCase { "CircuitAmpCabinetOff", Values::circuitAmp, "Amp", 0, 1, 1, off, off },
                    CabinetCase { "NeuralTraceWithCabinet", Values::neuralAmp, "AmpCab", 1, 1, 1, off, off },
                    CabinetCase { "NeuralTraceWithoutCabinet", Values::neuralAmp, "Amp", 0, 1, 0, off, on },
                    CabinetCase { "NeuralStompAmpSecondCabOnly", Values::neuralAmp, "StompAmp", 1, 0, 1, off, on },
                    CabinetCase { "NeuralBothCabsOff", Values::neuralAmp, "Amp", 1, 0, 0, off, off },
                    CabinetCase { "UnknownTraceType", Values::neuralAmp, "Amplifier", 1, 1, 1, off, off }),
    rowName);

//==============================================================================
TEST_F(TracerTest, PreampModelsSelectTheirIndex)
{
    for (const auto& choice : preampTable)
    {
        // The preamp index is read straight after the metadata call, with no block between, so
        // both cores must take the model over immediately. This differs from the tone stack
        // variant tested next.
        ASSERT_TRUE(chain.setMetadata(String(Keys::preampModel), Variant(choice.name)).ok);
        EXPECT_EQ(chain.getCore(0).getPreampIndex(), choice.preampIndex) << choice.name;
        EXPECT_EQ(chain.getCore(1).getPreampIndex(), choice.preampIndex) << choice.name;
    }
    ASSERT_TRUE(chain.setMetadata(String(Keys::preampModel), Variant("Plexi")).ok);
    EXPECT_EQ(chain.getCore(0).getPreampIndex(), 10);
}

TEST_F(TracerTest, TonestackModelsSelectTypeIdAndVariant)
{
    const auto select = [this](const char* model)
    {
        ASSERT_TRUE(chain.setMetadata(String(Keys::tonestackModel), Variant(model)).ok);
        processBlocks(1); // the cores redesign the stack at their next block
    };

    select("VoxAC30");
    EXPECT_EQ(chain.getCore(1).getStackType(), 0);
    EXPECT_EQ(chain.getCore(1).getStackId(), 2);
    EXPECT_EQ(chain.getCore(1).getFMVStack().getFilter().getVariant(), 2);

    // This model changes only type and id. The FMV filter is then still at variant 2 from the
    // selection before it, so the order of these calls is part of the expectation; the next
    // selection shows that the variant can move again.
    select("Peavey5150"); // type and id only
    EXPECT_EQ(chain.getCore(0).getStackType(), 1);
    EXPECT_EQ(chain.getCore(0).getStackId(), 5);
    EXPECT_EQ(chain.getCore(0).getFMVStack().getFilter().getVariant(), 2);

    select("JCM800");
    EXPECT_EQ(chain.getCore(0).getFMVStack().getFilter().getVariant(), 1);

    select("AmpegSVT");
    EXPECT_EQ(chain.getCore(0).getStackType(), 2);
    EXPECT_EQ(chain.getCore(0).getStackId(), 8);
    // Stack type 2 is served by a different filter, so its variant is read from the Baxandall
    // stack and no longer from the FMV one.
    EXPECT_EQ(chain.getCore(0).getBaxandallStack().getFilter().getVariant(), 0);

    // An unrecognised name is still accepted as metadata, so the call succeeds, but type and id
    // stay as the previous selection left them.
    select("Nonsense");
    EXPECT_EQ(chain.getCore(0).getStackType(), 2);
    EXPECT_EQ(chain.getCore(0).getStackId(), 8);
}

TEST_F(TracerTest, PowerTubesModesAndUnknownValues)
{
    // The tube type is the position of the name in the table. The loop ends with type 4 selected,
    // and the name tried after it must leave that in place.
    for (int tube = 0; tube < 5; ++tube)
    {
        ASSERT_TRUE(chain.setMetadata(String(Keys::powerampTubes), Variant(powerTubeTable[std::size_t(tube)])).ok);
        EXPECT_EQ(chain.getCore(1).getPoweramp().getTubeType(), tube);
    }
    ASSERT_TRUE(chain.setMetadata(String(Keys::powerampTubes), Variant("6V6")).ok);
    EXPECT_EQ(chain.getCore(1).getPoweramp().getTubeType(), 4);

    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("LoopDirect")).ok);
    EXPECT_EQ(chain.getOutputMode(), BrevantTracer::loopDirectOutput);
    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("LoopReference")).ok);
    EXPECT_EQ(chain.getOutputMode(), BrevantTracer::loopReferenceOutput);
    // Accepted as metadata but matching no mode, so the output stays in the loop mode chosen just
    // before.
    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("Loop")).ok);
    EXPECT_EQ(chain.getOutputMode(), BrevantTracer::loopReferenceOutput);
}

TEST(TracerTonestackTranslationTest, FollowsTheTableAndFallsBackToVoxAC30)
{
    // The chain and the players use different names for the same tone stack, and the table pairs
    // them. A name that finds no entry must still give the player one it knows, hence the
    // fallback.
    for (const auto& row : tonestackTranslationTable)
        EXPECT_EQ(BrevantTracer::translateTonestackModelId(String(row.tracerId)), String(row.playerId)) << row.tracerId;
    EXPECT_EQ(BrevantTracer::translateTonestackModelId(String("NeuralTracerTonestackModelVoxAC30")), String("VoxAC30"));
    EXPECT_EQ(BrevantTracer::translateTonestackModelId(String("")), String("VoxAC30"));
    EXPECT_EQ(BrevantTracer::translateTonestackModelId(String()), String("VoxAC30"));
}

TEST_F(TracerTest, TraceKeysReachTheirPlayers)
{
    // The chain's key takes the chain's own model name, and the player must receive the translated
    // one, here with the maker's name in front. The stomp keys work per slot: setting the second
    // slot leaves the first at the fallback model.
    ASSERT_TRUE(chain.setMetadata(String(Keys::ampTonestackModel), Variant("NeuralTracerTonestackModelJCM800")).ok);
    EXPECT_EQ(chain.getAmpPlayer().getMetadata(String("TonestackModel")).getStringReference(),
              String("MarshallJCM800"));
    ASSERT_TRUE(chain.setMetadata(String(Keys::stomp2TonestackModel), Variant("NeuralTracerTonestackModelBossHM2")).ok);
    EXPECT_EQ(chain.getStompPlayer(1).getMetadata(String("TonestackModel")).getStringReference(), String("BossHM2"));
    EXPECT_EQ(chain.getStompPlayer(0).getMetadata(String("TonestackModel")).getStringReference(), String("VoxAC30"));

    ASSERT_TRUE(chain.setMetadata(String(Keys::ampTraceType), Variant("StompAmp")).ok);
    EXPECT_EQ(chain.getAmpPlayer().getMetadata(String("TraceType")).getStringReference(), String("StompAmp"));
    // The chain accepts the unknown type, but the player must keep the last valid one and not be
    // handed a text it cannot use.
    ASSERT_TRUE(chain.setMetadata(String(Keys::ampTraceType), Variant("Amplifier")).ok);
    EXPECT_EQ(chain.getAmpPlayer().getMetadata(String("TraceType")).getStringReference(), String("StompAmp"));

    // A single key for all the players: the amp player and the stomp players are given the same
    // factor.
    ASSERT_TRUE(chain.setMetadata(String(Keys::inputLevelScalingFactor), Variant(2.0)).ok);
    EXPECT_DOUBLE_EQ(chain.getAmpPlayer().getMetadata(String("InputLevelScalingFactor")).getDouble(), 2.0);
    EXPECT_DOUBLE_EQ(chain.getStompPlayer(2).getMetadata(String("InputLevelScalingFactor")).getDouble(), 2.0);

    ASSERT_TRUE(chain.setMetadata(String(Keys::stomp3CompensationSpectrum), Variant("")).ok);
    // The binder records which of the player's own keys a chain key is forwarded to. Asking for
    // the name checks the wiring without having to load model data.
    EXPECT_EQ(chain.getBinder(String("stomp3"))->getTargetName(String(Keys::stomp3ModelData)), String("NamModelData"));
    EXPECT_EQ(chain.getBinder(String("amp player"))->getTargetName(String(Keys::ampCompensationSpectrum)),
              String("CompensationSpectrum"));
}

TEST_F(TracerTest, CabinetSourceAndFileKeysReachBothExternalCabinets)
{
    // The second mode key concerns path 1 alone: its active engine becomes the file engine in both
    // channels, while path 0 stays on its microphone engine. The addresses are compared as
    // AudioProcessor pointers because the active engine is returned as that base type.
    ASSERT_TRUE(chain.setMetadata(String(Keys::ampCabIrMode2), Variant(Values::cabIrModeExternal)).ok);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(&chain.getExternalCabinet(ch).getActiveEngine(1),
                  static_cast<AudioProcessor*>(&chain.getExternalCabinetFileEngine(ch, 1)));
        EXPECT_EQ(&chain.getExternalCabinet(ch).getActiveEngine(0),
                  static_cast<AudioProcessor*>(&chain.getExternalCabinetEngine(ch, 0)));
    }
    // An unknown mode goes back to the microphone engine and does not keep the last choice, unlike
    // the model and trace type keys.
    ASSERT_TRUE(chain.setMetadata(String(Keys::ampCabIrMode2), Variant("Anything")).ok);
    EXPECT_EQ(&chain.getExternalCabinet(1).getActiveEngine(1),
              static_cast<AudioProcessor*>(&chain.getExternalCabinetEngine(1, 1)));

    test::TemporaryFolder folder;
    const auto path = folder.child("cab.wav");
    test::writeFloatWav(path, { 1.0f, 0.5f, 0.25f }, 1, 44100);
    (void)chain.setMetadata(String(Keys::ampExternalCabIr1), Variant(String(path.c_str())));
    // One key loads the file into path 0 of both channels. A non-empty prepared response shows
    // that the file was actually read and not just its name stored; path 1 must still be empty.
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(chain.getExternalCabinetFileEngine(ch, 0).getMetadata(String("IRPath0")).getStringReference(),
                  String(path.c_str()));
        EXPECT_FALSE(chain.getExternalCabinetFileEngine(ch, 0).getPreparedResponse().empty());
        EXPECT_TRUE(chain.getExternalCabinetFileEngine(ch, 1).getPreparedResponse().empty());
    }
}

TEST_F(TracerTest, InternalCabinetSetsReachOnePathOfBothExternalCabinets)
{
    using IRHandler = RadialIR4DCabinetProcessor::IRHandler;
    // The smallest useful grid: 2 * 1 * 2 * 2 = 8 positions of 16 samples each. The loops below
    // fill all eight, with an impulse of 0.5 as the response.
    auto grid = std::make_shared<IRHandler>(2, 1, 2, 2, 16, 44100.0f);
    std::vector<float> ir(16, 0.0f);
    ir[0] = 0.5f;
    for (int r = 0; r < 2; ++r)
        for (int z = 0; z < 2; ++z)
            for (int w = 0; w < 2; ++w)
                ASSERT_TRUE(grid->setOwnedResponse(ir.data(), 16, r, 0, z, w).ok);
    // Returns the response set one engine is using. The checks below compare identity and not
    // content, so they show that both channels share the given grid and that it was not copied.
    const auto handlerOf = [this](int ch, int path)
    { return chain.getExternalCabinetEngine(ch, path).getCore(0).getRadialProcessor().getHandler(); };

    chain.setInternalCabinet(1, grid);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(handlerOf(ch, 1), grid);
        EXPECT_NE(handlerOf(ch, 0), grid);
    }

    // A null set means going back to the shared one, so the path must not end up without
    // responses. The call after it uses path 2, while the valid ones are 0 and 1, and must leave
    // path 1 on that shared set.
    chain.setInternalCabinet(1, nullptr); // the process's current set
    EXPECT_EQ(handlerOf(0, 1), Orlune4CabinetHandler::getInstance().getCurrentHandler());
    chain.setInternalCabinet(2, grid); // no such path
    EXPECT_NE(handlerOf(1, 1), grid);
}

TEST_F(TracerTest, MatchingEqInstallsTheDecodedResponseOrClears)
{
    // The decoded data is a row of floats: the first is the response's sample rate and the rest
    // are its samples. These two floats therefore make a response of length 1 that holds 0.5 at 48
    // kHz.
    const float payload[] = { 48000.0f, 0.5f }; // a rate and one sample
    const auto text = Base64::encode(payload, sizeof(payload));
    ASSERT_TRUE(chain.setMetadata(String(Keys::matchingEq), Variant(String(text.get()))).ok);
    for (int ch = 0; ch < 2; ++ch)
    {
        ASSERT_EQ(chain.getMatchingEq(ch).getImpulseResponse().size(), 1u);
        EXPECT_FLOAT_EQ(chain.getMatchingEq(ch).getImpulseResponse()[0], 0.5f);
        EXPECT_FLOAT_EQ(chain.getMatchingEq(ch).getImpulseResponseSampleRate(), 48000.0f);
    }

    ASSERT_TRUE(chain.setMetadata(String(Keys::matchingEq), Variant("")).ok);
    // Clearing installs a response of 64 samples that starts with 1.0, so the equaliser is not
    // left with an empty one.
    EXPECT_EQ(chain.getMatchingEq(1).getImpulseResponse().size(), 64u);
    EXPECT_FLOAT_EQ(chain.getMatchingEq(1).getImpulseResponse()[0], 1.0f);

    // A rate with no sample after it is no usable response. It is treated like a cleared one and
    // does not produce a response of length zero.
    const float rateOnly[] = { 48000.0f };
    const auto shortText = Base64::encode(rateOnly, sizeof(rateOnly));
    ASSERT_TRUE(chain.setMetadata(String(Keys::matchingEq), Variant(String(shortText.get()))).ok);
    EXPECT_EQ(chain.getMatchingEq(0).getImpulseResponse().size(), 64u);
}

//==============================================================================
struct TracerRecordingTest : TracerTest
{
    // Writes 3 s at 44.1 kHz and 2 s at 48 kHz. The different lengths show which recording sets
    // the common length, and the different rates show that positions are counted at the chain's
    // rate and not at the file's.
    TracerRecordingTest()
    {
        const auto direct = test::guitarLikeSignal(3 * 44100, 44100.0f);
        test::writeFloatWav(directPath, std::vector<float>(direct.begin(), direct.end()), 1, 44100);
        std::vector<float> reference(2 * 48000);
        for (std::size_t i = 0; i < reference.size(); ++i)
            reference[i] = static_cast<float>(i % 480) / 480.0f - 0.5f; // a 100 Hz ramp
        test::writeFloatWav(referencePath, reference, 1, 48000);
    }

    // Has to be declared before the two paths: members are initialised in the order of
    // declaration, and both paths ask the folder for their names.
    test::TemporaryFolder folder;
    std::string directPath = folder.child("direct.wav");
    std::string referencePath = folder.child("reference.wav");
};

TEST_F(TracerRecordingTest, BothPlayersTakeTheLongerLengthAndTheRegion)
{
    // The region is set while no recording is loaded, so loading has to apply it. Both files come
    // later, and the second must not undo the region of the first.
    chain.setParameterValue(regionStartIndex, 0.25f);
    chain.setParameterValue(regionEndIndex, 0.75f);
    ASSERT_TRUE(chain.setMetadata(String(Keys::audioDirect), Variant(String(directPath.c_str()))).ok);
    ASSERT_TRUE(chain.setMetadata(String(Keys::audioReference), Variant(String(referencePath.c_str()))).ok);

    for (auto which : { BrevantTracer::directRecording, BrevantTracer::referenceRecording })
    {
        const auto& player = chain.getPlayer(which);
        // Both players report 3 * 44100 samples, although the reference lasts only 2 s. With a
        // common length, a region given as a fraction means the same moments in both: 0.25 of 3000
        // ms is 750 ms, or 33075 samples.
        EXPECT_EQ(player.getLengthSamples(), 132300); // 3000 ms
        EXPECT_EQ(player.getStartSamples(), 33075);   // 750 ms
        EXPECT_EQ(player.getEndSamples(), 99225);     // 2250 ms
        EXPECT_EQ(player.getCurrentPlayer().getPosition(), 33075);
    }
    EXPECT_EQ(chain.getState(), AudioProcessor::Active);

    // The reference loop starts at 750 ms of the reference, times the reference gain.
    chain.setParameterValue(referenceLevelIndex, 1.0f);
    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("LoopReference")).ok);
    std::vector<double> block(blockSize, 0.0);
    chain.process(block.data(), block.data(), blockSize);
    std::vector<double> expected(blockSize);
    // The expected block is rendered from a copy of the player, so the chain's own playing
    // position is not touched. The copy goes back to the start of the region because the chain has
    // already played one block.
    auto copy = chain.getPlayer(BrevantTracer::referenceRecording).getCurrentPlayer();
    copy.setPosition(33075);
    copy.render(expected.data(), blockSize);
    for (int i = 0; i < blockSize; ++i)
        EXPECT_NEAR(block[std::size_t(i)], 7.943282 * expected[std::size_t(i)], 1e-5);
}

TEST_F(TracerRecordingTest, AFileThatCannotBeOpenedIsRefusedAndChangesNothing)
{
    // A good recording is loaded first, so there is something to lose: the refused second file
    // must leave the common length at 132300 samples.
    ASSERT_TRUE(chain.setMetadata(String(Keys::audioDirect), Variant(String(directPath.c_str()))).ok);
    const auto missing = folder.child("missing.wav");
    const auto result = chain.setMetadata(String(Keys::audioReference), Variant(String(missing.c_str())));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, String("Error loading the file"));
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(textMetadata(chain, Keys::audioReference), String(""));
    EXPECT_EQ(chain.getPlayer(BrevantTracer::directRecording).getLengthSamples(), 132300);
    // The direct call has to refuse the file as well, not just the metadata key that leads to it.
    EXPECT_FALSE(chain.loadRecording(BrevantTracer::referenceRecording, String(missing.c_str())).ok);
}

TEST_F(TracerRecordingTest, StereoLoopPlaysTheMonoResultOnBothChannels)
{
    ASSERT_TRUE(chain.setMetadata(String(Keys::audioDirect), Variant(String(directPath.c_str()))).ok);
    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant("LoopDirect")).ok);
    // The two inputs differ in sign and size, so identical outputs show that the loop replaces the
    // input and that neither channel lets its own through. Processing is in place, so the inputs
    // are filled again after each block.
    std::vector<double> left(blockSize, 0.3), right(blockSize, -0.7);
    double energy = 0.0;
    for (int b = 0; b < 40; ++b)
    {
        chain.processStereo(left.data(), right.data(), left.data(), right.data(), blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_EQ(left[std::size_t(i)], right[std::size_t(i)]);
            energy += left[std::size_t(i)] * left[std::size_t(i)];
        }
        std::fill(left.begin(), left.end(), 0.3);
        std::fill(right.begin(), right.end(), -0.7);
    }
    // Two silent channels would be equal too; this makes sure that the recording was heard.
    EXPECT_GT(energy, 0.0);
}

TEST_F(TracerRecordingTest, LoopDirectLeavesTheStompTracesOut)
{
    BrevantTracer traced("Brevant Tracer", 44100.0f);
    traced.setMaximumBlockSize(blockSize);
    ASSERT_TRUE(traced.setMetadata(String(Keys::stomp1ModelData), Variant(String(test::smallModelText(3)))).ok);
    traced.setParameterValue(stomp1StatusIndex, 1.0f);
    // Checks that the trace is really active before anything is compared. An inactive trace would
    // make the two chains equal for the wrong reason.
    ASSERT_EQ(traced.getStompPlayer(0).getEffectiveState(), AudioProcessor::Active);

    // Sets up a chain and returns what it made of eight blocks. The reset after the mode change
    // lets both chains start from the same state, which the exact comparison needs, and it clears
    // what the first run left behind before the second.
    const auto run = [this](BrevantTracer& c, const char* mode)
    {
        EXPECT_TRUE(c.setMetadata(String(Keys::audioDirect), Variant(String(directPath.c_str()))).ok);
        EXPECT_TRUE(c.setMetadata(String(Keys::outputMode), Variant(mode)).ok);
        c.reset();
        auto block = test::guitarLikeSignal(blockSize * 8, 44100.0f);
        for (int b = 0; b < 8; ++b)
            c.process(block.data() + b * blockSize, block.data() + b * blockSize, blockSize);
        return block;
    };
    // In LoopDirect the chain with a stomp trace must match the plain one sample for sample. The
    // stream comparison is the counterpart: there the trace has to change the output, so the
    // equality cannot come from a trace without effect.
    EXPECT_EQ(run(chain, "LoopDirect"), run(traced, "LoopDirect"));
    EXPECT_NE(run(chain, "Stream"), run(traced, "Stream"));
}

//==============================================================================
struct ChainCase
{
    const char* name;
    float rate;
    const char* mode;
};

class TracerSignalTest : public testing::TestWithParam<ChainCase>
{
};

// Runs a complete chain with the pedals on and a high preamp gain. The chain is built at 44.1 kHz
// and then moved to the case's rate, as a host would do, and the recording is written at that same
// rate.
TEST_P(TracerSignalTest, GuitarSignalStaysFiniteAndBounded)
{
    const auto& c = GetParam();
    BrevantTracer chain("Brevant Tracer", 44100.0f);
    chain.setSampleRate(c.rate);
    chain.setMaximumBlockSize(blockSize);
    test::switchEveryPedalOn(chain);
    chain.setParameterValue(preampGainIndex, 0.8f);

    test::TemporaryFolder folder;
    const auto guitar = test::guitarLikeSignal(static_cast<int>(c.rate), c.rate);
    const auto path = folder.child("take.wav");
    test::writeFloatWav(path, std::vector<float>(guitar.begin(), guitar.end()), 1, static_cast<std::uint32_t>(c.rate));
    ASSERT_TRUE(chain.setMetadata(String(Keys::audioDirect), Variant(String(path.c_str()))).ok);
    ASSERT_TRUE(chain.setMetadata(String(Keys::audioReference), Variant(String(path.c_str()))).ok);
    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant(c.mode)).ok);

    std::vector<double> left(blockSize), right(blockSize);
    double peak = 0.0;
    // Half a second in whole blocks: 22050 / 128 gives 172 blocks at 44.1 kHz. The signal lasts a
    // full second, so the copies below stay inside it.
    const int numBlocks = static_cast<int>(c.rate / 2) / blockSize;
    for (int b = 0; b < numBlocks; ++b)
    {
        std::copy_n(guitar.begin() + b * blockSize, blockSize, left.begin());
        std::copy_n(guitar.begin() + b * blockSize, blockSize, right.begin());
        // Alternates the stereo and the mono entry point on one instance, so state shared between
        // them has to survive the change at each block.
        if (b % 2 == 0)
            chain.processStereo(left.data(), right.data(), left.data(), right.data(), blockSize);
        else
            chain.process(left.data(), left.data(), blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_TRUE(std::isfinite(left[std::size_t(i)]) && std::isfinite(right[std::size_t(i)])) << b;
            peak = std::max({ peak, std::abs(left[std::size_t(i)]), std::abs(right[std::size_t(i)]) });
        }
    }
    EXPECT_GT(peak, 1e-4);
    EXPECT_LT(peak, 10.0);
}

INSTANTIATE_TEST_SUITE_P(RatesAndModes, TracerSignalTest,
                         testing::Values(ChainCase { "Stream44100", 44100.0f, "Stream" },
                                         ChainCase { "Stream48000", 48000.0f, "Stream" },
                                         ChainCase { "Stream96000", 96000.0f, "Stream" },
                                         ChainCase { "LoopReference44100", 44100.0f, "LoopReference" },
                                         ChainCase { "LoopReference48000", 48000.0f, "LoopReference" },
                                         ChainCase { "LoopReference96000", 96000.0f, "LoopReference" },
                                         ChainCase { "LoopDirect44100", 44100.0f, "LoopDirect" },
                                         ChainCase { "LoopDirect48000", 48000.0f, "LoopDirect" },
                                         ChainCase { "LoopDirect96000", 96000.0f, "LoopDirect" }),
                         rowName);

//==============================================================================
/** The chain's level in dB: RMS of its mono output for 0.25 x sine 220 Hz, from 0.3 s to 0.6 s. */
double sineLevelDb(float rate)
{
    BrevantTracer chain("Brevant Tracer", 44100.0f);
    chain.setSampleRate(rate);
    chain.setMaximumBlockSize(512);
    // Rounds down to whole blocks, so the chain always gets its full 512 frames: 28800 at 48 kHz
    // becomes 56 * 512 = 28672.
    const int total = static_cast<int>(0.6f * rate) / 512 * 512;
    std::vector<double> block(512);
    double sum = 0.0;
    for (int at = 0; at < total; at += 512)
    {
        // The phase is computed from the absolute position at + i, so the sine runs on across
        // block borders; restarting it in each block would add clicks to the measured level.
        for (int i = 0; i < 512; ++i)
            block[std::size_t(i)] = 0.25 * std::sin(2.0 * std::numbers::pi * 220.0 * (at + i) / rate);
        chain.process(block.data(), block.data(), 512);
        // Only the later part is summed, so the start-up of filters and convolutions does not
        // count towards the level.
        if (at >= total / 2)
            for (const double x : block)
                sum += x * x;
    }
    return 10.0 * std::log10(sum / (total - total / 2));
}

TEST(TracerRateTest, TheDefaultsPlayAtOneLevelAtEveryRate)
{
    // The cores run at the same rate within each family, and every response the chain resamples keeps its level.
    const double reference = sineLevelDb(48000.0f);
    // The tolerance is a tenth of a decibel, with 48 kHz as the reference. A response resampled
    // without correcting its gain would shift the level by far more: doubling the rate alone can
    // amount to 6 dB.
    for (const float rate : { 44100.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
        EXPECT_NEAR(sineLevelDb(rate), reference, 0.1) << rate << " Hz";
}

//==============================================================================
struct AllocationCase
{
    const char* name;
    const char* mode;
    bool neuralAmp;
};

class TracerAllocationTest : public TracerRecordingTest, public testing::WithParamInterface<AllocationCase>
{
};

TEST_P(TracerAllocationTest, ABlockOfTheWholeChainAllocatesNothing)
{
    const auto& c = GetParam();
    test::switchEveryPedalOn(chain);
    // Gives the three stomp slots and the amp a small model, so the neural players really compute
    // in the measured block and are not skipped for lack of data.
    for (const char* key : { Keys::stomp1ModelData, Keys::stomp2ModelData, Keys::stomp3ModelData, Keys::ampModelData })
        ASSERT_TRUE(chain.setMetadata(String(key), Variant(String(test::smallModelText(7)))).ok);
    if (c.neuralAmp)
    {
        // The trace type without a cabinet matters here: it lets the external cabinets run, which
        // brings their convolution into the measured block as well.
        ASSERT_TRUE(chain.setMetadata(String(Keys::ampTraceType), Variant("Amp")).ok);
        ASSERT_TRUE(chain.setMetadata(String(Keys::playerAmpType), Variant(Values::neuralAmp)).ok);
    }
    ASSERT_EQ(chain.getStompPlayer(2).getEffectiveState(), AudioProcessor::Active);
    ASSERT_TRUE(chain.setMetadata(String(Keys::audioDirect), Variant(String(directPath.c_str()))).ok);
    ASSERT_TRUE(chain.setMetadata(String(Keys::audioReference), Variant(String(referencePath.c_str()))).ok);
    ASSERT_TRUE(chain.setMetadata(String(Keys::outputMode), Variant(c.mode)).ok);

    auto left = test::guitarLikeSignal(blockSize, 44100.0f);
    auto right = left;
    for (int b = 0; b < 8; ++b) // hand-overs and fades settle first
        chain.processStereo(left.data(), right.data(), left.data(), right.data(), blockSize);
    // Confirms that the settled chain is on the neural path. Otherwise this case could pass by
    // measuring a block in which those parts are bypassed.
    if (c.neuralAmp)
    {
        ASSERT_EQ(chain.getExternalCabinet(0).getProcessingState(), AudioProcessor::Active);
        ASSERT_EQ(chain.getAmpPlayer().getProcessingState(), AudioProcessor::Active);
    }

    // A region move taken over by the block is part of what it must do without allocating.
    chain.setParameterValue(regionStartIndex, 0.1f);
    // Created only after the buffers are made and the parameter is set, so it counts just the two
    // calls that follow, one for each entry point.
    test::AllocationCounter counter;
    chain.processStereo(left.data(), right.data(), left.data(), right.data(), blockSize);
    chain.process(left.data(), left.data(), blockSize);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, TracerAllocationTest,
                         testing::Values(AllocationCase { "StreamCircuitAmp", "Stream", false },
                                         AllocationCase { "StreamNeuralAmp", "Stream", true },
                                         AllocationCase { "LoopReference", "LoopReference", false },
                                         AllocationCase { "LoopDirect", "LoopDirect", false }),
                         rowName);

} // namespace
