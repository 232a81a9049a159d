#include "core/FileInputStream.h"

#include <algorithm>

namespace Ferrox
{

FileInputStream::FileInputStream(const File& fileToRead)
    : file(fileToRead)
{
    if (file.getFullPathName().isNullOrEmpty())
        status = Result(false, String("No file to read"));
    else if (const int error = handle.open(file.getFullPathName().toUTF8(), platform::NativeFile::Mode::read);
             error != 0)
        status = Result(false, String(platform::describeError(error)) + " (open " + file.getFullPathName() + ")");
}

std::int64_t FileInputStream::read(void* destination, std::int64_t count)
{
    if (!handle.isOpen() || count <= 0)
        return 0;

    if (needsSeek)
    {
        std::int64_t reached = 0;
        if (handle.seek(position, reached) != 0 || reached != position)
            return 0;
        needsSeek = false;
    }

    std::int64_t bytesRead = 0;
    if (const int error = handle.read(destination, count, bytesRead); error != 0 && status.ok)
        status = Result(false, String(platform::describeError(error)) + " (read " + file.getFullPathName() + ")");
    position += bytesRead;
    return bytesRead;
}

bool FileInputStream::setPosition(std::int64_t newPosition)
{
    if (newPosition == position)
        return true;
    const auto clamped = std::clamp<std::int64_t>(newPosition, 0, getTotalLength());
    if (clamped != position)
    {
        position = clamped;
        needsSeek = true;
    }
    return true;
}

std::int64_t FileInputStream::getTotalLength()
{
    std::int64_t size = 0;
    if (!handle.isOpen() || handle.getSize(size) != 0)
        return 0;
    return size;
}

void FileInputStream::close()
{
    if (handle.isOpen())
        (void)handle.close();
}

} // namespace Ferrox
