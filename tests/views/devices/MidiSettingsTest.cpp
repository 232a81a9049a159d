/*
 * Checks the MIDI bindings tables and the settings page around them, using a real MidiLearnHandler
 * inside a fake processor. Bindings enter as JSON or through a learn event, the tables turn them
 * into rows, and clicks or drags in the cells go back to the handler. Scope 0 stands for the
 * bindings of the preset and scope 1 for the global ones, and a table shows its own scope only.
 * For the page, file choosers and message boxes are replaced by functions that record the call, so
 * a test decides when and how a chooser is answered.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "core/JSON.h"
#include "framework/MidiLearnHandler.h"
#include "views/devices/MidiSettingsComponent.h"
#include "views/devices/MidiSettingsTables.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;
using MidiSettingsTableCommons::DataEntry;
using MidiSettingsTableCommons::MidiBindingActionButton;

namespace
{
// Gives the processor a handler with a bindings file of its own in the temp folder. The file is
// removed before and after each test, so that no bindings carry over from an earlier run.
class MidiTablesTest : public ::testing::Test
{
protected:
    MidiTablesTest()
    {
        // Has to come before the handler is built, which is given this path.
        bindingsFile.deleteFile();
        processor.setMidiLearnHandler(std::make_unique<Ferrox::MidiLearnHandler>(
            *processor.copyCurrentProgram(), Ferrox::File(Ferrox::String(bindingsFile.getFullPathName()))));
    }
    ~MidiTablesTest() override { bindingsFile.deleteFile(); }

    Ferrox::MidiLearnHandler& handler() { return *processor.getMidiLearnHandler(); }
    // Reads bindings into the preset scope when program is true, otherwise into the global one. A
    // failed ASSERT here only leaves this helper; the calling test is marked as failed but runs
    // on.
    void load(const char* json, bool program)
    {
        Ferrox::Variant v;
        ASSERT_TRUE(Ferrox::JSON::parse(Ferrox::String(json), v).ok);
        ASSERT_TRUE(handler().readBindingsFromJSON(v, program).ok) << json;
    }
    // Turns whatever component a cell holds into text, so that labels, buttons and sliders can be
    // compared alike. The table builds a new component when it is given none to reuse, and the
    // caller owns it. An empty cell or another kind of component gives "?".
    template <typename Table>
    String cellText(Table& table, int row, int column)
    {
        std::unique_ptr<Component> cell(table.refreshComponentForCell(row, column, false, nullptr));
        if (auto* label = dynamic_cast<Label*>(cell.get()))
            return label->getText();
        if (auto* button = dynamic_cast<Button*>(cell.get()))
            return button->getButtonText();
        if (auto* slider = dynamic_cast<Slider*>(cell.get()))
            return "slider " + String(slider->getValue(), 2);
        return "?";
    }

    File bindingsFile { File::getSpecialLocation(File::tempDirectory).getChildFile("brevant_midi_tables.bvmb") };
    FakeBrevantProcessor processor;
};

// Kinds 0, 1 and 2 have a prefix, kind 3 has an empty one, and an unknown kind such as 9 reads
// "N.A.". The number is padded to three digits. MIDI data bytes end at 127, so any larger number
// means that no message is bound and gives "None" whatever the kind.
TEST(MidiDataEntryTest, MessageTexts)
{
    const struct
    {
        int kind, number;
        const char* text;
    } cases[] = { { 0, 7, "CC # 007" },   { 1, 12, "PC # 012" }, { 2, 100, "EXP # 100" }, { 3, 5, " # 005" },
                  { 9, 1, "N.A. # 001" }, { 0, 128, "None" },    { 1, 255, "None" },      { 0, 127, "CC # 127" } };
    for (const auto& c : cases)
    {
        DataEntry entry;
        entry.messageKind = c.kind;
        entry.messageNumber = (unsigned char)c.number;
        EXPECT_EQ(entry.getMessageText(), c.text);
    }
}

TEST_F(MidiTablesTest, ParameterRowsShowTapAndSortCcBeforePc)
{
    load(R"({ "CC": [ { "7": "Noise Gate Threshold", "Min": 0.1, "Max": 0.9, "Data": null, "Tap": false },
                      { "20": "Tuner Status", "Min": 0.0, "Max": 1.0, "Data": null, "Tap": true } ],
              "PC": [ { "1": "PostEq Status", "Min": 0, "Max": 1, "Data": null, "Tap": false },
                      { "3": "Comp Status", "Min": 0, "Max": 1, "Data": null, "Tap": false } ] })",
         true);
    // Built after the load, so its rows hold the four bindings from the start.
    MidiSettingsTableListBox table(processor, 0, 1023, 220);
    ASSERT_EQ(table.getRows().size(), 4);
    EXPECT_EQ(table.getRows()[0].name, Ferrox::String("Comp Status")) << "by name at first";
    EXPECT_EQ(table.getRows()[3].name, Ferrox::String("Tuner Status"));

    // Rows are looked up by content, so the cell checks do not depend on the sort order.
    int tapRow = -1, gateRow = -1;
    for (int i = 0; i < 4; ++i)
    {
        if (table.getRows()[i].tap)
            tapRow = i;
        if (table.getRows()[i].name == Ferrox::String("Noise Gate Threshold"))
            gateRow = i;
    }
    EXPECT_EQ(cellText(table, tapRow, 1), "Tuner Status [TAP]");
    // A tap binding has no range to set: columns 3 and 4 show "-" where other rows have the
    // minimum and maximum sliders.
    EXPECT_EQ(cellText(table, tapRow, 3), "-");
    EXPECT_EQ(cellText(table, tapRow, 4), "-");
    EXPECT_EQ(cellText(table, gateRow, 2), "CC # 007");
    EXPECT_EQ(cellText(table, gateRow, 3), "slider 0.10");
    EXPECT_EQ(cellText(table, gateRow, 4), "slider 0.90");

    // Column 2 sorts by kind first and by number second. By number alone, "PC # 001" would come
    // before "CC # 007".
    table.sortOrderChanged(2, true);
    const char* byMessage[] = { "CC # 007", "CC # 020", "PC # 001", "PC # 003" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.getRows()[i].getMessageText(), byMessage[i]);
    table.sortOrderChanged(2, false);
    EXPECT_EQ(table.getRows()[0].getMessageText(), "PC # 003");

    table.setSize(1008, 220);
    EXPECT_EQ(table.getColumnAutoSizeWidth(1), 300);
    EXPECT_EQ(table.getColumnAutoSizeWidth(2), 200);
    EXPECT_EQ(table.getColumnAutoSizeWidth(5), 100);
    // Read from the header, so this shows that the width was applied to the column and not just
    // worked out.
    EXPECT_EQ(table.getHeader().getColumnWidth(3), 200);

    MidiSettingsTableListBox global(processor, 1, 1023, 220);
    EXPECT_EQ(global.getRows().size(), 0) << "the scopes are apart";
}

// In the global scope the two preset stepping actions are listed even while unbound, so that the
// user has a row to bind them from. Binding one replaces its unbound row: 2 rows plus 3 loaded
// bindings minus 1 gives 4.
TEST_F(MidiTablesTest, SpecialRowsOfferPresetSteppingUntilBound)
{
    MidiSettingsSpecialBindingsTableListBox table(processor, 1, 1023, 220);
    ASSERT_EQ(table.getRows().size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        // Kind 3 with number 255 marks an unbound row; 255 is above 127 and therefore reads
        // "None".
        EXPECT_EQ(table.getRows()[i].messageKind, 3);
        EXPECT_EQ(table.getRows()[i].messageNumber, 255);
        EXPECT_EQ(cellText(table, i, 2), "None");
        // There is nothing to remove yet, so the button is disabled and drawn at half strength.
        std::unique_ptr<Component> remove(table.refreshComponentForCell(i, 4, false, nullptr));
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_NEAR(remove->getAlpha(), 0.5f, 0.01f);
    }
    EXPECT_EQ(table.getRows()[0].name, Ferrox::String("Preset - Next"));
    EXPECT_EQ(table.getRows()[1].name, Ferrox::String("Preset - Previous"));

    load(R"({ "CC": [ { "20": "Preset - Next", "Min": 0, "Max": 1, "Data": null, "Tap": false } ],
              "PC": [ { "4": "Preset - User selected", "Min": 0, "Max": 1,
                        "Data": { "Bank": "Default", "Preset": "Clean" }, "Tap": false },
                      { "5": "Tuner - Show/Hide", "Min": 0, "Max": 1, "Data": { "Bank": "Rock" }, "Tap": false } ] })",
         false);
    // The table keeps its own rows, so they have to be rebuilt after the handler has changed.
    table.refreshContent();
    ASSERT_EQ(table.getRows().size(), 4);
    int next = 0, user = 0, tuner = 0, unboundNext = 0;
    for (int i = 0; i < table.getRows().size(); ++i)
    {
        const auto& row = table.getRows()[i];
        if (row.target == 0x10000)
        {
            ++next;
            EXPECT_EQ(cellText(table, i, 2), "CC # 020");
            // Counts a leftover unbound row for the same target, which would offer the action
            // twice.
            unboundNext += row.messageKind == 3 ? 1 : 0;
        }
        if (row.target == 0x10002)
        {
            ++user;
            // The bank stored as "Default" is shown under the name "User Presets 1".
            EXPECT_EQ(cellText(table, i, 3), "User Presets 1 : Clean");
        }
        if (row.target == 0x10003)
        {
            ++tuner;
            // Data without a preset name has no content to show, even if it names a bank.
            EXPECT_EQ(cellText(table, i, 3), " -");
        }
    }
    EXPECT_EQ(next, 1);
    EXPECT_EQ(unboundNext, 0) << "its unbound row is gone";
    EXPECT_EQ(user, 1);
    EXPECT_EQ(tuner, 1);
    EXPECT_EQ(MidiSettingsSpecialBindingsTableListBox::contentText(Ferrox::Variant()), " -");

    MidiSettingsSpecialBindingsTableListBox preset(processor, 0, 1023, 220);
    EXPECT_EQ(preset.getRows().size(), 0) << "no stepping rows in the preset scope";
}

// Follows one binding of target 2 through its life: controller 7 is rebound to 9, its maximum is
// dragged to 0.5, and then it is removed. After each step the handler is asked directly, so a
// table that only changed its own rows would not pass.
TEST_F(MidiTablesTest, RebindReplacesAndRemoveRemovesInTheTablesScope)
{
    load(R"({ "CC": [ { "7": "Noise Gate Threshold", "Min": 0.2, "Max": 0.8, "Data": null, "Tap": false } ] })", true);
    MidiSettingsTableListBox table(processor, 0, 1023, 220);
    ASSERT_EQ(table.getRows().size(), 1);
    std::unique_ptr<Component> rebind(table.refreshComponentForCell(0, 2, false, nullptr));
    // The click only starts learning; nothing is replaced until a MIDI event arrives.
    table.buttonClicked(dynamic_cast<Button*>(rebind.get()));
    ASSERT_TRUE(handler().isLearning());
    // Plays that event: controller 9 takes over. The new binding must keep the range 0.2 to 0.8 of
    // the old one and stay in the preset scope.
    const auto made = handler().processLearnEvent({ 0, 9, 1.0f, 0 }, true);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->target, 2);
    EXPECT_FALSE(made->isGlobal);
    EXPECT_FLOAT_EQ(made->min, 0.2f);
    EXPECT_FLOAT_EQ(made->max, 0.8f);
    EXPECT_EQ(handler().findBinding(0, 0, 2, 7), nullptr) << "the rebound binding is replaced";
    table.refreshContent();
    ASSERT_EQ(table.getRows().size(), 1);
    EXPECT_EQ(table.getRows()[0].getMessageText(), "CC # 009");

    std::unique_ptr<Component> slider(table.refreshComponentForCell(0, 4, false, nullptr));
    auto& max = dynamic_cast<Slider&>(*slider);
    // Sets the value silently, so that only the end of the drag can write it to the handler.
    max.setValue(0.5, dontSendNotification);
    table.sliderDragEnded(&max);
    EXPECT_FLOAT_EQ(handler().findBinding(0, 0, 2, 9)->max, 0.5f);

    std::unique_ptr<Component> remove(table.refreshComponentForCell(0, 5, false, nullptr));
    table.buttonClicked(dynamic_cast<Button*>(remove.get()));
    EXPECT_EQ(handler().findBinding(0, 0, 2, 9), nullptr);
    // Removing refreshes the table by itself; no refreshContent() is needed here.
    EXPECT_EQ(table.getRows().size(), 0);
}

// A processor may have no learn handler. The tables must then show no rows, stepping rows
// included, and a click on a button must return without using the handler.
TEST(MidiTablesNoHandlerTest, TablesStayEmptyAndIgnoreClicks)
{
    FakeBrevantProcessor processor;
    ASSERT_EQ(processor.getMidiLearnHandler(), nullptr);
    MidiSettingsTableListBox table(processor, 1, 1023, 220);
    MidiSettingsSpecialBindingsTableListBox special(processor, 1, 1023, 220);
    EXPECT_EQ(table.getRows().size(), 0);
    EXPECT_EQ(special.getRows().size(), 0);
    DataEntry entry;
    MidiBindingActionButton button("Remove", 0, entry, 1);
    table.buttonClicked(&button);
    special.buttonClicked(&button);
    EXPECT_EQ(table.refreshComponentForCell(0, 1, false, nullptr), nullptr);
}

// Replaces both dialogs with recorders. A chooser request is stored with its callback and does not
// return a file, as with a real window that stays open; the test answers later by calling pending,
// where an empty File means cancelled.
class MidiPageTest : public MidiTablesTest
{
protected:
    MidiPageTest()
    {
        dialogs.choose = [this](const FileDialogs::ChooserRequest& r, std::function<void(const File&)> done)
        {
            requests.push_back(r);
            // Holds the latest chooser only: a new request replaces the callback of the one
            // before.
            pending = std::move(done);
        };
        // Title and text are joined as "title: message", which is why the checks below look for
        // "Error: " at the front.
        dialogs.showMessage = [this](const String& title, const String& message)
        { messages.push_back(title + ": " + message); };
    }
    FileDialogs dialogs;
    std::vector<FileDialogs::ChooserRequest> requests;
    std::function<void(const File&)> pending;
    std::vector<String> messages;
    // Lives outside the page, which gets a pointer to it; this is how the chosen tab outlasts a
    // closed page.
    int storedTab = 0;
};

// The first page is destroyed before the second is built, so the tab can only come back through
// storedTab. Import and export work on global bindings, and the preset tab hides them.
TEST_F(MidiPageTest, TabSurvivesReopeningAndHidesImportExport)
{
    {
        MidiSettingsComponent page(processor, &storedTab, dialogs);
        EXPECT_EQ(page.getSelectedTab(), 0);
        EXPECT_TRUE(page.globalTable.isVisible());
        EXPECT_TRUE(page.importButton.isVisible());
        EXPECT_FALSE(page.presetTable.isVisible());
        page.presetButton.triggerClick();
        // triggerClick() posts the click as a message, so the loop has to run before the tab
        // changes.
        Ferrox::test::pumpFor(20);
        EXPECT_EQ(page.getSelectedTab(), 1);
    }
    MidiSettingsComponent page(processor, &storedTab, dialogs);
    EXPECT_EQ(page.getSelectedTab(), 1);
    EXPECT_TRUE(page.presetTable.isVisible());
    EXPECT_TRUE(page.note.isVisible());
    EXPECT_FALSE(page.importButton.isVisible());
    EXPECT_FALSE(page.exportButton.isVisible());
    EXPECT_FALSE(page.globalTable.isVisible());
    EXPECT_FALSE(page.specialTable.isVisible());
    EXPECT_EQ(page.globalButton.getBounds().getTopLeft(), Point<int>(32, 24));
    EXPECT_EQ(page.presetButton.getBounds().getTopLeft(), Point<int>(544, 24));
    EXPECT_EQ(page.globalTable.getBounds().getTopLeft(), Point<int>(32, 327));
    EXPECT_EQ(page.exportButton.getBounds().getCentre(), Point<int>(1009, 589));
}

// Goes through one page in order: a cancelled export, an import, a real export, an import of a
// missing file and an export that cannot be written. The steps build on each other: the imported
// binding is still expected after the later failures, and the count of messages shows that each
// failure reports once.
TEST_F(MidiPageTest, ExportAndImportThroughTheChooser)
{
    MidiSettingsComponent page(processor, &storedTab, dialogs);
    const auto target = File::getSpecialLocation(File::tempDirectory).getChildFile("brevant_export.bvmb");
    target.deleteFile();

    page.exportGlobalBindings();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Save Global MIDI Bindings to file...");
    EXPECT_EQ(requests[0].pattern, "*.bvmb");
    EXPECT_TRUE(requests[0].save);
    // An empty File is the answer of a closed chooser, and is neither a path nor an error.
    pending(File());
    EXPECT_FALSE(target.exists()) << "a cancelled export writes nothing";
    EXPECT_TRUE(messages.empty());

    const auto source = File::getSpecialLocation(File::tempDirectory).getChildFile("brevant_import.bvmb");
    source.replaceWithText(R"({ "CC": [ { "11": "Comp Status", "Min": 0, "Max": 1, "Data": null, "Tap": false } ] })");
    page.importGlobalBindings();
    EXPECT_EQ(requests.back().title, "Select a Global MIDI Bindings file to import...");
    EXPECT_FALSE(requests.back().save);
    pending(source);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(page.globalTable.getRows().size(), 1) << "an import shows at once";
    EXPECT_EQ(page.globalTable.getRows()[0].getMessageText(), "CC # 011");

    page.exportGlobalBindings();
    pending(target);
    EXPECT_TRUE(target.existsAsFile());
    EXPECT_TRUE(messages.empty()) << "success shows nothing";

    page.importGlobalBindings();
    pending(source.getSiblingFile("brevant_missing.bvmb"));
    ASSERT_EQ(messages.size(), 1u) << "each error once";
    EXPECT_TRUE(messages[0].startsWith("Error: File does not exist: ")) << messages[0];

    page.exportGlobalBindings();
    // On Linux no folder can be created under /proc, not even by root, so this write fails on
    // every machine of that kind.
    pending(File("/proc/brevant_cannot_write/x.bvmb"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].startsWith("Error: Error writing file: ")) << messages[1];
    EXPECT_EQ(page.globalTable.getRows().size(), 1) << "a failed export leaves the bindings";

    page.importGlobalBindings();
    // The last import is cancelled after both files are gone, which must pass quietly.
    auto late = pending;
    target.deleteFile();
    source.deleteFile();
    late(File());
}

// The chooser can outlive the page. Its callback runs here when the page no longer exists, so it
// must notice this before it touches any member, and then neither write the file nor show a
// message.
TEST_F(MidiPageTest, ClosingThePageWhileAChooserIsOpenWritesNothing)
{
    const auto target = File::getSpecialLocation(File::tempDirectory).getChildFile("brevant_late_export.bvmb");
    target.deleteFile();
    {
        MidiSettingsComponent page(processor, &storedTab, dialogs);
        // Leaves the request unanswered; the page is destroyed at the end of this block.
        page.exportGlobalBindings();
    }
    pending(target);
    EXPECT_FALSE(target.exists());
    EXPECT_TRUE(messages.empty());
}
} // namespace
