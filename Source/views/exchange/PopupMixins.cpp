/*
 * Styles, lays out and presents the details popups. layOutDetailsPopup() goes from top to bottom
 * in design units and reads the pixel bounds of parts already placed to position the next ones, so
 * its order matters. presentPopupAt() scales and places the popup, dresses it, and finally makes
 * it modal, which hands its lifetime to the modal manager.
 */
#include "views/exchange/PopupMixins.h"

#include "editor/BrevantFonts.h"
#include "editor/ExchangeLookAndFeels.h"
#include "views/exchange/ScaledRectangle.h"

namespace Ferrox
{

void styleDetailsEditor(juce::TextEditor& details)
{
    // The false turns word wrap off, so lines break only where the text itself does.
    details.setMultiLine(true, false);
    details.setScrollbarsShown(true);
    details.setIndents(0, 0);
    details.setJustification(juce::Justification::topLeft);
    details.setReadOnly(true);
    details.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    details.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000));
    details.setColour(juce::TextEditor::textColourId, getDialogTextColour().withAlpha(0.82f));
}

void layOutDetailsPopup(const DetailsPopupParts& parts, float scale)
{
    const float x = scale;
    // bottomUnits and the name's top divide by the scale.
    if (x <= 0.0f)
        return;
    parts.creator.setFont(makeFont(getInterBoldTypeface(), 52.0f * x));
    parts.name.setFont(makeFont(getInterBoldTypeface(), 32.0f * x));
    parts.heading.setFont(makeFont(getInterItalicTypeface(), 30.0f * x));
    // Unlike setFont(), this also restyles text already in the editor.
    parts.details.applyFontToAllText(makeFont(getInterRegularTypeface(), 28.0f * x));

    const auto place = [x](juce::Component& c, float left, float top, float width, float height) {
        c.setBounds(scaleRectangleOutwards({ left, (float)(int)top, width, height }, x));
    };
    const auto bottomUnits = [x](const juce::Component& c) { return (float)c.getBottom() / x; };

    place(parts.closeButton, 810.0f, 13.0f, 29.0f, 29.0f);
    place(parts.creator, 305.0f, 30.0f, 485.0f, 55.0f);
    // Uses the creator's height after rounding. At scale 0.5 its 27.5 pixels from y = 15 become
    // 28, or 56 units, so the name starts at 96 rather than 95.
    place(parts.name, 305.0f, (float)parts.creator.getHeight() / x + 30.0f + 10.0f, 485.0f, 35.0f);
    const float nameBottom = bottomUnits(parts.name);
    // The 49-unit bookmark and download row starts 10 units below the name, which leaves 35 units
    // between it and the heading.
    place(parts.heading, 305.0f, nameBottom + 35.0f + 49.0f + 10.0f, 485.0f, 35.0f);
    place(parts.bookmark, 310.0f, nameBottom + 10.0f, 49.0f, 49.0f);
    place(parts.download, 369.0f, nameBottom + 10.0f, 49.0f, 49.0f);
    place(parts.details, 315.0f, bottomUnits(parts.heading) + 10.0f, 475.0f, parts.detailsHeightUnits);
}

juce::Point<int> placePopupNearMouse(juce::Point<int> mouse, juce::Rectangle<int> popupSize,
                                     juce::Rectangle<int> parentSize, double margin)
{
    auto p = mouse;
    // With a parent 800 wide, a popup of 300 and a margin of 10 the limit is 490: a mouse at 600
    // gives 490, one at 200 stays.
    if (p.x > parentSize.getWidth() - popupSize.getWidth() - margin)
        p.x = (int)(parentSize.getWidth() - popupSize.getWidth() - margin);
    if (p.y > parentSize.getHeight() - popupSize.getHeight() - margin)
        p.y = (int)(parentSize.getHeight() - popupSize.getHeight() - margin);
    return p;
}

void presentPopupAt(juce::Component& popup, std::unique_ptr<juce::DropShadower>& shadower, MarivoMainComponent& main,
                    juce::Point<int> position)
{
    const double s = main.getScale() * 0.8;
    // Scales the current size, so the popup must arrive at its base size and be presented once.
    popup.setSize((int)(popup.getWidth() * s), (int)(popup.getHeight() * s));
    main.addAndMakeVisible(popup);
    popup.toFront(false);
    // Needs the scaled size from above to keep the popup inside the margin.
    popup.setTopLeftPosition(placePopupNearMouse(position, popup.getLocalBounds(), main.getLocalBounds(), 10.0 * s));
    auto* lookAndFeel = getPopupAlertsLookAndFeel();
    popup.setLookAndFeel(lookAndFeel);
    if (shadower == nullptr)
    {
        shadower = lookAndFeel->createDropShadowerForComponent(popup);
        if (shadower != nullptr)
            shadower->setOwner(&popup);
    }
    popup.setAlwaysOnTop(true);
    popup.setOpaque(false);
    // The last argument deletes the popup on dismissal, so it must be on the heap and no caller
    // may delete it or use it afterwards.
    popup.enterModalState(true, nullptr, true);
}

} // namespace Ferrox
