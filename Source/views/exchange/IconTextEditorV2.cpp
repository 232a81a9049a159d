/*
 * Extends the JUCE text editor with a placeholder and a clear button that appears only when there
 * is something to clear. Changes of text, focus, read-only or enabled state lead to
 * updateClearButtonVisibility, while changes of size, icon or borders lead to updateLayout, which
 * reserves room for the button. The button only takes the clicks; its icon is drawn by the
 * editor's own paint. The search bar on top turns text changes and Return into a search callback
 * and places a busy indicator over the button's area.
 */
#include "views/exchange/IconTextEditorV2.h"

namespace Ferrox
{

IconTextEditorV2::IconTextEditorV2()
    : juce::TextEditor(juce::String())
{
    // Colours are looked up once and stored on this component, so a later change of the
    // look-and-feel's colours does not reach those set here.
    const auto text = findColour(juce::TextEditor::textColourId);
    setColour(iconFocusedColourId, text);
    setColour(iconColourId, text);
    setColour(clearIconColourId, text);
    setColour(juce::TextEditor::highlightColourId, findColour(juce::TextEditor::highlightColourId));
    setColour(juce::CaretComponent::caretColourId, text.withAlpha(0.5f));
    mPlaceholderColour = text.darker(0.25f);
    setJustification(juce::Justification::centredLeft);
    setMultiLine(false);
    setIndents(0, 0);
    // The editor listens to itself, so that typing updates the clear button; the destructor takes
    // the listener off again.
    addListener(this);
    updateLayout();
}

IconTextEditorV2::~IconTextEditorV2()
{
    removeListener(this);
}

// Keeps a copy, so the caller's drawable is not needed afterwards. Null removes icon and button
// and gives the reserved space back to the text; another icon later only replaces the picture, as
// the button is made once.
void IconTextEditorV2::setClearIcon(const juce::Drawable* icon)
{
    if (icon == nullptr)
    {
        mClearIcon.reset();
        mClearButton.reset();
        updateLayout();
        return;
    }
    mClearIcon = icon->createCopy();
    if (mClearButton == nullptr)
    {
        // Gets no images of its own: paint fills the icon's outline into its bounds.
        mClearButton = std::make_unique<juce::DrawableButton>("buttonClear", juce::DrawableButton::ImageFitted);
        // The editor keeps the focus while the button is clicked, so a focus-only button stays up for the click.
        mClearButton->setWantsKeyboardFocus(false);
        mClearButton->onClick = [this] { clearClicked(); };
        addAndMakeVisible(*mClearButton);
    }
    updateClearButtonVisibility();
    updateLayout();
}

void IconTextEditorV2::setText(const juce::String& newText, bool sendTextChangeMessage)
{
    juce::TextEditor::setText(newText, sendTextChangeMessage);
    // Needed here because without a change message the listener is not called, and the button
    // would keep its old state.
    updateClearButtonVisibility();
}

void IconTextEditorV2::setReadOnly(bool readOnly)
{
    juce::TextEditor::setReadOnly(readOnly);
    updateClearButtonVisibility();
}

void IconTextEditorV2::setPlaceholder(const juce::String& text, juce::Colour colour)
{
    mPlaceholderText = text;
    mPlaceholderColour = colour;
    setTextToShowWhenEmpty(mPlaceholderText, mPlaceholderColour);
}

void IconTextEditorV2::setClearButtonAlwaysShown(bool alwaysShown)
{
    mClearButtonAlwaysShown = alwaysShown;
    updateClearButtonVisibility();
}

void IconTextEditorV2::setExtraBorders(int extraLeft, int extraRight)
{
    mExtraLeftBorder = extraLeft;
    mExtraRightBorder = extraRight;
    updateLayout();
}

// Margin and button size are fractions of width and height. In an editor of 200 by 20 with a
// margin of 4 and a size of 10 pixels, the button goes to x = 186, y = 5, and 2 * 4 + 10 = 18
// pixels on the right are kept free of text.
void IconTextEditorV2::updateLayout()
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();

    if (mClearButton != nullptr)
    {
        const float margin = mSideMargin * w;
        const float size = mClearButtonSize * h;
        const juce::Rectangle<int> bounds((int)(w - (margin + size)), (int)(0.5f * size), (int)size, (int)size);
        mClearButton->setBounds(bounds);
        mClearButtonArea = bounds.toFloat();
        mRightBorder = (int)(2.0f * margin + size);
    }
    else
    {
        mRightBorder = 0;
    }

    // Text takes 0.6 of the height up to 18 pixels: a height of 20 gives 12, and from 30 upwards
    // it stays at 18.
    applyFontToAllText(getFont().withHeight(juce::jmin(0.6f * h, 18.0f)));

    // Setting the border lays the text editor out again, which comes back here.
    if (!mLayingOut)
    {
        const juce::ScopedValueSetter<bool> guard(mLayingOut, true);
        setBorder(juce::BorderSize<int>(0, mLeftBorder + mExtraLeftBorder, 0, mRightBorder + mExtraRightBorder));
    }

