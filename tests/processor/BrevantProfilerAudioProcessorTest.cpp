/*
 * Drives the plug-in processor without a host, through the calls a host and the editor would make,
 * and checks what arrives in the signal chain, the trace program, the metadata and the saved
 * state. A change travels in two steps: it is first stored with the program or session, and the
 * next processBlock call hands it to the chain. Tests therefore change something, wait until it is
 * stored, run a block and then read the chain. A shared fixture supplies a prepared processor,
 * while tests that need a second instance or an unprepared one build their own. Trace banks are
 * replaced while registration runs, so reading them requires its end or the writer scope. The last
 * part works on preset files in the user presets folder and deletes them afterwards.
 */
#include "processor/BrevantProfilerAudioProcessor.h"

#include "content/ProfileTemplate.h"
#include "core/JSON.h"
#include "framework/PluginProperties.h"
#include "framework/StateIds.h"

#include "support/AllocationCounter.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"
#include "support/WavBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Ferrox::String;
using Ferrox::Variant;
namespace P = ProgramParameters;

// Samples per block, about 2.7 ms at 48 kHz. The same number goes to prepareToPlay and to the
// buffers, so no block is longer than what the chain was prepared for.
constexpr int blockSize = 128;

/** Waits (generously) until the processor's trace registration has ended and the trace banks are its own. */
bool traceRegistrationEnds(BrevantProfilerAudioProcessor& processor)
{
    // State 2 stands for ended registration. The result is false when the wait runs out, so
    // callers assert it before they read a bank that registration might still replace.
    return Ferrox::test::pumpUntil([&processor] { return processor.getTraceManager().getRegistrationState() == 2; },
                                   30000);
}

/** A processor built headless with the stand-in services, prepared at 48 kHz. */
class ProcessorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
        prepare(2, 2);
        // What construction left pending reaches the chain now, as a host's first block takes it: a value
        // still pending from then would be applied after a test's own change and could hide what that did.
        settle();
    }

    void prepare(int inputs, int outputs)
    {
        // The channel counts and rate are set first, because prepareToPlay sets the chain up from
        // the configuration in force at that moment.
        processor->setPlayConfigDetails(inputs, outputs, 48000.0, blockSize);
        processor->prepareToPlay(48000.0, blockSize);
    }

    /** Runs one block of `value` on every channel (after one block that hands pending changes over). */
    juce::AudioBuffer<float> run(float value, int channels = 2)
    {
        // The buffer is processed in place: the constant is the input, and the returned buffer
        // holds the chain's output for that same block. Exactly one processBlock call is made.
        juce::AudioBuffer<float> buffer(channels, blockSize);
        juce::MidiBuffer midi;
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, blockSize);
        processor->processBlock(buffer, midi);
        return buffer;
    }

    // Runs a silent block for its side effect only, the hand-over of stored changes to the chain.
    // Call it between a change and a read of the signal chain; values read with getHostValue do
    // not need it.
    void settle() { (void)run(0.0f); }

    /** Sets a parameter as a host's message thread does, then waits for what it stores: a change that finds the
        parameter worker holding the writer lock is stored by the worker. */
    void setHost(int index, float value)
    {
        processor->getHostParameter(index)->setValueNotifyingHost(value);
        // A fatal assertion inside a helper leaves only the helper. The calling test carries on
        // with the failure recorded.
        ASSERT_TRUE(processor->applyPendingParameterChanges());
    }

    // Makes a preset with the template's values and the given version. Values set in it afterwards
    // use the pack layout's indexes, which differ from the host's: pack index 102 becomes host
    // index 87 on loading. The version decides which fixes loading applies; 1020 lies above the
    // limits of 800 and 930 that ProcessorUpgrades checks, so a preset with it arrives unmodified.
    Ferrox::Program packPreset(int version)
    {
        Ferrox::Program preset(String("Preset"), ProfileTemplate::makeTemplateProgram(), String("Pack"), version);
        return preset;
    }

    // GoogleTest makes a new fixture object for each test, so parameter and metadata changes end
    // with the test that made them.
    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
};

TEST_F(ProcessorTest, BuildsWithTheTableParametersAndSessionDefaults)
{
    EXPECT_EQ(processor->getParameters().size(), P::numParameters);
    EXPECT_EQ(processor->getHostParameter(2)->getName(100), juce::String("Gate Threshold"));
    EXPECT_EQ(processor->getHostParameter(104)->getName(100), juce::String("UNUSED 08"));
    EXPECT_TRUE(processor->getHostParameter(11)->isMetaParameter());
    // Input and output follow the same level law, but the input gain has an extra factor of 2. At
    // the middle setting the law gives 0 dB, hence 2.0 here and 1.0 for the output.
    EXPECT_FLOAT_EQ(processor->getInputGain(), 2.0f);
    EXPECT_FLOAT_EQ(processor->getOutputGain(), 1.0f);
    EXPECT_EQ(processor->getRoutingMode(), 0);
    EXPECT_EQ(processor->getSessionMetadata(StateIds::LockedRouting).getString(), StateIds::LockedRoutingNone);
    // This is 0.93 stored as a float and widened to double. A comparison with the double literal
    // 0.93 would fail, since the two differ from the eighth decimal place on.
    EXPECT_DOUBLE_EQ(processor->getSessionMetadata(StateIds::GUIScalingFactor).getDouble(), 0.9300000071525574);
    // One section entry per parameter, so a parameter index can be used directly as an index into
    // this list.
    EXPECT_EQ(processor->getParameterSections().size(), size_t(P::numParameters));
    EXPECT_EQ(processor->getCurrentDelayModel(), StateIds::DelayModelDigital);
    EXPECT_FALSE(processor->getProgramTemplate().getMetadata(StateIds::ProfileReference).getString().isNullOrEmpty());
}

TEST_F(ProcessorTest, TwoProcessorsShareOneProfilesManager)
{
    BrevantProfilerAudioProcessor second;
    // Addresses are compared, so two managers with equal contents would not pass. Both processors
    // are alive at this point.
    EXPECT_EQ(&second.getProfilesManager(), &processor->getProfilesManager());
}

TEST_F(ProcessorTest, BrowserStateStartsEmptyAndIsKeptInOrderByTheProcessor)
{
    // The settings are reached through the interface here and through the concrete class below.
    // Both must return the same object, not a copy, or edits made by a view would be lost.
    BrevantProcessorInterface& views = *processor;
    auto& state = views.getBrowserSettings();
    EXPECT_EQ(&state, &processor->getBrowserSettings());
    EXPECT_TRUE(state.firstOpening);
    EXPECT_EQ(state.currentDeviceView, 0);
    EXPECT_TRUE(state.packBrowserText.isEmpty());
    EXPECT_FALSE(state.packBrowserShown);
    for (const auto* layout : { &state.packBrowserLayout, &state.userPresetBrowserLayout,
                                &state.favouritesBrowserLayout, &state.traceBrowserLayout })
    {
        EXPECT_EQ(layout->columns.size(), 0);
        EXPECT_EQ(layout->lists.size(), 0);
    }

    // The column layouts keep the order the ids were first stored in, also when a value is replaced.
    auto& columns = state.packBrowserLayout.columns;
    columns.put(7, { 7, 0, String("Name"), 120, true, 1 });
    columns.put(2, { 2, 1, String("Pack"), 80, true, 0 });
    // Replacing the value of key 7 must not move it behind key 2, so the expected order stays 7, 2
    // while the width changes from 120 to 140.
    columns.put(7, { 7, 0, String("Name"), 140, true, -1 });
    std::vector<int> ids;
    columns.forEachEntry([&](const auto& entry) { ids.push_back(entry.key); });
    EXPECT_EQ(ids, (std::vector<int> { 7, 2 }));
    // Read back through the processor instead of the local reference, which shows that the edits
    // landed in the state the processor keeps.
    EXPECT_EQ(processor->getBrowserSettings().packBrowserLayout.columns.get(7).width, 140);
}

// One routing to check. The name is separate from the routing text because GoogleTest accepts only
// letters, digits and underscores in a generated test name, and "Mono/Stereo" contains a slash.
struct RoutingCase
{
    const char* name;
    const char* routing;
    int mode;
};

class ProcessorRouting : public ProcessorTest, public testing::WithParamInterface<RoutingCase>
{
};

