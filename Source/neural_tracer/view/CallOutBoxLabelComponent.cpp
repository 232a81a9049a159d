/*
 * Lays out one label inside a margin, and launch() fills such a panel with translated text and
 * hands it to a JUCE call-out box.
 */
#include "neural_tracer/view/CallOutBoxLabelComponent.h"

#include "editor/BrevantFonts.h"

#include <algorithm>

CallOutBoxLabelComponent::CallOutBoxLabelComponent()
{
    addAndMakeVisible(label);
}

CallOutBoxLabelComponent::~CallOutBoxLabelComponent() = default;

void CallOutBoxLabelComponent::resized()
{
    // A panel 200 pixels high gets a margin of 10; the max() calls keep a panel smaller than two
    // margins from asking for a negative size.
    const int margin = (int)(0.05 * getHeight());
    label.setBounds(margin, margin, std::max(0, getWidth() - 2 * margin), std::max(0, getHeight() - 2 * margin));
}

void CallOutBoxLabelComponent::launch(juce::Component& page, juce::Component& target, const juce::String& text)
{
    auto panel = std::make_unique<CallOutBoxLabelComponent>();
    auto& label = panel->getLabel();
    label.setText(juce::translate(text), juce::dontSendNotification);
    label.setFontAndHeightProportion(makeFont(getInterRegularTypeface(), 14.0f), 0.15f);
    label.setJustificationType(juce::Justification::centredTop);
    label.setMinimumHorizontalScale(1.0f);
    panel->setSize((int)(0.6 * page.getWidth()), (int)(0.2 * page.getHeight()));
    // The target's area is converted to page coordinates because the page is the box's parent.
    juce::CallOutBox::launchAsynchronously(std::move(panel), page.getLocalArea(&target, target.getLocalBounds()),
                                           &page);
}
