/*
 * Runs a two-line delay whose input and repeats pass a clipper, four filters and an amplitude
 * modulator on their way into the line, followed by ducking and stereo spread.
 * handleParameterChange() queues settings, and each render method drains the queue before its
 * first sample. Per sample, the feedback of the lines in use is read before lineSample() writes to
 * them. The loop gain is limited with the filter peak that loopFilters has worked out beforehand.
 * Delay lengths, flutter depth and line capacities are held in samples, so a rate change must redo
 * them.
 */
#include "effects/delay/LabDelay.h"

#include "effects/EffectParameterTables.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
using effects::choice;
using effects::curve9;
using effects::linear;

// The parts are built at this rate and moved to the real one afterwards, which is why the
// constructor calls onSampleRateChanged() only when the two differ.
constexpr float constructionRate = 44100.0f;
// Switch parameters count as on from exactly 0.5 upwards.
constexpr float onThreshold = 0.5f;
// 1 / sqrt(2), the Q at which a second-order low-pass or high-pass has no resonant bump.
constexpr float butterworthQ = 0.70710677f;
// The longest synchronised delay the lines hold: three whole notes at 120 BPM.
constexpr double longestSyncedMs = 6000.0;

// The numbers matter: for the first four kinds, 3 - kind is the matching section of loopFilters,
// so hpf (0) is section 3 and peak2 (3) is section 0. pitchSmoothing is not part of the loop and
// has no section.
enum FilterKind
{
    hpf = 0,
    lpf = 1,
    peak1 = 2,
    peak2 = 3,
    pitchSmoothing = 4
};

// Parameters 8 to 41; 16 takes the range of "Delay Time" and is added apart.
constexpr effects::TableParameter labParameters[] = {
    { "HPF Frequency", 1.0f, 24000.0f, true, 0.0f },
    { "LPF Frequency", 1.0f, 24000.0f, true, 1.0f },
    { "Peak1 Gain", -12.0f, 12.0f, false, 0.5f },
    { "Peak1 Frequency", 1.0f, 24000.0f, true, 1.0f },
    { "Peak1 Q", 0.1f, 20.0f, true, 1.0f },
    { "Peak2 Gain", -12.0f, 12.0f, false, 0.5f },
    { "Peak2 Frequency", 1.0f, 24000.0f, true, 1.0f },
    { "Peak2 Q", 0.1f, 20.0f, true, 1.0f },
    { "Delay Time Right", 0.0f, 0.0f, false, 0.5f },
    { "Delay Tempo Right", 0.0f, 1.0f, false, 0.5f },
    { "Cross Feedback Left to Right", 0.0f, 1.0f, false, 0.0f },
    { "Cross Feedback Right to Left", 0.0f, 1.0f, false, 0.0f },
    { "Mono to Stereo Ping Pong Mode", 0.0f, 1.0f, false, 0.0f },
    { "Pitch Modulation Waveform", 0.0f, 1.0f, false, 0.0f },
    { "Pitch Modulation Rate", 0.1f, 10.0f, false, 0.25f },
    { "Pitch Modulation Depth", 0.0f, 1.0f, false, 0.25f },
    { "Pitch Modulation Smoothing", 0.1f, 1000.0f, false, 1.0f },
    { "Amplitude Modulation Waveform", 0.0f, 1.0f, false, 0.0f },
    { "Amplitude Modulation Rate", 0.1f, 10.0f, false, 0.25f },
    { "Amplitude Modulation Depth", 0.0f, 1.0f, false, 0.25f },
    { "Amplitude Modulation Smoothing", 0.1f, 1000.0f, false, 1.0f },
    { "Flutter Smoothing", 0.1f, 500.0f, false, 0.25f },
    { "Flutter Depth", 0.0f, 1.0f, false, 0.25f },
    { "Flutter S&H Time", 0.0f, 1000.0f, false, 0.0f },
    { "Spread", 0.0f, 1.0f, false, 0.5f },
    { "Clipper Drive", 0.1f, 20.0f, false, 0.5f },
    { "Clipper Knee", 0.0f, 1.0f, false, 0.75f },
    { "Ducking Factor", 0.0f, 1.0f, false, 0.1f },
    { "Ducking Attack", 0.1f, 2000.0f, false, 0.1f },
    { "Ducking Release", 0.1f, 3500.0f, false, 0.1f },
    { "Ducking Sidechain HPF", 1.0f, 10000.0f, true, 0.0f },
    { "Reverse Mode", 0.0f, 1.0f, false, 0.0f },
    { "Reverse Fading Mode", 0.0f, 32.0f, false, 0.5f },
    { "Stereo Delay Time Deviation", 0.0f, 15.0f, false, 0.0f },
};

