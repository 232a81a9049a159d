/*
 * Keeps preset ratings in memory and in one JSON settings file per pack. The constructor reads
 * every file with the right extension from the folder, and lookups are then answered from memory
 * alone. A change goes to memory first and is then merged into the pack's file under a lock; if
 * that fails, the memory value is put back. Memory entries and file names share the key made by
 * keyOf, and a rating of 0 stands for unrated.
 */
#include "views/programs/PackRatingsStore.h"

#include "core/FileInputStream.h"
#include "core/JSON.h"
#include "core/WholeFile.h"
#include "editor/InterfaceConstants.h"
#include "framework/PluginProperties.h"
#include "framework/ProgramFiles.h"
#include "platform/FileLock.h"
#include "platform/NativeFile.h"

#include <juce_core/juce_core.h>

using Ferrox::Result;
using Ferrox::String;
using Ferrox::Variant;

namespace
{
const char* const ratingsMember = "Profile Ratings";
const char* const parseErrorMessage = "Error parsing pack settings file";

// Both members must have the right type, since readRatings takes the string and the int from an
// accepted element without testing again. A rating held as text is rejected.
bool isRatingElement(const Variant& element)
{
    if (!element.isObject())
        return false;
    const auto& members = element.getObjectReference();
    return members.getValue(InterfaceConstants::RatingProfileKey).isString() &&
           members.getValue(InterfaceConstants::RatingValueKey).isInt();
}

/** The text of a pack file; "{}" for an empty file. */
Result readText(const Ferrox::File& file, String& text)
{
    Ferrox::FileInputStream in(file);
    if (!in.getStatus().ok)
        return in.getStatus();
    // The status is checked again after reading, because a stream that opened well can still fail
    // midway and its partial text must not be parsed.
    text = in.readEntireStreamAsString();
    if (!in.getStatus().ok)
        return in.getStatus();
    // An empty file then parses as an object without ratings: loading reports the missing member,
    // while saving fills it like a new file.
    if (text.isNullOrEmpty())
        text = String("{}");
    return Result::success();
}
} // namespace

PackRatingsStore::PackRatingsStore(const Ferrox::File& settingsFolder, const String& fileExtension)
    : folder(settingsFolder)
    , extension(fileExtension)
{
    if (!folder.existsAsDirectory())
        (void)folder.createDirectory();

    const auto files = folder.toJuceFile().findChildFiles(juce::File::findFiles, false, "*");
    // Only the last extension counts, so the ".lock" files that saving creates beside the settings
    // files are passed over. Results are ignored so that one unreadable file does not keep the
    // other packs from loading.
    for (const auto& file : files)
        if (file.getFileExtension() == juce::String(".") + juce::String(extension.toUTF8()))
            (void)loadPackSettings(String(file.getFileNameWithoutExtension()));
}

PackRatingsStore& PackRatingsStore::getInstance()
{
    // Built on the first call, which therefore also reads all settings files; later calls return
    // the same object.
    static PackRatingsStore instance(PluginProperties::getInstance().getPackSettingsFolder(),
                                     PluginProperties::getInstance().getPackSettingsFileExtension());
    return instance;
}

// Pack names that give the same legal name share one file and one set of ratings. Functions taking
// a key expect this result, not the raw pack name.
String PackRatingsStore::keyOf(const String& packName) const
{
    return Ferrox::ProgramFiles::makeLegalName(packName, String("Unnamed Pack"));
}

Ferrox::File PackRatingsStore::getPackSettingsFile(const String& packName) const
{
    return folder.getChildFile(keyOf(packName) + "." + extension);
}

int PackRatingsStore::getRating(const String& packName, const String& presetName) const
{
    if (presetName.isNull())
        return 0;
    // An unknown pack, an unknown preset and an unrated preset all answer 0, and the lookup
    // creates no entry.
    const auto* pack = packs.findEntry(keyOf(packName));
    if (pack == nullptr)
        return 0;
    const auto* preset = pack->value.findEntry(presetName);
    return preset != nullptr ? preset->value : 0;
}

// Changes memory only. A rating of 0 removes the preset's entry instead of storing it, and does
// not create an entry for a pack that has none.
void PackRatingsStore::storeRating(const String& key, const String& presetName, int rating)
{
    auto* pack = packs.findEntry(key);
    if (pack == nullptr)
    {
        if (rating == 0)
            return;
        packs.put(key, Ratings {});
        pack = packs.findEntry(key);
    }
    if (rating == 0)
        pack->value.remove(presetName);
    else
        pack->value.put(presetName, rating);
}

Result PackRatingsStore::setRating(const String& packName, const String& presetName, int rating)
{
    if (presetName.isNull())
        return Result::failure(String("Supplied Variant format is not valid"));

    const auto key = keyOf(packName);
    // Must be read before storeRating overwrites it. If a change from 3 to 5 cannot be saved, the
    // 3 is stored again; a previous 0 removes the new entry.
    const int previous = getRating(packName, presetName);
    storeRating(key, presetName, rating);
    auto saved = savePresetRating(key, presetName, rating);
    if (!saved.ok)
        storeRating(key, presetName, previous);
    return saved;
}

