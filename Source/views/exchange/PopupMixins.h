#pragma once

#include "editor/CloseButtonX.h"
#include "editor/DialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace Ferrox
{

class MarivoMainComponent;

/** Adds a close button (Escape is its shortcut) to a details popup; a click outside the modal popup, or a focus
    change among its children made by a mouse click, clicks it. The concrete popup gives the button its action
    and its place. @messageThread */
template <typename B>
class CloseButtonMixin : public B
{
public:
    template <typename... Args>
    explicit CloseButtonMixin(Args&&... args)
        : B(std::forward<Args>(args)...)
    {
    }

    void focusOfChildComponentChanged(juce::Component::FocusChangeType cause) override
    {
        if (cause == juce::Component::focusChangedByMouseClick)
            mCloseButton.triggerClick();
    }

    /** JUCE swallows the click that led here, so nothing under the mouse gets it. */
    void inputAttemptWhenModal() override { mCloseButton.triggerClick(); }

    CloseButtonX mCloseButton { juce::String(), true };
};

/** Paints the popup panel: the alert background in a rounded rectangle (corner 2 × the popup corner radius)
    with a 1-pixel outline, then the wrapped component's own painting. */
template <typename X>
class PaintBackgroundAndBorderMixin : public X
{
public:
    template <typename... Args>
    explicit PaintBackgroundAndBorderMixin(Args&&... args)
        : X(std::forward<Args>(args)...)
    {
    }

    void paint(juce::Graphics& g) override
    {
        paintPanel(g);
        X::paint(g);
    }

protected:
    void paintPanel(juce::Graphics& g)
    {
        const float corner = 2.0f * getPopupCornerRadius();
        const auto bounds = this->getLocalBounds().toFloat();
        g.setColour(this->findColour(juce::AlertWindow::backgroundColourId));
        g.fillRoundedRectangle(bounds, corner);
        g.setColour(this->findColour(juce::AlertWindow::outlineColourId));
        g.drawRoundedRectangle(bounds.reduced(0.5f), corner, 1.0f);
    }
};

/** Owns the popup's drop shadow, made when the popup is presented. */
template <typename X>
class DropShadowMixin : public X
{
public:
    template <typename... Args>
    explicit DropShadowMixin(Args&&... args)
        : X(std::forward<Args>(args)...)
    {
    }

    std::unique_ptr<juce::DropShadower> mDropShadower;
};

/** The full popup chain over a Discover item, pack or card base. */
template <typename B>
class AdvancedPopupMixin : public DropShadowMixin<PaintBackgroundAndBorderMixin<CloseButtonMixin<B>>>
{
public:
    template <typename... Args>
    explicit AdvancedPopupMixin(Args&&... args)
        : DropShadowMixin<PaintBackgroundAndBorderMixin<CloseButtonMixin<B>>>(std::forward<Args>(args)...)
    {
    }
};

/** The item and card details popups: from the name label's bottom to the header separator, in design units (a
    5-unit margin, the 24.5-unit heading line and a 10-unit margin). */
inline constexpr float detailsHeaderGapUnits = 5.0f + 24.5f + 10.0f;

/** Paints a details popup's header: the creator's picture in a circle at the top left and, to its right, a
    separator `gapUnits` below the bottom of `above`, both in `colour`. Units are half the popup's 850-unit design
    width; nothing is drawn while the popup has no width. @messageThread */
template <typename Popup>
void paintDetailsHeader(Popup& popup, juce::Graphics& g, const juce::Component& above, float gapUnits,
                        juce::Colour colour)
{
    const float f = (float)popup.getWidth() * 2.0f / 850.0f;
    if (f <= 0.0f)
        return;
    const float y = ((float)above.getBottom() / f + gapUnits) * f;
    g.setColour(colour);
    g.drawLine(152.5f * f, y, 395.0f * f, y, 1.0f);
    popup.drawCircularImage(g, { 15.0f * f, 15.0f * f, 122.5f * f, 122.5f * f }, colour);
}

/** The parts the item and card details popups lay out alike. */
struct DetailsPopupParts
{
    juce::Component& closeButton;
    juce::Label& creator;
    juce::Label& name;
    juce::Label& heading;
    juce::Component& bookmark;
    juce::Component& download;
    juce::TextEditor& details;
    float detailsHeightUnits = 0.0f;
};

/** Makes a details popup's text box a read-only, multi-line, top-left text with a scroll bar, no indents, no
    background or outline, in the dialog text colour at 82 % opacity. */
void styleDetailsEditor(juce::TextEditor& details);

/** Gives the parts their fonts and places for a popup `scale` times its 850-unit design width: the creator
    (52 units, bold) with the name (32, bold) under it, the bookmark and download widgets under the name, then the
    heading (30, italic) and the details (28, regular). Tops are cut to whole units, then each part gets the
    smallest pixel rectangle holding its scaled rectangle. Nothing changes at a scale of zero. @messageThread */
void layOutDetailsPopup(const DetailsPopupParts& parts, float scale);

/** Where a popup of `popupSize` goes for a mouse at `mouse` over a parent of `parentSize`: pulled left or up so
    that a margin of `margin` stays to the right or bottom edge, never pushed right or down. */
[[nodiscard]] juce::Point<int> placePopupNearMouse(juce::Point<int> mouse, juce::Rectangle<int> popupSize,
                                                   juce::Rectangle<int> parentSize, double margin);

/** Presents a popup over the Discover page near a point of it (normally the mouse): scales the popup's own
    (base) size by the page's scale × 0.8, adds it on top of the page, places it, gives it the popup alerts'
    look-and-feel and drop shadow, and makes it modal; the modal manager deletes it when dismissed. */
void presentPopupAt(juce::Component& popup, std::unique_ptr<juce::DropShadower>& shadower, MarivoMainComponent& main,
                    juce::Point<int> position);

/** presentPopupAt at the mouse position. Takes ownership of the popup. */
template <typename Popup>
Popup* showPopupNearMouse(std::unique_ptr<Popup> popup, MarivoMainComponent& main);

} // namespace Ferrox

#include "views/exchange/MarivoMainComponent.h"

namespace Ferrox
{
template <typename Popup>
Popup* showPopupNearMouse(std::unique_ptr<Popup> popup, MarivoMainComponent& main)
{
    auto* raw = popup.release();
    presentPopupAt(*raw, raw->mDropShadower, main, main.getMouseXYRelative());
    return raw;
}
} // namespace Ferrox
