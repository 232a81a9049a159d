/*
 * Drives the save page through its editors and boxes and compares what they show with the fields
 * of the fixture's host. Host fields are filled before makePage(), because the page loads them
 * when it is built, and again when it is shown after being hidden. Text typed with type() is
 * committed by moving the keyboard focus away. The final test uses the whole tracer view instead,
 * to check that a refused name stops the save with an alert.
 */
#include "TracerViewFixture.h"

#include "neural_tracer/view/NeuralTracerPageSaveComponent.h"

namespace Ferrox::test
{
namespace
{
using Page = NeuralTracerPageSaveComponent;

class SavePageTest : public TracerViewFixture
{
protected:
    // Replaces the page of an earlier call, so references to that page or its controls must not be
    // used afterwards.
    Page& makePage(int mode = 0)
    {
        page = std::make_unique<Page>(processor, host, mode);
        // The expected coordinates in the tests below depend on this size.
        putOnDesktop(*page, 1089, 517);
        return *page;
    }

    /** Types into an editor and moves the focus away, as a user would. */
    void type(int editor, const juce::String& text)
    {
        auto& e = page->getEditor(editor);
        e.grabKeyboardFocus();
        e.setText(text, true);
        // The focus must land on a different editor for this one to lose it: editor 0 hands over
        // to 2, and the others hand over to 0.
        page->getEditor(editor == 0 ? 2 : 0).grabKeyboardFocus();
        // Lets queued messages run, so that the page has handled the change before the test looks
        // at the host.
        pumpMessagesFor(20);
    }

