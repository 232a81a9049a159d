#include "TracerViewFixture.h"

#include "neural_tracer/view/NeuralTracerPageSetupComponent.h"
#include "neural_tracer/view/NeuralTracerPageTypeComponent.h"
#include "neural_tracer/view/NeuralTracerPageWelcomeComponent.h"

namespace Ferrox::test
{
namespace
{
void writePng(juce::Component& component, const juce::String& name)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        juce::Graphics g(image);
        component.paintEntireComponent(g, true);
    }
    const juce::File folder(BREVANT_SCREENSHOT_DIR);
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile(name + ".png");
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

    type.showHardwareSetupExample();
    writePng(type, "tracer_page_type_diagram");
}
} // namespace
} // namespace Ferrox::test
