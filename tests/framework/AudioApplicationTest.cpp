/*
 * Exercises the application object that sits between a host and a bank of programs. Host
 * parameters, the current program, undo history and MIDI bindings are kept in step: a change
 * enters through a host parameter or a MIDI event, reaches the processing hook, and is stored in
 * the program by a writer. The audio thread routes MIDI and leaves special actions, taps, host
 * notifications and completed learning to the message thread, so many tests pump messages before
 * asserting. Other tests cover saving, restoring and refusing state chunks, storing outside
 * programs under free names, and a block that neither allocates nor locks.
 */
#include "framework/AudioApplication.h"
#include "support/SetUpBanks.h"
#include "framework/ProgramWriteScope.h"

#include "LockCounter.h"
#include "core/CaseFoldCount.h"
#include "core/JSON.h"
#include "support/AllocationCounter.h"
#include "support/MessagePump.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include "TestDescriptor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Ferrox::MidiBinding;
using Ferrox::Program;
using Ferrox::ProgramBank;
using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;
using Ferrox::juce_ext::AudioApplication;
using Ferrox::testing::testDescriptor;

/** Gain (float, dB), Bass (float), Mode (a choice of four) and two metadata keys. */
Program makePrototype(float modeDefault = 0.5f)
{
    Program program("Default", 3, "Amp");
    program.addParameter(0, "Gain", 0.5f, Ferrox::ParameterRange { -24.0f, 24.0f }, "Input Gain");
    program.addParameter(1, "Bass", 0.5f, Ferrox::ParameterRange {});
    Ferrox::ParametricComponent::ParameterDescription choice(0.0f, 1.0f, 0, "", 0);
    // With this kind and the four texts below, the parameter is registered with the host as a
    // choice instead of a float.
    choice.kind = 2;
    for (const char* text : { "Clean", "Crunch", "Lead", "Bright" })
        choice.valueTexts.add(String(text));
    program.addParameter(2, "Mode", modeDefault, choice);
    // The bindings start as null and turn into an object once something is learned; the tests rely
    // on that to tell the two apart.
    program.addMetadata("MIDI Bindings", Variant());
    program.addMetadata("Comment", Variant(""));
    return program;
}

// Snapshots the values in parameter order, so two states of a program can be compared with a
// single equality check.
std::vector<float> valuesOf(const Program& program)
{
    std::vector<float> values;
    for (int i = 0; i < program.getNumParameters(); ++i)
        values.push_back(program.getParameterValue(i));
    return values;
}

using Ferrox::test::pumpUntil;

/** An application as the product builds one, with its hooks recorded. */
class TestApplication : public AudioApplication
{
public:
    explicit TestApplication(float modeDefault = 0.5f)
        : AudioApplication(&testDescriptor())
    {
        registerParameters(makePrototype(modeDefault));
    }

    Ferrox::AudioApplicationDescriptor* getApplicationDescriptor() override { return &testDescriptor(); }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    /** Factory: Default, Clean, Lead (Clean current); User Presets 1: User Preset 1. */
    void loadBanks()
    {
        // The bank is filled before it is handed over. Default comes from the prototype at index
        // 0, so Clean is index 1 and Lead index 2.
        const auto prototype = makePrototype();
        ProgramBank factory("Factory", prototype, testDescriptor());
        Program clean("Clean", prototype);
        clean.setValue(0, 0.25f);
        factory.addOrReplaceProgram(clean, false);
        factory.addOrReplaceProgram(Program("Lead", prototype), false);
        factory.setCurrentProgramIndex(1);
        // The flag makes this bank current; the user bank below is added with false, so Factory
        // stays selected. Applying comes at the end, when there is a current program to push to
        // the host parameters.
        Ferrox::testing::setUpBanks(*this)->addOrReplaceProgramBank(factory, true);

        ProgramBank user("User Presets 1", Program("User Preset 1", prototype), testDescriptor());
        Ferrox::testing::setUpBanks(*this)->addOrReplaceProgramBank(user, false);
        applyCurrentProgram();
    }

    void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer& midi) override
    {
        for (const auto event : midi)
        {
            const auto message = event.getMessage();

            // While learning, an event goes to the learner and isn't routed, so the message being
            // learned doesn't also move a parameter it is already bound to.
            if (getMidiLearnHandler() != nullptr && getMidiLearnHandler()->isLearning())
                learnMidiMessage(message, true);
            else
                onMidiMessage(message);
        }
    }

    void applyCurrentProgram() override
    {
        // Counted on each call, so a test can tell a selection that re-applied the program from
        // one that did nothing.
        ++numApplies;
        AudioApplication::applyCurrentProgram();
    }

    void onProgramChanged() override { ++numProgramChanges; }

    void onParameterChanged(int index, float value) noexcept override
    {
        // Atomics, because this hook also runs on whichever thread delivers the change, the audio
        // thread included, while the test reads from its own.
        lastChangedIndex.store(index);
        lastChangedValue.store(value);
    }

    Result validateSessionMetadata(const String& key, const Variant&) override
    {
        // Refuses one key by name, giving the tests a known refusal to look for; other keys pass.
        return key == String("Rejected") ? Result::failure("rejected") : Result::success();
    }

    Result validateProgramMetadata(const String& key, const Variant& value) override
    {
        // Refuses one value, not the key: "Comment" takes other texts, so the same key can be used
        // for an accepted and a refused change.
        return key == String("Comment") && value.isString() && value.getStringReference() == String("bad")
                   ? Result::failure("bad comment")
                   : Result::success();
    }

    Result validateProgram(Program& program) override
    {
        // Lets a chunk that parses correctly still be turned down, because of the name of its
        // program.
        return program.getName() == String("Forbidden") ? Result::failure("forbidden") : Result::success();
    }

    void performSpecialBindingAction(const MidiBinding& binding, std::int64_t arrivalMs) override
    {
        ++numSpecialActions;
        // Keeps the time passed in, which is the arrival of the MIDI event and can be earlier than
        // the moment this runs.
        lastSpecialArrivalMs = arrivalMs;
        AudioApplication::performSpecialBindingAction(binding, arrivalMs);
    }

    void applyTap(std::int64_t timeMs, int target, float minimumMs, float maximumMs) override
    {
        // The base class runs first, so once a test sees the count go up the tap has already taken
        // effect.
        AudioApplication::applyTap(timeMs, target, minimumMs, maximumMs);
        ++numTaps;
    }

    // Replaces the clock with a number set by the test, so beat intervals are exact and no test
    // has to sleep.
    std::int64_t getTapTimeMs() const noexcept override { return clockMs.load(); }

    void process(juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        processBlock(buffer, midi);
    }

    [[nodiscard]] float hostValue(int index) const { return getParameters()[index]->getValue(); }

    // Gives a reference to the program in the bank, not a copy, so changes made through it are
    // what the application later saves.
    Program& current() { return *Ferrox::testing::setUpBanks(*this)->getCurrentProgramBank()->getCurrentProgram(); }

    int numApplies = 0;
    int numProgramChanges = 0;
    int numSpecialActions = 0;
    std::int64_t lastSpecialArrivalMs = -1;
    int numTaps = 0;
    std::atomic<int> lastChangedIndex { -1 };
    std::atomic<float> lastChangedValue { -1.0f };
    std::atomic<std::int64_t> clockMs { 0 };
};

