/*
 * Opens, closes and reopens the main editor on a real processor and checks both what its views
 * show and what comes back afterwards. The first fixture works on a bare processor and deletes the
 * editor between sessions, so whatever the second editor restores must have outlived the first.
 * The second fixture copies the core pack and the cabinets into the product's folders, builds the
 * processor after that, and loads an amp trace over a pack preset. Its tests compare the program's
 * metadata, the signal chain and the text on screen, calling the views' refreshes by hand before
 * reading them.
 */
#include "ViewTestFixtures.h"
#include "support/SetUpBanks.h"

#include "content/NeuralTraceManager.h"
#include "editor/CabinetWidgets.h"
#include "editor/shell/BrevantMainEditor.h"
#include "framework/PluginProperties.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "framework/StateIds.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"
#include "support/WavBytes.h"
#include "views/devices/AmplifierComponent.h"
#include "views/devices/CabinetV2View.h"
#include "views/devices/MidiSettingsComponent.h"
#include "views/library/FavouritesBrowserComponent.h"
#include "views/library/NeuralTraceBrowserComponent.h"
#include "views/library/PresetTabsComponent.h"
#include "views/library/UserPresetBrowserComponent.h"
#include "views/programs/PackBrowserComponent.h"
#include "views/programs/PresetInfoComponent.h"

#include <gtest/gtest.h>

namespace
{
/** The editor as the deliverables install it, on the real processor: what the host does when it opens and
    closes the plug-in's window. */
class EditorOnProcessorTest : public ::testing::Test
{
protected:
    // Gives the active editor if there is one, otherwise a new one. A wrong type is recorded with
    // EXPECT because ASSERT needs a void function, so callers test the returned pointer for null
    // themselves.
    BrevantMainEditor* open()
    {
        auto* editor = processor.createEditorIfNeeded();
        auto* main = dynamic_cast<BrevantMainEditor*>(editor);
        EXPECT_NE(main, nullptr);
        return main;
    }

    // Does nothing when no editor is active. The processor is told before the delete, so that it
    // drops its pointer while the editor still exists; JUCE's editor destructor asserts that this
    // has happened.
    void close()
    {
        if (auto* editor = processor.getActiveEditor())
        {
            processor.editorBeingDeleted(editor);
            delete editor;
        }
    }

    // Declared before the processor, so the archive images are in place when the processor is
    // constructed and go away after it is destroyed.
    Ferrox::test::ScopedArchiveImages archive;
    BrevantProfilerAudioProcessor processor;
};

TEST_F(EditorOnProcessorTest, OpensOnEveryViewAndBrowserAndComesBackAsItWasLeft)
{
    auto* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(processor.isEditorOpen());
    EXPECT_EQ(e->getWidth(), 1216);
    // Visits each index from 0 to 5 once and ends on 1, so the later switch to view 4 is a real
    // change.
    for (int view : { 0, 2, 3, 4, 5, 1 })
    {
        e->showDeviceView(view);
        e->refreshAll();
    }
    e->showPackBrowser(true);
    e->refreshAll();
    EXPECT_TRUE(e->getPackBrowserView().isVisible());
    e->showDeviceView(4);
    e->getMidiSettingsView().selectTab(1);
    // The width is the trace this choice leaves: 1216 in the first session, 1635 once the editor
    // has been reopened.
    e->applySizeMenuResult(3);
    e->refreshAll();
    // The editor is deleted here, so e dangles until open() assigns it again; the same goes for
    // references taken from its views.
    close();
    EXPECT_FALSE(processor.isEditorOpen());

    e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getWidth(), 1635);
    EXPECT_EQ(e->getCurrentDeviceView(), 4);
    EXPECT_TRUE(e->getPackBrowserView().isVisible());
    EXPECT_EQ(e->getMidiSettingsView().getSelectedTab(), 1);
    e->refreshAll();
    close();
}

