/*
 * Draws a pill whose proportions all come from its height: corner radius, icon square and the
 * text's left edge. The constructor sets colours and text, resized() places the label and picks
 * its font, and paintButton() draws only the fill and the icon, because the label is a child that
 * paints itself on top. The main component is read for its scale at each resize, so a new scale
 * reaches the font only through resized().
 */
#include "views/exchange/MonetizationButton.h"

#include "editor/BrevantFonts.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"

namespace Ferrox
{

MonetizationButton::MonetizationButton(MarivoMainComponent& mainComponent, const juce::String& text,
                                       const juce::String& tooltip, juce::Image icon)
    : juce::Button("User Profile Monetization Button")
    , mMainComponent(&mainComponent)
    , mLookAndFeel(PelivoUserProfileLookAndFeel::getInstance())
    , mIcon(std::move(icon))
{
    setLookAndFeel(mLookAndFeel.get());
    setColour(juce::TextButton::buttonColourId, getExchangeHoverColour());
    mLabel.setText(text, juce::dontSendNotification);
    mLabel.setJustificationType(juce::Justification::centredLeft);
    mLabel.setColour(juce::Label::textColourId, juce::Colour(0xff000000));
    // Every click reaches the button.
    mLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(mLabel);
    setTooltip(tooltip);
}

MonetizationButton::~MonetizationButton()
{
    // The shared look-and-feel pointer is a member and goes before the Component base does, so the
    // base must let go of it here.
    setLookAndFeel(nullptr);
}

juce::Colour MonetizationButton::getFillColour(bool isMouseOverButton, bool isButtonDown) const
{
    const auto colour = findColour(juce::TextButton::buttonColourId);
    // Pressed is tested first, since a pressed button is normally under the mouse too.
    if (isButtonDown)
        return colour.darker(0.4f);
    if (isMouseOverButton)
        return colour.darker(0.25f);
    return colour;
}

juce::Rectangle<float> MonetizationButton::getIconArea() const
{
    const auto h = (float)getHeight();
    // At a height of 40 this is a 30-pixel square at (2, 5), and resized() starts the label at x =
    // 32.
    return { 2.0f, 0.125f * h, 0.75f * h, 0.75f * h };
}

void MonetizationButton::paintButton(juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    g.setColour(getFillColour(isMouseOverButton, isButtonDown));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 0.45f * (float)getHeight());
    if (mIcon.isValid())
        g.drawImage(mIcon, getIconArea(), juce::RectanglePlacement::stretchToFit, false);
}

void MonetizationButton::resized()
{
    const auto s = (float)mMainComponent->getScale();
    mLabel.setFont(makeFont(getInterSemiBoldTypeface(), 17.0f * 0.778f * s));
    const int h = getHeight();
    mLabel.setBounds(2 + (int)(0.75f * (float)h), 0, getWidth(), h);
}

} // namespace Ferrox
