/*
 * Drives the user presets manager panel on a fake processor and checks what reaches the processor,
 * the navigation and the preset files. Tests act as a user would, by double-click, menu result or
 * heart button, and then read the records kept by the fakes, such as loads, learnRequests and the
 * rebuild counters. Much of this arrives through posted messages, so pumpFor has to run between
 * such an action and its check. Folder indices move when folders are added, which is why the tests
 * look them up by name.
 */
#include "views/library/TracesManagerComponent.h"
#include "support/SetUpBanks.h"
#include "views/library/UserPresetsManagerComponent.h"

#include "framework/MidiBinding.h"
#include "views/library/FakeLibraryProcessor.h"
#include "views/library/LibraryTestSupport.h"
#include "views/programs/PresetBrowserUtils.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox::test;
using Ferrox::Program;

class UserPresetsManagerTest : public testing::Test
{
protected:
    // The presets go in before initialise, so the first tree already holds them and the rebuild
    // counters still stand at 0 when a test begins.
    UserPresetsManagerTest()
    {
        processor.addPreset("Live", "Lead", { { "TraceType", "Amp" }, { "TraceUserName", "" } });
        processor.addPreset("Live", "Clean");
        processor.addPreset("Rock", "Crunch");
        processor.setCurrent("Live", "Clean");
        panel.setBaseSize(1089, 600);
        panel.initialise(processor, &navigation);
    }
    // A destructor body runs before the members are destroyed, so messages still queued can be
    // delivered while the panel and the fakes exist.
    ~UserPresetsManagerTest() override { pumpFor(10); }

    int bank(const juce::String& name) { return banks()->indexOfProgramBank(Ferrox::String(name)); }
    int program(const juce::String& b, const juce::String& name)
    {
        return banks()->getProgramBank(bank(b))->indexOfProgram(Ferrox::String(name));
    }
    Program& preset(const juce::String& b, const juce::String& name)
    {
        return *banks()->getProgramBank(bank(b))->getProgram(program(b, name));
    }
    Ferrox::testing::HeldBanks banks() { return Ferrox::testing::setUpBanks(processor.app); }
    // Live and Lead give presetRoot/Live/Lead.bvup.
    juce::File file(const juce::String& b, const juce::String& name)
    {
        return processor.presetRoot.getChildFile(b).getChildFile(name + ".bvup");
    }

    // The panel is declared last and so destroyed first, while the processor and navigation it was
    // given are still there.
    FakeLibraryProcessor processor;
    FakeLibraryNavigation navigation;
    UserPresetsManagerComponent panel;
};

TEST_F(UserPresetsManagerTest, RowsCarryTheMyPresetsColumnsWithoutAFolder)
{
    processor.addPack("Artist Pack", { { "Glass", { { "TraceAmplifier", "Plexi" }, { "TraceGuitar", "Strat" } } } });
    // This preset has no amplifier or guitar of its own, so the values expected below must come
    // from the pack's Glass preset. The lower-case ProfileName shows that the preset column prints
    // the stored name and not the pack's spelling.
    processor.addPreset(
        "Live", "From Pack",
        { { "ProfileReference", "Artist Pack|Glass" }, { "ProfilePack", "Artist Pack" }, { "ProfileName", "glass" } });
    preset("Live", "Lead").setFavourited(true);

    juce::XmlElement rows("data");
    panel.fillRows(bank("Live"), rows);
    ASSERT_EQ(rows.getNumChildElements(), 3); // "Default" left out
    const auto* lead = rows.getChildByAttribute("Name", "Lead");
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->getStringAttribute("PresetType"), "Trace: Amp");
    EXPECT_EQ(lead->getStringAttribute("ArtistUser"), "Unknown Username");
    EXPECT_EQ(lead->getStringAttribute("Favourite"), "1");
    EXPECT_FALSE(lead->hasAttribute("Folder"));
    EXPECT_EQ(lead->getAttributeName(0), "Name");
    EXPECT_EQ(lead->getAttributeName(lead->getNumAttributes() - 1), "Favourite");

    const auto* fromPack = rows.getChildByAttribute("Name", "From Pack");
    ASSERT_NE(fromPack, nullptr);
    EXPECT_EQ(fromPack->getStringAttribute("PresetType"), "Artist Preset");
    EXPECT_EQ(fromPack->getStringAttribute("ArtistUserPreset"), "glass");
    EXPECT_EQ(fromPack->getStringAttribute("Amplifier"), "Plexi");
    EXPECT_EQ(fromPack->getStringAttribute("Guitar"), "Strat");

    // Default, one past the last folder and -1 must each add nothing. They share one element, so a
    // single count covers the three calls.
    juce::XmlElement none("data");
    panel.fillRows(bank("Default"), none);
    panel.fillRows(banks()->getNumProgramBanks(), none);
    panel.fillRows(-1, none);
    EXPECT_EQ(none.getNumChildElements(), 0);
    EXPECT_EQ(panel.getColumnTitles()[4], "Artist / User Preset");
    EXPECT_EQ(panel.getNameColumnId(), 2);
}