// The library tabs and the user preset browser take each other's place: showing the browser must
// hide the tabs, and it is the browser that must be visible in the next session.
TEST_F(EditorOnProcessorTest, TheLibraryViewsWorkOnTheProcessorsBanksAndTheUserPresetBrowserComesBack)
{
    auto* e = open();
    ASSERT_NE(e, nullptr);
    e->showLibraryTab(0);
    EXPECT_TRUE(e->getLibraryTabs().isVisible());
    e->refreshAll();
    e->showLibraryTab(1);
    EXPECT_EQ(e->getLibraryTabs().getCurrentTabIndex(), 1);
    e->refreshAll();
    e->showUserPresetBrowser(true, true);
    EXPECT_FALSE(e->getLibraryTabs().isVisible());
    // Gives the session a search to carry through a refresh and a close. What is checked after
    // reopening is the browser's visibility, not this text.
    e->getUserPresetBrowserView().applySearchText("Crunch");
    e->refreshAll();
    close();

    e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->getUserPresetBrowserView().isVisible());
    e->refreshAll();
    close();
}

/** Saves a trace of that type into a folder of the processor's trace manager, marked favourite when asked. */
void saveTrace(NeuralTraceManager& traces, const juce::String& folder, const juce::String& name,
               const juce::String& type, bool favourite)
{
    // The reference below is taken out of this local, so the local has to stay in scope for as
    // long as banks is used.
    auto heldBanks = Ferrox::testing::setUpBanks(traces);
    auto& banks = *heldBanks;
    // The folder is added to the banks directly: its file folder is made by the first save.
    if (banks.indexOfProgramBank(Ferrox::String(folder)) < 0)
        banks.addOrReplaceProgramBank(Ferrox::ProgramBank(Ferrox::String(folder), banks.getApplicationDescriptor()),
                                      false);
    Ferrox::Program trace(Ferrox::String(name), 0, Ferrox::String());
    // The type travels as metadata of the program itself, "Amp" or "Stomp" in the calls below.
    trace.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant(Ferrox::String(type)));
    // Looked up after the possible add above, so that the index is right both for a new folder and
    // for one an earlier call made.
    const int bank = banks.indexOfProgramBank(Ferrox::String(folder));
    const auto result = traces.saveProgram(trace, name, bank, false, 0);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    // Read back from the banks after the save: the favourite flag is stored by position, so the
    // trace must first be found by name in its bank. A negative index would mean the save did not
    // reach the bank.
    const auto* saved = banks.getProgramBank(bank);
    ASSERT_NE(saved, nullptr);
    const int index = saved->indexOfProgram(Ferrox::String(name));
    ASSERT_GE(index, 0);
    if (favourite)
    {
        ASSERT_TRUE(traces.storeFavouriteFlag(bank, index, true, 0).wasOk());
    }
}

