/*
 * Drives the batch setup page through its buttons and rows against a fake host, then checks both
 * what the page shows and what the host's list holds. A test calls makePage() first; one that
 * fills host.files directly also calls updateList() before it reads rows. Tests play the user:
 * add() answers the file chooser, and answerModalAlert() answers questions, where 1 confirms a
 * removal and 0 declines it. Results arrive through the message loop, so waits pump messages until
 * a condition holds.
 */
#include "TracerViewFixture.h"

#include "neural_tracer/view/NeuralTracerPageBatchSetupComponent.h"

namespace Ferrox::test
{
namespace
{
class BatchSetupPageTest : public TracerViewFixture
{
protected:
    // Replaces any earlier page, so a reference from a previous call dangles. The page is put on
    // the desktop before it is refreshed, and add() and rowNames() dereference it without a check,
    // so this has to run before them.
    NeuralTracerPageBatchSetupComponent& makePage()
    {
        page = std::make_unique<NeuralTracerPageBatchSetupComponent>(processor, host, 0);
        putOnDesktop(*page, 1089, 517);
        page->refreshAll();
        return *page;
    }

    /** Chooses `chosen` in the add dialog and waits for the job to end. */
    void add(const juce::Array<juce::File>& chosen)
    {
        // The click's effect is awaited rather than assumed: messages are pumped until the host
        // holds a chooser callback. A failed ASSERT leaves only this helper, not the calling test,
        // whose later checks still run.
        page->getAddButton().triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return static_cast<bool>(host.pendingMultipleChooser); }, 2000));
        ASSERT_TRUE(host.answerMultipleChooser(chosen));
        ASSERT_TRUE(pumpMessagesUntil([&] { return !page->isAdding(); }, 5000));
    }

    // Reads the names from the row components instead of host.files, so a comparison also proves
    // that the visible list was rebuilt.
    juce::StringArray rowNames()
    {
        juce::StringArray names;
        // A row without a component is skipped, which makes the result shorter and lets the
        // caller's comparison fail instead of crashing.
        for (int i = 0; i < page->getNumRows(); ++i)
            if (auto* row = page->getRow(i))
                names.add(row->getNameLabel().getText());
        return names;
    }

    // Declared in the derived fixture, so it is destroyed before the base fixture's members.
    std::unique_ptr<NeuralTracerPageBatchSetupComponent> page;
};

TEST_F(BatchSetupPageTest, AnEmptyListDisablesTheButtonsAndProceed)
{
    auto& setup = makePage();
    EXPECT_FALSE(setup.getRemoveAllButton().isEnabled());
    EXPECT_FALSE(setup.getSetAllButton().isEnabled());
    // Add stays enabled because it is the way out of the empty state.
    EXPECT_TRUE(setup.getAddButton().isEnabled());
    EXPECT_FALSE(setup.canProceed());
}

TEST_F(BatchSetupPageTest, AFolderAddsItsTopLevelWavFilesSortedWithoutCaseOnTheJobsThread)
{
    // The names separate the rules: a case-sensitive sort would give B, a, c, while the page must
    // give a, B, c. notes.txt has the wrong extension and sub/d.wav lies one level too deep, so
    // neither may appear.
    for (const char* name : { "B.wav", "a.wav", "c.wav", "notes.txt", "sub/d.wav" })
    {
        juce::File file(juce::String(folder.child(std::string("takes/") + name)));
        file.getParentDirectory().createDirectory();
        file.replaceWithText("x");
    }
    auto& setup = makePage();
    add({ juce::File(juce::String(folder.child("takes"))) });
    EXPECT_EQ(rowNames(), juce::StringArray({ "a", "B", "c" }));
    // The fake host stores the id of the thread that ran addFiles(). It must differ from this one,
    // which proves the files were not added on the thread that pumps the messages.
    EXPECT_NE(host.addFilesThread.load(), juce::Thread::getCurrentThreadId());
    EXPECT_TRUE(setup.canProceed());
    setup.refreshAll();
    EXPECT_TRUE(setup.getRemoveAllButton().isEnabled());
    // The first addition had no duplicates, so no alert may be open; otherwise the notice checked
    // below could be a leftover.
    EXPECT_FALSE(findAnswerableAlert() != nullptr);

    // A second addition of a listed file: skipped, with the notice.
    add({ juce::File(juce::String(folder.child("takes/a.wav"))) });
    EXPECT_EQ(setup.getNumRows(), 3);
    const auto notice = waitForModalAlert();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->title, "Warning");
    EXPECT_EQ(notice->message, "One or more files have already been added to the list.");
    EXPECT_TRUE(answerModalAlert(0));
}

TEST_F(BatchSetupPageTest, MissingToneOrACancelledChooserAddsNothing)
{
    auto& setup = makePage();
    // An empty array stands for a cancelled chooser.
    add({});
    EXPECT_EQ(setup.getNumRows(), 0);

    // A default File names no existing file, so the page must stop with the alert before it asks
    // for files.
    host.tracerTone = juce::File();
    setup.addFiles();
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "TracerTone.wav does not exist. Please reinstall Brevant.");
    EXPECT_TRUE(answerModalAlert(0));
    // The cancelled chooser above was cleared when it was answered, so a callback here could only
    // come from a second chooser opened in spite of the alert.
    EXPECT_FALSE(static_cast<bool>(host.pendingMultipleChooser));
}

