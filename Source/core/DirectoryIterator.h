#pragma once

#include "core/FerroxFile.h"

#include <memory>

namespace Ferrox
{
namespace platform
{
class DirectoryLister;
}

/** Lists the entries of one folder, in the order the system reports them, "." and ".." included; callers skip
    what they do not want by name or type. A folder that cannot be listed gives no entries.
    @code
    for (Ferrox::DirectoryIterator it (banksFolder); it.hasNext();)
        if (auto file = it.next(); file.getFileExtension (false) == Ferrox::String ("json"))
            load (file);
    @endcode
*/
class DirectoryIterator
{
public:
    /** Lists `fileOrFolder` when it is an existing folder, otherwise its parent folder. */
    explicit DirectoryIterator(const File& fileOrFolder);
    ~DirectoryIterator();
    DirectoryIterator(const DirectoryIterator&) = delete;
    DirectoryIterator& operator=(const DirectoryIterator&) = delete;

    [[nodiscard]] bool hasNext() const noexcept { return hasNextEntry; }

    /** The next entry; a File with a null path once the listing is exhausted. */
    [[nodiscard]] File next();

private:
    void advance();

    String folder;
    std::unique_ptr<platform::DirectoryLister> lister;
    bool hasNextEntry = false;
    String pendingPath;
};

} // namespace Ferrox
