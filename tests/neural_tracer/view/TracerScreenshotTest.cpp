/*
 * Paints the tracer view and its pages into PNG files for people to look at. Each test puts the
 * fake host into a telling state, builds a page on it, shows it and passes it to writePng, with no
 * desktop window involved. The checks cover only the view's size and the writing of the files, not
 * what the pictures show.
 */
#include "TracerViewFixture.h"

#include "neural_tracer/view/NeuralTracerPageBatchSetupComponent.h"
#include "neural_tracer/view/NeuralTracerPageBatchTracingComponent.h"
#include "neural_tracer/view/NeuralTracerPageSaveComponent.h"
#include "neural_tracer/view/NeuralTracerPageSettingsComponent.h"
#include "neural_tracer/view/NeuralTracerPageSetupComponent.h"
#include "neural_tracer/view/NeuralTracerPageTracingComponent.h"
#include "neural_tracer/view/NeuralTracerPageTypeComponent.h"
#include "neural_tracer/view/NeuralTracerPageWelcomeComponent.h"

namespace Ferrox::test
{
namespace
{
// Takes the picture at the component's own size, so the component must have one already; none of
// the tests here sets it. The ASSERT macros need a void function, and a failure ends this picture
// but not the test.
void writePng(juce::Component& component, const juce::String& name)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        // The inner block ends the graphics context before the image is read, so that all drawing
        // has reached the pixels.
        juce::Graphics g(image);
        component.paintEntireComponent(g, true);
    }
    const juce::File folder(BREVANT_SCREENSHOT_DIR);
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile(name + ".png");
    // A juce FileOutputStream appends to an existing file. Without the delete, a second run would
    // put the new picture behind the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

using TracerScreenshotTest = TracerViewFixture;

TEST_F(TracerScreenshotTest, WritesTheViewAndEachPage)
{
    host.traceTexts["TraceType"] = "Stomp + Amp";
    auto& tracer = makeView();
    tracer.setVisible(true);
    tracer.showPage(1);
    tracer.refreshAll();
    ASSERT_EQ(tracer.getWidth(), 1089);
    ASSERT_EQ(tracer.getHeight(), 637);
    writePng(tracer, "tracer_view_type");

    NeuralTracerPageWelcomeComponent welcome(processor, host, 0);
    welcome.setVisible(true);
    writePng(welcome, "tracer_page_welcome");

    NeuralTracerPageTypeComponent type(processor, host, 0);
    type.setVisible(true);
    writePng(type, "tracer_page_type");

    host.files = { { host.tracerTone, 1, "The processed file's headroom is out of range." } };
    host.allFilesValid = true;
    NeuralTracerPageSetupComponent setup(processor, host, 0);
    setup.setVisible(true);
    writePng(setup, "tracer_page_setup");

    // Comes after the plain type page has been written, because it changes what the same page
    // shows.
    type.showHardwareSetupExample();
    writePng(type, "tracer_page_type_diagram");
}

TEST_F(TracerScreenshotTest, WritesTheTracingSettingsSaveAndBatchPages)
{
    host.allFilesValid = true;
    host.tracingRunning = true;
    host.trainingProgress = 0.4;
    NeuralTracerPageTracingComponent tracing(processor, host, 0);
    tracing.setVisible(true);
    tracing.refreshAll();
    writePng(tracing, "tracer_page_tracing");

    host.files = { { juce::File("/r/Clean Take.wav"), 0, "Levels OK" },
                   { juce::File("/r/Hot Take.wav"), 2, "The processed file is clipping.\nPlease lower the level." },
                   { juce::File("/r/Short.wav"), 0, "The processed file is too short.", false, "Stomp" } };
    // State 4 is a finished batch with failures, the one state in which the error line and its
    // link appear.
    host.batchState = 4;
    host.batchName = "Batch 26-12-27_07-00-00";
    NeuralTracerPageBatchTracingComponent batch(processor, host, 0);
    batch.setVisible(true);
    batch.refreshAll();
    writePng(batch, "tracer_page_batch_tracing");

    NeuralTracerPageBatchSetupComponent batchSetup(processor, host, 0);
    batchSetup.setVisible(true);
    batchSetup.refreshAll();
    writePng(batchSetup, "tracer_page_batch_setup");

    // One value for each parameter from 0 to 14. Entries 8 and 9 put the microphone at (0.35,
    // 0.4), well inside its circle: 0.09 + 0.04 = 0.13.
    host.parameters = { 0.7f, 0.5f, 0.4f, 0.6f, 0.5f, 0.3f, 0.5f, 0.8f, 0.35f, 0.4f, 0.3f, 0.2f, 0.5f, 0.1f, 0.9f };
    for (const auto& [type, file] :
         { std::pair { "Amp + Cab", "tracer_page_settings_amp" }, std::pair { "Stomp", "tracer_page_settings_stomp" } })
    {
        host.traceTexts["TraceType"] = type;
        NeuralTracerPageSettingsComponent settings(processor, host, 0);
        settings.setVisible(true);
        settings.refreshAll();
        writePng(settings, file);
    }

    // Assigning the whole map also drops the "Stomp" type left behind by the loop.
    host.traceTexts = { { "TraceType", "Stomp + Amp + Cab" }, { "Notes", "Bright channel, gain at noon" } };
    host.folders.push_back({ "My Amps", {} });
    // Names the folder added just above, so the save page is drawn with a folder that exists.
    host.batchName = "My Amps";
    NeuralTracerPageSaveComponent save(processor, host, 0);
    save.setVisible(true);
    writePng(save, "tracer_page_save");
}
} // namespace
} // namespace Ferrox::test