TEST_P(ProcessorRouting, TestSignalPassesWithInputAndOutputGain)
{
    // Two processors fed alike differ only in "Output Level": their outputs differ by the level law's ratio.
    const auto& c = GetParam();
    // The second processor is set up by hand with the same channels, rate and block size, so that
    // the output level remains the only difference between the two.
    BrevantProfilerAudioProcessor quieter;
    quieter.setPlayConfigDetails(2, 2, 48000.0, blockSize);
    quieter.prepareToPlay(48000.0, blockSize);
    for (auto* p : { processor.get(), &quieter })
        (void)p->setProgramMetadataUndoable(StateIds::Routing, Variant(String(c.routing)));
    EXPECT_EQ(processor->getRoutingMode(), c.mode);
    setHost(P::outputLevel, 0.5f);
    // Set directly because setHost works on the fixture's processor. The change has the whole run
    // of blocks below to take effect before anything is compared.
    quieter.getHostParameter(P::outputLevel)->setValueNotifyingHost(0.25f);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> louder(2, blockSize), softer(2, blockSize);
    // Only the eighth block is compared. The seven before it let the new levels and the chain's
    // internal state settle in both processors.
    for (int block = 0; block < 8; ++block)
    {
        // The phase continues over block borders through block * blockSize. Restarting the sine in
        // each block would put a jump into the signal every 128 samples.
        for (auto* buffer : { &louder, &softer })
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer->setSample(ch, i, 0.1f * std::sin(0.07f * float(i + block * blockSize)));
        processor->processBlock(louder, midi);
        quieter.processBlock(softer, midi);
    }
    // The level law is -24 dB plus 48 dB times the setting. At 0.25 that is -12 dB, a factor of
    // about 0.251. The louder processor sits at 0.5, which is 0 dB and a factor of 1, so the ratio
    // of the two outputs is this factor alone.
    const float ratio = std::pow(10.0f, (-24.0f + 48.0f * 0.25f) / 20.0f);
    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
        {
            EXPECT_NEAR(softer.getSample(ch, i), ratio * louder.getSample(ch, i), 1e-5f) << ch << " " << i;
            peak = std::max(peak, std::abs(louder.getSample(ch, i)));
        }
    // Without this check two silent outputs would satisfy the comparison above, since zero times
    // any ratio is zero.
    EXPECT_GT(peak, 0.0f);
    // The input meter reads after the input gain (2.0 at "InputLevel" 0.5), the peak holder before it.
    EXPECT_NEAR(processor->getInputPeak(), 0.1f, 1e-3f);
    // The sine of amplitude 0.1 is read as 0.2 after the doubling. The tolerance covers sampling:
    // with steps of 0.07 radians some sample lies within 0.035 radians of a crest, which loses
    // less than 0.1 percent.
    EXPECT_NEAR(processor->getInputMeter(0), 2.0f * 0.1f, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProcessorRouting,
                         testing::Values(RoutingCase { "Mono", "Mono", 0 },
                                         RoutingCase { "MonoStereo", "Mono/Stereo", 1 },
                                         RoutingCase { "Stereo", "Stereo", 2 }),
                         [](const testing::TestParamInfo<RoutingCase>& row) { return std::string(row.param.name); });

TEST_F(ProcessorTest, MonoPathCopiesLeftIntoRightAndMetersFollow)
{
    // No routing is set, because a new processor starts in mode 0, the mono path.
    settle();
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    // The two inputs differ on purpose. The left one alone should feed the chain, and the 0.7 on
    // the right must be overwritten by the processed left signal.
    juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 0.2f, blockSize);
    juce::FloatVectorOperations::fill(buffer.getWritePointer(1), 0.7f, blockSize);
    processor->processBlock(buffer, midi);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));
    // On the mono path the right input is not measured, so its meter stays at zero although 0.7
    // was fed in. The output meters agree because the right output is a copy of the left.
    EXPECT_EQ(processor->getInputMeter(1), 0.0f);
    EXPECT_EQ(processor->getOutputMeter(1), processor->getOutputMeter(0));
}

TEST_F(ProcessorTest, InputLevelAndOutputLevelFollowTheLevelLaw)
{
    (void)processor->setSessionMetadata(StateIds::InputLevel, Variant(0.5));
    // Level 0.5 gives -24 + 48 * 0.5 = 0 dB, so only the fixed factor of 2 remains.
    EXPECT_FLOAT_EQ(processor->getInputGain(), 2.0f);
    (void)processor->setSessionMetadata(StateIds::InputLevel, Variant(0));
    // An integer is accepted as well as a floating-point number. Level 0 gives -24 dB, about
    // 0.063, and twice that is about 0.126.
    EXPECT_NEAR(processor->getInputGain(), 2.0f * std::pow(10.0f, -24.0f / 20.0f), 1e-6f);
    (void)processor->setSessionMetadata(StateIds::InputLevel, Variant(String("loud")));
    // A text that is no number must not disturb the gain. The level before was 0 too, so this
    // holds whether the text is ignored or taken as 0.
    EXPECT_NEAR(processor->getInputGain(), 2.0f * std::pow(10.0f, -24.0f / 20.0f), 1e-6f);
    setHost(P::outputLevel, 1.0f);
    // The upper end of the law is +24 dB, a factor of about 15.85, which is why the tolerance is
    // wider here than at the lower end.
    EXPECT_NEAR(processor->getOutputGain(), std::pow(10.0f, 24.0f / 20.0f), 1e-4f);
    setHost(P::outputLevel, 0.5f);
    EXPECT_FLOAT_EQ(processor->getOutputGain(), 1.0f);
}

TEST(ProcessorGuardTest, OneNaNSampleIsZeroedAndTheOthersKept)
{
    // The bad sample sits in the middle, so both the samples before it and those after it are
    // shown to keep their values, including the ones at and beyond full scale.
    float samples[8] = { 0.1f, -0.2f, 0.3f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.0f, -1.0f, 2.0f };
    EXPECT_TRUE(BrevantProfilerAudioProcessor::guardNonFinite(samples, 8));
    const float expected[8] = { 0.1f, -0.2f, 0.3f, 0.0f, 0.5f, 0.0f, -1.0f, 2.0f };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(samples[i], expected[i]) << i;

    float finite[3] = { 1.0f, 2.0f, 3.0f };
    // Finite input with a finite sum is the ordinary case, and the only one of the three here that
    // reports false.
    EXPECT_FALSE(BrevantProfilerAudioProcessor::guardNonFinite(finite, 3));

    // Finite samples whose sum overflows report without a change.
    const float big = std::numeric_limits<float>::max();
    // Twice the largest float overflows to infinity in the sum, although both samples are finite.
    // A result of true therefore means that the block's sum was not finite; it does not prove that
    // a sample was replaced.
    float overflowing[2] = { big, big };
    EXPECT_TRUE(BrevantProfilerAudioProcessor::guardNonFinite(overflowing, 2));
    EXPECT_EQ(overflowing[1], big);
}

TEST(ProcessorCeilingTest, QuietSamplesPassAndLoudOnesBendBelowTheCeiling)
{
    constexpr float knee = BrevantProfilerAudioProcessor::outputKneeLinear;
    constexpr float ceiling = BrevantProfilerAudioProcessor::outputCeilingLinear;
    // The order matters to the checks below: the first five values lie at or under the knee, the
    // sixth just above it, and the rest far above, up to close to the largest float.
    float samples[] = { 0.0f, 0.5f, -1.0f, knee, -knee, knee + 1.0e-3f, 10.0f, -100.0f, 7841.0f, 3.0e38f };
    const std::vector<float> before(std::begin(samples), std::end(samples));
    BrevantProfilerAudioProcessor::limitOutput(samples, int(std::size(samples)));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(samples[i], before[std::size_t(i)]) << "at or under the knee: untouched";
    EXPECT_NEAR(samples[5], knee + 1.0e-3f, 1.0e-5f) << "no step at the knee";
    // The bounds are not alike. A very loud sample may round to the ceiling itself, so that side
    // allows equality, while anything above the knee must stay strictly above it. The sign check
    // makes the curve act the same way on both half-waves.
    for (std::size_t i = 5; i < std::size(samples); ++i)
    {
        EXPECT_LE(std::abs(samples[i]), ceiling) << before[i];
        EXPECT_GT(std::abs(samples[i]), knee) << before[i];
        EXPECT_EQ(std::signbit(samples[i]), std::signbit(before[i])) << before[i];
    }
    // The inputs are 10 and -100, so the magnitude of the second is taken. The strict comparison
    // means the curve must still rise between them and not clip flat.
    EXPECT_LT(samples[6], std::abs(samples[7])) << "louder stays louder";
}

