#pragma once

#include "dsp/delay/DelayLine.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>

namespace Ferrox
{

/** Base of the stereo delay effects: one delay line per channel, a wet level, and the tail that the
    processor rings out when the effect is bypassed with trails.

    The tail counts the repeats until the wet level, multiplied by feedback x 0.99 per repeat, falls to 1e-6,
    and lasts four delay times per repeat, at most 120 s: with no feedback it is 8 delay times. Feedback is
    the normalised value of parameter 4 ("Feedback") of the derived effect.

    Delay lines grow (allocate) only for a delay longer than they hold: size them for the longest delay while
    preparing (ensureDelayCapacity). Everything runs on the audio thread or while no block runs. */
template <typename T, int NumChannels, template <typename> class Line = DelayLine>
class BaseMultichannelDelayEffect : public ProgrammableSpecializedAudioProcessor<T>
{
public:
    static_assert(NumChannels >= 1);

    /** Index of the "Feedback" parameter the tail reads. */
    static constexpr int feedbackParameter = 4;

    /** Longest tail, in ms. */
    static constexpr double maximumTailMs = 120000.0;

    /** Lines of initialDelaySamples samples each at sampleRate; wet level 0.5. */
    BaseMultichannelDelayEffect(const String& name, int parameterCount, float sampleRate,
                                int initialDelaySamples = 44100);
    ~BaseMultichannelDelayEffect() override;

    /** Sets every line to the given delay (negative counts as 0), updates the tail, then onDelayChanged. */
    virtual void setDelayTime(int delaySamples);

    /** Recomputes the tail from the first line's delay, the feedback and the wet level, and hands it to the
        processor's ring-out transition (ending bypassed). */
    virtual void updateTail();

    /** Grows every line so that it holds delaySamples without reallocating later. */
    void ensureDelayCapacity(int delaySamples);

    void setWetLevel(double newWetLevel) noexcept { wetLevel = newWetLevel; }
    [[nodiscard]] double getWetLevel() const noexcept { return wetLevel; }

    /** The tail of the last updateTail, in ms. */
    [[nodiscard]] double getTailMs() const noexcept { return tailMs; }

    [[nodiscard]] Line<T>& getLine(int channel) noexcept { return lines[static_cast<std::size_t>(channel)]; }
    [[nodiscard]] const Line<T>& getLine(int channel) const noexcept
    {
        return lines[static_cast<std::size_t>(channel)];
    }

protected:
    /** Called after every setDelayTime with its argument; nothing here. */
    virtual void onDelayChanged(int delaySamples);

    /** Keeps the delays in ms at the new rate. */
    void onSampleRateChanged(float newRate) override;

    /** Clears the lines. */
    void onReset() override;

    /** Takes the other effect's line contents with their positions, or the contents only. */
    void onCopyStateFrom(const AudioComponent& other) override;
    void onCopyBuffersFrom(const AudioComponent& other) override;

    std::array<Line<T>, static_cast<std::size_t>(NumChannels)> lines;
    double wetLevel = 0.5;
    double tailMs = 0.0;
};

extern template class BaseMultichannelDelayEffect<double, 2, DelayLine>;

} // namespace Ferrox
