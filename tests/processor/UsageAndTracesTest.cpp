/*
 * Runs a whole processor, or the record builder alone, and checks usage records, trace loading,
 * state restore and saving. The usage fixture swaps in an online manager that keeps the last
 * record, so a rendered block can be read back as entities and content flags. Its factory has to
 * be set before the processor is built, because the manager is made during construction. The trace
 * tests build bank programs that embed a slot program, hand them to `loadTrace` and compare host
 * values, metadata and slots afterwards.
 */
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/SetUpBanks.h"

#include "content/PackFixtures.h"
#include "framework/StateIds.h"
#include "processor/ProcessorServices.h"
#include "processor/TraceSlotTables.h"
#include "processor/UsageReportBuilder.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using Ferrox::String;
using Ferrox::Variant;
using Ferrox::online::ExtendedPluginProcReport;
namespace P = ProgramParameters;
namespace U = UsageReportBuilder;

using Ferrox::test::addLoadedPack;

/** An account that counts how often the signed-in user is asked for. */
class CountingAccount : public Ferrox::test::FakeAccount
{
public:
    juce::String getLoggedUserId() override
    {
        // Counted before the answer is given, so a test can tell how many times a message made the
        // processor ask for the user.
        ++userIdQueries;
        return userId;
    }
    int userIdQueries = 0;
};

/** Keeps the last record of a block. */
class RecordingOnlineManager : public ProcessorOnlineManager
{
public:
    explicit RecordingOnlineManager(std::shared_ptr<CountingAccount> a)
        : account(std::move(a))
    {
    }
    std::shared_ptr<OnlineAccount> getAccount() override { return account; }
    // A fixed number that the first record test finds again as `mPluginInstanceId`.
    std::uint32_t nextInstanceNumber() override { return 7; }
    void enqueueReport(const ExtendedPluginProcReport& report) noexcept override
    {
        // Each report overwrites the one before, so a reference to `last` shows the newest record,
        // not the one it was taken for.
        last = report;
        ++count;
    }

    std::shared_ptr<CountingAccount> account;
    ExtendedPluginProcReport last;
    int count = 0;
};

// Turns bit numbers into a flag word: { 15, 19 } gives 32768 + 524288 = 557056. An empty list
// gives 0, and a repeated number changes nothing because the bits are combined with OR.
int bits(std::initializer_list<int> list)
{
    int flags = 0;
    for (int b : list)
        flags |= 1 << b;
    return flags;
}

