#include "processor/BrevantProfilerAudioProcessor.h"

#include "core/JSON.h"
#include "framework/PluginProperties.h"
#include "framework/StateIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace P = ProgramParameters;

/** Host automation on its own thread while the calling thread runs blocks: every output stays finite. */
TEST(ProcessorThreadTest, HostAutomationFromAnotherThreadWhileBlocksRun)
{
    BrevantProfilerAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    (void)processor.setProgramMetadataUndoable(StateIds::Routing, Ferrox::Variant(StateIds::Stereo));

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock(buffer, midi);

    const int automated[] = { 12,
                              30,
                              75,
                              76,
                              79,
                              80,
                              86,
                              87,
                              90,
                              96,
                              97,
                              100,
                              101,
                              106,
                              110,
                              111,
                              113,
                              133,
                              137,
                              150,
                              156,
                              157,
                              P::effectsStatus };
    std::atomic<bool> done { false };
    std::thread host(
        [&]
        {
            for (int step = 0; step < 3000; ++step)
            {
                const int index = automated[step % int(std::size(automated))];
                processor.getHostParameter(index)->setValueNotifyingHost(float(step % 11) / 10.0f);
                std::this_thread::yield();
            }
            done = true;
        });

    bool finite = true;
    int blocks = 0;
    while (!done.load() || blocks < 20)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                buffer.setSample(c, i, 0.2f * std::sin(0.03f * float(i + 64 * blocks)));
        processor.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                finite = finite && std::isfinite(buffer.getSample(c, i));
        ++blocks;
    }
    host.join();
    EXPECT_TRUE(finite);
}

/** A host's automation inside its audio callback, a second host thread and the message thread change the same
    cabinet, amp, EQ, reverb and delay parameters at once. Every change is applied whole and off the audio thread:
    blocks stay finite, and the value each thread set last is what the program holds once they stop. */
TEST(ProcessorThreadTest, ParameterChangesFromThreeThreadsAtOnceKeepTheLastValue)
{
    BrevantProfilerAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    (void)processor.setProgramMetadataUndoable(StateIds::Routing, Ferrox::Variant(StateIds::Stereo));

    // The cabinets (41 to 51, the second's switch and the balance), the amp, the EQ, the reverb's and the delay's
    // sizes and the section switches, the amp's among them.
    const int shared[] = { P::ampStatus,
                           41,
                           42,
                           43,
                           44,
                           45,
                           46,
                           47,
                           48,
                           49,
                           50,
                           51,
                           60,
                           61,
                           30,
                           31,
                           12,
                           16,
                           76,
                           79,
                           80,
                           87,
                           90,
                           134,
                           137,
                           P::delayStatus,
                           P::reverbStatus,
                           P::effectsStatus };
    const auto deliver = [&processor](int index, float value)
    {
        // As a VST3 wrapper delivers a queued change: the value, then the listeners, on the calling thread.
        auto* parameter = processor.getHostParameter(index);
        parameter->setValue(value);
        parameter->sendValueChangedMessageToListeners(value);
    };

    std::atomic<bool> stop { false };
    std::atomic<bool> messageDone { false };
    std::atomic<bool> finite { true };
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            for (int block = 0; block < 1500; ++block)
            {
                deliver(shared[block % int(std::size(shared))], float(block % 7) / 6.0f);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 64; ++i)
                        buffer.setSample(c, i, 0.2f * std::sin(0.05f * float(i + 64 * block)));
                processor.processBlock(buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 64; ++i)
                        if (!std::isfinite(buffer.getSample(c, i)))
                            finite = false;
            }
            stop = true;
            // Its last word on the first cabinet's microphone, once the message thread has stopped.
            while (!messageDone.load())
                std::this_thread::yield();
            deliver(41, 0.25f);
        });
    std::thread host(
        [&]
        {
            for (int step = 0; !stop.load(); ++step)
            {
                processor.getHostParameter(shared[(step * 7) % int(std::size(shared))])
                    ->setValueNotifyingHost(float(step % 5) / 4.0f);
                std::this_thread::yield();
            }
            while (!messageDone.load())
                std::this_thread::yield();
            deliver(42, 0.75f);
        });
    for (int step = 0; !stop.load(); ++step)
    {
        processor.getHostParameter(shared[(step * 3) % int(std::size(shared))])
            ->setValueNotifyingHost(float(step % 3) / 2.0f);
        std::this_thread::yield();
    }
    messageDone = true;
    audio.join();
    host.join();
    processor.getHostParameter(43)->setValueNotifyingHost(0.5f); // the message thread's last word

    processor.applyPendingParameterChanges();
    EXPECT_TRUE(finite.load());
    const auto program = processor.copyCurrentProgram();
    ASSERT_TRUE(program.has_value());
    EXPECT_FLOAT_EQ(program->getParameterValue(41), 0.25f);
    EXPECT_FLOAT_EQ(program->getParameterValue(42), 0.75f);
    EXPECT_FLOAT_EQ(program->getParameterValue(43), 0.5f);
}
} // namespace

