/*
 * Manages the delay length, tail length and processing state of a delay effect with several lines.
 * The delay comes either from a time in milliseconds or from a note division at the current tempo,
 * and is cut to what the lines can hold. Each new delay then refreshes the tail estimate and is
 * reported through onDelayChanged(). Line memory is reserved at construction and at sample-rate
 * changes, so that parameter and tempo changes need not allocate. Derived classes can take over
 * parameters through handleParameterChange().
 */
#include "dsp/delay/BaseMultichannelDelayEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ferrox
{
namespace
{
// Negative, NaN and counts beyond 32 bits give 0.
int toSampleCount(double value) noexcept
{
    // The negated comparison also catches NaN, which fails every ordering test. Without these
    // limits the cast below would be undefined for such values.
    if (!(value >= 0.0) || value > static_cast<double>(std::numeric_limits<int>::max()))
        return 0;

    return static_cast<int>(value);
}

// Splits the 0 .. 1 switch parameters into off and on; exactly 0.5 counts as on.
constexpr float onThreshold = 0.5f;
} // namespace

template <typename T, int NumChannels, template <typename> class Line>
BaseMultichannelDelayEffect<T, NumChannels, Line>::BaseMultichannelDelayEffect(const String& name, int parameterCount,
                                                                               double minimumDelayMs,
                                                                               double maximumDelayMs,
                                                                               float initialSampleRate,
                                                                               TempoSync tempoSync)
    : ProgrammableSpecializedAudioProcessor<T>(name, parameterCount, NumChannels, NumChannels, initialSampleRate)
    , reservedDelayMs(tempoSync == TempoSync::reserved ? std::max(maximumDelayMs, longestSyncedDelayMs) : maximumDelayMs)
{
    const int longest = toSampleCount(std::ceil(static_cast<double>(initialSampleRate) * maximumDelayMs / 1000.0));

    for (auto& line : lines)
    {
        line.setSampleRate(initialSampleRate);
        line.setDelay(longest, Line<T>::samples);
    }
    // May reserve more than the longest delay set above, because reservedDelayMs also covers the
    // longest synced delay when tempo sync is reserved.
    reserveLines(initialSampleRate);

    this->addParameter(statusParameter, "Status", 1.0f, ParameterRange { 0.0f, 1.0f });
    this->addParameter(delayTimeParameter, "Delay Time", 0.5f,
                       ParameterRange { static_cast<float>(minimumDelayMs), static_cast<float>(maximumDelayMs) });
    this->addParameter(delayTempoParameter, "Delay Tempo", 0.5f, ParameterRange { 0.0f, 1.0f });
    this->addParameter(bpmSyncParameter, "BPM Sync", 0.0f, ParameterRange { 0.0f, 1.0f });
    this->addParameter(feedbackParameter, "Feedback", 0.5f, ParameterRange { 0.0f, 1.0f });
    this->addParameter(dryLevelParameter, "Dry Level", 1.0f, ParameterRange { 0.0f, 1.0f });
    this->addParameter(wetLevelParameter, "Wet Level", 0.5f, ParameterRange { 0.0f, 1.0f });
    this->addParameter(tailSpilloverParameter, "Tail Spillover", 0.0f, ParameterRange { 0.0f, 1.0f });
    // Virtual calls made while this constructor runs stop at this class, so a derived
    // handleParameterChange() or onDelayChanged() isn't reached from here.
    this->notifyAll();
}

template <typename T, int NumChannels, template <typename> class Line>
BaseMultichannelDelayEffect<T, NumChannels, Line>::~BaseMultichannelDelayEffect() = default;

template <typename T, int NumChannels, template <typename> class Line>
const std::array<float, BaseMultichannelDelayEffect<T, NumChannels, Line>::numTempoDivisions>&
BaseMultichannelDelayEffect<T, NumChannels, Line>::getTempoDivisions() noexcept
{
    // Triplets are 2/3 and dotted notes 3/2 of the plain note, in whole notes.
    static constexpr std::array<float, numTempoDivisions> divisions {
        1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, 1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f, 1.0f / 12.0f,
        1.0f / 8.0f,  3.0f / 16.0f, 1.0f / 6.0f,  1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,  1.0f / 2.0f,
        3.0f / 4.0f,  2.0f / 3.0f,  1.0f,         3.0f / 2.0f,  4.0f / 3.0f,  2.0f,         3.0f
    };
    // The entries run in groups of triplet, plain and dotted note, so they are not sorted: 3/64
    // stands before the shorter 1/24. Reordering them changes which note a stored parameter value
    // selects.
    return divisions;
}

template <typename T, int NumChannels, template <typename> class Line>
int BaseMultichannelDelayEffect<T, NumChannels, Line>::tempoDivisionIndex(float v) noexcept
{
    const float scaled = static_cast<float>(numTempoDivisions) * v;

    // Written as a negation so that NaN gives index 0 as well, along with zero and negative
    // values.
    if (!(scaled > 0.0f))
        return 0;

    // With the 21 divisions, v = 0.5 scales to 10.5 and selects index 10, a quarter note. v = 1
    // scales to 21 and needs the limit to stay on the last entry, 20.
    return std::min(numTempoDivisions - 1, static_cast<int>(scaled));
}

template <typename T, int NumChannels, template <typename> class Line>
int BaseMultichannelDelayEffect<T, NumChannels, Line>::getTimeDelaySamples(float v) const noexcept
{
    const float ms = this->getParameterRange(delayTimeParameter).fromNormalised(v);
    // Rounds up to whole samples: 10.01 ms at 44100 Hz is 441.44 samples and becomes 442.
    return toSampleCount(std::ceil(ms * this->getSampleRate() / 1000.0f));
}

template <typename T, int NumChannels, template <typename> class Line>
int BaseMultichannelDelayEffect<T, NumChannels, Line>::getTempoDelaySamples(float v) const noexcept
{
    // One beat is a quarter note, hence the 4: at 120 BPM a whole note lasts 2000 ms, and a 1/4
    // division at 48000 Hz gives 24000 samples. A tempo of 0 makes this infinite, which
    // toSampleCount() turns into a delay of 0.
    const float wholeNoteMs = 60000.0f / this->getTempo() * 4.0f;
    const double division = static_cast<double>(getTempoDivisions()[static_cast<std::size_t>(tempoDivisionIndex(v))]);
    return toSampleCount(
        std::ceil(division * static_cast<double>(wholeNoteMs) * static_cast<double>(this->getSampleRate()) / 1000.0));
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::setDelayTime(int delaySamples)
{
    // Growing would allocate on the audio thread, where parameter changes arrive.
    int samples = std::max(0, delaySamples);
    // The shortest line sets the limit for all, so the channels stay at one common delay. A
    // request for 50000 samples on lines of length 48000 becomes 47999.
    for (const auto& line : lines)
        samples = std::min(samples, line.getLength() - 1);

    for (auto& line : lines)
        line.setDelay(samples, Line<T>::samples);

    // Must follow the loop above, because updateTail() reads the delay back from the first line.
    // The hook then receives the limited count, not the requested one.
    updateTail();
    onDelayChanged(samples);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::updateTail()
{
    const auto& first = lines[0];
    const float rate = first.getSampleRate();
    const double delayMs =
        rate > 0.0f ? std::max(0.0f, static_cast<float>(first.getDelaySamples()) / rate * 1000.0f) : 0.0;
    const int numParameters = this->getNumParameters();
    // Falls back to no feedback if the tail is updated before the feedback parameter has been
    // added.
    const float storedFeedback = feedbackParameter < numParameters ? this->getParameterValue(feedbackParameter) : 0.0f;
    // The 0.99 makes the level fall even at full feedback; at a factor of 1 it would never drop
    // below the threshold.
    const float decayPerRepeat = storedFeedback * 0.99f;

    // Counting stops once the tail would reach its cap anyway, so a non-finite wet level cannot spin.
    float level = static_cast<float>(wetLevel);
    // Starts at 1 so that the first echo counts even without feedback. With wet level and feedback
    // at 0.5, the level passes 1e-6 after 19 steps, giving 20 repeats, unless the cap ends the
    // count earlier.
    double repeats = 1.0;

    // With a delay of 0 the second test can't end the loop, so the third one bounds the count by
    // itself.
    while (level > 1e-6f && repeats * delayMs * 4.0 < maximumTailMs && repeats < maximumTailMs)
    {
        level *= decayPerRepeat;
        repeats += 1.0;
    }

    // The factor 4 must match the one in the loop condition, or counting would stop at a different
    // length than the cap.
    tailMs = std::min(maximumTailMs, repeats * delayMs * 4.0);
    this->startTransition(static_cast<float>(tailMs), AudioProcessor::Bypassed, false);
}

// Reached through reserveLines() at construction and at rate changes; the delay setters read
// getLength() and never call it.
template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::ensureDelayCapacity(int delaySamples)
{
    for (auto& line : lines)
        line.grow(delaySamples);
}

// The default claims no parameter. An override that returns true skips the whole built-in
// handling, including the delay and tail updates.
template <typename T, int NumChannels, template <typename> class Line>
bool BaseMultichannelDelayEffect<T, NumChannels, Line>::handleParameterChange(int, float)
{
    return false;
}

// Optional hook, called after the lines and the tail are up to date. It is also reached from the
// noexcept onTempoChanged(), where an exception leaving an override would end the program.
template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onDelayChanged(int)
{
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::applyModeDelay()
{
    if (tempoSync)
        setDelayTime(getTempoDelaySamples(this->getParameterValue(delayTempoParameter)));
    else
        setDelayTime(getTimeDelaySamples(this->getParameterValue(delayTimeParameter)));
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onParameterValueChanged(int index, float value)
{
    if (handleParameterChange(index, value))
        return;

    switch (index)
    {
        case statusParameter:
            if (value >= onThreshold)
            {
                this->setProcessingState(AudioProcessor::Active);
            }
            else if (this->getParameterValue(tailSpilloverParameter) >= onThreshold)
            {
                // The lines are left untouched here, so the echoes they hold can still fade out;
                // the branch below resets instead.
                this->setProcessingState(AudioProcessor::RingingOut);
            }
            else
            {
                this->setProcessingState(AudioProcessor::Bypassed);
                this->reset();
            }
            break;
        case delayTimeParameter:
            // While synced, a new time has no effect on the lines. applyModeDelay() reads the
            // stored parameter once sync is switched off.
            if (!tempoSync)
                setDelayTime(getTimeDelaySamples(value));
            break;
        case delayTempoParameter:
            if (tempoSync)
                setDelayTime(getTempoDelaySamples(value));
            break;
        case bpmSyncParameter:
            // Set before applyModeDelay(), which uses the flag to choose between the two delay
            // parameters.
            tempoSync = value >= onThreshold;
            applyModeDelay();
            break;
        case feedbackParameter:
            feedback = this->getParameterValueInUnits(index);
            updateTail();
            break;
        case dryLevelParameter:
            dryLevel = this->getParameterValueInUnits(index);
            break;
        case wetLevelParameter:
            // Assigned before updateTail(), which starts its count from this member. The dry level
            // has no such call because the tail doesn't depend on it.
            wetLevel = this->getParameterValueInUnits(index);
            updateTail();
            break;
        default:
            break;
    }
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onTempoChanged(float) noexcept
{
    if (!tempoSync)
        return;

    // Growing would allocate on the audio thread; the longest delay the lines hold serves instead.
    int samples = getTempoDelaySamples(this->getParameterValue(delayTempoParameter));

    for (const auto& line : lines)
        samples = std::min(samples, line.getLength() - 1);

    // Lines already at this length are skipped, but the tail update and the hook below run either
    // way.
    for (auto& line : lines)
        if (samples != line.getDelaySamples())
            line.setDelay(samples, Line<T>::samples);

    updateTail();
    onDelayChanged(samples);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onStateChanging(int newState, bool force) noexcept
{
    if (newState != AudioProcessor::Bypassed)
        return;

    // An unforced bypass with spillover on becomes a ring-out, which keeps the echoes. A forced
    // one, or one without spillover, resets at once.
    if (!force && this->getParameterValue(tailSpilloverParameter) >= onThreshold)
        this->setProcessingState(AudioProcessor::RingingOut);
    else
        this->reset();
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onSampleRateChanged(float newRate)
{
    for (auto& line : lines)
        line.setSampleRate(newRate);
    // The same time needs more samples at a higher rate: 1000 ms grows from 44100 to 96000 samples
    // between 44.1 and 96 kHz. The tail is refreshed last, from the lines' new rate and delay.
    reserveLines(newRate);

    updateTail();
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::reserveLines(float rate)
{
    ensureDelayCapacity(toSampleCount(std::ceil(static_cast<double>(rate) * reservedDelayMs / 1000.0)));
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
    // The cast succeeds only for the same sample type, channel count and line type; with another
    // source nothing is copied and no error is raised.
    if (const auto* source = dynamic_cast<const BaseMultichannelDelayEffect*>(&other))
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].copyFrom(source->lines[i], true);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onCopyBuffersFrom(const AudioComponent& other)
{
    // Differs from onCopyStateFrom() just in the flag passed to the lines, false instead of true.
    if (const auto* source = dynamic_cast<const BaseMultichannelDelayEffect*>(&other))
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].copyFrom(source->lines[i], false);
}

// The member bodies live in this source, so another sample type, channel count or line type needs
// its own instantiation here to link.
template class BaseMultichannelDelayEffect<double, 2, DelayLine>;

} // namespace Ferrox
