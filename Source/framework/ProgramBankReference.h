#pragma once

#include "core/CSVReader.h"
#include "core/FerroxString.h"
#include "framework/ArtistPackInterface.h"
#include "framework/ExpansionKindInterface.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

class PackLibrary;
class SyncConfigStore;

/** A light record of one pack file: its name, the texts of its info file, its cover picture, its loading state
    and progress, and its presets as ExtendedPrograms. The pack manager makes one per pack file, fills it and
    moves its state while the pack loads; views read it.

    The name is the pack file's name without extension, and also the name of the pack's bank in the manager.
    Siblings of the pack file: the cover picture (name + ".bvpn", else name + ".bvp") and the index
    (name + ".bvidx").

    Threads: the state is written by the manager's loading threads and read by views and waiters without a lock
    (setState() wakes waitUntilLoaded()); the preset queries take the manager's lock. Copies share nothing but
    the pack manager and start without change listeners.
*/
class ProgramBankReference : public juce::ChangeBroadcaster,
                             public ArtistPackInterface,
                             public Ferrox::ExpansionKindInterface
{
public:
    /** The pack types of the info file. */
    enum PackType
    {
        ampPack = 0,
        artistPack = 1
    };

    /** How long waitUntilLoaded() waits by default. */
    static constexpr int defaultLoadTimeoutMs = 30000;

    /** @param packs the manager that owns the pack's bank; not owned, may be null (then no presets) */
    ProgramBankReference(const juce::File& packFile, PackLibrary* packs);
    ProgramBankReference(const ProgramBankReference& other);
    ProgramBankReference& operator=(const ProgramBankReference& other);
    ~ProgramBankReference() override;

    [[nodiscard]] bool isSamePack(const ProgramBankReference& other) const { return name == other.name; }

    /** True for the text "All packs" (exact), the browsers' filter entry that stands for every pack. */
    [[nodiscard]] static bool isAllPacks(const Ferrox::String& text);

    //==============================================================================
    [[nodiscard]] std::string getName() const override { return name.toStdString(); }
    [[nodiscard]] juce::Image getCoverImage() const override { return coverImage; }
    /** "BVLogoWhite.png" from the image cache. */
    [[nodiscard]] juce::Image getImage() const override;
    [[nodiscard]] int getState() const override { return state.load(); }
    [[nodiscard]] std::string getInfoText1() const override { return infoText1; }
    [[nodiscard]] std::string getInfoText2() const override { return infoText2; }
    [[nodiscard]] std::string getInfoText3() const override { return infoText3; }

    /** Waits while the state is 0 or 1, at most `timeoutMs`; returns the state then (still 0 or 1 after a
        time-out). */
    int waitUntilLoaded(int timeoutMs = defaultLoadTimeoutMs) override;

    /** 0 unless loaded; then the number of programs in the pack's bank. */
    [[nodiscard]] int getNumPresets() const override;
    /** The pack's programs in bank order, empty unless loaded. */
    [[nodiscard]] std::vector<std::unique_ptr<PresetInterface>> getPresets() const override;
    [[nodiscard]] std::string getReleaseDate() const override { return releaseDate; }
    [[nodiscard]] double& getProgress() override { return progress; }
    /** True for an amp pack, false for an artist pack (the default until the info file is read). */
    [[nodiscard]] bool isAmpExpansion() const override { return packType == ampPack; }

    /** In states 0, 3 and 4: back to 0 and the manager loads the pack again. Nothing in states 1, 2 and 5. */
    void reload() override;

    //==============================================================================
    void setPackFavourite(bool isFavourite, SyncConfigStore& config) const;
    void setPresetFavourite(const std::string& preset, bool isFavourite, SyncConfigStore& config) const;
    /** The stored mark; false when there is none or it is not a bool. */
    [[nodiscard]] bool isPresetFavourite(const std::string& preset, SyncConfigStore& config) const;
    /** The presets of this pack marked true, in the store's order. */
    [[nodiscard]] std::vector<std::string> getFavouritePresets(SyncConfigStore& config) const;

    //==============================================================================
    void setArtist(const Ferrox::String& text) { artist = text; }
    /** Wakes every waitUntilLoaded(). */
    void setState(int newState);
    void setLoadState(int value) noexcept { loadState = value; }
    void setPackType(PackType type) noexcept { packType = type; }
    void setReleaseDate(const std::string& text) { releaseDate = text; }
    void setVersion(int value) noexcept { version = value; }
    void setRequiredVersion(const juce::String& text) { requiredVersion = text; }
    /** Removes every "\r\n" first. */
    void setInfoText1(const std::string& text);
    void setInfoText2(const std::string& text) { infoText2 = text; }
    void setInfoText3(const std::string& text) { infoText3 = text; }
    void setIndex(const Ferrox::CSVReader& reader) { index = reader; }

    [[nodiscard]] const Ferrox::String& getArtist() const noexcept { return artist; }
    [[nodiscard]] const juce::File& getPackFile() const noexcept { return packFile; }
    [[nodiscard]] const juce::File& getIndexFile() const noexcept { return indexFile; }
    [[nodiscard]] int getLoadState() const noexcept { return loadState; }
    [[nodiscard]] PackType getPackType() const noexcept { return packType; }
    [[nodiscard]] int getVersion() const noexcept { return version; }
    [[nodiscard]] const juce::String& getRequiredVersion() const noexcept { return requiredVersion; }
    [[nodiscard]] const Ferrox::CSVReader& getIndex() const noexcept { return index; }

private:
    void copyFrom(const ProgramBankReference& other);
    [[nodiscard]] std::string presetKey(const std::string& preset) const;

    PackLibrary* packLibrary = nullptr;
    Ferrox::String name;
    Ferrox::String artist { "TBA" };
    std::atomic<int> state { notLoaded };
    PackType packType = artistPack;
    std::string releaseDate { "2020-01-01" };
    int version = 100;
    juce::String requiredVersion { "2.3.6" };
    std::string infoText1;
    std::string infoText2;
    std::string infoText3;
    juce::Image coverImage;
    int loadState = 0;
    Ferrox::CSVReader index { ';' };
    juce::File packFile;
    juce::File indexFile;
    double progress = -1.0;

    std::mutex stateMutex;
    std::condition_variable stateChanged;
};
