#pragma once

#include "FakeTracerHost.h"
#include "support/ModalAlertDriver.h"
#include "support/TemporaryFolder.h"
#include "views/support/FakeBrevantProcessor.h"

#include "neural_tracer/view/NeuralTracerComponent.h"

#include <gtest/gtest.h>

namespace Ferrox::test
{
/** A fake processor and host with existing reference files; alerts left open are dismissed at the end. */
class TracerViewFixture : public ::testing::Test
{
protected:
    TracerViewFixture()
    {
        host.tracerTone = writeFile("TracerTone.wav");
        host.whiteNoise = writeFile("WhiteNoise.wav");
    }

    ~TracerViewFixture() override
    {
        view.reset();
        while (findAnswerableAlert() != nullptr && answerModalAlert(0, 500))
        {
        }
    }

    juce::File writeFile(const std::string& name)
    {
        juce::File file(juce::String(folder.child(name)));
        file.replaceWithText("x");
        return file;
    }

    NeuralTracerComponent& makeView()
    {
        view = std::make_unique<NeuralTracerComponent>(processor, host);
        return *view;
    }

    /** The view on the desktop (modal states and alerts need a window). */
    NeuralTracerComponent& makeShownView()
    {
        auto& made = makeView();
        putOnDesktop(made, NeuralTracerComponent::baseWidth, NeuralTracerComponent::baseHeight);
        return made;
    }

    TemporaryFolder folder;
    FakeBrevantProcessor processor;
    FakeTracerHost host;
    std::unique_ptr<NeuralTracerComponent> view;
};
} // namespace Ferrox::test
