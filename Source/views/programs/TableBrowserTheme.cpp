/*
 * Gives table browsers a common look in separate stages. The setUp functions apply what does not
 * depend on the theme's colours, applyTheme recolours the shared controls and can be run again
 * after a theme change, and layOut positions everything from base coordinates. applyTheme also
 * returns the even and odd row colours, which the caller keeps and hands back to rowBackground
 * when painting. fitWidth and paintCellText share the 14-pixel cell font, so a change to one needs
 * the same change in the other.
 */
#include "views/programs/TableBrowserTheme.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"

namespace TableBrowserTheme
{
namespace
{
// Replaces exact black, so parts of the artwork in another colour keep it. A missing entry gives
// null, which callers must check.
std::unique_ptr<juce::Drawable> recoloured(const juce::String& entry, juce::Colour colour)
{
    auto drawable = ThemeImageSource::getDrawable(entry);
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, colour);
    return drawable;
}

/** Overlays black on light colours and white on dark ones with the given alpha. */
juce::Colour contrasting(juce::Colour colour, float amount)
{
    return colour.overlaidWith(
        (colour.getPerceivedBrightness() > 0.5f ? juce::Colours::black : juce::Colours::white).withAlpha(amount));
}

// The colour for active items: the accent on light themes, the slider thumb colour on dark ones.
juce::Colour onColour()
{
    auto& laf = BrevantLookAndFeel::getInstance();
    return laf.isLightTheme() ? laf.getAccentColour() : BrevantLookAndFeel::getSliderThumbColour();
}
} // namespace

void setUpToolButtons(juce::DrawableButton& random, juce::DrawableButton& filterToggle, juce::DrawableButton& reset,
                      const juce::String& randomTooltip)
{
    random.setTooltip(randomTooltip);
    filterToggle.setTooltip("Toggle browser filter view");
    // The button flips its own toggle state on a click, which is what selects between the two
    // filter images set in applyToolButtonImages.
    filterToggle.setClickingTogglesState(true);
    reset.setTooltip("Reset filter selection");
    for (auto* button : { &random, &filterToggle, &reset })
    {
        // Without an indent the image can use the button's full 18 pixels.
        button->setEdgeIndent(0);
        button->setSize(18, 18);
    }
}

void setUpSearchBox(IconTextEditor& searchBox, const juce::String& text)
{
    // The drawable is destroyed at the end of this if statement, so the pointer is good for the
    // duration of the call alone.
    if (auto icon = ThemeImageSource::getDrawable("IconSearch.svg"))
        searchBox.setIcon(icon.get(), juce::Colours::black);
    searchBox.setFont(juce::Font(juce::FontOptions(getInterBoldTypeface())));
    searchBox.setText(text, false);
    if (auto clear = ThemeImageSource::getDrawable("IconReset.svg"))
        searchBox.setClearButton(clear.get(), juce::Colours::black);
    searchBox.setIconSizeProportion(0.8f);
    searchBox.setFontHeightProportion(0.9f);
    searchBox.setClearButtonSizeProportion(0.65f);
    searchBox.setBorder(juce::BorderSize<int>(0, 2, 0, 0));
}

void setUpMessageLabel(AutoResizableLabel& label)
{
    label.setSize(800, 280);
    label.setJustificationType(juce::Justification::centred);
    // The font follows the label's height: 16 pixels at 280, 32 at 560. That is how the text
    // scales when layOut resizes the label.
    label.setFontAndHeightProportion(juce::Font(juce::FontOptions(getInterRegularTypeface())), 16.0f / 280.0f);
}

void setUpTable(juce::TableListBox& table, int rowHeight, int headerHeight)
{
    table.setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    table.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // The outline is transparent, so its thickness shows as a 1-pixel gap around the rows.
    table.setOutlineThickness(1);
    table.setRowHeight(rowHeight);
    table.setHeaderHeight(headerHeight);
}

void applyToolButtonImages(CloseButtonX& close, juce::DrawableButton& random, juce::DrawableButton& filterToggle,
                           juce::DrawableButton& reset)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    const auto text = laf.getTextColour();
    const auto on = onColour();
    close.setDarkBackground(laf.isLightTheme());
    // DrawableButton copies the images it is given, so the local drawables may go out of scope
    // afterwards.
    if (auto dice = recoloured("IconDice.svg", text))
        random.setImages(dice.get());
    auto filterNormal = recoloured("IconBrowserFilter.svg", text);
    auto filterOn = recoloured("IconBrowserFilter.svg", on);
    // The first image is the normal one and the fifth is shown while toggled on. If either fails
    // to load, the button keeps the images it had.
    if (filterNormal != nullptr && filterOn != nullptr)
        filterToggle.setImages(filterNormal.get(), nullptr, nullptr, nullptr, filterOn.get());
    // The on state is shown by the icon's colour, so the button's own background fill for that
    // state is made transparent.
    filterToggle.setColour(juce::DrawableButton::backgroundOnColourId, laf.getTransparentColour());
    if (auto arrow = recoloured("IconResetArrow.svg", on))
        reset.setImages(arrow.get());
}

