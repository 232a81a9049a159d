#include "processor/ParameterValueTexts.h"

#include "processor/TempoDivisionNames.h"

#include <cmath>
#include <utility>

namespace ParameterValueTexts
{
namespace
{
// Below 0.5 is the first choice; NaN compares false and so names the second, as a plain test would.
juce::String choose(float value, const char* below, const char* atOrAbove)
{
    return juce::String(value < 0.5f ? below : atOrAbove);
}
} // namespace

juce::String onOff(float value, int)
{
    return choose(value, "Off", "On");
}

juce::String position(float value, int)
{
    return choose(value, "Pre", "Post");
}

juce::String gateThreshold(float value, int)
{
    if (value > -92.0f)
        return juce::String(value, 1) + " dB";

    return "OFF";
}

juce::String octaverMode(float value, int)
{
    return choose(value, "Cont", "Step");
}

juce::String wahMode(float value, int)
{
    return choose(value, "Bypass", "Auto");
}

juce::String tempoDivision(float value, int)
{
    // rint rounds ties to even in the default rounding mode: 10.5 names "1/4", 11.5 names "1/2 T".
    const float rounded = std::rint(value);
    int index = 0;

    if (rounded >= float(numTempoDivisions - 1))
        index = numTempoDivisions - 1;
    else if (rounded > 0.0f)
        index = int(rounded);

    return getTempoDivisionNames()[index];
}

juce::String shimmerMode(float value, int)
{
    return choose(value, "1", "1+2");
}

FerroxFormatter toFerroxFormatter(Formatter formatter)
{
    return [wrapped = std::move(formatter)](float value, int maximumLength)
    { return Ferrox::String(wrapped(value, maximumLength)); };
}
} // namespace ParameterValueTexts