// Merges the file into memory without clearing first, so ratings already held for presets the file
// does not list stay. Memory is untouched when any check before readRatings fails.
Result PackRatingsStore::loadPackSettings(const String& packName)
{
    const auto file = getPackSettingsFile(packName);
    if (!file.existsAsFile())
        return Result::failure(String("File doesn't exist"));

    String text;
    if (auto read = readText(file, text); !read.ok)
        return read;
    Variant root;
    if (auto parsed = Ferrox::JSON::parse(text, root); !parsed.ok)
        return parsed;
    if (!root.isObject())
        return Result::failure(String("JSON root is not an Object"));
    const auto& members = root.getObjectReference();
    if (!members.contains(String(ratingsMember)))
        return Result::failure(String("Expected Variant object not found"));
    const auto& ratings = members.getValue(String(ratingsMember));
    if (!ratings.isArray())
        return Result::failure(String("Expected Variant object type not matching"));
    return readRatings(ratings, keyOf(packName));
}

Result PackRatingsStore::readRatings(const Variant& array, const String& key)
{
    if (!array.isArray())
        return Result::failure(String("Supplied Variant object must be of type Array"));

    int index = 0;
    for (const auto& element : array.getArrayReference())
    {
        // A malformed element is logged with its position and skipped, so it costs only its own
        // rating and the call still succeeds. If a preset occurs twice, the later element wins.
        if (!isRatingElement(element))
        {
            juce::Logger::writeToLog(juce::String("Pack settings \"") + key.toUTF8() + "\": rating element " +
                                     juce::String(index) + " is not valid, skipped");
        }
        else
        {
            const auto& members = element.getObjectReference();
            const auto& profile = members.getValue(InterfaceConstants::RatingProfileKey).getStringReference();
            const int rating = members.getValue(InterfaceConstants::RatingValueKey).getInt();
            // A 0 read from a file stays as read (it reads back as 0 anyway).
            auto* pack = packs.findEntry(key);
            if (pack == nullptr)
            {
                packs.put(key, Ratings {});
                pack = packs.findEntry(key);
            }
            pack->value.put(profile, rating);
        }
        ++index;
    }
    return Result::success();
}

Result PackRatingsStore::savePresetRating(const String& key, const String& presetName, int rating)
{
    const auto file = folder.getChildFile(key + "." + extension);
    (void)folder.createDirectory();

    // The lock is on a sibling file, as the settings file may not exist yet and is replaced at the
    // end. It is taken before reading and held until return, so two processes using it cannot both
    // start from the same old content and lose one of the changes.
    Ferrox::platform::FileLock lockFile((file.getFullPathName() + ".lock").toStdString());
    const Ferrox::platform::ScopedFileLock lock(lockFile, lockTimeoutMs);
    if (lock.getError() != 0)
        return Result::failure(String("Pack settings file is locked by another process: ") +
                               String(Ferrox::platform::describeError(lock.getError())));

    Variant root(Variant::Type::object);
    if (file.existsAsFile())
    {
        String text;
        if (auto read = readText(file, text); !read.ok)
            return read;
        // An existing file that cannot be parsed ends the save here, which leaves its content as
        // it is instead of replacing it with a single rating.
        if (!Ferrox::JSON::parse(text, root).ok || !root.isObject())
            return Result::failure(String(parseErrorMessage));
    }

    auto& members = root.getObjectReference();
    // Stays an empty array when the member is absent or is not an array; in the latter case the
    // new array takes its place when the member is set below.
    Variant ratings(Variant::Type::array);
    if (members.contains(String(ratingsMember)) && members.getValue(String(ratingsMember)).isArray())
        ratings = members.getValue(String(ratingsMember));

    // Only this preset's element changes: the first one for it is updated in place (or removed for 0), later
    // duplicates are dropped, and every other element stays as the file has it.
    auto& elements = ratings.getArrayReference();
    bool written = false;
    // The index moves on only past elements that stay, since a removal shifts the next one into
    // position i. With A:3, B:4, A:5 in the file, rating A as 2 leaves A:2, B:4, and rating it 0
    // leaves only B:4.
    for (int i = 0; i < elements.size();)
    {
        const auto& element = elements[i];
        // Only the profile name is compared, so an element for this preset whose rating has the
        // wrong type is replaced as well.
        const bool isThisPreset =
            element.isObject() &&
            element.getObjectReference().getValue(InterfaceConstants::RatingProfileKey).isString() &&
            element.getObjectReference().getValue(InterfaceConstants::RatingProfileKey).getStringReference() ==
                presetName;
        if (!isThisPreset)
        {
            ++i;
            continue;
        }
        if (rating != 0 && !written)
        {
            Variant updated(Variant::Type::object);
            updated.getObjectReference().setValue(InterfaceConstants::RatingProfileKey, Variant(presetName));
            updated.getObjectReference().setValue(InterfaceConstants::RatingValueKey, Variant(rating));
            elements.set(i, updated);
            written = true;
            ++i;
        }
        else
        {
            (void)elements.removeAndReturn(i);
        }
    }
    // Reached without a match when the file had no element for the preset. For a rating of 0 there
    // is then nothing to add.
    if (rating != 0 && !written)
    {
        Variant added(Variant::Type::object);
        added.getObjectReference().setValue(InterfaceConstants::RatingProfileKey, Variant(presetName));
        added.getObjectReference().setValue(InterfaceConstants::RatingValueKey, Variant(rating));
        elements.add(added);
    }

    // What other processes stored is taken in as well.
    (void)readRatings(ratings, key);

    // Needed because a newly made array is not yet part of the root. The root is written back
    // whole, so members other than the ratings survive the save.
    members.setValue(String(ratingsMember), ratings);
    if (!Ferrox::replaceFileWithText(file, Ferrox::JSON::toString(root)).ok)
        return Result::failure(String("KO"));
    return Result::success();
}