// Every gain of the chain at its top takes a full-scale input tens of dB over full scale; the output stage keeps
// such settings, and any mix of them, at or under +24 dBFS on every path.
TEST(ProcessorCeilingTest, FullScaleInputWithEveryParameterAtItsEndsOrRandomStaysUnderTheCeiling)
{
    // Built through the plug-in factory, as a host gets it. The cast is to a reference, so a
    // factory that made another type would throw here.
    std::unique_ptr<juce::AudioProcessor> made(createPluginFilter());
    auto& brevant = dynamic_cast<BrevantProfilerAudioProcessor&>(*made);
    made->setPlayConfigDetails(2, 2, 48000.0, blockSize);
    made->prepareToPlay(48000.0, blockSize);
    (void)brevant.setSessionMetadata(StateIds::InputLevel, Variant(1.0));
    // The fixed seed repeats the same settings and noise in each run, so a failure can be
    // reproduced. Adding or removing a draw shifts all the values that follow.
    juce::Random random(64);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;

    for (const char* routing : { "Mono", "Mono/Stereo", "Stereo" })
    {
        SCOPED_TRACE(routing);
        (void)brevant.setProgramMetadataUndoable(StateIds::Routing, Variant(String(routing)));
        // The peak is kept per routing over all four settings. The ceiling thus has to hold for
        // each setting, while a single one is enough to pass the knee check below.
        float peak = 0.0f;
        for (const int setting : { 1, 0, 2, 3 }) // top, bottom, then two random settings
        {
            // Settings 1 and 0 double as the parameter value itself, the top and the bottom of the
            // normalised range. For 2 and 3 each parameter gets a random number of its own.
            for (auto* parameter : made->getParameters())
                parameter->setValueNotifyingHost(setting < 2 ? float(setting) : random.nextFloat());
            // 48000 / 16 is 3000 samples, and integer division by 128 gives 23 blocks, about 61 ms
            // of sound per setting.
            for (int block = 0; block < 48000 / 16 / blockSize; ++block)
            {
                // White noise between -1 and 1, drawn separately for each channel, so the paths
                // are fed at full scale over the whole spectrum.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample(ch, i, 2.0f * random.nextFloat() - 1.0f);
                made->processBlock(buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    peak = std::max(peak, buffer.getMagnitude(ch, 0, blockSize));
            }
        }
        EXPECT_LE(peak, BrevantProfilerAudioProcessor::outputCeilingLinear);
        EXPECT_GT(peak, BrevantProfilerAudioProcessor::outputKneeLinear) << "the settings do reach the ceiling";
    }
}

TEST_F(ProcessorTest, ANaNInTheInputLeavesFiniteOutputAndResetsTheChainOnce)
{
    settle();
    // The counter is compared with its earlier value, since construction and preparation may have
    // reset the chain already.
    const int before = processor->getNumChainResets();
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    for (int i = 0; i < blockSize; ++i)
        buffer.setSample(0, i, 0.01f * float(i % 7));
    // One bad sample among finite ones. Left in the chain, a NaN would spread through any filter
    // or delay with feedback and never die out, which is why the chain is reset and not just the
    // sample replaced.
    buffer.setSample(0, 40, std::numeric_limits<float>::quiet_NaN());
    processor->processBlock(buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i))) << ch << " " << i;
    EXPECT_EQ(processor->getNumChainResets(), before + 1);

    // After the reset the chain plays again.
    const auto next = run(0.1f);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_TRUE(std::isfinite(next.getSample(0, i)));
    // The count must not rise again on clean input. A second reset would mean that something
    // non-finite had survived the first one inside the chain.
    EXPECT_EQ(processor->getNumChainResets(), before + 1);
}

TEST_F(ProcessorTest, StereoNaNsInBothChannelsResetTheChainOnce)
{
    (void)processor->setProgramMetadataUndoable(StateIds::Routing, Variant(StateIds::Stereo));
    settle();
    // Resets are counted per block, not per channel: two bad channels in one block still cost a
    // single reset.
    const int before = processor->getNumChainResets();
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    // The left channel gets an infinity and the right one a NaN, so both kinds of non-finite value
    // are covered, at different positions.
    buffer.setSample(0, 3, std::numeric_limits<float>::infinity());
    buffer.setSample(1, 9, std::numeric_limits<float>::quiet_NaN());
    processor->processBlock(buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i))) << ch << " " << i;
    EXPECT_EQ(processor->getNumChainResets(), before + 1);
}

TEST_F(ProcessorTest, ThreeTapsHalfASecondApartSetTheTempoTo120)
{
    // Any start time will do, since the tempo follows from the distances between taps. Times are
    // in milliseconds: the four calls below are 500 apart, and 60000 / 500 is 120 beats per
    // minute.
    const std::int64_t t = 1'000'000;
    processor->tapTempoStep(t);
    processor->tapTempoStep(t + 500);
    processor->tapTempoStep(t + 1000);
    processor->tapTempoStep(t + 1500);
    EXPECT_DOUBLE_EQ(processor->getProgramMetadata(StateIds::TempoBpm).getDouble(), 120.0);
}

TEST_F(ProcessorTest, DelayModelResetsOnlyWhenCrossingDigital)
{
    (void)processor->setProgramMetadataUndoable(StateIds::DelayModel, Variant(StateIds::DelayModelAnalog));
    EXPECT_EQ(processor->getCurrentDelayModel(), StateIds::DelayModelAnalog);
    EXPECT_EQ(processor->getSignalChain().multimodeDelayPost.getMetadata(String("Model")).getString(), String("Analog"));
    (void)processor->setProgramMetadataUndoable(StateIds::DelayModel, Variant(StateIds::DelayModelCassette));
    // getCurrentDelayModel does not tell which model is playing. It is updated only when a change
    // goes from digital to another model or back, so after analog to cassette it still says
    // analog, while the chain's own metadata already names the cassette.
    EXPECT_EQ(processor->getCurrentDelayModel(), StateIds::DelayModelAnalog); // no crossing
    EXPECT_EQ(processor->getSignalChain().multimodeDelayPost.getMetadata(String("Model")).getString(), String("Cassette"));
    (void)processor->setProgramMetadataUndoable(StateIds::DelayModel, Variant(StateIds::DelayModelDigital));
    EXPECT_EQ(processor->getCurrentDelayModel(), StateIds::DelayModelDigital);
}

TEST_F(ProcessorTest, DelaysResetOnceWhenTheModelCrossesDigitalOrTheDelaySwitchesOnWithoutSpillover)
{
    settle();
    // Returns how many delay resets one change causes. The block is run before the second reading
    // so that a reset carried out while processing is counted too.
    const auto resetsAfter = [&](const std::function<void()>& change)
    {
        const int before = processor->getNumDelayResets();
        change();
        settle();
        return processor->getNumDelayResets() - before;
    };
    // Wraps a model change for resetsAfter. The name is captured by value, so the returned
    // function does not depend on the argument's lifetime.
    const auto model = [&](const String& m)
    { return [this, m] { (void)processor->setProgramMetadataUndoable(StateIds::DelayModel, Variant(m)); }; };

    // Starting from digital, the three changes cross the border, stay on the far side and cross
    // back, which gives 1, 0 and 1 resets.
    EXPECT_EQ(resetsAfter(model(StateIds::DelayModelAnalog)), 1);
    EXPECT_EQ(resetsAfter(model(StateIds::DelayModelCassette)), 0);
    EXPECT_EQ(resetsAfter(model(StateIds::DelayModelDigital)), 1);
    EXPECT_EQ(resetsAfter([&] { setHost(P::delayStatus, 1.0f); }), 1);
    // Switching off causes no reset, and it also prepares the last step, which needs the delay to
    // go from off to on again.
    EXPECT_EQ(resetsAfter([&] { setHost(P::delayStatus, 0.0f); }), 0);
    setHost(P::effectsTailSpillover, 1.0f);
    // The same off-to-on change as before, now with spillover: the old tail is meant to ring on,
    // so the delay lines must not be emptied.
    EXPECT_EQ(resetsAfter([&] { setHost(P::delayStatus, 1.0f); }), 0);
}

TEST_F(ProcessorTest, ReverbsResetWhenReverbStatusGoesOnWithoutSpillover)
{
    // Same measure as for the delays: change, run one block, and take the difference of the reset
    // counter.
    const auto resetsAfter = [&](int index, float value)
    {
        const int before = processor->getNumReverbResets();
        setHost(index, value);
        settle();
        return processor->getNumReverbResets() - before;
    };
    EXPECT_EQ(resetsAfter(P::reverbStatus, 1.0f), 1);
    EXPECT_EQ(resetsAfter(P::reverbStatus, 0.0f), 0);
    // Moving the reverbs to the other position while they are off does not count as switching them
    // on.
    EXPECT_EQ(resetsAfter(P::reverbPosition, 0.0f), 0);
    setHost(P::effectsTailSpillover, 1.0f);
    EXPECT_EQ(resetsAfter(P::reverbStatus, 1.0f), 0) << "their tails spill over";
}

