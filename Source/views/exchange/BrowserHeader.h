#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** The Discover view's header strip: transparent while the landing page is scrolled to the top, fading to
    opaque black over the first fade-distance pixels of scrolling. The owner repaints it when the landing
    viewport moves. @messageThread */
class BrowserHeader : public juce::Component
{
public:
    BrowserHeader();

    /** The landing page's viewport whose vertical position sets the darkness; none reads as position 0. */
    void setLandingViewport(juce::Viewport* viewport);
    /** Pixels of scrolling after which the strip is opaque; not above 0 makes it opaque as soon as it scrolls. */
    void setFadeDistance(int pixels);
    [[nodiscard]] int getFadeDistance() const noexcept { return mFadeDistance; }

    /** The strip's alpha for the current position, 0 … 1. */
    [[nodiscard]] float getCurrentAlpha() const;

    void paint(juce::Graphics& g) override;

private:
    juce::Component::SafePointer<juce::Viewport> mLandingViewport;
    int mFadeDistance = 48;
};

} // namespace Ferrox
