#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Ferrox
{

/** A text label that underlines itself while the mouse is over it and runs a callback when clicked: a press and
    a release that both happen while it is hovered. Pressed, it shows its pressed font (underlined).
    @messageThread */
class DiscoverClickableLabel : public juce::Label
{
public:
    using juce::Label::Label;
    ~DiscoverClickableLabel() override;

    /** Replaces the click callback; an empty function clicks nothing. */
    void setOnClick(std::function<void()> onClick);
    /** Applies the font and keeps it as the font shown while not pressed. */
    void setNormalFont(const juce::Font& font);
    /** Keeps the font shown while pressed; the label's font is unchanged until the next press. */
    void setPressedFont(const juce::Font& font);

    [[nodiscard]] bool isHovered() const noexcept { return mHovered; }
    [[nodiscard]] const juce::Font& getNormalFont() const noexcept { return mNormalFont; }
    [[nodiscard]] const juce::Font& getPressedFont() const noexcept { return mPressedFont; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    std::function<void()> mOnClick;
    juce::Font mNormalFont { juce::FontOptions() };
    juce::Font mPressedFont { juce::FontOptions() };
    bool mHovered = false;
};

} // namespace Ferrox
