/*
 * Tests the browser that gathers favourites from packs, the user's traces and the user's presets
 * into one table. The fixture fills a fake processor with a small set of programs, each chosen for
 * one rule, and open() builds the browser on it and loads the rows. Tests then act through the
 * browser's own methods and compare the visible rows with what was recorded: loads in the
 * processor, requests in the editor, and heart changes in one mark recorder per library. Row
 * numbers are looked up by preset name, because the order changes once the browser becomes
 * visible.
 */
#include "views/library/FavouritesBrowserComponent.h"

#include "FakeBrowserProcessor.h"

#include "editor/EditorFixtures.h"
#include "support/ModalAlertDriver.h"
#include "views/library/NeuralTraceBrowserComponent.h"
#include "views/programs/PresetBrowserUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Ferrox::test::FakeBrowserProcessor;
using Ferrox::test::makeBrowserProgram;
using Browser = FavouritesBrowserComponent;

// Works on its own copy and returns it, so it can wrap makeBrowserProgram inside a bank list. The
// mark is set before storeDefaults, which therefore runs on the marked program.
Ferrox::Program favourite(Ferrox::Program program)
{
    program.setFavourited(true);
    program.storeDefaults();
    return program;
}

/** "Preset Name" of the visible rows. */
std::vector<juce::String> names(const Browser& browser)
{
    // Stays empty when there are no rows at all. Children are read in order, so position i here is
    // table row i, which rowOf depends on.
    std::vector<juce::String> out;
    if (const auto* rows = browser.getVisibleRows())
        for (const auto* item : rows->getChildIterator())
            out.push_back(item->getStringAttribute("PresetName"));
    return out;
}

// Each library has its own recorder for hearts, so a test can tell which of the three a change was
// sent to.
class FavouritesBrowserTest : public testing::Test
{
protected:
    FavouritesBrowserTest()
    {
        processor.editor = &editor;
        editor.packBrowser = &packMarks;
        editor.userPresetBrowser = &userMarks;
        editor.traceBrowser = &traceMarks;
        auto& pack = processor.addPack("Studio", { makeBrowserProgram("Crunch", { { "TraceAmplifier", "Plexi" },
                                                                                  { "TraceInstrumentType", "Guitar" },
                                                                                  { "TraceGainType", "Crunch" },
                                                                                  { "TracePedals", "Drive" },
                                                                                  { "TraceGuitar", "Strat" },
                                                                                  { "TracePickup", "Neck" } }),
                                                   makeBrowserProgram("Clean", { { "TraceAmplifier", "Twin" },
                                                                                 { "TraceCabinet", "Open Back" },
                                                                                 { "TraceGuitar", "Tele" },
                                                                                 { "TraceNotes", "glassy" } }) });
        // "crunch" has to find "Crunch" despite the case, and "Gone" matches no program, so it
        // must not produce a row.
        pack.favourites = { "crunch", "Gone", "Clean" };
        // Crunch alone is marked in the recorder, though Clean is in the pack's list too. That
        // makes Clean a listed row whose heart is off.
        packMarks.marks["Studio/Crunch"] = true;
        // The favourite in the trace bank "Default" is expected to be left out. The user bank
        // "default" further down is the counterpart: its preset does appear.
        processor.addTraceBank("Default", { favourite(makeBrowserProgram("Hidden", { { "TraceType", "Amp" } })) });
        // Plexi is the plain case. The program named "Default" is skipped in spite of its mark,
        // Bare has no trace type but is still listed, and Unmarked is left out for want of a mark.
        processor.addTraceBank("Amps", { favourite(makeBrowserProgram("Plexi", { { "TraceType", "Amp" } })),
                                         favourite(makeBrowserProgram("Default", { { "TraceType", "Amp" } })),
                                         favourite(makeBrowserProgram("Bare")),
                                         makeBrowserProgram("Unmarked", { { "TraceType", "Amp" } }) });
        processor.addTraceBank(
            "Pedals",
            { favourite(makeBrowserProgram("Drive", { { "TraceType", "Stomp" }, { "TraceUserName", "Ann" } })) });
        processor.addUserBank(
            "default",
            { favourite(makeBrowserProgram("Mine", { { "TraceName", "Plexi" }, { "TraceAmplifier", "Plexi" } })) });
        // Both presets refer to a pack. "clean" leads to Studio's Clean although the case differs,
        // so pack details can be filled in; "Removed" is no pack here, so Orphan has just its own
        // data.
        processor.addUserBank("Saved", { favourite(makeBrowserProgram("From Pack", { { "ProfileReference", "x" },
                                                                                     { "ProfilePack", "Studio" },
                                                                                     { "ProfileName", "clean" } })),
                                         favourite(makeBrowserProgram("Orphan", { { "ProfileReference", "x" },
                                                                                  { "ProfilePack", "Removed" },
                                                                                  { "ProfileName", "Any" } })) });
    }