/** A processor with a recording online manager, the pack "Riffs" installed (type "amp"), prepared at 48 kHz. */
class UsageRecordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        account = std::make_shared<CountingAccount>();
        ProcessorServices::setOnlineManagerFactory(
            [this](const ProcessorServices::OnlineManagerContext&)
            {
                auto manager = std::make_unique<RecordingOnlineManager>(account);
                // The processor takes ownership of the manager; `online` is a borrowed pointer
                // that is valid while the processor lives.
                online = manager.get();
                return manager;
            });
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
        // The factory is global and its lambda captures this fixture, so it is removed as soon as
        // the processor has its manager. Left in place, a processor built by a later test would
        // call into a destroyed fixture.
        ProcessorServices::setOnlineManagerFactory(nullptr);
        // Two channels and 64 samples match the buffer that `block()` renders, and both the rate
        // and the block size are expected in the record.
        processor->setPlayConfigDetails(2, 2, 48000.0, 64);
        processor->prepareToPlay(48000.0, 64);
        const auto file = Ferrox::test::writePack(juce::File(folder.child("packs")), "Riffs",
                                                  Ferrox::test::packBankJson("Riffs", { "Crunch" }));
        addLoadedPack(processor->getProfilesManager(), file);
    }

    // Renders one silent block and returns the record it left behind. The result refers to the
    // manager's `last`, so a second call also changes what an earlier `const auto& record` shows;
    // read the old values first.
    const ExtendedPluginProcReport& block()
    {
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        return online->last;
    }

    /** An embedded trace of another user or of the signed-in one. */
    String trace(const char* type, const char* userId, const char* exchangeId)
    {
        Ferrox::Program program(processor->getTraceManager().getTraceTemplate());
        program.setName(String("Some Trace"));
        program.setMetadata(String("TraceType"), Variant(String(type)));
        program.setMetadata(String("UserId"), Variant(String(userId)));
        program.setMetadata(String("TraceMvId"), Variant(String(exchangeId)));
        // The result is the encoded text form, which the tests store as slot metadata. The trace
        // bank tests further down embed a JSON object instead.
        return BrevantProfilerAudioProcessor::encodeEmbeddedProgram(program);
    }

    /** Sets a host parameter as a host's message thread does, then waits for what the record reads: the parameter
        worker may store the value, and a store off the message thread refreshes the record asynchronously. */
    void setHost(int index, float value)
    {
        processor->getHostParameter(index)->setValueNotifyingHost(value);
        // ASSERT_TRUE leaves this helper but not the calling test, so after a failure here the
        // test still runs on and may report follow-up failures.
        ASSERT_TRUE(processor->applyPendingParameterChanges());
        processor->handleUpdateNowIfNeeded();
    }

    void loadPackPreset()
    {
        Ferrox::Result result = Ferrox::Result::success();
        ASSERT_TRUE(processor->loadPackPreset(result, String("Riffs"), String("Crunch"), false, true).ok);
    }

    // Puts an amp trace into play: the amp type, the exchange id in the processor's own metadata,
    // the trace itself and the amp switch. The embedded trace carries the different id "x", so a
    // test can tell which of the two ids the record uses. The switch comes last because `setHost`
    // also waits for the record to be refreshed.
    void playAmpTrace(const char* userId)
    {
        (void)processor->setProgramMetadataUndoable(StateIds::AmpType, Variant(StateIds::TracerAmp));
        (void)processor->setProgramMetadataUndoable(StateIds::TraceMvId, Variant(String("mv-1")));
        (void)processor->setProgramMetadataUndoable(StateIds::TracerAmpTrace, Variant(trace("Amp", userId, "x")));
        setHost(P::ampStatus, 1.0f);
    }

    Ferrox::test::TemporaryFolder folder;
    std::shared_ptr<CountingAccount> account;
    RecordingOnlineManager* online = nullptr;
    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
};

TEST_F(UsageRecordTest, NoPackAndNoTraceGivesTheProductAloneWithBit15)
{
    const auto& record = block();
    EXPECT_EQ(online->count, 1);
    EXPECT_EQ(record.mSampleRate, 48000);
    EXPECT_EQ(record.mNumSamples, 64);
    EXPECT_EQ(record.mPluginInstanceId, 7);
    EXPECT_GT(record.mTimestampMs, 0);
    EXPECT_EQ(record.mUserEmail.str(), std::string("user@example.com"));
    // The product entity is there in each record these tests look at, so entity 0 exists even with
    // nothing loaded.
    ASSERT_EQ(record.mNumUsageEntities, 1);
    EXPECT_EQ(record.mUsageEntities[0].mId.str(), std::string(U::productReportId));
    EXPECT_EQ(record.mContentFlags, bits({ 15 }));
}

TEST_F(UsageRecordTest, AnInstalledPackPresetIsTheMainEntity)
{
    loadPackPreset();
    const auto& record = block();
    ASSERT_EQ(record.mNumUsageEntities, 1);
    // The literal is split because a hex escape takes in all hex digits that follow, and the "C"
    // of "Crunch" is one. Unsplit, "\x1fC" would be read as a single, too large character.
    EXPECT_EQ(record.mUsageEntities[0].mId.str(), std::string("Riffs\x1f"
                                                              "Crunch"));
    // The pack preset takes the place of the product entry at index 0 and does not add a second
    // entity, which is why the count above stays at 1.
    EXPECT_TRUE(record.mUsageEntities[0].mIsMainEntity);
    EXPECT_TRUE(record.mUsageEntities[0].mIsAmpPack);
    EXPECT_EQ(record.mContentFlags, bits({ 15, 19 }));
}