/** "AmpStatus" 0 leaves the trace amp of a pack preset playing (amp mode 1); with the modelled amp (mode 0) it
    switches the amp chain off. */
TEST_F(ProcessorTest, AmpStatusZeroIsIgnoredOnAPackPresetWithATraceAmp)
{
    // The binder gives the tracer's index for the host's amp switch, so the test does not depend
    // on the tracer's parameter layout.
    const int target = processor->getBinder(ProcessorBinders::tracer).getTargetIndex(P::ampStatus);
    const auto& tracer = processor->getSignalChain().tracer;
    const struct
    {
        const String& ampType;
        float kept;
    } rows[] = { { StateIds::TracerAmp, 1.0f }, { StateIds::BrevantAmp, 0.0f } };
    // Each row loads a fresh preset that differs only in its amp type, and expects another value
    // in the tracer once the switch goes to 0.
    for (const auto& [ampType, kept] : rows)
    {
        SCOPED_TRACE(ampType.toStdString());
        auto preset = packPreset(1020);
        preset.setMetadata(StateIds::AmpType, Variant(ampType));
        Ferrox::Result result = Ferrox::Result::failure();
        processor->loadProgram(result, preset, false, true);
        ASSERT_TRUE(result.ok);
        // The switch is brought to 1 first. The step to 0 below is then a real change in both
        // rows, and the tracer is known to have been on before it.
        setHost(P::ampStatus, 1.0f);
        settle();
        EXPECT_EQ(tracer.getParameterValue(target), 1.0f);
        setHost(P::ampStatus, 0.0f);
        settle();
        EXPECT_EQ(tracer.getParameterValue(target), kept);
    }
}

// A delay switch fans out to several engines: ping-pong delays for the digital model and multimode
// delays for the others, each before and after the amp. Only the pair that matches both the model
// and the position may be on, which is why the idle engines are read as well.
TEST_F(ProcessorTest, DelayStatusSwitchesOnlyTheSelectedFamilyAndPosition)
{
    // In blocks of their own: the position's rule would switch the delays as well.
    setHost(P::delayPosition, 0.0f);
    settle();
    setHost(P::delayStatus, 1.0f);
    settle();
    // Position 0 selects the delays in front, and the model is still digital, so the two ping-pong
    // delays in front are on while the one behind and the multimode family stay off.
    EXPECT_EQ(processor->getSignalChain().pingPongDelayPreLeft.getParameterValue(0), 1.0f);
    EXPECT_EQ(processor->getSignalChain().pingPongDelayPreRight.getParameterValue(0), 1.0f);
    EXPECT_EQ(processor->getSignalChain().pingPongDelayPost.getParameterValue(0), 0.0f);
    EXPECT_EQ(processor->getSignalChain().multimodeDelayPreLeft.getParameterValue(0), 0.0f);

    (void)processor->setProgramMetadataUndoable(StateIds::DelayModel, Variant(StateIds::DelayModelSlapback));
    settle();
    // The delay switch itself was not touched again. Changing the model alone must move the "on"
    // from one family to the other, or both would play.
    EXPECT_EQ(processor->getSignalChain().pingPongDelayPreLeft.getParameterValue(0), 0.0f);
    EXPECT_EQ(processor->getSignalChain().multimodeDelayPreLeft.getParameterValue(0), 1.0f);
}

TEST_F(ProcessorTest, GateThresholdZeroSwitchesBothGatesOff)
{
    // One host value serves as threshold and as switch. Above zero it turns the gates on (their
    // parameter 0) and sets the threshold (their parameter 1), and the tracer's own gate gets the
    // same number.
    setHost(P::noiseGateThreshold, 0.3f);
    settle();
    EXPECT_EQ(processor->getSignalChain().noiseGateLeft.getParameterValue(0), 1.0f);
    EXPECT_FLOAT_EQ(processor->getSignalChain().noiseGateRight.getParameterValue(1), 0.3f);
    EXPECT_FLOAT_EQ(processor->getSignalChain().tracer.getParameterValue(Ferrox::tracer::noiseGateThresholdIndex), 0.3f);
    setHost(P::noiseGateThreshold, 0.0f);
    settle();
    EXPECT_EQ(processor->getSignalChain().noiseGateLeft.getParameterValue(0), 0.0f);
    EXPECT_EQ(processor->getSignalChain().noiseGateRight.getParameterValue(0), 0.0f);
}

TEST_F(ProcessorTest, ReverbStatusOnWithPositionPostActivatesOnlyThePostReverb)
{
    // The position is left at its default, which is behind the amp. The move to 0 further down has
    // to switch the rear reverb off and the front ones on without a new change of the status.
    setHost(P::reverbStatus, 1.0f);
    settle();
    EXPECT_EQ(processor->getSignalChain().reverbPost.getParameterValue(0), 1.0f);
    EXPECT_EQ(processor->getSignalChain().reverbPreLeft.getParameterValue(0), 0.0f);
    setHost(P::reverbPosition, 0.0f);
    settle();
    EXPECT_EQ(processor->getSignalChain().reverbPost.getParameterValue(0), 0.0f);
    EXPECT_EQ(processor->getSignalChain().reverbPreRight.getParameterValue(0), 1.0f);
}

TEST_F(ProcessorTest, SwitchingAnEffectOnSwitchesItsSectionOnButNotOff)
{
    setHost(P::effectsStatus, 0.0f);
    setHost(P::flangerStatus, 1.0f);
    // No block is run before this read: the section follows as soon as the effect's change is
    // stored, not when the chain takes it over.
    EXPECT_EQ(processor->getHostValue(P::effectsStatus), 1.0f);
    setHost(P::flangerStatus, 0.0f);
    // The rule works one way. Other effects of the section may still be on, so switching one of
    // them off must leave the section as it is.
    EXPECT_EQ(processor->getHostValue(P::effectsStatus), 1.0f);

    setHost(P::stompsStatus, 0.0f);
    setHost(192, 1.0f); // "FuzzStatus"
    EXPECT_EQ(processor->getHostValue(P::stompsStatus), 1.0f);
}

TEST_F(ProcessorTest, MirrorSkipsTheExcludedIndexes)
{
    // Registration replaces the trace banks: what is read of them is taken once it has ended.
    ASSERT_TRUE(traceRegistrationEnds(*processor));
    auto* bank = processor->getTraceManager().getAggregator().getCurrentProgramBank();
    ASSERT_NE(bank, nullptr);
    auto* trace = bank->getCurrentProgram();
    ASSERT_NE(trace, nullptr);
    // Remembered before the change and compared exactly below, so the check does not rely on the
    // trace template's default level.
    const float outputBefore = trace->getParameterValue(P::outputLevel);
    setHost(P::outputLevel, 0.9f);
    // The counterpart to the excluded output level: an ordinary parameter is copied to the current
    // trace program. Without it the test would pass even if nothing were mirrored at all.
    setHost(80, 0.3f); // "Delay Mix"
    EXPECT_EQ(trace->getParameterValue(P::outputLevel), outputBefore);
    EXPECT_FLOAT_EQ(trace->getParameterValue(80), 0.3f);
}

// Values and metadata that arrive while registration still owns the trace banks reach the current trace program
// once it has published them; the excluded indexes stay out, and a pointer taken before still points at a bank.
TEST(ProcessorTraceRegistrationTest, WhatArrivesBeforeRegistrationEndsReachesTheTraceProgram)
{
    // Registration ends some 100 ms after construction; on a busy machine this thread may first take the writer
    // scope after that, so a new processor is made until one is caught with registration still pending.
    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
    const Ferrox::ProgramBank* earlyBank = nullptr;
    float outputBefore = 0.0f;
    // Stops at the first processor caught in time, recognised by earlyBank being set. The writer
    // scope ends with each pass, before the next pass destroys the processor it belongs to.
    for (int attempt = 0; attempt < 20 && earlyBank == nullptr; ++attempt)
    {
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
        auto& traces = processor->getTraceManager();
        // Held, the writer scope keeps registration from publishing its banks until the values are in.
        const auto writer = traces.lockBanks();
        // Read with the scope already held. The state cannot move to 2 afterwards until the scope
        // ends, so everything below happens before the banks are published.
        if (traces.getRegistrationState() == 2)
            continue;
        earlyBank = traces.getAggregator().getCurrentProgramBank();
        ASSERT_NE(earlyBank, nullptr);
        outputBefore = earlyBank->getCurrentProgram()->getParameterValue(P::outputLevel);
        processor->getHostParameter(80)->setValueNotifyingHost(0.3f); // "Delay Mix"
        processor->getHostParameter(P::outputLevel)->setValueNotifyingHost(0.9f);
        ASSERT_TRUE(processor->applyPendingParameterChanges());
        (void)processor->setProgramMetadataUndoable(StateIds::ReverbAlgorithm, Variant(StateIds::Hall));
        EXPECT_NE(traces.getRegistrationState(), 2) << "registration ended while the writer scope was held";
    }
    ASSERT_NE(earlyBank, nullptr) << "registration ended before this thread held the writer scope, 20 times";
    // Must stand outside the loop: registration can publish its banks only after the writer scope
    // has been released, so waiting inside it would never succeed.
    ASSERT_TRUE(traceRegistrationEnds(*processor));
    EXPECT_GE(earlyBank->getNumPrograms(), 1) << "the bank read before registration ended is still alive";

    auto& traces = processor->getTraceManager();
    // Taken again for the reads, so the current bank cannot be exchanged between fetching the
    // pointer and using it.
    const auto writer = traces.lockBanks();
    const auto* bank = traces.getAggregator().getCurrentProgramBank();
    ASSERT_NE(bank, nullptr);
    const auto* trace = bank->getCurrentProgram();
    ASSERT_NE(trace, nullptr);
    EXPECT_FLOAT_EQ(trace->getParameterValue(80), 0.3f);
    // The output level set to 0.9 during registration is kept out, so the published program still
    // has the value read from the early bank.
    EXPECT_EQ(trace->getParameterValue(P::outputLevel), outputBefore);
    EXPECT_EQ(trace->getMetadata(StateIds::ReverbAlgorithm), Variant(StateIds::Hall));
}

