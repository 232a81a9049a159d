#include "processor/BrevantProfilerAudioProcessor.h"

#include "core/JSON.h"
#include "framework/StateIds.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using Ferrox::String;
using Ferrox::Variant;

/** The processor's saved state, with program MIDI bindings and metadata the usage record reads changed. */
std::string alteredState(BrevantProfilerAudioProcessor& processor, const char* name, int controller,
                         const char* profile)
{
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    Variant json;
    const std::string text(static_cast<const char*>(saved.getData()), saved.getSize() - 1);
    if (!Ferrox::JSON::parse(String(text.c_str()), json).ok)
        return {};
    auto& object = json.getObjectReference();
    object.setValue("Name", Variant(String(name)));
    Variant bindings;
    const std::string cc = R"({ "CC": [ { ")" + std::to_string(controller) +
                           R"(": "Noise Gate Threshold", "Min": 0.1, "Max": 0.9, "Data": null, "Tap": false } ] })";
    if (!Ferrox::JSON::parse(String(cc.c_str()), bindings).ok)
        return {};
    auto metadata = object.getValue("Metadata");
    if (!metadata.isObject())
        metadata = Variant(Variant::Type::object);
    metadata.getObjectReference().setValue(StateIds::MidiBindings, bindings);
    metadata.getObjectReference().setValue(StateIds::ProfileName, Variant(String(profile)));
    object.setValue("Metadata", metadata);
    return Ferrox::JSON::toString(json).toJuceString().toStdString();
}

/** As a Linux host restores from its own thread while JUCE's wrapper serves messages on the message thread: every
    restore succeeds, and nothing the restore changes is written or read by both threads unguarded. */
TEST(HostThreadRestoreTest, RestoresOnAHostThreadWhileTheMessageThreadRunsItsLoop)
{
    constexpr int restores = 1000;
    std::unique_ptr<BrevantProfilerAudioProcessor> processor(
        dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
    ASSERT_NE(processor, nullptr);
    processor->setPlayConfigDetails(2, 2, 48000.0, 64);
    processor->prepareToPlay(48000.0, 64);
    // One name, so each restore replaces the program it restored before; the bindings and metadata differ.
    const std::string states[] = { alteredState(*processor, "Restored", 7, "First"),
                                   alteredState(*processor, "Restored", 9, "Second") };
    ASSERT_FALSE(states[0].empty());
    ASSERT_FALSE(states[1].empty());

    std::atomic<int> restored { 0 };
    std::atomic<int> failed { 0 };
    std::thread host(
        [&]
        {
            for (int i = 0; i < restores; ++i)
            {
                const auto& state = states[size_t(i % 2)];
                processor->setStateInformation(state.c_str(), int(state.size() + 1));
                if (!processor->getLastStateRestoreResult().ok)
                    ++failed;
                ++restored;
            }
        });
    // The message thread serves its queue (the usage record, the host notifications, the retired tables) meanwhile.
    const bool finished = Ferrox::test::pumpUntil([&] { return restored.load() == restores; }, 400000);
    host.join();
    Ferrox::test::pumpFor(50);
    EXPECT_TRUE(finished);
    EXPECT_EQ(failed.load(), 0);
    const auto program = processor->copyCurrentProgram();
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->getName().toJuceString(), "Restored");
    EXPECT_EQ(program->getMetadata(StateIds::ProfileName).toString().toJuceString(),
              restores % 2 == 0 ? "Second" : "First");
}
} // namespace