    ~FavouritesBrowserTest() override
    {
        // A test that stops early at an ASSERT can leave an alert open, which would still be there
        // for the next test. Alerts are answered one by one until none is found.
        while (Ferrox::test::findModalAlert() != nullptr)
            (void)Ferrox::test::answerModalAlert(0);
        // The browser goes first, then messages are pumped, so that anything still queued runs
        // while the processor and the editor exist.
        browser.reset();
        Ferrox::test::pumpMessagesFor(10);
    }

    Browser& open()
    {
        // A second call replaces the browser, so references from an earlier open() become invalid.
        // The new browser is constructed before the old one is destroyed.
        browser = std::make_unique<Browser>(processor);
        browser->refreshAll();
        return *browser;
    }

    /** The visible row of a preset name. */
    int rowOf(const juce::String& name)
    {
        // Gives the first match or -1. The result holds until the rows are sorted, searched or
        // rebuilt.
        const auto all = names(*browser);
        const auto found = std::find(all.begin(), all.end(), name);
        return found == all.end() ? -1 : (int)(found - all.begin());
    }
    juce::String value(const juce::String& name, const char* attribute)
    {
        // The name must be in a visible row, since -1 is not handled here. A missing attribute
        // reads as an empty string, so tests use has() where absent and empty must be told apart.
        return browser->getVisibleRows()->getChildElement(rowOf(name))->getStringAttribute(attribute);
    }
    bool has(const juce::String& name, const char* attribute)
    {
        return browser->getVisibleRows()->getChildElement(rowOf(name))->hasAttribute(attribute);
    }

    // The browser is declared last and so destroyed first, before the processor, editor and mark
    // recorders it works with.
    FakeBrowserProcessor processor;
    Ferrox::test::RecordingLibraryEditor editor;
    Ferrox::test::RecordingFavourites packMarks, userMarks, traceMarks;
    std::unique_ptr<Browser> browser;
};

