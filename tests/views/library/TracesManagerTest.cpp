/*
 * Drives the traces manager panel through its menus, dialogs, selection and favourites, using fake
 * processor and navigation objects that record what the panel asks of them. Most tests call a
 * panel handler directly, answer the resulting dialog with finishPanelDialog, then check the
 * recorded uploads, tracer calls or files on disk. Traces are addressed by folder and trace index,
 * where a trace index of -1 means the folder itself. A second fixture adds an online manager with
 * canned server replies, so that the user search shown to staff can run.
 */
#include "views/library/TracesManagerComponent.h"

#include "online/BrevantMarivoProgram.h"
#include "views/exchange/UserSearchPopup.h"
#include "views/library/FakeLibraryProcessor.h"
#include "views/library/LibraryTestSupport.h"
#include "../devices/ReferencePictures.h"
#include "editor/BrevantLookAndFeel.h"
#include "../../online/ui/OnlineUiFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox::test;
using Ferrox::Program;

class TracesManagerTest : public testing::Test
{
protected:
    TracesManagerTest()
    {
        // The traces are added before initialise(), so the panel starts with a filled library:
        // three in "Amps" of three different types, and one in "Solo".
        processor.addTrace("Amps", "Plexi", { { "TraceType", "Amp" }, { "TraceUserName", "'Ann'" } });
        processor.addTrace("Amps", "Fuzz", { { "TraceType", "Stomp" } });
        processor.addTrace("Amps", "Rig", { { "TraceType", "Merged Amp" } });
        processor.addTrace("Solo", "Only", { { "TraceType", "Amp" } });
        panel.setBaseSize(1089, 600);
        panel.initialise(processor, &navigation);
    }
    // Runs before the members are destroyed, so messages still queued by a test are delivered
    // while the panel, navigation and processor exist.
    ~TracesManagerTest() override { pumpFor(10); }

    int folder(const juce::String& name) { return processor.traceBanks.indexOfProgramBank(Ferrox::String(name)); }
    // Looks the index up by name on every call, so tests don't depend on the order in which a
    // folder keeps its traces or on how additions shift it.
    int trace(const juce::String& f, const juce::String& name)
    {
        return processor.traceBanks.getProgramBank(folder(f))->indexOfProgram(Ferrox::String(name));
    }
    // Dereferences the lookup result unchecked, so the folder and the trace must both exist.
    Program& traceProgram(const juce::String& f, const juce::String& name)
    {
        return *processor.traceBanks.getProgramBank(folder(f))->getProgram(trace(f, name));
    }

    FakeLibraryProcessor processor;
    FakeLibraryNavigation navigation;
    // Declared last and so destroyed first, while the processor and navigation passed to
    // initialise() are still alive.
    TracesManagerComponent panel;
};

TEST_F(TracesManagerTest, RowsAndOptions)
{
    juce::XmlElement rows("data");
    panel.fillRows(folder("Amps"), rows);
    ASSERT_EQ(rows.getNumChildElements(), 3);
    const auto* plexi = rows.getChildByAttribute("Name", "Plexi");
    ASSERT_NE(plexi, nullptr);
    EXPECT_EQ(plexi->getStringAttribute("User"), "Ann"); // one pair of quotes removed
    EXPECT_EQ(plexi->getStringAttribute("TraceType"), "Amp");
    EXPECT_EQ(plexi->getStringAttribute("Favourite"), "0");
    // "Fuzz" was added without a TraceUserName, so its row shows the fallback text.
    EXPECT_EQ(rows.getChildByAttribute("Name", "Fuzz")->getStringAttribute("User"), "Unknown Username");
    EXPECT_EQ(panel.getName(), "TracesManagerComponent");
    EXPECT_EQ(panel.getDisplayKindName(), "Merged Trace");
    EXPECT_EQ(panel.getKindName(), "Trace");
    EXPECT_EQ(panel.getColumnTitles()[3], "Trace Type");

    // Revert and copy/paste are off for traces.
    auto menu = menuEntries(panel.createPopupMenuForItem(folder("Amps"), trace("Amps", "Plexi"), false, true));
    EXPECT_FALSE(menu.count("Revert"));
    EXPECT_FALSE(menu.count("Copy Settings"));
}

