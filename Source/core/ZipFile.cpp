/*
 * Opens a zip archive held in memory, lists its entries and writes their contents to a stream or
 * below a folder. The constructor copies the bytes, opens them through libzip and fills the entry
 * list. uncompressEntry and extractEntry both get their data from readEntry, which checks the
 * sizes before reading and the checksum after, and passes the pieces to a sink. The first collects
 * them and writes once; the second streams them to an atomic file, after checking the name, its
 * length and where links lead. extractAll runs extractEntry over the list.
 */
#include "core/ZipFile.h"

#include "core/AtomicFileOutputStream.h"
#include "platform/NativeFile.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace Ferrox
{
namespace
{
/** Deflate expands at most 1032:1 (RFC 1951 blocks of 258-byte matches); the slack covers tiny entries. */
constexpr std::uint64_t maxDeflateRatio = 1032;
constexpr std::uint64_t deflateSlack = 1024;
/** Entries are read in pieces of this size. */
constexpr std::size_t chunkSize = 64 * 1024;

Result failed()
{
    return Result(false, String("KO"));
}

// The length is passed along because libzip gives comments as a pointer and a count, and null when
// an entry has none.
String rawText(const char* text, std::size_t length)
{
    return text != nullptr ? String(std::string(text, length)) : String::empty;
}

// Going through u8string makes the path class take the bytes as UTF-8; a plain std::string would
// be read in the system's narrow encoding, which on Windows is often another one.
std::filesystem::path pathOf(const String& text)
{
    const std::string utf8 = text.toStdString();
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

/** The reason an entry could not be written, from the system's error. */
const char* describeWriteFailure(int errorCode)
{
    switch (platform::classifyError(errorCode))
    {
        case platform::ErrorKind::nameTooLong:
            return "its name is too long";
        case platform::ErrorKind::noSpace:
            return "the disk is full";
        case platform::ErrorKind::readOnly:
            return "its folder is read-only";
        case platform::ErrorKind::timedOut:
        case platform::ErrorKind::other:
            break;
    }
    return "it cannot be written";
}

Result unsafeName(const String& name)
{
    return Result(false, String("Unsafe entry name in archive: ") + abbreviateForMessage(name));
}

/** True when `path` or one of its folders up to `root` is a file (not a folder): nothing can be made below it. */
bool hasFileOnPath(const File& path, const File& root)
{
    // Climbs from the deepest folder. With root /x/pack and path /x/pack/a/b it tests b, then a,
    // and stops when the path is no longer than the root, which is tested last.
    for (File at = path; at.getFullPathName().length() > root.getFullPathName().length(); at = at.getParentDirectory())
        if (at.existsAsFile())
            return true;
    return root.existsAsFile();
}

// Lets a unique_ptr close the entry on each early return of readEntry.
struct FileCloser
{
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};
} // namespace

// Each early return leaves `archive` null and the list empty, which the destructor and readEntry
// both allow for.
ZipFile::ZipFile(const HeapBlock<unsigned char>& archiveBytes)
{
    // libzip reads the buffer lazily, so the archive keeps its own copy.
    bytes.replaceWith(archiveBytes.getData(), archiveBytes.getCapacity());
    if (bytes.getCapacity() == 0)
        return;

    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: `bytes` owns it and must stay unchanged while the
    // archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes.getData(), (zip_uint64_t)bytes.getCapacity(), 0, &error);
    if (source == nullptr)
    {
        zip_error_fini(&error);
        return;
    }

    // ZIP_CHECKCONS makes libzip refuse an archive whose headers contradict each other. On success
    // the archive takes over the source, so it is freed by hand only on failure.
    archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive == nullptr)
    {
        zip_source_free(source);
        return;
    }

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, (zip_uint64_t)i, ZIP_FL_ENC_RAW, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0)
            continue;

        auto entry = std::make_unique<Entry>();
        entry->owner = this;
        // The libzip index is stored because skipped records shift the list: if record 2 has no
        // name, list position 2 holds record 3. Reading and extracting take this index, not the
        // position.
        entry->index = (std::uint32_t)i;
        entry->name = String(stat.name);
        zip_uint32_t commentLength = 0;
        const char* comment = zip_file_get_comment(archive, (zip_uint64_t)i, &commentLength, ZIP_FL_ENC_RAW);
        entry->comment = rawText(comment, commentLength);
        // Fields the archive does not record become 0 here. readEntry asks libzip again and
        // refuses an entry without sizes or method, so such a 0 is not taken for a real size.
        entry->uncompressedSize = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
        entry->compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
        entry->crc32 = (stat.valid & ZIP_STAT_CRC) != 0 ? stat.crc : 0;
        entry->method = (stat.valid & ZIP_STAT_COMP_METHOD) != 0 ? stat.comp_method : 0;
        entry->time = (stat.valid & ZIP_STAT_MTIME) != 0 ? (std::int64_t)stat.mtime : 0;
        entries.add(entry.release());
    }
}