TEST_F(FavouritesBrowserTest, GathersThreeLibrariesWithoutPlaceholdersOrMissingPresets)
{
    auto& b = open();
    // Rows come in the order gathered: pack, then traces, then user presets. Of the fixture's
    // programs, Hidden, Default and Unmarked are absent, as is the list entry "Gone".
    EXPECT_EQ(names(b), (std::vector<juce::String> { "Crunch", "Clean", "Plexi", "Bare", "Drive", "Mine", "From Pack",
                                                     "Orphan" }));
    EXPECT_EQ(value("Crunch", "PresetType"), "Artist");
    EXPECT_EQ(value("Crunch", "ArtistUser"), "Studio");
    EXPECT_EQ(value("Crunch", "Stomp"), "Drive");
    EXPECT_EQ(value("Crunch", "Favourite"), "1");
    EXPECT_EQ(value("Clean", "Favourite"), "0"); // the pack browser's own mark decides
    EXPECT_FALSE(has("Clean", "Instrument"));
    EXPECT_EQ(value("Plexi", "PresetType"), "My Trace: Amp");
    // Without a trace type the prefix stands alone, with its trailing space. Row kinds are derived
    // from this text, so Bare still counts as a trace.
    EXPECT_EQ(value("Bare", "PresetType"), "My Trace: ");
    // Plexi carries no "TraceUserName" and gets the fallback text, while Drive shows the name
    // stored with it.
    EXPECT_EQ(value("Plexi", "ArtistUser"), "Unknown Username");
    EXPECT_EQ(value("Drive", "ArtistUser"), "Ann");
    EXPECT_FALSE(has("Drive", "ProfileTrace"));
    EXPECT_EQ(value("Mine", "PackFolder"), "default");
    EXPECT_EQ(value("Mine", "PresetType"), "My Preset");
    EXPECT_EQ(value("Mine", "ProfileTrace"), "Plexi");
    EXPECT_EQ(value("Mine", "Favourite"), "1");

    // Saved from a pack preset without "TraceInstrumentType": its descriptive columns but no instrument, gain, stomp.
    EXPECT_EQ(value("From Pack", "ArtistUser"), "Studio");
    // The reference keeps its stored spelling, "clean", even though the columns below are taken
    // from the pack's "Clean".
    EXPECT_EQ(value("From Pack", "ProfileTrace"), "clean");
    const std::vector<std::pair<const char*, const char*>> described {
        { "Amplifier", "Twin" }, { "Cabinet", "Open Back" }, { "Guitar", "Tele" }, { "Notes", "glassy" }
    };
    for (const auto& [attribute, expected] : described)
        EXPECT_EQ(value("From Pack", attribute), expected);
    for (const auto* attribute : { "Instrument", "GainType", "Stomp" })
        EXPECT_FALSE(has("From Pack", attribute)) << attribute;
    // The pack name comes from the preset's own metadata and survives the missing pack; the
    // amplifier would have to come from the pack, so that column is absent.
    EXPECT_EQ(value("Orphan", "ArtistUser"), "Removed");
    EXPECT_FALSE(has("Orphan", "Amplifier"));
}

TEST_F(FavouritesBrowserTest, WithNoFavouritesOnlyTheCloseButtonAndTheTextShow)
{
    // A separate processor without any programs is used, declared before the browser so that it
    // outlives it.
    FakeBrowserProcessor empty;
    Browser b(empty);
    b.refreshAll();
    EXPECT_TRUE(b.getMessageLabel().isVisible());
    EXPECT_EQ(b.getMessageLabel().getText(), "No presets have been favorited");
    for (juce::Component* hidden :
         std::initializer_list<juce::Component*> { &b.getTable(), &b.getSearchBox(), &b.getRandomButton(),
                                                   &b.getFilterToggle(), &b.getResetButton(), &b.getFilterViewport() })
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    EXPECT_TRUE(b.getCloseButton().isVisible());
}

// The kind is worked out from the row's text: 0 for a pack preset, 1 for a user preset, 2 for a
// trace and -1 for anything else. Loading, hearts and the row menu differ by this kind.
TEST_F(FavouritesBrowserTest, RowKindsFollowThePresetType)
{
    auto& b = open();
    struct Case
    {
        const char* type;
        int kind;
    };
    // "Artist" and "My Preset" match in any case, but the trace prefix is case-sensitive and may
    // stand anywhere in the text: "Old My Trace: " gives 2 and "my trace: Amp" gives -1.
    for (const auto& c :
         { Case { "Artist", 0 }, Case { "aRtIsT", 0 }, Case { "My Preset", 1 }, Case { "my preset", 1 },
           Case { "My Trace: Stomp", 2 }, Case { "Old My Trace: ", 2 }, Case { "my trace: Amp", -1 }, Case { "", -1 } })
    {
        // The rows are exposed as const, so the cast lets the test rewrite row 0 in place for each
        // case instead of building a library for it.
        const_cast<juce::XmlElement*>(b.getVisibleRows()->getChildElement(0))->setAttribute("PresetType", c.type);
        EXPECT_EQ(b.getRowKind(0), c.kind) << c.type;
    }
    // Both sides of the range are covered; the fixture gives eight rows, so 100 is well past the
    // end.
    EXPECT_EQ(b.getRowKind(-1), -1);
    EXPECT_EQ(b.getRowKind(100), -1);
}

