/*
 * Adds an icon, a clear button and a placeholder to juce::TextEditor by reserving room for them in
 * the editor's border. resized() computes the insets, places the button and scales the font, while
 * the paint methods apply the colour ids at the last moment. Text, focus and enablement changes
 * all lead to updateClearButtonVisibility(), which alone decides whether the button shows. The
 * caller's left and right borders are stored apart from the insets, so repeated layouts don't add
 * up.
 */
#include "editor/IconTextEditor.h"

IconTextEditor::IconTextEditor(const juce::String& componentName)
    : juce::TextEditor(componentName, 0)
{
    setMultiLine(false);
    for (const int id : { (int)iconFocusedColourId, (int)iconColourId, (int)clearButtonColourId,
                          (int)juce::TextEditor::backgroundColourId, (int)juce::TextEditor::outlineColourId,
                          (int)juce::TextEditor::focusedOutlineColourId })
        setColour(id, juce::Colours::transparentBlack);
    setJustification(juce::Justification::centredLeft);
    setIndents(0, 0);
    // The editor listens to itself, so typing updates the clear button too.
    addListener(this);
}

IconTextEditor::~IconTextEditor()
{
    removeListener(this);
}

void IconTextEditor::setIcon(const juce::Drawable* newIcon, juce::Colour colour)
{
    if (newIcon == nullptr)
    {
        icon.reset();
        return;
    }
    icon = newIcon->createCopy();
    iconColour = colour;
    // The fresh copy still has its original colour, which is what the next replaceColour() must
    // search for.
    iconCurrentColour = colour;
}

void IconTextEditor::setClearButton(const juce::Drawable* image, juce::Colour colour)
{
    if (image == nullptr)
    {
        clearButton.reset();
        // A new layout brings the right inset back to 0, giving the room back to the text.
        resized();
        return;
    }
    if (clearButton == nullptr)
    {
        clearButton = std::make_unique<juce::DrawableButton>("buttonClear", juce::DrawableButton::ImageFitted);
        // Added hidden; updateClearButtonVisibility() below decides whether it appears.
        addChildComponent(*clearButton);
        clearButton->setEdgeIndent(0);
        clearButton->onClick = [this] { clearClicked(); };
    }
    clearButton->setImages(image);
    clearButtonCurrentColour = colour;
    updateClearButtonVisibility();
    resized();
}

void IconTextEditor::setText(const juce::String& newText, bool sendTextChangeMessage)
{
    juce::TextEditor::setText(newText, sendTextChangeMessage);
    // Needed here because the listener callback doesn't come when sendTextChangeMessage is false.
    updateClearButtonVisibility();
}

void IconTextEditor::setBorder(juce::BorderSize<int> border)
{
    // Kept without the insets, so that resized() can add the current ones to them.
    userBorderLeft = border.getLeft();
    userBorderRight = border.getRight();
    juce::TextEditor::setBorder(juce::BorderSize<int>(border.getTop(), border.getLeft() + leftInset, border.getBottom(),
                                                      border.getRight() + rightInset));
}

void IconTextEditor::setIconSizeProportion(float proportionOfHeight)
{
    iconSizeProportion = proportionOfHeight;
    resized();
}

void IconTextEditor::setClearButtonSizeProportion(float proportionOfHeight)
{
    clearButtonSizeProportion = proportionOfHeight;
    resized();
}

void IconTextEditor::setFontHeightProportion(float proportionOfHeight)
{
    fontHeightProportion = proportionOfHeight;
    resized();
}

void IconTextEditor::setPlaceholderText(const juce::String& text)
{
    placeholderText = text;
    repaint();
}

void IconTextEditor::setPlaceholderColour(juce::Colour colour)
{
    placeholderColour = colour;
    repaint();
}

void IconTextEditor::setClearButtonAlwaysVisible(bool alwaysVisible)
{
    clearButtonShownUnfocused = alwaysVisible;
    updateClearButtonVisibility();
}