TEST_F(EditorOnProcessorTest, TheTraceAndFavouritesBrowsersListTheProcessorsTracesAndKeepTheirSessions)
{
    auto& traces = processor.getTraceManager();
    // The test does not touch the banks until the manager reports state 2; messages are pumped
    // meanwhile, so work that depends on the message loop can go on.
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return traces.getRegistrationState() == 2; }));
    // Both traces go into one folder: the first call adds the bank, the second finds it. One of
    // the two is a favourite, which is why the favourites list must hold exactly one row.
    saveTrace(traces, "Rigs", "Clean Amp", "Amp", false);
    saveTrace(traces, "Rigs", "Drive Box", "Stomp", true);

    auto* e = open();
    ASSERT_NE(e, nullptr);
    // The cast turns the view's address into that of its interface, so the two pointers are
    // compared as the same type.
    EXPECT_EQ(e->getTraceBrowser(), static_cast<BrowserInterface*>(&e->getTraceBrowserView()));
    // The 4 passed here is the load target the browser must report below.
    e->showTraceBrowser(true, 4, true);
    e->refreshAll();
    auto& browser = e->getTraceBrowserView();
    ASSERT_NE(browser.getAllRows(), nullptr);
    juce::StringArray names;
    // Rows are XML elements whose attribute names come from the column table, so the name is read
    // through the column's id and not through a literal attribute.
    for (auto* row : browser.getAllRows()->getChildIterator())
        names.add(row->getStringAttribute(NeuralTraceBrowserComponent::getColumns().getAttributeName(
            NeuralTraceBrowserComponent::traceName)));
    EXPECT_TRUE(names.contains("Clean Amp") && names.contains("Drive Box")) << names.joinIntoString(", ");
    EXPECT_EQ(browser.getLoadTarget(), 4);
    // This search has to survive two things: the favourites browser taking over, and the editor
    // being deleted.
    browser.applySearchText("Clean");

    e->showFavouritesBrowser(true, false);
    e->refreshAll();
    auto& favourites = e->getFavouritesBrowserView();
    ASSERT_NE(favourites.getAllRows(), nullptr);
    ASSERT_EQ(favourites.getAllRows()->getNumChildElements(), 1);
    EXPECT_EQ(favourites.getAllRows()->getChildElement(0)->getStringAttribute(
                  FavouritesBrowserComponent::getColumns().getAttributeName(FavouritesBrowserComponent::presetName)),
              "Drive Box");
    // Set so that the reset can be seen: the reopened favourites browser must show an empty
    // search, which would prove nothing had none been entered.
    favourites.applySearchText("Drive");
    close();

    // The processor keeps what the hidden trace browser left; the favourites browser comes back shown, reset.
    e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->getFavouritesBrowserView().isVisible());
    EXPECT_EQ(e->getTraceBrowserView().getSearchText(), "Clean");
    EXPECT_EQ(e->getFavouritesBrowserView().getSearchText(), "");
    close();
}

/** The editor on a processor of an installed product: the core pack and the two committed cabinets. */
class InstalledEditorTest : public ::testing::Test
{
protected:
    // The folders are filled before the processor is constructed, so it starts up on an installed
    // product. The source directory comes from the environment, and the test fails at once when it
    // is not set.
    void SetUp() override
    {
        const char* source = std::getenv("BREVANT_TEST_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const auto resources = juce::File(source).getChildFile("resources");
        ASSERT_TRUE(resources.getChildFile("Traces").copyDirectoryTo(
            PluginProperties::getInstance().getTracesFolder().toJuceFile()));
        ASSERT_TRUE(
            resources.getChildFile("Cabinets").copyDirectoryTo(PluginProperties::getInstance().getCabinetsFolder()));
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
    }

    // The editor must go before the processor it refers to, and the processor is destroyed later,
    // with the fixture's members.
    void TearDown() override
    {
        if (auto* editor = processor->getActiveEditor())
        {
            processor->editorBeingDeleted(editor);
            delete editor;
        }
    }

    /** An amp-only trace program of the trace banks' layout (it plays through the two cabinet slots). */
    Ferrox::Program ampTrace() const
    {
        // Two programs are nested. This inner one follows the trace template and is written out as
        // JSON, and the outer one, built on the processor's own template, carries that JSON whole
        // under TracerAmpTrace. The type is set on both.
        Ferrox::Program slot(processor->getTraceManager().getTraceTemplate());
        slot.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant(Ferrox::String("Amp")));
        Ferrox::Variant object;
        slot.writeToJSON(object);
        Ferrox::Program trace(processor->getProgramTemplate());
        trace.setName(Ferrox::String("Amp trace"));
        trace.setMetadata(StateIds::TracerAmpTrace, object);
        trace.setMetadata(StateIds::TraceType, Ferrox::Variant(Ferrox::String("Amp")));
        trace.setMetadata(StateIds::TraceUuid, Ferrox::Variant(Ferrox::String("uuid-amp")));
        return trace;
    }

