/*
 * Hosts the chat panel and its close button and ties the overlay's visibility to its own.
 * Everything that hides the popup goes through visibilityChanged, so the close button needs no
 * separate call for the overlay.
 */
#include "views/search/MixAssistantPopup.h"

namespace Ferrox
{

MixAssistantPopup::MixAssistantPopup(MarivoPluginInterface::PluginProcessorInterface& processor,
                                     juce::Component& overlayToUse, MarivoManager& manager, const std::string&,
                                     int connectionTimeoutMs)
    : chatbot(processor, manager, connectionTimeoutMs)
    , overlay(overlayToUse)
{
    addAndMakeVisible(chatbot);
    closeButton.onClick = [this] { setVisible(false); };
    addAndMakeVisible(closeButton);
}

MixAssistantPopup::~MixAssistantPopup() = default;

void MixAssistantPopup::visibilityChanged()
{
    overlay.setVisible(isVisible());
}

void MixAssistantPopup::paint(juce::Graphics& g)
{
    const auto s = (float)getScale();
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(0.0f, 0.0f, (float)getWidth(), (float)getHeight(), cornerRadius * s);
    // The outline is s thick and centred on its path, so moving it in by half of that keeps the
    // whole stroke inside the component.
    const auto inset = 0.5f * s;
    const auto outline = juce::Rectangle<float>(inset, inset, juce::jmax(0.0f, (float)getWidth() - 2.0f * inset),
                                                juce::jmax(0.0f, (float)getHeight() - 2.0f * inset));
    g.setColour(juce::Colour(0xff292929));
    g.drawRoundedRectangle(outline, cornerRadius * s, s);
}

void MixAssistantPopup::resized()
{
    const int baseW = getBaseWidth(), baseH = getBaseHeight();
    // At 900 by 720 the chat takes 800 by 680, ending at x 850, and the button starts at x 865,
    // clear of it.
    setChildBounds(chatbot, 50, 20, baseW - 100, baseH - 40);
    setChildBounds(closeButton, baseW - 35, 15, 21, 21);
}

} // namespace Ferrox
