// A host's reset, on the processor a host makes (createPluginFilter()): after reset() or a second prepare, an offline
// render is the same, to the bit, as a fresh instance's with the same settings and the same input.
#include "processor/BrevantProfilerAudioProcessor.h"

#include "processor/HostSessionFixtures.h"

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
using Ferrox::test::everySwitchOn;
using Ferrox::test::neuralTraceAmp;
using Ferrox::test::setHost;

constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

using Settings = std::function<void(BrevantProfilerAudioProcessor&)>;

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

struct ResetRow
{
    const char* name;
    Settings settings;
    /** Blocks played before the reset and compared after it. */
    int numBlocks;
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
};

/** An instance plays, the host resets it (reset(), as a VST3 wrapper does on setProcessing(false), or a release
    and a second prepare), and it plays a new input: every sample equals a fresh instance's with the same
    settings on that input. */
TEST_P(HostResetTest, PlaysAsAFreshInstanceAfterIt)
{
    const auto& [row, how] = GetParam();
    auto played = makeSetUp(row.settings);
    const auto before = render(*played, row.numBlocks, 1);
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](float x) { return x != 0.0f; }));
    if (how == HostReset::reset)
        played->reset();
    else
    {
        played->releaseResources();
        played->prepareToPlay(sampleRate, blockSize);
    }
    const auto afterReset = render(*played, row.numBlocks, 2);

    auto fresh = makeSetUp(row.settings);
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

const ResetRow resetRows[] = {
    { "Defaults", [](BrevantProfilerAudioProcessor&) {}, 16 },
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
};

INSTANTIATE_TEST_SUITE_P(Settings, HostResetTest,
                         ::testing::Combine(::testing::ValuesIn(resetRows),
                                            ::testing::Values(HostReset::reset, HostReset::prepareAgain)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == HostReset::reset ? "Reset" : "PrepareAgain");
                         });
} // namespace