TEST_F(ProcessorTest, LockedRoutingOverridesTheProgramRouting)
{
    (void)processor->setSessionMetadata(StateIds::LockedRouting, Variant(StateIds::Mono));
    (void)processor->setProgramMetadataUndoable(StateIds::Routing, Variant(StateIds::Stereo));
    // The lock was set first and the program asks for stereo afterwards. The effective mode stays
    // 0, mono, and after the next block the tracer runs in mono too.
    EXPECT_EQ(processor->getRoutingMode(), 0);
    settle();
    EXPECT_EQ(processor->getSignalChain().tracer.getChannelMode(), Ferrox::AudioProcessor::Mono);
    (void)processor->setProgramMetadataUndoable(StateIds::Routing, Variant(String("")));
    EXPECT_EQ(processor->getRoutingMode(), 0);
}

TEST_F(ProcessorTest, ReverbAlgorithmSelectsOneSixthHalfAndFiveSixths)
{
    // Sets the algorithm, runs a block and returns what the first front reverb received. The three
    // possible results are 1/6, 3/6 and 5/6, the middles of three equal parts of the normalised
    // range, so rounding cannot tip a value into a neighbouring part.
    const auto algorithmAfter = [&](const Variant& value)
    {
        (void)processor->setProgramMetadataUndoable(StateIds::ReverbAlgorithm, value);
        settle();
        return processor->getSignalChain().reverbPreLeft.getParameterValue(1);
    };
    EXPECT_NEAR(algorithmAfter(Variant(StateIds::Plate)), 0.5f, 1e-6f);
    EXPECT_NEAR(algorithmAfter(Variant(StateIds::Hall)), 5.0f / 6.0f, 1e-6f);
    // An unknown name ends at 5/6, the value Hall had set just before. A value that is not a text,
    // as in the next check, selects 1/6 instead.
    EXPECT_NEAR(algorithmAfter(Variant(String("Spring"))), 5.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(algorithmAfter(Variant(3)), 1.0f / 6.0f, 1e-6f);
    // The reverb behind the amp is given the same algorithm as those in front, so a change of
    // position does not change the sound's type.
    EXPECT_NEAR(processor->getSignalChain().reverbPost.getParameterValue(1), 1.0f / 6.0f, 1e-6f);
}

TEST_F(ProcessorTest, AmpTypeBrevantResetsTheTraceSessionKeys)
{
    (void)processor->setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceAmp, Variant(String("Plexi")));
    (void)processor->setProgramMetadataUndoable(StateIds::AmpType, Variant(StateIds::TracerAmp));
    // Read without a block in between: metadata reaches the tracer at once, unlike parameter
    // values.
    EXPECT_EQ(processor->getSignalChain().tracer.getMetadata(String("PlayerAmpType")).getString(), String("PlayerAmpTypeNeuralTracer"));
    (void)processor->setProgramMetadataUndoable(StateIds::AmpType, Variant(StateIds::BrevantAmp));
    EXPECT_EQ(processor->getSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceAmp).getString(), String(""));
    EXPECT_EQ(processor->getSessionMetadata(StateIds::CurrentlyLoadedTraceBankName).getString(), String("Default"));
}

TEST_F(ProcessorTest, ExternalImpulseResponsePathsMustNameAnAudioFileThatReads)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File wav(folder.child("cab.wav"));
    ASSERT_TRUE(Ferrox::test::writeImpulseWav(wav));
    // The extension is matched without regard to case, and a space in the name must survive the
    // way through the metadata.
    const juce::File upper(folder.child("Upper Case.WAV"));
    ASSERT_TRUE(Ferrox::test::writeImpulseWav(upper));
    const juce::File text(folder.child("notes.txt"));
    ASSERT_TRUE(text.replaceWithText("hello"));
    const juce::File textWav(folder.child("notes.wav"));
    // Right extension, wrong content. Together with the empty and the cut file this shows that a
    // path is accepted only after the file could be read as audio, not by its name.
    ASSERT_TRUE(textWav.replaceWithText("RIFF...."));
    const juce::File empty(folder.child("empty.wav"));
    ASSERT_TRUE(empty.create());
    const auto whole = Ferrox::test::makeImpulseWav(4800);
    const juce::File cut(folder.child("cut.wav"));
    // Half of a valid file: the header is intact but announces more sample data than follows.
    ASSERT_TRUE(cut.replaceWithData(whole.getData(), whole.getSize() / 2));

    // Stores a path in the program and returns the one the tracer was given, so a refused path
    // shows up as an empty string.
    const auto tracerPathAfter = [&](const juce::String& path)
    {
        (void)processor->setProgramMetadataUndoable(StateIds::TracerAmpExternalCabIR1, Variant(String(path)));
        return processor->getSignalChain().tracer.getMetadata(String("NeuralTracerAmpExternalCabIR1")).getString().toJuceString();
    };
    // A good path is accepted first, so the tracer holds one when the broken files come. Their
    // empty results show that a refused path clears the old one and does not leave the previous
    // cabinet in place.
    EXPECT_EQ(tracerPathAfter(wav.getFullPathName()), wav.getFullPathName());
    EXPECT_EQ(tracerPathAfter(upper.getFullPathName()), upper.getFullPathName());
    for (const auto& broken : { textWav, empty, cut })
        EXPECT_EQ(tracerPathAfter(broken.getFullPathName()), juce::String()) << broken.getFileName();
    EXPECT_EQ(tracerPathAfter(text.getFullPathName()), juce::String());
    EXPECT_EQ(tracerPathAfter(folder.child("missing.wav")), juce::String());
    // An existing folder and a relative path are refused as well; only the full path of a readable
    // file gets through.
    EXPECT_EQ(tracerPathAfter(juce::String(folder.path().string())), juce::String());
    EXPECT_EQ(tracerPathAfter("relative/cab.wav"), juce::String());
}

//==============================================================================
TEST_F(ProcessorTest, LoadingAPackPresetPushesValuesAndRemembersItsOrigin)
{
    auto preset = packPreset(1020);
    // The names contain UTF-8 characters of two bytes, so the round trip through Base64 further
    // down would expose any loss of encoding.
    preset.setName(String("Crunch \xc3\xa9"));
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow.
    // Written in one piece, the "c" of "ck" would become part of the second escape.
    preset.setBankName(String("P\xc3\xa4"
                              "ck"));
    preset.setValue(102, 0.8f); // "Reverb Wet Level" of the pack layout -> host 87
    // Starts as a failure, so a later check for ok proves that loadProgram reported success and
    // did not merely leave the result alone.
    Ferrox::Result result = Ferrox::Result::failure();
    processor->loadProgram(result, preset, false, true);
    EXPECT_TRUE(result.ok);
    EXPECT_FLOAT_EQ(processor->getHostValue(87), 0.8f);

    const auto reference = processor->copyCurrentProgram()->getMetadata(StateIds::ProfileReference).getString();
    // The origin is kept as two Base64 texts joined by "|", a character Base64 does not use, so
    // the split cannot cut into a part. The first one decodes to the pack's name.
    const auto parts = juce::StringArray::fromTokens(reference.toJuceString(), "|", "");
    ASSERT_EQ(parts.size(), 2);
    juce::MemoryOutputStream pack;
    ASSERT_TRUE(juce::Base64::convertFromBase64(pack, parts[0]));
    EXPECT_EQ(pack.toString(), juce::String::fromUTF8("P\xc3\xa4"
                                                      "ck"));
    EXPECT_TRUE(processor->getSessionMetadata(StateIds::Profile).isString());
    EXPECT_FALSE(processor->isSuspended());
}