/** A host: counts the parameter changes it hears, the threads it hears them on and whether each came inside a
    gesture of its parameter. */
class RecordingHost : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        // The two flags start true and can only drop to false, so one change on the wrong thread
        // or outside its own parameter's gesture shows up however many good ones follow.
        changes.push_back({ index, value });
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        insideGestures = insideGestures && openGesture == index;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    // Holds the index of the gesture in progress. The end sets it back to -1, so a test can also
    // check that nothing was left open.
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { openGesture = index; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { openGesture = -1; }

    struct Change
    {
        int index;
        float value;
    };
    std::vector<Change> changes;
    bool onMessageThread = true;
    bool insideGestures = true;
    int openGesture = -1;
};

class AudioApplicationTest : public testing::Test
{
protected:
    AudioApplicationTest()
    {
        // The banks come first, so the application already has a current program when the learn
        // handler is installed.
        app.loadBanks();
        app.setMidiLearnHandler(std::make_unique<Ferrox::MidiLearnHandler>(makePrototype(), bindingsFile));
    }

    std::vector<char> saveState()
    {
        juce::MemoryBlock block;
        // The block starts out empty, so the bytes returned are exactly what the application
        // appended.
        app.getStateInformation(block);
        const auto* bytes = static_cast<const char*>(block.getData());
        return { bytes, bytes + block.getSize() };
    }

    void restore(const std::vector<char>& chunk) { app.setStateInformation(chunk.data(), int(chunk.size())); }

    void bind(int scope, int target, int kind, int number, float min, float max, bool tap = false,
              const Variant& data = Variant())
    {
        auto* handler = app.getMidiLearnHandler();
        // Starts learning and hands the event straight to the handler, so the binding is complete
        // on return without a message pump. Scope 0 binds for the current program and scope 1 for
        // all programs. A range with min above max is allowed and inverts the control.
        app.startMidiLearn(scope, target, min, max, data, tap, nullptr);
        ASSERT_TRUE(handler->processLearnEvent({ kind, number, 0.0f, 0 }, true));
    }

    void send(const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent(message, 0);
        // Routing happens inside this call, on the calling thread. Special actions and taps are
        // still waiting for the message thread afterwards, so tests that use them pump as well.
        app.process(midi);
        // Routed moves reach the program and the hook through the parameter worker; take them now.
        app.applyPendingParameterChanges();
    }

    // The order matters: the file's path is built from the folder, and the application, which uses
    // the file, is destroyed before either of them.
    Ferrox::test::TemporaryFolder folder;
    Ferrox::File bindingsFile { String(folder.child("GlobalMidiBindings.bvmb")) };
    TestApplication app;
};

//==============================================================================
TEST(AudioApplicationParametersTest, RegistersOneHostParameterPerProgramParameter)
{
    TestApplication app;
    const auto& parameters = app.getParameters();
    ASSERT_EQ(parameters.size(), 3);

    auto* gain = dynamic_cast<juce::AudioParameterFloat*>(parameters[0]);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->getParameterID(), juce::String("Gain"));
    EXPECT_EQ(gain->getName(100), juce::String("Input Gain"));
    // Host values are in units here: 0.5 of -24 .. 24 dB is 0 dB, and 0.75 is -24 + 0.75 * 48 = 12
    // dB.
    EXPECT_FLOAT_EQ(gain->get(), 0.0f) << "default in units";
    EXPECT_FLOAT_EQ(gain->convertFrom0to1(0.75f), 12.0f);
    EXPECT_EQ(parameters[1]->getName(100), juce::String("Bass")) << "no display name: the parameter name";

    auto* mode = dynamic_cast<juce::AudioParameterChoice*>(parameters[2]);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->choices.size(), 4);
    EXPECT_EQ(app.getName(), juce::String("Qorvane Brevant"));
}

struct ChoiceRow
{
    const char* name;
    float defaultValue;
    int index;
};

class AudioApplicationChoiceTest : public testing::TestWithParam<ChoiceRow>
{
};

TEST_P(AudioApplicationChoiceTest, StartsAtTheDefaultsShareOfTheChoices)
{
    TestApplication app(GetParam().defaultValue);
    EXPECT_EQ(dynamic_cast<juce::AudioParameterChoice*>(app.getParameters()[2])->getIndex(), GetParam().index);
}

// A default of 0.5 lands on index 2, "Lead", and 1.0 on the last index, 3, instead of one past the
// end.
INSTANTIATE_TEST_SUITE_P(Defaults, AudioApplicationChoiceTest,
                         testing::Values(ChoiceRow { "Zero", 0.0f, 0 }, ChoiceRow { "Half", 0.5f, 2 },
                                         ChoiceRow { "OneIsTheLast", 1.0f, 3 }),
                         rowName);

TEST(AudioApplicationParametersTest, StartsWithoutPositionOrBanks)
{
    TestApplication app;
    const auto& position = app.getCurrentPositionInfo();
    EXPECT_EQ(position.bpm, 0.0);
    EXPECT_EQ(position.timeSigNumerator, 0);
    EXPECT_EQ(position.timeSigDenominator, 0);
    // With no bank loaded the index is -1, and saving then writes nothing at all rather than an
    // empty object.
    EXPECT_EQ(Ferrox::testing::setUpBanks(app)->getCurrentProgramBankIndex(), -1);

    juce::MemoryBlock block;
    app.getStateInformation(block);
    EXPECT_EQ(block.getSize(), 0u) << "no current program, nothing to save";
}

