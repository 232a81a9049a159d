/*
 * Draws a picture on a rounded panel and, while it is visible, keeps a translucent black layer
 * over another component. Control runs through visibility: showDiagram() stores picture, title and
 * target, then makes the popup visible, and onVisibilityChanged() attaches the dimmer to the
 * target. Clicking the close button hides the popup, and the same callback takes the dimmer away
 * again. The target is held as a SafePointer, so it reads as null once that component is deleted.
 */
#include "neural_tracer/view/NeuralTracerGraphicComponent.h"

#include "editor/BrevantFonts.h"
#include "neural_tracer/view/NeuralTracerPageBase.h"

void NeuralTracerGraphicComponent::BackgroundDimmer::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.5f));
}

NeuralTracerGraphicComponent::NeuralTracerGraphicComponent(Ferrox::juce_ext::AudioApplication& application,
                                                           const juce::String& name)
    : AudioApplicationEditor(application, name)
    , closeButton(std::make_unique<CloseButtonX>("Close Diagram", true))
{
    closeButton->setSize(24, 24);
    addMakeVisibleAndListen(closeButton.get());
    titleLabel.setSize(400, 30);
    titleLabel.setFontAndHeightProportion(makeFont(getInterBoldTypeface(), 24.0f), 24.0f / 30.0f);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setMinimumHorizontalScale(1.0f);
    titleLabel.setColour(juce::Label::textColourId, NeuralTracerColours::text());
    addAndMakeVisible(titleLabel);
    // paint() leaves a strip of a tenth of the width clear on both sides, so what lies behind has
    // to be drawn too.
    setOpaque(false);
    setVisible(false);
    enableResizeHelper(NeuralTracerPageBase::baseWidth, NeuralTracerPageBase::baseHeight);
}

NeuralTracerGraphicComponent::~NeuralTracerGraphicComponent()
{
    // While shown, the dimmer is a child of the target rather than of this popup, so it is
    // detached from there.
    if (auto* parent = dimmer.getParentComponent())
        parent->removeChildComponent(&dimmer);
}

void NeuralTracerGraphicComponent::showDiagram(const juce::Image& newDiagram, const juce::String& title,
                                               juce::Component* newDimTarget)
{
    diagram = newDiagram;
    titleLabel.setText(juce::translate(title), juce::dontSendNotification);
    dimTarget = newDimTarget;
    // An already visible component gets no visibility callback from setVisible(true), so a new
    // picture needs its own repaint.
    if (isVisible())
        repaint();
    else
        setVisible(true);
}

void NeuralTracerGraphicComponent::buttonClicked(juce::Button* button)
{
    if (button == closeButton.get())
        setVisible(false);
}

void NeuralTracerGraphicComponent::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const int base = helper->getBaseWidth();
    // Centred like a page child, at (0.5 x base width, 20).
    const double s = helper->getScaleFactor();
    // At scale 1 the centre is (int)(0.5 * 1089) = 544, so the label's bounds are 344, 5, 400, 30.
    const int w = juce::roundToInt(400 * s);
    const int h = juce::roundToInt(30 * s);
    titleLabel.setBounds(juce::roundToInt((int)(0.5 * base) * s) - w / 2, juce::roundToInt(20 * s) - h / 2, w, h);
    helper->setScaledBoundsStretched(*closeButton, (int)(0.87 * base), 8, 24, 24);
}

void NeuralTracerGraphicComponent::onVisibilityChanged()
{
    if (isVisible() && dimTarget != nullptr)
    {
        dimTarget->addAndMakeVisible(dimmer);
        dimmer.setSize(dimTarget->getWidth(), dimTarget->getHeight());
        dimmer.setCentrePosition(dimTarget->getWidth() / 2, dimTarget->getHeight() / 2);
        // The popup's own side (its parent) goes above the dimmer.
        if (auto* parent = getParentComponent())
            parent->toFront(true);
    }
    else if (auto* parent = dimmer.getParentComponent(); !isVisible() && parent != nullptr)
    {
        // Reached on hiding only; becoming visible without a target leaves the dimmer alone.
        parent->removeChildComponent(&dimmer);
    }
}

void NeuralTracerGraphicComponent::paint(juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    g.setColour(NeuralTracerColours::panel());
    g.fillRoundedRectangle(0.1f * w, 0.0f, 0.8f * w, h, 10.0f);
    // The picture sits 2 % of the width inside the panel's edges and keeps its proportions.
    // Without a valid image the bare panel is shown.
    if (diagram.isValid())
        g.drawImage(diagram, { 0.12f * w, 0.1f * h, 0.76f * w, 0.8f * h }, juce::RectanglePlacement::centred);
}