TEST_F(ProcessorTest, SectionLocksKeepTheirParametersAndModels)
{
    (void)processor->setSessionMetadata(StateIds::SectionLockStomps, Variant(true));
    (void)processor->setSessionMetadata(StateIds::SectionLockEq, Variant(true));
    (void)processor->setSessionMetadata(StateIds::SectionLockEffects, Variant(true));
    // The values to be kept are read after the locks are set and before the preset is loaded, one
    // from each locked section.
    const float stomps = processor->getHostValue(12);
    const float eq = processor->getHostValue(64);
    const float wet = processor->getHostValue(87);

    auto preset = packPreset(1020);
    preset.setValue(11, 0.9f);  // -> 12 "Comp Threshold"
    preset.setValue(66, 0.9f);  // -> 64 "Post Eq Ls Gain"
    preset.setValue(102, 0.9f); // -> 87 "Reverb Wet Level"
    // Belongs to no lockable section, so it has to change. This shows that the preset was really
    // loaded and that the unchanged values are due to the locks.
    preset.setValue(42, 0.9f);  // -> 30 "Preamp Gain", no section
    preset.setMetadata(StateIds::DelayModel, Variant(StateIds::DelayModelAnalog));
    Ferrox::Result result = Ferrox::Result::failure();
    processor->loadProgram(result, preset, false, true);

    EXPECT_EQ(processor->getHostValue(12), stomps);
    EXPECT_EQ(processor->getHostValue(64), eq);
    EXPECT_EQ(processor->getHostValue(87), wet);
    EXPECT_FLOAT_EQ(processor->getHostValue(30), 0.9f);
    // The effects lock covers the delay model as well, which is metadata and not a parameter: the
    // preset's analog model is dropped and digital stays.
    EXPECT_EQ(processor->getProgramMetadata(StateIds::DelayModel).getString(), StateIds::DelayModelDigital);
}

// A preset version on one side of a limit. The flag "upgraded" refers to the chorus fix, which
// applies below 930; the reverb fixes have their own limit of 800, which the test works out from
// the version.
struct UpgradeCase
{
    const char* name;
    int version;
    bool upgraded;
};

class ProcessorUpgrades : public ProcessorTest, public testing::WithParamInterface<UpgradeCase>
{
};

TEST_P(ProcessorUpgrades, OldPresetsGetTheReverbAndChorusFixes)
{
    const auto& c = GetParam();
    auto preset = packPreset(c.version);
    // Chosen so that a fix is visible: 0.3 is neither the fixed dry level of 1.0 nor changed by
    // loading a newer preset. The chorus rate works likewise, with 0.5 turning into 0.9 below
    // version 930.
    preset.setValue(103, 0.3f); // -> 88 "Reverb Dry Level"
    preset.setValue(112, 0.5f); // its "Chorus Rate" (-> 97)
    preset.setMetadata(StateIds::ReverbAlgorithm, Variant(StateIds::Hall));
    Ferrox::Result result = Ferrox::Result::failure();
    processor->loadProgram(result, preset, false, true);

    const bool below800 = c.version < 800;
    EXPECT_FLOAT_EQ(processor->getHostValue(P::reverbDryLevel), below800 ? 1.0f : 0.3f);
    EXPECT_EQ(processor->getProgramMetadata(StateIds::ReverbAlgorithm).getString(),
              below800 ? StateIds::LongPlate : StateIds::Hall);
    EXPECT_NEAR(processor->getHostValue(P::chorusRate), c.upgraded ? 0.9f : 0.5f, 1e-6f);
}

// Two pairs of neighbouring versions, one around each limit, so that an off-by-one in either
// comparison fails. Version 800 gets the chorus fix but no longer the reverb ones.
INSTANTIATE_TEST_SUITE_P(Versions, ProcessorUpgrades,
                         testing::Values(UpgradeCase { "V799", 799, true }, UpgradeCase { "V800", 800, true },
                                         UpgradeCase { "V929", 929, true }, UpgradeCase { "V930", 930, false }),
                         [](const testing::TestParamInfo<UpgradeCase>& row) { return std::string(row.param.name); });

TEST_F(ProcessorTest, LoadingWithoutHostNotificationFeedsOnlyTheTracer)
{
    // With the last argument of loadProgram false, the host's values must stay as they are,
    // although the preset asks for 0.95 here.
    const float before = processor->getHostValue(87);
    auto preset = packPreset(1020);
    preset.setValue(102, 0.95f);
    preset.setValue(41, 0.7f); // "Pre Eq Level" -> tracer 97
    Ferrox::Result result = Ferrox::Result::failure();
    processor->loadProgram(result, preset, false, false);
    EXPECT_EQ(processor->getHostValue(87), before);
    // The tracer receives the value during the load itself, without a block and without a change
    // of the host parameter. Pack index 41 is index 97 in the tracer's layout.
    EXPECT_FLOAT_EQ(processor->getSignalChain().tracer.getParameterValue(97), 0.7f);
}

TEST_F(ProcessorTest, StateRoundTripsIntoANewProcessor)
{
    // The state is filled with one item of each kind: plain parameters, a program metadata text
    // and a session metadata number. Each takes its own way through the saved chunk.
    setHost(80, 0.3f);
    setHost(P::outputLevel, 0.7f);
    (void)processor->setProgramMetadataUndoable(StateIds::ChorusModel, Variant(StateIds::ChorusModelJuno));
    (void)processor->setSessionMetadata(StateIds::TunerFrequency, Variant(432.0));
    juce::MemoryBlock state;
    processor->getStateInformation(state);

    // Never prepared for playing, as a host may restore a project's state before it starts audio.
    BrevantProfilerAudioProcessor restored;
    restored.setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_TRUE(restored.getLastStateRestoreResult().ok) << restored.getLastStateRestoreResult().message.toStdString();
    EXPECT_FLOAT_EQ(restored.getHostValue(80), 0.3f);
    EXPECT_FLOAT_EQ(restored.getHostValue(P::outputLevel), 0.7f);
    // The gain is derived from the level and not saved as such, so this shows that restoring
    // recomputes it: -24 + 48 * 0.7 is 9.6 dB, a factor of about 3.02.
    EXPECT_NEAR(restored.getOutputGain(), std::pow(10.0f, (-24.0f + 48.0f * 0.7f) / 20.0f), 1e-4f);
    EXPECT_EQ(restored.getProgramMetadata(StateIds::ChorusModel).getString(), StateIds::ChorusModelJuno);
    EXPECT_DOUBLE_EQ(restored.getSessionMetadata(StateIds::TunerFrequency).getDouble(), 432.0);
}

/** A restore applies the whole program before the host hears of it, as one program change once the writer lock
    is released (a host's own change takes the listener lock before it), and no parameter listener hears of it as
    an edit. */
TEST_F(ProcessorTest, ARestoredProgramReachesTheHostWholeAsOneProgramChange)
{
    setHost(80, 0.3f);
    setHost(P::outputLevel, 0.7f);
    juce::MemoryBlock state;
    processor->getStateInformation(state);

    // Stands in the host's place. Inside the change callback it reads both the host value and the
    // program, and so records what a host would find if it looked at that very moment.
    struct Recorder : juce::AudioProcessorListener
    {
        explicit Recorder(BrevantProfilerAudioProcessor& p)
            : processor(p)
        {
        }
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++edits; }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // Other kinds of change, such as latency or parameter info, arrive through the same
            // callback and are not counted.
            if (!details.programChanged)
                return;
            ++programChanges;
            // Reading the program here also needs the processor's locks to be free for the
            // listener, so a callback sent while the writer lock was held would be noticed.
            outputLevelSeen = processor.getHostValue(P::outputLevel);
            programOutputLevelSeen = processor.copyCurrentProgram()->getParameterValue(P::outputLevel);
        }

        BrevantProfilerAudioProcessor& processor;
        int edits = 0;
        int programChanges = 0;
        float outputLevelSeen = -1.0f;
        float programOutputLevelSeen = -1.0f;
    };
    BrevantProfilerAudioProcessor restored;
    Recorder recorder(restored);
    restored.addListener(&recorder);
    restored.setStateInformation(state.getData(), int(state.getSize()));
    // The processor keeps only a pointer to the listener. The recorder is declared later and so
    // destroyed first, and must be taken off the list before that.
    restored.removeListener(&recorder);

    EXPECT_TRUE(restored.getLastStateRestoreResult().ok);
    EXPECT_EQ(recorder.edits, 0);
    EXPECT_EQ(recorder.programChanges, 1);
    EXPECT_FLOAT_EQ(restored.getHostValue(80), 0.3f);
    EXPECT_FLOAT_EQ(recorder.outputLevelSeen, 0.7f) << "a later parameter was not applied yet";
    EXPECT_FLOAT_EQ(recorder.programOutputLevelSeen, 0.7f);
}

