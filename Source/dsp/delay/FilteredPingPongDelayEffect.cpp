/*
 * Runs two delay lines whose heard signal is read at an LFO-swung position and filtered. Parameter
 * callbacks retune the filters and LFOs and store pointers to the block routines that the stereo
 * render entries call. Every render entry first finishes pending ring zeroing, then works in
 * chunks: LFO values go into a stack array, each sample is written to its line, and delayedOutput
 * reads it back. Resets, bypassed blocks, copies and renders share clearedUpTo and clean, which
 * record how far the rings are zeroed and whether a later reset can skip that work.
 */
#include "dsp/delay/FilteredPingPongDelayEffect.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Ferrox
{
namespace
{
// Passed to the VicanekFilter constructor as plain ints, so the values have to agree with the
// numbering that class uses.
enum FilterKind
{
    lowPassKind = 0,
    highPassKind = 1
};

// Q 1/sqrt(2), as sqrt(2) x 0.5 in single precision.
const float butterworthQ = std::sqrt(2.0f) * 0.5f;

// Only a starting rate for building the filters; the effect's constructor sets the real one
// straight afterwards.
constexpr float constructionRate = 44100.0f;
// One fewer than the oscillator offers: noise, waveform 5, cannot be chosen through the parameter.
constexpr int numWaveforms = 5;

VicanekFilter<double> makeFilter(int kind)
{
    return VicanekFilter<double>(kind, 1000.0f, butterworthQ, 0.0f, 0.0f, constructionRate);
}

// Rounds up to whole samples, so a short positive time still gives a swing of at least one. With
// the default range for a 1000 ms maximum, 0.2 ms at 44100 Hz is 8.82 samples and becomes 9.
int modulationRangeSamples(double ms, float sampleRate) noexcept
{
    const float samples = std::ceil(static_cast<float>(ms) * sampleRate / 1000.0f);
    // Converting a float outside the int range is undefined, so the limits are tested first;
    // 2147483648 is 2^31, the first value that no longer fits. A NaN fails both comparisons and
    // also gives 0.
    return samples > 0.0f && samples < 2147483648.0f ? static_cast<int>(samples) : 0;
}
} // namespace

template <typename T, template <typename> class Line>
FilteredPingPongDelayEffect<T, Line>::FilteredPingPongDelayEffect(const String& name, double minimumDelayMs,
                                                                  double maximumDelayMs_, float sampleRate,
                                                                  typename Base::TempoSync tempoSync)
    : Base(name, numParameters, minimumDelayMs, maximumDelayMs_, sampleRate, tempoSync)
    , highPassLeft(makeFilter(highPassKind))
    , highPassRight(makeFilter(highPassKind))
    , lowPassLeft(makeFilter(lowPassKind))
    , lowPassRight(makeFilter(lowPassKind))
    , lfoLeft(Oscillator<double>::sine, 1.0, sampleRate, 0.5, 0.5, 0.0)
    , lfoRight(Oscillator<double>::sine, 1.0, sampleRate, 0.5, 0.5, 0.0)
    , modulationRangeMs(maximumDelayMs_ / 5000.0)
{
    // makeFilter built these at the construction rate, so their coefficients have to move to the
    // real rate before audio runs.
    for (auto* filter : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        filter->setSampleRate(sampleRate);

    updateModulationRange();

    // The defaults are positions in the range, not units: 0 puts the high-pass at 10 Hz and 1 puts
    // the low-pass at 22000 Hz, so both filters start at their widest.
    this->addParameter(hpfFrequencyParameter, "HPF Frequency", 0.0f,
                       ParameterRange { 10.0f, 10000.0f, ParameterRange::SlowStart, 9.0f });
    this->addParameter(lpfFrequencyParameter, "LPF Frequency", 1.0f,
                       ParameterRange { 500.0f, 22000.0f, ParameterRange::SlowStart, 9.0f });
    this->addParameter(pingPongParameter, "Ping Pong", 1.0f, ParameterRange { 0.0f, 1.0f });
    this->addParameter(modulationRateParameter, "Modulation Rate", 0.0f, ParameterRange { 0.1f, 10.0f });
    this->addParameter(modulationDepthParameter, "Modulation Depth", 0.0f, ParameterRange { 0.0f, 1.0f });
    this->addParameter(modulationTypeParameter, "Modulation Type", 0.0f, ParameterRange { 0.0f, 1.0f });
    // Comes after all the parameters are added. During construction a virtual call resolves to
    // this class's override, not to that of a class derived from it.
    this->notifyAll();
}

template <typename T, template <typename> class Line>
FilteredPingPongDelayEffect<T, Line>::~FilteredPingPongDelayEffect() = default;

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::setModulationRate(double hz) noexcept
{
    // Changes only the phase increment. The phase runs on from where it is, so a rate change
    // causes no jump in the read position.
    lfoLeft.setFrequency(hz);
    lfoRight.setFrequency(hz);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::setModulationRangeMs(double ms) noexcept
{
    modulationRangeMs = ms;
    updateModulationRange();
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::updateModulationRange() noexcept
{
    // Recomputed from the time rather than scaled from the previous range, so that rate changes back and
    // forth do not let truncation shrink it.
    modulationRange = modulationRangeSamples(modulationRangeMs, this->getSampleRate());
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onParameterValueChanged(int index, float value)
{
    // The value passed in is the 0 to 1 position. Cases that need Hz or depth read the converted
    // value back by index, while the switch and the waveform choice work on the position itself.
    switch (index)
    {
        case hpfFrequencyParameter:
        {
            const float hz = this->getParameterValueInUnits(index);
            highPassLeft.setFrequency(hz);
            highPassRight.setFrequency(hz);
            break;
        }
        case lpfFrequencyParameter:
        {
            const float hz = this->getParameterValueInUnits(index);
            lowPassLeft.setFrequency(hz);
            lowPassRight.setFrequency(hz);
            break;
        }
        case pingPongParameter:
            pingPong = value >= 0.5f;
            // Both pointers change together with pingPong, so mono and stereo input follow the
            // same routing and the sample loop needs no test of the mode.
            monoToStereoRoutine = pingPong ? &FilteredPingPongDelayEffect::monoToStereoPingPong
                                           : &FilteredPingPongDelayEffect::monoToStereoDual;
            stereoRoutine =
                pingPong ? &FilteredPingPongDelayEffect::stereoPingPong : &FilteredPingPongDelayEffect::stereoDual;
            break;
        case modulationRateParameter:
            setModulationRate(static_cast<double>(this->getParameterValueInUnits(index)));
            break;
        case modulationDepthParameter:
            modulationDepth = static_cast<double>(this->getParameterValueInUnits(index));
            break;
        case modulationTypeParameter:
        {
            // The position is cut into five equal steps: 0.5 gives 2.5 and so waveform 2, the
            // rising saw. At exactly 1.0 the product is 5, which the clamp brings back to 4, the
            // triangle.
            const int waveform =
                std::clamp(static_cast<int>(static_cast<float>(numWaveforms) * value), 0, numWaveforms - 1);
            for (auto* lfo : { &lfoLeft, &lfoRight })
            {
                lfo->setWaveform(waveform);
                // Has to follow setWaveform, because the start phase depends on the waveform: 0.75
                // for the LFO's sine, 0 for the others. Restarting both LFOs also puts left and
                // right back in step.
                lfo->resetPhase();
            }
            break;
        }
        default:
            // Indices below 8 belong to the base and are handled there.
            Base::onParameterValueChanged(index, value);
            break;
    }
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onSampleRateChanged(float newRate)
{
    Base::onSampleRateChanged(newRate);
    // Makes the next reset zero the rings again instead of merely restarting the lines.
    clean = false;

    for (auto* filter : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        filter->setSampleRate(newRate);

    lfoLeft.setSampleRate(newRate);
    lfoRight.setSampleRate(newRate);
    // Reads the rate through getSampleRate() rather than newRate, so the base must already report
    // the new rate at this point.
    updateModulationRange();
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onReset()
{
    // The rings are sized for the longest synchronised delay, megabytes each: zeroing them at once as the
    // effect is switched off would make one long block.
    if (clearLater || this->getProcessingState() == AudioProcessor::Bypassed)
    {
        // The lines restart now, but their old samples stay in the rings. Index 0 marks everything
        // as still to be zeroed, which continueClearing does from bypassed blocks or before the
        // next render.
        for (auto& line : this->lines)
            line.restart();
        clearedUpTo = 0;
    }
    else if (clean && clearedUpTo < 0)
    {
        // The rings hold only zeros and no zeroing is pending, so restarting the lines is enough.
        for (auto& line : this->lines)
            line.restart();
    }
    else
    {
        // The full clear covers the whole rings, so it also replaces a deferred clear that was
        // only partly done.
        Base::onReset();
        clearedUpTo = -1;
        clean = true;
    }

    // Filter memory and LFO phases are small and are reset at once on every path, even when the
    // rings are left for later.
    for (auto* filter : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        filter->reset();

    lfoLeft.resetPhase();
    lfoRight.resetPhase();
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onStateChanging(int newState, bool force) noexcept
{
    // A reset here comes as the effect is switched off.
    clearLater = newState == AudioProcessor::Bypassed;
    // The flag covers a reset made inside this call, where getProcessingState() might not yet
    // report the bypassed state. It is dropped on return, so later resets are judged by the state
    // alone.
    Base::onStateChanging(newState, force);
    clearLater = false;
}

// The test for this class comes first, since such an object would also pass the test for Base. A
// plain Base has no zeroing progress to take over, hence -1; for an unrelated component this
// object's own progress stands.
template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onCopyStateFrom(const AudioComponent& other)
{
    Base::onCopyStateFrom(other);
    clean = false;
    // The copied rings hold the source's samples, cleared as far as the source's were.
    if (auto* source = dynamic_cast<const FilteredPingPongDelayEffect*>(&other))
        clearedUpTo = source->clearedUpTo;
    else if (dynamic_cast<const Base*>(&other) != nullptr)
        clearedUpTo = -1;
}

// Follows the same rule as onCopyStateFrom: samples and zeroing progress must travel together, or
// a half-cleared ring would be taken for a finished one and its old echoes heard.
template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onCopyBuffersFrom(const AudioComponent& other)
{
    Base::onCopyBuffersFrom(other);
    clean = false;
    // The copied rings hold the source's samples, cleared as far as the source's were.
    if (auto* source = dynamic_cast<const FilteredPingPongDelayEffect*>(&other))
        clearedUpTo = source->clearedUpTo;
    else if (dynamic_cast<const Base*>(&other) != nullptr)
        clearedUpTo = -1;
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::continueClearing(int count) noexcept
{
    // With nothing pending this is a single comparison, cheap enough to run in every block.
    if (clearedUpTo < 0)
        return;

    int end = clearedUpTo;
    bool done = true;
    // One index serves all lines: each is zeroed from the same start and the last line's end is
    // kept, which relies on rings of equal length. With 100000 samples and a count of 32768, the
    // parts start at 0, 32768, 65536 and 98304, and the fourth call finishes.
    for (auto& line : this->lines)
    {
        end = line.clearPart(clearedUpTo, count < 0 ? line.getLength() : count);
        done = done && end >= line.getLength();
    }
    clearedUpTo = done ? -1 : end;
    // Finished zeroing counts as clean, so another reset while still bypassed finds nothing left
    // to zero in rings that no render has touched.
    clean = done;
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::bypassMono(const double* in, double* out, int numSamples) noexcept
{
    Base::bypassMono(in, out, numSamples);
    // The amount is fixed per block whatever numSamples is, so the extra cost of a bypassed block
    // is bounded.
    continueClearing(clearingPerBlock);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::bypassMonoToStereoAlternate(const double* in, double* outL, double* outR,
                                                                       int numSamples) noexcept
{
    Base::bypassMonoToStereoAlternate(in, outL, outR, numSamples);
    continueClearing(clearingPerBlock);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::bypassMonoToStereo(const double* in, double* outL, double* outR,
                                                              int numSamples) noexcept
{
    Base::bypassMonoToStereo(in, outL, outR, numSamples);
    continueClearing(clearingPerBlock);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::bypassStereo(const double* inL, const double* inR, double* outL,
                                                        double* outR, int numSamples) noexcept
{
    Base::bypassStereo(inL, inR, outL, outR, numSamples);
    continueClearing(clearingPerBlock);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::bypassStereoAlternate(const double* inL, const double* inR, double* outL,
                                                                 double* outR, int numSamples) noexcept
{
    Base::bypassStereoAlternate(inL, inR, outL, outR, numSamples);
    // Each bypass entry needs this call. In a layout without it the zeroing would stand still, and
    // the next render would have to do all of it in one block.
    continueClearing(clearingPerBlock);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::nextModulation(LFO<double>& lfo, double* values, int numSamples) noexcept
{
    // At depth 0 the swing is 0 for any LFO value, so only the phase needs to move on.
    if (modulationDepth * static_cast<double>(modulationRange) == 0.0)
    {
        // Leaves the phase where nextValues would have left it, so turning the depth up later
        // joins an LFO that has kept running.
        lfo.skipValues(numSamples);
        std::fill_n(values, numSamples, 0.0);
    }
    else
        lfo.nextValues(values, numSamples);
}

template <typename T, template <typename> class Line>
T FilteredPingPongDelayEffect<T, Line>::delayedOutput(int channel, double m) noexcept
{
    auto& line = this->lines[static_cast<std::size_t>(channel)];
    // The swing only shortens the delay, as m runs from 0 to 1. A delay of 22050 samples with
    // range 9, depth 0.5 and m = 1 is read at 22045.5. A delay of 4 with depth 1 and m = 0.5 gives
    // -0.5, so the line's plain output is used instead.
    const double position =
        static_cast<double>(line.getDelaySamples()) - m * modulationDepth * static_cast<double>(modulationRange);
    // The lines are of type Line exactly, so the qualified call reads them as the virtual one would.
    const double wet = position > 0.0 ? static_cast<double>(line.Line<T>::tapFractional(static_cast<T>(position)))
                                      : static_cast<double>(line.output());
    // Each channel keeps its own filter pair because the filters carry state from sample to
    // sample; call this once per channel and sample.
    auto& lowPass = channel == 0 ? lowPassLeft : lowPassRight;
    auto& highPass = channel == 0 ? highPassLeft : highPassRight;
    return static_cast<T>(highPass.processSample(lowPass.processSample(wet)));
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::renderMono(const T* in, T* out, int numSamples) noexcept
{
    // Must precede the first read, or samples from before the reset would still come out of the
    // part not yet zeroed.
    finishClearing();
    auto& line = this->lines[0];
    const T fb = static_cast<T>(this->feedback);
    const T wet = static_cast<T>(this->wetLevel);
    const T dry = static_cast<T>(this->dryLevel);
    std::array<double, modulationChunk> m;

    for (int start = 0; start < numSamples; start += modulationChunk)
    {
        // The last chunk may be short: 100 samples run as 64 and then 36.
        const int n = std::min(modulationChunk, numSamples - start);
        nextModulation(lfoLeft, m.data(), n);

        for (int j = 0; j < n; ++j)
        {
            const int i = start + j;
            // Copied before out[i] is written, so input and output may be the same buffer.
            const T x = in[i];
            (void)line.Line<T>::processSample(x + fb * line.Line<T>::feedbackOutput());
            out[i] = wet * delayedOutput(0, m[std::size_t(j)]) + dry * x;
        }
    }
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::renderMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
{
    // Done here once for both routings; the routines behind the pointer do not check for pending
    // zeroing themselves.
    finishClearing();
    (this->*monoToStereoRoutine)(in, outL, outR, numSamples);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::renderStereo(const T* inL, const T* inR, T* outL, T* outR,
                                                        int numSamples) noexcept
{
    finishClearing();
    (this->*stereoRoutine)(inL, inR, outL, outR, numSamples);
}

// The routing is a template argument, so the choice between own and crossed feedback is settled at
// compile time, not in the sample loop.
template <typename T, template <typename> class Line>
template <bool crossed>
void FilteredPingPongDelayEffect<T, Line>::renderTwoLines(const T* inL, const T* inR, T rightInputGain, T* outL,
                                                          T* outR, int numSamples) noexcept
{
    auto& left = this->lines[0];
    auto& right = this->lines[1];
    const T fb = static_cast<T>(this->feedback);
    const T wet = static_cast<T>(this->wetLevel);
    const T dry = static_cast<T>(this->dryLevel);

    std::array<double, modulationChunk> mL, mR;

    for (int start = 0; start < numSamples; start += modulationChunk)
    {
        const int n = std::min(modulationChunk, numSamples - start);
        nextModulation(lfoLeft, mL.data(), n);
        nextModulation(lfoRight, mR.data(), n);

        for (int j = 0; j < n; ++j)
        {
            const int i = start + j;
            const T xL = inL[i];
            const T xR = inR[i];
            // Both feedback values are taken before either line advances. Read after the left line
            // had moved on, f0 would belong to the next sample and the two crossings would differ
            // in length.
            const T f0 = left.Line<T>::feedbackOutput();
            const T f1 = right.Line<T>::feedbackOutput();
            (void)left.Line<T>::processSample(xL + fb * (crossed ? f1 : f0));
            (void)right.Line<T>::processSample(rightInputGain * xR + fb * (crossed ? f0 : f1));
            outL[i] = wet * delayedOutput(0, mL[std::size_t(j)]) + dry * xL;
            // The dry part uses xR without rightInputGain, so mono ping-pong still has the direct
            // signal on both sides although the right line takes no input.
            outR[i] = wet * delayedOutput(1, mR[std::size_t(j)]) + dry * xR;
        }
    }
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::monoToStereoDual(const T* in, T* outL, T* outR, int numSamples) noexcept
{
    renderTwoLines<false>(in, in, T(1), outL, outR, numSamples);
}

// With feedback 0.5 and delay D, an impulse of 1 leaves the left line at D with 1, the right at 2D
// with 0.5 and the left again at 3D with 0.25, before filtering and wet level.
template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::monoToStereoPingPong(const T* in, T* outL, T* outR, int numSamples) noexcept
{
    // Only the left line takes the input; the echoes cross to the right one.
    renderTwoLines<true>(in, in, T(0), outL, outR, numSamples);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::stereoDual(const T* inL, const T* inR, T* outL, T* outR,
                                                      int numSamples) noexcept
{
    renderTwoLines<false>(inL, inR, T(1), outL, outR, numSamples);
}

// Each input is first heard from its own side and crosses over from the second echo on.
template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::stereoPingPong(const T* inL, const T* inR, T* outL, T* outR,
                                                          int numSamples) noexcept
{
    renderTwoLines<true>(inL, inR, T(1), outL, outR, numSamples);
}

// The member definitions are in this source file and the header declares this instantiation
// extern, so another sample type or line class needs its own line here to link.
template class FilteredPingPongDelayEffect<double, DelayLine>;

} // namespace Ferrox
