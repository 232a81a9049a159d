/*
 * Runs the document launcher against a PATH that holds nothing but small shell scripts. Each row
 * of the table names the scripts and their exit statuses, and the fixture writes them before the
 * launch. The test then waits for the verdict and searches the file the scripts append to, which
 * shows who was given which path. The scripts, the document and the changed PATH must all be in
 * place before the launch starts.
 */
#include "platform/DocumentLauncher.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Ferrox::platform::DocumentLaunch;

/** A program on the test's PATH: its name and the status it ends with. */
struct FakeOpener
{
    std::string name;
    int status;
};

struct LaunchCase
{
    const char* name;
    std::vector<FakeOpener> openers;
    DocumentLaunch::Kind kind;
    DocumentLaunch::State expected;
    /** The program that was given the path (empty: none ran). */
    std::string taker;
    /** It was given the folder of the document rather than the document. */
    bool givenTheFolder;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name rather
// than its raw bytes.
std::ostream& operator<<(std::ostream& out, const LaunchCase& row)
{
    return out << row.name;
}

/** A PATH holding only the row's fake openers; each writes its name and argument to a record file. */
class DocumentLauncherTest : public ::testing::TestWithParam<LaunchCase>
{
protected:
    DocumentLauncherTest()
    {
        std::filesystem::create_directories(folder.child("bin"));
        std::filesystem::create_directories(folder.child("docs"));
        std::ofstream(document) << "%PDF-1.4\n";
        for (const auto& opener : GetParam().openers)
        {
            const auto program = folder.child("bin/" + opener.name);
            // For { "xdg-open", 3 } the script appends "xdg-open <path>" to the record and exits
            // with 3. Appending keeps the lines of all openers tried in one launch.
            std::ofstream(program) << "#!/bin/sh\nprintf '%s %s\\n' '" << opener.name << "' \"$1\" >> '" << record
                                   << "'\nexit " << opener.status << "\n";
            // A file made by a stream has no execute permission, and without it the script could
            // not be run as a program.
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
    }

    std::string recorded() const
    {
        // Until an opener has run there is no record file; the copy then inserts nothing and the
        // result is an empty string, so this can be polled from the start.
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must stay the first member: the three below are built from it in declaration order, before
    // the constructor's body uses them.
    Ferrox::test::TemporaryFolder folder;
    const std::string document = folder.child("docs/Manual.pdf");
    const std::string record = folder.child("record.txt");
    Ferrox::test::ScopedEnvironmentVariable path { "PATH", folder.child("bin") };
};

TEST_P(DocumentLauncherTest, GivesTheVerdictOfTheFirstOpenerThatTakesTheDocument)
{
    const auto& row = GetParam();
    if (row.expected == DocumentLaunch::State::refused && std::filesystem::exists("/etc/alternatives/x-www-browser"))
        GTEST_SKIP() << "this machine's browser is found by its absolute path";
    auto launch = DocumentLaunch::start(document.c_str(), row.kind);
    // A browser starts in the background as its verdict is sent: its record may come a little later.
    auto state = launch.waitFor(10000);
    EXPECT_EQ(state, row.expected);
    EXPECT_EQ(launch.poll(), state) << "the verdict stays";

    if (row.taker.empty())
        return;
    // The closing newline counts: without it a line ending in "docs/Manual.pdf" would also match
    // the folder "docs".
    const auto expectedLine = row.taker + " " + (row.givenTheFolder ? folder.child("docs") : document) + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends as soon as the line is there and gives up after ten seconds, so a lost record fails the
    // check below instead of hanging.
    while (recorded().find(expectedLine) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_NE(recorded().find(expectedLine), std::string::npos) << recorded();
}

using Kind = DocumentLaunch::Kind;
using State = DocumentLaunch::State;

// The taker is not tied to success: with status 3 and no browser xdg-open is still given the path,
// yet the verdict is refused. With status 4 the document goes on to firefox.
INSTANTIATE_TEST_SUITE_P(
    Openers, DocumentLauncherTest,
    ::testing::Values(
        LaunchCase { "NoOpenerAnywhere", {}, Kind::open, State::refused, "", false },
        LaunchCase { "XdgOpenTakesIt", { { "xdg-open", 0 } }, Kind::open, State::opened, "xdg-open", false },
        LaunchCase { "XdgOpenFindsNoProgramAndThereIsNoBrowser",
                     { { "xdg-open", 3 } },
                     Kind::open,
                     State::refused,
                     "xdg-open",
                     false },
        LaunchCase { "ABrowserTakesWhatXdgOpenRefused",
                     { { "xdg-open", 4 }, { "firefox", 0 } },
                     Kind::open,
                     State::opened,
                     "firefox",
                     false },
        LaunchCase { "ABrowserTakesItWithoutXdgOpen",
                     { { "chromium-browser", 0 } },
                     Kind::open,
                     State::opened,
                     "chromium-browser",
                     false },
        LaunchCase { "RevealOpensTheFolder", { { "xdg-open", 0 } }, Kind::reveal, State::opened, "xdg-open", true },
        LaunchCase { "RevealWithNoOpener", {}, Kind::reveal, State::refused, "", false }),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DocumentLaunchTest, AnEmptyPathIsRefusedAtOnce)
{
    // Polled without a wait, so the refusal has to be there on the first look.
    EXPECT_EQ(DocumentLaunch::start("", DocumentLaunch::Kind::open).poll(), DocumentLaunch::State::refused);
    EXPECT_EQ(DocumentLaunch().poll(), DocumentLaunch::State::refused);
}

} // namespace