TEST_F(ProcessorTest, BlocksAllocateNothingWhileParametersChange)
{
    (void)processor->setProgramMetadataUndoable(StateIds::Routing, Variant(StateIds::Stereo));
    setHost(P::effectsStatus, 1.0f);
    setHost(P::reverbStatus, 1.0f);
    setHost(P::chorusStatus, 1.0f);
    // Switching the effects on is handed over in these uncounted blocks, so the loop below starts
    // from a running chain.
    settle();
    settle();

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::int64_t allocations = 0;
    for (int block = 0; block < 40; ++block)
    {
        // Changes arrive between blocks, as host automation does; the block hands them to the chain.
        setHost(80, float(block % 10) / 10.0f);
        setHost(P::delayStatus, float(block % 2));
        setHost(P::outputLevel, 0.4f + 0.01f * float(block % 5));
        // The whole section goes off in every seventh block, which makes the chain pass through
        // its switching code many times within the 40 blocks.
        setHost(P::effectsStatus, block % 7 == 0 ? 0.0f : 1.0f);
        // Every fifth block changes metadata. The choice alternates between blocks 0, 10, 20 and
        // blocks 5, 15, 25, so the delay model crosses the digital border again and again, which
        // also brings delay resets into the measured blocks.
        if (block % 5 == 0)
        {
            // Metadata changes allocate on the message thread; the block that follows must not.
            (void)processor->setProgramMetadataUndoable(StateIds::ReverbAlgorithm,
                                                        Variant(block % 10 == 0 ? StateIds::Hall : StateIds::Plate));
            (void)processor->setProgramMetadataUndoable(
                StateIds::DelayModel,
                Variant(block % 10 == 0 ? StateIds::DelayModelAnalog : StateIds::DelayModelDigital));
            (void)processor->setSessionMetadata(StateIds::InputLevel, Variant(0.4 + 0.01 * block));
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(c, i, 0.1f * std::sin(0.05f * float(i + block * blockSize)));
        // Created after the changes and the filling of the buffer, so only what processBlock
        // allocates is counted.
        Ferrox::test::AllocationCounter counter;
        processor->processBlock(buffer, midi);
        allocations += counter.getNumAllocations();
    }
    EXPECT_EQ(allocations, 0);
}

/** Host automation inside the audio callback: every parameter, at its ends and between, delivered on the audio
    thread right before a block, as a VST3 wrapper does. Neither the delivery (which would otherwise re-stage the
    cabinets, resample their impulse responses or redesign filters there) nor the blocks that follow allocate on
    that thread; the worker applies the changes. The delays run synchronised, so the longest tempo division
    (six seconds at 120 BPM, longer than the delay time's range) reaches them too. */
TEST_F(ProcessorTest, AutomationDeliveredOnTheAudioThreadAllocatesNothingThere)
{
    (void)processor->setProgramMetadataUndoable(StateIds::Routing, Variant(StateIds::Stereo));
    setHost(P::effectsStatus, 1.0f);
    // Switched on in advance and left out of the automation below, since a free-running delay
    // would not use the tempo divisions.
    setHost(P::delayBpmSync, 1.0f);
    settle();

    std::int64_t allocations = 0;
    // Remembers which parameter's blocks allocated, so that a failure names the indexes and not
    // just a total.
    std::array<bool, P::numParameters> allocating {};
    bool finite = true;
    // A thread of its own, so that the changes do not come from the message thread. Results are
    // gathered in plain variables and checked after the join, which also makes reading them here
    // free of races.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            for (const float value : { 1.0f, 0.0f, 0.37f })
                for (int index = 0; index < P::numParameters; ++index)
                    for (int block = 0; block < 2; ++block)
                    {
                        for (int c = 0; c < 2; ++c)
                            for (int i = 0; i < blockSize; ++i)
                                buffer.setSample(c, i, 0.1f * std::sin(0.05f * float(i)));
                        // Placed before the delivery, so that setting the parameter is counted
                        // together with the block. The test signal is already written by then.
                        Ferrox::test::AllocationCounter counter;
                        // The sync switch stays on, so that the divisions that follow reach the delays.
                        if (block == 0 && index != P::delayBpmSync)
                        {
                            auto* parameter = processor->getHostParameter(index);
                            parameter->setValue(value);
                            parameter->sendValueChangedMessageToListeners(value);
                        }
                        processor->processBlock(buffer, midi);
                        if (counter.getNumAllocations() > 0)
                            allocating[size_t(index)] = true;
                        allocations += counter.getNumAllocations();
                        for (int i = 0; i < blockSize; ++i)
                            finite = finite && std::isfinite(buffer.getSample(0, i));
                    }
        });
    audio.join();
    std::string which;
    for (int index = 0; index < P::numParameters; ++index)
        if (allocating[size_t(index)])
            which += " " + std::to_string(index);
    EXPECT_EQ(allocations, 0) << "with the parameters" << which;
    EXPECT_TRUE(finite);

    // The worker applied them: the program holds the last values.
    processor->applyPendingParameterChanges();
    // 0.37 is the last of the three values in the loop, so the program must hold it and neither of
    // the two ends sent before.
    EXPECT_FLOAT_EQ(processor->copyCurrentProgram()->getParameterValue(P::cabMicXPosition), 0.37f);
}

