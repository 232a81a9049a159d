#pragma once

#include "core/FerroxString.h"
#include "platform/NativeFile.h"

namespace Ferrox::FilePath
{

/** Path arithmetic on texts, for one path style (the platform's, or the other one in tests).

    None of these touch the disk; the current folder is passed in. Windows style: backslashes, drive letters,
    a separator-only prefix meaning "the current drive" and names that ignore case. POSIX style: slashes,
    one root, exact names; a backslash from a path stored on Windows counts as a separator.
*/
using Style = platform::PathStyle;

/** True when `text` needs no current folder: a leading separator (POSIX), or two leading backslashes or a
    drive colon at character 1 (Windows). */
[[nodiscard]] bool isAbsolute(const String& text, const Style& style);

/** The normal form: separators unified, made absolute against `currentFolder` (a relative text becomes its
    child; on Windows a separator-led text goes on the current drive) and no trailing separator except for the
    root itself. A null or empty text gives the empty text. */
[[nodiscard]] String normalise(const String& text, const String& currentFolder, const Style& style);

/** `relativePath` under `base` ("./" steps are dropped, "../" steps climb), or `relativePath` itself when it is
    absolute; normalised. A relative child of an empty or null base is the empty text. */
[[nodiscard]] String child(const String& base, const String& relativePath, const String& currentFolder,
                           const Style& style);

/** The part before the last separator; a path without one is its own parent, and a path whose only separator
    is its first character has the root (POSIX) or the current drive (Windows) as parent. */
[[nodiscard]] String parent(const String& path, const String& currentFolder, const Style& style);

/** The text after the last separator, without the extension when asked ("<null>" for a null path). */
[[nodiscard]] String fileName(const String& path, bool withExtension, const Style& style);

/** The text from the last '.' after the last separator (with or without the dot), or empty. */
[[nodiscard]] String extension(const String& path, bool withDot, const Style& style);

/** True when both paths name the same file for the style; false when either is null. */
[[nodiscard]] bool equal(const String& a, const String& b, const Style& style);

} // namespace Ferrox::FilePath
