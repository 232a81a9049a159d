#pragma once

#include "views/support/FakeBrevantProcessor.h"
#include "support/SetUpBanks.h"

#include "content/ProgramManager.h"
#include "editor/LibraryEditorInterface.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/ProgramBank.h"
#include "framework/TestDescriptor.h"
#include "support/TemporaryFolder.h"
#include "views/library/FavouritesBrowserProcessor.h"
#include "views/library/TraceBrowserProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Ferrox::test
{
/** A program with metadata pairs, stored (its values are its defaults). */
inline Program makeBrowserProgram(const juce::String& name,
                                  std::initializer_list<std::pair<const char*, const char*>> metadata = {})
{
    Program program(String(name), 3, String("Brevant"));
    // Metadata goes in before storeDefaults, so that it is already part of the program when the
    // defaults are taken.
    for (const auto& [key, value] : metadata)
        program.addMetadata(String(key), Variant(String(value)));
    program.storeDefaults();
    return program;
}

/** The editor's side of the library views, recorded as texts; its browsers are given by the test. */
struct RecordingLibraryEditor : LibraryEditorInterface, PresetListBrowserInterface
{
    void loadProgramWithConfirmation(const juce::String& bank, const juce::String& program, int kind) override
    {
        // Each call becomes one line with its arguments in order, such as "load Bank/Lead 1".
        // Flags are written as 0 or 1, so showTraceBrowser(true, 2, false) gives "traces 1 2 0".
        calls.add("load " + bank + "/" + program + " " + juce::String(kind));
    }
    void showTraceBrowser(bool show, int target, bool reset) override
    {
        calls.add("traces " + juce::String((int)show) + " " + juce::String(target) + " " + juce::String((int)reset));
    }
    void toggleTraceBrowser(int target, bool reset) override
    {
        calls.add("toggle traces " + juce::String(target) + " " + juce::String((int)reset));
    }
    void showUserPresetBrowser(bool show, bool reset) override
    {
        calls.add("presets " + juce::String((int)show) + " " + juce::String((int)reset));
    }
    void toggleFavouritesBrowser(bool reset) override { calls.add("toggle favourites " + juce::String((int)reset)); }
    // The same object plays both interfaces, so calls to either end up in one list and their
    // relative order can be checked.
    PresetListBrowserInterface& getPresetListBrowser() override { return *this; }
    BrowserInterface* getPackBrowser() override { return packBrowser; }
    BrowserInterface* getUserPresetBrowser() override { return userPresetBrowser; }
    BrowserInterface* getTraceBrowser() override { return traceBrowser; }
    void selectPackPresetRow(const juce::String& pack, const juce::String& preset, bool clear) override
    {
        calls.add("select pack " + pack + "/" + preset + " " + juce::String((int)clear));
    }
    void selectTraceRow(const juce::String& folder, const juce::String& trace, bool clear) override
    {
        calls.add("select trace " + folder + "/" + trace + " " + juce::String((int)clear));
    }
    void selectUserPresetRow(const juce::String& bank, const juce::String& preset, bool clear) override
    {
        calls.add("select preset " + bank + "/" + preset + " " + juce::String((int)clear));
    }
    void showTraceItemMenu(int bank, int program) override
    {
        calls.add("menu " + juce::String(bank) + " " + juce::String(program));
    }

    // PresetListBrowserInterface
    void hidePackBrowser() override { calls.add("hide packs"); }
    // The presets are passed by value and are destroyed when the call returns; their number is
    // what remains in the record.
    void showPackBrowserForPack(std::string pack,
                                std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> presets) override
    {
        calls.add("show pack " + juce::String(pack) + " " + juce::String((int)presets.size()));
    }
    void showPackBrowserWithSearch(std::optional<std::string> search) override
    {
        // The record tells whether a search was given, not its text.
        calls.add(search.has_value() ? "show packs with search" : "show packs");
    }
    void libraryTabShown(int tab) override { calls.add("tab " + juce::String(tab)); }

    juce::StringArray calls;
    // The browsers are not owned. They stay null until a test sets them, and must outlive their
    // use through this editor.
    BrowserInterface* packBrowser = nullptr;
    BrowserInterface* userPresetBrowser = nullptr;
    BrowserInterface* traceBrowser = nullptr;
};

/** A favourite owner that keeps marks in a set, with the calls it got. */
struct RecordingFavourites : BrowserInterface
{
    void setFavourite(int source, juce::String bank, juce::String program, bool favourite, bool notify) override
    {
        // The source and the notify flag are recorded but do not affect the mark. Marking "Lead"
        // in bank "A" from source 1 without notification gives "1 A/Lead 1 0".
        calls.add(juce::String(source) + " " + bank + "/" + program + " " + juce::String((int)favourite) + " " +
                  juce::String((int)notify));
        marks[bank + "/" + program] = favourite;
    }
    bool isFavourite(int, juce::String bank, juce::String program) override
    {
        // The lookup uses find, so asking about an unknown program does not create an entry. A
        // program that was unmarked keeps an entry with the value false, which also reads as no
        // favourite.
        const auto found = marks.find(bank + "/" + program);
        return found != marks.end() && found->second;
    }
    juce::StringArray calls;
    std::map<juce::String, bool> marks;
};

/** The processor's side of the library views: trace banks under a real program manager in a temporary folder,
    user banks, packs with banks and favourite names, recorded loads, sessions and settings. */
class FakeBrowserProcessor : public TraceBrowserProcessor, public FavouritesBrowserProcessor
{
public:
    struct Pack
    {
        juce::String name;
        std::unique_ptr<ProgramBank> bank;
        juce::StringArray favourites;
    };

    FakeBrowserProcessor() = default;

    /** Adds a trace bank (with its placeholder "Default") and writes its programs to their files. */
    ProgramBank& addTraceBank(const juce::String& name, std::vector<Program> programs)
    {
        return addBank(traceBanks, traceManager, name, std::move(programs));
    }
    ProgramBank& addUserBank(const juce::String& name, std::vector<Program> programs)
    {
        return addBank(userBanks, userManager, name, std::move(programs));
    }
    // Unlike the trace and user banks, a pack gets no "Default" program and nothing is written to
    // disk. The pack is held by pointer, so the returned reference stays valid when further packs
    // are added.
    Pack& addPack(const juce::String& name, std::vector<Program> programs)
    {
        auto& pack = *packs.emplace_back(std::make_unique<Pack>());
        pack.name = name;
        pack.bank = std::make_unique<ProgramBank>(String(name), Ferrox::testing::testDescriptor());
        for (auto& program : programs)
        {
            program.setBankName(String(name));
            pack.bank->addOrReplaceProgram(program, false);
        }
        return pack;
    }
    // Selects the bank first and then the program within it. The bank must already exist in the
    // aggregator, because the looked-up bank is used directly.
    static void makeCurrent(ProgramBankAggregator& banks, const juce::String& bank, const juce::String& program)
    {
        const int b = banks.indexOfProgramBank(String(bank));
        banks.setCurrentProgramBankIndex(b);
        banks.getProgramBank(b)->setCurrentProgramIndex(banks.getProgramBank(b)->indexOfProgram(String(program)));
    }
    // Looks in the trace banks and gives null when there is no such bank. The pointer leads to the
    // stored program itself, so a test sees changes that a view has made to it.
    Program* traceProgram(const juce::String& bank, const juce::String& name)
    {
        auto* b = traceBanks.getProgramBank(traceBanks.indexOfProgramBank(String(bank)));
        return b != nullptr ? b->getProgram(b->indexOfProgram(String(name))) : nullptr;
    }

    // both
    juce_ext::AudioApplication& getAudioApplication() override { return app; }
    LibraryEditorInterface* getActiveLibraryEditor() override { return editor; }

    // TraceBrowserProcessor
    ProgramManager& getTraceManager() override { return traceManager; }
    // The state is read atomically on each call, so a test can change it while a view is in use.
    int getTraceRegistrationState() const override { return registrationState.load(); }
    TraceBrowserProcessor::Session& getTraceBrowserSession() override { return traceSession; }
    TableSettings* getTraceTableSettings() override { return settings.getTraceTableSettings(); }
    BrowserFilterComponentSettings* getTraceFilterSettings() override
    {
        return settings.getTraceFilterComponentSettings();
    }

    // FavouritesBrowserProcessor
    const ProgramBankAggregator& getTraceBanks() override { return traceBanks; }
    const ProgramBankAggregator& getUserBanks() override { return userBanks; }
    int getNumPacks() const override { return (int)packs.size(); }
    // Pack indices run from 0 to getNumPacks() - 1 and are not checked here or in the other
    // methods that take one.
    juce::String getPackName(int i) const override { return packs[(size_t)i]->name; }
    // Compares names exactly, returns the first match and gives -1 when there is none, which must
    // not be passed on as a pack index.
    int indexOfPack(const juce::String& name) const override
    {
        for (size_t i = 0; i < packs.size(); ++i)
            if (packs[i]->name == name)
                return (int)i;
        return -1;
    }
    juce::StringArray getFavouritePresetNames(int i) override { return packs[(size_t)i]->favourites; }
    const ProgramBank* getPackBank(int i) override { return packs[(size_t)i]->bank.get(); }
    // Builds new preset objects on every call, one for each program of the pack's bank and in the
    // same order. They copy the names and hold no link to the pack, so the caller may keep them as
    // long as it likes.
    std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> getPackPresets(int i) override
    {
        std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> presets;
        struct Preset : ArtistPackInterface::PresetInterface
        {
            std::string name;
            std::string getName() const override { return name; }
            // Loading through such a preset has no effect and leaves no record; loadPackPreset is
            // the call that adds to `loads`.
            void load(juce::AudioProcessor*) override {}
        };
        for (int j = 0; j < packs[(size_t)i]->bank->getNumPrograms(); ++j)
        {
            auto preset = std::make_unique<Preset>();
            preset->name = packs[(size_t)i]->bank->getProgram(j)->getName().toStdString();
            presets.push_back(std::move(preset));
        }
        return presets;
    }
    void loadPackPreset(const juce::String& pack, const juce::String& preset, int, int) override
    {
        // Pack loads are recorded by name, as "pack P/Lead", and bank loads by index, as "user 0
        // 2". The prefix keeps them apart in the shared list; the two trailing integers are
        // dropped.
        loads.add("pack " + pack + "/" + preset);
    }
    void loadBankProgram(int bank, int program) override
    {
        loads.add("user " + juce::String(bank) + " " + juce::String(program));
    }
    FavouritesBrowserProcessor::Session& getFavouritesBrowserSession() override { return favouritesSession; }
    TableSettings* getFavouritesTableSettings() override { return settings.getFavoritePresetsTableSettings(); }
    BrowserFilterComponentSettings* getFavouritesFilterSettings() override
    {
        return settings.getFavoritePresetsFilterComponentSettings();
    }

    FakeBrevantProcessor app;
    // Members are built in the order of their declaration, and the order matters: the roots and
    // the settings file need the folder, and each manager needs its banks and its root.
    // Destruction runs the other way, so the folder outlives the managers and settings that use
    // paths in it.
    TemporaryFolder folder;
    Ferrox::juce_ext::GuardedProgramBanks guardedTraceBanks { Ferrox::testing::testDescriptor() };
    Ferrox::juce_ext::GuardedProgramBanks guardedUserBanks { Ferrox::testing::testDescriptor() };
    // A plain reference to the banks inside the guarded object, not a second set: what is added
    // here is what the manager sees.
    ProgramBankAggregator& traceBanks = Ferrox::testing::ownBanks(guardedTraceBanks);
    ProgramBankAggregator& userBanks = Ferrox::testing::ownBanks(guardedUserBanks);
    juce::File tracesRoot { juce::File(juce::String(folder.child("Traces"))) };
    juce::File presetsRoot { juce::File(juce::String(folder.child("Presets"))) };
    ProgramManager traceManager { guardedTraceBanks, tracesRoot, "qrvtrc", "Trace" };
    ProgramManager userManager { guardedUserBanks, presetsRoot, "bvup", "Preset" };
    PluginGlobalSettings settings { File(String(folder.child("Settings.json"))) };
    std::atomic<int> registrationState { 2 };
    TraceBrowserProcessor::Session traceSession;
    FavouritesBrowserProcessor::Session favouritesSession;
    std::vector<std::unique_ptr<Pack>> packs;
    juce::StringArray loads;
    // Not owned. While it is null, getActiveLibraryEditor reports that there is no editor.
    LibraryEditorInterface* editor = nullptr;

private:
    static ProgramBank& addBank(ProgramBankAggregator& banks, ProgramManager& manager, const juce::String& name,
                                std::vector<Program> programs)
    {
        // The bank is assembled locally, starting from a "Default" program. Programs are taken by
        // value, so renaming their bank below does not touch the caller's copies.
        ProgramBank bank(String(name), makeBrowserProgram("Default"), Ferrox::testing::testDescriptor());
        for (auto& program : programs)
        {
            program.setBankName(String(name));
            bank.addOrReplaceProgram(program, false);
        }
        // The flag is true just for the first bank that enters an empty aggregator.
        const int index = banks.addOrReplaceProgramBank(bank, banks.getNumProgramBanks() == 0);
        // The work goes on with the bank held by the aggregator, since the local one ends with
        // this function and a reference to it must not be returned.
        auto* added = banks.getProgramBank(index);
        // Writes the whole bank, "Default" included, so that files and banks agree from the start.
        // A failed write is reported as a test failure, but the loop goes on with the next
        // program.
        for (int j = 0; j < added->getNumPrograms(); ++j)
            EXPECT_TRUE(manager.overwriteProgram(index, j, 0).wasOk());
        return *added;
    }
};
} // namespace Ferrox::test
