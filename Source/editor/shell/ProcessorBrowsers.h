#pragma once

#include "views/library/FavouritesBrowserProcessor.h"
#include "views/library/TraceBrowserProcessor.h"

#include <functional>

class BrevantProfilesManager;
class ProgramBankReference;
class LibraryProcessor;
class SyncConfigStore;

/** The trace browser's view of the audio processor: the library's trace manager (the processor's in the
    deliverables), the trace manager's registration state, the global settings' stored trace layouts and the
    processor's open editor. Message thread only, except getTraceRegistrationState() (the manager's atomic). */
class ProcessorTraceBrowser : public TraceBrowserProcessor
{
public:
    /** Reads the trace manager's registration state (0 not started, 1 registering, 2 done). @anyThread */
    using RegistrationState = std::function<int()>;

    /** `session` is the processor's record of the browser's values and outlives this adapter; without a
        registration state the traces read as registered. */
    ProcessorTraceBrowser(Ferrox::juce_ext::AudioApplication& application, LibraryProcessor& library,
                          RegistrationState registrationState, Session& session);
    /** With a session of its own (lost with the adapter). */
    ProcessorTraceBrowser(Ferrox::juce_ext::AudioApplication& application, LibraryProcessor& library,
                          RegistrationState registrationState);

    Ferrox::juce_ext::AudioApplication& getAudioApplication() override;
    ProgramManager& getTraceManager() override;
    int getTraceRegistrationState() const override;
    Session& getTraceBrowserSession() override { return session; }
    TableSettings* getTraceTableSettings() override;
    BrowserFilterComponentSettings* getTraceFilterSettings() override;
    LibraryEditorInterface* getActiveLibraryEditor() override;

private:
    Ferrox::juce_ext::AudioApplication& application;
    LibraryProcessor& library;
    RegistrationState registrationState;
    Session ownSession;
    Session& session;
};

/** The favourites browser's view of the audio processor: the library's trace banks and user banks, the
    profiles manager's pack catalogue with the signed-in account's favourite presets (no packs without a manager,
    none marked without an account store), pack-preset loads through the seam the processor fills and user-preset
    loads through the library. Message thread only. */
class ProcessorFavouritesBrowser : public FavouritesBrowserProcessor
{
public:
    /** Loads one pack preset; the processor reports failures itself. */
    using PresetLoader = std::function<void(const juce::String& pack, const juce::String& preset)>;

    /** `session` is the processor's record of the browser's values and outlives this adapter. */
    ProcessorFavouritesBrowser(Ferrox::juce_ext::AudioApplication& application, LibraryProcessor& library,
                               BrevantProfilesManager* packs, Session& session, PresetLoader loader = {},
                               SyncConfigStore* favourites = nullptr);
    /** With a session of its own, no pack-preset loads and no account favourites. */
    ProcessorFavouritesBrowser(Ferrox::juce_ext::AudioApplication& application, LibraryProcessor& library,
                               BrevantProfilesManager* packs);

    Ferrox::juce_ext::AudioApplication& getAudioApplication() override;
    const Ferrox::ProgramBankAggregator& getTraceBanks() override;
    const Ferrox::ProgramBankAggregator& getUserBanks() override;

    int getNumPacks() const override;
    juce::String getPackName(int packIndex) const override;
    int indexOfPack(const juce::String& packName) const override;
    juce::StringArray getFavouritePresetNames(int packIndex) override;
    /** Loads the pack when needed; null for an unknown pack or one that does not load (never the manager's
        fallback bank). */
    const Ferrox::ProgramBank* getPackBank(int packIndex) override;
    std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> getPackPresets(int packIndex) override;

    void loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int) override;
    void loadBankProgram(int bankIndex, int programIndex) override;

    Session& getFavouritesBrowserSession() override { return session; }
    TableSettings* getFavouritesTableSettings() override;
    BrowserFilterComponentSettings* getFavouritesFilterSettings() override;
    LibraryEditorInterface* getActiveLibraryEditor() override;

private:
    [[nodiscard]] const ProgramBankReference* referenceOf(int packIndex) const;

    Ferrox::juce_ext::AudioApplication& application;
    LibraryProcessor& library;
    BrevantProfilesManager* packs;
    Session ownSession;
    Session& session;
    PresetLoader loader;
    SyncConfigStore* favourites;
};