namespace
{
/** A host restoring on its own thread while the user works in the editor: every read the message thread makes of
    the program, its metadata and the banks is one no restore changes under it (under ThreadSanitizer a report
    fails the run), and every restore succeeds. */
TEST(HostThreadRestoreTest, RestoresRaceNothingTheMessageThreadChangesOrReads)
{
    constexpr int restores = 150;
    std::unique_ptr<BrevantProfilerAudioProcessor> processor(
        dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
    ASSERT_NE(processor, nullptr);
    processor->setPlayConfigDetails(2, 2, 48000.0, 64);
    processor->prepareToPlay(48000.0, 64);
    // Two replace the program restored before them in place (the replaced one is deleted), the third adds one.
    const std::string states[] = { alteredState(*processor, "Restored", 7, "First"),
                                   alteredState(*processor, "Restored", 9, "Second"),
                                   alteredState(*processor, "Restored Too", 11, "Third") };
    for (const auto& state : states)
        ASSERT_FALSE(state.empty());
    const juce::String folderName = "Race " + juce::String(juce::Random::getSystemRandom().nextInt64());
    // Looked up under the scope the delete takes: a restore meanwhile changes the banks.
    const auto deleteFolder = [&]
    {
        auto scope = processor->lockBanks();
        (void)processor->deleteFolder(processor->getAggregator(scope).indexOfProgramBank(String(folderName)));
    };
    auto& clipboard = processor->getSettingsClipboard();
    processor->copySettings(clipboard);

    std::atomic<int> restored { 0 };
    std::atomic<int> failed { 0 };
    std::thread host(
        [&]
        {
            for (int i = 0; i < restores; ++i)
            {
                const auto& state = states[size_t(i % 3)];
                processor->setStateInformation(state.c_str(), int(state.size() + 1));
                if (!processor->getLastStateRestoreResult().ok)
                    ++failed;
                ++restored;
            }
        });

    for (int round = 0; restored.load() < restores; ++round)
    {
        switch (round % 6)
        {
            case 0:
                processor->selectProgram(round % 2, true);
                break;
            case 1:
                (void)processor->setProgramMetadata(StateIds::ProfileName, Variant(String(juce::String(round))));
                break;
            case 2:
                processor->pasteSettings(clipboard);
                break;
            case 3:
                processor->revertCurrentProgram();
                break;
            case 4:
                (void)processor->createFolder(folderName, 0);
                break;
            default:
                deleteFolder();
                break;
        }
        // What the views and the usage record ask after each change.
        (void)processor->isTracerAmpSelected();
        (void)processor->hasAnyTraceLoaded();
        (void)processor->getProgramMetadata(StateIds::AmpType).toString();
        (void)processor->getSessionMetadata(StateIds::SectionLockStomps).getBool();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    host.join();
    Ferrox::test::pumpFor(50);
    deleteFolder();
    EXPECT_EQ(failed.load(), 0);
}
} // namespace

namespace
{
juce::AudioProcessorParameter* parameterNamed(juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    return nullptr;
}

/** A host restoring on its own thread while the user edits, undoes and redoes in the editor: the undo history is
    kept by the message thread alone (under ThreadSanitizer a report fails the run), and once a restore has ended
    no step recorded before it is left to undo into the state it replaced. */
TEST(HostThreadRestoreTest, RestoresLeaveTheUndoHistoryToTheMessageThread)
{
    constexpr int restores = 150;
    std::unique_ptr<BrevantProfilerAudioProcessor> processor(
        dynamic_cast<BrevantProfilerAudioProcessor*>(createPluginFilter()));
    ASSERT_NE(processor, nullptr);
    processor->setPlayConfigDetails(2, 2, 48000.0, 64);
    processor->prepareToPlay(48000.0, 64);
    auto* level = parameterNamed(*processor, "Output Level");
    ASSERT_NE(level, nullptr);
    const std::string states[] = { alteredState(*processor, "Restored", 7, "First"),
                                   alteredState(*processor, "Restored", 9, "Second") };
    for (const auto& state : states)
        ASSERT_FALSE(state.empty());
    auto& history = processor->undoRedoHandler;

    std::atomic<int> restored { 0 };
    std::atomic<int> failed { 0 };
    std::thread host(
        [&]
        {
            for (int i = 0; i < restores; ++i)
            {
                const auto& state = states[size_t(i % 2)];
                processor->setStateInformation(state.c_str(), int(state.size() + 1));
                if (!processor->getLastStateRestoreResult().ok)
                    ++failed;
                ++restored;
            }
        });

    for (int round = 0; restored.load() < restores; ++round)
    {
        switch (round % 4)
        {
            case 0:
                // A knob dragged in the editor: one gesture, one step.
                level->beginChangeGesture();
                level->setValueNotifyingHost(float(round % 10) / 10.0f);
                level->endChangeGesture();
                break;
            case 1:
                (void)processor->setProgramMetadataUndoable(StateIds::ProfileName,
                                                            Variant(String(juce::String(round))));
                break;
            case 2:
                (void)history.undo();
                break;
            default:
                (void)history.redo();
                break;
        }
        // What the undo and redo buttons ask while the views repaint.
        for (int poll = 0; poll < 1000; ++poll)
            if (history.canUndo() && history.canRedo() && poll < 0)
                break;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    host.join();
    Ferrox::test::pumpFor(50);
    EXPECT_EQ(failed.load(), 0);

    // A step recorded and a drag begun, then one more restore on a host thread, then the drag goes on and ends:
    // nothing recorded or begun before the restore is a step that undoes into the state it replaced.
    level->beginChangeGesture();
    level->setValueNotifyingHost(0.95f);
    level->endChangeGesture();
    ASSERT_TRUE(history.canUndo());
    level->beginChangeGesture();
    level->setValueNotifyingHost(0.25f);
    std::thread([&] { processor->setStateInformation(states[0].c_str(), int(states[0].size() + 1)); }).join();
    ASSERT_TRUE(processor->getLastStateRestoreResult().ok);
    level->setValueNotifyingHost(0.3f);
    level->endChangeGesture();
    Ferrox::test::pumpFor(20);
    const auto before = processor->copyCurrentProgram();
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo());
    Ferrox::test::pumpFor(20);
    const auto after = processor->copyCurrentProgram();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->getMetadata(StateIds::ProfileName).toString().toJuceString(), "First");
    for (int i = 0; i < before->getNumParameters(); ++i)
        EXPECT_EQ(after->getParameterValue(i), before->getParameterValue(i)) << "parameter " << i;
}
} // namespace
