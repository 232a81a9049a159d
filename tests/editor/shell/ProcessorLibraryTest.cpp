/*
 * Checks that the editor's adapters pass on what the processor holds instead of copies or
 * substitutes. Most tests build a ProcessorLibrary or ProcessorProgramViews over a real processor
 * and compare addresses, folders, indices and programs with those read from the processor
 * directly. Pack tests write a pack file, register it and then poll, because its bank may not be
 * available at the first request. The staff check is different: it runs against a loopback server,
 * whose reply and session have to be set before each request.
 */
#include "editor/EditorFixtures.h"

#include "content/PackFixtures.h"
#include "editor/shell/ProcessorLibrary.h"
#include "editor/shell/ProcessorProgramViews.h"
#include "framework/PluginProperties.h"
#include "framework/ProgramBank.h"
#include "online/BrevantMarivoProgram.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/TemporaryFolder.h"
#include "online/ui/OnlineUiFixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** The adapter over the real processor, with the processor's record of the user-preset browser's values. */
class ProcessorLibraryTest : public ::testing::Test
{
protected:
    /** Registers and loads a pack of three presets; its index. */
    int addLoadedPack(const juce::String& name)
    {
        // The pack's file and the bank inside it carry the same name, and that name is what the
        // index is looked up by.
        const auto file = Ferrox::test::writePack(juce::File(folder.child("packs")), name,
                                                  Ferrox::test::packBankJson(name, { "Alpha", "Beta", "Gamma" }));
        auto& manager = processor.getProfilesManager();
        // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. The caller asserts on the returned index instead.
        EXPECT_EQ(manager.addPackFile(file, true), juce::String());
        return manager.indexOfPack(Ferrox::String(name));
    }

    Ferrox::test::TemporaryFolder folder;
    BrevantProfilerAudioProcessor processor;
    PackBrowserProcessor::Session session;
    // Declared last, as it refers to the processor and the session: it is built after them and
    // destroyed before them.
    ProcessorLibrary library { processor, session };
};

// Addresses are compared wherever the adapter returns a reference, so an equal copy would not
// pass.
TEST_F(ProcessorLibraryTest, TheBanksManagersAndFoldersAreTheProcessors)
{
    EXPECT_EQ(&library.getAudioApplication(), &processor.getAudioApplication());
    EXPECT_EQ(&library.getUserPresetManager(), static_cast<ProgramManager*>(&processor));
    {
        // Both aggregators are fetched under one read scope, and the inner block ends that scope
        // before the other getters are called.
        const Ferrox::juce_ext::ProgramReadScope reader(processor);
        EXPECT_EQ(&library.getUserPresetManager().getAggregator(reader), &processor.getProgramBankAggregator(reader));
    }
    EXPECT_EQ(library.getUserPresetsFolder(), PluginProperties::getInstance().getUserPresetsFolder());
    EXPECT_EQ(library.getUserPresetFileExtension(), "bvup");

    EXPECT_EQ(&library.getTraceManager(), static_cast<ProgramManager*>(&processor.getTraceManager()));
    EXPECT_EQ(library.getTracerTracesFolder(), processor.getTraceManager().getRootFolder());
    EXPECT_EQ(library.getTraceFileExtension(), "qrvtrc");

    EXPECT_EQ(&library.getUserPresetBrowserSession(), &session);
    EXPECT_EQ(library.getLoadAllState(), processor.getProfilesManager().getLoadAllState());
    EXPECT_NE(library.getUserPresetTableSettings(), nullptr);
    EXPECT_NE(library.getUserPresetFilterSettings(), nullptr);
}

