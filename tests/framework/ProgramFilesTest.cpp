/*
 * Runs the loading, converting and saving of program files against real files in a temporary
 * folder. Helpers write programs, banks or raw text below that folder, a loader fills the
 * fixture's aggregator from it, and the tests then look up banks by name. Program files are
 * grouped by folder, one folder per bank, while a bank file holds a whole bank. The converter
 * turns the second form into the first, and some tests load its output again to check both sides
 * together. Problems with single files are reported on standard output, so several tests capture
 * it around the call.
 */
#include "framework/ProgramFiles.h"

#include "core/CaseFoldCount.h"
#include "core/JSON.h"
#include "core/WholeFile.h"
#include "framework/ApplicationDescriptor.h"
#include "support/CollidingNames.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace
{
using Ferrox::File;
using Ferrox::Program;
using Ferrox::ProgramBank;
using Ferrox::ProgramBankAggregator;
using Ferrox::String;
using Ferrox::Variant;
namespace ProgramFiles = Ferrox::ProgramFiles;
namespace fs = std::filesystem;

// Binary mode returns the bytes as they are on disk, without translated line ends. A file that
// cannot be opened gives an empty string.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists the direct children, both files and folders. A set makes the comparison independent of the
// order in which the system lists them. A missing folder throws, which fails the test.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// GoogleTest creates the fixture anew for each test, so each one starts with its own aggregator
// and template.
class ProgramFilesTest : public testing::Test
{
protected:
    ProgramFilesTest()
        : descriptor(1)
        , aggregator(descriptor)
    {
        descriptor.setName("Qorvane Brevant");
        descriptor.setCompany("Qorvane Sounds");
        descriptor.setVersionString("2.7.4");
        // Two parameters at 0.5 form the shape on which the files are read. A test that wants to
        // prove a value came from a file writes something other than 0.5.
        templateProgram.addParameter(0, "Gain", 0.5f, Ferrox::ParameterRange {});
        templateProgram.addParameter(1, "Bass", 0.5f, Ferrox::ParameterRange {});
    }

    File path(const std::string& relative) const { return File(String(folder.child(relative))); }

    // Copies the template's parameters under a new name, bank and version. The gain goes into
    // parameter 0, where the tests look for it after loading.
    Program program(const char* name, const char* bank, int version, float gain = 0.5f) const
    {
        Program p(String(name), templateProgram, String(bank), version);
        p.setValue(0, gain);
        return p;
    }

    void writeJSON(const std::string& relative, const Variant& object) const
    {
        // The parent folders have to exist before the file can be written, so a test can name a
        // nested path directly.
        fs::create_directories(fs::path(folder.child(relative)).parent_path());
        // ASSERT leaves only this helper. The test goes on after a failed write, but it is marked
        // as failed.
        ASSERT_TRUE(Ferrox::replaceFileWithText(path(relative), Ferrox::JSON::toString(object)).ok);
    }

    // Stores the program exactly as given. Its name and bank may differ from the file and folder
    // names, which is what the mismatch tests need.
    void writeProgram(const std::string& relative, const Program& p) const
    {
        Variant object(Variant::Type::object);
        p.writeToJSON(object);
        writeJSON(relative, object);
    }

    void writeBank(const std::string& relative, const ProgramBank& bank) const
    {
        Variant object(Variant::Type::object);
        bank.writeToJSON(object);
        writeJSON(relative, object);
    }

    // Writes raw bytes without going through the JSON writer, for broken or hand-made documents.
    void writeText(const std::string& relative, const std::string& text) const
    {
        fs::create_directories(fs::path(folder.child(relative)).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a loader opens the file.
        std::ofstream(folder.child(relative), std::ios::binary) << text;
    }

    // Finds a bank in the fixture's aggregator. The reference points into the aggregator, so call
    // this after loading and do not keep it across another load.
    const ProgramBank& bankNamed(const char* name) const
    {
        const int index = aggregator.indexOfProgramBank(String(name));
        EXPECT_GE(index, 0) << name;
        // A reference has to refer to something, so a missing bank is recorded as a failure and
        // bank 0 is returned instead. The aggregator must hold at least one bank.
        return *aggregator.getProgramBank(index < 0 ? 0 : index);
    }

    // Converts the bank files of one folder into program files below "Presets". The loader tests
    // read the same place, so converted files can be loaded at once.
    bool convert(const std::string& oldFolder, const std::string& extension = "bank")
    {
        return ProgramFiles::convertBankFilesToProgramFiles(path(oldFolder), String(extension), path("Presets"),
                                                            String("bvup"), templateProgram, descriptor, nullptr);
    }

    // Declared first, so it is the last member to be destroyed and exists for as long as the
    // others do.
    Ferrox::test::TemporaryFolder folder;
    Ferrox::ApplicationDescriptor descriptor;
    Program templateProgram { String("Default"), 2, String("Qorvane Brevant") };
    ProgramBankAggregator aggregator;
};

//==============================================================================
TEST_F(ProgramFilesTest, BankFoldersBecomeBanksOfTheirProgramFiles)
{
    // Mixes good files with ones that have to be passed over. The name "lead 2" inside Lead.bvup
    // tests which of the two names wins.
    writeProgram("Presets/Rock/Lead.bvup", program("lead 2", "Rock", 1000, 0.9f));
    writeProgram("Presets/Rock/Clean.bvup", program("Clean", "Rock", 1020));
    writeProgram("Presets/Rock/Default.bvup", program("Default", "Rock", 1000, 0.1f));
    // The extension is compared with case, so this file is not loaded and "Rock" ends with three
    // programs and not four.
    writeProgram("Presets/Rock/Upper.BVUP", program("Upper", "Rock", 1000));
    // Cut off after the name's colon, so it does not parse. The other files of the folder must
    // still load.
    writeText("Presets/Rock/Broken.bvup", "{ \"Name\" : ");
    writeProgram("Presets/Live.2024/Intro.bvup", program("Intro", "Live.2024", 1000));
    writeProgram("Presets/Live.2024/Outro.bvup", program("Outro", "Live", 1000));
    // A folder whose name starts with a dot is not taken as a bank.
    writeProgram("Presets/.cache/Hidden.bvup", program("Hidden", ".cache", 1000));
    // Lies directly in the presets folder and belongs to no bank folder, so it adds neither a bank
    // nor a program.
    writeProgram("Presets/x.bvup", program("x", "", 1000));

    // Capturing starts just before the load and ends right after it, so the text holds the
    // loader's messages and nothing else.
    testing::internal::CaptureStdout();
    ProgramFiles::loadProgramFiles(aggregator, path("Presets"), String(".bvup"), String("Default"), templateProgram,
                                   nullptr);
    const std::string output = testing::internal::GetCapturedStdout();

    // The two folders, then the "Default" bank that nothing on disk provided (made current).
    ASSERT_EQ(aggregator.getNumProgramBanks(), 3);
    EXPECT_EQ(aggregator.indexOfProgramBank(String(".cache")), -1);
    EXPECT_EQ(aggregator.getProgramBank(aggregator.getCurrentProgramBankIndex())->getName(), String("Default"));

    const auto& rock = bankNamed("Rock");
    // Each bank starts with the template's "Default". Two more names and one replacement make
    // three, sorted by name after loading.
    ASSERT_EQ(rock.getNumPrograms(), 3) << "template (replaced by Default.bvup), Clean, Lead";
    EXPECT_EQ(rock.getProgram(0)->getName(), String("Clean"));
    EXPECT_EQ(rock.getProgram(1)->getName(), String("Default"));
    EXPECT_FLOAT_EQ(rock.getProgram(1)->getParameterValue(0), 0.1f) << "the file replaced the template's copy";
    EXPECT_EQ(rock.getProgram(2)->getName(), String("Lead")) << "named after its file";
    EXPECT_FLOAT_EQ(rock.getProgram(2)->getParameterValue(0), 0.9f);
    EXPECT_EQ(rock.getProgram(0)->getVersion(), 1020) << "versions come from the files";
    EXPECT_EQ(rock.getProgram(2)->getVersion(), 1000);
    EXPECT_EQ(rock.getVersion(), 20704) << "the bank has the application's version";

    const auto& live = bankNamed("Live.2024");
    // Intro, Outro and the template's copy.
    ASSERT_EQ(live.getNumPrograms(), 3);
    // The programs take the full folder name, even though the check of bank names uses a shortened
    // one.
    for (int i = 0; i < live.getNumPrograms(); ++i)
        EXPECT_EQ(live.getProgram(i)->getBankName(), String("Live.2024")) << i;

    EXPECT_NE(output.find("Loaded program file 'Lead' with mismatched name 'lead 2'. Correcting... \n"),
              std::string::npos)
        << output;
    // Bank names are compared with the folder's name up to its last dot.
    EXPECT_NE(output.find("Loaded program file from folder 'Live' with mismatched bank name 'Live.2024'."),
              std::string::npos)
        << output;
    // The folder's shortened name is "Live". Outro stores that name and passes without a message,
    // while Intro stores the full "Live.2024" and is reported.
    EXPECT_EQ(output.find("mismatched bank name 'Live'."), std::string::npos) << output;
}

// A folder of presets of one String hash code, half of them upper-cased: loading it folds each name a bounded
// number of times, where adding each file compared it with every program before it. So does a bank file of the
// same programs, which sorted by lower-casing both names of every comparison.
TEST_F(ProgramFilesTest, LoadingNProgramsFoldsEachNameABoundedNumberOfTimes)
{
    // With 600 files, comparing each name with those before it would take about 180,000
    // comparisons, far above the limits checked below.
    constexpr int count = 600;
    const auto names = Ferrox::testing::namesOfOneHashCode(count);
    ProgramBank bank(String("Many"), templateProgram, descriptor);
    std::vector<std::unique_ptr<Program>> programs;
    for (int i = 0; i < count; ++i)
    {
        auto name = names[std::size_t(i)];
        // Upper-casing every second name makes the names differ in case, so they cannot be matched
        // or sorted correctly without folding.
        if (i % 2 == 1)
            name = String(name).toJuceString().toUpperCase().toStdString();
        // The version 1000 + i ties each program to its file, so a mix-up between names and
        // contents becomes visible.
        programs.push_back(std::make_unique<Program>(program(name.c_str(), "Many", 1000 + i)));
        writeProgram("Presets/Many/" + name + ".bvup", *programs.back());
    }
    (void)bank.addOrReplacePrograms(std::move(programs));
    writeBank("Banks/Many.bvbk", bank);

    testing::internal::CaptureStdout();
    // The counter belongs to the thread and keeps running, so each load is measured as a
    // difference. Creating the files has already added to it.
    auto before = Ferrox::getNumCaseFoldsOnThisThread();
    ProgramFiles::loadProgramFiles(aggregator, path("Presets"), String(".bvup"), String("Default"), templateProgram,
                                   nullptr);
    const auto programFolds = Ferrox::getNumCaseFoldsOnThisThread() - before;

    // A second aggregator keeps the two forms apart. Loading both into one would replace the bank
    // from the folder with the one from the bank file.
    ProgramBankAggregator fromBankFiles(descriptor);
    before = Ferrox::getNumCaseFoldsOnThisThread();
    ProgramFiles::loadProgramBanks(fromBankFiles, path("Banks"), String(".bvbk"), String("Default"), templateProgram,
                                   nullptr);
    const auto bankFolds = Ferrox::getNumCaseFoldsOnThisThread() - before;
    (void)testing::internal::GetCapturedStdout();

    // A listing sorts the files, the bank looks each name up once and sorts: about 3 folds a file.
    EXPECT_LE(programFolds, std::uint64_t(4 * count + 64));
    // For 600 programs the limits are 2464 folds for single files and 1264 for the bank file. The
    // constant 64 leaves room for names of banks and folders.
    EXPECT_LE(bankFolds, std::uint64_t(2 * count + 64));
    const auto& many = bankNamed("Many");
    // The extra program is the template's "Default", which no file replaced.
    ASSERT_EQ(many.getNumPrograms(), count + 1);
    // Strictly less, so the loop also shows that no two programs have the same name when case is
    // ignored.
    for (int i = 1; i < many.getNumPrograms(); ++i)
        ASSERT_LT(many.getProgram(i - 1)->getName().compareIgnoreCase(many.getProgram(i)->getName()), 0) << i;
    // Entry 7 was written in upper case and is looked up in its original spelling. Its version
    // must be 1000 + 7.
    const int index = many.indexOfProgram(String(names[7]));
    ASSERT_GE(index, 0);
    EXPECT_EQ(many.getProgram(index)->getVersion(), 1007) << "each program keeps its file's version";
    EXPECT_EQ(fromBankFiles.getProgramBank(fromBankFiles.indexOfProgramBank(String("Many")))->getNumPrograms(),
              count + 1);
}

// A loaded program holds its values and shares every description with the template: a load that copied the
// template per program would need its whole description set again for each file.
TEST_F(ProgramFilesTest, LoadedProgramsShareTheTemplatesDescriptions)
{
    // Stores the same three programs in both forms, so that the check on shared descriptions
    // covers both loaders.
    ProgramBank bank(String("Rock"), templateProgram, descriptor);
    for (const char* name : { "Lead", "Clean", "Crunch" })
    {
        writeProgram(std::string("Presets/Rock/") + name + ".bvup", program(name, "Rock", 1000, 0.25f));
        bank.addOrReplaceProgram(program(name, "Rock", 1000, 0.25f), false);
    }
    writeBank("Banks/Rock.bvbk", bank);

    ProgramBankAggregator fromBankFiles(descriptor);
    ProgramFiles::loadProgramFiles(aggregator, path("Presets"), String(".bvup"), String("Rock"), templateProgram,
                                   nullptr);
    ProgramFiles::loadProgramBanks(fromBankFiles, path("Banks"), String(".bvbk"), String("Rock"), templateProgram,
                                   nullptr);

    for (const auto* loaded : { &aggregator, &fromBankFiles })
    {
        const auto* rock = loaded->getProgramBank(loaded->indexOfProgramBank(String("Rock")));
        ASSERT_NE(rock, nullptr);
        // Three programs from the files and the template's "Default".
        ASSERT_EQ(rock->getNumPrograms(), 4);
        // Checks each parameter of each program, 4 times 2 in either aggregator. One description
        // copied by a loader is enough to fail.
        for (int p = 0; p < rock->getNumPrograms(); ++p)
            for (int i = 0; i < templateProgram.getNumParameters(); ++i)
                EXPECT_TRUE(rock->getProgram(p)->getParameter(i)->sharesDescriptionWith(
                    *templateProgram.getParameter(i)))
                    << rock->getProgram(p)->getName().toUTF8() << " " << i;
        // Sharing the descriptions must not mean sharing the values: Lead has its own 0.25 while
        // the template stays at 0.5.
        EXPECT_EQ(rock->getProgram(rock->indexOfProgram(String("Lead")))->getParameterValue(0), 0.25f);
    }
}

// Normally a program is renamed after its file. A read-only program refuses the new name, so it
// stays in the bank as "lead 2", and the mismatch is still reported.
TEST_F(ProgramFilesTest, AReadOnlyProgramKeepsItsOwnName)
{
    Program locked = program("lead 2", "Rock", 1000);
    locked.setReadOnly(true);
    writeProgram("Presets/Rock/Lead.bvup", locked);

    testing::internal::CaptureStdout();
    // The extension is given without a dot here and with one in other tests. The loader accepts
    // both forms.
    ProgramFiles::loadProgramFiles(aggregator, path("Presets"), String("bvup"), String("Rock"), templateProgram,
                                   nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("mismatched name 'lead 2'"), std::string::npos);

    const auto& rock = bankNamed("Rock");
    EXPECT_GE(rock.indexOfProgram(String("lead 2")), 0);
    // The bank asked for in the call exists after loading, so it becomes the current one.
    EXPECT_EQ(aggregator.getProgramBank(aggregator.getCurrentProgramBankIndex())->getName(), String("Rock"));
}

// A folder that does not exist is not an error. The aggregator must still end up with a usable
// bank, so "Default" is made from the template.
TEST_F(ProgramFilesTest, AMissingFolderGivesTheDefaultBankOnly)
{
    ProgramFiles::loadProgramFiles(aggregator, path("Nowhere"), String("bvup"), String("Rock"), templateProgram,
                                   nullptr);
    ASSERT_EQ(aggregator.getNumProgramBanks(), 1);
    EXPECT_EQ(aggregator.getProgramBank(0)->getName(), String("Default"));
    // "Rock" was requested but does not exist, so the selection falls on the single bank there is.
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0);
    EXPECT_EQ(aggregator.getProgramBank(0)->getNumPrograms(), 1);
}

// Two files hold banks whose names differ only in case. The one that comes later by file name
// wins.
TEST_F(ProgramFilesTest, BankFilesLoadAndReplaceBanksOfTheSameName)
{
    ProgramBank first(String("Factory"), templateProgram, descriptor);
    first.addOrReplaceProgram(program("Zeta", "Factory", 1000), false);
    first.addOrReplaceProgram(program("Alpha", "Factory", 1000), false);
    writeBank("Banks/a.json", first);
    ProgramBank second(String("FACTORY"), templateProgram, descriptor);
    second.addOrReplaceProgram(program("Only", "FACTORY", 1000), false);
    writeBank("Banks/b.json", second);
    // Two files that must be skipped: one with the right extension but no JSON in it, and one with
    // a good bank but another extension.
    writeText("Banks/c.json", "not json");
    writeBank("Banks/d.txt", ProgramBank(String("Other"), templateProgram, descriptor));

    ProgramFiles::loadProgramBanks(aggregator, path("Banks"), String("json"), String("Factory"), templateProgram,
                                   nullptr);

    ASSERT_EQ(aggregator.getNumProgramBanks(), 1) << "b.json replaced a.json's bank; the rest was skipped";
    const auto* bank = aggregator.getProgramBank(0);
    // The request for "Factory" finds the bank now called "FACTORY", since bank names are matched
    // without case.
    EXPECT_EQ(aggregator.getCurrentProgramBankIndex(), 0);
    EXPECT_GE(bank->indexOfProgram(String("Only")), 0);
    // The old bank is replaced and not merged, so "Alpha" from a.json is gone.
    EXPECT_EQ(bank->indexOfProgram(String("Alpha")), -1);
}

// The root's program list is counted before the file is parsed: the parsed document would cost about ten times
// the text. The first file is cut short after its list, so only a count ahead of the parse can name the reason;
// the second holds a long "Programs" list in its metadata and brackets in a name, and loads.
TEST_F(ProgramFilesTest, ABankFileOfTooManyProgramsIsRefusedBeforeItIsParsed)
{
    // The opening of a valid bank file. "NAME" marks the four characters that each file replaces
    // with its own name.
    const std::string head = R"({ "Name" : "NAME", )" + std::string(R"("Application" : { "Name" : "Qorvane Brevant" }, )");
    const auto named = [&head](const std::string& name)
    { return std::string(head).replace(head.find("NAME"), 4, name); };
    std::string huge = named("Huge") + R"("Programs" : [ )";
    // Counting from 0 up to and including the maximum gives 200,001 entries, one more than
    // allowed.
    for (int i = 0; i <= ProgramBank::maximumPrograms; ++i)
        huge += i > 0 ? ", {}" : "{}";
    // The closing brace of the root is left out on purpose. A parser would report a syntax error,
    // so the expected message proves that the count came first.
    writeText("Banks/Huge.bvbk", huge + R"( ], "Default Program" : 0 )");

    // The program's name contains brackets, braces and an escaped quote. A count that did not
    // treat strings as a unit would lose track of the nesting here.
    std::string nested = named("Nested") + R"("Programs" : [ { "Name" : "a ],[{\"}", "Parameters" : [ ] } ], )" +
                         R"("Metadata" : { "Programs" : [ 0)";
    // The metadata list holds one zero and then 200,000 more, which is over the limit. It must not
    // count, because it is not the root's program list.
    for (int i = 0; i < ProgramBank::maximumPrograms; ++i)
        nested += ", 0";
    writeText("Banks/Nested.bvbk", nested + R"( ] } })");

    testing::internal::CaptureStdout();
    ProgramFiles::loadProgramBanks(aggregator, path("Banks"), String(".bvbk"), String("Default"), templateProgram,
                                   nullptr);
    const auto printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Huge.bvbk': Program bank holds too many programs to load (200001, at most 200000)."),
              std::string::npos)
        << printed;
    // The refused file adds no bank, and the other file in the folder still loads.
    EXPECT_EQ(aggregator.indexOfProgramBank(String("Huge")), -1);
    const auto& loaded = bankNamed("Nested");
    ASSERT_EQ(loaded.getNumPrograms(), 1);
    // The name comes back with its brackets and with the escaped quote as a plain one.
    EXPECT_EQ(loaded.getProgram(0)->getName(), String("a ],[{\"}"));
}