//==============================================================================
TEST_F(AudioApplicationTest, SelectsProgramsAndBanksAsAsked)
{
    const auto applies = app.numApplies;
    // The second argument forces a re-apply. Without it, choosing the program that is already
    // current does nothing, neither applying nor notifying.
    app.selectProgram(1, false);
    EXPECT_EQ(app.numApplies, applies) << "already current";
    EXPECT_EQ(app.numProgramChanges, 0);

    app.selectProgram(1, true);
    EXPECT_EQ(app.numApplies, applies + 1);
    EXPECT_EQ(app.numProgramChanges, 1);

    // The name is found regardless of case: "lead" selects "Lead".
    app.selectProgram("lead", false);
    EXPECT_EQ(app.current().getName(), String("Lead"));
    EXPECT_FLOAT_EQ(app.hostValue(0), 0.5f) << "applying pushes the program to the host parameters";

    app.selectProgram("Missing", true);
    app.selectProgramBank(0, true);
    // One notification came from the forced selection and one from Lead. The force flag changes
    // nothing for a name that doesn't exist or a bank that is already current.
    EXPECT_EQ(app.numProgramChanges, 2) << "unknown name and current bank do nothing";

    app.selectProgramBank("User Presets 1", false);
    EXPECT_EQ(app.numProgramChanges, 3);
    // Still the two applies from before: switching the bank with false tells the application of
    // the new program but doesn't push its values.
    EXPECT_EQ(app.numApplies, applies + 2) << "a bank selected without apply";
    EXPECT_EQ(app.current().getName(), String("User Preset 1"));
}

TEST_F(AudioApplicationTest, MetadataStoresValidateAndAnswerNullForAbsentKeys)
{
    EXPECT_TRUE(app.getSessionMetadata("Missing").isNull());
    EXPECT_TRUE(app.setSessionMetadata("Theme", Variant("Dark")).ok);
    EXPECT_EQ(app.setSessionMetadata("Rejected", Variant(1)).message, String("rejected"));
    // The validation hook decides before anything is stored, so a refused key stays absent and
    // reads as null.
    EXPECT_TRUE(app.getSessionMetadata("Rejected").isNull());
    EXPECT_TRUE(app.setApplicationMetadata("Window", Variant(3)).ok);
    EXPECT_EQ(app.getApplicationMetadata("Window").getInt(), 3);

    EXPECT_FALSE(app.setProgramMetadata("Comment", Variant("bad")).ok);
    EXPECT_EQ(app.getProgramMetadata("Comment").getStringReference(), String(""));

    const auto failure = app.handleEvent({ String("Reload"), Variant() });
    EXPECT_FALSE(failure.ok);
    EXPECT_EQ(failure.message, String("Unsupported eventReload"));
}

//==============================================================================
TEST_F(AudioApplicationTest, StateRoundTripsProgramAndSession)
{
    // One value, one program metadata entry and one session entry are changed, so each part of the
    // chunk has something of its own to prove.
    app.current().setValue(1, 0.8f);
    app.current().setMetadata("Comment", Variant("warm"));
    ASSERT_TRUE(app.setSessionMetadata("Theme", Variant("Dark")).ok);
    const auto saved = valuesOf(app.current());

    const auto chunk = saveState();
    ASSERT_GE(chunk.size(), 3u);
    EXPECT_EQ(chunk.front(), '{');
    // The chunk is text with its terminating zero included, which is what allows chunk.data() to
    // be read as a C string below.
    EXPECT_EQ(chunk.back(), '\0');
    EXPECT_NE(std::string(chunk.data()).find("\"Session Metadata\""), std::string::npos);

    // Everything saved is overwritten with other values; otherwise a restore that did nothing
    // would pass.
    app.current().setValue(1, 0.1f);
    app.current().setMetadata("Comment", Variant("cold"));
    ASSERT_TRUE(app.setSessionMetadata("Theme", Variant("Light")).ok);
    restore(chunk);

    EXPECT_TRUE(app.getLastStateRestoreResult().ok) << app.getLastStateRestoreResult().message;
    EXPECT_EQ(app.current().getName(), String("Clean"));
    EXPECT_EQ(valuesOf(app.current()), saved);
    EXPECT_EQ(app.current().getMetadata("Comment").getStringReference(), String("warm"));
    EXPECT_EQ(app.getSessionMetadata("Theme").getStringReference(), String("Dark"));
    EXPECT_FLOAT_EQ(app.hostValue(1), 0.8f) << "restoring applies";
}

// Found by fuzzing: a stray continuation byte in a restored name was dropped or re-encoded by the next save,
// so the name changed on the second restore. The text is normalised on intake, so both restores agree.
TEST_F(AudioApplicationTest, ANameWithMalformedUTF8SurvivesASaveAndRestore)
{
    // The literal is split after \x81 because a hex escape runs on through following hex digits
    // and would swallow the B. The explicit length of 38 keeps the final zero in the string.
    const std::string chunk("{ \"Name\" : \"A\x81" "B\", \"Parameters\" : [] }\0", 38);
    ASSERT_EQ(chunk.size(), 38u);
    restore({ chunk.begin(), chunk.end() });
    ASSERT_TRUE(app.getLastStateRestoreResult().ok) << app.getLastStateRestoreResult().message;
    const auto restoredName = app.current().getName();
    // The stray byte 0x81 is taken as the code point U+0081, which is C2 81 in UTF-8.
    EXPECT_EQ(restoredName, String("A\xc2\x81" "B"));

    restore(saveState());
    ASSERT_TRUE(app.getLastStateRestoreResult().ok) << app.getLastStateRestoreResult().message;
    EXPECT_EQ(app.current().getName(), restoredName);
}

// Session keys the application does not declare were saved in the order of a hash map's chains, which a restore
// reverses: every save after a restore wrote them in another order, so a host saw a change each time.
TEST_F(AudioApplicationTest, RestoringAndSavingManyUndeclaredSessionKeysKeepsTheBytes)
{
    // The keys run from "Key 39" down to "Key 0" while their values count up, so an order that
    // merely happened to be sorted by name would be noticed.
    std::string text = "{ \"Name\" : \"Clean\", \"Parameters\" : [], \"Session Metadata\" : { ";
    for (int i = 0; i < 40; ++i)
        text += (i > 0 ? ", \"Key " : "\"Key ") + std::to_string(39 - i) + "\" : " + std::to_string(i);
    text += " } }";
    // The extra one takes in the string's terminating zero.
    restore({ text.c_str(), text.c_str() + text.size() + 1 });
    ASSERT_TRUE(app.getLastStateRestoreResult().ok) << app.getLastStateRestoreResult().message;
    const auto saved = saveState();
    EXPECT_LT(std::string(saved.data()).find("\"Key 39\""), std::string(saved.data()).find("\"Key 0\""))
        << "the restored order is kept";

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // Each cycle restores the same bytes twice, into a new application and into the one in
        // use, since existing session entries could influence the order as well. Both saves have
        // to match the original byte for byte.
        TestApplication fresh;
        fresh.loadBanks();
        fresh.setStateInformation(saved.data(), int(saved.size()));
        ASSERT_TRUE(fresh.getLastStateRestoreResult().ok) << fresh.getLastStateRestoreResult().message;
        juce::MemoryBlock again;
        fresh.getStateInformation(again);
        EXPECT_EQ(std::string(static_cast<const char*>(again.getData()), again.getSize()),
                  std::string(saved.data(), saved.size()))
            << "cycle " << cycle << " into a fresh application";

        restore(saved);
        EXPECT_EQ(saveState(), saved) << "cycle " << cycle << " into the same application";
    }
}

