/*
 * Times a full rebuild plus layout of a ProgramManagerTreeView over banks generated in memory. The
 * setup fills an aggregator with named programs, and Panel serves the tree both as table data
 * source and as item listener, reading names straight from that aggregator and ignoring clicks and
 * favourites. Population and the opening of folders happen before the timing loop, so only the
 * rebuild, the layout call and the row count are measured.
 */
#include "views/programs/ProgramManagerTreeView.h"

#include "framework/AudioApplicationDescriptor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numFolders = 100;
constexpr int programsPerFolder = 100;
constexpr int openFolders = 10;

Ferrox::AudioApplicationDescriptor& descriptor()
{
    static Ferrox::AudioApplicationDescriptor d(1);
    return d;
}

Ferrox::Program makeProgram(const juce::String& name)
{
    Ferrox::Program p(name, 3, "Brevant");
    p.storeDefaults();
    return p;
}

struct Panel : ProgramManagerTreeViewTableItemDataInterface, ProgramManagerTreeViewItem::Listener
{
    explicit Panel(Ferrox::ProgramBankAggregator& a)
        : banks(a)
    {
    }
    void setFavourite(int, juce::String, juce::String, bool, bool) override {}
    bool isFavourite(int, juce::String, juce::String) override { return false; }
    void fillRows(int bankIndex, juce::XmlElement& rows) override
    {
        if (auto* bank = banks.getProgramBank(bankIndex))
            for (int i = 0; i < bank->getNumPrograms(); ++i)
                if (const auto name = bank->getProgram(i)->getName().toJuceString(); name != "Default")
                {
                    // The "Default" program gets no row, and a null bank adds none at all.
                    auto* row = rows.createNewChildElement("item");
                    row->setAttribute("Name", name);
                    // Taken from the position in the bank, not the row number, and cycling through
                    // 0 to 10: i = 25 gives 3.
                    row->setAttribute("GainLevel", i % 11);
                }
    }
    juce::StringArray getColumnTitles() override { return { "Favourite", "Name", "Gain Level" }; }
    int getNameColumnId() override { return 2; }
    juce::String getCurrentBankName() override { return {}; }
    juce::String getCurrentProgramName() override { return {}; }
    juce::String getBankName(int b) override
    {
        auto* bank = banks.getProgramBank(b);
        return bank != nullptr ? bank->getName().toJuceString() : juce::String();
    }
    int getProgramIndex(int b, juce::String name) override
    {
        auto* bank = banks.getProgramBank(b);
        return bank != nullptr ? bank->indexOfProgram(name) : -1;
    }
    int getSelectedProgramBankIndex() override { return -1; }
    int getSelectedProgramIndex() override { return -1; }
    void itemClicked(int, int, const juce::MouseEvent&, bool) override {}
    void itemDoubleClicked(int, int, const juce::MouseEvent*) override {}
    void itemSelectionChanged(int, int, bool) override {}

    // Not owned; the aggregator must outlive the panel.
    Ferrox::ProgramBankAggregator& banks;
};

/** One rebuild of a tree of 100 folders x 100 programs with 10 folders open, including laying out the
    visible rows (which creates their tables). */
void BM_ProgramManagerTreeRebuild(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the tree and the other JUCE objects
    // below.
    const juce::ScopedJuceInitialiser_GUI gui;
    Ferrox::ProgramBankAggregator banks(descriptor());
    for (int f = 0; f < numFolders; ++f)
    {
        Ferrox::ProgramBank bank("Folder " + juce::String(f), makeProgram("Default"), descriptor());
        for (int p = 0; p < programsPerFolder; ++p)
            bank.addOrReplaceProgram(makeProgram("Program " + juce::String(p)), false);
        banks.addOrReplaceProgramBank(bank, false);
    }
    // The tree is handed pointers to the banks, the panel and the broadcaster, so all three are
    // declared before it and outlive it.
    Panel panel(banks);
    juce::ActionBroadcaster broadcaster;
    ProgramManagerTreeView tree(&banks, &panel, &broadcaster, &panel, "Tree");
    tree.setSize(1000, 2000);
    tree.rebuild(-1, -1, -1, -1, -1);
    for (int f = 0; f < openFolders; ++f)
        tree.getRootItem()->getSubItem(f)->setOpen(true);

    for (auto _ : state)
    {
        tree.rebuild(-1, -1, -1, -1, -1);
        tree.resized();
        benchmark::DoNotOptimize(tree.getNumRowsInTree());
    }
    // Thousands of iterations per second, inverted, is milliseconds per iteration: 200 iterations
    // in 0.5 s give 0.2 / 0.5 = 0.4, inverted 2.5 ms.
    state.counters["ms_per_rebuild"] = benchmark::Counter((double)state.iterations() / 1000.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProgramManagerTreeRebuild)->Unit(benchmark::kMillisecond);
} // namespace
