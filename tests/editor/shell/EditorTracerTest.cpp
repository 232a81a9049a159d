// Built with EditorInstallation.cpp and TracerInstallation.cpp, as the deliverables are: the editor on a processor
// that runs the real tracing manager hosts the real tracer view.
#include "ViewTestFixtures.h"

#include "editor/shell/BrevantMainEditor.h"
#include "neural_tracer/TracingManagerAdapter.h"
#include "neural_tracer/view/NeuralTracerComponent.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ModalAlertDriver.h"
#include "views/devices/FooterComponent.h"

#include <gtest/gtest.h>

namespace
{
class EditorTracerTest : public ::testing::Test
{
protected:
    BrevantMainEditor* open()
    {
        auto* main = dynamic_cast<BrevantMainEditor*>(processor.createEditorIfNeeded());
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

    static NeuralTracerComponent* tracerOf(BrevantMainEditor& editor)
    {
        return dynamic_cast<NeuralTracerComponent*>(&editor.getTracerView());
    }

    /** The view tells when the tracing audio files are not installed (as here): that alert is answered. */
    static void dismissAlerts()
    {
        Ferrox::test::pumpFor(20);
        while (Ferrox::test::findAnswerableAlert() != nullptr)
            if (!Ferrox::test::answerModalAlert(1))
                break;
    }

    void TearDown() override
    {
        close();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    Ferrox::test::ScopedArchiveImages archive;
    BrevantProfilerAudioProcessor processor;
};

TEST_F(EditorTracerTest, ShowTracerOpensTheRealViewWhichComesBackOnItsLastPage)
{
    ASSERT_NE(TracingManagerAdapter::find(processor.getTracingManager()), nullptr);
    auto* e = open();
    ASSERT_NE(e, nullptr);
    auto* tracer = tracerOf(*e);
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(tracer->getParentComponent(), e);
    EXPECT_EQ(e->getTracer().getParentComponent(), nullptr); // the stand-in is not hosted
    EXPECT_FALSE(tracer->isVisible());

    e->showTraceBrowser(true, 0, false);
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return e->isTraceBrowserShown(); }));
    e->showTracer(0, std::vector<std::pair<int, int>> { { 1, 2 } });
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return tracer->isVisible(); }));
    dismissAlerts();
    EXPECT_FALSE(e->isTraceBrowserShown());
    EXPECT_EQ(tracer->getDisplayMode(), 0);
    EXPECT_EQ(tracer->getSelectedTraces(), juce::Array<juce::int64> { NeuralTracerComponent::makeTraceEntry(1, 2) });
    EXPECT_EQ(tracer->getPosition(), juce::Point<int>(202 * e->getWidth() / 1308, 96 * e->getHeight() / 843));
    e->refreshAll();
    EXPECT_TRUE(e->getFooter().isCovered());

    tracer->showPage(2);
    e->showTracer(0, std::vector<std::pair<int, int>> {});
    EXPECT_FALSE(tracer->isVisible());
    e->refreshAll();
    EXPECT_FALSE(e->getFooter().isCovered());

    // Closed with the tracer hidden: the next editor keeps it hidden and reopens it on the page it was left on.
    close();
    EXPECT_FALSE(processor.getTracerViewMemory().wasOpen);
    EXPECT_EQ(processor.getTracerViewMemory().lastPage, 2);
    e = open();
    ASSERT_NE(e, nullptr);
    tracer = tracerOf(*e);
    ASSERT_NE(tracer, nullptr);
    Ferrox::test::pumpFor(50);
    EXPECT_FALSE(tracer->isVisible());
    e->showTracer(0, std::vector<std::pair<int, int>> {});
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return tracer->isVisible(); }));
    dismissAlerts();
    EXPECT_EQ(tracer->getCurrentPage(), 2);

    // Closed with the tracer open: the next editor opens it again by itself, on the same page.
    tracer->showPage(1);
    close();
    EXPECT_TRUE(processor.getTracerViewMemory().wasOpen);
    e = open();
    ASSERT_NE(e, nullptr);
    tracer = tracerOf(*e);
    ASSERT_NE(tracer, nullptr);
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return tracer->isVisible(); }));
    dismissAlerts();
    EXPECT_EQ(tracer->getCurrentPage(), 1);
    EXPECT_EQ(tracer->getSelectedTraces(), juce::Array<juce::int64> { NeuralTracerComponent::makeTraceEntry(-1, -1) });
}

} // namespace