ZipFile::~ZipFile()
{
    // Discarding closes the archive without writing, and happens before the members go, so the
    // buffer outlives its reader.
    if (archive != nullptr)
        zip_discard(archive);
}

ZipFile::Entry* ZipFile::getEntry(int index) const
{
    // Takes a list position, which can differ from Entry::index.
    return index >= 0 && index < entries.size() ? entries.getReference(index) : nullptr;
}

ZipFile::Entry* ZipFile::getEntry(const String& name) const
{
    for (auto* entry : entries)
        if (entry->name == name)
            return entry;
    return nullptr;
}

Result ZipFile::readEntry(int index, const std::function<bool(const char*, std::size_t)>& sink)
{
    if (archive == nullptr || index < 0 || index >= zip_get_num_entries(archive, 0))
        return Result::failure("it is not in the archive");

    zip_stat_t stat;
    zip_stat_init(&stat);
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if (zip_stat_index(archive, (zip_uint64_t)index, 0, &stat) != 0 || (stat.valid & needed) != needed)
        return Result::failure("its sizes are not recorded");

    // Sizes come from the archive: check them against its data before reading anything.
    const std::uint64_t size = stat.size;
    // The clamp is for the message only: a stated size above the signed 64-bit maximum would
    // otherwise print as negative.
    if (size > maxEntrySize)
        return Result::failure(String("it is ") + describeTooLarge((std::int64_t)std::min<std::uint64_t>(
                                                                       size, std::numeric_limits<std::int64_t>::max()),
                                                                   (std::int64_t)maxEntrySize));
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE)
        return Result::failure("its compression method is not supported");
    // A stored entry must match its data exactly. For a deflated one, 100 bytes of data allow at
    // most 100 * 1032 + 1024 = 104224 bytes of contents.
    if (stat.comp_size > (std::uint64_t)bytes.getCapacity() ||
        (stat.comp_method == ZIP_CM_STORE ? size != stat.comp_size
                                          : size > stat.comp_size * maxDeflateRatio + deflateSlack))
        return Result::failure("its sizes do not match its data");

    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, (zip_uint64_t)index, 0));
    if (file == nullptr)
        return Result::failure("it cannot be opened (it may be encrypted)");

    std::unique_ptr<char[]> chunk(new (std::nothrow) char[chunkSize]);
    if (chunk == nullptr)
        return Result::failure("there is no memory to read it");
    std::uint64_t total = 0;
    while (total < size)
    {
        // Never asks for more than the stated size: 150000 bytes arrive in pieces of at most
        // 65536, 65536 and 18928. A read may return less, so the loop counts what really came.
        const zip_int64_t n = zip_fread(file.get(), chunk.get(), std::min<std::uint64_t>(chunkSize, size - total));
        if (n < 0)
            return Result::failure("its data is damaged");
        // An early end is not reported here; the total then falls short of the size and the last
        // check fails.
        if (n == 0)
            break;
        total += (std::uint64_t)n;
        if (!sink(chunk.get(), (std::size_t)n))
            return Result::failure("it cannot be written");
    }
    // Reading on to the end makes libzip compare the checksum; the data must end exactly there.
    char probe = 0;
    // The probe must return 0. A 1 means more data than stated, and a negative value an error such
    // as a wrong checksum. An empty entry skips the loop and is still probed.
    if (total != size || zip_fread(file.get(), &probe, 1) != 0)
        return Result::failure("its data is damaged");
    return Result::success();
}

