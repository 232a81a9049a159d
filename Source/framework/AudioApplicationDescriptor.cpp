/*
 * Looks the folder up at each call, so a configured folder missing on disk yields to the default
 * until it appears.
 */
#include "framework/AudioApplicationDescriptor.h"

namespace Ferrox
{

File AudioApplicationDescriptor::getProgramBanksFolder() const
{
    if (!programBanksFolder.isNullOrEmpty())
        if (const File folder(programBanksFolder); folder.existsAsDirectory())
            return folder;

    static const File defaultFolder(String("${documents}/") + getCompany() + "/" + getName() + "/Banks");
    return defaultFolder;
}

} // namespace Ferrox