// The in-loop section (0 Peak2, 1 Peak1, 2 LPF, 3 HPF, the loop's order) a filter parameter sets, or -1.
int loopSectionOf(int index) noexcept
{
    // Each peak has a run of gain, frequency and Q, so offsets 0 to 2 from peak1GainParameter
    // belong to Peak1 and 3 to 5 to Peak2. The result must agree with the 3 - kind of the
    // constructor and the filter order in lineSample().
    switch (index)
    {
        case LabDelay::hpfFrequencyParameter:
            return 3;
        case LabDelay::lpfFrequencyParameter:
            return 2;
        case LabDelay::peak1GainParameter:
        case LabDelay::peak1GainParameter + 1:
        case LabDelay::peak1GainParameter + 2:
            return 1;
        case LabDelay::peak1GainParameter + 3:
        case LabDelay::peak1GainParameter + 4:
        case LabDelay::peak1GainParameter + 5:
            return 0;
        default:
            return -1;
    }
}

// What applyParameter does to a line's filter for the same parameter.
void applyLoopFilterSetting(VicanekFilter<double>& section, int index, double p) noexcept
{
    // HPF and LPF lie below peak1GainParameter, so their offsets are negative and reach the
    // default together with 1 and 4. A change here needs the same change in applyParameter(), or
    // the published peak would describe other filters than those running.
    switch (index - LabDelay::peak1GainParameter)
    {
        case 0:
        case 3:
            section.setGainDecibels(float(p));
            break;
        case 2:
        case 5:
            section.setQ(float(p));
            break;
        default: // HPF and LPF frequency, peak frequencies
            section.setFrequency(float(p));
            break;
    }
}

int samplesFor(double ms, double rate) noexcept
{
    // Rounds up, so 1 ms at 44100 Hz (44.1) takes 45 samples.
    const double n = std::ceil(ms * rate / 1000.0);
    // Zero, negative, NaN and huge results all give 0, which keeps the cast within the range of
    // int.
    return n > 0.0 && n < 1.0e9 ? static_cast<int>(n) : 0;
}
} // namespace

// The rate is only a starting value; LabDelay passes on later rate, block size, tempo and reset
// calls. The render loops use its static processSample() alone.
LabDelay::DummyFeedbackProcessor::DummyFeedbackProcessor()
    : ProgrammableSpecializedAudioProcessor<double>("LabDelay Dummy Feedback Processor", 1, 2, 2, constructionRate)
{
}

