#pragma once

#include "neural_tracer/view/NeuralTracerPageBase.h"

/** A wizard page whose own content is not part of this build yet: its title on the page background. It never
    holds the wizard back (canProceed is true) and has nothing to reset. @messageThread */
class NeuralTracerPlaceholderPage : public NeuralTracerPageBase
{
public:
    NeuralTracerPlaceholderPage(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                NeuralTracerComponentCommons::DisplayMode::Value displayMode,
                                const juce::String& titleText);

    bool canProceed() override { return true; }
    void resetPage() override {}
    void onResized() override;
    void paint(juce::Graphics& g) override;

private:
    AutoResizableLabel title;
};