TEST_F(TracesManagerTest, FolderItemsNeedTwoTraces)
{
    // The -1 asks for the folder's own menu. With a single trace in "Solo" both entries are
    // present but disabled, and they keep their ids.
    auto one = menuEntries(panel.createPopupMenuForItem(folder("Solo"), -1, false, true));
    EXPECT_EQ(one["Batch Edit Metadata"].id, 3);
    EXPECT_FALSE(one["Batch Edit Metadata"].enabled);
    EXPECT_EQ(one["Upload to Discover"].id, 2);
    EXPECT_FALSE(one["Upload to Discover"].enabled);
    processor.addTrace("Solo", "Second", { { "TraceType", "Amp" } });
    // The menu has to be built again, because the entries in one describe the folder as it was
    // before the second trace was added.
    auto two = menuEntries(panel.createPopupMenuForItem(folder("Solo"), -1, false, true));
    EXPECT_TRUE(two["Batch Edit Metadata"].enabled);
    EXPECT_TRUE(two["Upload to Discover"].enabled);
}

TEST_F(TracesManagerTest, EditingOpensTheTracerInTheTracesMode)
{
    const int amps = folder("Amps");
    auto merged = menuEntries(panel.createPopupMenuForItem(amps, trace("Amps", "Rig"), false, true));
    EXPECT_EQ(merged["Edit Metadata"].id, 1);
    auto plain = menuEntries(panel.createPopupMenuForItem(amps, trace("Amps", "Plexi"), false, true));
    EXPECT_EQ(plain["Edit Trace"].id, 1);
    EXPECT_EQ(plain["Upload to Discover"].id, 2);

    // The same menu result 1 leads to different tracer modes: 2 for the merged "Rig", whose entry
    // reads "Edit Metadata", and 1 for the plain "Plexi", whose entry reads "Edit Trace".
    panel.handleMenuResult(1, amps, trace("Amps", "Rig"));
    EXPECT_EQ(navigation.tracerMode, 2);
    EXPECT_EQ(navigation.tracerList, (std::vector<LibraryNavigation::TraceRef> { { amps, trace("Amps", "Rig") } }));
    panel.handleMenuResult(1, amps, trace("Amps", "Plexi"));
    EXPECT_EQ(navigation.tracerMode, 1);
    // Both edits reached the tracer, whichever mode was opened.
    EXPECT_EQ(processor.tracer.edited.size(), 2u);
}

TEST_F(TracesManagerTest, AnUnsavedTracerTraceIsOnlyDiscardedOnOk)
{
    processor.tracer.pending = true;
    panel.editTrace(folder("Amps"), trace("Amps", "Plexi"));
    ASSERT_NE(panel.getCurrentDialog(), nullptr);
    EXPECT_EQ(panel.getCurrentDialog()->getName(), "Warning");
    EXPECT_EQ(panel.getLastBoxMessage(),
              "The Tracer contains an unsaved Trace that will be discarded. Do you wish to continue?");
    // Answering 0 cancels: the tracer receives nothing and the navigation mode keeps its initial
    // 0.
    ASSERT_TRUE(finishPanelDialog(panel, 0));
    EXPECT_TRUE(processor.tracer.edited.empty());
    EXPECT_EQ(navigation.tracerMode, 0);

    // pending is still set after the cancel, so the same question appears again, and this time 1
    // lets the edit through.
    panel.editTrace(folder("Amps"), trace("Amps", "Plexi"));
    ASSERT_TRUE(finishPanelDialog(panel, 1));
    EXPECT_EQ(processor.tracer.edited.size(), 1u);
    EXPECT_EQ(navigation.tracerMode, 1);
}