TEST_F(AudioApplicationTest, SavingAppendsToWhatTheHostHanded)
{
    // The block already holds four bytes from the host; they stay in front and the state follows
    // them.
    juce::MemoryBlock block("HOST", 4);
    app.getStateInformation(block);
    ASSERT_GT(block.getSize(), 4u);
    EXPECT_EQ(std::string(static_cast<const char*>(block.getData()), 5), "HOST{");
}

/** Reverses the bytes and adds a marker; refuses chunks without it. */
class ReversingEncryptor : public Ferrox::juce_ext::AudioApplicationStateEncryptor
{
public:
    explicit ReversingEncryptor(bool failEncrypt = false)
        : encryptFails(failEncrypt)
    {
    }

    Result encrypt(const Ferrox::HeapBlock<unsigned char>& plain, Ferrox::HeapBlock<unsigned char>& chunk) override
    {
        if (encryptFails)
            return Result::failure("no key");
        // One byte more than the text, for the marker. The bytes a b c become EE c b a, and
        // decrypt() reads from the end down to index 1, which gives a b c again.
        chunk.allocate(plain.getCapacity() + 1);
        chunk[0] = 0xEE;
        for (std::int64_t i = 0; i < plain.getCapacity(); ++i)
            chunk[i + 1] = plain[plain.getCapacity() - 1 - i];
        return Result::success();
    }

    Result decrypt(const Ferrox::HeapBlock<unsigned char>& chunk, Ferrox::HeapBlock<unsigned char>& plain) override
    {
        // A marker on its own carries no text, so at least two bytes are required. This also keeps
        // the size allocated below at one or more.
        if (chunk.getCapacity() < 2 || chunk[0] != 0xEE)
            return Result::failure("not ours");
        plain.allocate(chunk.getCapacity() - 1);
        for (std::int64_t i = 0; i < plain.getCapacity(); ++i)
            plain[i] = chunk[chunk.getCapacity() - 1 - i];
        return Result::success();
    }

private:
    bool encryptFails;
};

TEST_F(AudioApplicationTest, StateRoundTripsThroughAnEncryptor)
{
    app.setStateEncryptor(std::make_unique<ReversingEncryptor>());
    app.current().setValue(0, 0.9f);
    const auto chunk = saveState();
    EXPECT_EQ(static_cast<unsigned char>(chunk.front()), 0xEE);

    // The value is changed after saving, so 0.9 can only come back through encrypting and
    // decrypting.
    app.current().setValue(0, 0.1f);
    restore(chunk);
    EXPECT_TRUE(app.getLastStateRestoreResult().ok) << app.getLastStateRestoreResult().message;
    EXPECT_FLOAT_EQ(app.current().getParameterValue(0), 0.9f);
}

TEST_F(AudioApplicationTest, FailedEncryptionSavesThePlainCurrentProgramAndTouchesNothing)
{
    // This encryptor fails on purpose. The save then falls back to plain text of the program in
    // use, so the host still receives a state it can restore.
    app.setStateEncryptor(std::make_unique<ReversingEncryptor>(true));
    app.current().setValue(0, 0.7f);
    const auto applies = app.numApplies;

    const auto chunk = saveState();
    EXPECT_EQ(app.numApplies, applies) << "nothing re-applied";
    EXPECT_FLOAT_EQ(app.current().getParameterValue(0), 0.7f);
    ASSERT_FALSE(chunk.empty());
    EXPECT_EQ(chunk.front(), '{');
    EXPECT_NE(std::string(chunk.data()).find("\"Clean\""), std::string::npos) << "the current program, not a default";

    app.current().setValue(0, 0.2f);
    // The encryptor is still installed and would refuse this chunk for lack of its marker, yet the
    // chunk is restored, so plain text doesn't depend on it.
    restore(chunk); // plain chunks need no decryption
    EXPECT_FLOAT_EQ(app.current().getParameterValue(0), 0.7f);
}

struct MalformedChunk
{
    const char* name;
    std::string bytes;
    // Installs the reversing encryptor for this row, so bytes that carry no marker, or nothing
    // after it, fail in decryption instead of in parsing.
    bool refusingEncryptor;
};

class AudioApplicationMalformedStateTest : public AudioApplicationTest,
                                           public testing::WithParamInterface<MalformedChunk>
{
};

TEST_P(AudioApplicationMalformedStateTest, IsIgnoredAndReportedWithoutTouchingTheBanks)
{
    if (GetParam().refusingEncryptor)
        app.setStateEncryptor(std::make_unique<ReversingEncryptor>());

    // Set to "Dark" because the rejected program's chunk says "Light": a restore that stored the
    // session part before validating the program would show here.
    ASSERT_TRUE(app.setSessionMetadata("Theme", Variant("Dark")).ok);
    const auto values = valuesOf(app.current());
    const auto applies = app.numApplies;
    const auto& bytes = GetParam().bytes;

    app.setStateInformation(bytes.data(), int(bytes.size()));

    // A refused chunk leaves a failed result behind and applies nothing. The checks below then go
    // through the banks, the current program, its values and the session in turn.
    EXPECT_FALSE(app.getLastStateRestoreResult().ok);
    EXPECT_EQ(app.numApplies, applies);
    auto heldBanks = Ferrox::testing::setUpBanks(app);
    auto& banks = *heldBanks;
    ASSERT_EQ(banks.getNumProgramBanks(), 2);
    EXPECT_EQ(banks.getProgramBank(0)->getName(), String("Factory"));
    EXPECT_EQ(banks.getProgramBank(0)->getNumPrograms(), 3);
    EXPECT_EQ(app.current().getName(), String("Clean"));
    EXPECT_EQ(valuesOf(app.current()), values);
    EXPECT_EQ(app.getSessionMetadata("Theme").getStringReference(), String("Dark"));
}

const std::string validProgram =
    R"({ "Name" : "Forbidden", "Parameters" : [ { "Gain" : 0.9 } ], "Session Metadata" : { "Theme" : "Light" } })";