TEST_F(UsageRecordTest, AnotherUsersAmpTraceOverAPackPresetSetsBits14161819)
{
    loadPackPreset();
    playAmpTrace("someone-else");
    const auto& record = block();
    ASSERT_EQ(record.mNumUsageEntities, 2);
    // "mv-1" comes from the processor's metadata, not the "x" inside the embedded trace. For a
    // stomp slot the id is the embedded one, as the stomp test below shows.
    EXPECT_EQ(record.mUsageEntities[1].mId.str(), std::string("mv-1"));
    EXPECT_TRUE(record.mUsageEntities[1].mIsExchangeEntity);
    EXPECT_FALSE(record.mUsageEntities[1].mIsMainEntity);
    // Compared with the pack alone, which gives 15 and 19, another user's amp trace brings 14, 16
    // and 18 and takes 15 away. As a number that is 16384 + 65536 + 262144 + 524288 = 868352.
    EXPECT_EQ(record.mContentFlags, bits({ 14, 16, 18, 19 }));

    // The amp switched off: the slot no longer counts.
    setHost(P::ampStatus, 0.0f);
    // The trace is still stored in its slot; with the switch off the flags go back to those of the
    // pack preset alone.
    EXPECT_EQ(block().mContentFlags, bits({ 15, 19 }));
}

TEST_F(UsageRecordTest, AnOwnAmpTraceWithoutPackBecomesTheMainEntity)
{
    playAmpTrace("42");
    const auto& record = block();
    ASSERT_EQ(record.mNumUsageEntities, 2);
    // With no pack preset loaded, the trace is the main entity. Under a pack preset, as in the
    // test above, it is not.
    EXPECT_TRUE(record.mUsageEntities[1].mIsMainEntity);
    // For the user's own trace bit 15 stays set and bit 16 is missing, the reverse of what another
    // user's trace gives.
    EXPECT_EQ(record.mContentFlags, bits({ 14, 15, 18 }));
}

TEST_F(UsageRecordTest, ABrevantAmpIgnoresALeftoverAmpTrace)
{
    playAmpTrace("someone-else");
    (void)processor->setProgramMetadataUndoable(StateIds::AmpType, Variant(StateIds::BrevantAmp));
    // The switch is still on and the trace is still stored, so the amp type alone takes the slot
    // out of the record.
    EXPECT_EQ(block().mContentFlags, bits({ 15 }));
}

TEST_F(UsageRecordTest, StompTracesAreExchangeEntitiesAndEmptyUserIdsCountAsOwn)
{
    (void)processor->setProgramMetadataUndoable(StateIds::TracerStomp2Trace, Variant(trace("Stomp", "", "mv-s2")));
    // Host 168 is the switch of the second stomp slot; the stomp loading test below finds it
    // turned on after a trace goes into slot 2.
    setHost(168, 1.0f);
    const auto& record = block();
    ASSERT_EQ(record.mNumUsageEntities, 2);
    EXPECT_EQ(record.mUsageEntities[1].mId.str(), std::string("mv-s2"));
    EXPECT_FALSE(record.mUsageEntities[1].mIsMainEntity);
    // The empty user id leaves bit 15 set and bit 16 clear, as an own trace does. Bit 18 is
    // missing here, while both amp trace cases set it.
    EXPECT_EQ(record.mContentFlags, bits({ 14, 15 }));
}

TEST(UsageRecordBuilderTest, ThePreviewReportsTheProductAloneWithBits14And15)
{
    U::Inputs inputs;
    // The inputs offer an installed pack and a slot with another user's trace, each of which would
    // change the record. In preview neither may show, so one entity is left and bit 15 stays set
    // although the user id is foreign.
    inputs.packInstalled = true;
    inputs.packReportId = "Riffs";
    inputs.preview = true;
    inputs.slots[0] = { true, "someone-else", "Amp", "mv" };
    ExtendedPluginProcReport record;
    U::build(inputs, record);
    ASSERT_EQ(record.mNumUsageEntities, 1);
    EXPECT_EQ(record.mUsageEntities[0].mId.str(), std::string(U::productReportId));
    EXPECT_EQ(record.mContentFlags, bits({ 14, 15 }));
}

