#include "dsp/delay/BaseMultichannelDelayEffect.h"

#include <algorithm>
#include <utility>

namespace Ferrox
{
namespace
{
template <typename Lines, std::size_t... channel>
Lines makeLines(int delaySamples, float sampleRate, std::index_sequence<channel...>)
{
    return { { ((void)channel, typename Lines::value_type(delaySamples, sampleRate))... } };
}
} // namespace

template <typename T, int NumChannels, template <typename> class Line>
BaseMultichannelDelayEffect<T, NumChannels, Line>::BaseMultichannelDelayEffect(const String& name, int parameterCount,
                                                                               float initialSampleRate,
                                                                               int initialDelaySamples)
    : ProgrammableSpecializedAudioProcessor<T>(name, parameterCount, NumChannels, NumChannels, initialSampleRate)
    , lines(makeLines<decltype(lines)>(initialDelaySamples, initialSampleRate,
                                       std::make_index_sequence<static_cast<std::size_t>(NumChannels)> {}))
{
}

template <typename T, int NumChannels, template <typename> class Line>
BaseMultichannelDelayEffect<T, NumChannels, Line>::~BaseMultichannelDelayEffect() = default;

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::setDelayTime(int delaySamples)
{
    const int samples = std::max(0, delaySamples);

    for (auto& line : lines)
        line.setDelay(samples, Line<T>::samples);

    updateTail();
    onDelayChanged(delaySamples);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::updateTail()
{
    const auto& first = lines[0];
    const float rate = first.getSampleRate();
    const double delayMs =
        rate > 0.0f ? std::max(0.0f, static_cast<float>(first.getDelaySamples()) / rate * 1000.0f) : 0.0;
    const int numParameters = this->getNumParameters();
    const float feedback = feedbackParameter < numParameters ? this->getParameterValue(feedbackParameter) : 0.0f;
    const float decayPerRepeat = feedback * 0.99f;

    // Counting stops once the tail would reach its cap anyway, so a non-finite wet level cannot spin.
    float level = static_cast<float>(wetLevel);
    double repeats = 1.0;

    while (level > 1e-6f && repeats * delayMs * 4.0 < maximumTailMs && repeats < maximumTailMs)
    {
        level *= decayPerRepeat;
        repeats += 1.0;
    }

    tailMs = std::min(maximumTailMs, repeats * delayMs * 4.0);
    this->startTransition(static_cast<float>(tailMs), AudioProcessor::Bypassed, false);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::ensureDelayCapacity(int delaySamples)
{
    for (auto& line : lines)
        line.grow(delaySamples);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onDelayChanged(int)
{
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onSampleRateChanged(float newRate)
{
    for (auto& line : lines)
        line.setSampleRate(newRate);

    updateTail();
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onReset()
{
    for (auto& line : lines)
        line.clear();
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onCopyStateFrom(const AudioComponent& other)
{
    if (const auto* source = dynamic_cast<const BaseMultichannelDelayEffect*>(&other))
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].copyFrom(source->lines[i], true);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onCopyBuffersFrom(const AudioComponent& other)
{
    if (const auto* source = dynamic_cast<const BaseMultichannelDelayEffect*>(&other))
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].copyFrom(source->lines[i], false);
}

template class BaseMultichannelDelayEffect<double, 2, DelayLine>;

} // namespace Ferrox
