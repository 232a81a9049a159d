/*
 * Paints the pill buttons and rounded text boxes of the profile views and hands out the
 * look-and-feel objects that several views share. One object is a function-local static; two
 * others are reached through weak pointers and live only while some caller holds the shared
 * pointer. JUCE components do not own their look-and-feel, so a view must keep that shared pointer
 * for as long as its components use the object. Painting reads per-button options from component
 * properties and the scale from the parent chain each time, so a changed property shows at the
 * next repaint.
 */
#include "editor/ExchangeLookAndFeels.h"

#include "editor/AutoScalingMixin.h"

#include <mutex>

namespace Ferrox
{

namespace
{
// An absent property, or one that is not a number (the text "0.5" included), counts as 1.
double getFontProportion(const juce::Component& button)
{
    const auto& value = button.getProperties()["TextButtonFontProportion"];
    return value.isDouble() || value.isInt() || value.isInt64() ? static_cast<double>(value) : 1.0;
}

/** The scale of the nearest auto-scaling view around a text box; 1 when there is none. */
float getEditorScale(juce::TextEditor& editor)
{
    // The walk starts at the parent, so a scale offered by the text box itself is not considered.
    for (auto* parent = editor.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (const auto* helper = dynamic_cast<const AutoScalingHelper*>(parent))
            return (float)helper->getScale();
    return 1.0f;
}

bool hasFocusInside(const juce::Component& component)
{
    // The argument true also counts focus held by a child component.
    return component.hasKeyboardFocus(true);
}
} // namespace

PelivoLookAndFeel& PelivoLookAndFeel::getInstance()
{
    static PelivoLookAndFeel instance;
    return instance;
}

juce::LookAndFeel_V4* getPopupAlertsLookAndFeel()
{
    return &getPelivoLookAndFeel();
}

// The weak pointer lets the object die with its last holder. While one popup holds it, a second
// gets the same object; after both let go, lock() yields null and the next call builds a new one.
std::shared_ptr<DialogLookAndFeelBase> getSharedDialogLookAndFeel()
{
    static std::mutex mutex;
    static std::weak_ptr<DialogLookAndFeelBase> shared;
    // The lock spans both the check and the store, so two callers cannot each build an instance.
    const std::lock_guard guard(mutex);
    auto instance = shared.lock();
    if (instance == nullptr)
    {
        instance = std::make_shared<DialogLookAndFeelBase>();
        // Set before the object is handed out. Since it is one shared object, a holder that
        // changes the flag changes it for the others too.
        instance->invertButtonColours = true;
        shared = instance;
    }
    return instance;
}

PelivoUserProfileLookAndFeel::PelivoUserProfileLookAndFeel()
{
    // Colours are ARGB: this is white at alpha 11 of 255, about 4 percent, which
    // drawButtonBackground strengthens on hover and press.
    setColour(juce::TextButton::buttonColourId, juce::Colour(0x0bffffff));
    // Fully transparent: the alpha factors in drawButtonBackground multiply zero, so a button in
    // the on state shows no outer pill even when hovered or pressed.
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x00000000));
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000));
    // The colour is copied once; a later change in PelivoLookAndFeel does not reach a living
    // instance.
    setColour(juce::ScrollBar::thumbColourId,
              PelivoLookAndFeel::getInstance().findColour(juce::ScrollBar::thumbColourId));
}

// Same lifetime scheme as getSharedDialogLookAndFeel: the static holds no ownership, so callers
// must store the result.
std::shared_ptr<PelivoUserProfileLookAndFeel> PelivoUserProfileLookAndFeel::getInstance()
{
    static std::mutex mutex;
    static std::weak_ptr<PelivoUserProfileLookAndFeel> shared;
    const std::lock_guard guard(mutex);
    auto instance = shared.lock();
    if (instance == nullptr)
    {
        instance = std::make_shared<PelivoUserProfileLookAndFeel>();
        shared = instance;
    }
    return instance;
}

std::optional<juce::Colour> PelivoUserProfileLookAndFeel::getFillTextBackgroundColour(const juce::Component& button)
{
    const auto& value = button.getProperties()["FillTextBackgroundColour"];
    // Going through int64 keeps the bits of colours stored as negative ints: -1 becomes
    // 0xffffffff, opaque white.
    if (value.isInt() || value.isInt64())
        return juce::Colour((juce::uint32)(juce::int64)value);
    if (value.isString() && value.toString().isNotEmpty())
        return juce::Colour::fromString(value.toString());
    return std::nullopt;
}

void PelivoUserProfileLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                        const juce::Colour& backgroundColour, bool isMouseOverButton,
                                                        bool isButtonDown)
{
    // Focus and enablement set the base colour first, and the pointer state then scales its alpha,
    // so a disabled button stays at half strength in each state.
    auto base = backgroundColour.withMultipliedSaturation(hasFocusInside(button) ? 1.3f : 0.9f)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    // Press is tested before hover because a pressed button is usually hovered too. A base alpha
    // of 0.2 becomes 0.7 pressed and 0.4 hovered; jmin caps stronger colours at 1.
    if (isButtonDown)
        base = base.withAlpha(juce::jmin(1.0f, base.getFloatAlpha() * 3.5f));
    else if (isMouseOverButton)
        base = base.withAlpha(juce::jmin(1.0f, base.getFloatAlpha() * 2.0f));

    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour(base);
    g.fillRoundedRectangle(bounds, bounds.getHeight() * 0.45f);

    if (const auto fill = getFillTextBackgroundColour(button))
    {
        // Uses 0.8 where getTextButtonFont uses 0.6, so the inner pill stays a third taller than
        // the text: a 40-pixel button with proportion 1 has 24-pixel text in a 32-pixel pill.
        const auto proportion = (float)(getFontProportion(button) * 0.8);
        const auto inner = bounds.withSizeKeepingCentre(bounds.getWidth() * 0.9f, bounds.getHeight() * proportion);
        // withAlpha replaces the alpha given in the property, so only its red, green and blue
        // matter.
        g.setColour(fill->withAlpha(isButtonDown || isMouseOverButton ? 0.45f : 0.8f));
        g.fillRoundedRectangle(inner, inner.getHeight() * 0.45f);
    }
}

juce::Font PelivoUserProfileLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    return juce::Font(juce::FontOptions((float)(buttonHeight * 0.6 * getFontProportion(button))));
}

void PelivoUserProfileLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                            juce::TextEditor& editor)
{
    // Scale and the radius of 9 must match drawTextEditorOutline, or the fill would show outside
    // the outline's corners.
    const auto s = getEditorScale(editor);
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 9.0f * s);
}

void PelivoUserProfileLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                         juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;
    const auto s = getEditorScale(editor);
    // A read-only box can still take focus for selecting text, but keeps the ordinary outline.
    const bool focused = hasFocusInside(editor) && !editor.isReadOnly();
    g.setColour(
        editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    // The stroke is s wide and centred on its path, so an inset of half of s keeps it inside the
    // box: at scale 2 and width 100 the path runs from 1 to 99 and the stroke covers 0 to 100.
    // jmax avoids a negative size for tiny boxes.
    g.drawRoundedRectangle(0.5f * s, 0.5f * s, juce::jmax((float)width - s, 0.0f), juce::jmax((float)height - s, 0.0f),
                           9.0f * s, s);
}

} // namespace Ferrox
