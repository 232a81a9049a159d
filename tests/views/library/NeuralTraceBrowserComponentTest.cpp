/*
 * Tests the trace browser through its public calls on a fake processor whose editor records what
 * it is asked to do. The fixture supplies three banks, open() builds a browser and fills its rows,
 * and the tests then filter, select, click or press keys and compare the visible rows, the
 * selection and the editor's list of calls. The processor's traceSession carries the load target
 * and search text from one browser to the next. Favourite messages and button clicks are posted,
 * so pumpFor must run before their effects are checked.
 */
#include "views/library/NeuralTraceBrowserComponent.h"

#include "FakeBrowserProcessor.h"

#include "core/JSON.h"
#include "editor/EditorFixtures.h"
#include "framework/ProgramBank.h"
#include "views/programs/PresetBrowserUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Ferrox::test::FakeBrowserProcessor;
using Ferrox::test::makeBrowserProgram;
using Browser = NeuralTraceBrowserComponent;

Ferrox::Program trace(const juce::String& name, const char* type, const char* uuid = "", const char* user = "")
{
    return makeBrowserProgram(name, { { "TraceType", type }, { "TraceUuid", uuid }, { "TraceUserName", user } });
}

// The rows after target and search filtering, in table order; empty while the browser has no rows
// at all.
std::vector<juce::String> names(const Browser& browser)
{
    std::vector<juce::String> out;
    if (const auto* rows = browser.getVisibleRows())
        for (const auto* item : rows->getChildIterator())
            out.push_back(item->getStringAttribute("TraceName"));
    return out;
}

// The browser outlives a listener local to a test, so the listener has to be removed before the
// test ends.
struct RecordingListener : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

class NeuralTraceBrowserTest : public testing::Test
{
protected:
    // Default is left out of the rows, so the row numbers used below are Plexi 0, Twin 1, Stack 2,
    // Drive 3 and Fuzz 4. Banks still count it: Amps is 1 and Pedals 2.
    NeuralTraceBrowserTest()
    {
        processor.editor = &editor;
        processor.addTraceBank("Default", { trace("Hidden", "Amp", "id-hidden") });
        processor.addTraceBank("Amps", { trace("Plexi", "Amp", "id-plexi", "Ann"), trace("Twin", "Amp + Cab"),
                                         trace("Stack", "Merged Amp") });
        processor.addTraceBank("Pedals", { trace("Drive", "Stomp", "id-drive"), trace("Fuzz", "Stomp") });
    }

    // Has to run before key() and selected(), which use the browser unchecked. Replacing an
    // existing browser builds the new one before the old one is destroyed.
    Browser& open()
    {
        browser = std::make_unique<Browser>(processor);
        browser->onError = [this](const juce::String& message) { errors.add(message); };
        browser->refreshAll();
        return *browser;
    }

    void key(const juce::KeyPress& press) { browser->keyPressed(press, &browser->getTable()); }
    [[nodiscard]] int selected() { return browser->getTable().getSelectedRow(0); }
    // A programIndex of -1 gives the bank's folder. The reader is held until the path has been
    // worked out.
    [[nodiscard]] juce::File traceFile(int bankIndex, int programIndex) const
    {
        const auto reader = processor.traceManager.readBanks();
        return processor.traceManager.getProgramFile(reader, bankIndex, programIndex);
    }

    FakeBrowserProcessor processor;
    Ferrox::test::RecordingLibraryEditor editor;
    std::unique_ptr<Browser> browser;
    juce::StringArray errors;
};

