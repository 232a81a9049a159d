/*
 * Checks how File turns strings into paths and answers from the disk, then how folder listing and
 * the two name comparators build on it. Tests that touch the disk work in a TemporaryFolder of
 * their own, and the File calls have to see whatever is laid down there. Paths mostly go through
 * pathOf to std::string, so a null path becomes an empty string that can be compared, which File's
 * own equality refuses. The iterator tests share listNames, which also checks what next gives
 * after the end.
 */
#include "core/Array.h"
#include "core/DirectoryIterator.h"
#include "core/FerroxFile.h"
#include "core/FileComparators.h"
#include "platform/SpecialFolders.h"

#include "support/TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace
{
using Ferrox::File;

File fileAt(const std::string& path)
{
    return File(Ferrox::String(path));
}

using Ferrox::String;
using Ferrox::test::ScopedEnvironmentVariable;
using Ferrox::test::TemporaryFolder;

// A null path comes out as an empty string, so comparing with "" is how a test expects no path at
// all.
std::string pathOf(const File& file)
{
    return file.getFullPathName().toStdString();
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the caller goes on. An existing file is replaced. The parent folder must already be there,
    // since ofstream creates none.
    std::ofstream(path, std::ios::binary) << bytes;
}

//==============================================================================
TEST(FileTest, PlaceholdersResolveToRedirectedRoots)
{
    TemporaryFolder documents, common;
    // Locals are destroyed in reverse order, so both redirections end before the folders they
    // point to go away.
    ScopedEnvironmentVariable redirectDocuments(Ferrox::platform::documentsVariable, documents.path().string());
    ScopedEnvironmentVariable redirectCommon(Ferrox::platform::commonDataVariable, common.path().string());

    EXPECT_EQ(pathOf(File("${documents}")), documents.path().string());
    EXPECT_EQ(pathOf(File("${documents}/a/b")), documents.child("a/b"));
    // A backslash after the placeholder counts as a separator and comes out as a forward slash.
    EXPECT_EQ(pathOf(File("${documents}\\Settings.json")), documents.child("Settings.json"));
    EXPECT_EQ(pathOf(File("${common_application_data}/Qorvane")), common.child("Qorvane"));
    // Without the closing brace this is no placeholder but an ordinary relative name, so it lands
    // under the working directory.
    EXPECT_EQ(pathOf(File("${doc")), pathOf(File::getCurrentWorkingDirectory()) + "/${doc");
    EXPECT_EQ(pathOf(File("${unknown}/etc/passwd")), "") << "an unknown folder never becomes a real path";
}

TEST(FileTest, ARedirectedHomeHoldsEveryPerUserRoot)
{
    // The test main redirects the home only; every root of the user must follow it.
    const auto root = Ferrox::test::testRoot().string();
    for (int kind :
         { File::userHomeDirectory, File::userDocumentsDirectory, File::userDesktopDirectory, File::userMusicDirectory,
           File::userVideosDirectory, File::userPicturesDirectory, File::userApplicationDataDirectory,
           File::commonApplicationDataDirectory, File::commonDocumentsDirectory, File::tempDirectory })
    {
        const auto folder = pathOf(File::getSpecialLocation(kind));
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the folder begins with the root.
        EXPECT_EQ(folder.rfind(root, 0), 0u) << "kind " << kind << " is " << folder;
    }
    // The common data folder lies inside the home here, which is why it can be in the list of
    // redirected kinds above.
    EXPECT_EQ(pathOf(File("${home}/.local/share")),
              pathOf(File::getSpecialLocation(File::commonApplicationDataDirectory)));
}

TEST(FileTest, ExecutableKindsAllNameTheProcessExecutable)
{
    const auto executable = pathOf(File::getSpecialLocation(File::currentExecutableFile));
    EXPECT_FALSE(executable.empty());
    // Comparing the kinds with each other would also pass for a wrong path, so the path must first
    // name a file that exists.
    EXPECT_TRUE(fileAt(executable).existsAsFile());
    for (int kind : { File::currentApplicationFile, File::invokedExecutableFile, File::hostApplicationPath })
        EXPECT_EQ(pathOf(File::getSpecialLocation(kind)), executable) << kind;
    EXPECT_EQ(pathOf(File("${host_application_path}")), executable);
}

TEST(FileTest, KindsAreFoundOnlyByTheirExactPlaceholder)
{
    EXPECT_EQ(File::getSpecialLocationKind(String("${temp}")), File::tempDirectory);
    EXPECT_EQ(File::getSpecialLocationKind(String("${host_application_path}")), File::hostApplicationPath);
    // The lookup is case-sensitive and needs the whole token with both braces; -1 stands for no
    // match.
    EXPECT_EQ(File::getSpecialLocationKind(String("${TEMP}")), -1);
    EXPECT_EQ(File::getSpecialLocationKind(String("${temp")), -1);
    EXPECT_TRUE(File::getSpecialLocation(16).getFullPathName().isNull());
    // The -1 of a failed lookup can be passed straight on: it gives a null path, not some default
    // folder.
    EXPECT_TRUE(File::getSpecialLocation(-1).getFullPathName().isNull());
    EXPECT_EQ(pathOf(File("${current_working_directory}")), pathOf(File::getCurrentWorkingDirectory()));
}

// Equality on null paths is false even between two of them, so code that looks for a missing path
// has to test the path string with isNull instead of comparing with File().
TEST(FileTest, NullPathsEqualNothingAndNamesCompareExactlyHere)
{
    EXPECT_FALSE(File() == File());
    EXPECT_FALSE(File() == File(""));
    // The trailing slash is dropped, so both spellings hold the same path.
    EXPECT_TRUE(File("/a/b") == File("/a/b/"));
    EXPECT_FALSE(File("/a/B") == File("/a/b")) << "file names are case-sensitive on this platform";
    EXPECT_EQ(File().getFileName(true).toStdString(), "<null>");
}

//==============================================================================
TEST(FileTest, CreateMakesMissingParentsAndAnEmptyFile)
{
    TemporaryFolder folder;
    // Neither x nor y exists yet, so create has to make two levels of folders before the file
    // itself.
    const File file(String(folder.child("x/y/z.txt")));
    const auto made = file.create();
    EXPECT_TRUE(made.ok) << made.message;
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getSize(), 0);
    EXPECT_TRUE(file.getParentDirectory().existsAsDirectory());

    // Creating something that exists is a success that still carries a message. Callers must
    // therefore read ok, and not take a filled message for a failure.
    const auto again = file.getParentDirectory().create();
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.message.toStdString(), "File already exists");
}

