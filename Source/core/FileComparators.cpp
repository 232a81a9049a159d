#include "core/FileComparators.h"

namespace Ferrox
{
namespace
{
enum class Kind
{
    missing,
    file,
    folder
};

Kind kindOf(const File& file)
{
    if (!file.exists())
        return Kind::missing;
    return file.existsAsDirectory() ? Kind::folder : Kind::file;
}

int compareTypeThenName(const File& a, const File& b, bool withExtension)
{
    const auto kindA = kindOf(a), kindB = kindOf(b);
    if (kindA == Kind::file && kindB == Kind::folder)
        return 1;
    if (kindA == Kind::folder && kindB == Kind::file)
        return -1;
    const int order = a.getFileName(withExtension).compareIgnoreCase(b.getFileName(withExtension));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool equalTypeAndName(const File& a, const File& b, bool withExtension)
{
    const auto kindA = kindOf(a), kindB = kindOf(b);
    if ((kindA == Kind::file && kindB == Kind::folder) || (kindA == Kind::folder && kindB == Kind::file))
        return false;
    return a.getFileName(withExtension).equalsIgnoreCase(b.getFileName(withExtension));
}
} // namespace

const File::CaseInsensitiveTypeAndNameComparator& File::CaseInsensitiveTypeAndNameComparator::getInstance()
{
    static const CaseInsensitiveTypeAndNameComparator instance;
    return instance;
}

int File::CaseInsensitiveTypeAndNameComparator::compare(const File& a, const File& b) const
{
    return compareTypeThenName(a, b, true);
}

bool File::CaseInsensitiveTypeAndNameComparator::equals(const File& a, const File& b) const
{
    return equalTypeAndName(a, b, true);
}

const File::CaseInsensitiveTypeAndNameWithoutExtensionComparator&
File::CaseInsensitiveTypeAndNameWithoutExtensionComparator::getInstance()
{
    static const CaseInsensitiveTypeAndNameWithoutExtensionComparator instance;
    return instance;
}

int File::CaseInsensitiveTypeAndNameWithoutExtensionComparator::compare(const File& a, const File& b) const
{
    return compareTypeThenName(a, b, false);
}

bool File::CaseInsensitiveTypeAndNameWithoutExtensionComparator::equals(const File& a, const File& b) const
{
    return equalTypeAndName(a, b, false);
}

} // namespace Ferrox