    /** The views of the amp device page, where an amp-only trace plays through the two cabinet slots. */
    struct AmpTraceViews
    {
        // Borrowed pointers into the open editor: null until openAmpTraceViews fills them, and
        // invalid once the editor is deleted. refresh() uses all three without a check.
        AmplifierComponent* amp = nullptr;
        CabinetV2View* cabinets = nullptr;
        PresetInfoComponent* info = nullptr;

        /** The views' own refreshes, as the editor's timer drives them on screen (this editor has no window). */
        void refresh()
        {
            amp->refreshAll();
            cabinets->refreshAll();
            info->refreshAll();
        }
    };

    /** The core pack's welcome preset, the editor on the amp page, then an amp-only trace loaded over it. */
    void openAmpTraceViews(AmpTraceViews& views)
    {
        // Passed to loadPackPreset and printed if the load fails.
        Ferrox::Result result(true, Ferrox::String("OK"));
        ASSERT_TRUE(processor
                        ->loadPackPreset(result, Ferrox::String("Brevant Core Vol 01"),
                                         Ferrox::String("00 Welcome to Brevant"), true, false)
                        .ok)
            << result.message;
        auto* e = dynamic_cast<BrevantMainEditor*>(processor->createEditorIfNeeded());
        ASSERT_NE(e, nullptr);
        e->showDeviceView(1);
        e->refreshAll();

        // Loaded while the editor is already open on the amp page, so the views have to follow a
        // change and not merely start out right.
        processor->loadTrace(ampTrace(), 4, true, true);
        // A precondition of both tests: they read the two cabinet slots, which matter here because
        // the trace holds an amp without a cabinet.
        ASSERT_TRUE(processor->ampTraceIncludesAmp());
        views.amp = findChild<AmplifierComponent>(*e);
        views.cabinets = findChild<CabinetV2View>(*e);
        ASSERT_NE(views.amp, nullptr);
        ASSERT_NE(views.cabinets, nullptr);
        views.info = &e->getPresetInfo();
        views.info->resetDisplayedProgram();
    }

    // Searches depth first, testing each child before going into its own children, and returns the
    // first match or null. The parent passed in is not tested itself. A class derived from T
    // matches too.
    template <typename T>
    static T* findChild(juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<T*>(child))
                return found;
            if (auto* found = findChild<T>(*child))
                return found;
        }
        return nullptr;
    }

    // A pointer, because a plain member would be constructed before SetUp() has copied the files.
    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
};

