#pragma once

#include "core/FerroxResult.h"
#include "core/FerroxString.h"

#include <cstdint>

namespace juce
{
class File;
}

namespace Ferrox
{

/** A path to a file or folder, resolved and normalised when it is made.

    A text may begin with a placeholder for a special folder ("${documents}", "${temp}" ... see
    getSpecialLocationKind), which is replaced by that folder of the running system, so stored paths stay valid
    across users and machines. The path is then put in the platform's normal form: its own separator ('\' on
    Windows, '/' elsewhere, the other one accepted on input), absolute against the current folder, and without
    a trailing separator. Names compare ignoring case on Windows and exactly elsewhere.

    Every per-user root can be redirected by environment variables (see platform/SpecialFolders.h).

    A File is a value and may be used on any thread; relative texts resolve against the process's current
    folder at the moment of construction.
    @code
    Ferrox::File settings ("${documents}/Qorvane/Brevant/Settings.json");
    if (auto result = settings.getParentDirectory().createDirectory(); ! result.ok)
        std::cout << result.message << std::endl;
    @endcode
*/
class File
{
public:
    /** Special-location kinds, as named by the placeholders. */
    enum SpecialLocation
    {
        userHomeDirectory = 0,              ///< "${home}"
        userDocumentsDirectory = 1,         ///< "${documents}"
        userDesktopDirectory = 2,           ///< "${desktop}"
        userMusicDirectory = 3,             ///< "${music}"
        userVideosDirectory = 4,            ///< "${videos}"
        userPicturesDirectory = 5,          ///< "${pictures}"
        userApplicationDataDirectory = 6,   ///< "${user_application_data}"
        commonApplicationDataDirectory = 7, ///< "${common_application_data}"
        commonDocumentsDirectory = 8,       ///< no placeholder
        programsDirectory = 9,              ///< "${programs}"
        tempDirectory = 10,                 ///< "${temp}"
        currentExecutableFile = 11,         ///< "${current_executable_file}"
        currentApplicationFile = 12,        ///< "${current_application_file}"
        currentWorkingDirectory = 13,       ///< "${current_working_directory}"
        invokedExecutableFile = 14,         ///< "${invoked_executable_file}"
        hostApplicationPath = 15            ///< "${host_application_path}"
    };

    /** A File with a null path, which equals nothing. */
    File() noexcept = default;

    /** Resolves a leading placeholder, then normalises. A placeholder that names no known folder, or a folder
        the system cannot give, makes the empty path (whatever follows it), so such a path never points
        somewhere unintended. */
    File(const String& text);
    File(const char* utf8Text)
        : File(String(utf8Text))
    {
    }

    /** The folder or file of a kind; a null path for a kind outside 0-15 or a folder the system cannot give. */
    [[nodiscard]] static File getSpecialLocation(int kind);

    /** The kind whose placeholder equals `placeholder` exactly, or -1. */
    [[nodiscard]] static int getSpecialLocationKind(const String& placeholder);

    [[nodiscard]] static File getCurrentWorkingDirectory();

    /** True when the text needs no current folder to resolve (see FilePath::isAbsolute). */
    [[nodiscard]] static bool isAbsolutePath(const String& text);

    /** The platform's separator as text. */
    [[nodiscard]] static const String& getSeparatorString();

    //==============================================================================
    [[nodiscard]] const String& getFullPathName() const noexcept { return path; }

    [[nodiscard]] File getParentDirectory() const;
    /** The path under this one; "./" and "../" steps at the start are resolved, an absolute text is taken
        as it is. */
    [[nodiscard]] File getChildFile(const String& relativePath) const;
    [[nodiscard]] File getSiblingFile(const String& name) const;

    /** The text after the last separator; a null path gives "<null>". */
    [[nodiscard]] String getFileName(bool withExtension = true) const;
    /** ".txt" (or "txt"), or empty when the name has no dot. */
    [[nodiscard]] String getFileExtension(bool withDot = true) const;

    /** Same file by the platform's rules; false when either path is null. */
    [[nodiscard]] bool operator==(const File& other) const;

    /** The path in JUCE's form. */
    [[nodiscard]] juce::File toJuceFile() const;

    //==============================================================================
    [[nodiscard]] bool exists() const;
    [[nodiscard]] bool existsAsDirectory() const;
    [[nodiscard]] bool isDirectory() const { return existsAsDirectory(); }
    [[nodiscard]] bool existsAsFile() const;
    /** An existing path that is not a folder. */
    [[nodiscard]] bool isFile() const { return existsAsFile(); }
    /** Hidden attribute on Windows, a leading '.' elsewhere. */
    [[nodiscard]] bool isHidden() const;
    /** Bytes; 0 for a folder or a path that cannot be read. */
    [[nodiscard]] std::int64_t getSize() const;

    /** Makes an empty file and any missing parent folders. An existing file or folder counts as success
        ("File already exists") and is left alone. */
    Result create() const;

    /** Makes the folder and every missing parent ("Directory already exists" when it is there). */
    Result createDirectory() const;

    /** Deletes a file (not a folder); a missing file counts as success. */
    Result deleteFile() const;

    class CaseInsensitiveTypeAndNameComparator;
    class CaseInsensitiveTypeAndNameWithoutExtensionComparator;

private:
    String path;
};

} // namespace Ferrox