TEST_F(ProcessorTest, ATappedTremoloRateReachesTheEnginesAtTheNextBlockWithoutAllocating)
{
    BrevantProcessorInterface& views = *processor;
    settle();
    // Parameter 3 is the rate of the left and right tremolos, and parameter 2 that of the
    // multimode tremolo. Values in units are read here, because the engines' ranges can map the
    // same rate to different normalised values.
    const float classicBefore = processor->getSignalChain().tremoloLeft.getParameterValueInUnits(3);

    // The flag chooses whose range the returned normalised value refers to: the left tremolo's for
    // true, the multimode one's for false. The rate itself goes to all the engines in either case,
    // as the checks after the block show.
    const float digital = views.tapTremoloRate(2.0f, true);
    EXPECT_FLOAT_EQ(digital, processor->getSignalChain().tremoloLeft.getParameterRange(3).toNormalised(2.0f, true));
    EXPECT_FLOAT_EQ(processor->getSignalChain().tremoloLeft.getParameterValueInUnits(3), classicBefore); // not before the block
    // The newer tap wins.
    const float multimode = views.tapTremoloRate(4.0f, false);
    EXPECT_FLOAT_EQ(multimode, processor->getSignalChain().multimodeTremolo.getParameterRange(2).toNormalised(4.0f, true));

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    {
        // The scope ends the count right after the block, so the checks that follow are not part
        // of it.
        Ferrox::test::AllocationCounter counter;
        processor->processBlock(buffer, midi);
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    // All three engines hold 4, the second tap. The first one, 2, was replaced while it was
    // waiting and never reached them.
    EXPECT_NEAR(processor->getSignalChain().tremoloLeft.getParameterValueInUnits(3), 4.0f, 1e-4f);
    EXPECT_NEAR(processor->getSignalChain().tremoloRight.getParameterValueInUnits(3), 4.0f, 1e-4f);
    EXPECT_NEAR(processor->getSignalChain().multimodeTremolo.getParameterValueInUnits(2), 4.0f, 1e-4f);

    // Zero, a negative rate and a NaN are answered with a negative number, which cannot be a
    // normalised value. They must also leave nothing waiting, so the rate is still 4 after one
    // more block.
    for (const float bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_LT(views.tapTremoloRate(bad, true), 0.0f);
    settle();
    EXPECT_NEAR(processor->getSignalChain().tremoloLeft.getParameterValueInUnits(3), 4.0f, 1e-4f);
}

TEST_F(ProcessorTest, EditorOpensWithTheFlagAndTheTunerToggles)
{
    // With no editor open there is no view to remember, and toggling the tuner has no effect: the
    // last view stays at 1.
    EXPECT_FALSE(processor->rememberDeviceView());
    processor->toggleTunerView(); // no editor: nothing
    EXPECT_EQ(processor->getLastDeviceView(), 1);

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(processor->isEditorOpen());
    auto* host = dynamic_cast<BrevantProfilerAudioProcessor::DeviceViewHost*>(editor.get());
    ASSERT_NE(host, nullptr);
    // A view other than the initial one is shown first, so the second toggle has to come back to
    // this view and not simply to the default.
    host->showDeviceView(3);
    processor->toggleTunerView();
    EXPECT_EQ(host->getCurrentDeviceView(), BrevantProfilerAudioProcessor::tunerView);
    processor->toggleTunerView();
    EXPECT_EQ(host->getCurrentDeviceView(), 3);

    // The processor keeps a plain pointer to its open editor, and JUCE expects it to be cleared
    // with this call before the editor is destroyed.
    processor->editorBeingDeleted(editor.get());
    editor.reset();
    EXPECT_FALSE(processor->isEditorOpen());
}

TEST_F(ProcessorTest, FactoryMakesTheProcessor)
{
    std::unique_ptr<juce::AudioProcessor> made(createPluginFilter());
    EXPECT_NE(dynamic_cast<BrevantProfilerAudioProcessor*>(made.get()), nullptr);
}

// A host restores the same chunk on every undo, preset recall or project reload.
TEST_F(ProcessorTest, RestoringTheSameStateAgainKeepsTheNameAndTheBank)
{
    std::unique_ptr<juce::AudioProcessor> made(createPluginFilter());
    auto& application = dynamic_cast<Ferrox::juce_ext::AudioApplication&>(*made);
    juce::MemoryBlock state;
    made->getStateInformation(state);

    made->setStateInformation(state.getData(), int(state.getSize()));
    ASSERT_TRUE(application.getLastStateRestoreResult().ok);
    // Returns the program's name and the bank's size as copies, so they may be compared after the
    // read scope has ended. The size is -1 when there is no bank.
    const auto current = [&application]
    {
        const Ferrox::juce_ext::ProgramReadScope reader(application);
        const auto* bank = application.getProgramBankAggregator(reader).getCurrentProgramBank();
        return bank != nullptr ? std::pair(bank->getCurrentProgram()->getName(), bank->getNumPrograms())
                               : std::pair(String(), -1);
    };
    const auto restored = current();
    // Rules out the -1 case, because two missing banks would otherwise compare as equal at the
    // end.
    ASSERT_GE(restored.second, 0);

    // The reference was taken after the first restore, so these repeats must change nothing at
    // all. A program added or a name altered on each restore would add up over 50 rounds.
    for (int i = 0; i < 50; ++i)
        made->setStateInformation(state.getData(), int(state.getSize()));

    EXPECT_EQ(current(), restored);
}

// A host that keeps the default bus flags (the public validator, for one) must see channels.
TEST_F(ProcessorTest, MainBusesStartEnabledAndOnlyTheChainsLayoutsAreAccepted)
{
    std::unique_ptr<juce::AudioProcessor> made(createPluginFilter());
    // Asked before any layout is set, so these are the channels a host finds when it changes
    // nothing.
    EXPECT_EQ(made->getTotalNumInputChannels(), 2);
    EXPECT_EQ(made->getTotalNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    // The accepted layouts come first. The check after the loop depends on this order: stereo to
    // stereo is the last one accepted, and five refusals follow it.
    const struct
    {
        Set input, output;
        bool accepted;
    } rows[] = { { Set::mono(), Set::mono(), true },
                 { Set::mono(), Set::stereo(), true },
                 { Set::stereo(), Set::stereo(), true },
                 { Set::stereo(), Set::mono(), false },
                 { Set::create5point1(), Set::create5point1(), false },
                 { Set::create7point1(), Set::create7point1(), false },
                 { Set::disabled(), Set::stereo(), false },
                 { Set::stereo(), Set::disabled(), false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE((row.input.getDescription() + " -> " + row.output.getDescription()).toStdString());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(row.input);
        layout.outputBuses.add(row.output);
        // The query and the actual change have to agree for each row, since a host may use either
        // one.
        EXPECT_EQ(made->checkBusesLayoutSupported(layout), row.accepted);
        EXPECT_EQ(made->setBusesLayout(layout), row.accepted);
    }
    EXPECT_EQ(made->getChannelLayoutOfBus(false, 0), Set::stereo()) << "a refused layout leaves the last accepted one";
}
} // namespace

namespace
{
/** Writes user presets into the product's user presets folder for one test and removes them afterwards. */
class UserPresetsTest : public testing::Test
{
protected:
    // GoogleTest also calls this after a failed assertion, so the preset files do not stay behind.
    // The test's processors are local to its body and gone by then.
    void TearDown() override { (void)bankFolder().deleteRecursively(); }

    // The bank lives in the real user presets folder, but under a name of its own, so the clean-up
    // does not touch other presets. The folder's name is the name under which the bank is later
    // looked up.
    static juce::File bankFolder()
    {
        return PluginProperties::getInstance().getUserPresetsFolder().getChildFile("Embedded Test Bank");
    }

    static void writePreset(const juce::File& folder, Ferrox::Program preset)
    {
        ASSERT_TRUE(folder.createDirectory());
        Variant json;
        preset.writeToJSON(json);
        // The file is named after the preset, so two presets with the same name would overwrite
        // each other.
        ASSERT_TRUE(folder.getChildFile(preset.getName().toJuceString() + ".bvup")
                        .replaceWithText(Ferrox::JSON::toString(json).toJuceString()));
    }
};

TEST_F(UserPresetsTest, EmbeddedAmpTracesFillTheTraceMetadataOfUserPresetsOnly)
{
    String embedded;
    // Only a start value; it is replaced by the real template as soon as the first processor
    // exists. It is declared out here because the presets are built after that processor is gone.
    Ferrox::Program templateProgram(String("Default"), 1, String(""));
    {
        BrevantProfilerAudioProcessor first;
        templateProgram = first.getProgramTemplate();
        Ferrox::Program trace(first.getTraceManager().getTraceTemplate());
        trace.setName(String("Plexi Trace"));
        trace.setMetadata(String("User"), Variant(String("Ana")));
        trace.setMetadata(String("TraceType"), Variant(String("AmpCab")));
        // The trace is turned into text here, as a preset carries it in its metadata, and outlives
        // the processor that made it.
        embedded = BrevantProfilerAudioProcessor::encodeEmbeddedProgram(trace);
    }

    // The three presets carry the same embedded trace and differ only in the user name and the
    // pack reference, the two things that decide whether the trace's details are copied out.
    const auto preset = [&](const char* name, const char* userName, const char* reference)
    {
        Ferrox::Program p(String(name), templateProgram);
        p.setBankName(String("Embedded Test Bank"));
        p.setMetadata(StateIds::TracerAmpTrace, Variant(embedded));
        p.setMetadata(StateIds::TraceUserName, Variant(String(userName)));
        p.setMetadata(StateIds::ProfileReference, Variant(String(reference)));
        return p;
    };
    // The one preset with neither a user name nor a reference, so its user, type and name are
    // filled in from the embedded trace.
    writePreset(bankFolder(), preset("Fresh", "", ""));
    // Already names a user, so nothing is filled in: "Bo" is not replaced by "Ana", and the trace
    // name stays empty too.
    writePreset(bankFolder(), preset("Named", "Bo", ""));
    // A reference to a pack marks the preset as not the user's own, so it is left alone although
    // its user name is empty.
    writePreset(bankFolder(), preset("Pack", "", "QQ==|Qg=="));

    // Built after the files were written, because the test asks for no rescan and expects the bank
    // to be there from the start.
    BrevantProfilerAudioProcessor processor;
    // Held until the end of the test, since the bank pointer and the programs read through it
    // belong to the processor and are used in all the checks below.
    const Ferrox::juce_ext::ProgramReadScope reader(processor);
    auto& banks = processor.getProgramBankAggregator(reader);
    auto* bank = banks.getProgramBank(banks.indexOfProgramBank(String("Embedded Test Bank")));
    ASSERT_NE(bank, nullptr);
    const auto metadataOf = [&](const char* program, const String& key)
    { return bank->getProgram(bank->indexOfProgram(String(program)))->getMetadata(key).getString(); };

    EXPECT_EQ(metadataOf("Fresh", StateIds::TraceUserName), String("Ana"));
    EXPECT_EQ(metadataOf("Fresh", StateIds::TraceType), String("AmpCab"));
    EXPECT_EQ(metadataOf("Fresh", StateIds::TraceName), String("Plexi Trace"));
    EXPECT_EQ(metadataOf("Named", StateIds::TraceUserName), String("Bo"));
    EXPECT_EQ(metadataOf("Named", StateIds::TraceName), String(""));
    EXPECT_EQ(metadataOf("Pack", StateIds::TraceUserName), String(""));
}
} // namespace