LabDelay::LabDelay(const String& name, double minimumDelayMs, double newMaximumDelayMs, float sampleRate)
    : BaseMultichannelDelayEffect<double, 2, DelayLine>(name, numParameters, minimumDelayMs, newMaximumDelayMs,
                                                        sampleRate)
    , clippers { RationalClipper::make(0.75, 0.75, 1.0, -1.0), RationalClipper::make(0.75, 0.75, 1.0, -1.0) }
    , filters { VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(0, 22000.0f, butterworthQ, 1.0f, 1.0f, constructionRate),
                VicanekFilter<double>(0, 22000.0f, butterworthQ, 1.0f, 1.0f, constructionRate) }
    , sidechainFilter(1, 1.0f, butterworthQ, 0.0f, 0.0f, constructionRate)
    , loopFilters(constructionRate)
    , pitchOscillators { LFO<double>(0, 1.0, constructionRate, 0.5, 0.5, 0.0),
                         LFO<double>(0, 1.0, constructionRate, 0.5, 0.5, 0.5) }
    , ducker(1.0, 1000.0, 10.0, 100.0, constructionRate)
    , maximumDelayMs(newMaximumDelayMs)
{
    // Sets type and Q of the four loop filters on each side. The pitch smoothing pair is left out
    // because the initialiser list has already given it both.
    for (int side = 0; side < 2; ++side)
    {
        const auto s = std::size_t(side);
        for (int kind = hpf; kind <= peak2; ++kind)
        {
            filter(kind, side).setQ(butterworthQ);
            filter(kind, side).setType(kind == hpf ? 1 : kind == lpf ? 0 : 4);
            // loopFilters shadows one channel, so it is set up once, with exactly the values the
            // line's own filter has just received.
            if (side == 0)
            {
                loopFilters.getSection(3 - kind).setQ(butterworthQ);
                loopFilters.getSection(3 - kind).setType(kind == hpf ? 1 : kind == lpf ? 0 : 4);
            }
        }
        flutters[s].setWaveform(Oscillator<double>::noise);
        flutters[s].getSmoothingFilter().setMix(1.0f);
        active[s] = &lines[s];
    }
    ducker.setThresholdDb(-80.0);
    ducker.setRatio(1.0);
    ducker.setAttackAndRelease(2.5, 500.0);

    // Both branches reserve the lines, since onSampleRateChanged() calls reserveLines() itself.
    // This has to precede the parameters, because applyDelay() clamps to the reserved length.
    if (sampleRate != constructionRate)
        onSampleRateChanged(sampleRate);
    else
        reserveLines();

    // Row i becomes parameter hpfFrequencyParameter + i, so the row order is the parameter order
    // and a row inserted in the middle would shift all later ones. The right delay time borrows
    // the range of the left, in place of the zeros in its row.
    for (int i = 0; i < int(std::size(labParameters)); ++i)
    {
        const int index = hpfFrequencyParameter + i;
        const auto& entry = labParameters[i];
        const auto range = index == delayTimeRightParameter ? getParameterRange(delayTimeParameter) : entry.range();
        addParameter(index, entry.name, entry.defaultValue, range);
    }
    // The default is on while the starting value is off, so a fresh instance uses delay times in
    // milliseconds.
    setParameterDefaultValue(bpmSyncParameter, 1.0f);
    (void)setParameterValue(bpmSyncParameter, 0.0f);

    // Notifying comes before draining so that the starting values are in effect ahead of the first
    // block. The last call sets the loop gains even if no filter change was waiting.
    notifyAll();
    applyPendingParameters();
    updateLoopGain();
}

LabDelay::~LabDelay() = default;

void LabDelay::reserveLines()
{
    const double rate = getSampleRate();
    // The larger limit counts, plus the deviation that applyDelay() adds on the right. With a
    // maximum of 2000 ms at 48000 Hz the synchronised limit wins: 6000 ms are 288000 samples,
    // before the deviation and the one extra sample.
    ensureDelayCapacity(samplesFor(std::max(maximumDelayMs, longestSyncedMs) + maximumDeviationMs, rate) + 1);
    for (auto& line : reverseLines)
        line.reserve(samplesFor(maximumDelayMs * 4.0, rate));
    maximumExcursion = samplesFor(pitchExcursionMs, rate);
}

//==============================================================================
bool LabDelay::handleParameterChange(int index, float value)
{
    if (index == statusParameter || index == tailSpilloverParameter)
        return false;
    // An index outside these bounds is still answered with true but never queued.
    if (index > statusParameter && index < numParameters)
    {
        if (const int section = loopSectionOf(index); section >= 0)
        {
            applyLoopFilterSetting(loopFilters.getSection(section), index,
                                   double(getParameterRange(index).fromNormalised(value)));
            loopFilters.update(); // before the post: the audio thread reads it when it applies the change
        }
        pending.post(index, value);
    }
    return true;
}

// Called at the start of every render method. However many filter parameters one drain brings, the
// peak is fetched and the loop gain worked out once, after the last of them.
void LabDelay::applyPendingParameters() noexcept
{
    pending.applyPending([this](int index, float value) { applyParameter(index, value); });
    if (filtersChanged)
    {
        // Both lines' filters take the same settings, which loopFilters shadows.
        filtersChanged = false;
        filterPeak = loopFilters.getPeak();
        updateLoopGain();
    }
}

