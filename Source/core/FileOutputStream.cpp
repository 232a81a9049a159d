#include "core/FileOutputStream.h"

#include <algorithm>
#include <cstring>

namespace Ferrox
{

FileOutputStream::FileOutputStream(const File& fileToWrite, std::int64_t size, bool mustNotExist)
    : file(fileToWrite)
    , bufferSize(std::max<std::int64_t>(0, size))
{
    if (file.getFullPathName().isNullOrEmpty())
    {
        setFailure(Result(false, String("No file to write")));
        return;
    }
    if (const int error =
            handle.open(file.getFullPathName().toUTF8(),
                        mustNotExist ? platform::NativeFile::Mode::createNew : platform::NativeFile::Mode::write);
        error != 0)
    {
        recordFailure(error, "open");
        return;
    }
    if (const int error = handle.seekToEnd(position); error != 0)
    {
        recordFailure(error, "seek in");
        (void)handle.close();
        return;
    }
    if (bufferSize > 0)
        buffer.reset(new char[(std::size_t)bufferSize]());
}

FileOutputStream::~FileOutputStream()
{
    if (handle.isOpen())
        (void)close();
}

void FileOutputStream::recordFailure(int errorCode, const char* operation)
{
    if (firstError == 0)
    {
        firstError = errorCode;
        failedOperation = operation;
    }
    setFailure(Result(false, String(platform::describeError(errorCode)) + " (" + operation + " " +
                                 file.getFullPathName() + ")"));
}

bool FileOutputStream::write(const void* data, std::int64_t count)
{
    if (!handle.isOpen())
        return false;
    if (count <= 0)
        return true;

    if (bytesInBuffer + count < bufferSize)
    {
        std::memcpy(buffer.get() + bytesInBuffer, data, (std::size_t)count);
        bytesInBuffer += count;
        position += count;
        return true;
    }

    if (!flushBuffer())
        return false;

    if (count >= bufferSize)
    {
        std::int64_t written = 0;
        const int error = handle.write(data, count, written);
        position += written;
        if (error != 0)
        {
            recordFailure(error, "write to");
            return false;
        }
        return true;
    }

    std::memcpy(buffer.get(), data, (std::size_t)count);
    bytesInBuffer = count;
    position += count;
    return true;
}

bool FileOutputStream::write(const char* text)
{
    return text == nullptr || writeString(String(text));
}

bool FileOutputStream::flushBuffer()
{
    if (bytesInBuffer == 0)
        return true;

    const auto pending = bytesInBuffer;
    bytesInBuffer = 0;
    if (!handle.isOpen())
        return false;

    std::int64_t written = 0;
    if (const int error = handle.write(buffer.get(), pending, written); error != 0)
    {
        recordFailure(error, "write to");
        return false;
    }
    return written == pending;
}

void FileOutputStream::flush()
{
    if (!flushBuffer() || !handle.isOpen())
        return;
    if (const int error = handle.flushToDisk(); error != 0)
        recordFailure(error, "flush");
}

bool FileOutputStream::setPosition(std::int64_t newPosition)
{
    if (newPosition == position)
        return true;
    if (!handle.isOpen())
        return false;

    flushBuffer();
    std::int64_t reached = 0;
    const int error = handle.seek(newPosition, reached);
    position = reached;
    if (error != 0)
    {
        recordFailure(error, "seek in");
        return false;
    }
    return position == newPosition;
}

Result FileOutputStream::truncate()
{
    if (!handle.isOpen())
        return status;
    if (!setPosition(0))
        return status;
    flush();
    if (!status.ok)
        return status;
    if (const int error = handle.truncateHere(); error != 0)
    {
        recordFailure(error, "truncate");
        return status;
    }
    return Result::success();
}

Result FileOutputStream::close()
{
    if (!handle.isOpen())
        return status;

    flush();
    if (const int error = handle.close(); error != 0)
        recordFailure(error, "close");
    return status;
}

} // namespace Ferrox
