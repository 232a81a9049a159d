/*
 * Stands in for the library views' surroundings in tests: calls made by a view are recorded in
 * public vectors and counters, and the answers it gets back are plain fields a test can set.
 * FakeLibraryProcessor is the hub, handing out the tracer, the uploader, the preset and trace
 * managers, the packs and the browser settings. Presets and traces go through a ProgramManager
 * into a temporary folder, while packs are built in memory. FakeLibraryNavigation is separate and
 * turns the requests made to the editor into short strings and counts. A test fills the banks
 * first, then drives a view and compares what was recorded.
 */
#pragma once

#include "views/support/FakeBrevantProcessor.h"
#include "support/SetUpBanks.h"

#include "content/ProgramManager.h"
#include "editor/LibraryNavigation.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/ProgramBank.h"
#include "framework/TestDescriptor.h"
#include "support/TemporaryFolder.h"
#include "views/exchange/UserSearchPopup.h"
#include "views/library/LibraryProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Ferrox::test
{
/** Recording tracer: a settable pending-trace flag and the traces loaded for editing. */
class FakeLibraryTracer : public LibraryTracer
{
public:
    bool hasPendingTrace() override { return pending; }
    void loadTraceForEditing(int f, int t) override { edited.emplace_back(f, t); }

    bool pending = false;
    std::vector<std::pair<int, int>> edited;
};

/** Recording uploader: the names, programs and staff choices handed over; a settable exchange manager and staff
    answer. */
class FakeLibraryUploader : public LibraryUploader
{
public:
    void uploadProgram(ProgramPtr program, juce::Component*, bool hidden,
                       std::optional<std::string> impersonatedUserId) override
    {
        // The same call fills singles and choices, so entry i of one belongs to entry i of the
        // other. Folder uploads go to their own vector and leave both untouched.
        singles.push_back(std::move(program));
        choices.emplace_back(hidden, std::move(impersonatedUserId));
    }
    void uploadFolder(const juce::String& name, std::vector<ProgramPtr> programs, juce::Component*) override
    {
        folders.emplace_back(name, std::move(programs));
    }
    std::unique_ptr<Ferrox::StaffUploadPicker> makeStaffUploadPicker() override
    {
        // With no manager set the view gets a null picker, which lets a test choose between the
        // two outcomes.
        return manager != nullptr ? std::make_unique<Ferrox::UserSearchPopup>(*manager) : nullptr;
    }
    void checkStaffAccount(juce::Component*, std::function<void(bool)> answer) override
    {
        ++staffChecks;
        // The answer arrives before checkStaffAccount returns, so a test needs no message loop to
        // see its effect.
        answer(staff);
    }

    Ferrox::MarivoManager* manager = nullptr;
    bool staff = false;
    int staffChecks = 0;
    std::vector<std::pair<bool, std::optional<std::string>>> choices;
    std::vector<ProgramPtr> singles;
    std::vector<std::pair<juce::String, std::vector<ProgramPtr>>> folders;
};

/** The library views' processor for tests: the fake application's banks with a real ProgramManager on a
    temporary folder, a second manager for traces, packs with programs, recorded loads and the settings of the
    user-preset browser in the temporary folder. */
class FakeLibraryProcessor : public LibraryProcessor
{
public:
    FakeLibraryProcessor()
    {
        // The object returned by setUpBanks is kept in a local for as long as the reference taken
        // from it is used.
        auto heldBanks = Ferrox::testing::setUpBanks(app);
        auto& banks = *heldBanks;
        // Bank 0 is removed until none is left, because the remaining banks move down after each
        // removal. Tests therefore start empty, and the first bank they add gets index 0.
        while (banks.getNumProgramBanks() > 0)
            banks.removeProgramBank(0);
    }

    /** A stored program (file written) in a user-preset bank, created when missing. */
    Program& addPreset(const juce::String& bank, const juce::String& name,
                       std::vector<std::pair<const char*, juce::String>> metadata = {})
    {
        // The temporary from setUpBanks lives until the end of the full expression, so it covers
        // the whole of addTo. The returned reference outlives it and points into the bank.
        return addTo(*Ferrox::testing::setUpBanks(app), presets, bank, name, std::move(metadata));
    }
    Program& addTrace(const juce::String& bank, const juce::String& name,
                      std::vector<std::pair<const char*, juce::String>> metadata = {})
    {
        return addTo(traceBanks, traces, bank, name, std::move(metadata));
    }

    /** A pack with one program per (name, metadata) pair. */
    void addPack(const juce::String& name,
                 std::vector<std::pair<juce::String, std::vector<std::pair<const char*, juce::String>>>> programs)
    {
        // Pack banks belong to the packs vector and bypass both managers, so no file is written
        // and they do not appear among the application's banks.
        auto bank = std::make_unique<ProgramBank>(String(name), Ferrox::testing::testDescriptor());
        for (auto& [programName, metadata] : programs)
        {
            Program program(String(programName), 3, String("Brevant"));
            for (auto& [key, value] : metadata)
                program.addMetadata(String(key), Variant(String(value)));
            bank->addOrReplaceProgram(program, false);
        }
        packs.emplace_back(name, std::move(bank));
    }

    // Makes a program current by name without recording a load. Bank and program must already have
    // been added, because the looked-up indices are used without a check.
    void setCurrent(const juce::String& bank, const juce::String& program)
    {
        auto heldBanks = Ferrox::testing::setUpBanks(app);
        auto& banks = *heldBanks;
        const int b = banks.indexOfProgramBank(String(bank));
        banks.setCurrentProgramBankIndex(b);
        banks.getProgramBank(b)->setCurrentProgramIndex(banks.getProgramBank(b)->indexOfProgram(String(program)));
    }

    juce_ext::AudioApplication& getAudioApplication() override { return app; }
    ProgramManager& getUserPresetManager() override { return presets; }
    juce::File getUserPresetsFolder() override { return presetRoot; }
    juce::String getUserPresetFileExtension() override { return "bvup"; }
    void loadBankProgram(int b, int p) override
    {
        // Recorded before the range check, so a test also sees a request for a program that does
        // not exist. With two programs in bank 0, a load of (0, 2) is listed in loads but leaves
        // the current program as it was.
        loads.emplace_back(b, p);
        auto heldBanks = Ferrox::testing::setUpBanks(app);
        auto& banks = *heldBanks;
        if (auto* bank = banks.getProgramBank(b); bank != nullptr && p >= 0 && p < bank->getNumPrograms())
        {
            banks.setCurrentProgramBankIndex(b);
            bank->setCurrentProgramIndex(p);
        }
    }
    ProgramManager& getTraceManager() override { return traces; }
    juce::File getTracerTracesFolder() override { return traceRoot; }
    juce::String getTraceFileExtension() override { return "bvtr"; }
    Program buildMergedTraceProgram() override
    {
        // Counts the builds, since the merged program is returned by value and leaves no other
        // trace in this class.
        ++mergedBuilt;
        Program merged(String("Merged"), 3, String("Brevant"));
        merged.addMetadata(String("TraceType"), Variant(String("Merged Amp")));
        return merged;
    }
    LibraryTracer& getTracer() override { return tracer; }
    LibraryUploader& getUploader() override { return uploader; }
    int getLoadAllState() const override { return loadAllState; }
    // Compares names exactly, including case, and gives the first match if a name was added twice,
    // or -1 if there is none.
    int indexOfPack(const juce::String& name) override
    {
        for (size_t i = 0; i < packs.size(); ++i)
            if (packs[i].first == name)
                return (int)i;
        return -1;
    }
    // The index must be between 0 and packs.size() - 1, so a -1 from indexOfPack has to be caught
    // by the caller. The bank stays owned by packs.
    const ProgramBank* getPackBank(int i) override { return packs[(size_t)i].second.get(); }
    PackBrowserProcessor::Session& getUserPresetBrowserSession() override { return session; }
    TableSettings* getUserPresetTableSettings() override { return settings.getUserPresetSettings(); }
    BrowserFilterComponentSettings* getUserPresetFilterSettings() override
    {
        return settings.getUserPresetComponentSettings();
    }

    // Members are built in the order written and destroyed in reverse. The folder comes first
    // because the roots and the settings file take their paths from it, and the banks come before
    // the managers that are constructed on them. Moving a member above one that its initializer
    // uses would read an unbuilt object.
    TemporaryFolder folder;
    FakeBrevantProcessor app;
    juce::File presetRoot { juce::File(juce::String(folder.child("Presets"))) };
    juce::File traceRoot { juce::File(juce::String(folder.child("Traces"))) };
    ProgramManager presets { app.getProgramBanks(), presetRoot, "bvup", "Preset" };
    Ferrox::juce_ext::GuardedProgramBanks guardedTraceBanks { Ferrox::testing::testDescriptor() };
    // The guarded object goes to the trace manager, while this reference reaches the aggregator
    // inside it directly for addTrace and for tests.
    ProgramBankAggregator& traceBanks = Ferrox::testing::ownBanks(guardedTraceBanks);
    ProgramManager traces { guardedTraceBanks, traceRoot, "bvtr", "Trace" };
    FakeLibraryTracer tracer;
    FakeLibraryUploader uploader;
    int loadAllState = 2;
    int mergedBuilt = 0;
    std::vector<std::pair<juce::String, std::unique_ptr<ProgramBank>>> packs;
    std::vector<std::pair<int, int>> loads;
    PackBrowserProcessor::Session session;
    PluginGlobalSettings settings { File(String(folder.child("Settings.json"))) };

private:
    // Shared by addPreset and addTrace: finds or creates the bank, puts the program in it, has the
    // manager write it, and returns the bank's own program, not the local one used to build it.
    static Program& addTo(ProgramBankAggregator& banks, ProgramManager& manager, const juce::String& bank,
                          const juce::String& name, std::vector<std::pair<const char*, juce::String>> metadata)
    {
        int b = banks.indexOfProgramBank(String(bank));
        if (b < 0)
        {
            Program defaults(String("Default"), 3, String("Brevant"));
            defaults.storeDefaults();
            // The last argument is true just for the first bank added to an empty aggregator. The
            // index is looked up again afterwards, because b still holds the negative result of
            // the failed search.
            banks.addOrReplaceProgramBank(ProgramBank(String(bank), defaults, Ferrox::testing::testDescriptor()),
                                          banks.getNumProgramBanks() == 0);
            b = banks.indexOfProgramBank(String(bank));
        }
        Program program(String(name), 3, String("Brevant"));
        for (auto& [key, value] : metadata)
            program.addMetadata(String(key), Variant(String(value)));
        // Runs after the metadata has been added, so it sees the finished program.
        program.storeDefaults();
        auto* target = banks.getProgramBank(b);
        target->addOrReplaceProgram(program, false);
        const int p = target->indexOfProgram(String(name));
        // The index comes from a search by name after the insertion, so it does not assume the
        // program landed at the end. EXPECT is used because the ASSERT macros need a function
        // returning void; a failed write is reported and the test goes on.
        EXPECT_TRUE(manager.overwriteProgram(b, p, 0).wasOk());
        return *target->getProgram(p);
    }
};

/** Records what the library views ask of the editor. */
class FakeLibraryNavigation : public juce::Component, public LibraryNavigation
{
public:
    void togglePackBrowser() override {}
    void showLibraryTab(int tab) override { tabs.push_back(tab); }
    void updateForCurrentProgram() override { ++programUpdates; }
    void saveCurrentProgramToMyPresets(const juce::String&) override {}
    // Recorded by name just when both flags are true; any other combination gives "?", so an
    // unexpected request shows up in a comparison of calls.
    void showUserPresetBrowser(bool show, bool reset) override { calls.push_back(show && reset ? "userBrowser" : "?"); }
    void toggleUserPresetBrowser(bool reset) override { calls.push_back(reset ? "toggleUserBrowser" : "?"); }
    void showTraceBrowser(bool show, int target, bool reset) override
    {
        // Target 2 with both flags true gives "traceBrowser 2 reset". If either flag is false the
        // suffix is dropped, so hiding and showing without a reset read the same.
        calls.push_back("traceBrowser " + juce::String(target) + (show && reset ? " reset" : ""));
    }
    void hideLibraryTabs() override { calls.push_back("hideTabs"); }
    void loadProgramWithConfirmation(const juce::String& bank, const juce::String& program, int kind) override
    {
        calls.push_back("load " + bank + "/" + program + " " + juce::String(kind));
    }
    void openTracer(int mode, const std::vector<TraceRef>& list) override
    {
        // Mode and list are overwritten by each call, so they describe the latest one, unlike the
        // vectors, which keep a history.
        tracerMode = mode;
        tracerList = list;
    }
    void rebuildUserPresetBrowserRows() override { ++userRowRebuilds; }
    void rebuildTraceBrowserRows() override { ++traceRowRebuilds; }
    void rebuildFavouritesBrowserRows() override { ++favouriteRowRebuilds; }
    void showMyPresetsMenuForItem(int b, int p) override { menus.emplace_back(b, p); }

    std::vector<int> tabs;
    std::vector<juce::String> calls;
    int programUpdates = 0, userRowRebuilds = 0, traceRowRebuilds = 0, favouriteRowRebuilds = 0;
    int tracerMode = 0;
    std::vector<TraceRef> tracerList;
    std::vector<std::pair<int, int>> menus;
};
} // namespace Ferrox::test