void LabDelay::applyParameter(int index, float x) noexcept
{
    // Stored even when the case below does nothing with it: a delay time moved while tempoSync is
    // on takes effect once sync goes off, because applyDelay() reads it from here.
    applied[std::size_t(index)] = x;
    const double p = double(getParameterRange(index).fromNormalised(x));

    switch (index)
    {
        case delayTimeParameter:
        case delayTimeRightParameter:
            if (!tempoSync)
                applyDelay(index == delayTimeParameter ? 0 : 1);
            return;
        case delayTempoParameter:
        case delayTempoRightParameter:
            if (tempoSync)
                applyDelay(index == delayTempoParameter ? 0 : 1);
            return;
        case bpmSyncParameter:
            // Must change before the two calls, since applyDelay() chooses between the time and
            // the tempo value by this flag.
            tempoSync = x >= onThreshold;
            applyDelay(0);
            applyDelay(1);
            return;
        case deviationParameter:
            deviationMs = p;
            applyDelay(0);
            applyDelay(1);
            return;
        case feedbackParameter:
            feedback = p;
            updateLoopGain();
            updateTail();
            return;
        case dryLevelParameter:
            dryLevel = p;
            return;
        case wetLevelParameter:
            wetLevel = p;
            updateTail();
            return;
        case crossLeftToRightParameter:
            crossLeftToRight = double(x);
            updateLoopGain();
            updateTail();
            return;
        case crossRightToLeftParameter:
            crossRightToLeft = double(x);
            updateLoopGain();
            updateTail();
            return;
        case pingPongParameter:
            // A weight, so the render loops need no branch: 1 sends the right input to the right
            // line, 0 (ping-pong) leaves that line fed by the loop alone.
            routing = x < onThreshold ? 1.0 : 0.0;
            return;
        case pitchDepthParameter:
            pitchDepth = p;
            return;
        case spreadParameter:
            spread = p;
            return;
        case duckingFactorParameter:
            // Runs from 1 at x = 0 down to 1 / 1.75, about 0.571, at x = 1.
            ducker.setRatio(1.0 / (1.0 + 0.75 * double(x)));
            return;
        case duckingAttackParameter:
            ducker.setAttackMs(p);
            return;
        case duckingReleaseParameter:
            ducker.setReleaseMs(p);
            return;
        case duckingSidechainParameter:
            sidechainFilter.setFrequency(float(p));
            return;
        case reverseModeParameter:
            // Only the pointers move. Both pairs of lines stay allocated, and
            // updateReverseLineLengths() keeps the reverse pair at the right length even while it
            // is idle.
            for (std::size_t s = 0; s < 2; ++s)
                active[s] = x >= onThreshold ? static_cast<DelayLine<double>*>(&reverseLines[s]) : &lines[s];
            return;
        case reverseFadingParameter:
        {
            // Truncates first, then makes the exponent even: 5.9 becomes 5 and then 6, while 16
            // stays 16.
            int m = static_cast<int>(p);
            m += m % 2; // odd exponents move away from zero
            for (auto& line : reverseLines)
                line.setWindowExponent(std::clamp(m, 0, 64));
            return;
        }
        default:
            break;
    }

    // Covers just the filters inside the loop; pitch smoothing lies outside this span because it
    // has no influence on the loop gain.
    if (index >= hpfFrequencyParameter && index <= peak1GainParameter + 5)
        filtersChanged = true;
    for (int side = 0; side < 2; ++side)
    {
        const auto s = std::size_t(side);
        switch (index)
        {
            case hpfFrequencyParameter:
                filter(hpf, side).setFrequency(float(p));
                break;
            case lpfFrequencyParameter:
                filter(lpf, side).setFrequency(float(p));
                break;
            case peak1GainParameter:
            case peak1GainParameter + 3:
                filter(index == peak1GainParameter ? peak1 : peak2, side).setGainDecibels(float(p));
                break;
            case peak1GainParameter + 1:
            case peak1GainParameter + 4:
                filter(index == peak1GainParameter + 1 ? peak1 : peak2, side).setFrequency(float(p));
                break;
            case peak1GainParameter + 2:
            case peak1GainParameter + 5:
                filter(index == peak1GainParameter + 2 ? peak1 : peak2, side).setQ(float(p));
                break;
            case pitchWaveformParameter:
                // Five choices: x = 0.5 gives floor(2.5) = 2, and x = 1 would give 5 but is held
                // at 4. Both sides restart in the same pass, so their relation does not depend on
                // when the change came.
                pitchOscillators[s].setWaveform(choice(x, 5));
                pitchOscillators[s].resetPhase();
                break;
            case pitchRateParameter:
                pitchOscillators[s].setFrequency(p);
                break;
            case pitchSmoothingParameter:
                filter(pitchSmoothing, side).setFrequency(float(p));
                break;
            case amWaveformParameter:
                modulators[s].getOscillator().setWaveform(choice(x, 5));
                modulators[s].getOscillator().resetPhase();
                break;
            case amRateParameter:
                modulators[s].getOscillator().setFrequency(p);
                break;
            case amDepthParameter:
                // With an oscillator between -1 and 1 the gain moves between 1 - p and 1: a depth
                // of 0.25 gives amplitude 0.125 and offset 0.875, so 0.75 to 1. Depth therefore
                // only ever lowers the level.
                modulators[s].getOscillator().setAmplitude(p / 2.0);
                modulators[s].getOscillator().setOffset(1.0 - p / 2.0);
                break;
            case amSmoothingParameter:
            {
                auto& smoothing = modulators[s].getSmoothingFilter();
                // The upper bound is half the filter's own rate, so a high setting stays valid at
                // low sample rates.
                smoothing.setFrequency(float(std::clamp(p, 0.000001, 0.5 * double(smoothing.getSampleRate()))));
                break;
            }
            case flutterSmoothingParameter:
                flutters[s].getSmoothingFilter().setFrequency(float(p));
                break;
            case flutterDepthParameter:
            {
                // The depth is a time in milliseconds: 0.25 ms at 44100 Hz is 11.025, rounded up
                // to 12 samples. Amplitude and offset are then 6 each, so noise between -1 and 1
                // shifts the tap by 0 to 12 samples and never below zero.
                const double n = samplesFor(p, getSampleRate());
                flutters[s].setAmplitude(n / 2.0);
                flutters[s].setOffset(n / 2.0);
                break;
            }
            case flutterHoldParameter:
                flutters[s].setHoldTimeMs(p);
                flutters[s].resetPhase();
                break;
            case clipperDriveParameter:
                // The gains undo each other, so drive changes how hard the signal is clipped but
                // not its level below the knee. The range starts at 0.1, which keeps 1 / p finite,
                // and the thresholds are refreshed only after both gains are set.
                clippers[s].inputGain = p;
                clippers[s].outputGain = 1.0 / p;
                clippers[s].updateThresholds();
                break;
            case clipperKneeParameter:
                clippers[s].setKnees(p, p);
                break;
            default:
                break;
        }
    }
}

