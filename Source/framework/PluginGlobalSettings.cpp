/*
 * Keeps a fixed group of settings entries in one JSON file, whose root object has one member per
 * entry key. Loading parses the file once and hands each entry its member, while saving reads the
 * file again, changes the members concerned and writes the whole root back. Writes go through
 * rewrite(), which holds a mutex against other threads and a lock file against other processes.
 * The constructor registers the entries and then loads them, and if anything fails to load it
 * saves, so that missing members get written.
 */
#include "framework/PluginGlobalSettings.h"

#include "core/FileInputStream.h"
#include "core/JSON.h"
#include "core/WholeFile.h"
#include "framework/BrowserFilterComponentSettings.h"
#include "framework/FavoritePackSettings.h"
#include "framework/GlobalIntegerSettings.h"
#include "framework/PluginProperties.h"
#include "framework/TableSettings.h"

using Ferrox::File;
using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;

namespace
{
// These texts also serve as codes: load() and rewrite() compare a result's message with them to
// tell a missing file from a damaged one. Use the constants for both sides, or the comparison
// fails silently.
constexpr const char* parseErrorMessage = "Error parsing global settings file";
constexpr const char* missingFileMessage = "Global settings file does not exist";
constexpr const char* notAnObjectMessage = "JSON root is not an Object";

/** The lock file cannot be opened where the folder does not allow writing: that is no other process's doing. */
Result describeLockFailure(int error)
{
    // Only a time-out means that somebody else holds the lock. There is no default case, so
    // compilers can warn when an ErrorKind is added and not handled.
    switch (Ferrox::platform::classifyError(error))
    {
        case Ferrox::platform::ErrorKind::timedOut:
            return Result::failure(String("Global settings file is locked by another process: ") +
                                   String(Ferrox::platform::describeError(error)));
        case Ferrox::platform::ErrorKind::readOnly:
            return Result::failure(String("Global settings file cannot be written: its folder is read-only"));
        case Ferrox::platform::ErrorKind::noSpace:
            return Result::failure(String("Global settings file cannot be written: the disk is full"));
        case Ferrox::platform::ErrorKind::nameTooLong:
        case Ferrox::platform::ErrorKind::other:
            break;
    }
    return Result::failure(String("Global settings file cannot be locked: ") +
                           String(Ferrox::platform::describeError(error)));
}
} // namespace

//==============================================================================
Result PluginGlobalSettings::SubSettings::load()
{
    // Reads and parses the whole file for this one entry.
    Variant root;
    if (auto read = settings.readRoot(root); !read.ok)
        return read;
    return loadFromRoot(*this, root);
}

Result PluginGlobalSettings::SubSettings::save()
{
    // False: a damaged file makes this save fail rather than be replaced, since the new file would
    // hold this entry alone and drop the others.
    return settings.rewrite(false,
                            [this](Variant& root)
                            {
                                Variant value(getVariantType());
                                // Returning the failure ends rewrite() before it writes, so the
                                // file stays as it was.
                                if (auto written = writeToVariant(value); !written.ok)
                                    return written;
                                // Only this entry's member is replaced; the others go back as they
                                // were just read.
                                root.getObjectReference().setValue(getKey(), value);
                                return Result::success();
                            });
}

//==============================================================================
PluginGlobalSettings::PluginGlobalSettings(const File& file)
    : settingsFile(file)
    , fileLock((file.getFullPathName() + ".lock").toStdString())
{
    // A new file is empty, which readRoot() takes as an object without members. The entries then
    // find no key, load() fails and loadOrSave() writes their present values, without a backup
    // because the size is 0.
    if (!settingsFile.exists())
        (void)settingsFile.create();

    // The string is the member name in the file, so changing one leaves the stored value unread.
    // The type and index must agree with those in the matching getter below. The order here is
    // also the order of loading and saving.
    add(favoritePacks, new FavoritePackSettings(*this));
    add(presetTable, new TableSettings(*this, String("Preset Table Settings")));
    add(presetFilterComponent, new BrowserFilterComponentSettings(*this, String("Preset Filter Component Settings")));
    add(traceTable, new TableSettings(*this, String("Trace Table Settings")));
    add(traceFilterComponent, new BrowserFilterComponentSettings(*this, String("Trace Filter Component Settings")));
    add(loadingAmpTraceAlertBypass, new GlobalIntegerSettings(*this, String("Loading Amp Trace Alert Bypass")));
    add(tracerCloseAlertBypass, new GlobalIntegerSettings(*this, String("Tracer Close Alert Bypass")));
    // This key has no "Table" in it, unlike those of the other three tables.
    add(userPresetTable, new TableSettings(*this, String("User Preset Settings")));
    add(userPresetComponent, new BrowserFilterComponentSettings(*this, String("User Preset Component Settings")));
    add(guiTheme, new GlobalIntegerSettings(*this, String("GUI Theme")));
    add(favoritePresetsTable, new TableSettings(*this, String("Favorite Presets Table Settings")));
    add(favoritePresetsFilterComponent,
        new BrowserFilterComponentSettings(*this, String("Favorite Presets Filter Component Settings")));

    (void)loadOrSave();
}

