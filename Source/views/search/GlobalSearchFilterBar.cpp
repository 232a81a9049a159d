/*
 * Keeps one row of radio buttons in step with the search sections and tells which section is
 * chosen. The toggle states of the buttons are the only record of the choice, so nothing else has
 * to be synchronised when sections come and go. updateSections first drops stale buttons, then
 * settles the choice, and then rebuilds the flex items, recolours and lays out. A click only asks
 * the owner to rebuild its tree; the bar does no filtering itself.
 */
#include "views/search/GlobalSearchComponent.h"

#include "editor/ExchangeLookAndFeels.h"

namespace Ferrox
{

namespace
{
/** The outline colour slot the button look-and-feels read (juce::ComboBox::outlineColourId). */
constexpr int buttonOutlineColourId = 0x1000c00;
constexpr int filterRadioGroup = 1;
} // namespace

GlobalSearchComponent::FilterBarComponent::FilterBarComponent(GlobalSearchComponent* ownerToUse, juce::Colour accent,
                                                              juce::Colour background, juce::Colour panel,
                                                              juce::Colour text, juce::Colour secondary)
    : owner(ownerToUse)
{
    setName("FilterBarComponent");
    // The bar lets clicks on its empty parts fall through, while its buttons still receive theirs.
    setInterceptsMouseClicks(false, true);
    flexBox.flexDirection = juce::FlexBox::Direction::row;
    flexBox.flexWrap = juce::FlexBox::Wrap::noWrap;
    flexBox.alignContent = juce::FlexBox::AlignContent::center;
    flexBox.alignItems = juce::FlexBox::AlignItems::center;
    flexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // This button has to exist before setColours runs, because applyColours is called on it
    // without a null check.
    allButton = addFilterButton("All", true);
    setColours(accent, background, panel, text, secondary, false);
}

GlobalSearchComponent::FilterBarComponent::~FilterBarComponent()
{
    allButton->removeListener(this);
    for (auto& [section, button] : sectionButtons)
        button->removeListener(this);
}

std::unique_ptr<juce::TextButton> GlobalSearchComponent::FilterBarComponent::addFilterButton(juce::String text, bool on)
{
    auto button = std::make_unique<juce::TextButton>(text);
    button->setClickingTogglesState(true);
    button->setRadioGroupId(filterRadioGroup, juce::sendNotification);
    // Set without notification and before the button has a parent, so creating a button neither
    // triggers a rebuild nor switches off another button of the group.
    button->setToggleState(on, juce::dontSendNotification);
    button->addListener(this);
    button->setLookAndFeel(&PelivoLookAndFeel::getInstance());
    button->setColour(buttonOutlineColourId, juce::Colours::transparentBlack);
    button->getProperties().set("TextButtonFontProportion", 0.87);
    addAndMakeVisible(*button);
    return button;
}

void GlobalSearchComponent::FilterBarComponent::updateSections(
    const std::map<std::string, std::vector<GlobalSearchResultRow>>& sections)
{
    // erase returns the next iterator, so the loop advances by hand only when a button is kept. If
    // the erased button was the one switched on, the choice falls back to "All" below.
    for (auto it = sectionButtons.begin(); it != sectionButtons.end();)
    {
        const auto found = sections.find(it->first);
        if (found == sections.end() || found->second.empty())
        {
            it->second->removeListener(this);
            it = sectionButtons.erase(it);
        }
        else
            ++it;
    }
    bool anyOn = false;
    for (const auto& [section, button] : sectionButtons)
        anyOn = anyOn || button->getToggleState();
    // "All" is switched on only when no section button is on, so a chosen section survives an
    // update for as long as it has rows. No notification is sent, since a click message would ask
    // the owner for another rebuild.
    allButton->setToggleState(!anyOn, juce::dontSendNotification);

    const auto scale = (float)(owner != nullptr ? owner->getScale() : getScale());
    const int buttonHeight = owner != nullptr ? owner->filterButtonHeight : 25;
    const float itemHeight = (float)buttonHeight * scale;
    const float margin = 4.0f * scale;
    // The flex items refer to the button components, some of which may just have been deleted, so
    // the list is rebuilt from nothing before the next layout.
    flexBox.items.clear();
    flexBox.items.add(juce::FlexItem(*allButton).withWidth(76.0f * scale).withHeight(itemHeight).withMargin(margin));
    for (const auto& [section, rows] : sections)
    {
        if (rows.empty())
            continue;
        // Counts the children and not the rows themselves: two rows with 3 and 4 children give
        // "(7)".
        std::size_t count = 0;
        for (const auto& row : rows)
            count += row.children.size();
        const auto label = juce::String::fromUTF8(section.c_str()) + " (" + juce::String((juce::int64)count) + ")";
        // Indexing the map inserts a null pointer for a new section, which is how the code below
        // tells a missing button from one to relabel.
        auto& button = sectionButtons[section];
        if (button == nullptr)
            button = addFilterButton(label, false);
        else
            button->setButtonText(label);
        const auto font = button->getLookAndFeel().getTextButtonFont(*button, (int)itemHeight);
        // The width follows the label in the font the button will be drawn with, plus 20 base
        // units shared by both sides, so it has to be measured again whenever the count changes.
        const float labelWidth = juce::GlyphArrangement::getStringWidth(font, label) + 20.0f * scale;
        flexBox.items.add(juce::FlexItem(*button).withWidth(labelWidth).withHeight(itemHeight).withMargin(margin));
    }
    // Applies the stored colours again so that buttons created in this pass get them too.
    setColours(accentColour, backgroundColour, panelColour, textColour, secondaryColour, false);
    // Called directly because the bar's own size may not have changed, in which case JUCE would
    // not trigger a layout.
    resized();
}

void GlobalSearchComponent::FilterBarComponent::applyColours(juce::TextButton& button) const
{
    button.setColour(juce::TextButton::textColourOnId, textColour);
    button.setColour(juce::TextButton::textColourOffId, textColour);
    button.setColour(juce::TextButton::buttonColourId, panelColour);
    button.setColour(juce::TextButton::buttonOnColourId, accentColour.withAlpha(0.3f));
}

void GlobalSearchComponent::FilterBarComponent::setColours(juce::Colour accent, juce::Colour background,
                                                           juce::Colour panel, juce::Colour text,
                                                           juce::Colour secondary, bool repaintNow)
{
    accentColour = accent;
    backgroundColour = background;
    panelColour = panel;
    textColour = text;
    secondaryColour = secondary;
    applyColours(*allButton);
    for (auto& [section, button] : sectionButtons)
        applyColours(*button);
    if (repaintNow)
        repaint();
}

std::string GlobalSearchComponent::FilterBarComponent::getSelectedSection() const
{
    if (allButton->getToggleState())
        return {};
    for (const auto& [section, button] : sectionButtons)
        if (button->getToggleState())
            return section;
    // With no button on, the answer is the same as for "All": no section is singled out.
    return {};
}

void GlobalSearchComponent::FilterBarComponent::resized()
{
    // Uses the owner's scale, as updateSections does, so that the left inset matches the item
    // sizes. At scale 2 the row starts 20 pixels in.
    const auto scale = owner != nullptr ? owner->getScale() : getScale();
    flexBox.performLayout(getLocalBounds().withTrimmedLeft((int)(10 * scale)));
}

void GlobalSearchComponent::FilterBarComponent::buttonClicked(juce::Button*)
{
    if (owner != nullptr)
        owner->rebuildResultsTree();
}

} // namespace Ferrox