TEST_F(UserPresetsManagerTest, LoadingOverANotStoredPresetAsksFirst)
{
    // Unsaved here means not stored, and this is what brings up the question; a stored preset with
    // edits is replaced without one.
    preset("Live", "Clean").setUnsaved(true);
    panel.itemDoubleClicked(bank("Rock"), program("Rock", "Crunch"), nullptr);
    ASSERT_NE(panel.getCurrentDialog(), nullptr);
    EXPECT_EQ(panel.getCurrentDialog()->getName(), "Warning");
    EXPECT_EQ(panel.getLastBoxMessage(), "Current Preset is not saved and will be discarded, do you wish to continue?");
    ASSERT_TRUE(finishPanelDialog(panel, 0));
    EXPECT_TRUE(processor.loads.empty());

    panel.itemDoubleClicked(bank("Rock"), program("Rock", "Crunch"), nullptr);
    // A folder created meanwhile shifts the indices; the box finds the preset by name.
    ASSERT_TRUE(processor.presets.createFolder("Acoustic", 3).wasOk());
    // Lets the folder change reach the panel while the box is still open, before OK is given.
    pumpFor(20);
    ASSERT_TRUE(finishPanelDialog(panel, 1));
    ASSERT_EQ(processor.loads.size(), 1u);
    EXPECT_EQ(processor.loads[0], std::make_pair(bank("Rock"), program("Rock", "Crunch")));
    EXPECT_GE(navigation.programUpdates, 1);
    // Two double-clicks give two pairs, so the cancelled one is recorded too.
    EXPECT_EQ(navigation.calls, (std::vector<juce::String> { "userBrowser", "hideTabs", "userBrowser", "hideTabs" }));
}

TEST_F(UserPresetsManagerTest, AModifiedStoredPresetIsReplacedWithoutAsking)
{
    preset("Live", "Clean").setModified(true);
    panel.itemDoubleClicked(bank("Rock"), program("Rock", "Crunch"), nullptr);
    EXPECT_EQ(panel.getCurrentDialog(), nullptr);
    ASSERT_EQ(processor.loads.size(), 1u);
    EXPECT_EQ(navigation.programUpdates, 1);
}

TEST_F(UserPresetsManagerTest, MidiLearnEntriesArmGlobalNavigationBindings)
{
    const int live = bank("Live"), lead = program("Live", "Lead");
    const auto menu = panel.createPopupMenuForItem(live, lead, false, true);
    const auto ids = menuIds(menu);
    // The ids are not in ascending order in the menu: Next is 4, Previous 3 and This 5.
    // juce::Array returns 0 beyond its end, so a shorter menu fails the checks instead of reading
    // outside the array.
    const int next = ids.indexOf(4);
    ASSERT_GE(next, 0);
    EXPECT_EQ(ids[next + 1], 3);
    EXPECT_EQ(ids[next + 2], 5);
    auto found = menuEntries(menu);
    EXPECT_EQ(found["MIDI Learn - Next Preset"].id, 4);
    EXPECT_EQ(found["MIDI Learn - Previous Preset"].id, 3);
    EXPECT_EQ(found["MIDI Learn - This Preset"].id, 5);
    EXPECT_FALSE(found.count("Undo")); // not the current preset's row

    // The order of these calls fixes the order of the requests: 0 is this preset, 1 the next and 2
    // the previous one.
    panel.handleMenuResult(5, live, lead);
    panel.handleMenuResult(4, live, lead);
    panel.handleMenuResult(3, live, lead);
    ASSERT_EQ(processor.app.learnRequests.size(), 3u);
    const auto& thisPreset = processor.app.learnRequests[0];
    EXPECT_EQ(thisPreset.scope, 1);
    EXPECT_EQ(thisPreset.target, 0x10002);
    EXPECT_FLOAT_EQ(thisPreset.min, 0.0f);
    EXPECT_FLOAT_EQ(thisPreset.max, 1.0f);
    EXPECT_FALSE(thisPreset.tap);
    // The binding stores names and no indices, so it does not depend on where the folder stands in
    // the list. Next needs no such data and leaves it null.
    EXPECT_EQ(Ferrox::JSON::toString(thisPreset.data),
              Ferrox::String("{ \"Bank\" : \"Live\", \"Preset\" : \"Lead\" }"));
    EXPECT_EQ(processor.app.learnRequests[1].target, 0x10000);
    EXPECT_EQ(processor.app.learnRequests[2].target, 0x10001);
    EXPECT_TRUE(processor.app.learnRequests[1].data.isNull());
}