// A file above its reader's cap is skipped unread; the JSON text ends at the first NUL, so zeros past the text
// (a sparse file, nothing written) make a file of any size that parses when it is read.
TEST_F(ProgramFilesTest, FilesAboveTheirCapAreSkippedUnread)
{
    // Changes a file's size without writing its content again. The added part reads as zeros.
    const auto growTo = [this](const std::string& relative, std::int64_t bytes)
    { fs::resize_file(folder.child(relative), static_cast<std::uintmax_t>(bytes)); };

    // One file exactly at the cap and one a single byte above it show that the cap itself is still
    // allowed.
    writeProgram("Presets/Rock/AtTheCap.bvup", program("AtTheCap", "Rock", 1000));
    growTo("Presets/Rock/AtTheCap.bvup", ProgramFiles::maxProgramFileBytes);
    writeProgram("Presets/Rock/AboveTheCap.bvup", program("AboveTheCap", "Rock", 1000));
    growTo("Presets/Rock/AboveTheCap.bvup", ProgramFiles::maxProgramFileBytes + 1);
    ProgramFiles::loadProgramFiles(aggregator, path("Presets"), String("bvup"), String("Rock"), templateProgram,
                                   nullptr);
    EXPECT_GE(bankNamed("Rock").indexOfProgram(String("AtTheCap")), 0);
    EXPECT_EQ(bankNamed("Rock").indexOfProgram(String("AboveTheCap")), -1);

    // The same pair for bank files, which have a cap of their own.
    ProgramBank kept(String("Kept"), templateProgram, descriptor);
    writeBank("Banks/kept.json", kept);
    growTo("Banks/kept.json", ProgramFiles::maxBankFileBytes);
    ProgramBank large(String("Large"), templateProgram, descriptor);
    writeBank("Banks/large.json", large);
    growTo("Banks/large.json", ProgramFiles::maxBankFileBytes + 1);
    ProgramFiles::loadProgramBanks(aggregator, path("Banks"), String("json"), String("Kept"), templateProgram, nullptr);
    EXPECT_GE(aggregator.indexOfProgramBank(String("Kept")), 0);
    EXPECT_EQ(aggregator.indexOfProgramBank(String("Large")), -1);

    // The converter looks for another extension, so the large file is renamed and not written
    // again.
    fs::rename(folder.child("Banks/large.json"), folder.child("Banks/large.bank"));
    // A skipped file does not count as a failed conversion. The check after it shows that nothing
    // was written for that bank.
    EXPECT_TRUE(convert("Banks"));
    EXPECT_FALSE(fs::exists(folder.child("Presets/Large")));
}

