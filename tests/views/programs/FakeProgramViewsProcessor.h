/*
 * Provides test data and two fakes for the program views and their quick search. The helper
 * functions build programs and banks, which the fake processor hands out as packs, alongside
 * search entries that are added separately. Loads asked of the processor are stored as records and
 * carry nothing out. On the editor side, the navigation fake turns requests to open a browser or
 * load a trace into short strings that a test can compare in order.
 */
#pragma once

#include "editor/LocalSearchNavigation.h"
#include "support/SetUpBanks.h"
#include "editor/PresetListBrowserInterface.h"
#include "framework/ExtendedProgram.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "framework/TestDescriptor.h"
#include "views/programs/ProgramViewsProcessor.h"
#include "views/support/FakeBrevantProcessor.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Ferrox::test
{
inline Program makeViewsProgram(const juce::String& name,
                                std::initializer_list<std::pair<const char*, juce::String>> metadata = {})
{
    Program p(name, 3, "Brevant");
    for (const auto& [key, value] : metadata)
        p.addMetadata(String(key), Variant(String(value)));
    // The defaults are stored once the metadata is in place, and the modified flag is cleared
    // last, so the program starts out unmodified despite the edits made here.
    p.storeDefaults();
    p.setModified(false);
    return p;
}

inline ProgramBank makeViewsBank(const juce::String& name, const std::vector<Program>& programs)
{
    ProgramBank bank(name, makeViewsProgram("Default"), Ferrox::testing::testDescriptor());
    // Programs are added after the bank has been constructed around one named "Default".
    for (const auto& p : programs)
        bank.addOrReplaceProgram(p, false);
    return bank;
}

/** The program views' processor side over the fake application: pack banks by exact name, pack search entries
    (guarded, as the profiles manager's are), trace banks, and recorded loads. Message thread only, except
    copyPackSearchEntries(). */
class FakeProgramViewsProcessor : public ProgramViewsProcessor
{
public:
    FakeProgramViewsProcessor()
    {
        // The views read the user banks without the fake's "Factory" bank.
        Ferrox::testing::setUpBanks(application)->clearProgramBanks();
    }

    juce_ext::AudioApplication& getAudioApplication() override { return application; }
    int getAmpMode() const override { return ampMode; }

    std::vector<SearchIndexEntry> copyPackSearchEntries() const override
    {
        // The copy is made while the lock is held, so the caller gets a list of its own that later
        // additions cannot change.
        const std::lock_guard<std::mutex> guard(entryLock);
        return packEntries;
    }
    // Search entries and packs are independent: adding an entry creates no pack, and addPack
    // creates no entry. A test that needs both has to add both.
    void addPackEntry(const juce::String& pack, const juce::String& preset, const juce::String& text)
    {
        const std::lock_guard<std::mutex> guard(entryLock);
        packEntries.emplace_back(pack, preset, text);
    }

    const ProgramBank* findPackBank(const juce::String& packName) override
    {
        // Every lookup counts, including those that find nothing and those made through
        // getPackPresets, so a test can tell how often the views ask.
        ++packBankLookups;
        const auto it = packs.find(packName);
        // The pointer refers to the bank inside the map. Adding other packs does not move it, but
        // adding one under the same name overwrites the bank it points to.
        return it != packs.end() ? &it->second : nullptr;
    }
    std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>
    getPackPresets(const juce::String& packName) override
    {
        // Builds new objects on every call, holding just the pack and program names, and hands
        // them to the caller. An unknown pack gives an empty list.
        std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> presets;
        if (const auto* bank = findPackBank(packName))
            for (int i = 0; i < bank->getNumPrograms(); ++i)
                presets.push_back(std::make_unique<ExtendedProgram>(packName.toStdString(),
                                                                    bank->getProgram(i)->getName().toStdString()));
        return presets;
    }
    void addPack(const juce::String& name, const std::vector<Program>& programs)
    {
        // Adding a pack under an existing name replaces its programs as a whole; the two sets are
        // not merged.
        packs.insert_or_assign(name, makeViewsBank(name, programs));
    }

    void loadPackPreset(const juce::String& pack, const juce::String& preset, int a, int b) override
    {
        // All four arguments are kept as given and nothing is checked, so a test has to compare a
        // and b itself.
        loadedPackPresets.push_back({ pack, preset, a, b });
    }
    void loadBankProgram(int bankIndex, int programIndex) override
    {
        loadedBankPrograms.push_back({ bankIndex, programIndex });
    }

    ProgramBankAggregator& getTraceBanks() override { return traceBanks; }
    // Starts as true; a test clears tracesRegistered to see how the views behave without
    // registered user traces.
    bool areUserTracesRegistered() const override { return tracesRegistered; }

    struct PackLoad
    {
        juce::String pack, preset;
        int a, b;
    };

    FakeBrevantProcessor application;
    int ampMode = 0;
    bool tracesRegistered = true;
    ProgramBankAggregator traceBanks { Ferrox::testing::testDescriptor() };
    std::map<juce::String, ProgramBank> packs;
    std::vector<PackLoad> loadedPackPresets;
    std::vector<std::pair<int, int>> loadedBankPrograms;
    int packBankLookups = 0;

private:
    // Mutable because the const copy function has to lock it too. The lock and the entries are
    // private, so they are reached only through the two functions that take the lock.
    mutable std::mutex entryLock;
    std::vector<SearchIndexEntry> packEntries;
};

/** The editor side of the quick search, recording every call. */
class RecordingSearchNavigation : public LocalSearchNavigation, public PresetListBrowserInterface
{
public:
    // Updates go to a counter and not to the call list, so they do not disturb comparisons of that
    // list.
    void updateForCurrentProgram() override { ++updates; }
    void showUserPresetBrowser(bool show, bool reset) override { calls.add("userPresets " + flags(show, reset)); }
    void showTraceBrowser(bool show, int target, bool reset) override
    {
        // The target comes before the two flags: showing with target 2 and no reset gives "traces
        // 2 10".
        calls.add("traces " + juce::String(target) + " " + flags(show, reset));
    }
    void loadProgramWithConfirmation(const juce::String& bank, const juce::String& program, int kind) override
    {
        calls.add("loadTrace " + bank + "/" + program + " " + juce::String(kind));
    }
    // Returns this same object, so pack browser requests land in the same list as the other calls
    // and their relative order can be checked.
    PresetListBrowserInterface* getPresetListBrowser() override { return this; }
    juce::Component* getAlertParent() override { return alertParent; }

    // This function and the two other empty ones below leave no record, so a test cannot tell from
    // this class whether they were called.
    void hidePackBrowser() override {}
    void showPackBrowserForPack(std::string pack,
                                std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> presets) override
    {
        // Only the number of presets is noted, for example "pack Rock 3". The presets themselves
        // are owned by the parameter and are destroyed when the call ends.
        calls.add("pack " + juce::String(pack) + " " + juce::String((int)presets.size()));
    }
    void showPackBrowserWithSearch(std::optional<std::string>) override {}
    void libraryTabShown(int) override {}

    // Writes each flag as one digit, so true and false give "10".
    static juce::String flags(bool a, bool b) { return juce::String((int)a) + juce::String((int)b); }

    int updates = 0;
    juce::StringArray calls;
    // Null unless a test sets it, and getAlertParent passes it on as it is.
    juce::Component* alertParent = nullptr;
};
} // namespace Ferrox::test