PluginGlobalSettings::~PluginGlobalSettings() = default;

PluginGlobalSettings& PluginGlobalSettings::getInstance()
{
    // Constructed at the first call, once even if several threads arrive together. That call reads
    // the file and may write it, so it can take as long as the wait for the lock.
    static PluginGlobalSettings instance(PluginProperties::getInstance().getSettingsFile());
    return instance;
}

void PluginGlobalSettings::add(int entryIndex, SubSettings* entry)
{
    // The index serves look-ups by number, and the list serves loading and saving in order; an
    // entry missing from either would be unreachable or never stored.
    index.put(entryIndex, entry);
    entries.add(entry);
}

PluginGlobalSettings::SubSettings* PluginGlobalSettings::getSubSettings(int entryIndex) const
{
    auto* entry = index.findEntry(entryIndex);
    return entry != nullptr ? entry->value : nullptr;
}

// clang-format off
FavoritePackSettings* PluginGlobalSettings::getFavoritePackSettings() const { return entryAs<FavoritePackSettings>(favoritePacks); }
TableSettings* PluginGlobalSettings::getPresetTableSettings() const { return entryAs<TableSettings>(presetTable); }
BrowserFilterComponentSettings* PluginGlobalSettings::getPresetFilterComponentSettings() const { return entryAs<BrowserFilterComponentSettings>(presetFilterComponent); }
TableSettings* PluginGlobalSettings::getTraceTableSettings() const { return entryAs<TableSettings>(traceTable); }
BrowserFilterComponentSettings* PluginGlobalSettings::getTraceFilterComponentSettings() const { return entryAs<BrowserFilterComponentSettings>(traceFilterComponent); }
GlobalIntegerSettings* PluginGlobalSettings::getLoadingAmpTraceAlertBypass() const { return entryAs<GlobalIntegerSettings>(loadingAmpTraceAlertBypass); }
GlobalIntegerSettings* PluginGlobalSettings::getTracerCloseAlertBypass() const { return entryAs<GlobalIntegerSettings>(tracerCloseAlertBypass); }
TableSettings* PluginGlobalSettings::getUserPresetSettings() const { return entryAs<TableSettings>(userPresetTable); }
BrowserFilterComponentSettings* PluginGlobalSettings::getUserPresetComponentSettings() const { return entryAs<BrowserFilterComponentSettings>(userPresetComponent); }
GlobalIntegerSettings* PluginGlobalSettings::getGuiTheme() const { return entryAs<GlobalIntegerSettings>(guiTheme); }
TableSettings* PluginGlobalSettings::getFavoritePresetsTableSettings() const { return entryAs<TableSettings>(favoritePresetsTable); }
BrowserFilterComponentSettings* PluginGlobalSettings::getFavoritePresetsFilterComponentSettings() const { return entryAs<BrowserFilterComponentSettings>(favoritePresetsFilterComponent); }
// clang-format on

//==============================================================================
Result PluginGlobalSettings::readRoot(Variant& root) const
{
    // Takes no lock itself, because rewrite() calls it with fileMutex held and a std::mutex cannot
    // be locked twice by one thread.
    if (!settingsFile.existsAsFile())
        return Result::failure(String(missingFileMessage));

    Ferrox::FileInputStream in(settingsFile);
    if (!in.getStatus().ok)
        return in.getStatus();
    const String text = in.readEntireStreamAsString();
    // Checked again after reading: a read that failed could leave an empty text, which would pass
    // for a new file below and let a save write over the real contents.
    if (!in.getStatus().ok)
        return in.getStatus();

    if (text.isNullOrEmpty())
    {
        root = Variant(Variant::Type::object);
        return Result::success();
    }
    if (auto parsed = Ferrox::JSON::parse(text, root); !parsed.ok)
        return parsed;
    // Valid JSON such as [1, 2] is still refused, since members are looked up by key.
    if (!root.isObject())
        return Result::failure(String(notAnObjectMessage));
    return Result::success();
}