void applySearchBoxColours(IconTextEditor& searchBox)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    const auto text = laf.getTextColour();
    const auto on = onColour();
    const auto panel = laf.getPanelColour();
    searchBox.setPlaceholderText("Search...");
    searchBox.setPlaceholderColour(text);
    searchBox.setColour(juce::TextEditor::textColourId, on);
    searchBox.setColour(juce::TextEditor::highlightedTextColourId, on);
    // Setting textColourId affects text added later; text already in the box needs this call to
    // change with the theme.
    searchBox.applyColourToAllText(on, true);
    searchBox.setColour(juce::TextEditor::highlightColourId, contrasting(panel, 0.1f));
    searchBox.setColour(juce::CaretComponent::caretColourId, on.withAlpha(0.5f));
    searchBox.setColour(juce::TextEditor::backgroundColourId, panel);
    searchBox.setColour(IconTextEditor::iconFocusedColourId, on);
    searchBox.setColour(IconTextEditor::iconColourId, text);
    searchBox.setColour(IconTextEditor::clearButtonColourId, text);
}

std::pair<juce::Colour, juce::Colour> rowColours()
{
    const auto panel = BrevantLookAndFeel::getInstance().getPanelColour();
    // On a white panel, brightness 1 is above 0.5, so even rows get 10 % black and odd rows 5 %. A
    // black panel gets white in the same amounts.
    return { contrasting(panel, 0.1f), contrasting(panel, 0.05f) };
}

std::pair<juce::Colour, juce::Colour> applyTheme(CloseButtonX& close, juce::DrawableButton& random,
                                                 juce::DrawableButton& filterToggle, juce::DrawableButton& reset,
                                                 IconTextEditor& searchBox, juce::TableHeaderComponent& header)
{
    applyToolButtonImages(close, random, filterToggle, reset);
    applySearchBoxColours(searchBox);
    header.setColour(juce::TableHeaderComponent::outlineColourId,
                     BrevantLookAndFeel::getInstance().getBackgroundColour());
    return rowColours();
}

juce::Colour rowBackground(int row, bool selected, juce::Colour even, juce::Colour odd)
{
    if (selected)
        return BrevantLookAndFeel::getInstance().getHighlightColour();
    return row % 2 == 0 ? even : odd;
}

void layOut(Ferrox::juce_ext::AudioApplicationEditor& view, int w, int h, bool filterShown, juce::Component& close,
            juce::Component& random, juce::Component& filterToggle, juce::Component& reset, juce::Component& searchBox,
            juce::Component& filterViewport, juce::Component& table, juce::Component* label)
{
    // Half the height below the 25-pixel tool strip. For 1089 x 318 it is 146: the filter panel
    // starts at y 25 and the table at int(171.5) = 171, so the two meet without overlapping.
    const int half = (int)((h - 25) * 0.5);
    auto place = [&view](juce::Component& component, int x, int y, int width, int height)
    {
        // Without a resize helper the base coordinates are used directly as pixels.
        if (auto* helper = view.getResizeHelper())
            helper->setScaledBounds(component, x, y, width, height);
        else
            component.setBounds(x, y, width, height);
    };
    place(close, (int)(w - 22.75), 3, 18, 18);
    place(random, 230, 3, 18, 18);
    place(filterToggle, 185, 3, 18, 18);
    place(reset, 165, 3, 18, 18);
    place(searchBox, 4, 3, 150, 18);
    place(filterViewport, 0, 25, w, half);
    // With the filter hidden the table takes the whole area below the strip, 293 high in the 318
    // base, and shares it with the viewport placed above. Visibility is not changed here, so the
    // caller has to hide the viewport.
    if (filterShown)
        place(table, 0, (int)((h - 25) * 0.5 + 25), w, half);
    else
        place(table, 0, 25, w, h - 25);
    if (label == nullptr)
        return;
    // The label is centred on the view's real size, not on base coordinates, so its size is scaled
    // by hand: a factor of 1.5 gives 1200 x 420. The size must be set first because
    // setCentrePosition works from the current one.
    const double scale = view.getResizeHelper() != nullptr ? view.getResizeHelper()->getScaleFactor() : 1.0;
    label->setSize(juce::roundToInt(800 * scale), juce::roundToInt(280 * scale));
    label->setCentrePosition(view.getWidth() / 2, view.getHeight() / 2);
}

int fitWidth(const juce::String& title, const juce::String& attribute, const juce::XmlElement* rows, int headerHeight)
{
    // The look-and-feel draws header titles in Inter Bold at three quarters of the header height.
    const juce::Font headerFont(juce::FontOptions(getInterBoldTypeface()).withHeight((float)headerHeight * 0.75f));
    // A title 70 pixels wide needs 91. If the widest cell text is 100 it needs 108, and 108 is
    // returned. With null rows the title alone decides.
    int widest = juce::GlyphArrangement::getStringWidthInt(headerFont, title) + 21;
    const juce::Font cellFont(juce::FontOptions(14.0f));
    if (rows != nullptr)
        for (const auto* row : rows->getChildIterator())
            widest = juce::jmax(
                widest, juce::GlyphArrangement::getStringWidthInt(cellFont, row->getStringAttribute(attribute)) + 8);
    return widest;
}

void paintCellText(juce::Graphics& g, const juce::String& text, juce::Colour colour, int width, int height)
{
    g.setColour(colour);
    g.setFont(juce::Font(juce::FontOptions(14.0f)));
    // The text ends at width - 2, which leaves the column at width - 1 free for paintCellDivider.
    g.drawText(text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void paintCellDivider(juce::Graphics& g, juce::Colour colour, int width, int height)
{
    g.setColour(colour);
    g.drawVerticalLine(width - 1, 0.0f, (float)height - 1.0f);
}

} // namespace TableBrowserTheme