TEST_F(UserPresetsManagerTest, UndoAndRedoOnlyOnTheCurrentPresetsRow)
{
    auto current = menuEntries(panel.createPopupMenuForItem(bank("Live"), program("Live", "Clean"), false, true));
    // Must come before the lookups: operator[] on a map adds a missing entry with id 0 and enabled
    // false, and the checks for a disabled entry would then pass.
    ASSERT_TRUE(current.count("Undo"));
    EXPECT_EQ(current["Undo"].id, 1);
    EXPECT_FALSE(current["Undo"].enabled); // nothing to undo
    EXPECT_EQ(current["Redo"].id, 2);
    EXPECT_FALSE(current["Redo"].enabled);
    EXPECT_TRUE(current.count("MIDI Learn - This Preset"));
}

TEST_F(UserPresetsManagerTest, UndoAndRedoStepTheProcessorsHistory)
{
    auto& app = processor.app;
    ASSERT_TRUE(app.setProgramMetadataUndoable(Ferrox::String("TraceNotes"), Ferrox::Variant("edited")).ok);
    const int live = bank("Live"), clean = program("Live", "Clean");
    // A menu is a snapshot of the history, so a new one is built after each step. One edit allows
    // one undo, which empties the undo side and opens Redo.
    EXPECT_TRUE(menuEntries(panel.createPopupMenuForItem(live, clean, false, true))["Undo"].enabled);
    panel.handleMenuResult(1, live, clean);
    EXPECT_FALSE(app.undoRedoHandler.canUndo());
    EXPECT_TRUE(menuEntries(panel.createPopupMenuForItem(live, clean, false, true))["Redo"].enabled);
    panel.handleMenuResult(2, live, clean);
    EXPECT_FALSE(app.undoRedoHandler.canRedo());
    EXPECT_TRUE(app.undoRedoHandler.canUndo());
}

TEST_F(UserPresetsManagerTest, ListChangesRebuildBothBrowsersOnceInitialised)
{
    EXPECT_EQ(navigation.userRowRebuilds, 0); // the first tree build comes before initialisation ends
    // One change raises both counters by exactly one, so a second rebuild for the same change
    // would fail here.
    ASSERT_TRUE(processor.presets.createFolder("Blues", 3).wasOk());
    pumpFor(20);
    EXPECT_EQ(navigation.userRowRebuilds, 1);
    EXPECT_EQ(navigation.favouriteRowRebuilds, 1);
    processor.presets.postChangeMessage(1, -1, -1, -1, -1, -1);
    pumpFor(20);
    EXPECT_EQ(navigation.userRowRebuilds, 2);
}

