/*
 * Stands in for the processor behind the pack browser, so its views can be tested without real
 * packs or loading. A test adds packs, may give them banks, and sets the load states itself; the
 * view reads these through the overridden getters. Requests made by the view are only counted or
 * recorded, except that loading a preset also makes it the current one. Ratings and settings use
 * real stores over files in the fixture's temporary folder.
 */
#pragma once

#include "views/support/FakeBrevantProcessor.h"

#include "framework/PluginGlobalSettings.h"
#include "framework/ProgramBank.h"
#include "support/TemporaryFolder.h"
#include "views/programs/PackBrowserProcessor.h"
#include "views/programs/PackRatingsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Ferrox::test
{
/** A pack catalogue for browser tests: packs with index rows and optional banks, states a test (or a thread)
    moves, recorded loads, steps and load requests, favourites in a set, ratings and settings in a temporary
    folder. A load sets the program's "ProfilePack" and "ProfileName" as the processor does. */
class FakePackBrowserProcessor : public PackBrowserProcessor
{
public:
    struct Pack
    {
        juce::String name;
        juce::Array<juce::StringArray> index;
        bool indexLoaded = true;
        // Atomic so that a thread can change it while the view polls. It starts as loaded, so a
        // test of the waiting states has to set another value.
        std::atomic<LoadState> state { LoadState::loaded };
        std::unique_ptr<ProgramBank> bank;
    };

    FakePackBrowserProcessor() = default;

    Pack& addPack(const juce::String& name, juce::Array<juce::StringArray> rows)
    {
        // Each pack lives in its own allocation, so the returned reference stays valid when later
        // packs make the vector grow.
        auto& pack = *packs.emplace_back(std::make_unique<Pack>());
        pack.name = name;
        pack.index = std::move(rows);
        return pack;
    }

    /** Gives a pack a bank with one program per index row (metadata from the fields). */
    void makeBank(Pack& pack)
    {
        // Until this has run, the pack has no bank and getPackBank returns null. Rows changed
        // afterwards do not reach the bank unless it is built again.
        pack.bank = std::make_unique<ProgramBank>(String(pack.name), *app.getApplicationDescriptor());
        // The order matches the row's fields from the third one on: field 2 goes to the first key
        // and field 11 to the last.
        static const char* keys[] = { "TraceAmplifier", "TraceCabinet", "TraceMicrophone",     "TraceGuitar",
                                      "TracePickup",    "TraceNotes",   "TraceInstrumentType", "TraceGainType",
                                      "TraceGainLevel", "TracePedals" };
        // Clears whatever programs a new bank holds, so that only those made from the index rows
        // remain.
        while (pack.bank->getNumPrograms() > 0)
            pack.bank->removeProgram(0);
        for (const auto& fields : pack.index)
        {
            Program program(String(fields[0]), 0, String("Trace"));
            program.setBankName(String(pack.name));
            // Field 0 is the program name and field 1 is not used here. A short row simply ends
            // early: with 5 fields, k runs from 0 to 2 and sets amplifier, cabinet and microphone.
            for (int k = 0; k < 10 && k + 2 < fields.size(); ++k)
                program.addMetadata(String(keys[k]), Variant(String(fields[k + 2])));
            pack.bank->addOrReplaceProgram(program, false);
        }
    }

    void setCurrent(const juce::String& pack, const juce::String& preset)
    {
        currentPack = pack;
        currentPreset = preset;
    }

    juce_ext::AudioApplication& getAudioApplication() override { return app; }
    juce::String getCurrentProfilePack() override { return currentPack; }
    juce::String getCurrentProfileName() override { return currentPreset; }
    Session& getPackBrowserSession() override { return session; }
    juce::String getProductName() const override { return "Brevant"; }
    void loadPackPreset(const juce::String& pack, const juce::String& preset, int a, int b) override
    {
        // The load is recorded before the two trailing arguments are checked, and a mismatch fails
        // the test without stopping it, so the preset still becomes current.
        loads.emplace_back(pack, preset);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 1);
        setCurrent(pack, preset);
    }
    // Records the direction only. The current preset stays as it was, so a test that needs it to
    // move calls setCurrent.
    void stepPackPreset(bool next) override { steps.push_back(next); }
    int getNumPacks() const override { return (int)packs.size(); }
    int indexOfPack(const juce::String& name) const override
    {
        // Names must match exactly, including case. The first match wins, and -1 means there is no
        // such pack.
        for (size_t i = 0; i < packs.size(); ++i)
            if (packs[i]->name == name)
                return (int)i;
        return -1;
    }
    LoadState getIndexesState() const override { return indexesState.load(); }
    // Counts the request without touching indexesState; the test decides when loading starts, ends
    // or fails.
    void requestIndexesLoad() override { ++indexRequests; }
    // The getters that take a pack index do not check it, so the -1 from indexOfPack must not be
    // passed on to them.
    bool isIndexLoaded(int i) const override { return packs[(size_t)i]->indexLoaded; }
    juce::Array<juce::StringArray> getPackIndex(int i) const override { return packs[(size_t)i]->index; }
    LoadState getPackState(int i) const override { return packs[(size_t)i]->state.load(); }
    void requestPackLoad(int i) override { packRequests.push_back(i); }
    const ProgramBank* getPackBank(int i) const override { return packs[(size_t)i]->bank.get(); }
    bool isPresetFavourite(const juce::String& pack, const juce::String& preset) override
    {
        // Pack and preset are joined by a semicolon into one key, for example "Rock;Lead". Reading
        // and writing must build it the same way.
        return favourites.count(pack + ";" + preset) > 0;
    }
    void setPresetFavourite(const juce::String& pack, const juce::String& preset, bool favourite) override
    {
        if (favourite)
            favourites.insert(pack + ";" + preset);
        else
            favourites.erase(pack + ";" + preset);
    }
    PackRatingsStore& getRatingsStore() override { return ratings; }
    TableSettings* getPresetTableSettings() override { return settings.getPresetTableSettings(); }
    BrowserFilterComponentSettings* getPresetFilterSettings() override
    {
        return settings.getPresetFilterComponentSettings();
    }

    FakeBrevantProcessor app;
    Session session;
    juce::String currentPack, currentPreset;
    std::atomic<LoadState> indexesState { LoadState::loaded };
    std::vector<std::unique_ptr<Pack>> packs;
    std::vector<std::pair<juce::String, juce::String>> loads;
    std::vector<bool> steps;
    int indexRequests = 0;
    std::vector<int> packRequests;
    std::set<juce::String> favourites;
    // Must stay above ratings and settings, whose initialisers ask it for their file paths.
    TemporaryFolder folder;
    PackRatingsStore ratings { File(String(folder.child("Pack Settings"))), String("bvps") };
    PluginGlobalSettings settings { File(String(folder.child("Settings.json"))) };
};
} // namespace Ferrox::test