TEST_F(TracesManagerTest, BatchEditListsAFolderThenATraceOfAnotherFolder)
{
    panel.setMultiSelectEnabled(true);
    auto* solo = panel.getTree()->findItem(folder("Solo"), -1);
    ASSERT_NE(solo, nullptr);
    // Selects the folder row in the tree without a notification, replacing any earlier selection.
    // The trace is then added by calling the panel's selection handler directly.
    solo->setSelected(true, true, juce::dontSendNotification);
    panel.itemSelectionChanged(folder("Amps"), trace("Amps", "Fuzz"), true);

    // With several items selected the menu offers the batch entry and drops the entries that act
    // on a single trace, even though it was opened on one.
    auto menu = menuEntries(panel.createPopupMenuForItem(folder("Amps"), trace("Amps", "Fuzz"), false, true));
    EXPECT_EQ(menu["Batch Edit Metadata"].id, 3);
    EXPECT_FALSE(menu.count("Edit Trace"));
    EXPECT_FALSE(menu.count("Upload to Discover"));

    // The menu was opened on "Fuzz", yet the list covers the whole selection: the "Solo" folder is
    // expanded to its one trace, followed by "Fuzz". The vector comparison also fixes this order.
    panel.handleMenuResult(3, folder("Amps"), trace("Amps", "Fuzz"));
    EXPECT_EQ(navigation.tracerMode, 3);
    EXPECT_EQ(navigation.tracerList,
              (std::vector<LibraryNavigation::TraceRef> { { folder("Solo"), trace("Solo", "Only") },
                                                          { folder("Amps"), trace("Amps", "Fuzz") } }));
}

TEST_F(TracesManagerTest, DoubleClickLoadsStompsIntoSlotOneAndOpensTheTraceBrowser)
{
    panel.itemDoubleClicked(folder("Amps"), trace("Amps", "Fuzz"), nullptr);
    panel.itemDoubleClicked(folder("Amps"), trace("Amps", "Plexi"), nullptr);
    // The call order matters: load, then open the browser, then hide the tabs. The Stomp "Fuzz"
    // goes to slot 1, while the Amp "Plexi" goes to slot 4.
    EXPECT_EQ(navigation.calls,
              (std::vector<juce::String> { "load Amps/Fuzz 1", "traceBrowser 0 reset", "hideTabs", "load Amps/Plexi 4",
                                           "traceBrowser 0 reset", "hideTabs" }));
}

TEST_F(TracesManagerTest, SavingAPlainTraceStoresANewMergedTraceAndAMergedOneInPlace)
{
    const int amps = folder("Amps");
    // Saving a plain trace builds a merged one and asks for a name. The answer "Stack" goes into
    // the dialog's "ProgramName" field and becomes both the trace name and the file name.
    panel.saveProgram(amps, trace("Amps", "Plexi"));
    EXPECT_EQ(processor.mergedBuilt, 1);
    ASSERT_TRUE(finishPanelDialog(panel, 1, "Stack", "ProgramName"));
    ASSERT_GE(trace("Amps", "Stack"), 0);
    EXPECT_EQ(traceProgram("Amps", "Stack").getMetadata(Ferrox::String("TraceType")).toString(),
              Ferrox::String("Merged Amp"));
    EXPECT_TRUE(processor.traceRoot.getChildFile("Amps/Stack.bvtr").existsAsFile());

    auto& rig = traceProgram("Amps", "Rig");
    rig.setValue(0, 0.8f);
    // "Rig" is already merged, so it is written back to its own file without a name dialog. Its
    // index is looked up again because adding "Stack" may have moved it.
    panel.saveProgram(amps, trace("Amps", "Rig"));
    // The finished dialog of the first save may still be held by the panel, so either no dialog or
    // one that is no longer modal is accepted.
    EXPECT_EQ(panel.getCurrentDialog() == nullptr || !panel.getCurrentDialog()->isCurrentlyModal(), true);
    // Still 1 from the first save: storing a merged trace in place builds no new one.
    EXPECT_EQ(processor.mergedBuilt, 1);
    EXPECT_TRUE(processor.traceRoot.getChildFile("Amps/Rig.bvtr").loadFileAsString().contains("0.8"));
}