TEST_F(FavouritesBrowserTest, LoadsEachKindTheWayItsLibraryDoes)
{
    auto& b = open();
    for (const auto* name : { "Crunch", "Plexi", "Bare", "Drive", "Mine" })
        b.loadRow(rowOf(name));
    // Pack and user presets are loaded by the processor. Mine is the one program listed for its
    // bank yet loads as program 1, so index 0 there belongs to another program.
    EXPECT_EQ(processor.loads, (juce::StringArray { "pack Studio/Crunch", "user 0 1" }));
    // Traces are handed to the editor instead. The closing number follows the trace type: 4 for
    // Plexi's "Amp" and for Bare, which has none, and 1 for Drive's "Stomp".
    EXPECT_EQ(editor.calls, (juce::StringArray { "load Amps/Plexi 4", "load Amps/Bare 4", "load Pedals/Drive 1" }));
}

TEST_F(FavouritesBrowserTest, AnUnsavedCurrentPresetIsAskedAboutFirst)
{
    auto& b = open();
    // Bank 1 is "Saved", the second user bank added. Its program 0 is made current and unsaved,
    // which is what triggers the question; the row being loaded is a different preset.
    auto& current = *processor.userBanks.getProgramBank(1)->getProgram(0);
    FakeBrowserProcessor::makeCurrent(processor.userBanks, "Saved", current.getName().toJuceString());
    current.setUnsaved(true);

    b.loadRow(rowOf("Mine"));
    auto alert = Ferrox::test::waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Warning");
    EXPECT_EQ(alert->message, "The current My Preset is not saved and will be discarded, do you wish to continue?");
    EXPECT_EQ(alert->buttons, (juce::StringArray { "OK", "Cancel" }));
    ASSERT_TRUE(Ferrox::test::clickModalAlertButton("Cancel"));
    // Checked between the two attempts, so the single load seen later can be put down to the OK
    // button.
    EXPECT_TRUE(processor.loads.isEmpty());

    b.loadRow(rowOf("Mine"));
    ASSERT_TRUE(Ferrox::test::clickModalAlertButton("OK"));
    EXPECT_EQ(processor.loads, juce::StringArray { "user 0 1" });

    // Closed while the question is open: the answer does nothing.
    b.loadRow(rowOf("Mine"));
    ASSERT_TRUE(Ferrox::test::waitForModalAlert().has_value());
    // The alert stays open after its browser is destroyed, so its callback must cope with the
    // browser being gone. The count remains at the one load confirmed before.
    browser.reset();
    ASSERT_TRUE(Ferrox::test::clickModalAlertButton("OK"));
    EXPECT_EQ(processor.loads.size(), 1);
}

TEST_F(FavouritesBrowserTest, SearchesMatchTheFavouriteMarkAndTheTypeIgnoringCase)
{
    auto& b = open();
    // "1" matches the stored value of a lit heart, so every row but Clean, whose value is "0",
    // remains.
    b.applySearchText("1");
    EXPECT_EQ(names(b),
              (std::vector<juce::String> { "Crunch", "Plexi", "Bare", "Drive", "Mine", "From Pack", "Orphan" }));
    b.applySearchText("my trace");
    EXPECT_EQ(names(b), (std::vector<juce::String> { "Plexi", "Bare", "Drive" }));
}