//==============================================================================
TEST_F(ProgramFilesTest, TheConverterWritesOneFilePerProgramThatTheLoaderReadsBack)
{
    // The bank and its first program are both called "Default", a name the converter does not use
    // for folders or files. They become "User Presets 1" and "User Preset 1".
    ProgramBank old(String("Default"), templateProgram, descriptor);
    old.addOrReplaceProgram(program("Clean/Dirty?", "Default", 1000, 0.7f), false);
    writeBank("Banks/mine.bank", old);
    // The spaces around the name and the colon have to go, which leaves "Live 2024" as the folder
    // name.
    ProgramBank live(String("  Live: 2024 "), templateProgram, descriptor);
    live.addOrReplaceProgram(program("Solo", "Live", 1000, 0.3f), false);
    writeBank("Banks/live.bank", live);
    // The extension differs in case, so this bank is not converted and there is no "Upper" folder
    // in the result.
    writeBank("Banks/upper.BANK", ProgramBank(String("Upper"), templateProgram, descriptor));

    testing::internal::CaptureStdout();
    ASSERT_TRUE(convert("Banks"));
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(namesIn(folder.child("Presets")), (std::set<std::string> { "User Presets 1", "Live 2024" }));
    EXPECT_EQ(namesIn(folder.child("Presets/User Presets 1")),
              (std::set<std::string> { "User Preset 1.bvup", "CleanDirty.bvup" }));
    EXPECT_EQ(namesIn(folder.child("Presets/Live 2024")),
              (std::set<std::string> { "User Preset 1.bvup", "Solo.bvup" }));
    EXPECT_NE(output.find("Created program file: "), std::string::npos);

    testing::internal::CaptureStdout();
    ProgramFiles::loadProgramFiles(aggregator, path("Presets"), String("bvup"), String("Live 2024"), templateProgram,
                                   nullptr);
    // The loader reports any name that differs from its file or folder, so no output means the
    // converter stored the cleaned names inside the files too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "converted files carry their file and folder names";
    const auto& converted = bankNamed("User Presets 1");
    const int index = converted.indexOfProgram(String("CleanDirty"));
    ASSERT_GE(index, 0);
    EXPECT_FLOAT_EQ(converted.getProgram(index)->getParameterValue(0), 0.7f);
    // After sorting, this bank holds the template's "Default", then "Solo", then "User Preset 1",
    // so index 1 is the program with 0.3.
    EXPECT_FLOAT_EQ(bankNamed("Live 2024").getProgram(1)->getParameterValue(0), 0.3f);
}