TEST_F(UsageRecordTest, UserIdChangedReloadsOncePerExactMessage)
{
    // Measures one message by the difference in the account's counter, so queries made during
    // construction or by earlier messages do not count.
    const auto queriesFor = [&](const juce::String& message)
    {
        const int before = account->userIdQueries;
        processor->actionListenerCallback(message);
        return account->userIdQueries - before;
    };
    const int once = queriesFor("USER_ID_CHANGED");
    // The number of queries per reload is not fixed here. It has to be above zero, and the last
    // check asks for the same number again, which would fail if a repeated message were ignored or
    // reloaded twice.
    EXPECT_GT(once, 0);
    // One trailing space, and below it lower case, are enough to make it a different message that
    // triggers no reload.
    EXPECT_EQ(queriesFor("USER_ID_CHANGED "), 0);
    EXPECT_EQ(queriesFor("user_id_changed"), 0);
    EXPECT_EQ(queriesFor("USER_ID_CHANGED"), once);
}

//==============================================================================
/** A processor and trace programs of the trace-bank layout. */
class TraceLoadingTest : public testing::Test
{
protected:
    void SetUp() override { processor = std::make_unique<BrevantProfilerAudioProcessor>(); }

    /** A bank trace program whose embedded slot program has its 15 values at `value`. */
    Ferrox::Program bankTrace(const char* type, float value)
    {
        Ferrox::Program slot(processor->getTraceManager().getTraceTemplate());
        for (int i = 0; i < slot.getNumParameters(); ++i)
            slot.setValue(i, value);
        // The slot program's type decides how the trace is loaded, so it is set here and again on
        // the bank program below.
        slot.setMetadata(String("TraceType"), Variant(String(type)));
        slot.setMetadata(String("TonestackModel"), Variant(String("TonestackModelIbanezTS9")));
        Variant object;
        slot.writeToJSON(object);

        Ferrox::Program trace(processor->getProgramTemplate());
        trace.setName(String(juce::String(type) + " trace"));
        // The embedded program is stored under the amp key whatever its type. The slot number
        // given to `loadTrace` decides where it ends up: 4 is the amp slot, and 2 fills
        // `TracerStomp2Trace` even though the bank program has its trace under the amp key.
        trace.setMetadata(StateIds::TracerAmpTrace, object);
        trace.setMetadata(StateIds::TraceType, Variant(String(type)));
        trace.setMetadata(StateIds::TraceUuid, Variant(String("uuid-1")));
        trace.setMetadata(StateIds::TraceMvId, Variant(String("mv-7")));
        return trace;
    }

    [[nodiscard]] float host(int index) const { return processor->getHostValue(index); }
    // Unlike the usage fixture's helper this one does not wait, because the tests here read host
    // values and metadata and not a usage record.
    void setHost(int index, float value) { processor->getHostParameter(index)->setValueNotifyingHost(value); }

    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
};

TEST_F(TraceLoadingTest, AnEmbeddedTraceRoundTripsIntoItsSlot)
{
    Ferrox::Program slot(processor->getTraceManager().getTraceTemplate());
    slot.setName(String("Round Trip"));
    slot.setValue(3, 0.125f);
    slot.setMetadata(String("TraceType"), Variant(String("Stomp + Amp + Cab")));
    // The bytes are UTF-8, so they go through `fromUTF8` and test that non-ASCII text survives the
    // encoding. The literal is split before "e" because that letter is a hex digit and would be
    // drawn into the escape.
    slot.setMetadata(String("Notes"), Variant(String(juce::String::fromUTF8("Gr\xc3\xbc\xc3\x9f"
                                                                            "e"))));
    (void)processor->setProgramMetadataUndoable(StateIds::TracerAmpTrace,
                                                Variant(BrevantProfilerAudioProcessor::encodeEmbeddedProgram(slot)));
    const auto& filled = processor->getTraceSlotProgram(StateIds::TracerAmpTrace);
    EXPECT_EQ(filled.getName(), String("Round Trip"));
    EXPECT_FLOAT_EQ(filled.getParameterValue(3), 0.125f);
    EXPECT_EQ(filled.getMetadata(String("Notes")).getString(), slot.getMetadata(String("Notes")).getString());
    EXPECT_TRUE(processor->hasAnyTraceLoaded());

    // An undecodable text empties the slot back to the template.
    (void)processor->setProgramMetadataUndoable(StateIds::TracerAmpTrace, Variant(String("not a trace")));
    // "Default" is the name of the template program, so seeing it means that nothing of "Round
    // Trip" is left in the slot.
    EXPECT_EQ(processor->getTraceSlotProgram(StateIds::TracerAmpTrace).getName(), String("Default"));
}

