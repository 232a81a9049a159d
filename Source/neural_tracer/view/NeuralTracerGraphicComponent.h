#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/CloseButtonX.h"
#include "framework/AudioApplicationEditor.h"

/** The routing-diagram popup of the trace type page: a picture of how the hardware is wired for a trace type,
    with a title and a close button, shown while a dimmer darkens the tracer view behind it. Hidden at
    construction; showDiagram() shows it, the close button (or Escape) hides it. Laid out in the page space of
    1089 x 517. @messageThread */
class NeuralTracerGraphicComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    /** Black at 50 % over the whole dimmed component. */
    class BackgroundDimmer : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override;
    };

    NeuralTracerGraphicComponent(Ferrox::juce_ext::AudioApplication& application, const juce::String& name);
    ~NeuralTracerGraphicComponent() override;

    /** Sets picture and title (no notification), remembers the component to dim (may be null) and shows the popup. */
    void showDiagram(const juce::Image& diagram, const juce::String& title, juce::Component* dimTarget);

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void onResized() override;
    void onVisibilityChanged() override;

    [[nodiscard]] const juce::Label& getTitleLabel() const { return titleLabel; }
    [[nodiscard]] CloseButtonX& getCloseButton() { return *closeButton; }
    [[nodiscard]] const BackgroundDimmer& getDimmer() const { return dimmer; }

private:
    BackgroundDimmer dimmer;
    std::unique_ptr<CloseButtonX> closeButton;
    AutoResizableLabel titleLabel;
    juce::Image diagram;
    juce::Component::SafePointer<juce::Component> dimTarget;
};