TEST_F(ProcessorLibraryTest, PackBanksLoadOnDemandAndAnUnknownPackHasNone)
{
    const int index = addLoadedPack("Library Pack");
    ASSERT_GE(index, 0);
    EXPECT_EQ(library.indexOfPack("Library Pack"), index);
    EXPECT_EQ(library.indexOfPack("No such pack"), -1);

    const Ferrox::ProgramBank* bank = nullptr;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // Null means "not yet" here, so the request is repeated for up to 10 seconds; after that the
    // ASSERT below reports the failure.
    while ((bank = library.getPackBank(index)) == nullptr && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield(); // another loader may hold the pack for a moment
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->getNumPrograms(), 3);
    EXPECT_EQ(library.getPackBank(-1), nullptr); // not the manager's fallback bank
    // The number of packs is the first index past the end, so with -1 both sides of the valid
    // range are covered.
    EXPECT_EQ(library.getPackBank(processor.getProfilesManager().getNumPacks()), nullptr);
}

TEST_F(ProcessorLibraryTest, AMergedTraceIsTheProcessorsProgramToSave)
{
    // The expected program is made as the processor makes one for saving: a copy of the template,
    // then filled by createProgramToSave(). The counts are compared before the values, so that the
    // loop bound holds for both programs.
    Ferrox::Program expected(processor.getProgramTemplate());
    processor.createProgramToSave(expected);
    const auto merged = library.buildMergedTraceProgram();
    EXPECT_EQ(merged.getNumParameters(), expected.getNumParameters());
    for (int i = 0; i < merged.getNumParameters(); ++i)
        EXPECT_EQ(merged.getParameterValue(i), expected.getParameterValue(i)) << i;
    const Ferrox::String type("TraceType");
    EXPECT_EQ(merged.getMetadata(type).getString().toJuceString(),
              expected.getMetadata(type).getString().toJuceString());
}

TEST_F(ProcessorLibraryTest, LoadsOutsideTheBanksChangeNothing)
{
    const auto banks = [this]
    {
        // The scope ends when the lambda returns, so the loads below run without this thread
        // holding it. The pair is the current bank's index and the number of banks.
        const Ferrox::juce_ext::ProgramReadScope reader(processor);
        const auto& aggregator = processor.getProgramBankAggregator(reader);
        return std::pair(aggregator.getCurrentProgramBankIndex(), aggregator.getNumProgramBanks());
    };
    const auto before = banks();
    library.loadBankProgram(-1, 0);
    // The number of banks is one past the last index: with 4 banks, 0 to 3 are valid and 4 must be
    // ignored just as -1 is.
    library.loadBankProgram(before.second, 0);
    EXPECT_EQ(banks().first, before.first);
}

TEST_F(ProcessorLibraryTest, WithoutATracerOrAnOnlineManagerNothingIsPendingOrSent)
{
    EXPECT_FALSE(library.getTracer().hasPendingTrace());
    // With no tracer behind it, this call has nothing to load and only has to return.
    library.getTracer().loadTraceForEditing(0, 0);
    ASSERT_EQ(processor.getOnlineManager().getMarivoManager(), nullptr); // tests run offline
    EXPECT_NE(dynamic_cast<ProcessorLibrary::NoUploader*>(&library.getUploader()), nullptr);
    auto program = std::make_shared<Ferrox::BrevantMarivoProgram>(processor.getProgramTemplate());
    // The null component, null callback and missing optional are accepted because this uploader
    // does nothing with them.
    library.getUploader().uploadProgram(program, nullptr, false, std::nullopt);
    library.getUploader().uploadFolder("Folder", { program }, nullptr);
    // The initialiser list above held a second reference, but it died with its statement. A count
    // of 1 therefore shows that neither upload stored the program.
    EXPECT_EQ(program.use_count(), 1); // nothing kept it
}
} // namespace

