// Host automation as a host delivers it, on the processor a host makes (createPluginFilter()): offline renders
// that reproduce to the bit, and values from outside 0..1 that never reach a saved state.
#include "processor/BrevantProfilerAudioProcessor.h"

#include "core/JSON.h"
#include "dsp/cabinet/BrevantIRPostProcessorV2.h"
#include "framework/ProgramWriteScope.h"
#include "models/chains/BrevantTracer.h"
#include "models/pedals/EffectPedals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

std::unique_ptr<BrevantProfilerAudioProcessor> makeHosted(bool offline)
{
    std::unique_ptr<BrevantProfilerAudioProcessor> processor(
        dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
    processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor->setNonRealtime(offline);
    processor->prepareToPlay(sampleRate, blockSize);
    // What construction and preparation staged is built before the host starts.
    EXPECT_TRUE(processor->applyPendingParameterChanges());
    return processor;
}

int indexOfHostParameter(juce::AudioProcessor& processor, const juce::String& name)
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getName(100) == name)
            return i;
    return -1;
}

/** As a VST3 wrapper hands on a queued change on its audio thread: only a value that differs from the
    parameter's, set and then sent to the listeners. */
void deliverFromHost(juce::AudioProcessor& processor, int index, float value)
{
    auto* parameter = processor.getParameters()[index];
    if (parameter->getValue() == value)
        return;
    parameter->setValue(value);
    parameter->sendValueChangedMessageToListeners(value);
}

/** Renders a 220 Hz sine in `numBlocks` blocks, both channels of each block in turn; `beforeBlock(block)` runs
    before each, on the calling thread. */
std::vector<float> renderSine(juce::AudioProcessor& processor, int numBlocks,
                              const std::function<void(int block)>& beforeBlock)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < numBlocks; ++block)
    {
        beforeBlock(block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(c, i,
                                 0.3f * std::sin(2.0f * juce::MathConstants<float>::pi * 220.0f *
                                                 float(block * blockSize + i) / float(sampleRate)));
        processor.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.insert(out.end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + blockSize);
    }
    return out;
}

/** The program a saved state holds, read as a restore reads it. */
Ferrox::Program readSavedProgram(BrevantProfilerAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    const auto* bytes = static_cast<const char*>(state.getData());
    const std::string text(bytes, bytes + state.getSize() - 1); // less the closing NUL
    Ferrox::Variant json;
    EXPECT_TRUE(Ferrox::JSON::parse(Ferrox::String(text.c_str()), json).ok);
    Ferrox::Program program = [&processor]
    {
        const Ferrox::juce_ext::ProgramReadScope reader(processor);
        return processor.getProgramBankAggregator(reader).getCurrentProgramBank()->getDefaultProgram();
    }();
    EXPECT_TRUE(program.readFromJSON(json, nullptr).ok);
    return program;
}

//==============================================================================
struct AutomatedParameter
{
    const char* name;
    const char* rowName;
};

class OfflineAutomation : public ::testing::TestWithParam<AutomatedParameter>
{
};

/** Three fresh instances render the same sine while one parameter switches between 0 and 1 at the start of every
    fourth block, delivered on the render thread as a host's automation is, offline: every block of every
    instance is the same to the bit. */