TEST_F(TraceLoadingTest, AnAmpCabTraceLeavesThePackPresetAndSwitchesTheAmpOn)
{
    auto* program = Ferrox::testing::setUpBanks(*processor)->getCurrentProgramBank()->getCurrentProgram();
    // Start from the opposite of the expected result: another amp type, a profile reference and,
    // below, the amp switched off. Each check afterwards then proves a change made by the load.
    program->setMetadata(StateIds::AmpType, Variant(StateIds::BrevantAmp));
    program->setMetadata(StateIds::ProfileReference,
                         Variant(String(TraceSlotTables::encodeProfileReference("A", "B"))));
    processor->applyCurrentProgram();
    setHost(P::ampStatus, 0.0f);

    processor->loadTrace(bankTrace("Amp + Cab", 0.25f), 4, true, true);
    EXPECT_EQ(processor->getAmpMode(), 3);
    EXPECT_EQ(processor->getProgramMetadata(StateIds::AmpType).getString(), StateIds::TracerAmp);
    // Clearing the reference is what leaves the pack preset. If it stayed, the program would name
    // a profile and an amp trace at once.
    EXPECT_EQ(processor->getProgramMetadata(StateIds::ProfileReference).getString(), String(""));
    EXPECT_EQ(processor->getProgramMetadata(StateIds::TraceMvId).getString(), String("mv-7"));
    EXPECT_EQ(processor->getProgramMetadata(StateIds::TraceName).getString(), String("Amp + Cab trace"));
    EXPECT_EQ(processor->getSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUuid).getString(), String("uuid-1"));
    // All values of the embedded program are 0.25, so the loop proves that these fifteen host
    // parameters were written, but not which slot value went to which host index.
    for (int index : { 30, 34, 31, 32, 33, 35, 36, 39, 41, 42, 43, 44, 45, 46, 47 })
        EXPECT_FLOAT_EQ(host(index), 0.25f) << index;
    EXPECT_FLOAT_EQ(host(P::ampStatus), 1.0f);
    EXPECT_EQ(processor->getTraceSlotProgram(StateIds::TracerAmpTrace).getName(), String("Amp + Cab trace"));
}

TEST_F(TraceLoadingTest, AmpOnlyTracesKeepTheUsersCabinet)
{
    // The first load puts an amp-only trace in place, so the second one replaces a trace of the
    // same kind and has no reason to touch the cabinet.
    processor->loadTrace(bankTrace("Amp", 0.25f), 4, false, true);
    ASSERT_TRUE(processor->ampTraceIncludesAmp());
    // Hosts 41 and 45 stand for the user's cabinet settings, and 30 for the amp. The second load
    // brings 0.75 for all of them, but only 30 may take it; 41 stays at 0.8 and 45 at 0.6.
    setHost(41, 0.8f);
    setHost(45, 0.6f);
    processor->loadTrace(bankTrace("Amp", 0.75f), 4, false, true);
    EXPECT_FLOAT_EQ(host(30), 0.75f);
    EXPECT_FLOAT_EQ(host(41), 0.8f);
    EXPECT_FLOAT_EQ(host(45), 0.6f);

    // A trace with its own cabinet brings its cabinet values.
    processor->loadTrace(bankTrace("Amp + Cab", 0.5f), 4, false, true);
    EXPECT_FLOAT_EQ(host(41), 0.5f);
}

