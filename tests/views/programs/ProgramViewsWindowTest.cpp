/*
 * Drives the alert windows raised by a search result and by the sidebar, and checks what each
 * answer causes. The fixtures put a parent component on the desktop; a test runs a menu or search
 * action, finds the alert, and ends it with exitModalState using the number of a button. Answers
 * arrive through the message loop, so each effect is looked for only after pumping messages. The
 * manual cases also replace PATH and write a manual file, which makes the result depend on the
 * chosen case and not on the machine's own openers.
 */
#include "views/programs/LocalSearchProvider.h"
#include "support/SetUpBanks.h"
#include "views/programs/SidebarComponent.h"

#include "FakeProgramViewsProcessor.h"
#include "FakeSidebarNavigation.h"
#include "FakeUserPresetsPanel.h"

#include "framework/PluginProperties.h"
#include "online/update/PluginVersionChecker.h"
#include "support/ModalAlertDriver.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

// Questions and message boxes are alert windows, which need an X display.
namespace
{
using Ferrox::test::FakeProgramViewsProcessor;
using Ferrox::test::makeViewsBank;
using Ferrox::test::makeViewsProgram;
using Ferrox::test::RecordingSearchNavigation;

// Looks at direct children only and returns the first alert. The null result lets the tests poll
// it, both for an alert to appear and for it to go away.
juce::AlertWindow* findChildAlert(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(child))
            return alert;
    return nullptr;
}

class LocalSearchQuestionTest : public ::testing::Test
{
protected:
    // The bank with Crunch has to be in place before a test searches, and alertParent has to be
    // set before a result is run, because the question is looked for among the children of parent.
    LocalSearchQuestionTest()
    {
        // Held in a local so that the reference taken from it is used only while the handle
        // exists.
        auto heldBanks = Ferrox::testing::setUpBanks(processor.application);
        auto& banks = *heldBanks;
        banks.addOrReplaceProgramBank(makeViewsBank("Rock", { makeViewsProgram("Crunch") }), true);
        Ferrox::test::putOnDesktop(parent, 400, 300);
        editor.alertParent = &parent;
    }

    // Members are destroyed in reverse order, so parent, with any alert still in it, goes before
    // the editor and the processor.
    FakeProgramViewsProcessor processor;
    RecordingSearchNavigation editor;
    juce::Component parent;
};

TEST_F(LocalSearchQuestionTest, UnsavedCurrentPresetAsksFirstAndCancelLoadsNothing)
{
    auto heldBanks = Ferrox::testing::setUpBanks(processor.application);
    auto& banks = *heldBanks;
    // The unsaved mark is what makes the action ask first; the flag stays set, so the second run
    // of the action below asks again.
    banks.getCurrentProgramBank()->getCurrentProgram()->setUnsaved(true);
    // The lower-case query shows that matching ignores case; the tag of the hit joins bank and
    // program names.
    const auto rows = getUserPresetsSearchResults("crunch", processor, editor);
    const auto& item = rows[0].children[0];
    EXPECT_EQ(item.tag, "Rock Crunch");

    const auto findAlert = [&] { return findChildAlert(parent); };

    item.action();
    auto* alert = findAlert();
    ASSERT_NE(alert, nullptr);
    const auto contents = Ferrox::test::readAlert(*alert);
    EXPECT_EQ(contents.title, "Warning");
    EXPECT_EQ(contents.message, "The current My Preset is not saved and will be discarded, do you wish to continue?");
    EXPECT_EQ(contents.buttons, (juce::StringArray { "OK", "Cancel" }));
    // 0 is the Cancel answer. The wait for the alert to leave its parent comes before the check,
    // since an empty list would prove nothing while the answer was still pending.
    alert->exitModalState(0);
    Ferrox::test::pumpMessagesUntil([&] { return findAlert() == nullptr; }, 2000);
    EXPECT_TRUE(processor.loadedBankPrograms.empty());

    // The same result item can be run again after a cancel. This time 1, the OK button, lets the
    // load through, and the editor is updated once.
    item.action();
    findAlert()->exitModalState(1);
    Ferrox::test::pumpMessagesUntil([&] { return !processor.loadedBankPrograms.empty(); }, 2000);
    ASSERT_EQ(processor.loadedBankPrograms.size(), 1u);
    EXPECT_EQ(processor.loadedBankPrograms[0], (std::pair<int, int> { 0, 1 }));
    EXPECT_EQ(editor.updates, 1);

    // The editor closes with the question open: the answer never comes.
    auto closing = std::make_unique<juce::Component>();
    // A second parent stands in for the editor window, so it can be destroyed with its question
    // open while the fixture's own parent stays alive.
    Ferrox::test::putOnDesktop(*closing, 300, 200);
    editor.alertParent = closing.get();
    item.action();
    closing.reset();
    // Gives a late callback time to run. The count must still be 1, the load from the OK answer
    // above.
    Ferrox::test::pumpMessagesFor(50);
    EXPECT_EQ(processor.loadedBankPrograms.size(), 1u);
}