TEST_P(OfflineAutomation, ThreeFreshInstancesRenderTheSameBits)
{
    constexpr int numBlocks = 48;
    constexpr int numInstances = 3;
    std::vector<std::vector<float>> renders(numInstances);

    for (auto& render : renders)
    {
        auto processor = makeHosted(true);
        const int index = indexOfHostParameter(*processor, GetParam().name);
        ASSERT_GE(index, 0) << GetParam().name;

        std::thread audio(
            [&]
            {
                render = renderSine(*processor, numBlocks,
                                    [&](int block)
                                    {
                                        if (block % 4 == 0)
                                            deliverFromHost(*processor, index, (block / 4) % 2 == 0 ? 1.0f : 0.0f);
                                    });
            });
        audio.join();
    }

    for (int instance = 1; instance < numInstances; ++instance)
    {
        int differingBlocks = 0;
        for (int block = 0; block < numBlocks; ++block)
        {
            const auto first = renders[0].begin() + block * 2 * blockSize;
            if (!std::equal(first, first + 2 * blockSize, renders[size_t(instance)].begin() + block * 2 * blockSize))
                ++differingBlocks;
        }
        EXPECT_EQ(differingBlocks, 0) << "instance " << instance << " of " << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Parameters, OfflineAutomation,
                         ::testing::Values(AutomatedParameter { "Output Level", "OutputLevel" },
                                           AutomatedParameter { "Amp Gain", "AmpGain" },
                                           AutomatedParameter { "Cab1 Mic X Position", "Cab1MicX" }),
                         [](const auto& row) { return std::string(row.param.rowName); });

/** Where the parameter worker stores a host's change into the program depends on when it runs. Offline, with the
    render thread holding the writer lock so that the worker runs only where the render lets it, the same automation
    (one parameter switched between 0 and 1 at the start of every fourth block) renders the same bits whether the
    stores run before the block the change belongs to or one, two or three blocks later. */
class WorkerStoreTiming : public ::testing::TestWithParam<AutomatedParameter>
{
};

TEST_P(WorkerStoreTiming, TheBlockTheStoreRunsAtChangesNoSample)
{
    constexpr int numBlocks = 32;
    const auto render = [](int storeDelayBlocks)
    {
        auto processor = makeHosted(true);
        const int index = indexOfHostParameter(*processor, GetParam().name);
        EXPECT_GE(index, 0) << GetParam().name;
        std::vector<float> out;
        std::thread audio(
            [&]
            {
                std::optional<Ferrox::juce_ext::ProgramWriteScope> writer(std::in_place, *processor);
                out = renderSine(*processor, numBlocks,
                                 [&](int block)
                                 {
                                     if (block % 4 == 0)
                                         deliverFromHost(*processor, index, (block / 4) % 2 == 0 ? 1.0f : 0.0f);
                                     // A new outermost scope stores what is pending, here, on this thread.
                                     if (block % 4 == storeDelayBlocks)
                                     {
                                         writer.reset();
                                         writer.emplace(*processor);
                                     }
                                 });
            });
        audio.join();
        return out;
    };

    const auto storedAtOnce = render(0);
    for (const int delay : { 1, 2, 3 })
    {
        const auto storedLater = render(delay);
        ASSERT_EQ(storedLater.size(), storedAtOnce.size());
        int differing = 0;
        for (size_t i = 0; i < storedAtOnce.size(); ++i)
            differing += storedLater[i] != storedAtOnce[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "stored " << delay << " blocks late, of " << storedAtOnce.size() << " samples";
    }
}

INSTANTIATE_TEST_SUITE_P(Parameters, WorkerStoreTiming,
                         ::testing::Values(AutomatedParameter { "Amp Gain", "AmpGain" },
                                           AutomatedParameter { "Amp Treble", "AmpTreble" }),
                         [](const auto& row) { return std::string(row.param.rowName); });

/** What was staged before a preparation is built before it changes the rate, whether the parameter worker got to it
    first or not: a microphone move made just before a preparation that holds the worker off renders, offline, the
    same bits as the same move built first. */
TEST(OfflinePreparationTest, AnInstancePreparedBeforeItsWorkerRanRendersTheSameBits)
{
    const auto render = [](bool workerFirst)
    {
        std::unique_ptr<BrevantProfilerAudioProcessor> processor(
            dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
        processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
        processor->setNonRealtime(true);
        EXPECT_TRUE(processor->applyPendingParameterChanges());
        auto* micX = processor->getParameters()[indexOfHostParameter(*processor, "Cab1 Mic X Position")];
        if (workerFirst)
        {
            micX->setValueNotifyingHost(0.25f);
            EXPECT_TRUE(processor->applyPendingParameterChanges());
            processor->prepareToPlay(sampleRate, blockSize);
        }
        else
        {
            Ferrox::juce_ext::ProgramWriteScope writer(*processor); // the worker waits
            micX->setValueNotifyingHost(0.25f);
            processor->prepareToPlay(sampleRate, blockSize);
        }
        EXPECT_TRUE(processor->applyPendingParameterChanges());
        return renderSine(*processor, 24, [](int) {});
    };

    const auto workerFirst = render(true);
    const auto preparedFirst = render(false);
    ASSERT_EQ(workerFirst.size(), preparedFirst.size());
    int differing = 0;
    for (size_t i = 0; i < workerFirst.size(); ++i)
        differing += workerFirst[i] != preparedFirst[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "samples of " << workerFirst.size();
}

/** Every parameter is sent -1 and 2 from the host's thread and from the message thread while blocks run, and
    then its default: the saved state holds the defaults, every value inside 0..1. */
TEST(HostValueRangeTest, ValuesOutsideZeroToOneDoNotSurviveASave)
{
    auto processor = makeHosted(false);
    const auto& parameters = processor->getParameters();
    const int count = parameters.size();

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            for (int block = 0; block < 20; ++block)
            {
                for (int i = 0; i < count; ++i)
                    deliverFromHost(*processor, i, block % 2 == 0 ? -1.0f : 2.0f);
                buffer.clear();
                processor->processBlock(buffer, midi);
            }
            for (int i = 0; i < count; ++i)
                deliverFromHost(*processor, i, parameters[i]->getDefaultValue());
            buffer.clear();
            processor->processBlock(buffer, midi);
        });
    audio.join();
    for (int i = 0; i < count; ++i)
        parameters[i]->setValueNotifyingHost(2.0f);
    for (int i = 0; i < count; ++i)
        parameters[i]->setValueNotifyingHost(parameters[i]->getDefaultValue());

    const auto saved = readSavedProgram(*processor);
    int outside = 0;
    for (int i = 0; i < count; ++i)
    {
        const float value = saved.getParameterValue(i);
        if (value < 0.0f || value > 1.0f)
            ++outside;
        EXPECT_NEAR(value, parameters[i]->getDefaultValue(), 1e-6f) << parameters[i]->getName(100);
    }
    EXPECT_EQ(outside, 0);
}

/** In real time, the amp section's switches and the cabinets' balance that a host sends before a block reach the
    amp chain in that block, while the parameter worker cannot run (this thread holds the writer lock). */
TEST(RealtimeAutomationTest, TheAmpSectionsSwitchesPlayInTheBlockTheyArriveBefore)
{
    using Ferrox::AudioProcessor;
    using Ferrox::BrevantTracer;
    struct Row
    {
        const char* name;
        /** Whether the chain plays `value`. */
        std::function<bool(const BrevantTracer&, float value)> plays;
    };
    const auto on = [](float value) { return value >= 0.5f; };
    const std::vector<Row> rows {
        { "Stomps Status",
          [on](const BrevantTracer& t, float v)
          { return t.getVolumePedal(0).getState() == (on(v) ? AudioProcessor::Active : AudioProcessor::Bypassed); } },
        { "Octaver Status",
          [](const BrevantTracer& t, float v) { return t.getOctaver(1)->getParameterValue(0) == v; } },
        { "Cab1 Status",
          [on](const BrevantTracer& t, float v) { return t.getExternalCabinet(0).isSlotEnabled(0) == on(v); } },
        { "Cab2 Status",
          [on](const BrevantTracer& t, float v) { return t.getExternalCabinet(1).isSlotEnabled(1) == on(v); } },
        { "Cabs Balance", [](const BrevantTracer& t, float v) { return t.getExternalCabinet(1).getMix() == v; } },
    };

    auto processor = makeHosted(false);
    const auto& tracer = processor->getSignalChain().tracer;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int index = indexOfHostParameter(*processor, row.name);
        ASSERT_GE(index, 0);
        // A switch goes the other way, the balance to a quarter.
        const float value = juce::String(row.name).endsWith("Status")
                                ? (processor->getParameters()[index]->getValue() >= 0.5f ? 0.0f : 1.0f)
                                : 0.25f;
        ASSERT_FALSE(row.plays(tracer, value));

        Ferrox::juce_ext::ProgramWriteScope writer(*processor);
        std::thread audio(
            [&]
            {
                juce::AudioBuffer<float> buffer(2, blockSize);
                juce::MidiBuffer midi;
                buffer.clear();
                deliverFromHost(*processor, index, value);
                processor->processBlock(buffer, midi);
            });
        audio.join();
        EXPECT_TRUE(row.plays(tracer, value));
    }
}

} // namespace
