#include "processor/BrevantProfilerAudioProcessor.h"

#include "content/PackFixtures.h"
#include "framework/StateIds.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Ferrox::String;
namespace P = ProgramParameters;

/** Listens to a processor as a VST3 wrapper does (every value it hears becomes the handler's performEdit, every
    gesture its beginEdit or endEdit) and keeps what broke the host's rules: a call off the message thread, or a
    value outside a gesture of its parameter. */
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder(juce::AudioProcessor& p)
        : processor(p)
        , open(size_t(p.getParameters().size()), false)
    {
        processor.addListener(this);
    }
    ~HostRecorder() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        const std::lock_guard<std::mutex> scoped(lock);
        if (!juce::MessageManager::existsAndIsCurrentThread())
            faults.push_back("value of " + std::to_string(index) + " off the message thread");
        else if (!open[size_t(index)])
            faults.push_back("value of " + std::to_string(index) + " outside a gesture");
    }

    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { gesture(index, true); }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { gesture(index, false); }

    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged && juce::MessageManager::existsAndIsCurrentThread())
            programChanges.fetch_add(1);
    }

    [[nodiscard]] std::vector<std::string> takeFaults()
    {
        const std::lock_guard<std::mutex> scoped(lock);
        return std::exchange(faults, {});
    }

    std::atomic<int> programChanges { 0 };

private:
    void gesture(int index, bool starting)
    {
        const std::lock_guard<std::mutex> scoped(lock);
        if (!juce::MessageManager::existsAndIsCurrentThread())
            faults.push_back("gesture of " + std::to_string(index) + " off the message thread");
        open[size_t(index)] = starting;
    }

    juce::AudioProcessor& processor;
    std::mutex lock;
    std::vector<bool> open;
    std::vector<std::string> faults;
};

/** What the processor applies by itself, and the thread it happens on. */
struct SelfApplied
{
    const char* name;
    bool onLoaderThread;
    std::function<void(BrevantProfilerAudioProcessor&, const juce::MemoryBlock& state)> apply;

    friend void PrintTo(const SelfApplied& row, std::ostream* out) { *out << row.name; }
};

/** A processor made as a plug-in host makes it, with a loaded pack "SLDN S100" (presets Alpha, Beta, Gamma), and a
    state of another instance whose values differ from its own. */
class HostNotificationTest : public testing::TestWithParam<SelfApplied>
{
protected:
    void SetUp() override
    {
        processor.reset(dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
        ASSERT_NE(processor, nullptr);
        const auto file = Ferrox::test::writePack(juce::File(folder.child("packs")), "SLDN S100",
                                                  Ferrox::test::packBankJson("SLDN S100", { "Alpha", "Beta", "Gamma" }));
        Ferrox::test::addLoadedPack(processor->getProfilesManager(), file);
        processor->prepareToPlay(48000.0, 128);

        BrevantProfilerAudioProcessor other;
        for (const int index : { int(P::outputLevel), 80, 3 })
            other.getHostParameter(index)->setValueNotifyingHost(0.2f);
        ASSERT_TRUE(other.applyPendingParameterChanges());
        other.getStateInformation(state);
    }

    /** Serves the message loop until the host has heard of a program change, at most two seconds. */
    void serveMessagesUntilProgramChange(const HostRecorder& recorder)
    {
        const auto until = juce::Time::getMillisecondCounterHiRes() + 2000.0;
        while (recorder.programChanges.load() == 0 && juce::Time::getMillisecondCounterHiRes() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    Ferrox::test::TemporaryFolder folder;
    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
    juce::MemoryBlock state;
};

/** A restore, a program applied once the packs have loaded, and a pack preset loaded on a loader thread or on the
    message thread: each sets every value it changes, and the host hears of it as one program change on the
    message thread, never as edits, nor from the thread that applied it. */
TEST_P(HostNotificationTest, AProgramTheProcessorAppliesByItselfReachesTheHostAsAProgramChange)
{
    HostRecorder recorder(*processor);
    if (GetParam().onLoaderThread)
    {
        std::thread loader([&] { GetParam().apply(*processor, state); });
        loader.join();
    }
    else
        GetParam().apply(*processor, state);
    serveMessagesUntilProgramChange(recorder);

    const auto faults = recorder.takeFaults();
    EXPECT_TRUE(faults.empty()) << faults.size() << " host calls broke the rules, first: " << faults.front();
    EXPECT_GE(recorder.programChanges.load(), 1);
    const auto program = processor->copyCurrentProgram();
    ASSERT_TRUE(program.has_value());
    for (int index = 0; index < P::numParameters; ++index)
        ASSERT_FLOAT_EQ(processor->getHostValue(index), program->getParameterValue(index)) << "parameter " << index;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostNotificationTest,
    testing::Values(
        SelfApplied { "Restore", false,
                      [](BrevantProfilerAudioProcessor& p, const juce::MemoryBlock& s)
                      { p.setStateInformation(s.getData(), int(s.getSize())); } },
        SelfApplied { "ProgramAppliedByALoader", true,
                      [](BrevantProfilerAudioProcessor& p, const juce::MemoryBlock&) { p.applyCurrentProgram(); } },
        SelfApplied { "PackPresetLoadedByALoader", true,
                      [](BrevantProfilerAudioProcessor& p, const juce::MemoryBlock&)
                      {
                          Ferrox::Result result = Ferrox::Result::success();
                          (void)p.loadPackPreset(result, String("SLDN S100"), String("Beta"), false, true);
                      } },
        SelfApplied { "PackPresetLoadedOnTheMessageThread", false,
                      [](BrevantProfilerAudioProcessor& p, const juce::MemoryBlock&)
                      {
                          Ferrox::Result result = Ferrox::Result::success();
                          (void)p.loadPackPreset(result, String("SLDN S100"), String("Gamma"), false, true);
                      } }),
    [](const testing::TestParamInfo<SelfApplied>& row) { return std::string(row.param.name); });

/** A host whose thread is not the plug-in's message thread (one that gives a VST3 wrapper no run loop, so that JUCE
    serves its messages on a thread of its own) makes the processor there and listens to it at once: the program
    the processor applied while it was made reaches the host as one program change on the message thread, never
    as a burst of edits at the dispatcher's first tick. */
TEST(HostNotificationConstructionTest, AProcessorMadeOffTheMessageThreadSendsTheHostNoEdits)
{
    std::unique_ptr<juce::AudioProcessor> processor;
    std::thread host([&] { processor.reset(createPluginFilter()); });
    host.join();
    ASSERT_NE(processor, nullptr);

    HostRecorder recorder(*processor);
    const auto until = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    while (recorder.programChanges.load() == 0 && juce::Time::getMillisecondCounterHiRes() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // A few more ticks of the dispatcher: nothing else is owed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

    const auto faults = recorder.takeFaults();
    EXPECT_TRUE(faults.empty()) << faults.size() << " host calls broke the rules, first: " << faults.front();
    EXPECT_EQ(recorder.programChanges.load(), 1);
}

} // namespace