class SidebarQuestionTest : public ::testing::Test
{
protected:
    // The service address is changed before the sidebar is built, so that a version check it
    // starts goes to the local machine and not to the network.
    SidebarQuestionTest()
    {
        Ferrox::online::PluginVersionChecker::setServiceAddress("http://127.0.0.1:9");
        Ferrox::testing::setUpBanks(processor.application)
            ->addOrReplaceProgramBank(makeViewsBank("Rock", { makeViewsProgram("Crunch") }), true);
        Ferrox::test::putOnDesktop(editor.component, 800, 600);
        sidebar = std::make_unique<SidebarComponent>(processor, editor, "Sidebar");
    }

    FakeProgramViewsProcessor processor;
    Ferrox::test::FakeSidebarNavigation editor;
    // A pointer, so that a test can destroy the sidebar while the editor lives on. Declared last,
    // it is otherwise destroyed first, ahead of the processor and editor it was built with.
    std::unique_ptr<SidebarComponent> sidebar;
};

/** How the machine stands for "User Manual": the manual installed or not, and the opener on the PATH. */
struct ManualCase
{
    // Becomes the suffix of the test name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    // True writes a small file at the manual's path; false deletes whatever is there.
    bool installed;
    /** The exit status of an xdg-open on the PATH; -1 for none (and no other opener either). */
    int xdgOpenStatus;
    // The expected outcome: true for the error box, false for a manual handed to the opener.
    bool showsTheError;
};

class SidebarManualTest : public SidebarQuestionTest, public ::testing::WithParamInterface<ManualCase>
{
protected:
    // By the time this body runs, the base has built the sidebar and PATH already points at bin.
    // The opener is looked up only when the menu item runs, so the files can still be put in place
    // here.
    SidebarManualTest()
    {
        // The folder must exist before the script can be written into it.
        juce::File(juce::String(bin.child("."))).createDirectory();
        if (GetParam().xdgOpenStatus >= 0)
        {
            // The fake opener writes its first argument to the file "opened", with no newline,
            // then exits with the case's status; for status 3 the last line is "exit 3". It names
            // /bin/sh by absolute path because PATH holds nothing but bin.
            const juce::File opener(juce::String(bin.child("xdg-open")));
            (void)opener.replaceWithText("#!/bin/sh\nprintf '%s' \"$1\" > '" + juce::String(bin.child("opened")) +
                                             "'\nexit " + juce::String(GetParam().xdgOpenStatus) + "\n",
                                         false, false, "\n");
            (void)opener.setExecutePermission(true);
        }
        (void)manual.getParentDirectory().createDirectory();
        // Deleting in the other case matters too, as a manual left at this path would turn "not
        // installed" into "installed".
        if (GetParam().installed)
            (void)manual.replaceWithText("%PDF-1.4\n");
        else
            (void)manual.deleteFile();
    }
    // The manual lies at the path given by PluginProperties, not in the temporary folder, so it
    // has to be removed by hand after each case.
    ~SidebarManualTest() override { (void)manual.deleteFile(); }

    // Order matters for the next two members: path is initialised from bin, so bin must be
    // declared before it.
    const juce::File manual = PluginProperties::getInstance().getUserManualFile().toJuceFile();
    Ferrox::test::TemporaryFolder bin;
    Ferrox::test::ScopedEnvironmentVariable path { "PATH", bin.child(".") };
};