TEST_F(FavouritesBrowserTest, AHeartChangesItsOwnLibraryAndTheRowStaysUntilShownAgain)
{
    auto& b = open();
    b.setVisible(true);
    traceMarks.marks["Amps/Plexi"] = true;
    // The row's kind picks the library. The recorder receives -1 as the row and two zero flags, so
    // the true passed last here is not forwarded.
    b.setFavourite(b.getRowKind(rowOf("Plexi")), "Amps", "Plexi", false, true);
    EXPECT_EQ(traceMarks.calls, juce::StringArray { "-1 Amps/Plexi 0 0" });
    // The heart is read back from the trace recorder, which was set to true above and cleared by
    // this call. The row itself stays so the table does not shift under the user, and the rows are
    // just flagged as dirty.
    EXPECT_FALSE(b.isFavourite(2, "Amps", "Plexi"));
    EXPECT_NE(rowOf("Plexi"), -1);
    EXPECT_TRUE(b.areRowsDirty());

    b.setFavourite(0, "Studio", "Crunch", false, true);
    b.setFavourite(1, "Saved", "Orphan", false, true);
    // Kind -1 belongs to no library, so this call must vanish: the user recorder below still holds
    // the one entry from the line before.
    b.setFavourite(-1, "Saved", "Orphan", true, true);
    EXPECT_EQ(packMarks.calls, juce::StringArray { "-1 Studio/Crunch 0 0" });
    EXPECT_EQ(userMarks.calls, juce::StringArray { "-1 Saved/Orphan 0 0" });

    // An unrelated action message must not trigger a rebuild, which would clear the dirty flag.
    b.actionListenerCallback("SomethingElse");
    EXPECT_TRUE(b.areRowsDirty());

    // Becoming visible again rebuilds: the unmarked trace is gone.
    processor.traceProgram("Amps", "Plexi")->setFavourited(false);
    // The recorder does not touch the program, so its own mark was cleared by hand above. Hiding
    // comes first because setVisible(true) on a visible component changes nothing and would cause
    // no rebuild.
    b.setVisible(false);
    b.setVisible(true);
    EXPECT_EQ(rowOf("Plexi"), -1);
    EXPECT_FALSE(b.areRowsDirty());

    // Another view's report rebuilds too.
    processor.traceProgram("Amps", "Bare")->setFavourited(false);
    b.actionListenerCallback("FavouritePresetsChangedActionMessage");
    EXPECT_EQ(rowOf("Bare"), -1);

    // With no editor there is no library browser to pass a heart change to, so the recorder's
    // count stays at one and hearts read as off.
    processor.editor = nullptr;
    b.setFavourite(2, "Amps", "Drive", false, true);
    EXPECT_EQ(traceMarks.calls.size(), 1);
    EXPECT_FALSE(b.isFavourite(0, "Studio", "Crunch"));
}

TEST_F(FavouritesBrowserTest, HeartsAskTheTraceBrowserItsStoredMark)
{
    // A real trace browser replaces the recorder, so marks come from the stored programs and the
    // read-only rule applies.
    NeuralTraceBrowserComponent traces(processor);
    editor.traceBrowser = &traces;
    auto& b = open();
    EXPECT_TRUE(b.isFavourite(2, "Amps", "Plexi"));
    // Just Plexi is made read-only. Bare, in the same bank, is the control: its heart can be
    // changed and the change reaches the program.
    processor.traceProgram("Amps", "Plexi")->setReadOnly(true);
    EXPECT_FALSE(b.canChangeFavourite(2, "Amps", "Plexi"));
    EXPECT_TRUE(b.canChangeFavourite(2, "Amps", "Bare"));
    juce::StringArray errors;
    traces.onError = [&errors](const juce::String& message) { errors.add(message); };
    b.setFavourite(2, "Amps", "Plexi", false, true);
    EXPECT_EQ(errors, juce::StringArray { "Trace is read-only" });
    EXPECT_TRUE(b.isFavourite(2, "Amps", "Plexi")); // refused: the heart shows the stored mark

    b.setFavourite(2, "Amps", "Bare", false, true);
    EXPECT_FALSE(processor.traceProgram("Amps", "Bare")->isFavourited());
    // The local trace browser dies at the end of this test, before the fixture's members, so the
    // favourites browser is destroyed ahead of it.
    browser.reset();
}