TEST_F(NeuralTraceBrowserTest, RowsLeaveDefaultOutAndFillTheColumns)
{
    processor.addTraceBank("More", { makeBrowserProgram("Quoted", { { "TraceNotes", "\"loud\"" },
                                                                    { "TraceCabinet", "'2x12" },
                                                                    { "TraceType", "Stomp + Amp" } }) });
    processor.traceProgram("More", "Quoted")->setFavourited(true);
    auto& b = open();
    EXPECT_EQ(names(b), (std::vector<juce::String> { "Plexi", "Twin", "Stack", "Drive", "Fuzz", "Quoted" }));
    const auto* quoted = b.getVisibleRows()->getChildElement(5);
    EXPECT_EQ(quoted->getStringAttribute("Folder"), "More");
    EXPECT_EQ(quoted->getStringAttribute("Notes"), "loud");
    EXPECT_EQ(quoted->getStringAttribute("Cabinet"), "'2x12"); // only a matching pair is stripped
    EXPECT_EQ(quoted->getStringAttribute("User"), "Unknown Username");
    EXPECT_EQ(quoted->getIntAttribute("Favourite"), 1);
    EXPECT_EQ(b.getVisibleRows()->getChildElement(0)->getStringAttribute("User"), "Ann");
    EXPECT_EQ(b.getVisibleRows()->getChildElement(0)->getIntAttribute("Favourite"), 0);
    EXPECT_TRUE(b.hasAnyAmpTrace());
    EXPECT_TRUE(b.hasAnyStompTrace());
}

TEST_F(NeuralTraceBrowserTest, RowsWaitForTheRegistrationAndShowTheEmptyText)
{
    // State 1 keeps the rows from being built: getAllRows stays null, and the message and the
    // close button are shown without table, search box or random button. With state 2 the next
    // refreshAll builds the rows in the same browser.
    processor.registrationState = 1;
    auto& b = open();
    EXPECT_EQ(b.getAllRows(), nullptr);
    EXPECT_TRUE(b.getMessageLabel().isVisible());
    EXPECT_EQ(b.getMessageLabel().getText(), "Add Traces here using the Tracer or the Pelivo...");
    EXPECT_FALSE(b.getTable().isVisible());
    EXPECT_FALSE(b.getSearchBox().isVisible());
    EXPECT_FALSE(b.getRandomButton().isVisible());
    EXPECT_TRUE(b.getCloseButton().isVisible());

    processor.registrationState = 2;
    b.refreshAll();
    EXPECT_EQ(names(b).size(), 5u);
    EXPECT_FALSE(b.getMessageLabel().isVisible());
    EXPECT_TRUE(b.getTable().isVisible());
}

TEST_F(NeuralTraceBrowserTest, SelectTraceFindsDefaultByIdYetSelectsNothing)
{
    auto& b = open();
    b.selectTrace("id-drive", false);
    EXPECT_EQ(selected(), 3);

    b.selectTrace("id-hidden", false); // the "Default" bank's trace is found but is no row
    EXPECT_EQ(selected(), -1);

    b.applySearchText("Plexi");
    // An unknown id passed with true clears the selection and the search. The text moves to the
    // previous search and the five rows come back.
    b.selectTrace("no-such-id", true);
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(b.getSearchText(), "");
    EXPECT_EQ(b.getPreviousSearchText(), "Plexi");
    EXPECT_EQ(names(b).size(), 5u);
}

/** Rows offered and the slot of a load, per load target. */
struct TargetCase
{
    int target;
    // The two lists run in parallel: the test reads kinds with the index of a row, so both need
    // the same length.
    std::vector<juce::String> rows;
    std::vector<int> kinds; // of each row's load
};

class NeuralTraceBrowserTargetTest : public NeuralTraceBrowserTest, public testing::WithParamInterface<TargetCase>
{
};

TEST_P(NeuralTraceBrowserTargetTest, OffersTheTargetsRowsAndLoadsIntoItsSlot)
{
    const auto& c = GetParam();
    auto& b = open();
    b.setLoadTarget(c.target, true);
    // ASSERT and not EXPECT, because the loops below index the browser's rows by the length of
    // c.rows.
    ASSERT_EQ(names(b), c.rows);
    for (int row = 0; row < (int)c.rows.size(); ++row)
        b.loadRow(row);
    juce::StringArray expected;
    for (size_t row = 0; row < c.rows.size(); ++row)
    {
        // For Drive under target 2 this builds "load Pedals/Drive 2".
        const auto* item = b.getVisibleRows()->getChildElement((int)row);
        expected.add("load " + item->getStringAttribute("Folder") + "/" + c.rows[row] + " " +
                     juce::String(c.kinds[row]));
    }
    EXPECT_EQ(editor.calls, expected);
}