void LabDelay::applyDelay(int side) noexcept
{
    // Works from the stored normalised values, so it can be called again after a change of rate,
    // tempo or deviation without a new parameter change.
    int n = tempoSync ? getTempoDelaySamples(
                            applied[std::size_t(side == 0 ? int(delayTempoParameter) : int(delayTempoRightParameter))])
                      : getTimeDelaySamples(
                            applied[std::size_t(side == 0 ? int(delayTimeParameter) : int(delayTimeRightParameter))]);
    // The deviation pulls the sides apart: 10 ms at 44100 Hz is 441 samples, so a common 22050
    // becomes 21609 on the left and 22491 on the right.
    const int k = samplesFor(deviationMs, getSampleRate());
    n = side == 0 ? n - k : n + k;
    auto& line = lines[std::size_t(side)];
    // Never past the ring reserved at the rate change: moving the read length allocates nothing.
    n = std::clamp(n, 1, line.getLength() - 1);
    line.setDelay(n, DelayLine<double>::samples);
    // Both updates read the length back from the lines, so they have to follow setDelay().
    updateTail();
    updateReverseLineLengths();
}

void LabDelay::updateReverseLineLengths() noexcept
{
    for (std::size_t s = 0; s < 2; ++s)
    {
        auto& reverse = reverseLines[s];
        // Half the capacity is the longest reverse delay; a longer forward delay, such as a
        // synchronised one, is cut to it.
        const int d = std::min(lines[s].getDelaySamples(), reverse.getCapacity() / 2);
        // applyDelay() handles one side but this loop visits both, so a line whose length has not
        // changed is left alone.
        if (d != reverse.getDelaySamples())
            reverse.resize(d); // within the capacity: no allocation
    }
}

void LabDelay::updateLoopGain() noexcept
{
    // A line's input takes its own feedback plus the other line's cross feedback: the larger sum bounds the
    // loop gain. Above maxLoopGain all three shrink together, below it they pass unchanged.
    const double sum = (feedback + std::max(crossLeftToRight, crossRightToLeft)) * filterPeak;
    // Feedback 0.8 with cross feedbacks 0.4 and 0.2 and a filter peak of 2 gives (0.8 + 0.4) * 2 =
    // 2.4. Above the limit, the scaled sum comes to exactly maxLoopGain; the division is reached
    // only then, so a zero sum is harmless.
    const double scale = sum > maxLoopGain ? maxLoopGain / sum : 1.0;
    loopFeedback = scale * feedback;
    loopCrossLeftToRight = scale * crossLeftToRight;
    loopCrossRightToLeft = scale * crossRightToLeft;
}

