#include "LibraryFixtures.h"

#include "core/WholeFile.h"
#include "framework/ApplicationBanks.h"
#include "framework/GuardedProgramBanks.h"
#include "framework/ProgramBankAggregator.h"
#include "framework/ProgramFiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The figures of a user's library that a benchmark loop cannot give: one run each, so that /usr/bin/time -v
// reports the peak memory of that run alone.
//
//   ferrox_library_load write-bank N FOLDER   writes FOLDER/Many.bvbk, a bank file of N programs
//   ferrox_library_load load-bank FOLDER      loads the bank files of FOLDER; prints the programs and seconds
//   ferrox_library_load restores N            files N programs from another bank into the current one, three
//                                             states in turn (as alternating restores do); prints the seconds
//                                             and the entries the bank ends with
//   ferrox_library_load save-cases FOLDER     saves over a read-only preset and through a link; prints the result
namespace
{
using namespace Ferrox;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int loadBanks(const char* folder)
{
    const bench::LibraryApplication application;
    ProgramBankAggregator aggregator(application.descriptor);
    const auto start = Clock::now();
    ProgramFiles::loadProgramBanks(aggregator, File(String(folder)), String(".bvbk"), String("Default"),
                                   application.templateProgram, nullptr);
    const double seconds = secondsSince(start);
    int programs = 0;
    for (int i = 0; i < aggregator.getNumProgramBanks(); ++i)
        programs += aggregator.getProgramBank(i)->getNumPrograms();
    std::printf("loaded %d programs in %d banks in %.3f s\n", programs, aggregator.getNumProgramBanks(), seconds);
    return 0;
}

int restores(int count)
{
    const bench::LibraryApplication application;
    juce_ext::GuardedProgramBanks banks(application.descriptor);
    {
        auto scope = banks.lock();
        banks.write(scope).addOrReplaceProgramBank(
            ProgramBank(String("User Presets 1"), application.templateProgram, application.descriptor), true);
    }
    juce_ext::ApplicationBanks filing(banks);
    const char* names[] = { "User Preset 1", "Lead", "Clean" };
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
    {
        Program incoming(String(names[i % 3]), application.templateProgram, String("Session"), 1);
        auto scope = banks.lock();
        filing.store(incoming, scope);
    }
    const double seconds = secondsSince(start);
    std::printf("%d restores in %.3f s; the bank holds %d programs\n", count, seconds,
                banks.read().getCurrentProgramBank()->getNumPrograms());
    return 0;
}

int saveCases(const char* folderPath)
{
    const juce::File folder(folderPath);
    (void)folder.createDirectory();
    const auto readOnly = folder.getChildFile("ReadOnly.bvup");
    (void)readOnly.replaceWithText("old");
    (void)readOnly.setReadOnly(true);
    const auto saved = replaceFileWithText(File(String(readOnly.getFullPathName())), String("new"));
    std::printf("read-only preset: %s \"%s\"; it holds \"%s\"\n", saved.ok ? "saved" : "refused",
                saved.message.toUTF8(), readOnly.loadFileAsString().toRawUTF8());

    const auto target = folder.getChildFile("Target.bvup");
    const auto link = folder.getChildFile("Link.bvup");
    (void)target.replaceWithText("old");
    (void)target.createSymbolicLink(link, true);
    const auto throughLink = replaceFileWithText(File(String(link.getFullPathName())), String("new"));
    std::printf("linked preset: %s; the link %s a link; the target holds \"%s\"\n", throughLink.ok ? "saved" : "failed",
                link.isSymbolicLink() ? "is still" : "is no longer", target.loadFileAsString().toRawUTF8());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "write-bank") == 0)
    {
        const juce::File folder(argv[3]);
        (void)folder.createDirectory();
        bench::writeBankFile(folder.getChildFile("Many.bvbk"), "Many", std::atoi(argv[2]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "load-bank") == 0)
        return loadBanks(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "restores") == 0)
        return restores(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "save-cases") == 0)
        return saveCases(argv[2]);
    std::fprintf(stderr, "usage: ferrox_library_load write-bank N FOLDER | load-bank FOLDER | restores N | "
                         "save-cases FOLDER\n");
    return 2;
}
