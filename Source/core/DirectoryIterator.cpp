/*
 * Reads one entry ahead: the constructor and next() both call advance(), which stores the coming
 * entry's full path in pendingPath, so hasNext() only has to read a flag.
 */
#include "core/DirectoryIterator.h"

#include "platform/NativeFile.h"

namespace Ferrox
{

DirectoryIterator::DirectoryIterator(const File& fileOrFolder)
    : folder(fileOrFolder.existsAsDirectory() ? fileOrFolder.getFullPathName()
                                              : fileOrFolder.getParentDirectory().getFullPathName())
{
    if (folder.isNullOrEmpty())
        return;
    lister = std::make_unique<platform::DirectoryLister>(folder.toUTF8());
    advance();
}

// Defaulted here, where DirectoryLister is a complete type, since unique_ptr cannot destroy an
// incomplete one.
DirectoryIterator::~DirectoryIterator() = default;

void DirectoryIterator::advance()
{
    std::string name;
    hasNextEntry = lister != nullptr && lister->next(name);
    if (!hasNextEntry)
        return;

    const String& separator = File::getSeparatorString();
    pendingPath = (folder.endsWith(separator) ? folder : folder + separator) + String(name);
}

File DirectoryIterator::next()
{
    if (!hasNextEntry)
        return File();
    File entry(pendingPath);
    advance();
    return entry;
}

} // namespace Ferrox
