// A host's reset, on the processor a host makes (createPluginFilter()) with the shipped content installed, as a user
// has it: after reset() or a second prepare, an offline render is the same, to the bit, as a fresh instance's with
// the same settings and the same input, also when the reset comes while a microphone move is staged or fading.
#include "processor/BrevantProfilerAudioProcessor.h"

#include "processor/HostSessionFixtures.h"
#include "support/SharedContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
namespace P = ProgramParameters;
using Ferrox::String;
using Ferrox::Variant;

constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

using Settings = std::function<void(BrevantProfilerAudioProcessor&)>;

using Ferrox::test::everySwitchOn;
using Ferrox::test::neuralTraceAmp;
using Ferrox::test::setHost;

/** An instance set up as a host loads it: made, set, prepared offline, with what was staged built. */
std::unique_ptr<BrevantProfilerAudioProcessor> makeSetUp(const Settings& settings)
{
    std::unique_ptr<BrevantProfilerAudioProcessor> processor(
        dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
    processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor->setNonRealtime(true);
    settings(*processor);
    processor->prepareToPlay(sampleRate, blockSize);
    EXPECT_TRUE(processor->applyPendingParameterChanges());
    return processor;
}

std::vector<float> render(juce::AudioProcessor& processor, int numBlocks, int seed)
{
    return Ferrox::test::renderNoiseAndTone(processor, numBlocks, seed, sampleRate, blockSize);
}

/** A host's move of one parameter before the reset. */
struct Move
{
    int index = -1;
    float value = 0.0f;
    /** Blocks played between the move and the reset; 0: the move is staged but not yet played. */
    int blocksBeforeReset = 0;
};

struct ResetRow
{
    const char* name;
    Settings settings;
    /** Blocks played before the reset and compared after it. */
    int numBlocks;
    Move move {};
};

enum class HostReset
{
    reset,
    prepareAgain
};

void PrintTo(const ResetRow& row, std::ostream* os)
{
    *os << row.name;
}

void PrintTo(HostReset how, std::ostream* os)
{
    *os << (how == HostReset::reset ? "reset()" : "release and prepare");
}

class HostResetTest : public ::testing::TestWithParam<std::tuple<ResetRow, HostReset>>
{
protected:
    /** The core pack and the cabinets in the product's data folder of the test's fresh home. */
    static void SetUpTestSuite() { ASSERT_TRUE(Ferrox::test::installShippedContent()); }
};

/** An instance plays (and, in a row with a move, moves a parameter and plays on), the host resets it (reset(), as
    a VST3 wrapper does on setProcessing(false), or a release and a second prepare), and it plays a new input:
    every sample equals a fresh instance's with the same settings (the move's value given before setup) on that
    input. */
TEST_P(HostResetTest, PlaysAsAFreshInstanceAfterIt)
{
    const auto& [row, how] = GetParam();
    auto played = makeSetUp(row.settings);
    const auto before = render(*played, row.numBlocks, 1);
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](float x) { return x != 0.0f; }));
    const Move move = row.move;
    if (move.index >= 0)
    {
        setHost(*played, move.index, move.value);
        ASSERT_TRUE(played->applyPendingParameterChanges());
        (void)render(*played, move.blocksBeforeReset, 3);
    }
    if (how == HostReset::reset)
        played->reset();
    else
    {
        played->releaseResources();
        played->prepareToPlay(sampleRate, blockSize);
    }
    const auto afterReset = render(*played, row.numBlocks, 2);

    auto fresh = makeSetUp(
        [&row, move](BrevantProfilerAudioProcessor& p)
        {
            row.settings(p);
            if (move.index >= 0)
                setHost(p, move.index, move.value);
        });
    const auto freshRender = render(*fresh, row.numBlocks, 2);

    ASSERT_EQ(afterReset.size(), freshRender.size());
    int differing = 0;
    float largest = 0.0f;
    for (size_t i = 0; i < afterReset.size(); ++i)
        if (afterReset[i] != freshRender[i])
        {
            ++differing;
            largest = std::max(largest, std::abs(afterReset[i] - freshRender[i]));
        }
    EXPECT_EQ(differing, 0) << "of " << afterReset.size() << " samples, by up to " << largest;
}

void defaults(BrevantProfilerAudioProcessor&) {}

const ResetRow resetRows[] = {
    { "Defaults", defaults, 16 },
    { "DelayOn",
      [](BrevantProfilerAudioProcessor& p)
      {
          setHost(p, P::effectsStatus, 1.0f);
          setHost(p, P::delayStatus, 1.0f);
      },
      16 },
    { "ReverbOn",
      [](BrevantProfilerAudioProcessor& p)
      {
          setHost(p, P::effectsStatus, 1.0f);
          setHost(p, P::reverbStatus, 1.0f);
      },
      50 },
    { "NeuralTraceAmp", neuralTraceAmp, 8 },
    { "EverySwitchOn", everySwitchOn, 4 },
    { "MicXStaged", defaults, 16, { P::cabMicXPosition, 0.9f, 0 } },
    { "MicXOneBlockIntoItsMove", defaults, 16, { P::cabMicXPosition, 0.9f, 1 } },
    { "MicXTwoBlocksIntoItsMove", defaults, 16, { P::cabMicXPosition, 0.9f, 2 } },
    { "MicXEightBlocksIntoItsMove", defaults, 16, { P::cabMicXPosition, 0.9f, 8 } },
    { "MicYStaged", defaults, 16, { P::cabMicYPosition, 0.7f, 0 } },
    { "MicYOneBlockIntoItsMove", defaults, 16, { P::cabMicYPosition, 0.7f, 1 } },
    { "MicYTwoBlocksIntoItsMove", defaults, 16, { P::cabMicYPosition, 0.7f, 2 } },
    { "MicYEightBlocksIntoItsMove", defaults, 16, { P::cabMicYPosition, 0.7f, 8 } },
};

INSTANTIATE_TEST_SUITE_P(Settings, HostResetTest,
                         ::testing::Combine(::testing::ValuesIn(resetRows),
                                            ::testing::Values(HostReset::reset, HostReset::prepareAgain)),
                         [](const auto& row)
                         {
                             return std::string(std::get<0>(row.param).name) +
                                    (std::get<1>(row.param) == HostReset::reset ? "Reset" : "PrepareAgain");
                         });
} // namespace