TEST_F(TraceLoadingTest, AStompTraceSwitchesItsStompOnAndKeepsTheLoadedTraceRecord)
{
    // Both the stomp section and the single stomp start switched off, so the two 1.0 values below
    // can only come from the load.
    setHost(P::stompsStatus, 0.0f);
    setHost(168, 0.0f);
    (void)processor->setSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUuid, Variant(String("before")));
    processor->loadTrace(bankTrace("Stomp", 0.25f), 2, true, true);
    EXPECT_FLOAT_EQ(host(168), 1.0f);
    EXPECT_FLOAT_EQ(host(169), 0.25f);
    EXPECT_FLOAT_EQ(host(P::stompsStatus), 1.0f);
    // The bank program carries "uuid-1", yet the session still says "before": a stomp trace does
    // not replace the record of the loaded amp trace.
    EXPECT_EQ(processor->getSessionMetadata(StateIds::CurrentlyLoadedNeuralTraceUuid).getString(), String("before"));
    EXPECT_EQ(processor->getTraceSlotProgram(StateIds::TracerStomp2Trace).getName(), String("Stomp trace"));
    EXPECT_EQ(processor->getAmpMode(), 0);
}

TEST_F(TraceLoadingTest, AMergedTraceSkipsTheExcludedParametersAndLockedStomps)
{
    (void)processor->setSessionMetadata(StateIds::SectionLockStomps, Variant(true));
    (void)processor->setProgramMetadataUndoable(
        StateIds::TracerStomp1Trace,
        Variant(BrevantProfilerAudioProcessor::encodeEmbeddedProgram(processor->getTraceManager().getTraceTemplate())));
    // Kept as text for the comparison at the end. The slot holds the plain template, which differs
    // from the stomp trace the merged program brings.
    const auto stompBefore = processor->getProgramMetadata(StateIds::TracerStomp1Trace).getString();
    setHost(P::outputLevel, 0.3f);
    setHost(1, 0.0f);

    auto merged = bankTrace("Merged Amp + Cab", 0.25f);
    // Output level and host 1 get values that differ from the current ones, so a load that failed
    // to skip them would show. Host 80 is the counter-check: it is not excluded and has to arrive
    // as 0.7.
    merged.setValue(P::outputLevel, 0.9f);
    merged.setValue(1, 1.0f);
    merged.setValue(80, 0.7f);
    // Gives the merged program a stomp trace of its own; without it the lock would have nothing to
    // keep out.
    merged.setMetadata(StateIds::TracerStomp1Trace, merged.getMetadata(StateIds::TracerAmpTrace));
    processor->loadTrace(merged, 4, false, false);

    EXPECT_EQ(processor->getAmpMode(), 3);
    EXPECT_FLOAT_EQ(host(P::outputLevel), 0.3f);
    EXPECT_FLOAT_EQ(host(1), 0.0f);
    EXPECT_FLOAT_EQ(host(80), 0.7f);
    EXPECT_EQ(processor->getProgramMetadata(StateIds::TracerStomp1Trace).getString(), stompBefore);
    EXPECT_EQ(processor->getProgramMetadata(StateIds::TraceName).getString(), String("Merged Amp + Cab trace"));
    // The lock covers the stomps, so the amp trace of the same program still has to be loaded.
    EXPECT_FALSE(processor->getProgramMetadata(StateIds::TracerAmpTrace).getString().isNullOrEmpty());
}

TEST_F(TraceLoadingTest, SlotsOutsideOneToFourChangeNothing)
{
    const float before = host(30);
    // 0 and 5 lie directly outside the valid range of 1 to 4. The trace's 0.9 must not reach host
    // 30, and the amp slot has to keep its template.
    processor->loadTrace(bankTrace("Amp", 0.9f), 0, false, true);
    processor->loadTrace(bankTrace("Amp", 0.9f), 5, false, true);
    EXPECT_FLOAT_EQ(host(30), before);
    EXPECT_EQ(processor->getTraceSlotProgram(StateIds::TracerAmpTrace).getName(), String("Default"));
}
} // namespace