TEST_F(InstalledEditorTest, AfterAnAmpTraceTheCabinetSlotsAndTheHeaderNameWhatPlaysAndFollowTheMenu)
{
    // Each name is a cabinet and a microphone joined by " - ". The header splits them: "4x12 Brit
    // 1960A - Rib 121" reads "4x12 Brit 1960A" in label 2 and "Rib 121" in label 3.
    const juce::StringArray installed { "4x12 Brit 1960A - Dyn 57", "4x12 Brit 1960A - Rib 121" };
    AmpTraceViews views;
    // A fatal failure inside the helper returns from the helper alone. This wrapper ends the test
    // as well, before the null views could be used.
    ASSERT_NO_FATAL_FAILURE(openAmpTraceViews(views));
    auto* cabinets = views.cabinets;
    auto& info = *views.info;
    const auto refresh = [&] { views.refresh(); };
    refresh();
    ASSERT_TRUE(cabinets->isVisible());

    const auto slotName = [&](int s) { return cabinets->getSlot(s).internalBox.getText(); };
    const auto stored = [&](const Ferrox::String& key)
    { return processor->getProgramMetadata(key).getString().toJuceString(); };
    // Which microphone lands in which slot is left open; what must hold is that both the text
    // shown and the name stored are installed cabinets.
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_TRUE(installed.contains(slotName(s))) << "slot " << s << " shows " << slotName(s);
        EXPECT_TRUE(installed.contains(stored(s == 0 ? StateIds::TracerAmpInternalCabIR1
                                                     : StateIds::TracerAmpInternalCabIR2)));
    }
    EXPECT_EQ(info.getValueLabel(2).getText(), "4x12 Brit 1960A") << "the header's cabinet is what the slots play";
    EXPECT_NE(info.getValueLabel(3).getText(), "None");

    // Slot 1 on its own, with the other microphone chosen from its menu.
    setParameterInGesture(*processor, 60, 0.0f);
    setParameterInGesture(*processor, 50, 1.0f);
    auto& box = cabinets->getSlot(0).internalBox;
    const int rib = installed.indexOf("4x12 Brit 1960A - Rib 121");
    // Zero stands for not found, since JUCE reserves item id 0 for no selection. Ids are looked up
    // by text because they need not match the position in the list.
    int ribId = 0;
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText(i) == installed[rib])
            ribId = box.getItemId(i);
    ASSERT_NE(ribId, 0) << "the menu offers the installed cabinet";
    // Hands the box the result a menu would return, so no popup has to be opened.
    box.popupClosed(ribId);
    refresh();
    EXPECT_EQ(stored(StateIds::TracerAmpInternalCabIR1), installed[rib]);
    EXPECT_EQ(slotName(0), installed[rib]);
    EXPECT_EQ(info.getValueLabel(2).getText(), "4x12 Brit 1960A");
    EXPECT_EQ(info.getValueLabel(3).getText(), "Rib 121") << "the header follows the slot that plays";
}
TEST_F(InstalledEditorTest, AnExternalIRPlaysUnderItsOwnNameAndOneThatCannotPlayIsRefusedWithItsReason)
{
    AmpTraceViews views;
    ASSERT_NO_FATAL_FAILURE(openAmpTraceViews(views));
    auto* cabinets = views.cabinets;
    auto& info = *views.info;
    const auto refresh = [&] { views.refresh(); };

    Ferrox::test::TemporaryFolder folder;
    // The second file has its extension in capitals, so the list must find it whatever the case of
    // the extension. Both appear in the list by name without extension.
    const juce::File loaded(folder.child("Loaded.wav")), upper(folder.child("Upper Case.WAV"));
    ASSERT_TRUE(Ferrox::test::writeImpulseWav(loaded));
    ASSERT_TRUE(Ferrox::test::writeImpulseWav(upper));
    // The three bad files fail in different ways: no bytes at all, text behind a .wav extension,
    // and a real WAV cut to the first half of its bytes, whose header promises more than follows.
    ASSERT_TRUE(juce::File(folder.child("Empty.wav")).create());
    ASSERT_TRUE(juce::File(folder.child("Notes.wav")).replaceWithText("these are notes, not a sound"));
    const auto whole = Ferrox::test::makeImpulseWav(4800);
    ASSERT_TRUE(juce::File(folder.child("Cut.wav")).replaceWithData(whole.getData(), whole.getSize() / 2));

    // Slot 1 alone, on the external impulse response beside the others.
    setParameterInGesture(*processor, 60, 0.0f);
    setParameterInGesture(*processor, 50, 1.0f);
    ASSERT_TRUE(processor
                    ->setProgramMetadataUndoable(StateIds::TracerAmpCabIRMode1,
                                                 Ferrox::Variant(StateIds::TracerAmpCabIRModeExternal))
                    .ok);
    ASSERT_TRUE(processor
                    ->setProgramMetadataUndoable(StateIds::TracerAmpExternalCabIR1,
                                                 Ferrox::Variant(Ferrox::String(loaded.getFullPathName())))
                    .ok);
    refresh();
    auto& slot = cabinets->getSlot(0);
    // Asks the tracer in the signal chain what it has loaded, whereas stored() below asks the
    // program. Checking both shows whether a refusal left sound and program in agreement.
    const auto playing = [&]
    {
        return processor->getSignalChain()
            .tracer.getMetadata(Ferrox::String("NeuralTracerAmpExternalCabIR1"))
            .getString()
            .toJuceString();
    };
    const auto stored = [&]
    { return processor->getProgramMetadata(StateIds::TracerAmpExternalCabIR1).getString().toJuceString(); };
    // Picks an entry as a user would. The synchronous notification runs the box's listeners before
    // the call returns, so the refresh sees the outcome. False means the name is not listed, which
    // is a different failure from a listed file being refused.
    const auto choose = [&](const juce::String& name)
    {
        for (int i = 0; i < slot.externalBox.getNumItems(); ++i)
            if (slot.externalBox.getItemText(i) == name)
            {
                slot.externalBox.setSelectedId(slot.externalBox.getItemId(i), juce::sendNotificationSync);
                refresh();
                return true;
            }
        return false;
    };
    ASSERT_EQ(playing(), loaded.getFullPathName());
    EXPECT_EQ(info.getValueLabel(2).getText(), "Loaded");

    ASSERT_TRUE(choose("Upper Case"));
    EXPECT_EQ(stored(), upper.getFullPathName());
    EXPECT_EQ(playing(), upper.getFullPathName()) << "the file the list found plays";
    EXPECT_EQ(slot.externalBox.getText(), "Upper Case");
    EXPECT_EQ(slot.externalError.getText(), "");
    EXPECT_EQ(info.getValueLabel(2).getText(), "Upper Case");

    const std::pair<const char*, const char*> refusals[] = {
        { "Empty", "Error: selected external IR is an empty file" },
        { "Notes", "Error: selected external IR is not a WAV or AIFF file" },
        { "Cut", "Error: selected external IR is damaged or cut short" },
    };
    // Every round starts and must end with "Upper Case" stored, playing and shown, so the rounds
    // do not depend on their order.
    for (const auto& [name, message] : refusals)
    {
        ASSERT_TRUE(choose(name)) << name;
        EXPECT_EQ(slot.externalError.getText(), message) << name;
        EXPECT_EQ(stored(), upper.getFullPathName()) << name;
        EXPECT_EQ(playing(), upper.getFullPathName()) << name << ": what played before still plays";
        EXPECT_EQ(slot.externalBox.getText(), "Upper Case") << name;
        EXPECT_EQ(info.getValueLabel(2).getText(), "Upper Case") << name;
    }

    // A program that names a file which went away or broke since (a restart): nothing plays, the header says so.
    for (const auto& [path, message] :
         { std::pair { juce::String(folder.child("Moved Away.wav")), "Error: selected external IR doesn't exist" },
           std::pair { juce::String(folder.child("Cut.wav")), "Error: selected external IR is damaged or cut short" } })
    {
        // Writes the path straight into the program and so bypasses the box. That makes the
        // outcome differ for the same Cut.wav: chosen from the list it left the previous file
        // playing, named by the program it leaves nothing playing.
        ASSERT_TRUE(
            processor->setProgramMetadata(StateIds::TracerAmpExternalCabIR1, Ferrox::Variant(Ferrox::String(path))).ok);
        refresh();
        EXPECT_EQ(playing(), "") << path;
        // With a single item in the list the message is expected as the box's placeholder text,
        // otherwise in the error label beside it.
        const auto shown = slot.externalBox.getNumItems() == 1 ? slot.externalBox.getTextWhenNothingSelected()
                                                               : slot.externalError.getText();
        EXPECT_EQ(shown, message) << path;
        const auto name = juce::File(path).getFileNameWithoutExtension();
        // The wording of the header is left open; it just must not contain the name of a file that
        // does not play, such as "Moved Away".
        EXPECT_FALSE(info.getValueLabel(2).getText().contains(name))
            << path << ": the header names " << info.getValueLabel(2).getText();
    }
}

} // namespace