TEST_F(TracesManagerTest, UploadsSendCopiesWithoutTheFavouriteMark)
{
    auto& plexi = traceProgram("Amps", "Plexi");
    // Marks the library's own trace, so the checks below can tell a copy with the mark removed
    // from the original, which must keep it.
    plexi.setFavourited(true);
    panel.handleMenuResult(2, folder("Amps"), trace("Amps", "Plexi"));
    ASSERT_NE(panel.getCurrentDialog(), nullptr);
    EXPECT_EQ(panel.getCurrentDialog()->getName(), "Upload");
    EXPECT_EQ(panel.getLastBoxMessage(), "Are you sure you want to upload 'Plexi' to Discover?");
    ASSERT_TRUE(finishPanelDialog(panel, 1));
    ASSERT_EQ(processor.uploader.singles.size(), 1u);
    auto* sent = dynamic_cast<Ferrox::BrevantMarivoProgram*>(processor.uploader.singles[0].get());
    ASSERT_NE(sent, nullptr);
    EXPECT_FALSE(sent->getProgram().isFavourited());
    EXPECT_EQ(sent->getProgram().getName(), Ferrox::String("Plexi"));
    EXPECT_TRUE(plexi.isFavourited());

    // With -1 the upload takes the whole folder, and the question names the folder instead of a
    // trace.
    panel.handleMenuResult(2, folder("Amps"), -1);
    EXPECT_EQ(panel.getLastBoxMessage(), "Are you sure you want to upload 'Amps' to Discover?");
    ASSERT_TRUE(finishPanelDialog(panel, 1));
    ASSERT_EQ(processor.uploader.folders.size(), 1u);
    EXPECT_EQ(processor.uploader.folders[0].first, "Amps");
    EXPECT_EQ(processor.uploader.folders[0].second.size(), 3u); // "Default" left out
}

TEST_F(TracesManagerTest, CancellingTheUploadSendsNothing)
{
    // No staff flag is set here, so this is the plain confirmation, and answering 0 must leave
    // both upload lists empty.
    panel.uploadToPelivo(folder("Amps"), -1);
    ASSERT_TRUE(finishPanelDialog(panel, 0));
    EXPECT_TRUE(processor.uploader.folders.empty());
    EXPECT_TRUE(processor.uploader.singles.empty());
}

/** The traces manager over an exchange manager on the loopback service: the staff user search is live. */
class TracesManagerStaffTest : public testing::Test, protected OnlineUiFixture
{
protected:
    TracesManagerStaffTest()
    {
        // The online manager has to exist before its pointer is handed to the uploader below.
        makeManager();
        fillExchangeSession(60);
        // A non-owning pointer: the manager belongs to the OnlineUiFixture base, which is
        // destroyed after this class's members, so it outlives the processor.
        processor.uploader.manager = manager.get();
        processor.addTrace("Amps", "Plexi", { { "TraceType", "Amp" } });
        processor.addTrace("Amps", "Fuzz", { { "TraceType", "Stomp" } });
        panel.setBaseSize(1089, 600);
        editor->addAndMakeVisible(panel);
        panel.initialise(processor, &navigation);
    }
    ~TracesManagerStaffTest() override { pumpFor(10); }

    // Uploads from "Amps" only. When all is true the index sent is -1 and name is not used.
    void upload(const juce::String& name, bool all = false)
    {
        const int f = processor.traceBanks.indexOfProgramBank(Ferrox::String("Amps"));
        panel.uploadToPelivo(f, all ? -1 : processor.traceBanks.getProgramBank(f)->indexOfProgram(Ferrox::String(name)));
    }

    FakeLibraryProcessor processor;
    FakeLibraryNavigation navigation;
    TracesManagerComponent panel;
};

