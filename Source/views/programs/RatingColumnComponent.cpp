/*
 * Shows a row's rating as a strip of five stars and turns sideways wheel movement into horizontal
 * scrolling for a filter panel. The table gives a star cell its row and stored rating through
 * configure(); a later change by the user goes to the owner with that row. applyRating() is the
 * static step an owner can use to store the value and read back what the store holds.
 */
#include "views/programs/RatingColumnComponent.h"

#include "editor/ThemeImageSource.h"

#include <cmath>

namespace
{
std::unique_ptr<juce::Drawable> starIcon()
{
    if (auto icon = ThemeImageSource::getDrawable("IconStar.svg"))
        return icon;
    return std::make_unique<juce::DrawablePath>(); // draws nothing, but the slider still works
}
} // namespace

RatingColumnComponent::RatingColumnComponent(Owner& cellOwner)
    : owner(cellOwner)
{
    const auto icon = starIcon();
    stars = std::make_unique<IconStripSlider>(*icon, juce::Colours::black, 5, nullptr, juce::Colours::transparentBlack,
                                              juce::String());
    stars->setRange(0.0, 5.0, 1.0);
    stars->onValueChange = [this] { owner.setRowRating(row, (int)stars->getValue()); };
    addAndMakeVisible(*stars);
}

// The row is replaced along with the stars, since onValueChange reports whatever `row` holds at
// that moment. Setting the value without notification keeps a refresh from being reported as a new
// rating.
void RatingColumnComponent::configure(int newRow, int rating, juce::Colour starColour)
{
    row = newRow;
    stars->setValue((double)rating, juce::dontSendNotification);
    stars->setColour(IconStripSlider::activeIconColourId, starColour);
    stars->setColour(IconStripSlider::inactiveIconColourId, starColour.withMultipliedAlpha(0.2f));
}

int RatingColumnComponent::applyRating(PackRatingsStore& store, const juce::String& pack, const juce::String& preset,
                                       int rating, const std::function<void(const juce::String& message)>& showError)
{
    const Ferrox::String packName(pack);
    const Ferrox::String presetName(preset);
    if (auto saved = store.setRating(packName, presetName, rating); !saved.ok && showError)
        showError(juce::String(saved.message.toUTF8()));
    return store.getRating(packName, presetName);
}

void RatingColumnComponent::resized()
{
    stars->setBounds(getLocalBounds());
}

//==============================================================================
BrowserFilterViewport::BrowserFilterViewport()
{
    setSingleStepSizes(scrollStep, scrollStep);
}

void BrowserFilterViewport::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Events that arrive for another component are dropped, without reaching the base class
    // either.
    if (event.eventComponent != this)
        return;
    if (wheel.deltaX == 0.0f || event.mods.isCtrlDown() || event.mods.isAltDown())
    {
        juce::Viewport::mouseWheelMove(event, wheel);
        return;
    }
    // At least one pixel either way, however small the movement.
    float pixels = wheel.deltaX * (float)scrollStep * 14.0f;
    // A deltaX of 0.1 gives 0.1 * 16 * 14 = 22.4, so the view position drops by 22; 0.001 gives
    // 0.224, which is raised to 1.
    pixels = pixels < 0.0f ? juce::jmin(-1.0f, pixels) : juce::jmax(1.0f, pixels);
    setViewPosition(getViewPositionX() - (int)std::lround(pixels), getViewPositionY());
}