// Explicit lengths keep the final zero in the string, since a plain literal would stop at it. In
// the row without a zero the last byte is dropped as if it were the terminator, which costs the
// JSON its closing brace. A lone 0xEE is the marker with no text behind it.
INSTANTIATE_TEST_SUITE_P(Chunks, AudioApplicationMalformedStateTest,
                         testing::Values(MalformedChunk { "EmptyObjectHasNoName", std::string("{}\0", 3), false },
                                         MalformedChunk { "ShorterThanTwoBytes", std::string("{", 1), false },
                                         MalformedChunk { "JsonWithoutNulLosesItsBrace",
                                                          R"({ "Name" : "Clean", "Parameters" : [] })", false },
                                         MalformedChunk { "NotJson", std::string("{ garbage }\0", 12), false },
                                         MalformedChunk { "RootIsAnArray", std::string("[ 1 ]\0", 6), false },
                                         MalformedChunk { "DecryptionFails", std::string("\x01\x02\x03\x04", 4), true },
                                         MalformedChunk { "DecryptsToNoText", std::string("\xEE", 1), true },
                                         MalformedChunk { "ProgramTheProductRejects",
                                                          validProgram + std::string(1, '\0'), false }),
                         rowName);

//==============================================================================
TEST_F(AudioApplicationTest, StoringADefaultProgramLandsInUserPresets)
{
    // A program called Default from a bank called Default is led to the first user bank instead of
    // overwriting the factory's own Default.
    Program incoming("Default", makePrototype(), "Default", 20704);
    incoming.setValue(1, 0.9f);
    {
        // Storing takes a write scope as proof that the caller holds the program for writing. The
        // inner block ends it before the test reads the banks.
        Ferrox::juce_ext::ProgramWriteScope writer(app);
        app.storeProgram(incoming, writer);
    }

    EXPECT_EQ(Ferrox::testing::setUpBanks(app)->getCurrentProgramBank()->getName(), String("User Presets 1"));
    EXPECT_EQ(app.current().getName(), String("User Preset 1"));
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.9f) << "values copied into the existing program";
}

TEST_F(AudioApplicationTest, StoringIntoAMissingBankAddsAnUnsavedRenamedProgram)
{
    // Without the user bank the program has to go into Factory, where the next lines make sure its
    // usual name is already taken.
    Ferrox::testing::setUpBanks(app)->removeProgramBank(1);
    auto& factory = *Ferrox::testing::setUpBanks(app)->getCurrentProgramBank();
    factory.addOrReplaceProgram(Program("User Preset 1", makePrototype()), false);

    Program incoming("Default", makePrototype(), "Default", 20704);
    {
        Ferrox::juce_ext::ProgramWriteScope writer(app);
        app.storeProgram(incoming, writer);
    }

    // A number is added to the name that was taken, so "User Preset 1" turns into "User Preset 1
    // 2".
    EXPECT_EQ(app.current().getName(), String("User Preset 1 2"));
    EXPECT_TRUE(app.current().isUnsaved());
    // Default, Clean and Lead, the added User Preset 1, and the newly stored program.
    EXPECT_EQ(factory.getNumPrograms(), 5);
}

TEST_F(AudioApplicationTest, StoringTheSameOutsideProgramAgainReplacesItInPlace)
{
    auto& factory = *Ferrox::testing::setUpBanks(app)->getCurrentProgramBank();
    const auto before = factory.getNumPrograms();

    // The first round collides with the factory's Lead and is renamed to "Lead 2". Later rounds
    // recognise that entry by where it came from and overwrite it, so fifty stores add one
    // program. The last value is 0.01 * 49 = 0.49.
    for (int i = 0; i < 50; ++i)
    {
        Program incoming("Lead", makePrototype(), "Elsewhere", 1);
        incoming.setValue(1, 0.01f * float(i));
        {
            Ferrox::juce_ext::ProgramWriteScope writer(app);
            app.storeProgram(incoming, writer);
        }
    }

    EXPECT_EQ(app.current().getName(), String("Lead 2")) << "renamed once, away from the factory's own Lead";
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.49f);
    EXPECT_EQ(factory.getNumPrograms(), before + 1);
    EXPECT_FLOAT_EQ(factory.getProgram(factory.indexOfProgram(String("Lead")))->getParameterValue(1),
                    makePrototype().getParameterValue(1))
        << "the program it would have collided with is untouched";
}

TEST_F(AudioApplicationTest, StoringAnOutsideProgramWhoseRenameIsTakenTooTakesTheNextNumber)
{
    auto& factory = *Ferrox::testing::setUpBanks(app)->getCurrentProgramBank();
    // This "Lead 2" belongs to the bank itself and not to the outside program, so it must not be
    // taken for an earlier copy and overwritten.
    factory.addOrReplaceProgram(Program("Lead 2", makePrototype()), false);

    Program incoming("Lead", makePrototype(), "Elsewhere", 1);
    {
        Ferrox::juce_ext::ProgramWriteScope writer(app);
        app.storeProgram(incoming, writer);
    }
    EXPECT_EQ(app.current().getName(), String("Lead 3"));

    Program again("Lead", makePrototype(), "Elsewhere", 1);
    {
        Ferrox::juce_ext::ProgramWriteScope writer(app);
        app.storeProgram(again, writer);
    }
    // The second store finds the entry it made as "Lead 3" and reuses it, instead of moving on to
    // "Lead 4".
    EXPECT_EQ(app.current().getName(), String("Lead 3"));
    EXPECT_TRUE(factory.containsProgram(String("Lead 2")));
}

// States restored in turn each add an entry ("Lead 2", "Lead 3" ...): finding the next free suffix probes a
// table of the bank's names once per try, where each try compared the name with every program.
TEST_F(AudioApplicationTest, FindingAFreeSuffixFoldsEachNameABoundedNumberOfTimes)
{
    constexpr int taken = 400;
    auto& factory = *Ferrox::testing::setUpBanks(app)->getCurrentProgramBank();
    // Adds Lead 2 to Lead 400, which is 399 programs on top of the three from the fixture, so 402
    // are held and the first free number is 401.
    for (int n = 2; n <= taken; ++n)
        factory.addOrReplaceProgram(Program(String("Lead ") + String(n), makePrototype()), false);
    const auto held = std::uint64_t(factory.getNumPrograms());

    Program incoming("Lead", makePrototype(), "Elsewhere", 1);
    // The counter belongs to the thread, and storing runs on this one, so the difference is the
    // cost of this single store.
    const auto before = Ferrox::getNumCaseFoldsOnThisThread();
    {
        Ferrox::juce_ext::ProgramWriteScope writer(app);
        app.storeProgram(incoming, writer);
    }
    const auto folds = Ferrox::getNumCaseFoldsOnThisThread() - before;

    EXPECT_EQ(app.current().getName(), String("Lead ") + String(taken + 1));
    // The table (one fold a name), one probe a try and the final add's look-up.
    EXPECT_LE(folds, 4 * (held + taken) + 64);
}

