// The same settings play the same however a host got there, on the processor a host makes (createPluginFilter())
// with the shared content installed as a user has it: a prepare at a rate after other rates plays as a fresh
// instance at that rate, and a state restored into a prepared instance plays as the same state restored before
// the prepare. Offline, to the bit.
#include "processor/BrevantProfilerAudioProcessor.h"

#include "core/Base64.h"
#include "core/JSON.h"
#include "dsp/cabinet/BrevantIRConvolver.h"
#include "framework/MetadataKeys.h"
#include "framework/StateIds.h"
#include "processor/HostSessionFixtures.h"
#include "processor/MetadataValues.h"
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
using Ferrox::test::everySwitchOn;
using Ferrox::test::neuralTraceAmp;
using Ferrox::test::setHost;

constexpr int blockSize = 512;
constexpr int numBlocks = 24;

using Settings = std::function<void(BrevantProfilerAudioProcessor&)>;
using Instance = std::unique_ptr<BrevantProfilerAudioProcessor>;

void outputLevelAndDelay(BrevantProfilerAudioProcessor& processor)
{
    setHost(processor, P::outputLevel, 0.8f);
    setHost(processor, P::effectsStatus, 1.0f);
    setHost(processor, P::delayStatus, 1.0f);
}

/** A fresh instance as a host makes one for an offline render. */
Instance make()
{
    Instance processor(dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
    processor->setNonRealtime(true);
    return processor;
}

void prepare(BrevantProfilerAudioProcessor& processor, double rate)
{
    processor.setPlayConfigDetails(2, 2, rate, blockSize);
    processor.prepareToPlay(rate, blockSize);
    EXPECT_TRUE(processor.applyPendingParameterChanges());
}

std::vector<float> render(juce::AudioProcessor& processor, double rate, int seed)
{
    return Ferrox::test::renderNoiseAndTone(processor, numBlocks, seed, rate, blockSize);
}

double rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (const float v : x)
        sum += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

/** Every sample of `played` equals `fresh`'s; else how many differ, by how much, and the two levels. */
testing::AssertionResult sameRender(const std::vector<float>& played, const std::vector<float>& fresh)
{
    if (played.size() != fresh.size())
        return testing::AssertionFailure() << "the renders have different lengths";
    if (std::all_of(fresh.begin(), fresh.end(), [](float x) { return x == 0.0f; }))
        return testing::AssertionFailure() << "the fresh instance is silent";
    int differing = 0;
    float largest = 0.0f;
    for (size_t i = 0; i < played.size(); ++i)
        if (played[i] != fresh[i])
        {
            ++differing;
            largest = std::max(largest, std::abs(played[i] - fresh[i]));
        }
    if (differing == 0)
        return testing::AssertionSuccess();
    const auto peak = [](const std::vector<float>& x)
    {
        float p = 0.0f;
        for (const float v : x)
            p = std::max(p, std::abs(v));
        return p;
    };
    return testing::AssertionFailure() << differing << " of " << played.size() << " samples differ, by up to "
                                       << largest << " (peak " << peak(played) << " against " << peak(fresh) << ", RMS "
                                       << rms(played) << " against " << rms(fresh) << ", "
                                       << 20.0 * std::log10(rms(played) / rms(fresh)) << " dB)";
}

struct SettingsRow
{
    const char* name;
    Settings settings;
};

const SettingsRow settingsRows[] = {
    { "Defaults", [](BrevantProfilerAudioProcessor&) {} },
    { "OutputLevelAndDelay", outputLevelAndDelay },
    { "NeuralTraceAmp", neuralTraceAmp },
    { "EverySwitchOn", everySwitchOn },
};

std::string rowName(const SettingsRow& row)
{
    return row.name;
}

//==============================================================================
struct RateRow
{
    double earlierRate;
    double rate;
};

class RePrepareTest : public testing::TestWithParam<std::tuple<SettingsRow, RateRow>>
{
protected:
    void SetUp() override { ASSERT_TRUE(Ferrox::test::installShippedContent()); }
};

/** A host moves an instance to another rate (a release and a prepare, as at a device change): it plays what a
    fresh instance prepared at that rate plays. */
TEST_P(RePrepareTest, PlaysAsAFreshInstanceAtTheNewRate)
{
    const auto& [row, rates] = GetParam();
    auto moved = make();
    row.settings(*moved);
    prepare(*moved, rates.earlierRate);
    (void)render(*moved, rates.earlierRate, 1);
    moved->releaseResources();
    prepare(*moved, rates.rate);

    auto fresh = make();
    row.settings(*fresh);
    prepare(*fresh, rates.rate);
    EXPECT_TRUE(sameRender(render(*moved, rates.rate, 2), render(*fresh, rates.rate, 2)));
}

INSTANTIATE_TEST_SUITE_P(Rates, RePrepareTest,
                         testing::Combine(testing::ValuesIn(settingsRows),
                                          testing::Values(RateRow { 48000.0, 44100.0 }, RateRow { 22050.0, 44100.0 },
                                                          RateRow { 44100.0, 96000.0 })),
                         [](const auto& testInfo)
                         {
                             const auto& rates = std::get<1>(testInfo.param);
                             return rowName(std::get<0>(testInfo.param)) + "From" +
                                    std::to_string(int(rates.earlierRate)) + "To" + std::to_string(int(rates.rate));
                         });

//==============================================================================
/** When the host's restore comes. */
enum class Restore
{
    afterPrepare,
    afterPlaying
};

void PrintTo(Restore when, std::ostream* os)
{
    *os << (when == Restore::afterPrepare ? "after the prepare" : "after blocks played");
}

class RestoreAfterPrepareTest : public testing::TestWithParam<std::tuple<SettingsRow, Restore>>
{
protected:
    void SetUp() override { ASSERT_TRUE(Ferrox::test::installShippedContent()); }
};

/** A host restores a state into an instance it has prepared (as at a session load): from the next block on it
    plays what an instance given the state before its prepare plays. */
TEST_P(RestoreAfterPrepareTest, PlaysAsTheStateRestoredBeforeThePrepare)
{
    constexpr double rate = 48000.0;
    const auto& [row, when] = GetParam();
    juce::MemoryBlock state;
    {
        auto source = make();
        row.settings(*source);
        EXPECT_TRUE(source->applyPendingParameterChanges());
        source->getStateInformation(state);
    }

    auto restoredBefore = make();
    restoredBefore->setStateInformation(state.getData(), int(state.getSize()));
    prepare(*restoredBefore, rate);

    auto restoredAfter = make();
    prepare(*restoredAfter, rate);
    if (when == Restore::afterPlaying)
        (void)render(*restoredAfter, rate, 1);
    restoredAfter->setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_TRUE(restoredAfter->applyPendingParameterChanges());

    EXPECT_TRUE(sameRender(render(*restoredAfter, rate, 2), render(*restoredBefore, rate, 2)));
}

INSTANTIATE_TEST_SUITE_P(States, RestoreAfterPrepareTest,
                         testing::Combine(testing::ValuesIn(settingsRows),
                                          testing::Values(Restore::afterPrepare, Restore::afterPlaying)),
                         [](const auto& testInfo)
                         {
                             return rowName(std::get<0>(testInfo.param)) +
                                    (std::get<1>(testInfo.param) == Restore::afterPrepare ? "AfterPrepare"
                                                                                          : "AfterPlaying");
                         });
//==============================================================================
/** The state of a fresh instance whose profile carries `matchingEq` (the Base64 form presets carry; empty: the
    default profile's own), from a pack no longer installed, so that the state's own profile is what plays. */
juce::MemoryBlock stateWithMatchingEq(const std::string& matchingEq)
{
    auto source = make();
    Ferrox::Variant json;
    EXPECT_TRUE(Ferrox::JSON::parse(MetadataValues::textOf(source->getSessionMetadata(StateIds::Profile)), json).ok);
    Ferrox::Program profile(json);
    profile.setMetadata(Ferrox::String(Ferrox::MetadataKeys::matchingEq), Ferrox::Variant(Ferrox::String(matchingEq)));
    const Ferrox::Program gone(Ferrox::String("Gone preset"), profile, Ferrox::String("Gone pack"),
                               profile.getVersion());
    Ferrox::Variant edited;
    gone.writeToJSON(edited);
    EXPECT_TRUE(source->setSessionMetadata(StateIds::Profile, Ferrox::Variant(Ferrox::JSON::toString(edited))).ok);
    juce::MemoryBlock state;
    source->getStateInformation(state);
    return state;
}

/** A response at 44.1 kHz, so that at 48 kHz it is derived (made minimum-phase and resampled) as it is rebuilt. */
std::string matchingEqPayload(float scale)
{
    std::vector<float> payload { 44100.0f };
    for (int i = 0; i < 256; ++i)
        payload.push_back(scale * std::exp(-0.05f * float(i)) * (i % 2 == 0 ? 1.0f : -0.5f));
    return Ferrox::Base64::encode(payload.data(), payload.size() * sizeof(float)).get();
}

/** Deriving the matching EQ for the running rate is most of what a restore costs: a restore rebuilds it once when
    it changes it and not at all when it does not, however many routes carry the EQ to the tracer. */
TEST(RestoreMatchingEqTest, RebuildsTheEqOnlyWhenTheRestoreChangesIt)
{
    ASSERT_TRUE(Ferrox::test::installShippedContent());
    constexpr double rate = 48000.0;
    const auto plain = stateWithMatchingEq({});
    const auto withEq = stateWithMatchingEq(matchingEqPayload(1.0f));
    const auto withOtherEq = stateWithMatchingEq(matchingEqPayload(0.5f));

    auto processor = make();
    prepare(*processor, rate);
    const auto& eqs = processor->getSignalChain().tracer;
    const auto rebuildsOf = [&](const juce::MemoryBlock& state)
    {
        const int before = eqs.getMatchingEq(0).getNumRebuilds() + eqs.getMatchingEq(1).getNumRebuilds();
        processor->setStateInformation(state.getData(), int(state.getSize()));
        EXPECT_TRUE(processor->applyPendingParameterChanges());
        return eqs.getMatchingEq(0).getNumRebuilds() + eqs.getMatchingEq(1).getNumRebuilds() - before;
    };

    // One rebuild per channel's EQ for a restore that changes it.
    EXPECT_EQ(rebuildsOf(plain), 0) << "the default profile's EQ restored over itself";
    EXPECT_EQ(rebuildsOf(withEq), 2) << "another EQ";
    EXPECT_EQ(rebuildsOf(withEq), 0) << "the same EQ again";
    EXPECT_EQ(rebuildsOf(withOtherEq), 2) << "a third EQ";
    EXPECT_EQ(rebuildsOf(plain), 2) << "the default profile's EQ again";
    EXPECT_EQ(rebuildsOf(plain), 0) << "and once more";
}
} // namespace
