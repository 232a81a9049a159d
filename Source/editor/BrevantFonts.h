#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces compiled into the program. Each is parsed from its embedded data on the first call
    (thread-safe), kept for the life of the process, and returned as a new reference on every call.
    @anyThread */
[[nodiscard]] juce::Typeface::Ptr getInterRegularTypeface();
[[nodiscard]] juce::Typeface::Ptr getInterBoldTypeface();
[[nodiscard]] juce::Typeface::Ptr getInterItalicTypeface();
[[nodiscard]] juce::Typeface::Ptr getInterSemiBoldTypeface();
/** Seven-segment digits ("alarm clock" face). */
[[nodiscard]] juce::Typeface::Ptr getAlarmClockTypeface();
/** The heavy display face of titles (a free extra-bold face). */
[[nodiscard]] juce::Typeface::Ptr getGilroyBoldTypeface();

/** A font of a typeface at an explicit height in pixels. */
[[nodiscard]] juce::Font makeFont(const juce::Typeface::Ptr& typeface, float heightPx);