// Names can clash with a file already on disk, with another program of the same bank, or with a
// program of another bank that gets the same folder.
TEST_F(ProgramFilesTest, TheConverterNeverOverwritesAFile)
{
    // Plain text, not JSON. It shows that even a file the loader cannot read is left alone.
    writeText("Presets/Rock/Lead.bvup", "the user's own");
    ProgramBank old(String("Rock"), templateProgram, descriptor);
    // Removes the template's program, which would otherwise add a "User Preset 1" file to the
    // expected names.
    old.removeProgram(0);
    old.addOrReplaceProgram(program("Lead", "Rock", 1000), false);
    // These three clash once cleaned. "A:b" becomes "Ab", the real "Ab" becomes "Ab 2", and "ab?"
    // becomes "ab 3", because "ab" and "ab 2" are taken when case is ignored.
    old.addOrReplaceProgram(program("A:b", "Rock", 1000), false);
    old.addOrReplaceProgram(program("Ab", "Rock", 1000), false);
    old.addOrReplaceProgram(program("ab?", "Rock", 1000), false);
    writeBank("Banks/rock.bank", old);
    // A second old bank whose name becomes the same folder name.
    ProgramBank twin(String("Rock?"), templateProgram, descriptor);
    twin.removeProgram(0);
    twin.addOrReplaceProgram(program("Lead", "Rock?", 1000), false);
    writeBank("Banks/twin.bank", twin);

    testing::internal::CaptureStdout();
    ASSERT_TRUE(convert("Banks"));
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(readText(folder.child("Presets/Rock/Lead.bvup")), "the user's own");
    // "Lead" from the first bank becomes "Lead 2" beside the user's file, and "Lead" from the twin
    // bank becomes "Lead 3".
    EXPECT_EQ(namesIn(folder.child("Presets/Rock")), (std::set<std::string> { "Lead.bvup", "Lead 2.bvup", "Lead 3.bvup",
                                                                              "Ab.bvup", "Ab 2.bvup", "ab 3.bvup" }));

    testing::internal::CaptureStdout();
    ProgramFiles::loadProgramFiles(aggregator, path("Presets"), String("bvup"), String("Rock"), templateProgram,
                                   nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "each file holds the name it was given";
    // Of the six files, the user's own does not parse. The other five load beside the template's
    // copy.
    EXPECT_EQ(bankNamed("Rock").getNumPrograms(), 1 + 5) << "template plus every readable file";
}

// A failed write has to reach the caller as false, so that a conversion that did not finish is not
// taken for a finished one.
TEST_F(ProgramFilesTest, TheConverterAnswersFalseWhenItCannotWrite)
{
    writeBank("Banks/rock.bank", ProgramBank(String("Rock"), templateProgram, descriptor));
    // A file occupies the name of the presets folder, so no folder can be created below it. This
    // fails in the same way whatever rights the user has.
    writeText("Presets", "a file where the folder should be");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(convert("Banks"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error creating program"), std::string::npos);

    // The blocked "Presets" path is still there, but with no bank files nothing has to be written
    // and the answer is true.
    EXPECT_TRUE(convert("Nowhere")) << "no old folder: nothing to convert";
}

//==============================================================================
struct LegalNameRow
{
    // A label for the row, followed by the raw name and the cleaned name expected from it.
    const char* name;
    std::string input;
    std::string expected;
};

// A fixture of its own, because these rows need no aggregator and no template, just the text of a
// name.
class ProgramFilesLegalNameTest : public testing::TestWithParam<LegalNameRow>
{
};

// Each row is checked twice: first the cleaned text, then the path built from the raw text.
TEST_P(ProgramFilesLegalNameTest, NamesStayInsideTheirFolder)
{
    const auto& row = GetParam();
    const String legal = ProgramFiles::makeLegalName(String(row.input), String("Fallback"));
    EXPECT_EQ(legal.toStdString(), row.expected);

    Ferrox::test::TemporaryFolder folder;
    const File presets(String(folder.child("Presets")));
    // The raw text is used both as the bank and as the program name, so neither part may add or
    // remove a folder level. Nothing is written, since only the path matters.
    const File file = ProgramFiles::getProgramFile(presets, String(row.input), String(row.input), String("bvup"));
    // Two levels up from the file has to be the presets folder itself. A separator or ".." that
    // survived would change that.
    EXPECT_EQ(file.getParentDirectory().getParentDirectory(), presets) << file.getFullPathName().toStdString();
}

// Removing characters comes before trimming dots: "../../etc/passwd" turns into "....etcpasswd"
// and then "etcpasswd". If nothing is left, as with "..", the fallback is used. Device names get
// an underscore after the part before the first dot, so "NUL.txt" becomes "NUL_.txt". Long names
// are cut to 128 characters.
const LegalNameRow legalNameRows[] = {
    { "Plain", "Crunch Lead", "Crunch Lead" },
    { "Trimmed", "  Crunch  ", "Crunch" },
    { "ForbiddenCharacters", "Clean/Dirty?", "CleanDirty" },
    { "Parent", "..", "Fallback" },
    { "ParentPath", "../../etc/passwd", "etcpasswd" },
    { "Absolute", "/tmp/x", "tmpx" },
    { "WindowsAbsolute", "C:\\Users\\x", "CUsersx" },
    { "LeadingDots", "...hidden", "hidden" },
    { "TrailingDots", "name. . ", "name" },
    { "Empty", "", "Fallback" },
    { "OnlyForbidden", "?*|", "Fallback" },
    { "ControlCharacters", "a\tb\nc", "abc" },
    { "DeviceName", "con", "con_" },
    { "DeviceNameWithExtension", "NUL.txt", "NUL_.txt" },
    { "DeviceNameWithTwoExtensions", "com1 .tar.gz", "com1_ .tar.gz" },
    { "Long", std::string(200, 'x'), std::string(128, 'x') },
};

INSTANTIATE_TEST_SUITE_P(Rows, ProgramFilesLegalNameTest, testing::ValuesIn(legalNameRows), rowName);

// Saving replaces the program's own earlier file, unlike the converter, which picks a new name
// when a file exists.
TEST_F(ProgramFilesTest, SavedProgramsReplaceTheirFileInsideThePresetsFolder)
{
    // The bank's name tries to leave the presets folder. Cleaned, it is just "Escape".
    Program p = program("Solo", "../Escape", 1000, 0.8f);
    ASSERT_TRUE(ProgramFiles::saveProgramFile(p, path("Presets"), String("bvup")).ok);
    p.setValue(0, 0.2f);
    // The extension now has a dot in front. Both forms must lead to the same file, or the folder
    // would hold two.
    ASSERT_TRUE(ProgramFiles::saveProgramFile(p, path("Presets"), String(".bvup")).ok);

    EXPECT_EQ(namesIn(folder.child("Presets")), (std::set<std::string> { "Escape" }));
    EXPECT_EQ(namesIn(folder.child("Presets/Escape")), (std::set<std::string> { "Solo.bvup" }));
    // Checks the place beside the presets folder, where the raw bank name would have led.
    EXPECT_FALSE(fs::exists(folder.child("Escape")));

    Variant root;
    ASSERT_TRUE(Ferrox::JSON::parse(String(readText(folder.child("Presets/Escape/Solo.bvup"))), root).ok);
    // Starts from the template with its value of 0.5, so a result of 0.2 must come from the file
    // and from the second save.
    Program read(templateProgram);
    ASSERT_TRUE(read.readFromJSON(root, nullptr).ok);
    EXPECT_FLOAT_EQ(read.getParameterValue(0), 0.2f);
}

} // namespace
