#pragma once

#include "views/programs/PackBrowserProcessor.h"

#include <functional>

class BrevantProcessorInterface;
class BrevantProfilesManager;
class SyncConfigStore;

/** The pack browser's view of the audio processor: the pack catalogue and load states of the processor's profiles
    manager, the current program's "ProfilePack" / "ProfileName", the process-wide ratings store and the preset
    browser's stored layouts of the global settings. Preset loads and steps go through the two seams the
    processor fills (without them they do nothing); favourites go to the signed-in account's store, and without
    one (nobody signed in) none is marked and marking does nothing. Message thread only, except the two state
    getters (the manager's atomics). */
class ProcessorPackBrowser : public PackBrowserProcessor
{
public:
    /** Loads one pack preset; the processor reports failures itself. */
    using PresetLoader = std::function<void(const juce::String& pack, const juce::String& preset)>;
    /** Steps to the next (true) or previous preset of the current pack. */
    using PresetStepper = std::function<void(bool next)>;

    /** `session` is the processor's record of the browser's values and outlives this adapter. */
    ProcessorPackBrowser(BrevantProcessorInterface& processor, Session& session, PresetLoader loader = {},
                         PresetStepper stepper = {}, SyncConfigStore* favourites = nullptr);
    /** With a session of its own (lost with the adapter), no loads and no favourites. */
    explicit ProcessorPackBrowser(BrevantProcessorInterface& processor);

    /** The manager's integer states (0 not loaded, 1 loading, 2 loaded, 3 and 4 failed, 5 newer version needed)
        as the browser's load states; anything else reads as failed. */
    [[nodiscard]] static LoadState loadStateOf(int managerState) noexcept;

    Ferrox::juce_ext::AudioApplication& getAudioApplication() override;
    juce::String getCurrentProfilePack() override;
    juce::String getCurrentProfileName() override;
    Session& getPackBrowserSession() override { return session; }
    juce::String getProductName() const override;

    void loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int) override;
    void stepPackPreset(bool next) override;

    int getNumPacks() const override;
    int indexOfPack(const juce::String& packName) const override;
    LoadState getIndexesState() const override;
    void requestIndexesLoad() override;
    bool isIndexLoaded(int packIndex) const override;
    juce::Array<juce::StringArray> getPackIndex(int packIndex) const override;
    LoadState getPackState(int packIndex) const override;
    void requestPackLoad(int packIndex) override;
    const Ferrox::ProgramBank* getPackBank(int packIndex) const override;

    bool isPresetFavourite(const juce::String& packName, const juce::String& presetName) override;
    void setPresetFavourite(const juce::String& packName, const juce::String& presetName, bool favourite) override;

    PackRatingsStore& getRatingsStore() override;
    TableSettings* getPresetTableSettings() override;
    BrowserFilterComponentSettings* getPresetFilterSettings() override;

private:
    [[nodiscard]] BrevantProfilesManager& manager() const;

    BrevantProcessorInterface& processor;
    Session ownSession;
    Session& session;
    PresetLoader loader;
    PresetStepper stepper;
    SyncConfigStore* favourites;
};
