#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxResult.h"
#include "core/HashMap.h"
#include "core/Variant.h"

/** The user's star ratings of pack presets, kept for the whole process and written through to one JSON file per
    pack in the pack settings folder ("<pack>.bvps", member "Profile Ratings": [{ "profile", "rating" }]).

    The file is named by the pack name made legal as a file name, so names with "/", "\\" or ".." stay inside
    the folder; ratings are keyed by that file name (unchanged for plain names) and the preset name, both
    compared exactly. A rating of 0 means not rated and is removed from the file.

    A save re-reads the pack's file under a lock file shared by every process and changes only the rated
    preset's element (other elements and members are kept), then replaces the file in one step: two processes
    rating two presets of one pack keep both. Filled from the folder once, on first use. Message thread only. */
class PackRatingsStore
{
public:
    static constexpr int defaultLockTimeoutMs = 5000;

    /** Creates `folder` when missing and reads every "<name>.<extension>" file in it; a damaged file gives what
        could be read. */
    PackRatingsStore(const Ferrox::File& folder, const Ferrox::String& extension);

    /** The instance on the product's pack settings folder, made on first use. */
    [[nodiscard]] static PackRatingsStore& getInstance();

    /** 0 when the pack or preset has no rating. */
    [[nodiscard]] int getRating(const Ferrox::String& packName, const Ferrox::String& presetName) const;

    /** Stores a non-zero rating (0 removes it) and saves that preset's element. When the save fails the store
        keeps the rating it had, so views re-reading it show what is on disk. */
    Ferrox::Result setRating(const Ferrox::String& packName, const Ferrox::String& presetName, int rating);

    /** Reads the pack's file into the store ("File doesn't exist", the JSON reader's failure, "JSON root is not
        an Object", "Expected Variant object not found", "Expected Variant object type not matching"). Ratings
        the file does not mention stay. */
    Ferrox::Result loadPackSettings(const Ferrox::String& packName);

    /** The pack settings file of a pack: always directly inside the folder. */
    [[nodiscard]] Ferrox::File getPackSettingsFile(const Ferrox::String& packName) const;

    /** How long a save waits for another process's save of the same pack. */
    void setLockTimeoutMs(int timeoutMs) noexcept { lockTimeoutMs = timeoutMs; }

private:
    using Ratings = Ferrox::HashMap<Ferrox::String, int>;

    [[nodiscard]] Ferrox::String keyOf(const Ferrox::String& packName) const;
    /** Elements that are not { "profile": string, "rating": integer } are skipped and logged. */
    Ferrox::Result readRatings(const Ferrox::Variant& array, const Ferrox::String& key);
    Ferrox::Result savePresetRating(const Ferrox::String& key, const Ferrox::String& presetName, int rating);
    void storeRating(const Ferrox::String& key, const Ferrox::String& presetName, int rating);

    Ferrox::File folder;
    Ferrox::String extension;
    Ferrox::HashMap<Ferrox::String, Ratings> packs;
    int lockTimeoutMs = defaultLockTimeoutMs;
};
