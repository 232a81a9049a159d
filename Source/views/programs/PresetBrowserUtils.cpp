/*
 * Fills one heart cell of a preset table and keeps it in step with the owner, which holds the real
 * favourite state. configure() stores the row's identity and takes mark, enabled state and images
 * from the owner. A click passes that stored identity back to the owner and then reads the mark
 * again, so configure() has to run before a click can mean a real preset.
 */
#include "views/programs/PresetBrowserUtils.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"

namespace PresetBrowserUtils
{
FavouriteColumnComponent::FavouriteColumnComponent(BrowserInterface& browser)
    : owner(browser)
{
    heartButton.setEdgeIndent(0);
    heartButton.setClickingTogglesState(true);
    heartButton.setWantsKeyboardFocus(false);
    heartButton.setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    heartButton.onClick = [this]
    {
        // The owner's reaction to the change may delete this cell, for instance by rebuilding
        // rows, so nothing of it is touched afterwards unless the pointer still holds.
        juce::Component::SafePointer<FavouriteColumnComponent> self(this);
        // The button has already flipped its own state when onClick runs, so getToggleState() is
        // the wanted new mark, not the old one.
        owner.setFavourite(source, bankName, programName, heartButton.getToggleState(), true);
        // A refused or failed store keeps the old mark: the heart shows what the owner holds, not the click.
        if (self != nullptr)
            heartButton.setToggleState(owner.isFavourite(source, bankName, programName), juce::dontSendNotification);
    };
    // Added without being made visible: the heart stays hidden until configure() or setHovered()
    // decides.
    addChildComponent(heartButton);
}

void FavouriteColumnComponent::configure(int newSource, const juce::String& newBankName,
                                         const juce::String& newProgramName, bool isLoadedRow, bool forceDark)
{
    source = newSource;
    bankName = newBankName;
    programName = newProgramName;
    heartButton.setToggleState(owner.isFavourite(source, bankName, programName), juce::dontSendNotification);
    heartButton.setEnabled(owner.canChangeFavourite(source, bankName, programName));
    // Visibility starts again from the mark alone, so a cell reused for another row does not keep
    // the hover heart of its former row.
    heartButton.setVisible(heartButton.getToggleState());
    updateImages(isLoadedRow, forceDark);
}

void FavouriteColumnComponent::updateImages(bool isLoadedRow, bool forceDark)
{
    auto outline = ThemeImageSource::getDrawable("IconHeart.svg");
    auto filled = ThemeImageSource::getDrawable("IconHeartFilled.svg");
    if (outline == nullptr || filled == nullptr)
        return;
    auto& laf = BrevantLookAndFeel::getInstance();
    const auto colour = isLoadedRow ? laf.getAccentColour(forceDark) : laf.getTextColour(forceDark);
    outline->replaceColour(juce::Colours::black, colour);
    filled->replaceColour(juce::Colours::black, colour);
    // The button keeps its own copies of the drawables, so the local ones may go at the end of
    // this method.
    heartButton.setImages(outline.get(), nullptr, nullptr, nullptr, filled.get());
}

void FavouriteColumnComponent::setHovered(bool hovered)
{
    heartButton.setVisible(hovered || heartButton.getToggleState());
}

void FavouriteColumnComponent::resized()
{
    heartButton.setBounds(getLocalBounds().reduced(4).withSizeKeepingCentre(juce::jmax(0, getWidth() - 8),
                                                                            juce::jmax(0, getHeight() - 8)));
}
} // namespace PresetBrowserUtils
