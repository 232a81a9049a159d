#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxResult.h"
#include "core/HashMap.h"
#include "core/OwnedPointersArray.h"
#include "core/Variant.h"
#include "platform/FileLock.h"

#include <functional>
#include <mutex>

class FavoritePackSettings;
class GlobalIntegerSettings;
class TableSettings;
class BrowserFilterComponentSettings;

/** The per-user settings that outlive programs and instances, kept in one JSON file ("Settings.json").

    The settings are twelve named entries (SubSettings); each reads and writes its own member of the file's root
    object, so one view can save its entry without touching the others, and members of other names are kept.

    Loading reads every entry on its own: an entry whose member is missing or malformed keeps its default while
    the others take their values from the file. When anything was wrong, the file is first copied to its "_OLD"
    sibling (Settings_OLD.json) and then rewritten, so a damaged file is never lost.

    Every write is a read-modify-write of the whole file under a lock file shared by all processes of the user
    (the standalone application and every plug-in), ending in an atomic replace: two processes saving at once
    never corrupt the file nor lose each other's entries, and a crash mid-write leaves the previous file.

    One instance serves the process (getInstance). Entries are read and saved on the message thread.
*/
class PluginGlobalSettings
{
public:
    /** One member of the settings file, with the code that reads and writes it. */
    class SubSettings
    {
    public:
        explicit SubSettings(PluginGlobalSettings& owner)
            : settings(owner)
        {
        }
        virtual ~SubSettings() = default;
        SubSettings(const SubSettings&) = delete;
        SubSettings& operator=(const SubSettings&) = delete;

        /** The member name in the file. */
        [[nodiscard]] virtual Ferrox::String getKey() const = 0;

        /** The type the member must have in the file. */
        [[nodiscard]] virtual Ferrox::Variant::Type getVariantType() const = 0;

        /** Takes the entry's content from its member. A failure leaves the content as it was. */
        [[nodiscard]] virtual Ferrox::Result readFromVariant(const Ferrox::Variant& value) = 0;

        /** Fills a Variant already made of getVariantType(). */
        [[nodiscard]] virtual Ferrox::Result writeToVariant(Ferrox::Variant& value) const = 0;

        /** Reads this entry from the file. */
        Ferrox::Result load();

        /** Writes this entry into the file, keeping every other member. A file that is not a JSON object is left
            untouched ("Error parsing global settings file"). */
        Ferrox::Result save();

    protected:
        PluginGlobalSettings& settings;
    };

    /** Indices of the entries, in registration order. */
    enum Entry
    {
        favoritePacks = 0,
        presetTable,
        presetFilterComponent,
        traceTable,
        traceFilterComponent,
        loadingAmpTraceAlertBypass,
        tracerCloseAlertBypass,
        userPresetTable,
        userPresetComponent,
        guiTheme,
        favoritePresetsTable,
        favoritePresetsFilterComponent,
        numEntries
    };

    /** How long a save waits by default for another process's save to finish. */
    static constexpr int defaultLockTimeoutMs = 5000;

    /** Registers the twelve entries on `file` and loads them. A missing file is created (with its folders) and
        filled with the defaults; a damaged one is backed up, then rewritten (see the class comment). */
    explicit PluginGlobalSettings(const Ferrox::File& file);
    ~PluginGlobalSettings();
    PluginGlobalSettings(const PluginGlobalSettings&) = delete;
    PluginGlobalSettings& operator=(const PluginGlobalSettings&) = delete;

    /** The process-wide instance on the product's settings file, made on first use. */
    [[nodiscard]] static PluginGlobalSettings& getInstance();

    [[nodiscard]] FavoritePackSettings* getFavoritePackSettings() const;
    [[nodiscard]] TableSettings* getPresetTableSettings() const;
    [[nodiscard]] BrowserFilterComponentSettings* getPresetFilterComponentSettings() const;
    [[nodiscard]] TableSettings* getTraceTableSettings() const;
    [[nodiscard]] BrowserFilterComponentSettings* getTraceFilterComponentSettings() const;
    [[nodiscard]] GlobalIntegerSettings* getLoadingAmpTraceAlertBypass() const;
    [[nodiscard]] GlobalIntegerSettings* getTracerCloseAlertBypass() const;
    [[nodiscard]] TableSettings* getUserPresetSettings() const;
    [[nodiscard]] BrowserFilterComponentSettings* getUserPresetComponentSettings() const;
    [[nodiscard]] GlobalIntegerSettings* getGuiTheme() const;
    [[nodiscard]] TableSettings* getFavoritePresetsTableSettings() const;
    [[nodiscard]] BrowserFilterComponentSettings* getFavoritePresetsFilterComponentSettings() const;

    /** The entry registered at an index, or null. */
    [[nodiscard]] SubSettings* getSubSettings(int index) const;
    [[nodiscard]] int getNumSubSettings() const noexcept { return entries.size(); }

    /** Reads every entry from the file. Each entry is read on its own: one that fails keeps its content, the
        others still load. Returns the first failure, "OK" when everything was read. */
    Ferrox::Result load();

    /** Writes every entry into the file in one replace, keeping members of other names. A file that is not a
        JSON object is backed up first and replaced. "KO" when an entry could not be written (its member stays as
        it was) or the file could not be written. */
    Ferrox::Result save();

    /** load(); when it fails, the file is backed up (unless it is empty) and save() answers. */
    Ferrox::Result loadOrSave();

    /** Copies the file to its "_OLD" sibling (Settings_OLD.json), replacing an older copy; true when there is no
        file or the copy succeeded. */
    bool backupSettingsFile();

    /** How long a save waits for the lock file before it fails without writing. */
    void setLockTimeoutMs(int timeoutMs) noexcept { lockTimeoutMs = timeoutMs; }

    [[nodiscard]] const Ferrox::File& getSettingsFile() const noexcept { return settingsFile; }
    [[nodiscard]] Ferrox::File getBackupFile() const;

private:
    friend class SubSettings;

    /** Reads and parses the file; "JSON root is not an Object" leaves `root` as parsed. */
    Ferrox::Result readRoot(Ferrox::Variant& root) const;

    /** Reads the file's entry into `entry` from an already parsed root. */
    static Ferrox::Result loadFromRoot(SubSettings& entry, const Ferrox::Variant& root);

    /** The locked read-modify-write of the file: `update` changes the root read from the file (the empty object
        for an empty file); a root that does not parse as an object is replaced only with `replaceDamaged` (after
        a backup). Nothing is written when update fails. */
    Ferrox::Result rewrite(bool replaceDamaged, const std::function<Ferrox::Result(Ferrox::Variant&)>& update);

    void add(int index, SubSettings* entry);

    template <typename T>
    [[nodiscard]] T* entryAs(int index) const
    {
        return static_cast<T*>(getSubSettings(index));
    }

    Ferrox::OwnedPointersArray<SubSettings> entries;
    Ferrox::HashMap<int, SubSettings*> index { 16, 0.75f };
    Ferrox::File settingsFile;
    std::mutex fileMutex;
    int lockTimeoutMs = defaultLockTimeoutMs;
    Ferrox::platform::FileLock fileLock;
};