namespace
{
/** The exchange uploader's staff check reads the signed-in user's record from the loopback service. */
class MarivoUploaderTest : public ::testing::Test, protected Ferrox::test::OnlineUiFixture
{
protected:
    /** The answer to one staff check, or none when nothing answered. */
    std::optional<bool> staffAnswer()
    {
        ProcessorLibrary::MarivoUploader uploader(*manager);
        std::optional<bool> answer;
        // The callback writes to a local variable by reference, so the function must not return
        // while a check could still answer. If none arrives, the optional stays empty and equals
        // neither true nor false.
        uploader.checkStaffAccount(editor.get(), [&](bool staff) { answer = staff; });
        Ferrox::test::pumpMessagesUntil([&] { return answer.has_value(); });
        // The thread behind the progress window can outlive the answer. Waiting for the count to
        // reach 0 keeps one check from running into the next.
        Ferrox::test::pumpMessagesUntil(
            [] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; });
        return answer;
    }
};

// Only the record whose user_type is "admin" gives true. Another type, a missing type, a refused
// request and a body that is no object must all still answer, and answer false.
TEST_F(MarivoUploaderTest, OnlyAnAdministratorsAccountIsStaff)
{
    struct Case
    {
        int status;
        const char* body;
        bool staff;
    };
    for (const auto& c : { Case { 200, "{\"name\":\"ops\",\"user_type\":\"admin\"}", true },
                           Case { 200, "{\"name\":\"ana\",\"user_type\":\"verified_artist\"}", false },
                           Case { 200, "{\"name\":\"bo\"}", false }, Case { 401, "{}", false },
                           Case { 200, "[]", false } })
    {
        // The manager is made for the first row and then reused by the others.
        if (manager == nullptr)
            makeManager();
        // Reply and session are set again for each row before the request goes out, so no row
        // depends on what the previous answer left behind.
        server.setReply("GET", "/v1/user_info", Ferrox::test::jsonReply(c.status, c.body));
        fillExchangeSession(60);
        EXPECT_EQ(staffAnswer(), std::optional<bool>(c.staff)) << c.body;
    }
}

TEST(ProcessorProgramViewsTest, PacksTracesAndLoadsAreTheProcessors)
{
    Ferrox::test::TemporaryFolder folder;
    BrevantProfilerAudioProcessor processor;
    // Declared before the views, whose callback keeps a reference to it.
    std::vector<std::pair<juce::String, juce::String>> loads;
    ProcessorProgramViews views(processor, [&loads](const juce::String& pack, const juce::String& preset)
                                { loads.emplace_back(pack, preset); });
    EXPECT_EQ(&views.getAudioApplication(), &processor.getAudioApplication());
    EXPECT_EQ(views.getAmpMode(), processor.getAmpMode());
    EXPECT_EQ(&views.getTraceBanks(), &processor.getTraceManager().getAggregator());
    // Read once registration has ended: it may end between two reads.
    ASSERT_TRUE(Ferrox::test::pumpUntil(
        [&processor] { return processor.getTraceManager().getRegistrationState() == 2; }, 30000));
    EXPECT_TRUE(views.areUserTracesRegistered());

    const juce::String name("Views Pack");
    const auto file = Ferrox::test::writePack(juce::File(folder.child("packs")), name,
                                              Ferrox::test::packBankJson(name, { "Alpha", "Beta" }));
    ASSERT_EQ(processor.getProfilesManager().addPackFile(file, true), juce::String());
    const Ferrox::ProgramBank* bank = nullptr;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while ((bank = views.findPackBank(name)) == nullptr && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->getNumPrograms(), 2);
    // Both lookups go by pack name: a known pack gives its two presets, an unknown one gives a
    // null bank and an empty list.
    EXPECT_EQ(views.getPackPresets(name).size(), 2u);
    EXPECT_EQ(views.findPackBank("No such pack"), nullptr);
    EXPECT_TRUE(views.getPackPresets("No such pack").empty());

    // The callback receives the pack and the preset; the two numbers are not passed on to it.
    views.loadPackPreset(name, "Beta", 0, 1);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].second, "Beta");
    ProcessorProgramViews withoutLoader(processor);
    withoutLoader.loadPackPreset(name, "Beta", 0, 1); // no seam: nothing happens
}
} // namespace
