#include "core/AtomicFileOutputStream.h"

#include <juce_core/juce_core.h>

namespace Ferrox
{
namespace
{
File makeTemporarySibling(const File& target)
{
    const auto suffix = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    return target.getSiblingFile(String(".") + target.getFileName() + "." + String(suffix) + ".tmp");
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
        setFailure(Result(false, String("Cannot replace a directory with a file: ") + target.getFullPathName()));
        finished = true;
        return;
    }

    temporary = makeTemporarySibling(target);
    stream = std::make_unique<FileOutputStream>(temporary, bufferSize, true);
    if (!stream->getStatus().ok)
    {
        setFailure(stream->getStatus());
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
        setFailure(stream->getStatus());
    return written;
}

void AtomicFileOutputStream::flush()
{
    if (finished || stream == nullptr)
        return;
    stream->flush();
    if (!stream->getStatus().ok)
        setFailure(stream->getStatus());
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
        setFailure(closed);
        discard();
        return status;
    }
    if (!status.ok)
    {
        discard();
        return status;
    }

    if (const int error =
            platform::replaceFile(temporary.getFullPathName().toUTF8(), target.getFullPathName().toUTF8());
        error != 0)
    {
        setFailure(
            Result(false, String(platform::describeError(error)) + " (replace " + target.getFullPathName() + ")"));
        discard();
        return status;
    }

    platform::syncDirectory(target.getParentDirectory().getFullPathName().toUTF8());
    stream.reset();
    finished = true;
    return status;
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
