#pragma once

#include "core/AbstractComparator.h"
#include "core/FerroxFile.h"

namespace Ferrox
{

/** Orders files for display: existing folders before existing files, then by name ignoring case (with the
    extension). Paths that do not exist sort by name among the others. One stateless process-wide instance. */
class File::CaseInsensitiveTypeAndNameComparator : public AbstractComparator<File>
{
public:
    [[nodiscard]] static const CaseInsensitiveTypeAndNameComparator& getInstance();

    /** -1, 0 or 1. */
    [[nodiscard]] int compare(const File& a, const File& b) const override;
    /** False for a file against a folder, else names equal ignoring case. */
    [[nodiscard]] bool equals(const File& a, const File& b) const override;
};

/** The same ordering on names without their extensions. */
class File::CaseInsensitiveTypeAndNameWithoutExtensionComparator : public AbstractComparator<File>
{
public:
    [[nodiscard]] static const CaseInsensitiveTypeAndNameWithoutExtensionComparator& getInstance();

    [[nodiscard]] int compare(const File& a, const File& b) const override;
    [[nodiscard]] bool equals(const File& a, const File& b) const override;
};

} // namespace Ferrox