namespace
{
TEST(ProcessorStateTest, AStateThatDoesNotParseKeepsTheConstructedStateAndNeverThrows)
{
    BrevantProfilerAudioProcessor processor;
    // A marker value: it has to survive all three failed restores below.
    processor.getHostParameter(80)->setValueNotifyingHost(0.3f);
    // JSON that breaks off inside a string, as a state that was cut short would.
    const juce::String garbage = "{ \"Parameters\" : [ { \"Reverb";
    EXPECT_NO_THROW(processor.setStateInformation(garbage.toRawUTF8(), int(garbage.getNumBytesAsUTF8())));
    EXPECT_FALSE(processor.getLastStateRestoreResult().ok);
    // The size is passed along because the data has a zero byte in the middle and cannot be
    // measured as a C string.
    const unsigned char bytes[] = { 0xff, 0x00, 0x7b, 0x22, 0x80 };
    EXPECT_NO_THROW(processor.setStateInformation(bytes, int(sizeof(bytes))));
    EXPECT_NO_THROW(processor.setStateInformation(nullptr, 0));
    EXPECT_FLOAT_EQ(processor.getHostValue(80), 0.3f);
}

TEST(ProcessorInterfaceTest, ViewsSeeSlotsViewsAndEngines)
{
    BrevantProfilerAudioProcessor processor;
    BrevantProcessorInterface& views = processor;
    // The cast gives the address of the base part, which in a class with several bases can differ
    // from that of the whole object.
    EXPECT_EQ(&views.getAudioApplication(), static_cast<Ferrox::juce_ext::AudioApplication*>(&processor));
    // Through the interface an empty slot is a null pointer, so views have to check before use.
    // The processor's own overload, used in the tests above, returns the template program for an
    // empty slot.
    EXPECT_EQ(views.getTraceSlotProgram("TracerAmpTrace"), nullptr);
    Ferrox::Program slot(processor.getTraceManager().getTraceTemplate());
    slot.setName(String("Loaded"));
    (void)processor.setProgramMetadataUndoable(StateIds::TracerStomp2Trace,
                                               Variant(BrevantProfilerAudioProcessor::encodeEmbeddedProgram(slot)));
    ASSERT_NE(views.getTraceSlotProgram("TracerStomp2Trace"), nullptr);
    EXPECT_EQ(views.getTraceSlotProgram("TracerStomp2Trace")->getName(), String("Loaded"));

    EXPECT_EQ(views.rememberViewBeforeTuner(3), 3);
    // The tuner view is not remembered. Asking with it returns the last other view, here 3, so the
    // tuner can be left for where the user came from.
    EXPECT_EQ(views.rememberViewBeforeTuner(BrevantProfilerAudioProcessor::tunerView), 3);
    EXPECT_NE(views.getTremoloEngine(2), nullptr);
    // Index 2 has an engine and 3 does not; an index past the end gives null.
    EXPECT_EQ(views.getTremoloEngine(3), nullptr);
    EXPECT_FALSE(views.isTracerAmpSelected());
    EXPECT_EQ(views.getAmpMode(), 0);
}
} // namespace

namespace
{
TEST(ProgramToSaveTest, CarriesTheSlotsAndTheAmpTracesDescription)
{
    BrevantProfilerAudioProcessor processor;
    processor.getHostParameter(80)->setValueNotifyingHost(0.3f);
    Ferrox::Program slot(processor.getTraceManager().getTraceTemplate());
    slot.setName(String("Saved Amp"));
    slot.setMetadata(String("TraceType"), Variant(String("Amp")));
    slot.setMetadata(String("Amplifier"), Variant(String("Plexi")));
    (void)processor.setProgramMetadataUndoable(StateIds::TracerAmpTrace,
                                               Variant(BrevantProfilerAudioProcessor::encodeEmbeddedProgram(slot)));

    Ferrox::Program saved(processor.getProgramTemplate());
    processor.createProgramToSave(saved);
    EXPECT_FLOAT_EQ(saved.getParameterValue(80), 0.3f);
    // The slot was filled with encoded text, but the program to save holds it as a JSON object,
    // the form `bankTrace` uses above.
    ASSERT_TRUE(saved.getMetadata(StateIds::TracerAmpTrace).isObject());
    // This slot was never filled, yet it is written too, so a saved program also records an empty
    // slot.
    EXPECT_TRUE(saved.getMetadata(StateIds::TracerStomp3Trace).isObject());
    EXPECT_EQ(saved.getMetadata(StateIds::TraceAmplifier).getString(), String("Plexi"));
    // The slot program says "Amp"; the saved program holds the other settings as well and is
    // therefore marked "Merged Amp", the kind of type the merged loading test uses.
    EXPECT_EQ(saved.getMetadata(StateIds::TraceType).getString(), String("Merged Amp"));
}
} // namespace