TEST(FileTest, CreateDirectoryReportsWhatHappened)
{
    TemporaryFolder folder;
    const File nested(String(folder.child("a/b/c")));
    EXPECT_TRUE(nested.createDirectory().ok);
    EXPECT_TRUE(nested.isDirectory());
    EXPECT_EQ(nested.createDirectory().message.toStdString(), "Directory already exists");

    writeBytes(folder.child("plain"), "x");
    const auto onFile = fileAt(folder.child("plain")).createDirectory();
    EXPECT_FALSE(onFile.ok);
    // The text is only searched for, so the message may hold more than the system's wording.
    EXPECT_NE(onFile.message.toStdString().find("File exists"), std::string::npos) << onFile.message;

    // A regular file stands where a parent folder is needed, so nothing can be made below it.
    const auto underFile = fileAt(folder.child("plain/sub")).createDirectory();
    EXPECT_FALSE(underFile.ok);

    const auto nothing = File("").createDirectory();
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.message.toStdString(), "Cannot create parent directory");
}

TEST(FileTest, AnswersQueriesFromTheDisk)
{
    TemporaryFolder folder;
    writeBytes(folder.child("five.bin"), "12345");
    writeBytes(folder.child(".hidden"), "");

    const File five(String(folder.child("five.bin")));
    EXPECT_TRUE(five.exists());
    EXPECT_TRUE(five.existsAsFile());
    EXPECT_TRUE(five.isFile());
    EXPECT_FALSE(five.isDirectory());
    EXPECT_FALSE(five.isHidden());
    EXPECT_EQ(five.getSize(), 5);
    // The leading dot is what makes a file hidden here; its empty content plays no part.
    EXPECT_TRUE(fileAt(folder.child(".hidden")).isHidden());

    const File missing(String(folder.child("missing")));
    EXPECT_FALSE(missing.exists());
    EXPECT_FALSE(missing.isFile());
    // A missing file also reports size 0, so the size alone cannot tell it from an empty one; ask
    // exists first.
    EXPECT_EQ(missing.getSize(), 0);
    EXPECT_FALSE(File().exists());

    EXPECT_EQ(five.toJuceFile().getFullPathName().toStdString(), folder.child("five.bin"));
    EXPECT_TRUE(five.deleteFile().ok);
    // The same File object now gives a different answer, so existence is looked up at each call
    // and not remembered.
    EXPECT_FALSE(five.exists());
}

