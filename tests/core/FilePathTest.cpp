/*
 * Checks the path functions for Windows and POSIX rules in one run, on either platform, because
 * they take the style and the current folder as arguments and work on text. Three parameterised
 * suites share the Case row and its helpers, which choose style and folder from one flag; the
 * plain tests below pass a style directly. The paths are made up and need not exist on the
 * machine.
 */
#include "core/FilePath.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::String;
namespace FilePath = Ferrox::FilePath;

// The first character is the separator that results use, and the second is a foreign one that
// input may contain too: with the Windows style "C:/Users/x/" becomes "C:\Users\x".
constexpr FilePath::Style windows { '\\', '/', true, true };
constexpr FilePath::Style posix { '/', '\\', false, false };

// Fixed folders keep the results for relative paths independent of where the test program is
// started.
const String windowsCurrentFolder("C:\\work");
const String posixCurrentFolder("/work");

// A row of the normalise, child and parent suites. Its name doubles as the test's name, so it has
// to be unique within its suite.
struct Case
{
    const char* name;
    bool isWindows;
    const char* input;
    const char* argument; // the relative path of child(), unused elsewhere
    const char* expected;

    // Googletest finds this by argument lookup and prints the name in a failure, not the raw bytes
    // of the struct.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

const FilePath::Style& styleOf(const Case& c)
{
    return c.isWindows ? windows : posix;
}

// Must follow the same flag as styleOf, so that a Windows case never gets a POSIX folder to
// resolve against.
const String& currentFolderOf(const Case& c)
{
    return c.isWindows ? windowsCurrentFolder : posixCurrentFolder;
}

// Supplies the last part of each test's name. Googletest accepts only letters, digits and
// underscores there, which is why the rows are named in one word.
std::string nameOf(const testing::TestParamInfo<Case>& row)
{
    return row.param.name;
}

//==============================================================================
class NormaliseTest : public testing::TestWithParam<Case>
{
};

// The current folder matters only for input that is not complete in itself, such as "notes.txt" or
// "\Temp".
TEST_P(NormaliseTest, GivesTheNormalForm)
{
    const auto& c = GetParam();
    EXPECT_EQ(FilePath::normalise(String(c.input), currentFolderOf(c), styleOf(c)).toStdString(), c.expected);
}

// A single leading separator on Windows takes just the drive from the current folder: "\Temp"
// under "C:\work" is "C:\Temp", not "C:\work\Temp". Trailing separators are cut, except that the
// POSIX root keeps its only one. An empty path stays empty and does not turn into the current
// folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, NormaliseTest,
    testing::Values(Case { "WindowsSlashesAndTrailingSeparator", true, "C:/Users/x/", "", "C:\\Users\\x" },
                    Case { "WindowsSeparatorLedOnCurrentDrive", true, "\\Temp", "", "C:\\Temp" },
                    Case { "WindowsRelativeUnderCurrentFolder", true, "notes.txt", "", "C:\\work\\notes.txt" },
                    Case { "WindowsSeparatorAloneIsTheDrive", true, "\\", "", "C:" },
                    Case { "WindowsNetworkPathStays", true, "\\\\server\\share\\", "", "\\\\server\\share" },
                    Case { "WindowsEmpty", true, "", "", "" },
                    Case { "PosixTrailingSeparator", false, "/home/x//", "", "/home/x" },
                    Case { "PosixBackslashesFromWindows", false, "\\home\\x\\a.json", "", "/home/x/a.json" },
                    Case { "PosixRelativeUnderCurrentFolder", false, "notes.txt", "", "/work/notes.txt" },
                    Case { "PosixRootStays", false, "/", "", "/" },
                    Case { "PosixUnclosedPlaceholderIsRelative", false, "${doc", "", "/work/${doc" },
                    Case { "PosixEmpty", false, "", "", "" }),
    nameOf);

//==============================================================================
class ChildTest : public testing::TestWithParam<Case>
{
};

// Here the argument is resolved against the input, and the result must already be free of "." and
// ".." steps.
TEST_P(ChildTest, ResolvesRelativeSteps)
{
    const auto& c = GetParam();
    EXPECT_EQ(FilePath::child(String(c.input), String(c.argument), currentFolderOf(c), styleOf(c)).toStdString(),
              c.expected);
}

// An absolute argument replaces the base. Going up stops at the root, so three steps up from
// "/a/b" still give "/x". Only whole names count as steps: "..x" and ".hidden" are ordinary names.
// An empty base gives an empty result, even with a usable argument.
INSTANTIATE_TEST_SUITE_P(Paths, ChildTest,
                         testing::Values(Case { "WindowsUpOne", true, "C:\\a\\b", "..\\x", "C:\\a\\x" },
                                         Case { "WindowsDot", true, "C:\\a\\b", "./x", "C:\\a\\b\\x" },
                                         Case { "WindowsAbsolute", true, "C:\\a\\b", "D:\\y", "D:\\y" },
                                         Case { "WindowsParentOnly", true, "C:\\a\\b", "..", "C:\\a" },
                                         Case { "WindowsDotDotName", true, "C:\\a\\b", "..x", "C:\\a\\b\\..x" },
                                         Case { "PosixUpOne", false, "/a/b", "../x", "/a/x" },
                                         Case { "PosixUpToTheRoot", false, "/a/b", "../../../x", "/x" },
                                         Case { "PosixHiddenName", false, "/a/b", ".hidden", "/a/b/.hidden" },
                                         Case { "PosixNested", false, "/a", "b\\c/d", "/a/b/c/d" },
                                         Case { "PosixAbsolute", false, "/a", "/etc", "/etc" },
                                         Case { "PosixChildOfNothingIsNothing", false, "", "x", "" }),
                         nameOf);

