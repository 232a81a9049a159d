#include "core/AtomicFileOutputStream.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <ctime>
#include <string>

namespace Ferrox
{
namespace
{
/** A save that stopped midway (a crash, a kill) leaves its temporary behind. One whose writer's lock is free
    and which has not changed for this long is such a leftover; the delay also covers the moment between a
    writer's creating its temporary and locking it. */
constexpr std::int64_t abandonedAfterSeconds = 60;

/** The target's name as temporaries carry it, cut (on a character boundary) so that ".name.<16 digits>.tmp"
    stays within the system's limit for a name: a target of a long but legal name can still be replaced. */
String namePart(const File& target)
{
    constexpr std::size_t decorationBytes = 1 + 1 + 16 + 4;
    auto name = target.getFileName().toStdString();
    if (const auto limit = (std::size_t)platform::maximumNameBytes - decorationBytes; name.size() > limit)
    {
        auto cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return String(name);
}

/** The temporary every save of `target` tries first, so that the next save finds what a killed one left. */
File usualTemporary(const File& target)
{
    return target.getSiblingFile(String(".") + namePart(target) + ".tmp");
}

/** The temporary of a save that runs while another writes the usual one. */
File spareTemporary(const File& target)
{
    const auto suffix = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()).paddedLeft('0', 16);
    return target.getSiblingFile(String(".") + namePart(target) + "." + String(suffix) + ".tmp");
}

/** Deletes `temporary` when it is a leftover: unchanged for abandonedAfterSeconds and no writer holds its
    lock. True when it was deleted. */
bool removeIfAbandoned(const File& temporary)
{
    const auto path = temporary.getFullPathName();
    const auto attributes = platform::getAttributes(path.toUTF8());
    if (!attributes.exists || attributes.isDirectory ||
        (std::int64_t)std::time(nullptr) - attributes.modifiedSeconds < abandonedAfterSeconds)
        return false;

    platform::NativeFile probe;
    if (probe.open(path.toUTF8(), platform::NativeFile::Mode::read) != 0 || probe.tryLock() != 0)
        return false;
    return platform::deleteFile(path.toUTF8()) == 0;
}

/** Whether `name` is a temporary that a save of `target` makes: ".name.tmp" or ".name.<16 hex digits>.tmp". */
bool isTemporaryName(const std::string& name, const std::string& usual)
{
    if (name == usual)
        return true;
    // The usual name less its ".tmp", a dot and 16 digits, then ".tmp".
    const auto stem = usual.substr(0, usual.size() - 4);
    constexpr std::size_t digits = 16;
    if (name.size() != stem.size() + 1 + digits + 4 || name.compare(0, stem.size(), stem) != 0 ||
        name[stem.size()] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    return std::all_of(name.begin() + (std::ptrdiff_t)stem.size() + 1, name.end() - 4,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

/** Deletes every temporary of `target` that a killed save left (see removeIfAbandoned), whichever name it has:
    a spare-named one is never tried again, so only this sweep finds it. */
void removeAbandonedTemporaries(const File& target)
{
    const auto usual = usualTemporary(target).getFileName().toStdString();
    const auto folder = target.getParentDirectory();
    platform::DirectoryLister lister(folder.getFullPathName().toUTF8());
    for (std::string name; lister.next(name);)
        if (isTemporaryName(name, usual))
            (void)removeIfAbandoned(folder.getChildFile(String(name)));
}

/** Opens `temporary` for a save, locked so that no other save takes it for a leftover. */
std::unique_ptr<FileOutputStream> openLocked(const File& temporary, std::int64_t bufferSize)
{
    auto stream = std::make_unique<FileOutputStream>(temporary, bufferSize, true);
    if (stream->getStatus().ok)
        (void)stream->tryLock();
    return stream;
}
} // namespace

AtomicFileOutputStream::AtomicFileOutputStream(const File& targetFile, std::int64_t bufferSize)
    : target(targetFile)
{
    if (target.getFullPathName().isNullOrEmpty())
    {
        setFailure(Result(false, String("No file to write")));
        finished = true;
        return;
    }
    if (target.existsAsDirectory())
    {
        setFailure(Result(false, String("Cannot replace a directory with a file: ") +
                                     abbreviateForMessage(target.getFullPathName())));
        finished = true;
        return;
    }

    // A link stays a link: the bytes go to the file it names, with the temporary beside that file.
    destination = File(String(platform::resolveLinks(target.getFullPathName().toUTF8())));
    const auto destinationPath = destination.getFullPathName();
    if (platform::getAttributes(destinationPath.toUTF8()).exists)
    {
        // Renaming over a file its owner made read-only would succeed in a writable folder: refused as a
        // read-only folder refuses the temporary.
        if (const int error = platform::checkWritable(destinationPath.toUTF8()); error != 0)
        {
            recordError(error);
            setFailure(describeFailure(error, "open"));
            finished = true;
            return;
        }
        // Only a file that was saved before can have temporaries left, and a first save needs no listing: so
        // writing N new files into one folder (a bank converted into presets) stays linear.
        removeAbandonedTemporaries(destination);
    }

    temporary = usualTemporary(destination);
    stream = openLocked(temporary, bufferSize);
    if (stream->getErrorCode() != 0 && platform::getAttributes(temporary.getFullPathName().toUTF8()).exists)
    {
        stream = removeIfAbandoned(temporary) ? openLocked(temporary, bufferSize) : nullptr;
        if (stream == nullptr || !stream->getStatus().ok)
        {
            temporary = spareTemporary(destination);
            stream = openLocked(temporary, bufferSize);
        }
    }
    if (!stream->getStatus().ok)
    {
        takeFailureOf(*stream);
        stream.reset();
        finished = true;
    }
}

AtomicFileOutputStream::~AtomicFileOutputStream()
{
    if (!finished)
        discard();
}

bool AtomicFileOutputStream::write(const void* data, std::int64_t count)
{
    if (finished || stream == nullptr)
        return false;
    const bool written = stream->write(data, count);
    if (!stream->getStatus().ok)
        takeFailureOf(*stream);
    return written;
}

void AtomicFileOutputStream::flush()
{
    if (finished || stream == nullptr)
        return;
    stream->flush();
    if (!stream->getStatus().ok)
        takeFailureOf(*stream);
}

std::int64_t AtomicFileOutputStream::getPosition()
{
    return stream != nullptr ? stream->getPosition() : 0;
}

bool AtomicFileOutputStream::setPosition(std::int64_t position)
{
    return !finished && stream != nullptr && stream->setPosition(position);
}

Result AtomicFileOutputStream::close()
{
    if (finished)
        return status;

    if (auto closed = stream->close(); !closed.ok)
    {
        takeFailureOf(*stream);
        discard();
        return status;
    }
    if (!status.ok)
    {
        discard();
        return status;
    }

    // A replaced file keeps its access rights.
    const auto destinationPath = destination.getFullPathName();
    if (platform::getAttributes(destinationPath.toUTF8()).exists)
        (void)platform::copyPermissions(destinationPath.toUTF8(), temporary.getFullPathName().toUTF8());

    if (const int error = platform::replaceFile(temporary.getFullPathName().toUTF8(), destinationPath.toUTF8());
        error != 0)
    {
        recordError(error);
        setFailure(describeFailure(error, "replace"));
        discard();
        return status;
    }

    platform::syncDirectory(destination.getParentDirectory().getFullPathName().toUTF8());
    stream.reset();
    finished = true;
    return status;
}

Result AtomicFileOutputStream::describeFailure(int errorCode, const char* operation) const
{
    return Result(false, String(platform::describeError(errorCode)) + " (" + operation + " " +
                             abbreviateForMessage(target.getFullPathName()) + ")");
}

void AtomicFileOutputStream::takeFailureOf(const FileOutputStream& failed)
{
    recordError(failed.getErrorCode());
    // The stream's own text names the hidden temporary, which means nothing to the user.
    setFailure(failed.getErrorCode() != 0 ? describeFailure(failed.getErrorCode(), failed.getFailedOperation())
                                          : failed.getStatus());
}

void AtomicFileOutputStream::recordError(int errorCode) noexcept
{
    if (firstError == 0)
        firstError = errorCode;
}

void AtomicFileOutputStream::discard()
{
    if (stream != nullptr)
        (void)stream->close();
    stream.reset();
    if (!temporary.getFullPathName().isNullOrEmpty())
        (void)temporary.deleteFile();
    finished = true;
}

} // namespace Ferrox