// Target 0 offers the whole list and picks the slot by type: 4 for the amps, 1 for the stomps.
// Target 2 takes stomps into slot 2. Target 4 takes Amp and Amp + Cab but not Merged Amp, which
// target 5 adds, still loading into 4.
INSTANTIATE_TEST_SUITE_P(
    Targets, NeuralTraceBrowserTargetTest,
    testing::Values(TargetCase { 0, { "Plexi", "Twin", "Stack", "Drive", "Fuzz" }, { 4, 4, 4, 1, 1 } },
                    TargetCase { 2, { "Drive", "Fuzz" }, { 2, 2 } }, TargetCase { 4, { "Plexi", "Twin" }, { 4, 4 } },
                    TargetCase { 5, { "Plexi", "Twin", "Stack" }, { 4, 4, 4 } }),
    [](const testing::TestParamInfo<TargetCase>& row) { return "Target" + std::to_string(row.param.target); });

TEST_F(NeuralTraceBrowserTest, TargetsWithoutTheirKindOfTraceShowTheEmptyText)
{
    struct Case
    {
        std::vector<Ferrox::Program> traces;
        int target;
        bool empty;
    };
    // A bank may hold traces and still be empty for its target: a Merged Amp + Cab does not serve
    // target 4, and amps do not serve 1 or 3.
    const std::vector<Case> cases {
        { { trace("Drive", "Stomp"), trace("Stack", "Merged Amp + Cab") }, 4, true },
        { { trace("Plexi", "Amp"), trace("Stack", "Merged Amp") }, 1, true },
        { { trace("Plexi", "Amp"), trace("Stack", "Merged Amp") }, 3, true },
        { { trace("Plexi", "Amp") }, 4, false },
        { { trace("Drive", "Stomp") }, 2, false },
        { { trace("Stack", "Merged Amp") }, 5, false },
    };
    for (const auto& c : cases)
    {
        FakeBrowserProcessor own;
        own.addTraceBank("Only", c.traces);
        Browser b(own);
        b.setLoadTarget(c.target, true);
        b.refreshAll();
        SCOPED_TRACE(c.target);
        EXPECT_EQ(b.getMessageLabel().isVisible(), c.empty);
        EXPECT_EQ(b.getTable().isVisible(), !c.empty);
    }
}

