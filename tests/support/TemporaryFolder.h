#pragma once

#include <filesystem>
#include <string>

namespace Ferrox::test
{

/** A fresh, empty folder under the process's test root, deleted with everything in it at destruction. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return folder; }

    /** The UTF-8 path of a child (which need not exist). */
    [[nodiscard]] std::string child(const std::string& relativePath) const;

private:
    std::filesystem::path folder;
};

/** Sets an environment variable for its lifetime and restores the old value (or its absence) afterwards. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const std::string& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name;
    std::string oldValue;
    bool hadValue;
};

/** For its lifetime, PATH is one folder that holds no program (`openerStatus` below 0) or only an `xdg-open` that
    ends with `openerStatus` (3: it finds no program for the file): a machine where no program shows a file. */
class ScopedOpenerPath
{
public:
    explicit ScopedOpenerPath(int openerStatus);

private:
    TemporaryFolder bin;
    ScopedEnvironmentVariable path;
};

/** Points every per-user root of the product (and HOME and the XDG folders) at a new temporary folder, so no
    test touches the real profile. The test main calls it once before any test runs. */
void redirectUserFolders();

/** The root made by redirectUserFolders(). */
[[nodiscard]] const std::filesystem::path& testRoot();

/** Removes the root made by redirectUserFolders(). */
void removeTestRoot();

} // namespace Ferrox::test