TEST_F(FavouritesBrowserTest, UnsortedRowsShowByFolderThenNameAndLettersJumpByFolder)
{
    auto& b = open();
    b.setVisible(true);
    // Folders sort without regard to case: Amps, default, Pedals, Saved, Studio, and names are
    // sorted inside each. An uppercase-first comparison would put "default" last.
    EXPECT_EQ(names(b), (std::vector<juce::String> { "Bare", "Plexi", "Mine", "Drive", "From Pack", "Orphan", "Clean",
                                                     "Crunch" }));
    // 0 is the header's value for no sort column, so this order is the browser's default and not a
    // column sort.
    EXPECT_EQ(b.getHeader().getSortColumnId(), 0);
    b.keyPressed(juce::KeyPress('s', juce::ModifierKeys(), 's'), &b.getTable());
    // Rows 0 to 3 belong to Amps, default and Pedals. "Studio" starts with the same letter but
    // begins at row 6, so the first match wins. Jumping selects without loading, unlike the arrow
    // keys.
    EXPECT_EQ(b.getTable().getSelectedRow(0), 4); // the first "Saved" row
    EXPECT_TRUE(processor.loads.isEmpty());
}

TEST_F(FavouritesBrowserTest, ArrowsWrapAroundTheRows)
{
    auto& b = open();
    b.keyPressed(juce::KeyPress(juce::KeyPress::upKey), &b.getTable());
    // With nothing selected, up goes to the last of the eight rows, index 7, and down from there
    // returns to 0. The browser was not made visible, so the gathered order applies: row 7 is
    // Orphan and row 0 is Crunch.
    EXPECT_EQ(b.getTable().getSelectedRow(0), 7);
    b.keyPressed(juce::KeyPress(juce::KeyPress::downKey), &b.getTable());
    EXPECT_EQ(b.getTable().getSelectedRow(0), 0);
    // Each arrow press also loads the row it lands on. Orphan is the second preset listed for
    // "Saved" and loads as program 2 of bank 1.
    EXPECT_EQ(processor.loads, (juce::StringArray { "user 1 2", "pack Studio/Crunch" }));
}

TEST_F(FavouritesBrowserTest, FactoryColumnsAtTheBaseWidth)
{
    auto& b = open();
    b.restoreFactoryColumns();
    auto& header = b.getHeader();
    // The list gives the columns from left to right with their widths, so a changed order fails as
    // well as a changed size.
    const std::vector<std::pair<int, int>> expected {
        { Browser::favourite, 20 },   { Browser::presetName, 136 }, { Browser::packFolder, 136 },
        { Browser::presetType, 181 }, { Browser::artistUser, 136 }, { Browser::profileTrace, 181 },
        { Browser::instrument, 89 },  { Browser::gainType, 89 },    { Browser::amplifier, 136 },
        { Browser::cabinet, 136 },    { Browser::microphone, 136 }, { Browser::stomp, 136 },
        { Browser::guitar, 136 },     { Browser::pickup, 136 },     { Browser::notes, 408 }
    };
    // Fatal on purpose: with a different number of visible columns, the pairwise checks below
    // would compare unrelated columns.
    ASSERT_EQ(header.getNumColumns(true), (int)expected.size());
    for (int i = 0; i < (int)expected.size(); ++i)
    {
        EXPECT_EQ(header.getColumnIdOfIndex(i, true), expected[(size_t)i].first);
        EXPECT_EQ(header.getColumnWidth(expected[(size_t)i].first), expected[(size_t)i].second);
    }
    EXPECT_EQ(b.getAttributeName(Browser::favourite, true), "");
    EXPECT_EQ(b.getAttributeName(Browser::packFolder, false), "PackFolder");
}