void LabDelay::updateTail()
{
    const double rate = getSampleRate();
    const double delayMs = std::max(0.0, double(lines[0].getDelaySamples()) / rate * 1000.0);
    // Uses the largest single gain as set, before updateLoopGain() scales it. The 0.99 makes the
    // level fall even at a gain of 1.
    const double r = 0.99 * std::max({ crossRightToLeft, crossLeftToRight, feedback });
    double level = wetLevel;
    double repeats = 1.0;
    // Counts the repeats until the level is down to a millionth. Wet level 1 and feedback 0.5 give
    // r = 0.495 and 20 rounds, so repeats ends at 21 unless the time limit stops it sooner. The
    // last condition bounds the loop when the delay is so short that the time limit is hardly
    // approached.
    while (level > 0.000001 && repeats * delayMs * 4.0 < maximumTailMs && repeats < maximumTailMs)
    {
        level *= r;
        repeats += 1.0;
    }
    tailMs = std::min(maximumTailMs, repeats * delayMs * 4.0);
    startTransition(float(tailMs), Bypassed, false);
}

//==============================================================================
void LabDelay::onSampleRateChanged(float newRate)
{
    // The base comes first because reserveLines() and applyDelay() ask getSampleRate() for the new
    // rate.
    BaseMultichannelDelayEffect<double, 2, DelayLine>::onSampleRateChanged(newRate);
    reserveLines();
    for (auto& f : filters)
        f.setSampleRate(newRate);
    loopFilters.setSampleRate(newRate);
    // loopFilters has just published a peak for the new rate. Setting the flag makes
    // applyPendingParameters() fetch it even when the queue is empty.
    filtersChanged = true;
    sidechainFilter.setSampleRate(newRate);
    for (int s = 0; s < 2; ++s)
    {
        pitchOscillators[std::size_t(s)].setSampleRate(newRate);
        modulators[std::size_t(s)].setSampleRate(newRate);
        flutters[std::size_t(s)].setSampleRate(newRate);
    }
    ducker.setSampleRate(newRate);
    applyPendingParameters();
    // Flutter depth and both delays are held in samples, so the stored settings are converted
    // again at the new rate.
    applyParameter(flutterDepthParameter, applied[flutterDepthParameter]);
    applyDelay(0);
    applyDelay(1);
    feedbackProcessor.setSampleRate(newRate);
}

void LabDelay::onMaximumBlockSizeChanged(int newSize)
{
    feedbackProcessor.setMaximumBlockSize(newSize);
}

void LabDelay::onReset()
{
    BaseMultichannelDelayEffect<double, 2, DelayLine>::onReset();
    for (auto& f : filters)
        f.reset();
    sidechainFilter.reset();
    // Clears the state of both sides, including reverse lines that are not in use, so old sound
    // cannot return when the mode is switched. Parameter values stay as they are.
    for (std::size_t s = 0; s < 2; ++s)
    {
        pitchOscillators[s].resetPhase();
        reverseLines[s].clear();
        modulators[s].reset();
        modulators[s].getSmoothingFilter().reset();
        flutters[s].resetPhase();
    }
    ducker.reset();
    feedbackProcessor.reset();
}

void LabDelay::onTempoChanged(float bpm) noexcept
{
    // Without sync the lengths come from milliseconds, which the tempo does not affect.
    if (tempoSync)
    {
        applyDelay(0);
        applyDelay(1);
    }
    feedbackProcessor.setTempo(bpm);
}

//==============================================================================
double LabDelay::feedbackSample(int side) const noexcept
{
    const auto* line = active[std::size_t(side)];
    // A reverse line is read through readDelayed() instead of output(), so the pointer is compared
    // to find out which kind is active.
    if (line == &reverseLines[std::size_t(side)])
        return reverseLines[std::size_t(side)].readDelayed();
    return line->output();
}

