#pragma once

#include "neural_tracer/view/NeuralTracerPageBase.h"

#include <array>

/** The first page of a new trace: a greeting and the choice between tracing one recording ("Single") and a batch
    of prepared recordings ("Batch"), stored as the tracing manager's quantity mode. Every click on a mode button
    sends "ActionMessageQuantityModeChanged", so the view rebuilds its pages for the mode. @messageThread */
class NeuralTracerPageWelcomeComponent : public NeuralTracerPageBase
{
public:
    NeuralTracerPageWelcomeComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                     NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageWelcomeComponent() override;

    bool canProceed() override { return true; }
    void resetPage() override {}

    void buttonClicked(juce::Button* button) override;
    void onVisibilityChanged() override;
    void onResized() override;
    void paint(juce::Graphics& g) override;

    /** Index 0 Single, 1 Batch. */
    [[nodiscard]] juce::DrawableButton& getModeButton(int index) { return *modeButtons[(size_t)index]; }
    [[nodiscard]] AutoResizableLabel& getModeLabel(int index) { return *modeLabels[(size_t)index]; }
    [[nodiscard]] const AutoResizableLabel& getDescription() const { return description; }

    [[nodiscard]] static juce::String descriptionFor(int quantityMode);

private:
    void showMode(int quantityMode);

    AutoResizableLabel title, intro, prompt, description, note;
    std::array<std::unique_ptr<juce::DrawableButton>, 2> modeButtons;
    std::array<std::unique_ptr<AutoResizableLabel>, 2> modeLabels;
};