    std::unique_ptr<Page> page;
};

TEST_F(SavePageTest, NamesLoseSpacesAndLeadingDotsWhileNotesKeepDots)
{
    auto& save = makePage();
    // Both the outer spaces and the leading dots go, and the cleaned text is also written back
    // into the editor. Notes are only trimmed, so the same input keeps its dots there.
    type(Page::nameEditor, "  ..name ");
    EXPECT_EQ(host.traceName, "name");
    EXPECT_EQ(save.getEditor(Page::nameEditor).getText(), "name");
    type(Page::notesEditor, "  ..name ");
    EXPECT_EQ(host.traceTexts["Notes"], "..name");

    // With a read-only trace the host keeps "name", while the editor still shows the new text,
    // trimmed to "other".
    host.traceReadOnly = true;
    type(Page::nameEditor, " other");
    EXPECT_EQ(host.traceName, "name");
    EXPECT_EQ(save.getEditor(Page::nameEditor).getText(), "other");
}

TEST_F(SavePageTest, EscapeEmptiesAndTheEmptyValueIsStored)
{
    // The amplifier row is shown only for some trace types, and a hidden editor cannot take the
    // keyboard focus that type() relies on.
    host.traceTexts["TraceType"] = "Amp";
    auto& save = makePage();
    type(Page::amplifierEditor, "Some Amp");
    EXPECT_EQ(host.traceTexts["Amplifier"], "Some Amp");
    auto& editor = save.getEditor(Page::amplifierEditor);
    editor.grabKeyboardFocus();
    // Escape alone stores the empty value; the focus is not moved away as it is in type().
    EXPECT_TRUE(editor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpMessagesFor(20);
    EXPECT_TRUE(editor.getText().isEmpty());
    EXPECT_EQ(host.traceTexts["Amplifier"], "");
}

TEST_F(SavePageTest, FolderListWithOnlyDefaultOffersCreateNewAndTheNewNameIsTheFolder)
{
    host.folders.push_back({ "Default", {} });
    host.batchName = "";
    auto& save = makePage();
    auto& folderBox = save.getBox(Page::folderBox);
    // "Default" is not offered in the list, which leaves "Create new..." with id 1 as the only
    // item.
    EXPECT_EQ(folderBox.getNumItems(), 1);
    EXPECT_EQ(folderBox.getSelectedId(), 1);
    EXPECT_EQ(folderBox.getText(), "Create new...");
    EXPECT_TRUE(save.getEditor(Page::newFolderEditor).isVisible());
    // The box sits further left while the new folder editor is visible: its centre is at 644 here
    // and at 707 when the editor is hidden.
    EXPECT_EQ(folderBox.getBounds().getCentre().x, 644);
    type(Page::newFolderEditor, " My Folder ");
    EXPECT_EQ(host.batchName, "My Folder");
    EXPECT_EQ(host.newFolderName, "My Folder");
}

TEST_F(SavePageTest, ChoosingAFolderAndCreateNewAgainSwitchBatchName)
{
    host.folders.push_back({ "Zeta", {} });
    host.folders.push_back({ "Alpha", {} });
    host.batchName = "Zeta";
    host.newFolderName = "Typed";
    auto& save = makePage();
    auto& folderBox = save.getBox(Page::folderBox);
    EXPECT_EQ(folderBox.getSelectedId(), 3); // "Alpha" 2, "Zeta" 3
    EXPECT_FALSE(save.getEditor(Page::newFolderEditor).isVisible());
    EXPECT_EQ(folderBox.getBounds().getCentre().x, 707);
    folderBox.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(host.batchName, "Alpha");
    // Going back to "Create new..." restores the name kept in newFolderName, so choosing a folder
    // in between does not lose what was typed.
    folderBox.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(host.batchName, "Typed");
    EXPECT_TRUE(save.getEditor(Page::newFolderEditor).isVisible());

    // A stored folder name that is no folder shows "Create new...".
    host.batchName = "Gone";
    // Hiding and showing makes the same page read the host again, so folderBox stays a valid
    // reference.
    save.setVisible(false);
    save.setVisible(true);
    EXPECT_EQ(folderBox.getSelectedId(), 1);
}

TEST_F(SavePageTest, GearRowsFollowTheTraceType)
{
    struct Row
    {
        const char* type;
        int mode;
        std::vector<int> shown; // labels 5..8
    };
    // "Merged Amp" shows no gear row although it contains "Amp", so a plain substring match would
    // be wrong. In mode 3 all four rows appear even for "Stomp", which shows only row 8 in mode 0.
    const Row rows[] = { { "Amp", 0, { 5 } },
                         { "Amp + Cab", 0, { 5, 6, 7 } },
                         { "Stomp", 0, { 8 } },
                         { "Stomp + Amp", 0, { 5, 8 } },
                         { "Stomp + Amp + Cab", 0, { 5, 6, 7, 8 } },
                         { "Merged Amp", 0, {} },
                         { "Stomp", 3, { 5, 6, 7, 8 } } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        host.traceTexts["TraceType"] = row.type;
        auto& save = makePage(row.mode);
        for (int label = 5; label <= 8; ++label)
        {
            const bool shown = std::find(row.shown.begin(), row.shown.end(), label) != row.shown.end();
            EXPECT_EQ(save.getFieldLabel(label).isVisible(), shown) << label;
            // Editors are numbered two below their labels, so label 5 belongs to editor 3 and
            // label 8 to editor 6.
            EXPECT_EQ(save.getEditor(label - 2).isVisible(), shown) << label;
        }
    }
    host.traceTexts["TraceType"] = "Stomp";
    auto& stomp = makePage();
    // Row 8, the only gear row shown for "Stomp", is centred across the page: 1089 / 2 gives 544.
    EXPECT_EQ(stomp.getFieldLabel(8).getBounds().getCentre(), juce::Point<int>(544, 390));
    EXPECT_EQ(stomp.getFieldLabel(5).getText(), "Amplifer:");
}

TEST_F(SavePageTest, TitlesAndEditingSeveralLocksNameAndFolder)
{
    const std::pair<int, const char*> titles[] = { { 0, "Save" }, { 1, "Info" }, { 2, "Info" }, { 3, "Batch Info" } };
    for (const auto& [mode, text] : titles)
    {
        auto& save = makePage(mode);
        EXPECT_EQ(save.getTitle().getText(), text);
        // Mode 3 edits several traces at once, so the name and folder controls are locked, while
        // the notes stay editable in every mode.
        const bool several = mode == 3;
        EXPECT_EQ(save.getEditor(Page::nameEditor).isEnabled(), !several);
        EXPECT_EQ(save.getEditor(Page::newFolderEditor).isEnabled(), !several);
        EXPECT_EQ(save.getBox(Page::folderBox).isEnabled(), !several);
        EXPECT_EQ(save.getFieldLabel(0).isEnabled(), !several);
        EXPECT_EQ(save.getEditor(Page::notesEditor).isEnabled(), true);
    }
}

TEST_F(SavePageTest, LoadsTheFieldsAndShowsAnUnknownInstrumentAsText)
{
    host.traceTexts = { { "Notes", "n" }, { "Stomp", "s" }, { "InstrumentType", "Ukulele" }, { "GainType", "Clean" } };
    auto& save = makePage();
    EXPECT_EQ(save.getEditor(Page::notesEditor).getText(), "n");
    EXPECT_EQ(save.getEditor(Page::stompEditor).getText(), "s");
    EXPECT_EQ(save.getBox(Page::instrumentBox).getText(), "Ukulele");
    // Id 0 means that no list item is selected; the unknown instrument is shown as text only and
    // is not added as a choice.
    EXPECT_EQ(save.getBox(Page::instrumentBox).getSelectedId(), 0);
    EXPECT_EQ(save.getBox(Page::gainTypeBox).getSelectedId(), 1);
    save.getBox(Page::instrumentBox).setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(host.traceTexts["InstrumentType"], "Bass");

    save.resetPage();
    EXPECT_TRUE(save.getEditor(Page::notesEditor).getText().isEmpty());
    EXPECT_TRUE(save.getBox(Page::gainTypeBox).getText().isEmpty());
    EXPECT_EQ(host.traceTexts["Notes"], "n"); // the trace program is reset elsewhere
}

TEST_F(SavePageTest, ItemNamesThatWouldLeaveTheTraceFolderAreRefused)
{
    for (const char* bad : { "a/b", "..\\up", "x:y", "q?", "line\nbreak", "sub/../..", "star*" })
        EXPECT_TRUE(Page::checkItemName("Trace", bad).failed()) << bad;
    // Dots inside a name are allowed, and an empty name passes too, so a missing name has to be
    // caught elsewhere.
    for (const char* good : { "My Trace", "v1.2", "a..b", "" })
        EXPECT_TRUE(Page::checkItemName("Trace", good).wasOk()) << good;
}
} // namespace

// Adds nothing to the fixture; its test works on the whole view rather than on a single page.
class SaveNameCheckTest : public TracerViewFixture
{
};

TEST_F(SaveNameCheckTest, TheViewsSaveRefusesANameWithASeparatorAndWritesNothing)
{
    host.traceTexts = { { "InstrumentType", "Guitar" }, { "GainType", "Clean" }, { "TraceType", "Amp" } };
    // Each case has one bad part, first the trace name and then the folder name, so both are shown
    // to be checked.
    const std::pair<const char*, const char*> cases[] = { { "../escape", "Tracer Traces" },
                                                          { "fine", "..\\..\\elsewhere" } };
    for (const auto& [name, folderName] : cases)
    {
        SCOPED_TRACE(name);
        host.traceName = name;
        host.batchName = folderName;
        auto& tracer = makeShownView();
        tracer.showPage(5);
        const auto foldersBefore = host.folders.size();
        tracer.proceed();
        const auto alert = waitForModalAlert();
        ASSERT_TRUE(alert.has_value());
        EXPECT_EQ(alert->title, "Error");
        // The wording is checked as well, so an alert raised for some other reason would not pass.
        EXPECT_TRUE(alert->message.contains("cannot be used")) << alert->message;
        // The modal alert has to be closed before the next case builds its own view.
        EXPECT_TRUE(answerModalAlert(0));
        EXPECT_TRUE(host.savedHandOffs.empty());
        EXPECT_EQ(host.folders.size(), foldersBefore); // nothing was built or stored
        // The view stays open after the refusal, so the name can still be corrected.
        EXPECT_TRUE(tracer.isVisible());
    }
}
} // namespace Ferrox::test
