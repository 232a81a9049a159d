#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace Ferrox::test
{
/** Runs the message loop until the predicate holds or the time-out passes; returns the predicate. */
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 2000);

/** Runs the message loop for a while (lets posted messages be delivered). */
void pumpFor(int ms);

/** Paints a component (and its children) into a new ARGB image of its size. */
juce::Image paintComponent(juce::Component& component, juce::Colour background = juce::Colours::transparentBlack);

/** The committed resource archive, read through the look-and-feels' image source. */
void installTestArchive();

/** The darkest luminance (0..255) over the pixels of an image area. */
int darkestLuminance(const juce::Image& image, juce::Rectangle<int> area);
} // namespace Ferrox::test

namespace Ferrox::test
{
/** A mouse event on a component, at its centre unless given (local coordinates). */
juce::MouseEvent mouseEventOn(juce::Component& component, juce::ModifierKeys modifiers, int numberOfClicks = 1,
                              std::optional<juce::Point<float>> position = std::nullopt);

/** Counts the repaints a component asks for (and the last area), without a window. Install it with
    component.setCachedComponentImage (new RepaintCounter (component)): the component owns it. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    explicit RepaintCounter(juce::Component& component);
    ~RepaintCounter() override;

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

    int count = 0;
    juce::Rectangle<int> lastArea;

private:
    juce::Component& component;
};
} // namespace Ferrox::test