//==============================================================================
void gesture(AudioApplication& app, int index, float value)
{
    // One whole gesture, like a short drag of a knob; the end of it is what records an undo step.
    auto* parameter = app.getParameters()[index];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(value);
    parameter->endChangeGesture();
}

TEST_F(AudioApplicationTest, UndoesAndRedoesGestures)
{
    auto& history = app.undoRedoHandler;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.undo());

    // From the default 0.5 the value goes to 0.6, 0.7 and 0.8. Two undos take back the last two
    // gestures and give 0.6, and one redo gives 0.7.
    gesture(app, 1, 0.6f);
    gesture(app, 1, 0.7f);
    gesture(app, 1, 0.8f);
    EXPECT_EQ(history.getNumActions(), 3);
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.8f);

    EXPECT_TRUE(history.undo());
    EXPECT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.6f) << "back to the start of the second gesture";
    EXPECT_TRUE(history.redo());
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.7f);
    EXPECT_TRUE(history.undo());

    // One action is left on the undo side at this point. The new gesture becomes the second, and
    // the two undone ones can no longer be redone.
    gesture(app, 0, 0.3f);
    EXPECT_EQ(history.getNumActions(), 2) << "recording after an undo drops the redo side";
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.getAction(1)->target.getInt(), 0);
}

TEST_F(AudioApplicationTest, PendingGesturesKeepTheLatestStartAndIgnoreLoneEnds)
{
    auto& history = app.undoRedoHandler;
    // An end without a start has no old value to record and is ignored.
    app.parameterGestureChanged(1, false);
    EXPECT_EQ(history.getNumActions(), 0);

    app.parameterGestureChanged(1, true);
    app.getParameters()[1]->setValueNotifyingHost(0.3f);
    // The second start replaces the first, so the recorded action runs from 0.3 to 0.9 and not
    // from the value before the first start. One end then leaves nothing pending.
    app.parameterGestureChanged(1, true);
    app.getParameters()[1]->setValueNotifyingHost(0.9f);
    app.parameterGestureChanged(1, false);

    ASSERT_EQ(history.getNumActions(), 1);
    // The history holds doubles widened from float, so the expected value is widened the same way;
    // 0.3 written as a double would differ.
    EXPECT_DOUBLE_EQ(history.getAction(0)->oldValue.getDouble(), double(0.3f));
    EXPECT_DOUBLE_EQ(history.getAction(0)->newValue.getDouble(), double(0.9f));
    EXPECT_EQ(history.getNumPendingGestures(), 0);
}

TEST_F(AudioApplicationTest, UndoesMetadataAndForgetsOnProgramChange)
{
    auto& history = app.undoRedoHandler;
    EXPECT_TRUE(app.setProgramMetadataUndoable("Comment", Variant("warm")).ok);
    // Validation comes before recording, so a refused value leaves neither a change nor an undo
    // step behind.
    EXPECT_FALSE(app.setProgramMetadataUndoable("Comment", Variant("bad")).ok);
    EXPECT_EQ(history.getNumActions(), 1) << "a refused change records nothing";

    history.undo();
    EXPECT_EQ(app.getProgramMetadata("Comment").getStringReference(), String(""));
    history.redo();
    EXPECT_EQ(app.getProgramMetadata("Comment").getStringReference(), String("warm"));

    // The recorded steps belong to the program that was left, so choosing another one clears both
    // directions.
    app.selectProgram(2, false);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

//==============================================================================
TEST_F(AudioApplicationTest, LearnsAProgramBindingFromTheAudioThreadAndStoresItInTheProgram)
{
    app.startMidiLearn(0, 1, 0.0f, 1.0f, Variant(), false, nullptr);
    // The event arrives in the audio callback, which only notes it. The handler is therefore still
    // learning when send() returns, and the binding is stored once messages are pumped.
    send(juce::MidiMessage::controllerEvent(1, 21, 10));
    EXPECT_TRUE(app.getMidiLearnHandler()->isLearning()) << "completed on the message thread";

    ASSERT_TRUE(pumpUntil([this] { return !app.getMidiLearnHandler()->isLearning(); }));
    const auto& stored = app.current().getMetadata("MIDI Bindings");
    ASSERT_TRUE(stored.isObject());
    EXPECT_TRUE(stored.getObjectReference().contains("CC"));

    send(juce::MidiMessage::controllerEvent(1, 21, 127));
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 1.0f);

    app.selectProgram(2, false); // Lead has no bindings of its own
    send(juce::MidiMessage::controllerEvent(1, 21, 0));
    // Controller 21 means nothing to Lead, so its Bass keeps the default 0.5.
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.5f);
    app.selectProgram(1, false);
    send(juce::MidiMessage::controllerEvent(1, 21, 0));
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.0f) << "Clean brings its binding back";
}

TEST_F(AudioApplicationTest, KeepsALearnedProgramChangeBindingAcrossProgramChanges)
{
    app.startMidiLearn(0, 1, 0.0f, 1.0f, Variant(), false, nullptr);
    send(juce::MidiMessage::programChange(1, 5));
    ASSERT_TRUE(pumpUntil([this] { return !app.getMidiLearnHandler()->isLearning(); }));
    const auto& stored = app.current().getMetadata("MIDI Bindings");
    ASSERT_TRUE(stored.isObject());
    EXPECT_TRUE(stored.getObjectReference().contains("PC"));

    app.selectProgram(2, false);
    app.selectProgram(1, false);
    // A program change carries no value and works as a switch: at the top of the range it goes to
    // the bottom, from anywhere else to the top.
    const auto before = app.current().getParameterValue(1);
    send(juce::MidiMessage::programChange(1, 5));
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), before >= 1.0f ? 0.0f : 1.0f);
}

TEST_F(AudioApplicationTest, SavesALearnedGlobalBindingFromTheMessageThreadOnly)
{
    // The leading 1 is the scope: a global binding goes to the bindings file and not into the
    // program.
    app.midiLearnRequested({ 1, 0, 0.0f, 1.0f, Variant(), false });
    send(juce::MidiMessage::controllerEvent(1, 22, 10));
    EXPECT_FALSE(bindingsFile.existsAsFile()) << "no file written by the audio callback";

    ASSERT_TRUE(pumpUntil([this] { return bindingsFile.existsAsFile(); }));
    // A second handler reads the same file, which proves that the binding was written in a form
    // that can be loaded again.
    EXPECT_TRUE(Ferrox::MidiLearnHandler(makePrototype(), bindingsFile).hasCCBinding(22));
}

struct ControllerRow
{
    const char* name;
    float min;
    float max;
    int value;
    float expected;
};

class AudioApplicationControllerTest : public AudioApplicationTest, public testing::WithParamInterface<ControllerRow>
{
};

