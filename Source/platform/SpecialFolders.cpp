/*
 * Turns a folder kind into a path by trying sources in turn: an environment variable, a fixed
 * place inside a redirected home, then the system's own answer through JUCE. The switch in
 * getSpecialFolderPath() decides which of these steps a kind gets. An empty string means "not
 * found here" throughout, and that is what sends a lookup on to its next source. No result is
 * kept, so a changed variable takes effect at the next call.
 */
#include "platform/SpecialFolders.h"

#include "platform/NativeFile.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace Ferrox::platform
{
namespace
{
std::string fromEnvironment(const char* name)
{
    // The value is copied at once because a later change to the environment may invalidate the
    // pointer. Unset and set-but-empty both come out as the empty string.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string fromJuce(juce::File::SpecialLocationType type)
{
    return juce::File::getSpecialLocation(type).getFullPathName().toStdString();
}

std::string join(const std::string& folder, const char* child)
{
    // An unknown folder must stay empty: adding the child anyway would turn a failed lookup into a
    // path at the root or in the working directory.
    if (folder.empty())
        return {};
    // With '/' as separator, "/t" and "/t/" both give "/t/Music" for the child "Music".
    std::string path = folder;
    if (path.back() != pathStyle.separator)
        path += pathStyle.separator;
    return path + child;
}

// Where each per-user root lies inside a redirected home.
#if defined(_WIN32)
constexpr const char* documentsInHome = "Documents";
constexpr const char* userDataInHome = "AppData\\Roaming";
constexpr const char* commonDataInHome = "ProgramData";
#else
constexpr const char* documentsInHome = "Documents";
constexpr const char* userDataInHome = ".config";
constexpr const char* commonDataInHome = ".local/share";
#endif

/** A redirected root: its own variable, else the fixed place inside a redirected home, else empty. */
std::string redirected(const char* variable, const char* childOfHome)
{
    if (auto value = fromEnvironment(variable); !value.empty())
        return value;
    if (auto home = fromEnvironment(homeVariable); !home.empty() && childOfHome != nullptr)
        return join(home, childOfHome);
    return {};
}

std::string commonApplicationData()
{
    // The redirected home is asked before XDG_DATA_HOME, since that variable may point into the
    // real profile.
    if (auto value = redirected(commonDataVariable, commonDataInHome); !value.empty())
        return value;
#if defined(_WIN32)
    return fromJuce(juce::File::commonApplicationDataDirectory);
#else
    // The all-users folder (/opt) is not writable here: use the per-user data root.
    if (auto xdg = fromEnvironment("XDG_DATA_HOME"); !xdg.empty())
        return xdg;
    return join(fromJuce(juce::File::userHomeDirectory), ".local/share");
#endif
}

std::string documents()
{
    if (auto value = redirected(documentsVariable, documentsInHome); !value.empty())
        return value;
    return fromJuce(juce::File::userDocumentsDirectory);
}
} // namespace

std::string getSpecialFolderPath(SpecialFolder folder)
{
    // Read once, so the test for a redirected home and the join in the lambda see the same value.
    const auto home = fromEnvironment(homeVariable);
    const auto inHomeOr = [&home](const char* child, juce::File::SpecialLocationType type)
    { return home.empty() ? fromJuce(type) : join(home, child); };

    // There is no default: a number outside the enumerators, such as 16 cast from a stored kind,
    // falls through to the empty result at the end.
    switch (folder)
    {
        case SpecialFolder::home:
            return home.empty() ? fromJuce(juce::File::userHomeDirectory) : home;
        case SpecialFolder::documents:
            return documents();
        case SpecialFolder::desktop:
            return inHomeOr("Desktop", juce::File::userDesktopDirectory);
        case SpecialFolder::music:
            return inHomeOr("Music", juce::File::userMusicDirectory);
        case SpecialFolder::videos:
            return inHomeOr("Videos", juce::File::userMoviesDirectory);
        case SpecialFolder::pictures:
            return inHomeOr("Pictures", juce::File::userPicturesDirectory);
        case SpecialFolder::userApplicationData:
            if (auto value = redirected(userDataVariable, userDataInHome); !value.empty())
                return value;
            return fromJuce(juce::File::userApplicationDataDirectory);
        case SpecialFolder::commonApplicationData:
            return commonApplicationData();
        case SpecialFolder::commonDocuments:
#if defined(_WIN32)
            // Here only the home variable redirects; elsewhere this kind follows documents() and
            // so its own variable as well.
            if (home.empty())
                return fromJuce(juce::File::commonDocumentsDirectory);
            return join(home, "Public Documents");
#else
            return documents();
#endif
        case SpecialFolder::programs:
            return fromJuce(juce::File::globalApplicationsDirectory);
        case SpecialFolder::temp:
            if (auto value = fromEnvironment(tempVariable); !value.empty())
                return value;
            return fromJuce(juce::File::tempDirectory);
        case SpecialFolder::currentWorkingDirectory:
            return getCurrentWorkingDirectory();
        case SpecialFolder::currentExecutableFile:
        case SpecialFolder::currentApplicationFile:
        case SpecialFolder::invokedExecutableFile:
        case SpecialFolder::hostApplicationPath:
            // The process's own executable, which inside a plug-in is the host program.
            return fromJuce(juce::File::hostApplicationPath);
    }
    return {};
}

} // namespace Ferrox::platform
