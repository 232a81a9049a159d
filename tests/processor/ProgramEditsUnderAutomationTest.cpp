#include "processor/BrevantProfilerAudioProcessor.h"

#include "framework/MidiBinding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
namespace P = ProgramParameters;
using Ferrox::String;
using Ferrox::Variant;

/** A host's audio thread as a VST3 wrapper runs it: before each block the value the test asked for is delivered
    to the parameter (set, then the listeners told), once per request, then the block runs. */
class WrapperAudioThread
{
public:
    WrapperAudioThread(BrevantProfilerAudioProcessor& p, int automatedIndex)
        : processor(p)
        , index(automatedIndex)
        , thread([this] { run(); })
    {
    }
    ~WrapperAudioThread() { stop(); }

    /** Asks for `value` and waits until it is delivered (the program store is still pending then). */
    void automate(float value)
    {
        const int request = requested.load() + 1;
        requestedValue.store(value);
        requested.store(request);
        while (delivered.load() < request)
            std::this_thread::yield();
    }

    /** Alternates two values, one per block, for `blocks` blocks (returns at once). */
    void alternate(int blocks) { alternating.store(blocks); }
    [[nodiscard]] bool isAlternating() const { return alternating.load() > 0; }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

private:
    void deliver(float value)
    {
        auto* parameter = processor.getParameters()[index];
        parameter->setValue(value);
        parameter->sendValueChangedMessageToListeners(value);
    }

    void run()
    {
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        for (int block = 0; running.load(); ++block)
        {
            if (const int request = requested.load(); request > delivered.load())
            {
                deliver(requestedValue.load());
                delivered.store(request);
            }
            if (const int left = alternating.load(); left > 0)
            {
                deliver(block % 2 == 0 ? 0.25f : 0.75f);
                alternating.store(left - 1);
            }
            buffer.clear();
            processor.processBlock(buffer, midi);
        }
    }

    BrevantProfilerAudioProcessor& processor;
    const int index;
    std::atomic<int> requested { 0 };
    std::atomic<int> delivered { 0 };
    std::atomic<float> requestedValue { 0.0f };
    std::atomic<int> alternating { 0 };
    std::atomic<bool> running { true };
    std::thread thread;
};

/** The product with a folder of four saved presets, "P0".."P3", whose output levels are 0.1, 0.3, 0.5 and 0.7,
    "P0" current, and the audio thread automating the output level. */
class ProgramEditsUnderAutomationTest : public ::testing::Test
{
protected:
    static constexpr int automated = P::outputLevel;

    ProgramEditsUnderAutomationTest()
        : processor(dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()))
    {
        processor->setPlayConfigDetails(2, 2, 48000.0, 64);
        processor->prepareToPlay(48000.0, 64);
        folderName = "Scope " + juce::String(juce::Random::getSystemRandom().nextInt64());
        (void)processor->createFolder(folderName, 0);
        folder = processor->getAggregator().indexOfProgramBank(String(folderName));
        for (int k = 0; k < 4; ++k)
        {
            Ferrox::Program preset(processor->getProgramTemplate());
            preset.setValue(automated, storedLevel(k));
            (void)processor->saveProgram(preset, "P" + juce::String(k), folder, false, 0);
        }
        processor->loadBankProgram(folder, indexOf("P0"));
        audio = std::make_unique<WrapperAudioThread>(*processor, automated);
    }

    ~ProgramEditsUnderAutomationTest() override
    {
        audio.reset();
        (void)processor->deleteFolder(processor->getAggregator().indexOfProgramBank(String(folderName)));
    }

    static float storedLevel(int k) { return 0.1f + 0.2f * float(k); }

    [[nodiscard]] int indexOf(const juce::String& name) const { return bank().indexOfProgram(String(name)); }
    [[nodiscard]] const Ferrox::ProgramBank& bank() const
    {
        return *processor->getAggregator().getProgramBank(
            processor->getAggregator().indexOfProgramBank(String(folderName)));
    }
    [[nodiscard]] Ferrox::Program current() const { return *processor->copyCurrentProgram(); }

    /** After the worker is done: host, chain (the output gain) and program hold one value, which is returned. */
    float expectAgreement(const char* what, int round)
    {
        processor->applyPendingParameterChanges();
        const float host = processor->getHostValue(automated);
        const float program = current().getParameterValue(automated);
        const float chain = std::pow(10.0f, (-24.0f + 48.0f * program) / 20.0f);
        EXPECT_NEAR(host, program, 1e-5f) << what << ", round " << round;
        EXPECT_NEAR(processor->getOutputGain(), chain, 1e-4f * chain) << what << ", round " << round;
        return program;
    }

    /** The stored level of every program of the folder but the current one, by name. */
    void expectStoredLevels(const char* what, int round)
    {
        for (int k = 0; k < 4; ++k)
        {
            const int j = indexOf("P" + juce::String(k));
            if (j < 0 || j == bank().getCurrentProgramIndex())
                continue;
            EXPECT_NEAR(bank().getProgram(j)->getParameterValue(automated), storedLevel(k), 1e-6f)
                << what << ": P" << k << " changed, round " << round;
        }
    }

    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
    juce::String folderName;
    int folder = -1;
    std::unique_ptr<WrapperAudioThread> audio;
};

constexpr int rounds = 20;