TEST_F(BatchSetupPageTest, RowsShowTheCheckOnOneLineAndErrorsInRed)
{
    // Four cases by index: valid with a line break in the message, valid with level status 2,
    // invalid with a message and a type outside the list, and invalid with no message.
    host.files = { { juce::File("/r/good.wav"), 0, "Levels\nOK", true, "Amp" },
                   { juce::File("/r/hot.wav"), 2, "Clipping", true, "Stomp" },
                   { juce::File("/r/bad.wav"), 0, "Wrong length", false, "Odd type" },
                   { juce::File("/r/silent.wav"), 0, "", false } };
    auto& setup = makePage();
    setup.updateList();
    auto* good = setup.getRow(0);
    auto* bad = setup.getRow(2);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    // The line break in "Levels\nOK" becomes a space, so the message fits on one line.
    EXPECT_EQ(good->getMessageLabel().getText(), "Levels OK");
    EXPECT_EQ(good->getMessageLabel().findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(good->getTraceTypeBox().getSelectedId(), 3);
    EXPECT_EQ(bad->getMessageLabel().getText(), "Error: Wrong length");
    EXPECT_EQ(bad->getMessageLabel().findColour(juce::Label::textColourId), juce::Colour(255, 0, 0));
    EXPECT_EQ(bad->getTraceTypeBox().getText(), "Odd type");
    // An id of 0 means that no item is selected: the unknown type is shown as plain text and not
    // mapped to a listed one.
    EXPECT_EQ(bad->getTraceTypeBox().getSelectedId(), 0);
    // An invalid file with an empty message shows nothing, not a bare "Error: " prefix.
    EXPECT_EQ(setup.getRow(3)->getMessageLabel().getText(), "");
    EXPECT_EQ(setup.getFileList().getRowHeight(), 60);
}

TEST_F(BatchSetupPageTest, RemovingTheMiddleRowRenumbersAndAStaleRowRefuses)
{
    host.files = { { juce::File("/r/a.wav") }, { juce::File("/r/b.wav") }, { juce::File("/r/c.wav") } };
    auto& setup = makePage();
    setup.updateList();
    auto* middle = setup.getRow(1);
    ASSERT_NE(middle, nullptr);
    middle->getRemoveButton().triggerClick();
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "Are you sure you want to remove this file?");
    EXPECT_TRUE(answerModalAlert(1));
    ASSERT_TRUE(pumpMessagesUntil([&] { return host.files.size() == 2; }, 2000));
    EXPECT_EQ(rowNames(), juce::StringArray({ "a", "c" }));
    // "c" had index 2 before the removal; its row must now carry 1, or its next action would
    // address the wrong file.
    EXPECT_EQ(setup.getRow(1)->getRowIndex(), 1);

    // The list changes under a row that is still shown: its type change and removal refuse.
    auto* last = setup.getRow(1);
    // The host goes from a, c to c, z while the row at index 1 still shows "c". Going by the index
    // alone would change "z".
    host.files.erase(host.files.begin());
    host.files.push_back({ juce::File("/r/z.wav") });
    last->getTraceTypeBox().setSelectedId(5, juce::sendNotificationSync);
    // Id 5 is "Stomp", so the untouched default shows that the change did not reach "z".
    EXPECT_EQ(host.files[1].traceType, "Amp + Cab");
    EXPECT_EQ(rowNames(), juce::StringArray({ "c", "z" })); // the list was rebuilt instead

    setup.getRow(1)->getRemoveButton().triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    // The question was asked about "z" at index 1, but the list is now just "z" at index 0. The
    // confirmed removal must notice the mismatch and leave the file.
    host.files.erase(host.files.begin()); // changed again while the question is open
    EXPECT_TRUE(answerModalAlert(1));
    // A refusal gives no condition to wait for, so a fixed time is allowed in which a wrong
    // removal would show up.
    pumpMessagesFor(50);
    ASSERT_EQ(host.files.size(), 1u);
    EXPECT_EQ(host.files[0].file.getFileName(), "z.wav");
}

TEST_F(BatchSetupPageTest, OneRowsTypeAndSetAllAndRemoveAll)
{
    host.files = { { juce::File("/r/a.wav") }, { juce::File("/r/b.wav") } };
    // Assigning files directly bypasses the host methods that recompute this flag, so it is set by
    // hand.
    host.allFilesValid = true;
    auto& setup = makePage();
    setup.updateList();
    setup.getRow(0)->getTraceTypeBox().setSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(host.files[0].traceType, "Stomp");
    EXPECT_EQ(host.files[1].traceType, "Amp + Cab");

    setup.getRemoveAllButton().triggerClick();
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, "Are you sure you want to remove all files?");
    // Declining must leave both files; the same button is then used again and confirmed.
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_EQ(host.files.size(), 2u);
    setup.getRemoveAllButton().triggerClick();
    ASSERT_TRUE(waitForModalAlert().has_value());
    EXPECT_TRUE(answerModalAlert(1));
    ASSERT_TRUE(pumpMessagesUntil([&] { return host.files.empty(); }, 2000));
    EXPECT_EQ(setup.getRow(0), nullptr);
}

TEST_F(BatchSetupPageTest, ExpandKeepsTheChosenOrderWithFilesAsTheyAre)
{
    juce::File dir(juce::String(folder.child("d")));
    dir.createDirectory();
    dir.getChildFile("y.WAV").replaceWithText("x");
    dir.getChildFile("X.wav").replaceWithText("x");
    // Neither a WAV file nor present on disk: a file chosen directly is passed on as it is, and
    // the extension filter applies to folder contents only.
    const juce::File loose("/elsewhere/loose.aiff");
    const auto paths = NeuralTracerPageBatchSetupComponent::expandChosen({ loose, dir });
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths[0], loose.getFullPathName());
    // The folder's files follow the loose one, in sorted order, and "y.WAV" shows that the
    // extension matches in either case.
    EXPECT_EQ(juce::File(paths[1]).getFileName(), "X.wav");
    EXPECT_EQ(juce::File(paths[2]).getFileName(), "y.WAV");
}
} // namespace
} // namespace Ferrox::test
