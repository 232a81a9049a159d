#pragma once

#include "core/FerroxString.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The value texts of the processor's host parameters.

    Each formatter takes the parameter's value in units and the host's maximum text length (not used) and is a
    pure function of its arguments, so hosts may ask for texts on any thread. */
namespace ParameterValueTexts
{
/** A host parameter's formatter: (value, maximum length) -> text. */
using Formatter = std::function<juce::String(float, int)>;

/** The form the framework's parameters take: the same arguments, text as Ferrox::String. */
using FerroxFormatter = std::function<Ferrox::String(float, int)>;

/** "Off" below 0.5, else "On": every status and bypass switch. */
[[nodiscard]] juce::String onOff(float value, int maximumLength);

/** "Pre" below 0.5, else "Post": delay and reverb position. */
[[nodiscard]] juce::String position(float value, int maximumLength);

/** The threshold with one decimal and " dB" above -92 dB, else "OFF": the noise gate threshold. */
[[nodiscard]] juce::String gateThreshold(float value, int maximumLength);

/** "Cont" below 0.5, else "Step": octaver semitone mode. */
[[nodiscard]] juce::String octaverMode(float value, int maximumLength);

/** "Bypass" below 0.5, else "Auto": wah pedal auto/bypass. */
[[nodiscard]] juce::String wahMode(float value, int maximumLength);

/** The tempo-division label at the value rounded to the nearest index (ties to even), for the delay's
    division parameter whose host range is 0 to 20. Values outside that range (and NaN) name the nearest end. */
[[nodiscard]] juce::String tempoDivision(float value, int maximumLength);

/** "1" below 0.5, else "1+2": shimmer mode. */
[[nodiscard]] juce::String shimmerMode(float value, int maximumLength);

/** Wraps a juce::String formatter into one answering Ferrox::String. Calling the result calls the wrapped
    formatter, so an empty one throws std::bad_function_call; copying the result copies the wrapped one. */
[[nodiscard]] FerroxFormatter toFerroxFormatter(Formatter formatter);
} // namespace ParameterValueTexts