TEST_P(AudioApplicationControllerTest, MovesTheParameterAcrossItsRange)
{
    const auto& row = GetParam();
    bind(0, 1, MidiBinding::controlChange, 7, row.min, row.max);
    send(juce::MidiMessage::controllerEvent(1, 7, row.value));
    EXPECT_NEAR(app.current().getParameterValue(1), row.expected, 1e-6f);
    EXPECT_NEAR(app.hostValue(1), row.expected, 1e-6f);
    EXPECT_EQ(app.lastChangedIndex.load(), 1);
}

// The value is min + (max - min) * controller / 127: controller 64 on 0.2 .. 0.6 gives about
// 0.4016. The same formula turns the direction round when min is above max, so 0 gives 1.0 and 127
// gives 0.0.
INSTANTIATE_TEST_SUITE_P(Ranges, AudioApplicationControllerTest,
                         testing::Values(ControllerRow { "BottomGivesMinimum", 0.2f, 0.6f, 0, 0.2f },
                                         ControllerRow { "MiddleIsProportional", 0.2f, 0.6f, 64,
                                                         0.2f + 0.4f * 64.0f / 127.0f },
                                         ControllerRow { "TopGivesMaximum", 0.2f, 0.6f, 127, 0.6f },
                                         ControllerRow { "InvertedAtBottom", 1.0f, 0.0f, 0, 1.0f },
                                         ControllerRow { "InvertedAtTop", 1.0f, 0.0f, 127, 0.0f }),
                         rowName);

TEST_F(AudioApplicationTest, TellsTheHostOfRoutedMovesOnTheMessageThreadAsGestures)
{
    RecordingHost host;
    app.addListener(&host);
    bind(0, 0, MidiBinding::controlChange, 7, 0.0f, 1.0f);

    send(juce::MidiMessage::controllerEvent(1, 7, 127));
    // Host listeners may not expect a call from the audio callback, so the move is queued and has
    // not been announced yet.
    EXPECT_TRUE(host.changes.empty()) << "not from the audio callback";
    // Remembered before pumping, so a second call of the hook with another value during the
    // notification would be seen.
    const auto changedBefore = app.lastChangedValue.load();

    ASSERT_TRUE(pumpUntil([&host] { return !host.changes.empty(); }));
    EXPECT_EQ(host.changes.front().index, 0);
    EXPECT_FLOAT_EQ(host.changes.front().value, 1.0f);
    EXPECT_TRUE(host.onMessageThread);
    EXPECT_TRUE(host.insideGestures) << "a controller's move is a user's edit";
    EXPECT_EQ(host.openGesture, -1);
    EXPECT_EQ(app.lastChangedValue.load(), changedBefore)
        << "the application hook ran once, off the message thread's notification";
    app.removeListener(&host);
}

/** Off the message thread (a host's automation inside its audio callback, a MIDI move routed on the audio thread)
    a value reaches the chain at once and the program only through the next writer: while another thread holds the
    writer lock the program keeps its values, and the change neither waits for that lock nor is lost. */
TEST_F(AudioApplicationTest, ChangesOffTheMessageThreadLeaveTheProgramToTheNextWriter)
{
    bind(0, 1, MidiBinding::controlChange, 7, 0.0f, 1.0f);
    const auto before = valuesOf(app.current());
    // Held in an optional so that the writer can be let go in the middle of the test, after the
    // other thread has been observed.
    std::optional<Ferrox::juce_ext::ProgramWriteScope> writer;
    writer.emplace(app);

    std::binary_semaphore returned { 0 };
    std::thread audio(
        [&]
        {
            // Two different routes with one outcome: parameter 0 is set as host automation would
            // do it, and parameter 1 through MIDI inside the callback.
            app.getParameters()[0]->setValueNotifyingHost(0.75f);
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 127), 0);
            app.process(midi);
            returned.release();
        });
    // The wait has a limit, so a change that blocks on the writer is reported as a failure.
    // Releasing the writer further down then frees that thread.
    EXPECT_TRUE(returned.try_acquire_for(std::chrono::seconds(20))) << "a change waited for the writer lock";
    EXPECT_EQ(valuesOf(app.current()), before) << "a change was stored past the writer holding the program";
    EXPECT_EQ(app.lastChangedIndex.load(), 1) << "the chain has both changes already";
    // Let go before the join; a thread still waiting for the writer could otherwise never finish.
    writer.reset();
    audio.join();

    // Storing is the work of the next writer, and this call is that writer: both values reach the
    // program now.
    app.applyPendingParameterChanges();
    EXPECT_FLOAT_EQ(app.current().getParameterValue(0), 0.75f);
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 1.0f);
}

TEST_F(AudioApplicationTest, ProgramChangeTogglesBetweenTheRangeEnds)
{
    bind(0, 1, MidiBinding::programChange, 5, 0.0f, 1.0f);
    // 0.3 is below the top of the range, so the first press goes to 1.0 and the second to 0.0.
    app.getParameters()[1]->setValueNotifyingHost(0.3f);

    send(juce::MidiMessage::programChange(1, 5));
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 1.0f);
    send(juce::MidiMessage::programChange(1, 5));
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.0f);
}

TEST_F(AudioApplicationTest, PresetNextWrapsAndSkipsDefault)
{
    // Both are bound globally, so they keep working after the first press has moved on to another
    // program.
    bind(1, MidiBinding::presetNext, MidiBinding::programChange, 1, 0.0f, 1.0f);
    bind(1, MidiBinding::presetPrevious, MidiBinding::programChange, 2, 0.0f, 1.0f);

    send(juce::MidiMessage::programChange(1, 1));
    // The audio side only queues the action; the program changes when the message thread carries
    // it out.
    ASSERT_TRUE(pumpUntil([this] { return app.numSpecialActions == 1; }));
    EXPECT_EQ(app.current().getName(), String("Lead"));

    send(juce::MidiMessage::programChange(1, 1));
    ASSERT_TRUE(pumpUntil([this] { return app.numSpecialActions == 2; }));
    // From Lead, the last index, the next one would be Default at index 0, which is stepped over
    // in favour of Clean at index 1.
    EXPECT_EQ(app.current().getName(), String("Clean")) << "wrapped past Default";

    send(juce::MidiMessage::programChange(1, 2));
    ASSERT_TRUE(pumpUntil([this] { return app.numSpecialActions == 3; }));
    EXPECT_EQ(app.current().getName(), String("Lead")) << "back past Default the other way";
    EXPECT_FALSE(app.isSuspended());

    app.selectProgramBank(1, true);
    const auto changes = app.numProgramChanges;
    send(juce::MidiMessage::programChange(1, 1));
    ASSERT_TRUE(pumpUntil([this] { return app.numSpecialActions == 4; }));
    // The action did run, as the count shows, but there is no other program to go to, so no change
    // is reported.
    EXPECT_EQ(app.numProgramChanges, changes) << "a bank of one program";
}