TEST_F(NeuralTraceBrowserTest, ArrowsWrapAndLettersJumpByFolder)
{
    open();
    // Up from the start lands on the last of five rows and Down wraps from 4 to 0. Both keys also
    // load the row they reach.
    key(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(selected(), 4);
    EXPECT_EQ(editor.calls[0], "load Pedals/Fuzz 1");
    key(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(editor.calls[1], "load Amps/Plexi 4");

    key(juce::KeyPress('p', juce::ModifierKeys(), 'p'));
    EXPECT_EQ(selected(), 3); // "Pedals", not a trace name starting with P
    // Still two: jumping by letter selects a row without loading it.
    EXPECT_EQ(editor.calls.size(), 2);
}

TEST_F(NeuralTraceBrowserTest, NextAndPreviousMessagesFollowTheAmpTraces)
{
    auto& b = open();
    // The message switches the load target to 5, which drops Drive and Fuzz, and then goes to the
    // last of the three rows left. The next message wraps from 2 to 0.
    b.actionListenerCallback("PreviousNeuralAmpTrace");
    EXPECT_EQ(b.getLoadTarget(), 5);
    EXPECT_EQ(names(b), (std::vector<juce::String> { "Plexi", "Twin", "Stack" }));
    EXPECT_EQ(selected(), 2);
    b.actionListenerCallback("NextNeuralAmpTrace");
    EXPECT_EQ(selected(), 0);
    // This message is not acted on here, so the list of calls keeps its two entries.
    b.actionListenerCallback("NextProfile");
    EXPECT_EQ(editor.calls, (juce::StringArray { "load Amps/Stack 4", "load Amps/Plexi 4" }));
}

TEST_F(NeuralTraceBrowserTest, WithoutAnEditorNothingLoadsOrOpens)
{
    auto& b = open();
    processor.editor = nullptr;
    b.loadRow(0);
    b.loadRandomRow();
    b.getCloseButton().triggerClick();
    b.cellClicked(0, 1, Ferrox::test::mouseEventOn(b, juce::ModifierKeys::rightButtonModifier));
    // The posted click must arrive while the editor is still null; otherwise it would find the
    // editor set again below.
    Ferrox::test::pumpFor(20);
    EXPECT_TRUE(editor.calls.isEmpty());

    processor.editor = &editor;
    b.getCloseButton().triggerClick();
    Ferrox::test::pumpFor(20);
    // Row 3 is Drive, in bank 2 at program index 1, hence "menu 2 1". The left click adds no call.
    b.cellClicked(3, 1, Ferrox::test::mouseEventOn(b, juce::ModifierKeys::rightButtonModifier));
    b.cellClicked(3, 1, Ferrox::test::mouseEventOn(b, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(editor.calls, (juce::StringArray { "toggle traces 0 1", "menu 2 1" }));
}

TEST_F(NeuralTraceBrowserTest, HeartWritesOnlyTheFlagAndTellsTheFavourites)
{
    auto& b = open();
    RecordingListener listener;
    b.addActionListener(&listener);
    auto* plexi = processor.traceProgram("Amps", "Plexi");
    // An edit held in memory, marked as modified. If the heart stored the whole program, the notes
    // would turn up in the file below.
    plexi->setMetadata(Ferrox::String("TraceNotes"), Ferrox::Variant(Ferrox::String("unsaved edit")));
    plexi->setModified(true);
    const auto file = traceFile(1, 1);
    ASSERT_TRUE(file.existsAsFile());

    b.setFavourite(-1, "Amps", "Plexi", true, true);
    Ferrox::test::pumpFor(20);
    EXPECT_TRUE(b.isFavourite(-1, "Amps", "Plexi"));
    EXPECT_TRUE(plexi->isModified());
    Ferrox::Variant json;
    ASSERT_TRUE(Ferrox::JSON::parse(Ferrox::String(file.loadFileAsString()), json).ok);
    const Ferrox::Program stored(json);
    EXPECT_TRUE(stored.isFavourited());
    EXPECT_FALSE(stored.hasMetadata(Ferrox::String("TraceNotes")));
    EXPECT_EQ(listener.messages, juce::StringArray { "FavouritePresetsChangedActionMessage" });
    // The rows keep their mark until the next rebuild.
    EXPECT_EQ(b.getVisibleRows()->getChildElement(0)->getIntAttribute("Favourite"), 0);

    b.setFavourite(-1, "Amps", "Plexi", false, false);
    // Gives a message the chance to arrive, so that the count of 1 shows that none was sent.
    Ferrox::test::pumpFor(20);
    EXPECT_FALSE(b.isFavourite(-1, "Amps", "Plexi"));
    EXPECT_EQ(listener.messages.size(), 1);
    EXPECT_TRUE(errors.isEmpty());
    b.removeActionListener(&listener);
}

TEST_F(NeuralTraceBrowserTest, RefusedOrFailedHeartShowsTheErrorAndKeepsTheMark)
{
    auto& b = open();
    RecordingListener listener;
    b.addActionListener(&listener);
    processor.traceProgram("Amps", "Twin")->setReadOnly(true);
    EXPECT_FALSE(b.canChangeFavourite(-1, "Amps", "Twin"));
    EXPECT_TRUE(b.canChangeFavourite(-1, "Amps", "Plexi"));
    b.setFavourite(-1, "Amps", "Twin", true, true);
    EXPECT_FALSE(b.isFavourite(-1, "Amps", "Twin"));
    EXPECT_EQ(errors, juce::StringArray { "Trace is read-only" });

    // A file where the bank's folder should be makes the write fail.
    const auto bankFolder = traceFile(2, -1);
    ASSERT_TRUE(bankFolder.deleteRecursively());
    ASSERT_TRUE(bankFolder.replaceWithText("in the way"));
    b.setFavourite(-1, "Pedals", "Drive", true, true);
    EXPECT_FALSE(b.isFavourite(-1, "Pedals", "Drive"));
    EXPECT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].startsWith("Error while saving the Trace."));
    auto* heart = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(
        b.getTable().getCellComponent(Browser::favourite, 3));
    // The table may have made no component for this cell, so the button is checked if there is
    // one.
    if (heart != nullptr)
    {
        EXPECT_FALSE(heart->getButton().getToggleState());
    }
    Ferrox::test::pumpFor(20);
    EXPECT_TRUE(listener.messages.isEmpty());

    b.setFavourite(-1, "Gone", "Drive", true, true); // no such folder: nothing
    EXPECT_EQ(errors.size(), 2);
    b.removeActionListener(&listener);
}

TEST_F(NeuralTraceBrowserTest, ReopeningRestoresLayoutTargetAndTheSearchAsPrevious)
{
    {
        auto& b = open();
        b.getHeader().setColumnWidth(Browser::notes, 222);
        b.getHeader().moveColumn(Browser::folder, 1);
        b.setLoadTarget(4, true);
        b.applySearchText("Twin");
        // Destroys the first browser before open() builds the next, so the session values are read
        // below with no browser alive.
        browser.reset();
    }
    EXPECT_EQ(processor.traceSession.loadTarget, 4);
    EXPECT_EQ(processor.traceSession.searchText, "Twin");

    // The editor reopens a shown browser with a reset, then the stored target.
    auto& b = open();
    EXPECT_EQ(b.getHeader().getColumnWidth(Browser::notes), 222);
    EXPECT_EQ(b.getHeader().getColumnIdOfIndex(1, false), Browser::folder);
    // The reset comes first and the target second, so the target is what remains. The old search
    // text returns as the previous search and filters nothing: Plexi is listed beside Twin.
    b.resetView();
    b.setLoadTarget(processor.traceSession.loadTarget, true);
    EXPECT_EQ(b.getLoadTarget(), 4);
    EXPECT_EQ(b.getSearchText(), "");
    EXPECT_EQ(b.getPreviousSearchText(), "Twin");
    EXPECT_EQ(names(b), (std::vector<juce::String> { "Plexi", "Twin" }));
}

TEST_F(NeuralTraceBrowserTest, FactoryColumnsAtTheBaseWidth)
{
    auto& b = open();
    b.restoreFactoryColumns();
    auto& header = b.getHeader();
    const std::vector<std::pair<int, int>> expected {
        { Browser::favourite, 20 },  { Browser::traceName, 136 }, { Browser::folder, 136 },     { Browser::user, 89 },
        { Browser::instrument, 89 }, { Browser::traceType, 102 }, { Browser::gainType, 89 },    { Browser::stomp, 136 },
        { Browser::amplifier, 136 }, { Browser::cabinet, 136 },   { Browser::microphone, 136 }, { Browser::notes, 408 }
    };
    ASSERT_EQ(header.getNumColumns(true), (int)expected.size());
    for (int i = 0; i < (int)expected.size(); ++i)
    {
        EXPECT_EQ(header.getColumnIdOfIndex(i, true), expected[(size_t)i].first);
        EXPECT_EQ(header.getColumnWidth(expected[(size_t)i].first), expected[(size_t)i].second);
    }
    EXPECT_EQ(header.getColumnName(Browser::favourite), "");
    EXPECT_EQ(b.getColumnAutoSizeWidth(Browser::favourite), 20);
}

TEST_F(NeuralTraceBrowserTest, TheCurrentTraceIsSelectedAtTheFirstRefresh)
{
    // Has to come before open(), because the first refresh is what picks up the current trace.
    FakeBrowserProcessor::makeCurrent(processor.traceBanks, "Pedals", "Fuzz");
    auto& b = open();
    EXPECT_EQ(selected(), 4);
    // The filter ignores case and the selection follows the trace, not the row number: Fuzz moves
    // from row 4 to row 0.
    b.applySearchText("fuz"); // Fuzz stays selected through a new filter
    EXPECT_EQ(names(b), (std::vector<juce::String> { "Fuzz" }));
    EXPECT_EQ(selected(), 0);
}
} // namespace