Result ZipFile::uncompressEntry(int index, OutputStream& destination)
{
    // The entry is checked whole before the destination sees a byte, so a damaged one writes nothing.
    std::string contents;
    const Entry* entry = nullptr;
    for (const auto* candidate : entries)
        if ((int)candidate->index == index)
            entry = candidate;
    auto collect = [&contents, entry](const char* data, std::size_t count)
    {
        // Running out of memory becomes a false for readEntry, so it ends as a failed result and
        // not as an exception.
        try
        {
            // Called only after the sizes checked out, so the stated size is a safe reservation.
            if (contents.empty() && entry != nullptr)
                contents.reserve((std::size_t)entry->uncompressedSize);
            contents.append(data, count);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    };
    // The reason readEntry gives is dropped; callers of this method see only "KO".
    if (auto read = readEntry(index, collect); !read.ok)
        return failed();

    if (!destination.write(contents.data(), (std::int64_t)contents.size()))
        return destination.getStatus().ok ? failed() : destination.getStatus();
    return destination.getStatus();
}

// Refuses a colon anywhere, not only after a drive letter. The cast to unsigned char matters:
// where char is signed, the bytes of non-ASCII UTF-8 letters would be negative and count as
// control characters.
bool ZipFile::isSafeEntryName(const String& name)
{
    if (name.isNullOrEmpty() || name.startsWithChar('/') || name.startsWithChar('\\') || name.containsChar(':'))
        return false;
    // Entry names become the names the browsers show: no control characters (see withoutControlCharacters).
    if (const auto bytes = name.toStdString();
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;

    // Every segment between separators of either kind must not climb.
    const std::string text = name.toStdString();
    std::size_t start = 0;
    for (;;)
    {
        const auto end = text.find_first_of("/\\", start);
        // Compares the whole segment, so "a/../b" is refused while "a..b" and "..." pass.
        if (text.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

const char* ZipFile::describeLengthProblem(const String& name, const File& folder)
{
    const std::string text = name.toStdString();
    for (std::size_t start = 0; start <= text.size();)
    {
        // With no separator left, `end` becomes the text's size and `start` then passes it, which
        // ends the loop. Lengths are counted in bytes, so a name with accented letters reaches the
        // limit sooner.
        const auto end = std::min(text.find_first_of("/\\", start), text.size());
        if (end - start > (std::size_t)platform::maximumNameBytes)
            return "its name is too long";
        start = end + 1;
    }
    if (folder.getChildFile(name).getFullPathName().getNumBytes() > platform::maximumPathBytes)
        return "its path is too long";
    return nullptr;
}

bool ZipFile::staysInsideFolder(const File& target, const File& folder)
{
    namespace fs = std::filesystem;
    const String& base = folder.getFullPathName();
    // The added separator keeps /x/pack2/a from counting as inside /x/pack.
    if (base.isNullOrEmpty() || !target.getFullPathName().startsWith(base + File::getSeparatorString()))
        return false;

    // Folders that already exist may be links: both paths are compared with their existing parts resolved.
    std::error_code error;
    const fs::path root = fs::weakly_canonical(pathOf(base), error);
    if (error)
        return false;
    const fs::path parent =
        fs::weakly_canonical(pathOf(target.getFullPathName()).parent_path(), error);
    if (error)
        return false;
    // Compares folder by folder; the target is inside when all parts of the root were matched. If
    // /x/pack/sub is a link to /y, the parent resolves to /y, the match stops early and the answer
    // is false.
    const auto ends = std::mismatch(root.begin(), root.end(), parent.begin(), parent.end());
    return ends.first == root.end();
}

Result ZipFile::extractEntry(int index, const File& folder)
{
    const Entry* entry = nullptr;
    // Searches by libzip index, since the list may have gaps against it.
    for (const auto* candidate : entries)
        if ((int)candidate->index == index)
            entry = candidate;
    if (entry == nullptr)
        return failed();
    if (!isSafeEntryName(entry->name))
        return unsafeName(entry->name);

    // Failures name the entry, never the folder's path: the texts reach the user.
    const auto cannotExtract = [entry](const char* reason)
    { return Result(false, String("Cannot extract \"") + abbreviateForMessage(entry->name) + "\": " + reason); };
    if (const char* tooLong = describeLengthProblem(entry->name, folder))
        return cannotExtract(tooLong);

    const File target = folder.getChildFile(entry->name);
    // Must come before any folder is made, or createDirectory could follow a link and create
    // folders elsewhere.
    if (!staysInsideFolder(target, folder))
        return Result(false, String("Entry leaves the target folder: ") + abbreviateForMessage(entry->name));

    const bool isFolder = entry->name.endsWithChar('/');
    const File entryFolder = isFolder ? target : target.getParentDirectory();

    if (!entryFolder.createDirectory().ok)
        return cannotExtract(hasFileOnPath(entryFolder, folder) ? "a file of that name stands where its folder goes"
                                                                : "its folder cannot be made");
    // A folder entry is done once its folder exists; data stored with it is not read.
    if (isFolder)
        return Result::success();
    if (target.existsAsDirectory())
        return cannotExtract("a folder of that name is in its place");

    // Streamed through a temporary sibling: the target appears only once the whole entry checked out.
    AtomicFileOutputStream out(target);
    // A non-zero stream error means the disk stopped the work, and its reason is more exact than
    // readEntry's general "it cannot be written". Otherwise the fault lies in the archive and
    // readEntry's own words are used.
    if (auto result = readEntry(index, [&out](const char* data, std::size_t count)
                                { return out.write(data, (std::int64_t)count); });
        !result.ok)
        return cannotExtract(out.getErrorCode() != 0 ? describeWriteFailure(out.getErrorCode())
                                                     : result.message.toUTF8());
    if (!out.close().ok)
        return cannotExtract(describeWriteFailure(out.getErrorCode()));
    return Result::success();
}

Result ZipFile::extractAll(const File& folder)
{
    // All names are checked before the first write, so one unsafe name at the end of the list
    // stops the whole extraction with nothing made.
    for (const auto* entry : entries)
        if (!isSafeEntryName(entry->name))
            return unsafeName(entry->name);

    if (!folder.createDirectory().ok)
        return Result::failure("The folder to extract into cannot be made");

    // A failure here does not undo earlier entries: those already extracted stay on disk.
    for (const auto* entry : entries)
        if (auto result = extractEntry((int)entry->index, folder); !result.ok)
            return result;
    return Result::success();
}

} // namespace Ferrox