namespace
{
using Ferrox::String;
using Ferrox::Variant;

/** Runs blocks on its own thread (the audio thread) until stopped; counts non-finite samples. */
class AudioThread
{
public:
    explicit AudioThread(BrevantProfilerAudioProcessor& p)
        : processor(p)
        , thread([this] { run(); })
    {
    }
    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        while (running.load() || blocks.load() < 10)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample(c, i, 0.2f * std::sin(0.05f * float(i)));
            processor.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 64; ++i)
                    if (!std::isfinite(buffer.getSample(c, i)))
                        finite = false;
            ++blocks;
        }
    }

    BrevantProfilerAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

Ferrox::Program bankTrace(BrevantProfilerAudioProcessor& processor, const char* type, float value)
{
    Ferrox::Program slot(processor.getTraceManager().getTraceTemplate());
    for (int i = 0; i < slot.getNumParameters(); ++i)
        slot.setValue(i, value);
    slot.setMetadata(String("TraceType"), Variant(String(type)));
    Variant object;
    slot.writeToJSON(object);
    Ferrox::Program trace(processor.getProgramTemplate());
    trace.setName(String(type));
    trace.setMetadata(StateIds::TracerAmpTrace, object);
    trace.setMetadata(StateIds::TraceType, Variant(String(type)));
    return trace;
}

/** Trace loads on the message thread (amp, stomps, merged) while blocks run on another thread. */
/** Tremolo taps on the message thread while the audio thread runs blocks: the engines' stores are written only by
    the block, and the last tap is what they hold once the taps stop. */
TEST(ProcessorThreadTest, TremoloTapsWhileBlocksRun)
{
    BrevantProfilerAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    BrevantProcessorInterface& views = processor;

    std::atomic<bool> tapsDone { false };
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            while (!tapsDone.load())
            {
                buffer.clear();
                processor.processBlock(buffer, midi);
            }
        });
    for (int tap = 0; tap < 2000; ++tap)
    {
        const float normalised = views.tapTremoloRate(1.0f + float(tap % 9), tap % 2 == 0);
        EXPECT_GE(normalised, 0.0f);
        std::this_thread::yield();
    }
    (void)views.tapTremoloRate(2.0f, true);
    tapsDone.store(true);
    audio.join();

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock(buffer, midi);
    EXPECT_NEAR(processor.getSignalChain().tremoloLeft.getParameterValueInUnits(3), 2.0f, 1e-4f);
    EXPECT_NEAR(processor.getSignalChain().tremoloRight.getParameterValueInUnits(3), 2.0f, 1e-4f);
    EXPECT_NEAR(processor.getSignalChain().multimodeTremolo.getParameterValueInUnits(2), 2.0f, 1e-4f);
}

TEST(ProcessorThreadTest, TraceLoadsWhileBlocksRun)
{
    BrevantProfilerAudioProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    const auto amp = bankTrace(processor, "Amp", 0.4f);
    const auto cab = bankTrace(processor, "Amp + Cab", 0.6f);
    const auto stomp = bankTrace(processor, "Stomp", 0.5f);
    const auto merged = bankTrace(processor, "Merged Amp", 0.3f);

    AudioThread audio(processor);
    for (int round = 0; round < 12; ++round)
    {
        processor.loadTrace(round % 2 == 0 ? amp : cab, 4, true, true);
        processor.loadTrace(stomp, 1 + round % 3, false, true);
        if (round % 4 == 3)
            processor.loadTrace(merged, 4, false, false);
    }
    audio.stop();
    EXPECT_TRUE(audio.finite.load());
    EXPECT_GT(audio.blocks.load(), 0);
}