//==============================================================================
class ParentTest : public testing::TestWithParam<Case>
{
};

TEST_P(ParentTest, CutsTheLastName)
{
    const auto& c = GetParam();
    EXPECT_EQ(FilePath::parent(String(c.input), currentFolderOf(c), styleOf(c)).toStdString(), c.expected);
}

// The drive and the root are their own parents, so a loop that climbs by calling parent must stop
// when the path no longer changes, not when it becomes empty.
INSTANTIATE_TEST_SUITE_P(Paths, ParentTest,
                         testing::Values(Case { "WindowsToDrive", true, "C:\\a", "", "C:" },
                                         Case { "WindowsDriveIsItsOwnParent", true, "C:", "", "C:" },
                                         Case { "WindowsNested", true, "C:\\a\\b.txt", "", "C:\\a" },
                                         Case { "PosixToRoot", false, "/a", "", "/" },
                                         Case { "PosixRootIsItsOwnParent", false, "/", "", "/" },
                                         Case { "PosixNested", false, "/a/b.txt", "", "/a" }),
                         nameOf);

//==============================================================================
TEST(FilePathTest, SplitsNamesAndExtensions)
{
    struct Row
    {
        const char* path;
        const char* withExtension;
        const char* withoutExtension;
        const char* extension;
    };
    // The extension starts at the last dot of the last name: "b.tar.gz" splits into "b.tar" and
    // ".gz", and the dot in the folder "a.b" does not count. For ".hidden" that dot comes first,
    // so the whole name is extension and nothing is left before it.
    for (const Row& row : { Row { "C:\\a\\b.tar.gz", "b.tar.gz", "b.tar", ".gz" }, Row { "C:\\a.b\\c", "c", "c", "" },
                            Row { "C:\\a\\b.txt", "b.txt", "b", ".txt" },
                            Row { "C:\\a\\.hidden", ".hidden", "", ".hidden" }, Row { "", "", "", "" } })
    {
        const String path(row.path);
        EXPECT_EQ(FilePath::fileName(path, true, windows).toStdString(), row.withExtension) << row.path;
        EXPECT_EQ(FilePath::fileName(path, false, windows).toStdString(), row.withoutExtension) << row.path;
        EXPECT_EQ(FilePath::extension(path, true, windows).toStdString(), row.extension) << row.path;
    }
    // The flag decides whether the dot is part of the result.
    EXPECT_EQ(FilePath::extension(String("/a/b.txt"), false, posix).toStdString(), "txt");
    // A null path gives a null name, which converts to "<null>", whereas the empty path in the
    // rows above gives an empty name.
    EXPECT_EQ(FilePath::fileName(String(), true, posix).toStdString(), "<null>");
}

TEST(FilePathTest, ComparesNamesByThePlatformsRule)
{
    EXPECT_TRUE(FilePath::equal(String("C:\\Banks\\A.json"), String("c:\\banks\\a.JSON"), windows));
    EXPECT_FALSE(FilePath::equal(String("/Banks/A.json"), String("/banks/a.json"), posix));
    EXPECT_TRUE(FilePath::equal(String("/Banks/A.json"), String("/Banks/A.json"), posix));
    // A null path equals nothing, not even another null path, so two unset paths do not count as
    // the same file.
    EXPECT_FALSE(FilePath::equal(String(), String(), posix));
    EXPECT_FALSE(FilePath::equal(String(), String(""), windows));
}

TEST(FilePathTest, TellsAbsoluteTexts)
{
    EXPECT_TRUE(FilePath::isAbsolute(String("C:\\x"), windows));
    EXPECT_TRUE(FilePath::isAbsolute(String("\\\\server\\x"), windows));
    // Without a drive this still depends on the current one, so it is not absolute under Windows
    // rules.
    EXPECT_FALSE(FilePath::isAbsolute(String("\\x"), windows));
    EXPECT_TRUE(FilePath::isAbsolute(String("/x"), posix));
    // The foreign separator counts at the front as well, in line with normalise, which turns
    // "\home" into "/home".
    EXPECT_TRUE(FilePath::isAbsolute(String("\\x"), posix));
    // A drive letter means nothing to the POSIX style, so this is a relative name.
    EXPECT_FALSE(FilePath::isAbsolute(String("C:\\x"), posix));
    EXPECT_FALSE(FilePath::isAbsolute(String(""), posix));
}

} // namespace
