#pragma once

#include <string>

namespace Ferrox::platform
{

/** The special folders and files that paths can name; the values are the kinds stored in path placeholders. */
enum class SpecialFolder
{
    home = 0,
    documents = 1,
    desktop = 2,
    music = 3,
    videos = 4,
    pictures = 5,
    userApplicationData = 6,
    commonApplicationData = 7,
    commonDocuments = 8,
    programs = 9,
    temp = 10,
    currentExecutableFile = 11,
    currentApplicationFile = 12,
    currentWorkingDirectory = 13,
    invokedExecutableFile = 14,
    hostApplicationPath = 15
};

/** Environment variables that redirect the per-user roots, so tests and portable installs never touch the real
    profile. A variable that is set and not empty wins; BREVANT_HOME_DIR alone moves every root of the list
    (each to a fixed sub-folder of it), so nothing escapes a redirected home. */
inline constexpr const char* homeVariable = "BREVANT_HOME_DIR";
inline constexpr const char* documentsVariable = "BREVANT_DOCUMENTS_DIR";
inline constexpr const char* userDataVariable = "BREVANT_USER_DATA_DIR";
inline constexpr const char* commonDataVariable = "BREVANT_COMMON_DATA_DIR";
inline constexpr const char* tempVariable = "BREVANT_TEMP_DIR";

/** The UTF-8 path of a special folder or file; empty when the system cannot give it.

    Windows takes the shell folders of the kinds (profile, personal, common application data ...). Elsewhere
    the all-users folders are not writable by users, so common application data is a per-user data root
    ($XDG_DATA_HOME, else ~/.local/share) and common documents is the user's documents folder. The four
    executable kinds all give the running process's executable, which inside a plug-in is the host.
*/
[[nodiscard]] std::string getSpecialFolderPath(SpecialFolder folder);

} // namespace Ferrox::platform
