#include "core/FilePath.h"

namespace Ferrox::FilePath
{
namespace
{
String separatorText(const Style& style)
{
    return String(style.separator);
}

String unifySeparators(const String& text, const Style& style)
{
    return style.alternativeSeparator != 0 ? text.replaceCharacter(style.alternativeSeparator, style.separator) : text;
}

/** Relative in the sense of the normal form: it must be put under the current folder. */
bool isRelative(const String& unified, const Style& style)
{
    if (unified.startsWithChar((char32_t)style.separator))
        return false;
    return style.hasDrives ? !unified.containsChar(':') : true;
}
} // namespace

bool isAbsolute(const String& text, const Style& style)
{
    if (text.isNullOrEmpty())
        return false;
    const auto first = text[0];
    const auto isSeparator = [&style](char32_t c)
    {
        return c == (char32_t)style.separator ||
               (style.alternativeSeparator != 0 && c == (char32_t)style.alternativeSeparator);
    };

    if (!style.hasDrives)
        return isSeparator(first);
    return (isSeparator(first) && isSeparator(text[1])) || text[1] == ':';
}

String normalise(const String& text, const String& currentFolder, const Style& style)
{
    if (text.isNullOrEmpty())
        return String::empty;

    String path = unifySeparators(text, style);
    if (isRelative(path, style))
        return child(currentFolder, path, currentFolder, style);

    const auto separator = (char32_t)style.separator;
    if (style.hasDrives && path.startsWithChar(separator) && path[1] != separator)
    {
        // A separator-led path lies on the current folder's drive. Network paths (two separators) stay as
        // they are.
        const auto colon = currentFolder.indexOfChar(':');
        path = (colon >= 0 ? currentFolder.substring(0, colon + 1) : currentFolder) + path;
    }

    auto end = path.length();
    while (end > 1 && path[end - 1] == separator)
        --end;
    return end == path.length() ? path : path.substring(0, end);
}

String child(const String& base, const String& relativePath, const String& currentFolder, const Style& style)
{
    if (isAbsolute(relativePath, style))
        return normalise(relativePath, currentFolder, style);

    // A child of nothing is nothing: it must not turn into a path under the root.
    if (base.isNullOrEmpty())
        return String::empty;

    const auto separator = (char32_t)style.separator;
    String folder = base;
    String rest = relativePath.isNull() ? String::empty : relativePath;

    if (rest.startsWithChar('.'))
    {
        rest = unifySeparators(rest, style);
        while (rest.startsWithChar('.'))
        {
            if (rest[1] == separator)
            {
                rest = rest.substring(2);
            }
            else if (rest[1] == '.' && (rest[2] == separator || rest.length() == 2))
            {
                rest = rest.substring(3);
                const auto last = folder.lastIndexOfChar(separator);
                if (last >= 0)
                    folder = folder.substring(0, last);
            }
            else
            {
                break; // "..name" or ".hidden"
            }
        }
    }

    if (!folder.endsWithChar(separator))
        folder = folder + separatorText(style);
    return normalise(folder + rest, currentFolder, style);
}

String parent(const String& path, const String& currentFolder, const Style& style)
{
    const auto last = path.lastIndexOfChar((char32_t)style.separator);
    if (last < 0)
        return path;
    if (last == 0)
        return normalise(separatorText(style), currentFolder, style);
    return path.substring(0, last);
}

String fileName(const String& path, bool withExtension, const Style& style)
{
    if (path.isNull())
        return String("<null>");

    const String name = path.substring(path.lastIndexOfChar((char32_t)style.separator) + 1);
    if (withExtension)
        return name;
    const auto dot = name.lastIndexOfChar('.');
    return dot >= 0 ? name.substring(0, dot) : name;
}

String extension(const String& path, bool withDot, const Style& style)
{
    if (path.isNull())
        return String::empty;

    const String name = path.substring(path.lastIndexOfChar((char32_t)style.separator) + 1);
    const auto dot = name.lastIndexOfChar('.');
    if (dot < 0)
        return String::empty;
    return name.substring(withDot ? dot : dot + 1);
}

bool equal(const String& a, const String& b, const Style& style)
{
    if (a.isNull() || b.isNull())
        return false;
    return style.caseInsensitiveNames ? a.equalsIgnoreCase(b) : a == b;
}

} // namespace Ferrox::FilePath
