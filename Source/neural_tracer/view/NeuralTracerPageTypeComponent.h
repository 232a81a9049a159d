#pragma once

#include "neural_tracer/view/NeuralTracerGraphicComponent.h"
#include "neural_tracer/view/NeuralTracerPageBase.h"

#include <array>

/** The trace type page: amp, amp and cabinet, stomp, stomp into amp, or a whole rig, stored as the trace
    program's "TraceType" with the generic tone stack that goes with it. A rich-text description explains the
    chosen type and a routing diagram shows how to wire the hardware (new traces only). Changing the type of a
    trace that already has a compensation asks the view to match again (requestMatch). @messageThread */
class NeuralTracerPageTypeComponent : public NeuralTracerPageBase
{
public:
    static constexpr int numTypes = 5;

    struct TypeRow
    {
        const char* buttonName;
        const char* iconName;
        const char* label;
        const juce::String& traceType;
        const juce::String& tonestackModel;
    };
    /** The five types, in button index order. */
    [[nodiscard]] static const std::array<TypeRow, numTypes>& getTypeRows();

    NeuralTracerPageTypeComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                  NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageTypeComponent() override;

    /** "TraceType" is not empty. */
    bool canProceed() override;
    void resetPage() override {}

    void buttonClicked(juce::Button* button) override;
    void onVisibilityChanged() override;
    void onResized() override;
    void paint(juce::Graphics& g) override;

    /** Rebuilds the description of the first type button that is on; the example button follows. */
    void updateDescription();
    /** Shows the routing diagram of the stored "TraceType" over the page's parent; nothing for another type. */
    void showHardwareSetupExample();

    [[nodiscard]] juce::DrawableButton& getTypeButton(int index) { return *typeButtons[(size_t)index]; }
    [[nodiscard]] AutoResizableLabel& getTypeLabel(int index) { return *typeLabels[(size_t)index]; }
    [[nodiscard]] juce::TextEditor& getDescription() { return description; }
    [[nodiscard]] juce::TextButton& getExampleButton() { return exampleButton; }
    [[nodiscard]] NeuralTracerGraphicComponent& getRoutingDiagram() { return routingDiagram; }

private:
    void colourLabels(int selected);

    AutoResizableLabel title, prompt;
    std::array<std::unique_ptr<juce::DrawableButton>, numTypes> typeButtons;
    std::array<std::unique_ptr<AutoResizableLabel>, numTypes> typeLabels;
    juce::TextEditor description;
    juce::TextButton exampleButton;
    NeuralTracerGraphicComponent routingDiagram;
};
