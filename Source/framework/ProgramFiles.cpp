/*
 * Moves program banks between disk and the aggregator in two layouts: one JSON file per bank, or
 * one folder per bank with one JSON file per program. Both loaders walk a sorted folder, skip what
 * they cannot read, add each bank without selecting it, and finish by choosing the current bank.
 * Saving turns bank and program names into legal folder and file names, and loading takes the
 * names on disk as the true ones. The converter reads the first layout and writes the second,
 * numbering names that are already taken. Bank files have their programs counted in the raw text
 * before the JSON is parsed.
 */
#include "framework/ProgramFiles.h"

#include "core/DirectoryIterator.h"
#include "core/FileInputStream.h"
#include "core/JSON.h"
#include "core/WholeFile.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace Ferrox::ProgramFiles
{
namespace
{
// Asks for the file's extension with or without its dot, whichever form the caller used, so
// ".json" and "json" both match "a.json".
bool extensionMatches(const File& file, const String& extension)
{
    return file.getFileExtension(extension.startsWithChar('.')) == extension;
}

String withDot(const String& extension)
{
    return extension.startsWithChar('.') ? extension : String(".") + extension;
}

/** File::CaseInsensitiveTypeAndNameComparator's order (folders first, then names ignoring case), with each
    entry's type read and name folded once rather than for every comparison. */
void sortByTypeAndName(std::vector<File>& files)
{
    struct Key
    {
        // True for whatever is not a directory.
        bool isFile;
        String folded;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        keys.push_back({ !files[i].existsAsDirectory(), files[i].getFileName().toLowerCase(), i });
    // When the types differ, a comes first exactly if b is the file, which puts folders in front.
    // The sort is stable, so names that differ by case only keep their listing order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b)
                     { return a.isFile != b.isFile ? b.isFile : a.folded.compare(b.folded) < 0; });

    std::vector<File> sorted;
    sorted.reserve(files.size());
    for (const auto& key : keys)
        sorted.push_back(files[key.index]);
    files.swap(sorted);
}

/** The folder's entries without "." and "..", sorted or in listing order. */
std::vector<File> listFolder(const File& folder, bool sorted)
{
    std::vector<File> files;
    for (DirectoryIterator it(folder); it.hasNext();)
    {
        const File file = it.next();
        const String name = file.getFileName();
        if (file.getFullPathName().isNullOrEmpty() || name == String(".") || name == String(".."))
            continue;
        files.push_back(file);
    }
    if (sorted)
        sortByTypeAndName(files);
    return files;
}

/** Parses a file of at most maxBytes; a bigger one is skipped before anything is allocated for it. */
bool readJSONFile(const File& file, Variant& root, std::int64_t maxBytes)
{
    FileInputStream in(file);
    // The length is tested before reading; a file of exactly maxBytes is still accepted.
    if (!in.getStatus().ok || in.getTotalLength() > maxBytes)
        return false;
    const String text = in.readEntireStreamAsString();
    root = Variant(Variant::Type::object);
    // The status is asked again because a read can fail after a successful open, and a cut-off
    // text must not count as loaded.
    return in.getStatus().ok && JSON::parse(text, root).ok;
}

/** The entries of the root object's last "Programs" array (the one a parse keeps), found by a scan that builds
    nothing; text that is not JSON answers some count and then fails to parse. */
std::int64_t programEntriesOf(const String& text)
{
    const char* at = text.toUTF8();
    const char* const end = at + text.getNumBytes(false);
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Expects `at` on the opening quote and leaves it behind the closing one, or at the end when
    // the string is not closed. A backslash takes the next character with it, so \" does not end
    // the string. The returned view points into the text, with escapes left as written.
    const auto skipString = [&]() -> std::string_view
    {
        const char* start = ++at;
        while (at < end && *at != '"')
            at += (*at == '\\' && at + 1 < end) ? 2 : 1;
        const std::string_view content(start, std::size_t(std::min(at, end) - start));
        if (at < end)
            ++at;
        return content;
    };

    // Depth is 0 outside the root, 1 among the root object's names and 2 among the entries of its
    // "Programs" array. Brackets and commas inside strings never reach these counters, because
    // skipString() steps over them.
    std::int64_t depth = 0;
    std::int64_t countingDepth = -1; // the depth inside the "Programs" array being counted, or -1
    std::int64_t entries = 0;
    std::int64_t last = 0;
    bool sawEntry = false;
    while (at < end)
    {
        const char c = *at;
        if (c == '"')
        {
            // Read before skipString() moves on. At depth 1 this may be a name or a value; the
            // search for ':' below tells them apart, so { "Name" : "Programs" } starts no count.
            const bool isRootName = depth == 1 && countingDepth < 0;
            const auto content = skipString();
            // A string directly in the array is an entry; one inside a program object lies deeper
            // and is not counted here.
            if (depth == countingDepth)
                sawEntry = true;
            if (!isRootName || content != "Programs")
                continue;
            while (at < end && isSpace(*at))
                ++at;
            if (at >= end || *at != ':')
                continue;
            ++at;
            while (at < end && isSpace(*at))
                ++at;
            // The '[' is not consumed: the next round sees it and raises depth to countingDepth. A
            // repeated "Programs" starts again from zero, and one whose value is not an array sets
            // the result to 0, since the last one counts.
            if (at < end && *at == '[')
            {
                countingDepth = depth + 1;
                entries = 0;
                sawEntry = false;
            }
            else
                last = 0;
            continue;
        }
        if (c == '{' || c == '[')
        {
            if (depth == countingDepth)
                sawEntry = true;
            ++depth;
        }
        else if (c == '}' || c == ']')
        {
            // Tested before depth is lowered, so this is the bracket that closes the array itself.
            // Entries are the commas plus one, unless nothing was seen: [{},{}] has one comma at
            // this depth and gives 2, while [] gives 0 and not 1.
            if (depth == countingDepth)
            {
                last = sawEntry ? entries + 1 : 0;
                countingDepth = -1;
            }
            --depth;
        }
        else if (c == ',' && depth == countingDepth)
            ++entries;
        else if (depth == countingDepth && !isSpace(c))
            sawEntry = true;
        ++at;
    }
    return last;
}

/** readJSONFile() of a bank file, refusing at once, with ProgramBank's text, one of more programs than a bank
    holds: the parsed document would cost about ten times the text before the bank could count them. */
Result readBankFile(const File& file, Variant& root)
{
    // Too large, unopened and broken-off files share one message. Only the program limit has a
    // text of its own, and loadProgramBanks() recognises it by how it begins, so the message must
    // keep tooManyProgramsMessage in front.
    FileInputStream in(file);
    if (!in.getStatus().ok || in.getTotalLength() > maxBankFileBytes)
        return Result::failure("not readable");
    const String text = in.readEntireStreamAsString();
    if (!in.getStatus().ok)
        return Result::failure("not readable");
    if (const auto entries = programEntriesOf(text); entries > ProgramBank::maximumPrograms)
        return Result::failure(String(ProgramBank::tooManyProgramsMessage) + " (" + String(int(entries)) +
                               ", at most " + String(ProgramBank::maximumPrograms) + ").");
    root = Variant(Variant::Type::object);
    if (const auto parsed = JSON::parse(text, root); !parsed.ok)
        return parsed;
    return Result::success();
}

// Runs after loading, so that a bank is current even when the folder was missing or empty: without
// a bank of the wanted name, a new "Default" bank is put in the list and selected.
void chooseCurrentBank(ProgramBankAggregator& aggregator, const String& defaultBankName, const Program& templateProgram)
{
    const int index = aggregator.indexOfProgramBank(defaultBankName);
    if (index < 0)
        aggregator.addOrReplaceProgramBank(
            ProgramBank(String("Default"), templateProgram, aggregator.getApplicationDescriptor()), true);
    else
        aggregator.setCurrentProgramBankIndex(index);
}

bool isReservedDeviceName(const juce::String& name)
{
    static const juce::StringArray reserved { "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                              "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                              "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    // Windows reserves the device names with any extension too ("NUL.txt").
    return reserved.contains(name.upToFirstOccurrenceOf(".", false, false).trimEnd(), true);
}

/** Names taken in one folder, compared ignoring case so that no two files differ by case only. */
class FolderNames
{
public:
    // Subfolders are recorded as well as files, since a file cannot take the name of a folder
    // beside it.
    explicit FolderNames(const File& folder)
    {
        for (const auto& file : listFolder(folder, false))
            taken.insert(file.getFileName().toJuceString().toLowerCase());
    }

    /** `baseName` + suffix, or `baseName` + " 2" + suffix, " 3" ..., whichever is free; marks it taken. */
    juce::String claim(const juce::String& baseName, const juce::String& suffix)
    {
        // With "Lead.json" and "LEAD 2.json" present, claiming "Lead" tries "Lead.json", then
        // "Lead 2.json", and returns "Lead 3.json". Recording the result keeps later claims away
        // from it even before the file is written.
        juce::String candidate = baseName + suffix;
        for (int n = 2; taken.count(candidate.toLowerCase()) != 0; ++n)
            candidate = baseName + " " + juce::String(n) + suffix;
        taken.insert(candidate.toLowerCase());
        return candidate;
    }

private:
    std::set<juce::String> taken;
};

File childInside(const File& folder, const String& legalName)
{
    const File child = folder.getChildFile(legalName);
    // A legal name has no separator, so this holds; the check keeps the rule if the naming ever changes.
    jassert(child.getParentDirectory() == folder);
    // An empty File stands for refusal; callers test for an empty path before they use the result.
    return child.getParentDirectory() == folder ? child : File();
}
} // namespace

//==============================================================================
String makeLegalName(const String& name, const String& fallback)
{
    juce::String legal = name.toJuceString().trim();
    juce::String printable;
    for (auto c : legal)
        if (c >= 0x20 && c != 0x7f)
            printable += juce::String::charToString(c);
    // Control characters are already gone here. This removes path separators and other characters
    // that file names may not hold, which can leave nothing at all.
    legal = juce::File::createLegalFileName(printable);
    // Leading dots go because loadProgramFiles() passes over folders that start with one, so such
    // a bank would not come back. Trailing dots and spaces go because Windows drops them:
    // "..Live." becomes "Live".
    legal = legal.trimCharactersAtStart(".").trimEnd().trimCharactersAtEnd(". ");
    // The fallback is returned unchecked, so callers must pass a name that is legal already.
    if (legal.isEmpty())
        return fallback;
    if (isReservedDeviceName(legal))
    {
        // The device name is the part before the first dot, so the mark goes there: "NUL.txt_" would still be NUL.
        const int dot = legal.indexOfChar('.');
        // For "NUL.txt" the dot is at 3, the device is "NUL" and the result is "NUL_.txt"; plain
        // "CON" becomes "CON_".
        const juce::String device = (dot < 0 ? legal : legal.substring(0, dot)).trimEnd();
        legal = device + "_" + legal.substring(device.length());
    }
    return String::fromJuceString(legal);
}

// Only works out the path, presetsFolder/bank/program plus extension, and creates nothing. It
// looks for no free name, so the same two names lead to the same file and a repeated save replaces
// it. Either level being refused gives an empty File.
File getProgramFile(const File& presetsFolder, const String& bankName, const String& programName,
                    const String& extension)
{
    const String untitled("Untitled");
    const File bankFolder = childInside(presetsFolder, makeLegalName(bankName, untitled));
    if (bankFolder.getFullPathName().isNullOrEmpty())
        return {};
    return childInside(bankFolder, makeLegalName(programName, untitled) + withDot(extension));
}

Result saveProgramFile(const Program& program, const File& presetsFolder, const String& extension)
{
    const File target = getProgramFile(presetsFolder, program.getBankName(), program.getName(), extension);
    if (target.getFullPathName().isNullOrEmpty())
        return Result::failure(String("No legal file for program ") + program.getName());

    // The JSON is written from the program as it stands, with its own names, even where the file
    // name had to be altered. The next loadProgramFiles() then takes the name from the file.
    Variant object(Variant::Type::object);
    program.writeToJSON(object);
    return replaceFileWithText(target, JSON::toString(object));
}

//==============================================================================
void loadProgramBanks(ProgramBankAggregator& aggregator, const File& folder, const String& extension,
                      const String& defaultBankName, const Program& templateProgram, UnknownMetadataHandler* handler)
{
    const auto& descriptor = aggregator.getApplicationDescriptor();
    // A missing folder is not an error: the loading is skipped and a current bank is still chosen
    // below.
    if (folder.existsAsDirectory())
    {
        // The sorted order sets the order of the banks. It also decides between files holding the
        // same bank name: the later one replaces the earlier one in its place.
        for (const auto& file : listFolder(folder, true))
        {
            if (!file.existsAsFile() || !extensionMatches(file, extension))
                continue;
            // Each file is read into a fresh bank, so one that fails halfway leaves the aggregator
            // untouched.
            ProgramBank scratch(String("Default"), templateProgram, descriptor);
            {
                // The parsed file goes before the bank is copied: the two would be the peak of the load.
                Variant root;
                const auto fileRead = readBankFile(file, root);
                // A bank over the program limit is reported to the user; files that cannot be read
                // or parsed are passed over silently just below.
                if (!fileRead.ok && fileRead.message.startsWith(ProgramBank::tooManyProgramsMessage))
                {
                    std::cout << "Skipped bank file '" << file.getFullPathName().toUTF8()
                              << "': " << fileRead.message.toUTF8() << std::endl;
                    continue;
                }
                if (!fileRead.ok)
                    continue;
                if (const auto read = scratch.readFromJSON(root, handler); !read.ok)
                {
                    std::cout << "Skipped bank file '" << file.getFullPathName().toUTF8()
                              << "': " << read.message.toUTF8() << std::endl;
                    continue;
                }
            }
            scratch.sortPrograms();
            // Passing false still makes the first bank current when there was none;
            // chooseCurrentBank() settles the final choice.
            aggregator.addOrReplaceProgramBank(std::move(scratch), false);
        }
    }
    chooseCurrentBank(aggregator, defaultBankName, templateProgram);
}

// Folder and file names win over the names stored in the JSON, so renaming on disk renames the
// bank or program. The corrections are made in memory only; no file is rewritten here.
void loadProgramFiles(ProgramBankAggregator& aggregator, const File& folder, const String& extension,
                      const String& defaultBankName, const Program& templateProgram, UnknownMetadataHandler* handler)
{
    const auto& descriptor = aggregator.getApplicationDescriptor();
    if (folder.existsAsDirectory())
    {
        for (const auto& bankFolder : listFolder(folder, true))
        {
            const String folderName = bankFolder.getFileName();
            if (!bankFolder.existsAsDirectory() || bankFolder.isHidden() || folderName.startsWithChar('.'))
                continue;

            const String bankName = bankFolder.getFileName(false);
            // This bank is added to the aggregator even if no file below can be loaded, so an
            // empty folder still becomes a bank.
            ProgramBank bank(folderName, templateProgram, descriptor);
            std::vector<std::unique_ptr<Program>> programs;
            std::vector<int> fileVersions;

            for (const auto& file : listFolder(bankFolder, true))
            {
                if (!file.existsAsFile() || !extensionMatches(file, extension))
                    continue;
                auto loaded = std::make_unique<Program>(templateProgram);
                auto& program = *loaded;
                Variant root;
                // One unreadable, oversized or malformed file is skipped without a message, and
                // the rest of the folder still loads.
                if (!readJSONFile(file, root, maxProgramFileBytes) || !program.readFromJSON(root, handler).ok)
                    continue;

                const String fileName = file.getFileName(false);
                if (!(program.getName() == fileName))
                {
                    std::cout << "Loaded program file '" << fileName.toUTF8() << "' with mismatched name '"
                              << program.getName().toUTF8() << "'. Correcting... " << std::endl;
                    program.setName(fileName);
                }
                if (!(program.getBankName() == bankName))
                {
                    std::cout << "Loaded program file from folder '" << bankName.toUTF8()
                              << "' with mismatched bank name '" << program.getBankName().toUTF8()
                              << "'. Correcting... " << std::endl;
                    program.setBankName(bankName);
                }
                // Pushed together with the program, and only after a successful read, so that
                // fileVersions[i] belongs to programs[i].
                fileVersions.push_back(program.getVersion());
                programs.push_back(std::move(loaded));
            }

            // A later file of a name (ignoring case) replaces the earlier one, as adding them one by one would.
            const auto indices = bank.addOrReplacePrograms(std::move(programs));
            // Must come before sortPrograms(), because the indices refer to the unsorted
            // positions. If two files ended up at one index, the later version is set last and
            // stays, matching the program that was kept.
            for (std::size_t i = 0; i < indices.size(); ++i)
                bank.getProgram(indices[i])->setBank(bankName, fileVersions[i]);
            bank.sortPrograms();

            // The programs move into the list (a copy would hold them twice) and take the stored bank's name,
            // which a bank replaced in place keeps; each keeps its file's version.
            const int stored = aggregator.addOrReplaceProgramBank(std::move(bank), false);
            // For folders "Rock" and "rock" on a case-sensitive disk, the bank stored first keeps
            // its name, and the programs of the second are renamed to it here.
            if (auto* storedBank = aggregator.getProgramBank(stored))
                for (int i = 0; i < storedBank->getNumPrograms(); ++i)
                    storedBank->getProgram(i)->setBank(storedBank->getName(), storedBank->getProgram(i)->getVersion());
        }
    }
    chooseCurrentBank(aggregator, defaultBankName, templateProgram);
}

// True means that nothing failed to be written: a missing old folder counts as done, and
// unreadable bank files are skipped. False stops at the first folder or file that cannot be
// created and leaves what was already written. The old files are not touched, and a second run
// adds numbered copies beside those of the first.
bool convertBankFilesToProgramFiles(const File& oldFolder, const String& bankExtension, const File& programsFolder,
                                    const String& programExtension, const Program& templateProgram,
                                    const ApplicationDescriptor& descriptor, UnknownMetadataHandler* handler)
{
    if (!oldFolder.exists())
        return true;

    for (const auto& file : listFolder(oldFolder, false))
    {
        if (!file.existsAsFile() || !extensionMatches(file, bankExtension))
            continue;
        ProgramBank bank(String("Default"), templateProgram, descriptor);
        Variant root;
        if (!readBankFile(file, root).ok || !bank.readFromJSON(root, handler).ok)
            continue;

        // Two old banks whose names become equal share one folder; their files still never overwrite.
        const String legalBank = bank.getName() == String("Default")
                                     ? String("User Presets 1")
                                     : makeLegalName(bank.getName(), String("User Presets 1"));
        // A bank named exactly "Default" goes to "User Presets 1", as does one whose name has no
        // legal characters; "default" in lower case keeps its name.
        const File bankFolder = childInside(programsFolder, legalBank);
        if (bankFolder.getFullPathName().isNullOrEmpty())
            return false;
        // A failed creation is ignored when the folder is there anyway, for example because an
        // earlier bank uses the same one.
        if (auto made = bankFolder.createDirectory(); !made.ok && !bankFolder.existsAsDirectory())
        {
            std::cout << "Error creating program folder '" << bankFolder.getFullPathName().toUTF8()
                      << "': " << made.message.toUTF8() << std::endl;
            return false;
        }
        // Built for each bank after its folder exists, so it also knows the files written by an
        // earlier bank that shares the folder.
        FolderNames programNames(bankFolder);

        for (int i = 0; i < bank.getNumPrograms(); ++i)
        {
            Program copy(*bank.getProgram(i));
            const String legalProgram = copy.getName() == String("Default")
                                            ? String("User Preset 1")
                                            : makeLegalName(copy.getName(), String("User Preset 1"));
            const juce::String fileName =
                programNames.claim(legalProgram.toJuceString(), withDot(programExtension).toJuceString());
            // Takes the name back from the claimed file name so that it includes any number: "Lead
            // 2.json" loses the five characters of ".json" and the program is called "Lead 2".
            const String programName = String::fromJuceString(
                fileName.dropLastCharacters((int)withDot(programExtension).toJuceString().length()));

            // Both names are set to match the folder and file, so that loadProgramFiles() finds
            // nothing to correct.
            copy.setBankName(legalBank);
            copy.setName(programName);
            Variant object(Variant::Type::object);
            copy.writeToJSON(object);

            const File target = childInside(bankFolder, String::fromJuceString(fileName));
            // The first failed write ends the whole conversion, including the remaining banks.
            if (target.getFullPathName().isNullOrEmpty() || !replaceFileWithText(target, JSON::toString(object)).ok)
            {
                std::cout << "Error creating program file '" << target.getFullPathName().toUTF8()
                          << "' - quitting process." << std::endl;
                return false;
            }
            std::cout << "Created program file: " << target.getFullPathName().toUTF8() << std::endl;
        }
    }
    return true;
}

} // namespace Ferrox::ProgramFiles
