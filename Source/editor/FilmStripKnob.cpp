/*
 * Shows a slider's value as one frame of a vertical strip, with two variants that drive the value
 * themselves. Painting asks frameIndex() for the frame, then copies that slice of the strip over
 * the whole component. The animation moves the value on from its owner's ticks, and the
 * multi-state button moves it on mouse release. Both variants, and the stepped form of the knob,
 * work with values from 0 to 1.
 */
#include "editor/FilmStripKnob.h"

FilmStripKnob::FilmStripKnob(const juce::Image& stripIn, int frames, bool reversedIn, const juce::String& componentName)
    : SliderMidiAware(juce::Slider::RotaryVerticalDrag, componentName)
{
    setFilmStrip(stripIn, frames, reversedIn);
}

void FilmStripKnob::setFilmStrip(const juce::Image& stripIn, int frames, bool reversedIn)
{
    strip = stripIn;
    numFrames = frames;
    reversed = reversedIn;
    frameWidth = strip.getWidth();
    // The check avoids a division by zero; a height of 0 makes paint() draw nothing.
    frameHeight = numFrames >= 1 ? strip.getHeight() / numFrames : 0;
    setSize(frameWidth, frameHeight);
    repaint();
}

void FilmStripKnob::setNumSteps(int steps)
{
    // On a 5-frame strip, 8 steps become 5, while 0 or -3 select the continuous form.
    int s = juce::jmin(steps, numFrames);
    if (s < 1)
        s = 0;
    if (s == numSteps)
        return;
    numSteps = s;
    repaint();
}

// Stepped example with 64 frames and 5 steps: value 0.5 gives t = 2 and frame 2 x 16 = 32; value 1
// gives t = 5, pulled back to 4, and frame 64, which the clamp turns into 63. This branch reads
// the value as 0 to 1 and does not use minimum and maximum.
int FilmStripKnob::frameIndex(double value, double minimum, double maximum, int frames, int steps, bool reversed)
{
    if (frames < 1)
        return -1;
    int frame = 0;
    if (steps >= 1)
    {
        // With one step there is no spread to compute (0 x N / 0 would be NaN): the first frame.
        if (steps > 1)
        {
            const int t = (int)((float)steps * (float)value);
            const int s = t >= steps ? t - 1 : t;
            frame = (int)((float)s * ((float)frames / (float)(steps - 1)));
        }
    }
    else
    {
        const double span = maximum - minimum;
        // An empty range shows the first frame instead of dividing by zero.
        const double p = span > 0.0 ? (value - minimum) / span : 0.0;
        frame = (int)((double)frames * p);
    }
    // Needed at the top of the range, where a position of 1 gives frame N, one past the last; it
    // also catches values outside the range.
    frame = juce::jlimit(0, frames - 1, frame);
    return reversed ? frames - 1 - frame : frame;
}

int FilmStripKnob::getCurrentFrame() const
{
    return frameIndex(getValue(), getMinimum(), getMaximum(), numFrames, numSteps, reversed);
}

void FilmStripKnob::paint(juce::Graphics& g)
{
    const int frame = getCurrentFrame();
    if (frame < 0 || !strip.isValid() || frameHeight < 1)
        return;
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.drawImage(strip, 0, 0, getWidth(), getHeight(), 0, frame * frameHeight, frameWidth, frameHeight);
}

//==================================================================================================
FilmStripAnimation::FilmStripAnimation(float duration, const juce::Image& stripIn, int frames, bool reversedIn,
                                       const juce::String& componentName)
    : FilmStripKnob(stripIn, frames, reversedIn, componentName)
    , durationMs(duration)
    , referenceTimeMs(juce::Time::currentTimeMillis())
    , frameTimeMs(frames >= 1 ? duration / (float)frames : duration)
{
    setEnabled(false);
}

void FilmStripAnimation::advance()
{
    advanceAt(juce::Time::currentTimeMillis());
}

void FilmStripAnimation::advanceAt(juce::int64 nowMs)
{
    // The comparison is strict: with 100 ms per frame, a tick at exactly 100 ms does nothing.
    if ((float)(nowMs - referenceTimeMs) <= frameTimeMs)
        return;
    // Timing restarts from this tick, so a late tick moves one frame and lost time is not caught
    // up. With 100 ms frames and ticks every 30 ms, a step comes every 120 ms.
    referenceTimeMs = nowMs;
    const int frames = juce::jmax(1, getNumFrames());
    double next = getValue() + 1.0 / (double)frames;
    if (next > 1.0)
        next = 0.0;
    setValue(next, juce::dontSendNotification);
}

//==================================================================================================
FilmStripMultiStateButton::FilmStripMultiStateButton(const juce::Image& stripIn, int numStates, bool reversedIn,
                                                     const juce::String& componentName)
    : FilmStripKnob(stripIn, numStates, reversedIn, componentName)
{
}

void FilmStripMultiStateButton::mouseUp(const juce::MouseEvent& e)
{
    // Tested before the menu trigger, so a disabled button does not open the menu either.
    if (!isEnabled())
        return;
    if (isMenuTrigger(e.mods))
    {
        showMenu();
        return;
    }
    const int n = getNumFrames();
    if (n < 1)
        return;
    // Three states at value 0.5: current is 1, next is 2 and the stored value is about 0.833. A
    // value of 1 would give state 3, so it is pulled back to 2 and wraps to 0.
    int current = (int)((double)n * getValue());
    if (current >= n)
        --current;
    const int next = current < n - 1 ? current + 1 : 0;
    const float band = 1.0f / (float)n;
    // The middle of the band survives rounding when the value is turned back into a state; a value
    // on the edge could land in the neighbour.
    setValue((double)((float)next * band + band * 0.5f), juce::sendNotificationSync);
    // Ends the drag the press began, so a bound parameter's change lies inside one gesture.
    juce::Slider::mouseUp(e);
}
