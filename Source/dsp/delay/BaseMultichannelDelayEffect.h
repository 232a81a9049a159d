#pragma once

#include "dsp/delay/DelayLine.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>

namespace Ferrox
{

/** Base of the stereo delay effects: one delay line per channel, a delay set in milliseconds or as a tempo
    division, feedback, dry and wet levels, and tail spillover (the repeats ring out over the dry signal when
    the effect is switched off). It renders nothing itself.

    Parameters 0 to 7 (stored normalised; ranges in units):

    | # | name             | default | range                   | use                                       |
    |---|------------------|---------|-------------------------|-------------------------------------------|
    | 0 | "Status"         | 1       | 0 .. 1                  | on at 0.5 and above                       |
    | 1 | "Delay Time"     | 0.5     | minimum .. maximum ms   | delay in time mode                        |
    | 2 | "Delay Tempo"    | 0.5     | 0 .. 1                  | division floor(21 v), 20 for v = 1        |
    | 3 | "BPM Sync"       | 0       | 0 .. 1                  | tempo mode at 0.5 and above               |
    | 4 | "Feedback"       | 0.5     | 0 .. 1                  |                                           |
    | 5 | "Dry Level"      | 1       | 0 .. 1                  |                                           |
    | 6 | "Wet Level"      | 0.5     | 0 .. 1                  |                                           |
    | 7 | "Tail Spillover" | 0       | 0 .. 1                  | ring out on switch-off at 0.5 and above   |

    The tail counts the repeats until the wet level, multiplied by feedback x 0.99 per repeat, falls to 1e-6,
    and lasts four delay times per repeat, at most 120 s; it is the length of the ring-out transition, which
    ends bypassed.

    Delay lines are sized at construction and at every rate change (which run while no block is rendered) for
    the longest delay they serve: the maximum delay time or longestSyncedDelayMs, whichever is longer (the maximum
    delay time alone for TempoSync::unused). Parameter
    and tempo changes reach the effect on the audio thread and never grow a line: a delay longer than the line
    holds (a long division at a slow tempo) is limited to its length. */
template <typename T, int NumChannels, template <typename> class Line = DelayLine>
class BaseMultichannelDelayEffect : public ProgrammableSpecializedAudioProcessor<T>
{
public:
    static_assert(NumChannels >= 1);

    enum ParameterIndex
    {
        statusParameter = 0,
        delayTimeParameter = 1,
        delayTempoParameter = 2,
        bpmSyncParameter = 3,
        feedbackParameter = 4,
        dryLevelParameter = 5,
        wetLevelParameter = 6,
        tailSpilloverParameter = 7,
        numBaseParameters = 8
    };

    static constexpr int numTempoDivisions = 21;

    /** Longest tail, in ms. */
    static constexpr double maximumTailMs = 120000.0;

    /** The longest tempo delay the lines are sized for: the longest division (three whole notes) at 120 BPM. */
    static constexpr double longestSyncedDelayMs = 6000.0;

    /** What the lines are sized for: the longest synchronised delay as well, or the maximum delay time alone (an
        effect whose owner never synchronises it). */
    enum class TempoSync
    {
        reserved,
        unused
    };

    /** Lines delaying ceil(rate x maximumDelayMs / 1000) samples, sized for the longest delay they serve, the
        tempo table and parameters 0 to 7 (of parameterCount), then every parameter's change hook with its
        default. */
    BaseMultichannelDelayEffect(const String& name, int parameterCount, double minimumDelayMs,
                                double maximumDelayMs, float sampleRate, TempoSync tempoSync = TempoSync::reserved);
    ~BaseMultichannelDelayEffect() override;

    /** Sets every line to the given delay (negative counts as 0, beyond the ring its longest), updates the
        tail, then onDelayChanged. Allocates nothing. */
    virtual void setDelayTime(int delaySamples);

    /** Recomputes the tail from the first line's delay, the feedback and the wet level, and hands it to the
        processor's ring-out transition (ending bypassed). */
    virtual void updateTail();

    /** Grows every line so that it holds delaySamples without reallocating later. */
    void ensureDelayCapacity(int delaySamples);

    /** Samples of "Delay Time" at normalised value v: ceil(ms x rate / 1000); negative or beyond 32 bits
        gives 0. */
    [[nodiscard]] int getTimeDelaySamples(float v) const noexcept;

    /** Samples of "Delay Tempo" at normalised value v and the current tempo. */
    [[nodiscard]] int getTempoDelaySamples(float v) const noexcept;

    /** The division index of a normalised "Delay Tempo" value: floor(21 v), limited to 0 .. 20. */
    [[nodiscard]] static int tempoDivisionIndex(float v) noexcept;

    /** Note lengths in whole notes, from "1/32 T" (1/48) to "2 D" (3). */
    [[nodiscard]] static const std::array<float, numTempoDivisions>& getTempoDivisions() noexcept;

    /** Sets the wet gain directly, bypassing "Wet Level" (the tail follows at the next updateTail). */
    void setWetLevel(double newWetLevel) noexcept { wetLevel = newWetLevel; }

    [[nodiscard]] double getFeedback() const noexcept { return feedback; }
    [[nodiscard]] double getWetLevel() const noexcept { return wetLevel; }
    [[nodiscard]] double getDryLevel() const noexcept { return dryLevel; }
    [[nodiscard]] bool isTempoSynced() const noexcept { return tempoSync; }

    /** The tail of the last updateTail, in ms. */
    [[nodiscard]] double getTailMs() const noexcept { return tailMs; }

    [[nodiscard]] Line<T>& getLine(int channel) noexcept { return lines[static_cast<std::size_t>(channel)]; }
    [[nodiscard]] const Line<T>& getLine(int channel) const noexcept
    {
        return lines[static_cast<std::size_t>(channel)];
    }

protected:
    /** A derived effect answering true consumes the change before this class sees it; false here. */
    virtual bool handleParameterChange(int index, float value);

    /** Called after every setDelayTime with the delay the lines took (never negative); nothing here. */
    virtual void onDelayChanged(int delaySamples);

    /** Keeps the delays in ms at the new rate and sizes the lines for the longest delay they serve there. */
    void onSampleRateChanged(float newRate) override;

    /** Clears the lines. */
    void onReset() override;

    /** Takes the other effect's line contents with their positions, or the contents only. */
    void onCopyStateFrom(const AudioComponent& other) override;
    void onCopyBuffersFrom(const AudioComponent& other) override;

    /** In tempo mode, follows the tempo without growing the lines. @realtime */
    void onTempoChanged(float bpm) noexcept override;

    /** Switching to bypassed rings the repeats out with tail spillover, else clears the lines. */
    void onStateChanging(int newState, bool force) noexcept override;

    void onParameterValueChanged(int index, float value) override;

    std::array<Line<T>, static_cast<std::size_t>(NumChannels)> lines;
    double feedback = 0.5;
    double wetLevel = 0.5;
    double dryLevel = 1.0;
    bool tempoSync = false;
    double tailMs = 0.0;

private:
    void applyModeDelay();
    void reserveLines(float rate);

    double reservedDelayMs;
};

extern template class BaseMultichannelDelayEffect<double, 2, DelayLine>;

} // namespace Ferrox
