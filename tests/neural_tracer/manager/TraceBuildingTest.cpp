/*
 * Checks how the tracing manager turns its working trace program into a saved trace, and how a
 * saved trace is loaded, edited and written back. The tests fill the manager with batch files, a
 * model, a folder name and metadata, call buildTraceProgram, then look at the working program, the
 * trace manager's banks and the files on disk. The steps build on each other: without a model, a
 * valid file index and a folder name the build is refused, and traces can be edited only once a
 * save has put them in a bank.
 */
#include "TracingTestSupport.h"

#include "core/MD5.h"

namespace
{

using Ferrox::test::TracingFixture;

juce::String metadataText(const Ferrox::Program& program, const char* key)
{
    return program.getMetadata(key).toString().toJuceString();
}

class TraceBuildingTest : public TracingFixture
{
protected:
    // Gives a manager that already holds a model, since buildTraceProgram refuses to save without
    // one.
    NeuralTraceTracingManager& managerWithModel()
    {
        auto& tracing = makeManager();
        tracing.loadPreviousModel(nlohmann::json::parse(R"({"a":"bc"})")); // 10 bytes of compact JSON
        return tracing;
    }

    // Negative when no bank has that name, which the tests use to tell whether a folder has been
    // made yet.
    int bankIndex(const juce::String& name) { return traceManager->getAggregator().indexOfProgramBank(name); }
};

TEST_F(TraceBuildingTest, FillsInTheModelChecksumsAndHeadroomAndSavesOnce)
{
    auto& tracing = managerWithModel();
    // The second file does not exist. It stays in the batch as index 1 for the unreadable
    // recording case at the end of this test.
    tracing.addBatchFiles({ path("Amp One.wav"), path("missing.wav") });
    tracing.setBatchName("Fresh Folder");
    EXPECT_LT(bankIndex("Fresh Folder"), 0);

    tracing.setTraceMetadata("TraceType", Ferrox::Variant(Ferrox::String("Stomp")), false);
    // All four gear fields are filled although a Stomp trace carries only the last, so the build
    // has something to blank in the other three. The false argument changes the program without
    // notifying listeners.
    for (const char* field : { "Amplifier", "Cabinet", "Microphone", "Stomp" })
        tracing.setTraceMetadata(field, Ferrox::Variant(Ferrox::String("x")), false);
    tracing.getTraceProgram().setName("My Trace");

    ASSERT_TRUE(tracing.buildTraceProgram(0, 3).wasOk());
    EXPECT_GE(bankIndex("Fresh Folder"), 0); // made by the first save
    const auto& program = tracing.getTraceProgram();
    const auto traceData = metadataText(program, "TraceData");
    // Base64 turns each started group of 3 bytes into 4 characters: 10 bytes make 4 groups, so 16
    // characters, and the last group holds a single byte, hence the two padding signs.
    EXPECT_EQ(traceData.length(), 16);
    EXPECT_TRUE(traceData.endsWith("=="));
    EXPECT_EQ(traceData, "eyJhIjoiYmMifQ==");
    EXPECT_EQ(metadataText(program, "UnprocessedTracerAudioFileChecksum"),
              juce::String(Ferrox::MD5::toHex(Ferrox::MD5::hashFile(path("TracerTone.wav").toStdString()))));
    EXPECT_EQ(metadataText(program, "ProcessedTracerAudioFilePath"), path("Amp One.wav"));
    // Compared as text, because the headroom is stored as a string with the six decimals of %f.
    EXPECT_EQ(metadataText(program, "ProcessedTracerAudioFileHeadroomDb"),
              juce::String::formatted("%f", tracing.getBatchFileHeadroomDb(0)));
    for (const char* cleared : { "Amplifier", "Cabinet", "Microphone" })
        EXPECT_TRUE(metadataText(program, cleared).isEmpty()) << cleared;
    EXPECT_EQ(metadataText(program, "Stomp"), "x");

    const auto folder = tracesFolder().getChildFile(tracing.getBatchName());
    EXPECT_TRUE(folder.getChildFile("My Trace.qrvtrc").existsAsFile());

    // The same name again: the trace manager's text, unchanged.
    const auto again = tracing.buildTraceProgram(0, 3);
    EXPECT_EQ(again.getErrorMessage(), "A Trace named 'My Trace' already exists in '" + tracing.getBatchName() +
                                           "'. Please remove it and try again or choose another name or folder.");

    // A recording that cannot be read gives the digest of no bytes.
    tracing.getTraceProgram().setName("Second");
    // The build still succeeds, so a missing recording does not stop a trace from being saved.
    ASSERT_TRUE(tracing.buildTraceProgram(1, 3).wasOk());
    EXPECT_EQ(metadataText(tracing.getTraceProgram(), "ProcessedTracerAudioFileChecksum"),
              "d41d8cd98f00b204e9800998ecf8427e");
}

// Each refusal is removed in turn so that the next one can show: first the missing model, then the
// index, then the empty folder name, and last the trace name.
TEST_F(TraceBuildingTest, RefusesWithoutModelIndexFolderOrSafeName)
{
    auto& tracing = makeManager();
    tracing.addBatchFiles({ path("Amp One.wav") });
    tracing.getTraceProgram().setName("T");

    EXPECT_EQ(tracing.buildTraceProgram(0, 3).getErrorMessage(), "There is no traced model to save");
    tracing.loadPreviousModel(nlohmann::json { { "x", 1 } });
    // With one batch file only index 0 is valid, so 1 and -1 test both sides of the range.
    EXPECT_TRUE(tracing.buildTraceProgram(1, 3).failed());
    EXPECT_TRUE(tracing.buildTraceProgram(-1, 3).failed());
    EXPECT_EQ(tracing.buildTraceProgram(0, 3).getErrorMessage(), "Folder name cannot be empty");

    tracing.setBatchName("Safe");
    // Covers both kinds of path separator as well as parent folder references; the last name
    // contains a single backslash.
    for (const char* unsafe : { "../outside", "a/b", "..", "x\\y" })
    {
        tracing.getTraceProgram().setName(unsafe);
        EXPECT_TRUE(tracing.buildTraceProgram(0, 3).failed()) << unsafe;
    }
    EXPECT_EQ(tracesFolder().getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.qrvtrc").size(), 0);
    // The search is recursive, so it would also find a trace that "a/b" had put in a subfolder of
    // the batch folder.
    EXPECT_EQ(tracesFolder()
                  .getChildFile(tracing.getBatchName())
                  .findChildFiles(juce::File::findFiles, true, "*.qrvtrc")
                  .size(),
              0);
}

TEST_F(TraceBuildingTest, ClearsOnlyTheFieldsATypeDoesNotCarry)
{
    auto& tracing = makeManager();
    // The letters line up with the fields array below and '-' marks a field that must be blanked:
    // "ACM-" keeps the amplifier, cabinet and microphone and clears the stomp. The unknown type
    // "Other" keeps all four.
    const std::pair<const char*, const char*> rows[] = {
        { "Amp", "A---" },         { "Merged Amp + Cab", "ACM-" },  { "Stomp", "---S" },
        { "Stomp + Amp", "A--S" }, { "Stomp + Amp + Cab", "ACMS" }, { "Other", "ACMS" },
    };
    const char* const fields[] = { "Amplifier", "Cabinet", "Microphone", "Stomp" };
    for (const auto& [type, kept] : rows)
    {
        tracing.setTraceMetadata("TraceType", Ferrox::Variant(Ferrox::String(type)), false);
        // Refilled for every row, because the previous row may have blanked fields that this type
        // should keep.
        for (const char* field : fields)
            tracing.setTraceMetadata(field, Ferrox::Variant(Ferrox::String("x")), false);
        tracing.clearInapplicableMetadata();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(metadataText(tracing.getTraceProgram(), fields[i]).isNotEmpty(), kept[i] != '-')
                << type << " " << fields[i];
    }
    EXPECT_TRUE(NeuralTraceTracingManager::isMetadataFieldApplicable("Cabinet", "Merged Amp + Cab"));
    EXPECT_FALSE(NeuralTraceTracingManager::isMetadataFieldApplicable("Amplifier", "Stomp"));
    // Not applicable does not mean erased: the Notes of an Amp trace survive a build in the
    // editing test below.
    EXPECT_FALSE(NeuralTraceTracingManager::isMetadataFieldApplicable("Notes", "Amp"));
}

TEST_F(TraceBuildingTest, EditsStoredAndMergedTracesAndWritesBack)
{
    auto& tracing = managerWithModel();
    tracing.addBatchFiles({ path("Amp One.wav") });
    const juce::String folderName("Edits");
    tracing.setBatchName(folderName);
    tracing.setTraceMetadata("TraceType", Ferrox::Variant(Ferrox::String("Amp")), false);
    tracing.setTraceMetadata("Notes", Ferrox::Variant(Ferrox::String("bright")), false);
    tracing.setTraceParameter(0, 0.8f, false);
    tracing.getTraceProgram().setName("Stored");
    ASSERT_TRUE(tracing.buildTraceProgram(0, 3).wasOk());

    // A merged trace carries its information only on the record.
    Ferrox::Program merged(traceManager->getFullTemplate());
    merged.setMetadata("TraceType", Ferrox::Variant(Ferrox::String("Merged Stomp + Amp")));
    merged.setMetadata("TraceAmplifier", Ferrox::Variant(Ferrox::String("Amp X")));
    merged.setMetadata("TraceStomp", Ferrox::Variant(Ferrox::String("Pedal Y")));
    merged.setMetadata("TraceNotes", Ferrox::Variant(Ferrox::String("merged notes")));
    ASSERT_TRUE(traceManager->saveProgram(merged, "Merged", bankIndex(folderName), false, 3).wasOk());

    const int bank = bankIndex(folderName);
    auto* programs = traceManager->getAggregator().getProgramBank(bank);
    const int storedIndex = programs->indexOfProgram("Stored");
    const int mergedIndex = programs->indexOfProgram("Merged");
    ASSERT_GE(storedIndex, 0);
    ASSERT_GE(mergedIndex, 0);

    // Bad positions change nothing.
    log.clear();
    EXPECT_TRUE(tracing.loadTraceForEditing(bank, 99).failed());
    EXPECT_TRUE(tracing.loadTraceForEditing(-5, 0).failed());
    EXPECT_TRUE(tracing.storeTracerProgramInTrace(bank, -1).failed());
    EXPECT_TRUE(log.metadata.empty());
    EXPECT_EQ(tracing.getTraceProgram().getName().toJuceString(), "Stored");

    ASSERT_TRUE(tracing.loadTraceForEditing(bank, mergedIndex).wasOk());
    const auto& edited = tracing.getTraceProgram();
    // Loading drops the "Merged " prefix from the type.
    EXPECT_EQ(metadataText(edited, "TraceType"), "Stomp + Amp");
    EXPECT_EQ(metadataText(edited, "Amplifier"), "Amp X");
    EXPECT_EQ(metadataText(edited, "Stomp"), "Pedal Y");
    EXPECT_EQ(metadataText(edited, "Notes"), "merged notes");
    // The trace built earlier set this parameter to 0.8, so 0.5 shows that its value did not leak
    // into the merged trace.
    EXPECT_EQ(edited.getParameterValue(0), 0.5f);
    EXPECT_EQ(edited.getName().toJuceString(), "Merged");
    EXPECT_EQ(tracing.getBatchName(), folderName);
    // The trace program has 15 parameters and each push sends them all, so two pushes make 30.
    EXPECT_EQ(log.parameters.size(), 30u); // the reset's push, then the loaded trace's

    ASSERT_TRUE(tracing.loadTraceForEditing(bank, storedIndex).wasOk());
    EXPECT_EQ(metadataText(tracing.getTraceProgram(), "Notes"), "bright");
    EXPECT_EQ(metadataText(tracing.getTraceProgram(), "TraceData"), "eyJhIjoiYmMifQ==");
    EXPECT_FLOAT_EQ(tracing.getTraceProgram().getParameterValue(0), 0.8f);

    // This changes only the working program. The stored record changes when
    // storeTracerProgramInTrace writes the program into it.
    tracing.setTraceMetadata("Notes", Ferrox::Variant(Ferrox::String("darker")), false);
    ASSERT_TRUE(tracing.storeTracerProgramInTrace(bank, storedIndex).wasOk());
    // The record embeds the trace program as JSON, so it is read back into a fresh program to
    // prove that the edit reached the record and not just the manager's copy.
    const auto& embedded = programs->getProgram(storedIndex)->getMetadata("TracerAmpTrace");
    Ferrox::Program reread(traceManager->getTraceTemplate());
    ASSERT_TRUE(reread.readFromJSON(embedded, nullptr).ok);
    EXPECT_EQ(metadataText(reread, "Notes"), "darker");
}

} // namespace