TEST_P(SidebarManualTest, TheErrorBoxShowsWhenTheManualIsMissingOrNoProgramOpensIt)
{
    const auto& row = GetParam();
    // With the manual present, the error depends on no opener being found, and an absolute path
    // gets round the replaced PATH. The case without a manual still runs, as its error does not
    // depend on an opener.
    if (row.showsTheError && row.installed && juce::File("/etc/alternatives/x-www-browser").exists())
        GTEST_SKIP() << "this machine's browser is found by its absolute path";
    sidebar->handleSettingsMenuResult(SidebarComponent::userManualId);
    const auto alertShown = [&] { return findChildAlert(editor.component) != nullptr; };
    if (!row.showsTheError)
    {
        // Success shows no window, so the file written by the fake opener is the proof that it was
        // started, and its content that it was given the full path of the manual.
        const juce::File opened(juce::String(bin.child("opened")));
        ASSERT_TRUE(Ferrox::test::pumpMessagesUntil([&] { return opened.existsAsFile(); }, 5000));
        EXPECT_EQ(opened.loadFileAsString(), manual.getFullPathName());
        // An error box could still follow the opener's exit, so its absence is checked only after
        // a pause.
        Ferrox::test::pumpMessagesFor(200);
        EXPECT_FALSE(alertShown());
        return;
    }
    ASSERT_TRUE(Ferrox::test::pumpMessagesUntil(alertShown, 5000));
    auto* alert = findChildAlert(editor.component);
    const auto contents = Ferrox::test::readAlert(*alert);
    EXPECT_EQ(contents.title, "Error");
    EXPECT_EQ(contents.message, "Manual not found - please reinstall the application");
    EXPECT_EQ(contents.buttons.size(), 1);
    EXPECT_EQ(contents.icon, juce::MessageBoxIconType::NoIcon);
    // The box is closed and gone before the fixture takes down the editor component that holds it.
    alert->exitModalState(0);
    Ferrox::test::pumpMessagesUntil([&] { return !alertShown(); }, 2000);
}

// NotInstalled is given an opener that would succeed, so only the missing file can cause its
// error. The other two error rows have the manual, and fail through no opener at all or through a
// nonzero exit status.
INSTANTIATE_TEST_SUITE_P(Machines, SidebarManualTest,
                         ::testing::Values(ManualCase { "NotInstalled", false, 0, true },
                                           ManualCase { "NoOpenerOnThePath", true, -1, true },
                                           ManualCase { "NoProgramForItsType", true, 3, true },
                                           ManualCase { "OpenedByTheSystem", true, 0, false }),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SidebarQuestionTest, SaveQuestionRoutesItsThreeAnswers)
{
    // Choosing Save only opens the question; it is reached through the sidebar until an answer
    // closes it.
    sidebar->handleSaveMenuResult(SidebarComponent::saveId);
    auto* alert = sidebar->getSaveQuestion();
    ASSERT_NE(alert, nullptr);
    const auto contents = Ferrox::test::readAlert(*alert);
    EXPECT_EQ(contents.title, "Save");
    EXPECT_EQ(contents.message, "Would you like to replace your currently saved preset?");
    EXPECT_EQ(contents.buttons.joinIntoString(","), "Save,Save As New Preset,Cancel");

    // 0 is Cancel: the question goes and the editor has received no call.
    alert->exitModalState(0);
    Ferrox::test::pumpMessagesUntil([&] { return sidebar->getSaveQuestion() == nullptr; }, 2000);
    EXPECT_TRUE(editor.calls.isEmpty());

    // "Save As New Preset" opens My Presets first (no manager here, so nothing is saved).
    sidebar->handleSaveMenuResult(SidebarComponent::saveId);
    // 2 is the second button, "Save As New Preset". The call "tab 0" is the visible sign that this
    // branch ran.
    sidebar->getSaveQuestion()->exitModalState(2);
    Ferrox::test::pumpMessagesUntil([&] { return !editor.calls.isEmpty(); }, 2000);
    EXPECT_EQ(editor.calls.joinIntoString(","), "tab 0");
}

