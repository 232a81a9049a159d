#include "LibraryFixtures.h"

#include "framework/ApplicationBanks.h"
#include "framework/GuardedProgramBanks.h"
#include "framework/ProgramBankAggregator.h"
#include "framework/ProgramFiles.h"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

#include <memory>
#include <optional>
#include <vector>

// Each reader of a user's library against the number of items: a folder of preset files, a bank file, the
// programs added to a bank and sorted, and a restore that must find a free name among N taken ones. Time per
// item stays flat when the reader is linear (N log N for the sorts).
namespace
{
using namespace Ferrox;

/** One temporary folder per process, deleted at exit. */
const juce::File& scratchFolder()
{
    static const juce::TemporaryFile folder;
    static const bool made = folder.getFile().createDirectory().wasOk();
    (void)made;
    return folder.getFile();
}

void BM_ProgramFiles_LoadPresetFolder(benchmark::State& state)
{
    const auto count = int(state.range(0));
    const auto folder = scratchFolder().getChildFile("presets-" + juce::String(count));
    if (!folder.isDirectory())
        bench::writePresetFolder(folder, "User Presets 1", count);
    const bench::LibraryApplication application;
    for (auto _ : state)
    {
        ProgramBankAggregator aggregator(application.descriptor);
        ProgramFiles::loadProgramFiles(aggregator, File(String(folder.getFullPathName())), String(".bvup"),
                                       String("Default"), application.templateProgram, nullptr);
        benchmark::DoNotOptimize(aggregator.getNumProgramBanks());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// A million files would take 4 GB of disk blocks for 110 MB of presets: the folder stops at 100,000.
BENCHMARK(BM_ProgramFiles_LoadPresetFolder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ProgramFiles_LoadBankFile(benchmark::State& state)
{
    const auto count = int(state.range(0));
    const auto folder = scratchFolder().getChildFile("bank-" + juce::String(count));
    if (!folder.isDirectory())
    {
        (void)folder.createDirectory();
        bench::writeBankFile(folder.getChildFile("Many.bvbk"), "Many", count);
    }
    const bench::LibraryApplication application;
    for (auto _ : state)
    {
        ProgramBankAggregator aggregator(application.descriptor);
        ProgramFiles::loadProgramBanks(aggregator, File(String(folder.getFullPathName())), String(".bvbk"),
                                       String("Default"), application.templateProgram, nullptr);
        benchmark::DoNotOptimize(aggregator.getNumProgramBanks());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// Past ProgramBank::maximumPrograms the bank is refused: the last row is the cost of reading and refusing it.
BENCHMARK(BM_ProgramFiles_LoadBankFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

std::vector<std::unique_ptr<Program>> libraryPrograms(const bench::LibraryApplication& application, int count)
{
    std::vector<std::unique_ptr<Program>> programs;
    programs.reserve(std::size_t(count));
    for (int i = count - 1; i >= 0; --i)
        programs.push_back(std::make_unique<Program>(String(bench::libraryName(i)), application.templateProgram));
    return programs;
}

void BM_ProgramBank_AddInBulkAndSort(benchmark::State& state)
{
    const auto count = int(state.range(0));
    const bench::LibraryApplication application;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto programs = libraryPrograms(application, count);
        std::optional<ProgramBank> bank(std::in_place, String("Many"), application.templateProgram,
                                        application.descriptor);
        state.ResumeTiming();
        (void)bank->addOrReplacePrograms(std::move(programs));
        bank->sortPrograms();
        benchmark::DoNotOptimize(bank->getNumPrograms());
        state.PauseTiming();
        bank.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ProgramBank_AddInBulkAndSort)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

/** The heap a bank of N programs of a 200-parameter template holds, as the product's presets and traces are:
    bytes_per_program is what one program costs beside the template (glibc's count of bytes in use). */
void BM_ProgramBank_BytesPerProgramOfALargeTemplate(benchmark::State& state)
{
    const auto count = int(state.range(0));
    const bench::LibraryApplication application;
    Program large(String("Default"), 200, String("Qorvane Brevant"));
    for (const char* key : { "AmpType", "TraceUserId", "TraceUserName" })
        large.addMetadata(key, Variant(String("")));
    // Only glibc counts the bytes in use; elsewhere the counter stays 0.
    const auto heapInUse = []() -> double
    {
#if defined(__GLIBC__)
        return double(mallinfo2().uordblks);
#else
        return 0.0;
#endif
    };
    double bytesPerProgram = 0.0;
    for (auto _ : state)
    {
        const auto before = heapInUse();
        ProgramBank bank(String("Many"), large, application.descriptor);
        std::vector<std::unique_ptr<Program>> programs;
        programs.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            programs.push_back(std::make_unique<Program>(String(bench::libraryName(i)), large));
        (void)bank.addOrReplacePrograms(std::move(programs));
        bytesPerProgram = (heapInUse() - before) / double(count);
        benchmark::DoNotOptimize(bank.getNumPrograms());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["bytes_per_program"] = bytesPerProgram;
}
BENCHMARK(BM_ProgramBank_BytesPerProgramOfALargeTemplate)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

/** A restore of a program from another bank whose name, and its first N suffixes, are taken. */
void BM_ApplicationBanks_StoreAfterNClashes(benchmark::State& state)
{
    const auto taken = int(state.range(0));
    const bench::LibraryApplication application;
    juce_ext::GuardedProgramBanks banks(application.descriptor);
    {
        auto scope = banks.lock();
        ProgramBank bank(String("User Presets 1"), application.templateProgram, application.descriptor);
        std::vector<std::unique_ptr<Program>> programs;
        programs.push_back(std::make_unique<Program>(String("Lead"), application.templateProgram));
        for (int n = 2; n <= taken; ++n)
            programs.push_back(std::make_unique<Program>(String("Lead ") + String(n), application.templateProgram));
        (void)bank.addOrReplacePrograms(std::move(programs));
        banks.write(scope).addOrReplaceProgramBank(bank, true);
    }
    juce_ext::ApplicationBanks filing(banks);
    for (auto _ : state)
    {
        Program incoming(String("Lead"), application.templateProgram, String("Elsewhere"), 1);
        auto scope = banks.lock();
        filing.store(incoming, scope);
        // The entry it added goes again, so every store meets the same N clashes.
        banks.write(scope).getCurrentProgramBank()->removeCurrentProgram();
    }
    state.SetItemsProcessed(state.iterations() * taken);
}
BENCHMARK(BM_ApplicationBanks_StoreAfterNClashes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
} // namespace