void IconTextEditor::resized()
{
    // Setting the border below resizes the editor again: that nested call only lets the text editor lay out.
    if (inLayout)
    {
        juce::TextEditor::resized();
        return;
    }
    const juce::ScopedValueSetter<bool> guard(inLayout, true);

    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // For a 200 × 40 editor with default proportions the padding is 5 and the icon is 20 square at
    // (5, 10), giving a left inset of 5 + 20 + 5 = 30. The clear button mirrors it at x = 175, so
    // the text gets 30 to 170 when the caller's border is 0.
    const float padding = w * paddingProportion;

    if (icon != nullptr)
    {
        const float side = iconSizeProportion * h;
        iconBounds = { padding, (1.0f - iconSizeProportion) * 0.5f * h, side, side };
        leftInset = (int)(2.0f * padding + side);
    }
    else
    {
        iconBounds = {};
        leftInset = 0;
    }

    if (clearButton != nullptr)
    {
        const float side = clearButtonSizeProportion * h;
        clearButton->setBounds((int)(w - (side + padding)), (int)((1.0f - clearButtonSizeProportion) * 0.5f * h),
                               (int)side, (int)side);
        rightInset = (int)(2.0f * padding + side);
    }
    else
    {
        rightInset = 0;
    }

    applyFontToAllText(getFont().withHeight(fontHeightProportion * h));
    // The base version is called on purpose: this class's setBorder() would store the insets as
    // part of the caller's border, which would then grow on each layout.
    juce::TextEditor::setBorder(juce::BorderSize<int>(0, userBorderLeft + leftInset, 0, userBorderRight + rightInset));
}

void IconTextEditor::paint(juce::Graphics& g)
{
    // Done before the button draws itself, since a component's children are painted after its own
    // paint().
    if (clearButton != nullptr && isColourSet(clearButtonColourId))
    {
        const auto wanted = findColour(clearButtonColourId);
        if (wanted != clearButtonCurrentColour)
            if (auto* image = clearButton->getNormalImage();
                image != nullptr && image->replaceColour(clearButtonCurrentColour, wanted))
                clearButtonCurrentColour = wanted;
    }
    juce::TextEditor::paint(g);
}

void IconTextEditor::paintOverChildren(juce::Graphics& g)
{
    juce::TextEditor::paintOverChildren(g);

    if (icon != nullptr)
    {
        // The focused colour wins while focus is here or in a child, then the general icon colour,
        // then the colour given to setIcon(). An unset focused colour therefore falls through to
        // iconColourId even with focus.
        auto wanted = iconColour;
        if (hasKeyboardFocus(true) && isColourSet(iconFocusedColourId))
            wanted = findColour(iconFocusedColourId);
        else if (isColourSet(iconColourId))
            wanted = findColour(iconColourId);
        if (wanted != iconCurrentColour && icon->replaceColour(iconCurrentColour, wanted))
            iconCurrentColour = wanted;
        icon->drawWithin(g, iconBounds, juce::RectanglePlacement::centred, 1.0f);
    }

    // Drawn by hand over the children, so it never becomes part of the editor's text and isEmpty()
    // stays true.
    if (placeholderText.isNotEmpty() && !hasKeyboardFocus(false) && isEmpty() && getWidth() >= 1 && getHeight() >= 1)
    {
        g.setFont(getFont());
        g.setColour(placeholderColour);
        g.drawText(placeholderText, juce::Rectangle<int>(leftInset, 0, getWidth(), getHeight()),
                   juce::Justification::centredLeft, false);
    }
}

void IconTextEditor::enablementChanged()
{
    juce::TextEditor::enablementChanged();
    updateClearButtonVisibility();
}

void IconTextEditor::focusGained(juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusGained(cause);
    if (onFocusGained)
        onFocusGained(cause);
    // Runs after the callback, so it sees any text or state the callback changed.
    updateClearButtonVisibility();
}

void IconTextEditor::focusLost(juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    updateClearButtonVisibility();
}

void IconTextEditor::textEditorTextChanged(juce::TextEditor&)
{
    updateClearButtonVisibility();
}

void IconTextEditor::updateClearButtonVisibility()
{
    if (clearButton == nullptr)
        return;
    // Text, write access and enablement are all required; the always-visible flag only replaces
    // the focus condition. Focus on the button itself counts, as it is a child.
    const bool show =
        !isEmpty() && !isReadOnly() && isEnabled() && (clearButtonShownUnfocused || hasKeyboardFocus(true));
    clearButton->setVisible(show);
}

void IconTextEditor::clearClicked()
{
    if (onClear)
        onClear();
    // Sends a change message, so listeners hear of the clearing as they would of typing.
    setText({}, true);
    updateClearButtonVisibility();
    if (isShowing()) // focus can only go to a component on screen
        grabKeyboardFocus();
}

bool IconTextEditor::isColourSet(int colourId) const
{
    // The constructor gives these ids a transparent colour on the component itself, so lookup
    // finds that value before asking the look and feel. Any colour with zero alpha counts as
    // unset.
    return !findColour(colourId).isTransparent();
}
