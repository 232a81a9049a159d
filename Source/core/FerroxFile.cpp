/*
 * Turns text into a normalised path and runs file operations on it. Construction goes through
 * resolvePlaceholder() and then normalised(), which leaves the path rules to FilePath and passes
 * it the platform's style. The queries about the file system keep nothing: they ask again through
 * attributesOf(), so two calls in a row may disagree. create() and createDirectory() work upwards,
 * making missing parents before the item itself, and report failures as a Result.
 */
#include "core/FerroxFile.h"

#include "core/FileOutputStream.h"
#include "core/FilePath.h"
#include "platform/NativeFile.h"
#include "platform/SpecialFolders.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cerrno>

namespace Ferrox
{
namespace
{
const platform::PathStyle& style = platform::pathStyle;

/** The placeholder texts by kind; kind 8 has none. */
constexpr std::array<const char*, 16> placeholders { "${home}",
                                                     "${documents}",
                                                     "${desktop}",
                                                     "${music}",
                                                     "${videos}",
                                                     "${pictures}",
                                                     "${user_application_data}",
                                                     "${common_application_data}",
                                                     nullptr,
                                                     "${programs}",
                                                     "${temp}",
                                                     "${current_executable_file}",
                                                     "${current_application_file}",
                                                     "${current_working_directory}",
                                                     "${invoked_executable_file}",
                                                     "${host_application_path}" };

/** The current folder, asked only when a text cannot be resolved without it. */
String currentFolderFor(const String& text)
{
    // With drives, a colon marks a text that resolves alone, so "C:\x" needs no current folder
    // while "\x" does, as it lacks a drive. Without drives, a leading separator of either kind is
    // enough.
    const bool needed = style.hasDrives ? !text.containsChar(':')
                                        : !(text.startsWithChar((char32_t)style.separator) ||
                                            text.startsWithChar((char32_t)style.alternativeSeparator));
    return needed ? String(platform::getCurrentWorkingDirectory()) : String::empty;
}

String normalised(const String& text)
{
    return FilePath::normalise(text, currentFolderFor(text), style);
}

/** Replaces a leading "${...}" by its folder; an unknown or unavailable folder gives a null text. */
String resolvePlaceholder(const String& text)
{
    if (!text.startsWith(String("${")))
        return text;
    // An unclosed "${" is kept as ordinary text and is not treated as a failed placeholder.
    const auto close = text.indexOfChar('}');
    if (close < 0)
        return text;

    // For "${temp}/a.txt" the brace is at 6, so "${temp}" is looked up and "/a.txt" is appended to
    // its folder. An unknown name gives kind -1, which getSpecialLocation() answers with a null
    // path.
    const File folder = File::getSpecialLocation(File::getSpecialLocationKind(text.substring(0, close + 1)));
    if (folder.getFullPathName().isNullOrEmpty())
        return String();
    return folder.getFullPathName() + text.substring(close + 1);
}

platform::FileAttributes attributesOf(const String& path)
{
    // A null or empty path is not passed to the system and reads as default attributes.
    return path.isNullOrEmpty() ? platform::FileAttributes() : platform::getAttributes(path.toUTF8());
}

Result systemFailure(int errorCode, const String& path)
{
    return Result(false, String(platform::describeError(errorCode)) + ": " + path);
}
} // namespace

File::File(const String& text)
    : path(normalised(resolvePlaceholder(text)))
{
}

File File::getSpecialLocation(int kind)
{
    if (kind < 0 || kind > hostApplicationPath)
        return File();
    const auto folder = platform::getSpecialFolderPath((platform::SpecialFolder)kind);
    if (folder.empty())
        return File();
    return File(String(folder));
}

int File::getSpecialLocationKind(const String& placeholder)
{
    // The array index is the kind itself, so the texts must stay in the order of SpecialLocation.
    for (int kind = 0; kind < (int)placeholders.size(); ++kind)
        if (placeholders[(std::size_t)kind] != nullptr && placeholder == String(placeholders[(std::size_t)kind]))
            return kind;
    return -1;
}

File File::getCurrentWorkingDirectory()
{
    return File(String(platform::getCurrentWorkingDirectory()));
}

bool File::isAbsolutePath(const String& text)
{
    return FilePath::isAbsolute(text, style);
}

const String& File::getSeparatorString()
{
    static const String separator { String(style.separator) };
    return separator;
}

//==============================================================================
File File::getParentDirectory() const
{
    // Passing a lone separator to currentFolderFor() asks for the current folder just where paths
    // have drives; elsewhere a separator alone is already absolute.
    return File(FilePath::parent(path, currentFolderFor(String(style.separator)), style));
}

File File::getChildFile(const String& relativePath) const
{
    // The anchor decides whether the current folder is needed: the argument when it is absolute,
    // otherwise this path.
    const String& anchor = isAbsolutePath(relativePath) ? relativePath : path;
    File result;
    // Set directly instead of through File(text), so the result is not searched for a placeholder
    // again.
    result.path =
        FilePath::child(path, relativePath, currentFolderFor(anchor.isNull() ? String::empty : anchor), style);
    return result;
}

File File::getSiblingFile(const String& name) const
{
    return getParentDirectory().getChildFile(name);
}

String File::getFileName(bool withExtension) const
{
    return FilePath::fileName(path, withExtension, style);
}

String File::getFileExtension(bool withDot) const
{
    return FilePath::extension(path, withDot, style);
}

bool File::operator==(const File& other) const
{
    return FilePath::equal(path, other.path, style);
}

juce::File File::toJuceFile() const
{
    return path.isNullOrEmpty() ? juce::File() : juce::File(path.toJuceString());
}

//==============================================================================
bool File::exists() const
{
    return attributesOf(path).exists;
}

bool File::existsAsDirectory() const
{
    return attributesOf(path).isDirectory;
}

bool File::existsAsFile() const
{
    const auto attributes = attributesOf(path);
    return attributes.exists && !attributes.isDirectory;
}

bool File::isHidden() const
{
    return attributesOf(path).isHidden;
}

std::int64_t File::getSize() const
{
    return attributesOf(path).size;
}

Result File::create() const
{
    if (exists())
        return Result(true, String("File already exists"));

    const File parentFolder = getParentDirectory();
    if (path.isNull() || parentFolder.path.isNull() || parentFolder == *this)
        return Result(false, String("Cannot create parent directory"));

    if (auto made = parentFolder.createDirectory(); !made.ok)
        return made;

    // Nothing is written: the stream is opened for the sake of the file itself, and the Result of
    // close() is the one returned.
    FileOutputStream stream(*this, 8);
    return stream.close();
}

Result File::createDirectory() const
{
    if (existsAsDirectory())
        return Result(true, String("Directory already exists"));

    const File parentFolder = getParentDirectory();
    // Ends the upward recursion: once a root is reached, its parent is null or the root itself,
    // and without this check the function would call itself without end.
    if (path.isNull() || parentFolder.path.isNull() || parentFolder == *this)
        return Result(false, String("Cannot create parent directory"));

    // For a/b/c with only a present, the call for c first makes b, whose parent a answers
    // "Directory already exists" and ends the climb.
    if (auto made = parentFolder.createDirectory(); !made.ok)
        return made;

    // Windows drops spaces at the ends of a name; keep the name it will really get.
    const String name = style.caseInsensitiveNames ? path.trim(U' ') : path;
    if (const int error = platform::createDirectory(name.toUTF8()); error != 0)
    {
        // Another process may have made it in the meantime.
        if (existsAsDirectory())
            return Result::success();
        return systemFailure(error, path);
    }
    return Result::success();
}

Result File::deleteFile() const
{
    if (!exists())
        return Result::success();
    // Folders are refused before the system call, so the outcome does not depend on how
    // platform::deleteFile() treats them.
    if (existsAsDirectory())
        return Result(false, String("Cannot delete a directory as a file: ") + path);
    if (const int error = platform::deleteFile(path.toUTF8()); error != 0)
        return systemFailure(error, path);
    return Result::success();
}

} // namespace Ferrox