TEST_F(TracesManagerStaffTest, StaffPickAUserAndHideTheTrace)
{
    processor.uploader.staff = true;
    // The reply is registered before the search button is clicked, so the request finds two users
    // waiting.
    server.setReply("GET", "/v1/search_user",
                    jsonReply(200, "[{\"name\":\"ana\",\"id\":\"u1\"},{\"name\":\"anabel\",\"id\":\"u2\"}]"));
    upload("Plexi");
    auto* box = panel.getCurrentDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Impersonate and/or hide trace");
    EXPECT_TRUE(box->getMessage().isEmpty());
    EXPECT_NE(box->getButton("Upload"), nullptr);
    EXPECT_NE(box->getButton("Cancel"), nullptr);
    auto* search = dynamic_cast<Ferrox::UserSearchPopup*>(panel.getUserSearch());
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->getParentComponent(), box);
    EXPECT_TRUE(search->mHideTraceToggle.isVisible());
    EXPECT_TRUE(box->getLocalBounds().contains(search->getBoundsInParent()));

    search->mSearchEditor.setText("ana", true);
    // The editor's change notification is queued, so it is delivered here before the search is
    // started.
    pumpMessagesFor(20);
    search->mSearchButton.triggerClick();
    // The search finishes asynchronously, so the test waits for both rows before it picks one.
    ASSERT_TRUE(pumpMessagesUntil([&] { return search->getNumRows() == 2; }));
    // Also waits for the progress window of the search to go away, so that it is not still alive
    // when the box is painted.
    pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; });
    // Rows count from 0, so this picks "anabel", whose id "u2" is what the uploader must receive
    // further down.
    search->pickRow(1);
    search->mHideTraceToggle.setToggleState(true, juce::sendNotification);
    // The picture must not catch a button under the display's pointer (other tests share the display).
    std::function<void(juce::Component&)> settle = [&](juce::Component& c)
    {
        // Resets this component if it is a button, then visits its children, so nested buttons are
        // painted in their normal state too.
        if (auto* button = dynamic_cast<juce::Button*>(&c))
            button->setState(juce::Button::buttonNormal);
        for (auto* child : c.getChildren())
            settle(*child);
    };
    settle(*box);
    auto& laf = BrevantLookAndFeel::getInstance();
    for (const int theme : { 0, 1 })
    {
        laf.setThemeMode(theme, false);
        EXPECT_TRUE(matchesReference(paintComponent(*box, laf.getBackgroundColour()),
                                     juce::String("StaffUploadBox") + (theme == 0 ? "_dark" : "_light")));
    }
    // The look and feel is a shared instance, so the dark theme is put back for whatever is
    // painted next.
    laf.setThemeMode(0, false);
    ASSERT_TRUE(finishPanelDialog(panel, 1));
    ASSERT_EQ(processor.uploader.choices.size(), 1u);
    // In a recorded choice, first is the hide toggle and second is the id of the picked user, or
    // empty when nobody is picked.
    EXPECT_TRUE(processor.uploader.choices[0].first);
    EXPECT_EQ(processor.uploader.choices[0].second, std::optional<std::string>("u2"));
    auto* sent = dynamic_cast<Ferrox::BrevantMarivoProgram*>(processor.uploader.singles[0].get());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->getProgram().getName(), Ferrox::String("Plexi"));

    // The pick and the toggle stay for the next upload until "Reset User"; Cancel sends nothing.
    upload("Fuzz");
    // search still points to the popup from the first box, so this relies on the panel keeping
    // that popup between uploads.
    search->mResetButton.triggerClick();
    pumpMessagesFor(20);
    ASSERT_TRUE(finishPanelDialog(panel, 0));
    EXPECT_EQ(processor.uploader.choices.size(), 1u);
    upload("Fuzz");
    ASSERT_TRUE(finishPanelDialog(panel, 1));
    ASSERT_EQ(processor.uploader.choices.size(), 2u);
    // The reset cleared the picked user but not the hide toggle, and both states lasted through
    // the cancelled upload.
    EXPECT_TRUE(processor.uploader.choices[1].first);
    EXPECT_EQ(processor.uploader.choices[1].second, std::nullopt) << "no user picked: the staff member's own name";
}