    setTextToShowWhenEmpty(mPlaceholderText, mPlaceholderColour);
}

void IconTextEditorV2::updateClearButtonVisibility()
{
    if (mClearButton == nullptr)
        return;
    const bool editable = !isReadOnly() && isEnabled();
    // An empty editor hides the button even when it is set to be always shown; that setting only
    // replaces the need for focus. Focus on a child component counts too.
    mClearButton->setVisible(!isEmpty() && editable && (mClearButtonAlwaysShown || hasKeyboardFocus(true)));
    // The icon belongs to the editor's own painting, so the editor has to be redrawn.
    repaint();
}

// The callback runs first and can still read the old text. Clearing sends a change message, so a
// search bar searches again with empty text.
void IconTextEditorV2::clearClicked()
{
    if (mClearCallback)
        mClearCallback();
    juce::TextEditor::setText({}, true);
    updateClearButtonVisibility();
    grabKeyboardFocus();
}

void IconTextEditorV2::paint(juce::Graphics& g)
{
    juce::TextEditor::paint(g);
    if (mClearButton != nullptr && mClearButton->isVisible() && mClearIcon != nullptr)
    {
        auto outline = mClearIcon->getOutlineAsPath();
        const auto area = mClearButton->getBounds().toFloat();
        // An empty outline or area gives no usable scale, so nothing is drawn.
        if (!outline.isEmpty() && !area.isEmpty())
        {
            outline.applyTransform(outline.getTransformToScaleToFit(area, true));
            g.setColour(findColour(clearIconColourId));
            g.fillPath(outline);
        }
    }
}

void IconTextEditorV2::paintOverChildren(juce::Graphics& g)
{
    if (mPlaceholderText.isNotEmpty() && !hasKeyboardFocus(false) && isEmpty())
    {
        g.setColour(findColour(juce::TextEditor::textColourId));
        g.setFont(getFont());
        auto bounds = getLocalBounds();
        // The leftmost 10 pixels stay free: the placeholder starts where the typed text starts.
        const auto strip = bounds.removeFromRight(juce::jmin(bounds.getWidth(), getWidth() - 10));
        // An editor 200 wide leaves a strip of 190; one narrower than 10 pixels would give a
        // negative width, which is skipped here.
        if (strip.getWidth() > 0 && strip.getHeight() > 0)
            g.drawText(mPlaceholderText, strip, juce::Justification::centredLeft, false);
    }
    // The base class version of this method is not called, so the outline has to be drawn here.
    getLookAndFeel().drawTextEditorOutline(g, getWidth(), getHeight(), *this);
}

void IconTextEditorV2::focusGained(juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusGained(cause);
    if (mFocusGainedCallback)
        mFocusGainedCallback(cause);
    updateClearButtonVisibility();
}

void IconTextEditorV2::focusLost(juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    updateClearButtonVisibility();
}

void IconTextEditorV2::resized()
{
    // Runs before the base class so that the text is laid out with the new border and font.
    updateLayout();
    juce::TextEditor::resized();
}

void IconTextEditorV2::enablementChanged()
{
    juce::TextEditor::enablementChanged();
    updateClearButtonVisibility();
}

void IconTextEditorV2::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor == this)
        updateClearButtonVisibility();
}

SearchBarV2::SearchBarV2(const juce::Drawable* clearIcon)
{
    setClearIcon(clearIcon);
    // Stored as an extra border, so the 2 pixels survive later layouts; updateLayout would
    // overwrite a border set only through setBorder.
    setExtraBorders(2, 0);
    setBorder(juce::BorderSize<int>(0, getLeftBorder() + 2, 0, getRightBorder()));
    setJustification(juce::Justification::centredLeft);
}

DiscoverSearchBar::DiscoverSearchBar(const juce::Drawable*, const juce::Drawable* clearIcon, const juce::String&)
    : SearchBarV2(clearIcon)
{
    // The callback is looked up when the text changes, so it may be set after construction or left
    // empty.
    onTextChange = [this]
    {
        if (mSearchCallback)
            mSearchCallback();
    };
    // Looked up at the time of the key press: an owner that replaces the text-change action changes Return too.
    onReturnKey = [this]
    {
        if (onTextChange)
            onTextChange();
    };
    // Added hidden; its place is set again on each resize, since the editor has no size yet at
    // this point.
    addChildComponent(mBusyIndicator);
    mBusyIndicator.setBounds(getClearButtonArea().toNearestInt());
    mBusyIndicator.setColour(juce::ProgressBar::backgroundColourId, findColour(juce::TextEditor::backgroundColourId));
}

DiscoverSearchBar::~DiscoverSearchBar() = default;

void DiscoverSearchBar::setSearchCallback(std::function<void()> callback)
{
    mSearchCallback = std::move(callback);
}

void DiscoverSearchBar::resized()
{
    updateLayout();
    juce::TextEditor::resized();
    // Has to follow updateLayout, which computes the button area read here.
    mBusyIndicator.setBounds(getClearButtonArea().toNearestInt());
}

} // namespace Ferrox
