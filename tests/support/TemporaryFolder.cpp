/*
 * Gives the test process its own home and temporary folders, and offers scoped helpers that undo
 * their changes at destruction. redirectUserFolders() creates the root and points the environment
 * variables into it, so it has to run before code reads them. Later temporary folders go under
 * that shared root, and removeTestRoot() deletes the whole tree at the end.
 */
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace Ferrox::test
{
namespace
{
std::filesystem::path& root()
{
    // Empty until redirectUserFolders() runs; other functions test for that to tell whether there
    // is a root.
    static std::filesystem::path path;
    return path;
}

void setVariable(const char* name, const std::string& value)
{
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

void setVariable(const char* name, const std::filesystem::path& value)
{
    setVariable(name, value.string());
}

void unsetVariable(const char* name)
{
#if defined(_WIN32)
    _putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

/** A new folder with a random name under `base`. */
std::filesystem::path makeUniqueFolder(const std::filesystem::path& base, const std::string& prefix)
{
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        auto candidate = base / (prefix + std::to_string(device()));
        // The call returns true only if it made a folder. A name already taken gives false and
        // another number is tried, so an existing folder is not handed out.
        if (std::filesystem::create_directories(candidate))
            return candidate;
    }
    throw std::runtime_error("cannot make a temporary folder under " + base.string());
}
} // namespace

void redirectUserFolders()
{
    root() = makeUniqueFolder(std::filesystem::temp_directory_path(), "brevant-test-");

    const auto home = root() / "home";
    for (const char* sub : { "Documents", ".config", ".local/share", ".cache" })
        std::filesystem::create_directories(home / sub);
    std::filesystem::create_directories(root() / "tmp");

    setVariable("HOME", home);
    setVariable("XDG_CONFIG_HOME", home / ".config");
    setVariable("XDG_DATA_HOME", home / ".local/share");
    setVariable("XDG_CACHE_HOME", home / ".cache");
    setVariable("BREVANT_HOME_DIR", home);
    setVariable("BREVANT_TEMP_DIR", root() / "tmp");
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* variable, const std::string& value)
    : name(variable)
{
    // The old value is copied before the variable is set, since setting it can invalidate the
    // pointer from getenv.
    const char* old = std::getenv(variable);
    hadValue = old != nullptr;
    if (hadValue)
        oldValue = old;
    setVariable(variable, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (hadValue)
        setVariable(name.c_str(), oldValue);
    else
        unsetVariable(name.c_str());
}

const std::filesystem::path& testRoot()
{
    return root();
}

void removeTestRoot()
{
    std::error_code ignored;
    // Clean-up is best effort: the error code overload reports a failed removal without throwing.
    if (!root().empty())
        std::filesystem::remove_all(root(), ignored);
}

TemporaryFolder::TemporaryFolder()
{
    const auto base = root().empty() ? std::filesystem::temp_directory_path() : root() / "tmp";
    folder = makeUniqueFolder(base, "folder-");
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string TemporaryFolder::child(const std::string& relativePath) const
{
    return (folder / relativePath).string();
}

// `bin` is declared before `path`, so the folder exists when PATH is set, and PATH is restored
// before the folder is deleted.
ScopedOpenerPath::ScopedOpenerPath(int openerStatus)
    : path("PATH", bin.path().string())
{
    if (openerStatus < 0)
        return;
    const auto opener = bin.path() / "xdg-open";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable.
    std::ofstream(opener) << "#!/bin/sh\nexit " << openerStatus << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
}

} // namespace Ferrox::test
