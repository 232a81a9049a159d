#pragma once

#include "content/CachedResampledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** A toggle button whose face is a two-frame film strip stacked vertically (off frame on top), with a white
    hover veil. The button is one frame in size; a missing or invalid strip gives a 0 × 0 button that draws only
    its veil. The strip is not owned: it comes from CustomImageCache, which keeps it until exit. @messageThread */
class FilmStripMVButton : public juce::ToggleButton
{
public:
    /** Hover veil shapes. */
    enum HighlightShape
    {
        ellipseHighlight = 0,    ///< an ellipse inset by 2 pixels
        roundedRectHighlight = 1 ///< a rounded rectangle over the whole button, corner min(w, h) / 6
    };

    /** invert false: the lower frame shows the on state; true: the upper one does. */
    FilmStripMVButton(CachedResampledImage* filmStrip, bool invert, const juce::String& name);

    void setHighlightShape(int shape);
    /** true: the frame follows the mouse-down state instead of the toggle state. */
    void setFollowDownState(bool follow);
    /** false: no veil while the mouse is over the button. */
    void setHoverVeil(bool veil);

    [[nodiscard]] int getFrameWidth() const noexcept { return mFrameWidth; }
    [[nodiscard]] int getFrameHeight() const noexcept { return mFrameHeight; }
    /** The frame (0 upper, 1 lower) shown for a pressed state. */
    [[nodiscard]] int getFrameIndex(bool down) const;

    void mouseExit(const juce::MouseEvent& e) override;

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    /** Draws the chosen frame over the local bounds, when the strip is valid. */
    void drawFrame(juce::Graphics& g, bool down);

    CachedResampledImage* mFilmStrip = nullptr;
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    bool mInvert = false;
    bool mFollowDownState = false;
    bool mHoverVeil = true;
    int mHighlightShape = ellipseHighlight;
};

} // namespace Ferrox
