#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxResult.h"
#include "core/HeapBlock.h"
#include "core/OutputStream.h"
#include "core/OwnedPointersArray.h"

#include <cstdint>
#include <functional>

struct zip;

namespace Ferrox
{

/** A zip archive read from memory: its entries and their contents.

    The archive keeps its own copy of the bytes. Bytes that are not a readable archive give no entries. Every
    entry's sizes are checked before anything is allocated: a stored entry must be as long as its data, a
    deflated one no longer than deflate can expand its data, and none longer than maxEntrySize; an entry whose
    data or checksum does not match fails without writing anything.

    Extraction to disk refuses absolute names, drive names and ".." segments, so an archive can only write
    inside the folder it is extracted to.
    @code
    Ferrox::ZipFile zip (downloadedBytes);
    if (auto* entry = zip.getEntry (Ferrox::String ("index.bvidx")))
    {
        Ferrox::HeapBlock<unsigned char> index;
        Ferrox::MemoryOutputStream out (index);
        if (zip.uncompressEntry ((int) entry->index, out).ok)
            ...
    }
    @endcode
*/
class ZipFile
{
public:
    /** One file record of the archive's central directory. */
    struct Entry
    {
        ZipFile* owner = nullptr;
        /** Index in the central directory. */
        std::uint32_t index = 0;
        /** The stored name (UTF-8, normalised); folders end in '/'. */
        String name;
        String comment;
        std::uint64_t uncompressedSize = 0;
        std::uint64_t compressedSize = 0;
        std::uint32_t crc32 = 0;
        /** 0 stored, 8 deflate. */
        std::uint16_t method = 0;
        /** Modification time in seconds since 1970. */
        std::int64_t time = 0;
    };

    /** The largest entry that is extracted (1 GiB). */
    static constexpr std::uint64_t maxEntrySize = std::uint64_t(1) << 30;

    explicit ZipFile(const HeapBlock<unsigned char>& archiveBytes);
    virtual ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    /** "IN_MEMORY_FILE": archives are only read from memory. */
    [[nodiscard]] const String& getFileName() const noexcept { return fileName; }

    [[nodiscard]] int getNumEntries() const noexcept { return entries.size(); }

    /** The entry at a position of the list (0 <= index < getNumEntries()). */
    [[nodiscard]] Entry* getEntry(int index) const;

    /** The first entry whose name equals `name` exactly (case-sensitive), or null. */
    [[nodiscard]] Entry* getEntry(const String& name) const;

    /** Writes the contents of the entry with central-directory index `index` to `destination` in one write.
        Fails with (false, "KO") for an unknown index, a folder or encrypted entry, an unsupported method, sizes
        that the data cannot hold, or damaged data; nothing is written then. */
    Result uncompressEntry(int index, OutputStream& destination);

    /** Writes one entry below `folder` (making the folders it needs); a folder entry makes the folder. The
        entry is streamed to a temporary sibling and replaces a file that is there in one step only once its size
        and checksum matched, so a damaged entry leaves the old file as it was. An entry whose existing parent
        folder resolves outside `folder` (through a link) is refused. Other failures read "Cannot extract
        \"<entry name>\": " and the reason in words (damaged data, sizes that do not match, a file standing where
        its folder goes, ...), without the folder's path. */
    Result extractEntry(int index, const File& folder);

    /** Extracts every entry below `folder`, after checking that every name is safe; stops at the first failure. */
    Result extractAll(const File& folder);

    /** True for a relative name without "..", drive or absolute parts, which stays inside any folder, and
        without control characters. */
    [[nodiscard]] static bool isSafeEntryName(const String& name);

    /** Why an entry of that (safe) name cannot be made below `folder` for its length alone: "its name is too
        long" when one of its names is longer than the system takes, "its path is too long" when the whole path
        is; null when neither. Such a name is harmless, only too long. */
    [[nodiscard]] static const char* describeLengthProblem(const String& name, const File& folder);

    /** True when `target` lies below `folder` by its path and the deepest folder of its path that exists
        resolves (links followed) inside `folder` too. */
    [[nodiscard]] static bool staysInsideFolder(const File& target, const File& folder);

private:
    /** Checks an entry's sizes, then hands its contents to `sink` piece by piece and checks its checksum at the
        end; the sink answers false to stop. */
    Result readEntry(int index, const std::function<bool(const char*, std::size_t)>& sink);

    String fileName { "IN_MEMORY_FILE" };
    OwnedPointersArray<Entry> entries { 16 };
    HeapBlock<unsigned char> bytes;
    zip* archive = nullptr;
};

} // namespace Ferrox
