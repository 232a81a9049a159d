#include "ViewTestFixtures.h"

#include "content/NeuralTraceManager.h"
#include "editor/shell/BrevantMainEditor.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/MessagePump.h"
#include "views/devices/MidiSettingsComponent.h"
#include "views/library/FavouritesBrowserComponent.h"
#include "views/library/NeuralTraceBrowserComponent.h"
#include "views/library/PresetTabsComponent.h"
#include "views/library/UserPresetBrowserComponent.h"
#include "views/programs/PackBrowserComponent.h"

#include <gtest/gtest.h>

namespace
{
/** The editor as the deliverables install it, on the real processor: what the host does when it opens and
    closes the plug-in's window. */
class EditorOnProcessorTest : public ::testing::Test
{
protected:
    BrevantMainEditor* open()
    {
        auto* editor = processor.createEditorIfNeeded();
        auto* main = dynamic_cast<BrevantMainEditor*>(editor);
        EXPECT_NE(main, nullptr);
        return main;
    }

    void close()
    {
        if (auto* editor = processor.getActiveEditor())
        {
            processor.editorBeingDeleted(editor);
            delete editor;
        }
    }

    Ferrox::test::ScopedArchiveImages archive;
    BrevantProfilerAudioProcessor processor;
};

TEST_F(EditorOnProcessorTest, OpensOnEveryViewAndBrowserAndComesBackAsItWasLeft)
{
    auto* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(processor.isEditorOpen());
    EXPECT_EQ(e->getWidth(), 1216);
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
    e->applySizeMenuResult(3);
    e->refreshAll();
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
    auto& banks = traces.getAggregator();
    // The folder is added to the banks directly: its file folder is made by the first save.
    if (banks.indexOfProgramBank(Ferrox::String(folder)) < 0)
        banks.addOrReplaceProgramBank(Ferrox::ProgramBank(Ferrox::String(folder), banks.getApplicationDescriptor()),
                                      false);
    Ferrox::Program trace(Ferrox::String(name), 0, Ferrox::String());
    trace.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant(Ferrox::String(type)));
    const int bank = banks.indexOfProgramBank(Ferrox::String(folder));
    const auto result = traces.saveProgram(trace, name, bank, false, 0);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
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
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return traces.getRegistrationState() == 2; }));
    saveTrace(traces, "Rigs", "Clean Amp", "Amp", false);
    saveTrace(traces, "Rigs", "Drive Box", "Stomp", true);

    auto* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getTraceBrowser(), static_cast<BrowserInterface*>(&e->getTraceBrowserView()));
    e->showTraceBrowser(true, 4, true);
    e->refreshAll();
    auto& browser = e->getTraceBrowserView();
    ASSERT_NE(browser.getAllRows(), nullptr);
    juce::StringArray names;
    for (auto* row : browser.getAllRows()->getChildIterator())
        names.add(row->getStringAttribute(NeuralTraceBrowserComponent::getColumns().getAttributeName(
            NeuralTraceBrowserComponent::traceName)));
    EXPECT_TRUE(names.contains("Clean Amp") && names.contains("Drive Box")) << names.joinIntoString(", ");
    EXPECT_EQ(browser.getLoadTarget(), 4);
    browser.applySearchText("Clean");

    e->showFavouritesBrowser(true, false);
    e->refreshAll();
    auto& favourites = e->getFavouritesBrowserView();
    ASSERT_NE(favourites.getAllRows(), nullptr);
    ASSERT_EQ(favourites.getAllRows()->getNumChildElements(), 1);
    EXPECT_EQ(favourites.getAllRows()->getChildElement(0)->getStringAttribute(
                  FavouritesBrowserComponent::getColumns().getAttributeName(FavouritesBrowserComponent::presetName)),
              "Drive Box");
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
} // namespace