TEST_F(SidebarQuestionTest, ClosingTheSidebarWithTheQuestionOpenDoesNothing)
{
    sidebar->handleSaveMenuResult(SidebarComponent::saveId);
    // The sidebar can no longer be asked for its question once destroyed. A SafePointer turns null
    // when the alert is deleted, so it can be watched without reading a dead object.
    juce::Component::SafePointer<juce::AlertWindow> question(sidebar->getSaveQuestion());
    ASSERT_NE(question, nullptr);
    sidebar.reset();
    ASSERT_NE(question, nullptr); // the question is the editor's child and stays open
    // Answer 2 is used because with a living sidebar it leads to a "tab 0" call, so an empty list
    // shows that the answer no longer reaches it.
    question->exitModalState(2);
    Ferrox::test::pumpMessagesUntil([&] { return question == nullptr; }, 2000);
    Ferrox::test::pumpMessagesFor(50);
    EXPECT_TRUE(editor.calls.isEmpty());
}
TEST_F(SidebarQuestionTest, TheNewPresetNameTakesTheFocusAfterTheMenuOrQuestionCloses)
{
    auto heldBanks = Ferrox::testing::setUpBanks(processor.application);
    auto& banks = *heldBanks;
    auto& bank = *banks.getCurrentProgramBank();
    bank.setCurrentProgramIndex(bank.indexOfProgram(Ferrox::String("Crunch")));
    // The preset tree gets an empty temporary folder as its root, so the user's own presets play
    // no part.
    Ferrox::test::TemporaryFolder folder;
    const juce::File root(juce::String(folder.child("Presets")));
    ProgramManager programs(processor.application.getProgramBanks(), root, "bvup", "Preset");
    Ferrox::test::UserPresetsPanel manager;
    manager.setBaseSize(600, 400);
    manager.initialiseTree(&programs, &banks, root, "bvup", "Preset", "Tree");
    manager.setBounds(0, 0, 600, 400);
    // A component can hold keyboard focus only while it is showing, so the panel is put inside the
    // editor component that is already on the desktop.
    editor.component.addAndMakeVisible(manager);
    editor.manager = &manager;
    // Fetches the dialog anew on every poll, since it may be missing or replaced between polls.
    // Passing false to hasKeyboardFocus asks for the field itself and not one of its children.
    auto nameHasFocus = [&]
    {
        auto* box = manager.getCurrentDialog();
        auto* field = box != nullptr ? box->getTextEditor("ProgramName") : nullptr;
        return field != nullptr && box->isVisible() && field->hasKeyboardFocus(false);
    };

    // A focused popup window closes just before the item runs, as the Save menu does.
    juce::Component menu;
    menu.setWantsKeyboardFocus(true);
    Ferrox::test::putOnDesktop(menu, 100, 60);
    // Takes the focus and lets the system settle, so that the removal below really makes a focused
    // window disappear.
    menu.grabKeyboardFocus();
    Ferrox::test::pumpMessagesFor(50);
    menu.removeFromDesktop();
    sidebar->handleSaveMenuResult(SidebarComponent::saveAsNewId);
    ASSERT_NE(manager.getCurrentDialog(), nullptr);
    EXPECT_TRUE(Ferrox::test::pumpMessagesUntil(nameHasFocus, 2000)) << "from the Save menu";
    manager.getCurrentDialog()->exitModalState(0);
    // The first dialog must be hidden before the second route starts, or its focused field could
    // satisfy the next check.
    Ferrox::test::pumpMessagesUntil([&] { return !manager.getCurrentDialog()->isVisible(); }, 2000);

    sidebar->handleSaveMenuResult(SidebarComponent::saveId);
    ASSERT_NE(sidebar->getSaveQuestion(), nullptr);
    // The same dialog is reached by the other route, where the window that closes just before it
    // is the question itself.
    sidebar->getSaveQuestion()->exitModalState(2);
    EXPECT_TRUE(Ferrox::test::pumpMessagesUntil(nameHasFocus, 2000)) << "from the Save question";
    manager.getCurrentDialog()->exitModalState(0);
    Ferrox::test::pumpMessagesFor(50);
    // The panel is a local and dies with this test, while the editor lives on in the fixture, so
    // its pointer is cleared.
    editor.manager = nullptr;
}
} // namespace