TEST_F(AudioApplicationTest, SpecialActionsCarryTheTimeTheirMidiArrived)
{
    bind(1, MidiBinding::presetNext, MidiBinding::programChange, 1, 0.0f, 1.0f);
    app.clockMs = 40'000;
    send(juce::MidiMessage::programChange(1, 1));
    // The clock moves on between arrival and handling. An action stamped when it is handled would
    // report 90'000.
    app.clockMs = 90'000; // the message thread gets to it later
    ASSERT_TRUE(pumpUntil([this] { return app.numSpecialActions == 1; }));
    EXPECT_EQ(app.lastSpecialArrivalMs, 40'000);
}

TEST_F(AudioApplicationTest, UserSelectedPresetReadsDefaultAsTheUserPreset)
{
    Variant data;
    ASSERT_TRUE(Ferrox::JSON::parse(R"({ "Bank" : "Default", "Preset" : "Default" })", data).ok);
    // The two controllers differ just in their data: 30 names a bank and a preset, 31 carries text
    // that names neither.
    bind(0, MidiBinding::presetUserSelected, MidiBinding::controlChange, 30, 0.0f, 1.0f, false, data);
    bind(0, MidiBinding::presetUserSelected, MidiBinding::controlChange, 31, 0.0f, 1.0f, false, Variant("junk"));

    // The unusable data is tried first, while Clean is current, so a fallback to some other
    // program would be visible.
    send(juce::MidiMessage::controllerEvent(1, 31, 127));
    ASSERT_TRUE(pumpUntil([this] { return app.numSpecialActions == 1; }));
    EXPECT_EQ(app.current().getName(), String("Clean")) << "data that is not a bank and preset";

    send(juce::MidiMessage::controllerEvent(1, 30, 127));
    ASSERT_TRUE(pumpUntil([this] { return app.numSpecialActions == 2; }));
    // "Default" for both names is read as the first user bank and its preset, the same destination
    // that a stored Default program takes.
    EXPECT_EQ(Ferrox::testing::setUpBanks(app)->getCurrentProgramBank()->getName(), String("User Presets 1"));
    EXPECT_EQ(app.current().getName(), String("User Preset 1"));
}

TEST_F(AudioApplicationTest, TapsSetTheTargetFromTheBeatInterval)
{
    // The shared detector outlives the test; a clock far from every other test's taps starts a fresh series.
    const std::int64_t base = juce::Time::currentTimeMillis() + 1'000'000'000;
    // For a tap binding the range is in milliseconds: 250 ms is the bottom of the parameter and
    // 1000 ms the top.
    bind(0, 1, MidiBinding::controlChange, 64, 250.0f, 1000.0f, true);

    for (const std::int64_t offset : { 0, 500, 1000 })
    {
        app.clockMs = base + offset;
        send(juce::MidiMessage::controllerEvent(1, 64, 127));
    }

    ASSERT_TRUE(pumpUntil([this] { return app.numTaps == 3; }));
    // Taps 500 ms apart give (500 - 250) / 750 = 1/3.
    EXPECT_NEAR(app.current().getParameterValue(1), (500.0f - 250.0f) / (1000.0f - 250.0f), 1e-6f);

    // Four seconds after the last tap, this one starts a new series instead of being taken as a
    // beat of 4000 ms, which would have pushed the parameter to the top.
    app.clockMs = base + 5000;
    send(juce::MidiMessage::controllerEvent(1, 64, 127));
    ASSERT_TRUE(pumpUntil([this] { return app.numTaps == 4; }));
    EXPECT_NEAR(app.current().getParameterValue(1), 1.0f / 3.0f, 1e-6f) << "a pause changes nothing";

    for (const std::int64_t offset : { 5050, 5100 })
    {
        app.clockMs = base + offset;
        send(juce::MidiMessage::controllerEvent(1, 64, 127));
    }
    ASSERT_TRUE(pumpUntil([this] { return app.numTaps == 6; }));
    // The taps at 5000, 5050 and 5100 are 50 ms apart, below 250, so the value is held at the
    // bottom of the range.
    EXPECT_FLOAT_EQ(app.current().getParameterValue(1), 0.0f) << "a beat shorter than the minimum";
}

TEST_F(AudioApplicationTest, ProcessBlockNeitherAllocatesNorLocksWithBindingsActive)
{
    // Covers the different kinds of work a block can trigger: a plain controller, an inverted
    // global one, a program change, a queued special action and a tap. The note further down has
    // no binding.
    bind(0, 0, MidiBinding::controlChange, 7, 0.0f, 1.0f);
    bind(1, 1, MidiBinding::controlChange, 8, 1.0f, 0.0f);
    bind(0, 2, MidiBinding::programChange, 3, 0.0f, 1.0f);
    bind(1, MidiBinding::presetNext, MidiBinding::controlChange, 9, 0.0f, 1.0f);
    bind(0, 1, MidiBinding::controlChange, 10, 250.0f, 1000.0f, true);

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 8, 30), 1);
    midi.addEvent(juce::MidiMessage::programChange(1, 3), 2);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 9, 127), 3);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 10, 127), 4);
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 5);
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();

    app.processBlock(buffer, midi); // warm up once
    // The preset change queued by the first block is carried out here, so its work can't fall
    // inside the measured block.
    ASSERT_TRUE(pumpUntil([this] { return app.numSpecialActions == 1; }));

    std::int64_t allocations = 0;
    std::int64_t locks = 0;
    {
        // The counters live in a scope of their own around one processBlock() call. The results
        // are copied out first, so the assertions, which may allocate, come after the measurement.
        const Ferrox::test::AllocationCounter allocationCounter;
        const Ferrox::test::LockCounter lockCounter;
        app.processBlock(buffer, midi);
        allocations = allocationCounter.getNumAllocations();
        locks = lockCounter.getNumLocks();
    }

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    app.applyPendingParameterChanges();
    // Controller 8 at 30 on the inverted range gives 1 - 30 / 127, about 0.764. Without this
    // check, a block that ignored its MIDI would also report no allocations and no locks.
    EXPECT_NEAR(app.current().getParameterValue(1), 1.0f - 30.0f / 127.0f, 1e-6f) << "the bindings did act";
}

// Shows that the counter notices a JUCE lock, so a count of zero elsewhere means that none was
// taken.
TEST(LockCounterTest, SeesACriticalSection)
{
    juce::CriticalSection section;
    const Ferrox::test::LockCounter counter;
    {
        const juce::ScopedLock lock(section);
    }
    EXPECT_EQ(counter.getNumLocks(), 1);
}
} // namespace