TEST_F(FavouritesBrowserTest, ShowInItsLibraryForEachKind)
{
    auto& b = open();
    // Renders a row's menu as "id text" strings, so one comparison covers the item's id, its
    // wording and the fact that it is the sole entry.
    auto items = [&b](int row)
    {
        juce::StringArray texts;
        const auto menu = b.createRowMenu(row);
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            texts.add(juce::String(it.getItem().itemID) + " " + it.getItem().text);
        return texts;
    };
    EXPECT_EQ(items(rowOf("Crunch")), juce::StringArray { "1 Show in Artist Expansion Browser" });
    EXPECT_EQ(items(rowOf("Drive")), juce::StringArray { "2 Show in My Traces Browser" });
    EXPECT_EQ(items(rowOf("Mine")), juce::StringArray { "3 Show in My Presets Browser" });

    // The callback is bound to a row and is given the chosen id, as the menu would do it. Each
    // choice produces two requests in order: open the library, then select the preset.
    b.makeRowMenuCallback(rowOf("Crunch"))(Browser::showInPackBrowser);
    b.makeRowMenuCallback(rowOf("Drive"))(Browser::showInTraceBrowser);
    b.makeRowMenuCallback(rowOf("Mine"))(Browser::showInUserPresetBrowser);
    b.makeRowMenuCallback(rowOf("Mine"))(0); // dismissed
    // Taken from the bank instead of written as a number, because the bank may hold more programs
    // than were listed for the pack.
    const auto presets = juce::String(processor.packs[0]->bank->getNumPrograms());
    EXPECT_EQ(editor.calls,
              (juce::StringArray { "show pack Studio " + presets, "select pack Studio/Crunch 1", "traces 1 0 0",
                                   "select trace Pedals/Drive 1", "presets 1 0", "select preset default/Mine 1" }))
        << editor.calls.joinIntoString(", ");

    // A pack that is no longer installed, no editor, or a browser closed before the choice: nothing.
    editor.calls.clear();
    // Only the row's folder text is changed, which is enough to make its pack impossible to find
    // while the row stays in place.
    const_cast<juce::XmlElement*>(b.getVisibleRows()->getChildElement(rowOf("Crunch")))
        ->setAttribute("PackFolder", "Removed");
    b.showRowInLibrary(Browser::showInPackBrowser, rowOf("Crunch"));
    auto late = b.makeRowMenuCallback(rowOf("Drive"));
    processor.editor = nullptr;
    b.showRowInLibrary(Browser::showInTraceBrowser, rowOf("Drive"));
    // The editor is put back before the browser is destroyed, so silence from the late callback
    // can be due to nothing but the closed browser.
    processor.editor = &editor;
    browser.reset();
    late(Browser::showInTraceBrowser);
    EXPECT_TRUE(editor.calls.isEmpty());
}

TEST_F(FavouritesBrowserTest, ReopeningRestoresLayoutAndSearchTexts)
{
    {
        auto& b = open();
        b.getHeader().setColumnWidth(Browser::notes, 250);
        b.applySearchText("Plexi");
        b.applySearchText("Ann");
        // Destroys the old browser before the next one is constructed; open() alone would do it
        // the other way round. The inner scope ends here too, so the dangling reference cannot be
        // used.
        browser.reset();
    }
    auto& b = open();
    // 250 differs from the factory width of 408, so the value can only have been carried over,
    // while the untouched heart column keeps its 20.
    EXPECT_EQ(b.getHeader().getColumnWidth(Browser::notes), 250);
    EXPECT_EQ(b.getHeader().getColumnWidth(Browser::favourite), 20);
    EXPECT_EQ(b.getSearchText(), "Ann");
    // Drive contains "Ann" but not "Plexi", so the restored filter is the latest search by itself
    // and is applied to the rows, not just shown in the box.
    EXPECT_EQ(names(b), std::vector<juce::String> { "Drive" });
    b.resetView();
    EXPECT_EQ(b.getSearchText(), "");
    // Resetting clears the current text but keeps the last one as the previous search.
    EXPECT_EQ(b.getPreviousSearchText(), "Ann");
}
} // namespace