TEST_F(TracesManagerStaffTest, OthersAndFoldersGetThePlainConfirmation)
{
    upload("Plexi");
    ASSERT_NE(panel.getCurrentDialog(), nullptr);
    EXPECT_EQ(panel.getCurrentDialog()->getName(), "Upload");
    // A single trace makes the panel ask once whether the user is staff. The answer is no here, so
    // the plain box appears and the choice carries neither a hide flag nor a user.
    EXPECT_EQ(processor.uploader.staffChecks, 1);
    ASSERT_TRUE(finishPanelDialog(panel, 1));
    ASSERT_EQ(processor.uploader.choices.size(), 1u);
    EXPECT_FALSE(processor.uploader.choices[0].first);
    EXPECT_EQ(processor.uploader.choices[0].second, std::nullopt);

    // Even with the staff flag on, a folder upload must get the plain box. The count staying at 1
    // shows that the staff question isn't asked for folders.
    processor.uploader.staff = true;
    upload("Amps", true);
    ASSERT_NE(panel.getCurrentDialog(), nullptr);
    EXPECT_EQ(panel.getCurrentDialog()->getName(), "Upload");
    EXPECT_EQ(processor.uploader.staffChecks, 1) << "a folder is never uploaded in another name";
}

TEST_F(TracesManagerTest, FavouritesAreStoredAndReloadTheBrowsers)
{
    panel.setFavourite(-1, "Amps", "Plexi", true, true);
    EXPECT_TRUE(traceProgram("Amps", "Plexi").isFavourited());
    // The lookup by name ignores case, and a folder that doesn't exist simply counts as not a
    // favourite.
    EXPECT_TRUE(panel.isFavourite(-1, "amps", "plexi"));
    EXPECT_FALSE(panel.isFavourite(-1, "Gone", "Plexi"));
    // The browser rows are rebuilt through the message loop, so the counters are read after a
    // pump. They are checked as at least 1 because the exact number of rebuilds isn't fixed.
    pumpFor(30);
    EXPECT_GE(navigation.traceRowRebuilds, 1);
    EXPECT_GE(navigation.favouriteRowRebuilds, 1);
    // Reads the file back, so the mark is proved to be on disk and not just in memory.
    EXPECT_TRUE((bool)juce::JSON::parse(
        processor.traceRoot.getChildFile("Amps/Plexi.bvtr").loadFileAsString())["Attributes"]["Favourited"]);
}

TEST_F(TracesManagerTest, AFailedFavouriteWriteIsReportedAndChangesNothing)
{
    // Makes writing this trace's file fail. The mark must then stay off in memory as well, so that
    // memory and disk agree, and an error box must open.
    blockFile(processor.traceRoot.getChildFile("Amps/Fuzz.bvtr"));
    panel.setFavourite(-1, "Amps", "Fuzz", true, true);
    EXPECT_FALSE(traceProgram("Amps", "Fuzz").isFavourited());
    ASSERT_NE(panel.getErrorBox(), nullptr);
    EXPECT_EQ(panel.getErrorBox()->getName(), "Error");
    // A read-only trace refuses a favourite change, while the writable "Rig" in the same folder
    // still accepts one.
    traceProgram("Amps", "Plexi").setReadOnly(true);
    EXPECT_FALSE(panel.canChangeFavourite(-1, "Amps", "Plexi"));
    EXPECT_TRUE(panel.canChangeFavourite(-1, "Amps", "Rig"));
}

TEST(TracesManagerEmpty, ShowsTheEmptyStateText)
{
    FakeLibraryProcessor processor;
    FakeLibraryNavigation navigation;
    TracesManagerComponent panel;
    panel.setBaseSize(1089, 600);
    panel.setScaledBounds(0, 0, 1.0);
    // Painted before initialise() as a baseline, so whatever the panel draws without a library
    // isn't counted as the empty-state text.
    const auto before = paintComponent(panel, juce::Colours::black);
    panel.initialise(processor, &navigation);
    const auto after = paintComponent(panel, juce::Colours::black);
    // A strip 60 pixels high around the vertical middle. For a panel 600 high it covers rows 270
    // to 329.
    const auto centre = juce::Rectangle<int>(0, panel.getHeight() / 2 - 30, panel.getWidth(), 60);
    int lit = 0;
    // Counts pixels that were nearly black before and are bright now, which finds newly drawn text
    // without depending on its exact shape or font.
    for (int y = centre.getY(); y < centre.getBottom(); ++y)
        for (int x = 0; x < panel.getWidth(); ++x)
            if (after.getPixelAt(x, y).getBrightness() > 0.5f && before.getPixelAt(x, y).getBrightness() < 0.1f)
                ++lit;
    EXPECT_GT(lit, 50);
}
} // namespace
