#include "ViewTestFixtures.h"

#include "editor/shell/BrevantMainEditor.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "views/devices/MidiSettingsComponent.h"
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
} // namespace
