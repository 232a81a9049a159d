#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Ferrox
{

/** A one-line text editor with a clear icon at its right end and a placeholder text drawn while it is empty and
    unfocused: the generic part of the Discover search box.

    Sizes follow the editor on every layout: the clear button is 0.5 of the height, square, with a margin of
    0.025 of the width on its right and left; the font height is 0.6 of the height, at most 18. The clear icon is
    painted by the editor itself (its outline filled with colour 1002), the button only takes the clicks.
    @messageThread */
class IconTextEditorV2 : public juce::TextEditor, public juce::TextEditor::Listener
{
public:
    enum ColourIds
    {
        iconFocusedColourId = 1000,
        iconColourId = 1001,
        clearIconColourId = 1002 ///< fill of the clear icon's outline
    };

    IconTextEditorV2();
    ~IconTextEditorV2() override;

    /** Called after the editor gained the keyboard focus, with the cause. */
    std::function<void(juce::Component::FocusChangeType)> mFocusGainedCallback;
    /** Called when the clear button is clicked, before the text is emptied. */
    std::function<void()> mClearCallback;

    /** Keeps a copy of the icon and makes the "buttonClear" button on first use; null deletes both. */
    void setClearIcon(const juce::Drawable* icon);

    /** The text editor's setText, then the clear button's visibility. */
    void setText(const juce::String& newText, bool sendTextChangeMessage = true);

    /** The text editor's setReadOnly, then the clear button's visibility (a read-only editor has none). */
    void setReadOnly(bool readOnly);

    /** Stores the placeholder and gives it to the editor as its text to show when empty. */
    void setPlaceholder(const juce::String& text, juce::Colour colour);

    /** true: the clear button shows whenever there is text; false: only while the editor has the focus. */
    void setClearButtonAlwaysShown(bool alwaysShown);

    /** Extra room added to the left and right borders of the text (pixels). */
    void setExtraBorders(int extraLeft, int extraRight);

    /** Places the clear button, sets the font and the text border from the editor's size. */
    void updateLayout();
    void updateClearButtonVisibility();

    [[nodiscard]] juce::Rectangle<float> getClearButtonArea() const noexcept { return mClearButtonArea; }
    [[nodiscard]] juce::DrawableButton* getClearButton() const noexcept { return mClearButton.get(); }
    [[nodiscard]] int getLeftBorder() const noexcept { return mLeftBorder; }
    [[nodiscard]] int getRightBorder() const noexcept { return mRightBorder; }
    [[nodiscard]] const juce::String& getPlaceholderText() const noexcept { return mPlaceholderText; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void focusGained(juce::Component::FocusChangeType cause) override;
    void focusLost(juce::Component::FocusChangeType cause) override;
    void resized() override;
    void enablementChanged() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;

private:
    void clearClicked();

    std::unique_ptr<juce::Drawable> mClearIcon;
    juce::Rectangle<float> mClearButtonArea;
    std::unique_ptr<juce::DrawableButton> mClearButton;
    int mLeftBorder = 10;
    int mExtraLeftBorder = 0;
    int mRightBorder = 0;
    int mExtraRightBorder = 0;
    float mClearButtonSize = 0.5f; ///< share of the height
    float mSideMargin = 0.025f;    ///< share of the width
    bool mClearButtonAlwaysShown = true;
    bool mLayingOut = false;
    juce::String mPlaceholderText;
    juce::Colour mPlaceholderColour;
};

/** The search-box setup of IconTextEditorV2: a clear icon and two more pixels of room on the left. */
class SearchBarV2 : public IconTextEditorV2
{
public:
    explicit SearchBarV2(const juce::Drawable* clearIcon);
};

/** The Discover view's search box: one callback on every text change and on Return, and a hidden busy indicator
    over the clear button. @messageThread */
class DiscoverSearchBar : public SearchBarV2
{
public:
    /** The search icon and the text are accepted for the callers' sake and not used. */
    DiscoverSearchBar(const juce::Drawable* searchIcon, const juce::Drawable* clearIcon, const juce::String& text);
    ~DiscoverSearchBar() override;

    void setSearchCallback(std::function<void()> callback);

    [[nodiscard]] juce::ProgressBar& getBusyIndicator() noexcept { return mBusyIndicator; }

    void resized() override;

private:
    double mBusyValue = -1.0; ///< negative: the indicator spins without a known progress
    juce::ProgressBar mBusyIndicator { mBusyValue };
    std::function<void()> mSearchCallback;
};

} // namespace Ferrox
