/*
 * Builds a page that shows nothing but a title: the constructor sets up the label once, onResized
 * places it and paint draws the panels behind it.
 */
#include "neural_tracer/view/NeuralTracerPlaceholderPage.h"

#include "editor/BrevantFonts.h"

NeuralTracerPlaceholderPage::NeuralTracerPlaceholderPage(Ferrox::juce_ext::AudioApplication& application,
                                                         NeuralTracerHost& tracerHost,
                                                         NeuralTracerComponentCommons::DisplayMode::Value displayMode,
                                                         const juce::String& titleText)
    : NeuralTracerPageBase(application, tracerHost, displayMode)
{
    setUpLabel(title, titleText, getInterBoldTypeface(), 24.0f, 400, 30, juce::Justification::centred);
    // JUCE expects an opaque component to cover all its pixels, so paint passes the full local
    // bounds to paintPanels.
    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

void NeuralTracerPlaceholderPage::onResized()
{
    placeCentred(title, centreX, 17);
}

void NeuralTracerPlaceholderPage::paint(juce::Graphics& g)
{
    paintPanels(g, getLocalBounds(), { { 0.0f, 0.075f } });
}