//==============================================================================
TEST_F(UserPresetsManagerTest, AHeartWritesOnlyTheFlag)
{
    auto& lead = preset("Live", "Lead");
    // An edit that is not stored: the value 0.9 must stay in memory and stay out of the file when
    // the heart is clicked.
    lead.setValue(0, 0.9f);
    ASSERT_TRUE(lead.isModified());

    struct Counter : juce::ActionListener
    {
        void actionListenerCallback(const juce::String& m) override { messages.add(m); }
        juce::StringArray messages;
    } counter;
    panel.addActionListener(&counter);
    PresetBrowserUtils::FavouriteColumnComponent heart(panel);
    heart.configure(-1, "live", "LEAD", false); // names compared ignoring case
    EXPECT_TRUE(heart.getButton().isEnabled());
    // The click is posted by triggerClick, so nothing has happened until pumpFor runs.
    heart.getButton().triggerClick();
    pumpFor(40);
    panel.removeActionListener(&counter);

    EXPECT_TRUE(heart.getButton().getToggleState());
    EXPECT_TRUE(lead.isFavourited());
    EXPECT_TRUE(lead.isModified()); // the edit is still unsaved
    EXPECT_FLOAT_EQ(lead.getParameterValue(0), 0.9f);
    // Read from disk and not from the program in memory: the flag is there while the edited value
    // is not.
    const auto text = file("Live", "Lead").loadFileAsString();
    EXPECT_TRUE((bool)juce::JSON::parse(text)["Attributes"]["Favourited"]);
    EXPECT_FALSE(text.contains("0.9"));
    EXPECT_EQ(counter.messages, juce::StringArray { "FavouritePresetsChangedActionMessage" });
    EXPECT_GE(navigation.userRowRebuilds, 1); // the posted reload reached both browsers
    EXPECT_GE(navigation.favouriteRowRebuilds, 1);
}

TEST_F(UserPresetsManagerTest, ANotStoredPresetKeepsItsMarkInMemory)
{
    auto& clean = preset("Live", "Clean");
    clean.setUnsaved(true);
    const auto before = file("Live", "Clean").loadFileAsString();
    panel.setFavourite(-1, "Live", "Clean", true, false);
    EXPECT_TRUE(clean.isFavourited());
    EXPECT_EQ(file("Live", "Clean").loadFileAsString(), before);
}

TEST_F(UserPresetsManagerTest, AReadOnlyPresetsHeartIsDisabled)
{
    preset("Rock", "Crunch").setReadOnly(true);
    PresetBrowserUtils::FavouriteColumnComponent heart(panel);
    heart.configure(-1, "Rock", "Crunch", false);
    EXPECT_FALSE(heart.getButton().isEnabled());
    // Calls the panel directly, past the disabled button: the refusal is repeated there and
    // reported in a box.
    panel.setFavourite(-1, "Rock", "Crunch", true, false);
    EXPECT_FALSE(preset("Rock", "Crunch").isFavourited());
    EXPECT_NE(panel.getErrorBox(), nullptr);
}

TEST_F(UserPresetsManagerTest, AFailedWriteShowsTheErrorAndTheHeartReverts)
{
    // The write fails because a folder now stands where the file was. The click switches the
    // button on at first, and the failure must take back both the button and the preset's mark.
    blockFile(file("Rock", "Crunch"));
    PresetBrowserUtils::FavouriteColumnComponent heart(panel);
    heart.configure(-1, "Rock", "Crunch", false);
    heart.getButton().triggerClick();
    pumpFor(40);
    EXPECT_FALSE(heart.getButton().getToggleState());
    EXPECT_FALSE(preset("Rock", "Crunch").isFavourited());
    ASSERT_NE(panel.getErrorBox(), nullptr);
    EXPECT_EQ(panel.getErrorBox()->getName(), "Error");
    EXPECT_TRUE(panel.getLastBoxMessage().isNotEmpty());
}

TEST_F(UserPresetsManagerTest, ABoxOpenWhenThePanelGoesDoesNothing)
{
    preset("Live", "Clean").setUnsaved(true);
    // A second panel held by pointer, so the test can destroy it while its box is open.
    auto owned = std::make_unique<UserPresetsManagerComponent>();
    owned->initialise(processor, &navigation);
    owned->itemDoubleClicked(bank("Rock"), program("Rock", "Crunch"), nullptr);
    auto* box = owned->getCurrentDialog();
    ASSERT_NE(box, nullptr);
    juce::Component::SafePointer<juce::Component> safeBox(box);
    owned.reset();
    // Gives the callback of the closed box time to run; it must not load a preset now that its
    // panel has gone.
    pumpFor(40);
    EXPECT_TRUE(processor.loads.empty());
    EXPECT_EQ(safeBox.getComponent(), nullptr);
}
} // namespace