/** Usage records taken by the block while the message thread changes what they describe. */
TEST(ProcessorThreadTest, UsageRecordsWhileMetadataChanges)
{
    struct Counting : ProcessorOnlineManager
    {
        std::shared_ptr<OnlineAccount> account = OfflineOnlineManager().getAccount();
        std::shared_ptr<OnlineAccount> getAccount() override { return account; }
        std::uint32_t nextInstanceNumber() override { return 1; }
        void enqueueReport(const Ferrox::online::ExtendedPluginProcReport& report) noexcept override
        {
            // Every record is whole: bit 15 or bit 14 is set, and the product or pack entity comes first.
            if (report.mNumUsageEntities < 1 || (report.mContentFlags & ((1 << 14) | (1 << 15))) == 0)
                malformed = true;
            ++records;
        }
        std::atomic<int> records { 0 };
        std::atomic<bool> malformed { false };
    };
    Counting* online = nullptr;
    ProcessorServices::setOnlineManagerFactory(
        [&](const ProcessorServices::OnlineManagerContext&)
        {
            auto manager = std::make_unique<Counting>();
            online = manager.get();
            return manager;
        });
    BrevantProfilerAudioProcessor processor;
    ProcessorServices::setOnlineManagerFactory(nullptr);
    processor.setPlayConfigDetails(2, 2, 48000.0, 64);
    processor.prepareToPlay(48000.0, 64);
    const auto trace = BrevantProfilerAudioProcessor::encodeEmbeddedProgram(
        bankTrace(processor, "Amp", 0.4f));

    AudioThread audio(processor);
    for (int round = 0; round < 200; ++round)
    {
        (void)processor.setProgramMetadataUndoable(StateIds::AmpType,
                                                   Variant(round % 2 == 0 ? StateIds::TracerAmp : StateIds::BrevantAmp));
        (void)processor.setProgramMetadataUndoable(StateIds::TraceMvId, Variant(String(juce::String(round))));
        if (round % 20 == 0)
            (void)processor.setProgramMetadataUndoable(StateIds::TracerAmpTrace, Variant(round % 40 == 0 ? trace : String("")));
        processor.getHostParameter(P::ampStatus)->setValueNotifyingHost(float(round % 2));
    }
    audio.stop();
    EXPECT_GT(online->records.load(), 0);
    EXPECT_FALSE(online->malformed.load());
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
/** The value of every parameter of a saved state, read as a restore reads it. */
std::vector<float> savedValues(BrevantProfilerAudioProcessor& processor, const juce::MemoryBlock& state)
{
    const auto* bytes = static_cast<const char*>(state.getData());
    Ferrox::Variant json;
    if (state.getSize() < 2 || !Ferrox::JSON::parse(Ferrox::String(std::string(bytes, state.getSize() - 1).c_str()), json).ok)
        return {};
    Ferrox::Program program = [&processor]
    {
        const Ferrox::juce_ext::ProgramReadScope reader(processor);
        return processor.getProgramBankAggregator(reader).getCurrentProgramBank()->getDefaultProgram();
    }();
    if (!program.readFromJSON(json, nullptr).ok)
        return {};
    std::vector<float> values;
    for (int i = 0; i < program.getNumParameters(); ++i)
        values.push_back(program.getParameterValue(i));
    return values;
}

/** A host's audio thread automates the amp, the cabinets' microphones and the effects inside its callback, and a
    host thread others, while the message thread restores states, switches programs, sets its own parameters and
    saves: every saved state holds the values the message thread set before it. */
TEST(ProcessorThreadTest, StatesSavedWhileAutomationRunsHoldWhatWasSetBeforeThem)
{
    std::unique_ptr<BrevantProfilerAudioProcessor> processor(
        dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
    processor->setPlayConfigDetails(2, 2, 48000.0, 64);
    processor->prepareToPlay(48000.0, 64);

    // Two programs in the current bank to switch between: the current one and a restored copy of another name.
    juce::MemoryBlock first;
    processor->getStateInformation(first);
    {
        const auto* bytes = static_cast<const char*>(first.getData());
        Ferrox::Variant json;
        ASSERT_TRUE(Ferrox::JSON::parse(Ferrox::String(std::string(bytes, first.getSize() - 1).c_str()), json).ok);
        json.getObjectReference().setValue("Name", Variant(String("Second")));
        const std::string text = Ferrox::JSON::toString(json).toJuceString().toStdString();
        processor->setStateInformation(text.c_str(), int(text.size() + 1));
    }
    const int numPrograms = [&processor]
    {
        const Ferrox::juce_ext::ProgramReadScope reader(*processor);
        return processor->getProgramBankAggregator(reader).getCurrentProgramBank()->getNumPrograms();
    }();
    ASSERT_GE(numPrograms, 2);

    const int audioAutomated[] = { 30, 41, 42, 43, 44, 12, 79, 87, 137 };
    const int hostAutomated[] = { 31, 45, 46, 16, 76, 90 };
    const int messageSet[] = { 113, 80, 134 };
    const auto deliver = [&processor](int index, float value)
    {
        auto* parameter = processor->getParameters()[index];
        parameter->setValue(value);
        parameter->sendValueChangedMessageToListeners(value);
    };

    std::atomic<bool> stop { false };
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            for (int block = 0; !stop.load(); ++block)
            {
                // As a host runs its callback: under the processor's callback lock, nothing while suspended.
                const juce::ScopedLock callback(processor->getCallbackLock());
                deliver(audioAutomated[block % int(std::size(audioAutomated))], float(block % 7) / 6.0f);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 64; ++i)
                        buffer.setSample(c, i, 0.2f * std::sin(0.05f * float(i + 64 * block)));
                if (!processor->isSuspended())
                    processor->processBlock(buffer, midi);
            }
        });
    std::thread host(
        [&]
        {
            for (int step = 0; !stop.load(); ++step)
            {
                processor->getParameters()[hostAutomated[step % int(std::size(hostAutomated))]]->setValueNotifyingHost(
                    float(step % 5) / 4.0f);
                std::this_thread::yield();
            }
        });

    int lost = 0;
    for (int round = 0; round < 40; ++round)
    {
        switch (round % 3)
        {
            case 0:
                processor->setStateInformation(first.getData(), int(first.getSize()));
                break;
            case 1:
                processor->selectProgram(round % numPrograms, false);
                break;
            default:
                processor->selectProgramBank(0, true);
                break;
        }
        std::vector<float> set;
        for (int k = 0; k < int(std::size(messageSet)); ++k)
        {
            set.push_back(float((round * 3 + k) % 10) / 9.0f);
            processor->getParameters()[messageSet[k]]->setValueNotifyingHost(set.back());
        }
        juce::MemoryBlock state;
        processor->getStateInformation(state);
        const auto values = savedValues(*processor, state);
        ASSERT_FALSE(values.empty()) << "round " << round;
        for (int k = 0; k < int(std::size(messageSet)); ++k)
            if (std::abs(values[size_t(messageSet[k])] - set[size_t(k)]) > 1e-6f)
                ++lost;
    }
    stop = true;
    audio.join();
    host.join();
    EXPECT_EQ(lost, 0);
}
/** What every plug-in scan does, with a library of thousands of traces: create the instance and destroy it at
    once, while the traces register. The registration thread stops between two files and is waited for, never
    killed; each file is left whole. */
TEST(ProcessorThreadTest, AnInstanceDestroyedWhileThousandsOfTracesRegisterEndsCleanly)
{
    const juce::File bank = PluginProperties::getInstance().getTracerTracesFolder().getChildFile("Scanned Library");
    constexpr int numTraces = 3000;
    const juce::String text = R"({"Name":"T","Model":"FullNeuralTraceModel","Parameters":[],"Metadata":{}})";
    ASSERT_TRUE(bank.createDirectory());
    for (int i = 0; i < numTraces; ++i)
        ASSERT_TRUE(bank.getChildFile("Trace " + juce::String(i) + ".qrvtrc").replaceWithText(text));

    for (int run = 0; run < 2; ++run)
    {
        std::unique_ptr<juce::AudioProcessor> instance(createPluginFilter());
        ASSERT_NE(instance, nullptr);
        instance.reset();
    }

    int whole = 0;
    for (const auto& file : bank.findChildFiles(juce::File::findFiles, false, "*.qrvtrc"))
        whole += file.loadFileAsString().startsWithChar('{') ? 1 : 0;
    EXPECT_EQ(whole, numTraces);
    (void)bank.deleteRecursively();
}

} // namespace
