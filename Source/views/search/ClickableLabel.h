#pragma once

#include "editor/AutoResizableLabel.h"

#include <functional>

namespace Ferrox
{

/** A preset name in a chat suggestion row: underlined while the mouse is over it, bold while pressed, and a
    click (press and release over it) runs onClick. @messageThread */
class ClickableLabel : public AutoResizableLabel
{
public:
    /** Share of the label height that its font takes. */
    static constexpr float fontHeightProportion = 0.56f;

    /** An empty label whose normal (Inter SemiBold) and pressed (Inter Bold) fonts have this height. */
    explicit ClickableLabel(float fontHeight);

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    [[nodiscard]] bool getIsHovered() const noexcept { return isHovered; }

    std::function<void()> onClick;

private:
    void applyFont(const juce::Font& font, bool underlined);

    juce::Font normalFont;
    juce::Font pressedFont;
    bool isHovered = false;
};

} // namespace Ferrox
