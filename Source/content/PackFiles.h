#pragma once

#include "core/CSVReader.h"
#include "framework/ProgramBank.h"

#include <juce_core/juce_core.h>

/** The files of a profile pack and the layout of their contents.

    A pack is a set of siblings sharing one base name, the pack name: the pack file ("bvt", a program bank as
    JSON, possibly wrapped in a one-entry zip archive), its picture ("bvpn", else "bvp"), its info file ("bvi",
    ";;"-separated attributes) and its optional index ("bvidx", one ';'-separated row per preset).
    Everything here is a pure function of its inputs. @anyThread
*/
namespace PackFiles
{

/** The largest pack file or unwrapped entry that is read (256 MiB): a bigger one is refused, not allocated. */
inline constexpr std::int64_t maxPackBytes = std::int64_t(256) << 20;

/** The largest info file that is read (1 MiB); a bigger one reads as empty. */
inline constexpr std::int64_t maxInfoBytes = std::int64_t(1) << 20;

/** The attributes of a pack's info file, with the defaults of fields the file leaves out. */
struct PackInfo
{
    juce::String artist { "TBA" };
    bool ampPack = false;
    juce::String releaseDate { "2020-01-01" };
    int packVersion = 100;
    juce::String requiredVersion { "2.3.6" };
    /** Without carriage returns and line feeds. */
    juce::String author;
    juce::String caption;
    juce::String description;
};

/** The pack name of a pack file: its file name up to the last '.'. */
[[nodiscard]] juce::String getPackName(const juce::File& packFile);

/** The sibling of a pack file with another extension (given with or without its dot). */
[[nodiscard]] juce::File getSibling(const juce::File& packFile, const juce::String& extension);

/** The picture of a pack: the "bvpn" sibling, else the "bvp" one; a non-existent file when neither exists. */
[[nodiscard]] juce::File getImageFile(const juce::File& packFile);

/** Reads an info text. Fields are split at ";;"; leading separators are skipped and a run of separators counts
    as one, so no field is empty. The pack named exactly "SLDANO SL100" has no pack-type field and is an amp
    pack. A text that yields no field at all is the artist as it is. */
[[nodiscard]] PackInfo parsePackInfo(const juce::String& text, const juce::String& packName);

/** parsePackInfo() of an info file, read as outside text (Ferrox::readOutsideText, at most maxInfoBytes). */
[[nodiscard]] PackInfo readPackInfo(const juce::File& infoFile, const juce::String& packName);

/** Compares dotted version numbers part by part as integers ("2.10.0" is newer than "2.7.4"); missing parts
    count as 0, text after a part's digits is ignored. Negative, zero or positive like strcmp. */
[[nodiscard]] int compareVersions(const juce::String& a, const juce::String& b);

/** True when a pack requires a product newer than `productVersion`. */
[[nodiscard]] bool needsNewerProduct(const juce::String& requiredVersion, const juce::String& productVersion);

/** When the bytes are a zip archive with exactly one entry, replaces them with that entry's contents; any other
    bytes are kept. Fails, keeping the bytes, when the entry is bigger than maxPackBytes or damaged. */
[[nodiscard]] Ferrox::Result unwrapSingleEntry(juce::MemoryBlock& bytes);

/** Reads a pack file's bytes (after unwrapping) into `bank`, which the caller built on the manager's template
    program and descriptor. Fails when the first byte is not '{', the JSON is not valid or the bank reader
    refuses it (its own message, e.g. "Application name doesn't match."). */
[[nodiscard]] Ferrox::Result readPackBank(juce::MemoryBlock bytes, Ferrox::ProgramBank& bank);

/** Reads an index file with ';' as separator. "index file does not exist" when it is missing; the reader's
    message ("Number of values mismatch at line: N") when rows differ in length. */
[[nodiscard]] Ferrox::Result readPackIndex(const juce::File& indexFile, Ferrox::CSVReader& index);

} // namespace PackFiles