//==============================================================================
std::set<std::string> listNames(const File& fileOrFolder)
{
    // A set makes the result independent of the order in which the file system hands out entries.
    std::set<std::string> names;
    Ferrox::DirectoryIterator it(fileOrFolder);
    while (it.hasNext())
        names.insert(it.next().getFileName(true).toStdString());
    EXPECT_TRUE(it.next().getFullPathName().isNull()) << "an exhausted listing gives null paths";
    return names;
}

TEST(DirectoryIteratorTest, ListsEveryEntryOfTheFolderOrOfAFilesParent)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "B");
    writeBytes(folder.child("a.txt"), "");
    writeBytes(folder.child("B.txt"), "");

    // The listing includes the "." and ".." entries, so code that walks down into folders has to
    // skip them or it would never end.
    const std::set<std::string> expected { ".", "..", "B", "a.txt", "B.txt" };
    EXPECT_EQ(listNames(fileAt(folder.path().string())), expected);
    EXPECT_EQ(listNames(fileAt(folder.child("a.txt"))), expected);

    // B is empty, so the entries here are "." and "..". Even for those the parent is B, because
    // the entry name is simply appended to the folder and not resolved.
    Ferrox::DirectoryIterator it(fileAt(folder.child("B")));
    while (it.hasNext())
        EXPECT_EQ(it.next().getParentDirectory(), fileAt(folder.child("B")));
}

TEST(DirectoryIteratorTest, AFolderThatCannotBeListedHasNoEntries)
{
    TemporaryFolder folder;
    // The parent of this path is missing too, so listing the parent, as is done for a file, cannot
    // help either.
    EXPECT_TRUE(listNames(fileAt(folder.child("missing/deeper"))).empty());
    EXPECT_TRUE(listNames(File()).empty());
}

//==============================================================================
TEST(FileComparatorTest, PutsFoldersFirstThenOrdersNamesIgnoringCase)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "B");
    // a.txt and A.TXT are two separate files only on a case-sensitive file system.
    for (const char* name : { "a.txt", "B.txt", "A.TXT" })
        writeBytes(folder.child(name), "");
    const File dirB = fileAt(folder.child("B")), aTxt = fileAt(folder.child("a.txt")),
               bTxt = fileAt(folder.child("B.txt")), upperA = fileAt(folder.child("A.TXT")),
               missing = fileAt(folder.child("c"));

    const auto& byName = File::CaseInsensitiveTypeAndNameComparator::getInstance();
    // The addresses are compared: each call has to return the same shared instance.
    EXPECT_EQ(&byName, &File::CaseInsensitiveTypeAndNameComparator::getInstance());
    EXPECT_EQ(byName.compare(dirB, aTxt), -1) << "a folder comes before a file";
    EXPECT_EQ(byName.compare(aTxt, dirB), 1);
    EXPECT_EQ(byName.compare(aTxt, bTxt), -1) << "names ignore case";
    EXPECT_EQ(byName.compare(upperA, aTxt), 0);
    EXPECT_EQ(byName.compare(missing, dirB), 1) << "a missing path sorts by its name";
    EXPECT_TRUE(byName.equals(upperA, aTxt));
    EXPECT_FALSE(byName.equals(aTxt, bTxt));

    const auto& withoutExtension = File::CaseInsensitiveTypeAndNameWithoutExtensionComparator::getInstance();
    // With the extension gone this compares B with b. The lower-case path does not exist, so it
    // does not count as the folder B and the result is 0.
    EXPECT_EQ(withoutExtension.compare(bTxt, fileAt(folder.child("b"))), 0);
    // Both names shorten to B, so only the kind, folder or file, keeps them apart.
    EXPECT_FALSE(withoutExtension.equals(dirB, bTxt)) << "a folder never equals a file";
    EXPECT_EQ(withoutExtension.compare(dirB, bTxt), -1);

    Ferrox::Array<File> files(4);
    // The files go in as the exact reverse of the expected order, so a sort that did nothing would
    // fail.
    for (const File& file : { bTxt, aTxt, dirB })
        files.add(file);
    // The bounds are inclusive: with three files the range is 0 to 2.
    files.quickSort(byName, 0, files.size() - 1, true);
    // The 4 given to the constructor does not count as elements. A wrong size stops the test here,
    // before the indexing below.
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0], dirB);
    EXPECT_EQ(files[1], aTxt);
    EXPECT_EQ(files[2], bTxt);
}

} // namespace