float automatedValue(int round)
{
    return 0.05f + 0.9f * float((round * 7) % 19) / 18.0f;
}

/** "Save as" made current right after automation: the saved preset holds the value set before it. */
TEST_F(ProgramEditsUnderAutomationTest, SaveAsStoresTheValueSetBeforeIt)
{
    for (int round = 0; round < rounds; ++round)
    {
        const float value = automatedValue(round);
        audio->automate(value);
        const juce::String name = "Saved " + juce::String(round);
        ASSERT_TRUE(processor->saveCurrentProgramAs(name, folder, true, 0).wasOk());
        const auto* saved = bank().getProgram(indexOf(name));
        ASSERT_NE(saved, nullptr);
        EXPECT_NEAR(saved->getParameterDefaultValue(automated), value, 1e-6f) << "round " << round;
        expectStoredLevels("save as", round);
        EXPECT_NEAR(expectAgreement("save as", round), value, 1e-6f);
    }
}

/** Deleting the current preset, or pasting settings into it, right after automation: the other presets keep
    what they stored, and host, chain and program agree. */
TEST_F(ProgramEditsUnderAutomationTest, DeleteAndPasteKeepEveryOtherPresetAndAgree)
{
    Ferrox::Program pasted(processor->getProgramTemplate());
    pasted.setValue(automated, 0.9f);
    ProgramManager::Clipboard clipboard = std::make_unique<Ferrox::Program>(pasted);
    for (int round = 0; round < rounds; ++round)
    {
        audio->automate(automatedValue(round));
        if (round % 2 == 0)
        {
            const juce::String name = "Doomed " + juce::String(round);
            Ferrox::Program doomed(processor->getProgramTemplate());
            (void)processor->saveProgram(doomed, name, folder, false, 0);
            processor->loadBankProgram(folder, indexOf(name));
            audio->automate(automatedValue(round + 1));
            ASSERT_TRUE(processor->deleteProgram(folder, indexOf(name)).wasOk());
            expectStoredLevels("delete", round);
            (void)expectAgreement("delete", round);
        }
        else
        {
            processor->pasteSettings(clipboard);
            expectStoredLevels("paste", round);
            EXPECT_NEAR(expectAgreement("paste", round), 0.9f, 1e-6f);
        }
    }
}

/** MIDI "preset next", "preset previous" and "preset user selected" right after automation: the value set for
    the preset that was playing never reaches the one selected, which plays what it stored. */
TEST_F(ProgramEditsUnderAutomationTest, MidiPresetActionsSelectWhatWasStored)
{
    Ferrox::MidiBinding next;
    next.target = Ferrox::MidiBinding::presetNext;
    Ferrox::MidiBinding previous;
    previous.target = Ferrox::MidiBinding::presetPrevious;
    for (int round = 0; round < rounds; ++round)
    {
        audio->automate(automatedValue(round));
        const auto kind = round % 3;
        if (kind == 0)
            processor->performSpecialBindingAction(next, 0);
        else if (kind == 1)
            processor->performSpecialBindingAction(previous, 0);
        else
        {
            Ferrox::MidiBinding chosen;
            chosen.target = Ferrox::MidiBinding::presetUserSelected;
            chosen.data = Variant(Variant::Type::object);
            chosen.data.getObjectReference().setValue("Bank", Variant(String(folderName)));
            chosen.data.getObjectReference().setValue("Preset", Variant(String("P" + juce::String(round % 4))));
            processor->performSpecialBindingAction(chosen, 0);
        }
        const juce::String name = current().getName().toJuceString();
        const int k = name.getTrailingIntValue();
        ASSERT_TRUE(name.startsWith("P")) << name;
        EXPECT_NEAR(current().getParameterValue(automated), storedLevel(k), 1e-6f) << name << ", round " << round;
        expectStoredLevels("preset action", round);
        EXPECT_NEAR(expectAgreement("preset action", round), storedLevel(k), 1e-6f);
    }
}

/** Program switches while the audio thread automates the same parameter block after block: whatever the order,
    host, chain and program end on one value. */
TEST_F(ProgramEditsUnderAutomationTest, SwitchesDuringAutomationOfTheSameParameterEndAgreed)
{
    for (int round = 0; round < 60; ++round)
    {
        audio->alternate(6);
        processor->selectProgram(indexOf("P" + juce::String(round % 4)), true);
        while (audio->isAlternating())
            std::this_thread::yield();
        (void)expectAgreement("switch", round);
    }
}

/** The views' copies of the current program while the audio thread automates it: each copy holds one of the
    values the host set, and none reads what the worker is writing (ThreadSanitizer). */
TEST_F(ProgramEditsUnderAutomationTest, CopiesOfTheCurrentProgramHoldAValueTheHostSet)
{
    audio->automate(0.25f);
    audio->alternate(1 << 30);
    for (int round = 0; round < 200; ++round)
    {
        const auto copy = processor->copyProgram(folder, bank().getCurrentProgramIndex());
        ASSERT_TRUE(copy.has_value());
        const float value = copy->getParameterValue(automated);
        EXPECT_TRUE(std::abs(value - 0.25f) < 1e-6f || std::abs(value - 0.75f) < 1e-6f) << value;
    }
    EXPECT_FALSE(processor->copyProgram(folder, bank().getNumPrograms()).has_value());
    audio->stop();
}
} // namespace