double LabDelay::lineSample(int side, double input) noexcept
{
    const auto s = std::size_t(side);
    // Clipper first, then Peak2, Peak1, LPF and HPF, the section order that loopFilters shadows.
    // The result is written to the line, so every repeat goes through the whole chain again.
    double u = clippers[s].process(input);
    u = filter(peak2, side).processSample(u);
    u = filter(peak1, side).processSample(u);
    u = filter(lpf, side).processSample(u);
    u = filter(hpf, side).processSample(u);
    u = modulators[s].processSample(u);

    auto& line = *active[s];
    line.processSample(u);
    // The smoothed oscillator, scaled by the depth, gives an offset in samples of the excursion
    // worked out in reserveLines().
    const double m = filter(pitchSmoothing, side).processSample(pitchOscillators[s].nextValue()) * pitchDepth *
                     double(maximumExcursion);
    // Only the returned tap moves; feedbackSample() reads the line without this offset, so pitch
    // modulation and flutter do not build up from repeat to repeat. A delay of 22050 with m = 100
    // and a flutter of 12 is read at 21938.
    const double d = double(line.getDelaySamples()) - m - flutters[s].nextValue();
    // A tap closer than one sample falls back to the line's plain output.
    return d < 1.0 ? line.output() : line.tapFractional(d);
}

void LabDelay::renderMono(const double* in, double* out, int numSamples) noexcept
{
    applyPendingParameters();
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = in[i];
        // Only the left line runs in mono. The zero on the right fills the second channel of the
        // feedback processor, and cross feedback and spread play no part.
        double fbL = feedbackSample(0), fbR = 0.0;
        DummyFeedbackProcessor::processSample(fbL, fbR);
        const double y = lineSample(0, fbL * loopFeedback + x);
        (void)pitchOscillators[1].nextValue(); // keeps the right oscillator aligned
        double gain = 1.0;
        const double ducked = ducker.processSampleSidechain(sidechainFilter.processSample(x), y, gain);
        out[i] = ducked * wetLevel + x * dryLevel;
    }
}

void LabDelay::renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    applyPendingParameters();
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = in[i];
        // Both feedback values are taken before either line is written, so the right side does not
        // see a left line that is already one sample ahead.
        double fbL = feedbackSample(0), fbR = feedbackSample(1);
        DummyFeedbackProcessor::processSample(fbL, fbR);
        const double yL = lineSample(0, x + loopFeedback * fbL + loopCrossRightToLeft * fbR);
        // In ping-pong mode routing is 0, and the right line then receives only its own feedback
        // and what crosses over from the left.
        const double yR = lineSample(1, routing * x + loopFeedback * fbR + loopCrossLeftToRight * fbL);
        double gain = 1.0;
        const double l = ducker.processSampleSidechain(sidechainFilter.processSample(x), yL, gain);
        // The right side reuses the gain the ducker reported for the left, so both are ducked
        // alike and the stereo image does not shift.
        const double r = yR * gain;
        // Spread scales the difference between the sides: l = 1 and r = 0 at spread 0.5 give mid
        // 0.5 and side 0.25, so 0.75 and 0.25. Spread 1 leaves the sides unchanged and 0 makes the
        // wet signal mono.
        const double mid = (l + r) * 0.5, side = (l - r) * spread * 0.5;
        outL[i] = (mid + side) * wetLevel + x * dryLevel;
        outR[i] = (mid - side) * wetLevel + x * dryLevel;
    }
}

void LabDelay::renderStereo(const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    applyPendingParameters();
    for (int i = 0; i < numSamples; ++i)
    {
        // With routing 0 the right input is added to the left, so ping-pong starts from the sum of
        // both channels. Both inputs are read before any output is written, so the buffers may be
        // the same.
        const double iL = inL[i] + (1.0 - routing) * inR[i];
        const double iR = routing * inR[i];
        double fbL = feedbackSample(0), fbR = feedbackSample(1);
        DummyFeedbackProcessor::processSample(fbL, fbR);
        const double yL = lineSample(0, iL + loopFeedback * fbL + loopCrossRightToLeft * fbR);
        const double yR = lineSample(1, routing * iR + loopFeedback * fbR + loopCrossLeftToRight * fbL);
        double gain = 1.0;
        // The louder side drives the ducker, so a signal on one channel alone still ducks both.
        const double sidechain = sidechainFilter.processSample(std::max(std::abs(iL), std::abs(iR)));
        const double l = ducker.processSampleSidechain(sidechain, yL, gain);
        const double r = yR * gain;
        const double mid = (l + r) * 0.5, side = (l - r) * spread * 0.5;
        outL[i] = (mid + side) * wetLevel + iL * dryLevel;
        outR[i] = (mid - side) * wetLevel + iR * dryLevel;
    }
}

} // namespace Ferrox