Result PluginGlobalSettings::loadFromRoot(SubSettings& entry, const Variant& root)
{
    if (!root.isObject())
        return Result::failure(String(notAnObjectMessage));
    const auto& members = root.getObjectReference();
    // The entry is not touched until the key and the type have been checked, so a failure up to
    // there leaves its present value.
    if (!members.contains(entry.getKey()))
        return Result::failure(String("Expected Variant object not found"));
    const auto& value = members.getValue(entry.getKey());
    if (value.getType() != entry.getVariantType())
        return Result::failure(String("Expected Variant object type not matching"));
    return entry.readFromVariant(value);
}

Result PluginGlobalSettings::load()
{
    Variant root;
    if (auto read = readRoot(root); !read.ok)
    {
        // These two messages pass through unchanged; other read failures are reported as one parse
        // error.
        if (read.message == String(missingFileMessage) || read.message == String(notAnObjectMessage))
            return read;
        // The file exists but its text does not parse (or cannot be read).
        return Result::failure(String(parseErrorMessage));
    }

    Result first = Result::success();
    // A failing entry does not stop the others. If the second and the fifth fail, the rest are
    // loaded and the second's failure is returned.
    for (auto* entry : entries)
        if (auto loaded = loadFromRoot(*entry, root); !loaded.ok && first.ok)
            first = loaded;
    return first;
}

Result PluginGlobalSettings::save()
{
    bool allWritten = true;
    // True: a damaged file may be replaced here, after a backup, because all the entries are
    // written.
    auto written = rewrite(true,
                           [this, &allWritten](Variant& root)
                           {
                               for (auto* entry : entries)
                               {
                                   Variant value(entry->getVariantType());
                                   // An entry that cannot be written keeps the member read from
                                   // the file, if there is one. The rest are still saved, and the
                                   // result is then a failure without a message.
                                   if (entry->writeToVariant(value).ok)
                                       root.getObjectReference().setValue(entry->getKey(), value);
                                   else
                                       allWritten = false;
                               }
                               return Result::success();
                           });
    if (!written.ok)
        return written;
    return allWritten ? Result::success() : Result::failure();
}

Result PluginGlobalSettings::loadOrSave()
{
    // One missing key is enough to fail, so a file that lacks an entry is completed by the save.
    // Entries that did load write back what they read.
    auto loaded = load();
    if (loaded.ok)
        return loaded;

    // What is in the file now is kept before the rewrite: a damaged file may still hold the user's settings.
    if (settingsFile.getSize() > 0)
        (void)backupSettingsFile();
    return save();
}

File PluginGlobalSettings::getBackupFile() const
{
    // For example "settings.json" gives "settings_OLD.json" in the same folder. There is one such
    // file, so a new backup replaces the last.
    return settingsFile.getSiblingFile(settingsFile.getFileName(false) + "_OLD" + settingsFile.getFileExtension());
}

bool PluginGlobalSettings::backupSettingsFile()
{
    // Nothing to keep counts as success, so a caller may go on to write.
    if (!settingsFile.exists())
        return true;

    Ferrox::HeapBlock<unsigned char> bytes;
    // Copied as raw bytes without parsing, so that a damaged file is kept exactly as it is.
    if (!Ferrox::readFileToMemoryBlock(settingsFile.toJuceFile(), bytes))
        return false;
    return Ferrox::replaceFileWithData(getBackupFile(), bytes.getData(), bytes.getCapacity()).ok;
}

Result PluginGlobalSettings::rewrite(bool replaceDamaged, const std::function<Result(Variant&)>& update)
{
    // Taken before the lock file, so threads of this process queue here. Both are held until the
    // function returns, past the final write. `update` runs under them and must not call save(),
    // which would lock the mutex again.
    const std::lock_guard<std::mutex> guard(fileMutex);
    // The lock file lives beside the settings: a deleted folder would otherwise fail every save from now on.
    (void)settingsFile.getParentDirectory().createDirectory();
    const Ferrox::platform::ScopedFileLock lock(fileLock, lockTimeoutMs);
    if (const int error = lock.getError(); error != 0)
        return describeLockFailure(error);

    // Read afresh under the lock, not from memory, so that members written meanwhile by another
    // process are kept.
    Variant root;
    if (auto read = readRoot(root); read.message == String(missingFileMessage))
    {
        // Deleted since start-up: written anew rather than never again.
        root = Variant(Variant::Type::object);
    }
    else if (!read.ok)
    {
        if (!replaceDamaged)
            return Result::failure(String(parseErrorMessage));
        // Without a backup the damaged file is left alone and the save fails.
        if (!backupSettingsFile())
            return Result::failure(String("Could not back up the damaged global settings file"));
        root = Variant(Variant::Type::object);
    }

    if (auto updated = update(root); !updated.ok)
        return updated;

    // Reached only when `update` succeeded, so a failed update changes nothing in the settings
    // file.
    return Ferrox::replaceFileWithText(settingsFile, Ferrox::JSON::toString(root));
}
