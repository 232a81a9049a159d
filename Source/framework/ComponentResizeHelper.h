#pragma once

#include "core/HashMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox::juce_ext
{

/** Scales child bounds and font heights with an editor's width, from a layout designed at a base size.

    The scale s is the editor's current width over the base width. A component's size scales from its recorded
    size: the size it had when the helper first saw it, or the size given for it; so a component that is laid out
    again keeps scaling from that size, never from its last scaled one. Views call the setters from their
    onResized(). Message thread.
    @code
    helper.setScaledBounds (knob, 10, 20);            // recorded size scaled by s, at (s * 10, s * 20)
    helper.setScaledBounds (label, 10, 80, 100, 20);  // records 100 x 20 first
    @endcode
*/
class ComponentResizeHelper
{
public:
    /** A recorded width and height in base-size pixels. */
    struct Dimensions
    {
        int width = 0;
        int height = 0;
    };

    /** @param editor the component whose width sets the scale; not owned, outlives the helper
        @param baseWidth the design width; a width or height below 1 is taken as 1 */
    ComponentResizeHelper(juce::Component& editor, int baseWidth, int baseHeight);

    /** Editor width / base width. */
    [[nodiscard]] double getScaleFactor() const noexcept;

    [[nodiscard]] int getBaseWidth() const noexcept { return baseWidth; }
    [[nodiscard]] int getBaseHeight() const noexcept { return baseHeight; }

    /** Size: the recorded size (the current one when new) times s; top-left (s * x, s * y). Height and y follow
        the width ratio too, so a non-proportional editor does not distort the layout. */
    void setScaledBounds(juce::Component& component, int x, int y);
    /** Records (width, height), then as setScaledBounds(component, x, y). */
    void setScaledBounds(juce::Component& component, int x, int y, int width, int height);

    /** Like setScaledBounds(), but the position follows the editor's own ratios: x * editor width / base width,
        y * editor height / base height (whole-number arithmetic, truncated). */
    void setScaledBoundsStretched(juce::Component& component, int x, int y);
    /** Records (width, height), then as setScaledBoundsStretched(component, x, y). */
    void setScaledBoundsStretched(juce::Component& component, int x, int y, int width, int height);

    /** Top-left (s * x, s * y); the size is left alone. */
    void setScaledPosition(juce::Component& component, int x, int y);

    /** Records or replaces the size a component scales from. */
    void setRecordedSize(juce::Component& component, int width, int height);

    /** The size a component scales from, when recorded. */
    [[nodiscard]] const Dimensions* findRecordedSize(const juce::Component& component) const;

    /** The label's current font with height s * height. */
    void setScaledFontHeight(juce::Label& label, float height);

private:
    [[nodiscard]] int scaled(int value) const noexcept;
    [[nodiscard]] Dimensions recordedOrCurrent(const juce::Component& component);

    juce::Component& editor;
    int baseWidth;
    int baseHeight;
    Ferrox::HashMap<const juce::Component*, Dimensions> recordedSizes { 16, 0.75f };
};

} // namespace Ferrox::juce_ext
