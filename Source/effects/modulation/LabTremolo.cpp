/*
 * Runs a two-voice tremolo whose voices feed back into themselves, inside an oversampler that a
 * thin outer processor drives. The outer processor hands parameter values to the core, which
 * queues them and applies them at the start of its next block, before the phases are locked to the
 * host position and samples are rendered. Per sample, the input is low-pass filtered, joined by
 * the voice's clipped, scaled and filtered last output, delayed, multiplied by the LFO and then
 * mixed with the dry signal. The feedback gain is derived from the feedback knobs and the peak of
 * the in-loop filters, so a change to either marks it for recomputation.
 */
#include "effects/modulation/LabTremolo.h"

#include "effects/EffectParameterTables.h"
#include "effects/modulation/TempoDivisions.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
using effects::choice;
using effects::curve9;
using effects::linear;

// The core's members are built at this rate and moved to the real one in the constructor body.
constexpr float constructionRate = 44100.0f;
constexpr float onThreshold = 0.5f;
constexpr float butterworthQ = 0.70710677f;
constexpr int inputLowPassOrder = 8;
constexpr float inputLowPassHz = 12000.0f;
constexpr double minimumSmoothingHz = 0.000001;

// Filter type choices, in knob order: high-pass, low shelf, peak, high shelf, low-pass.
constexpr int filterTypes[] = { 1, 8, 4, 7, 0 };
// These are type codes passed straight to setType(), not knob positions: high-pass, peak and
// low-pass for filters 1, 2 and 3.
constexpr int initialFilterTypes[] = { 1, 4, 0 };

// Rows are registered by position, so their order must match ParameterIndex. The last column is a
// normalised default, not a value in units: the filter frequencies start at 0.0, which lies
// outside their 1 to 24000 range.
constexpr effects::TableParameter parameterSpecs[LabTremolo::numParameters] = {
    { "Status", 0.0f, 1.0f, false, 1.0f },
    { "A Waveform", 0.0f, 1.0f, false, 0.9f },
    { "A Phase", 0.0f, 1.0f, false, 0.0f },
    { "A Depth", 0.0f, 1.0f, false, 0.1f },
    { "A Rate", 0.01f, 100.0f, true, 0.01f },
    { "A Feedback", -1.0f, 1.0f, false, 0.5f },
    { "A Tempo", 0.0f, 1.0f, false, 0.5f },
    { "A LFO Smoothing", 0.1f, 1000.0f, false, 1.0f },
    { "B Waveform", 0.0f, 1.0f, false, 0.9f },
    { "B Phase", 0.0f, 1.0f, false, 0.5f },
    { "B Depth", 0.0f, 1.0f, false, 0.1f },
    { "B Rate", 0.01f, 100.0f, true, 0.01f },
    { "B Feedback", -1.0f, 1.0f, false, 0.5f },
    { "B Tempo", 0.0f, 1.0f, false, 0.5f },
    { "B LFO Smoothing", 0.1f, 1000.0f, false, 1.0f },
    { "Spread", 0.0f, 2.0f, false, 0.5f },
    { "Host Sync", 0.0f, 1.0f, false, 0.0f },
    { "Dry", 0.0f, 1.0f, false, 1.0f },
    { "Wet", 0.0f, 1.0f, false, 0.5f },
    { "Clipper Drive", 0.1f, 20.0f, false, 0.5f },
    { "Clipper Knee", 0.0f, 1.0f, false, 0.75f },
    { "Filter 1 Type", 0.0f, 1.0f, false, 0.0f },
    { "Filter 1 Gain", -12.0f, 12.0f, false, 0.5f },
    { "Filter 1 Q", 0.1f, 20.0f, true, 0.25f },
    { "Filter 1 Freq", 1.0f, 24000.0f, true, 0.0f },
    { "Filter 2 Type", 0.0f, 1.0f, false, 0.5f },
    { "Filter 2 Gain", -12.0f, 12.0f, false, 0.5f },
    { "Filter 2 Q", 0.1f, 20.0f, true, 0.25f },
    { "Filter 2 Freq", 1.0f, 24000.0f, true, 0.0f },
    { "Filter 3 Type", 0.0f, 1.0f, false, 1.0f },
    { "Filter 3 Gain", -12.0f, 12.0f, false, 0.5f },
    { "Filter 3 Q", 0.1f, 20.0f, true, 0.25f },
    { "Filter 3 Freq", 1.0f, 24000.0f, true, 0.0f },
    { "Swap Outputs", 0.0f, 1.0f, false, 0.0f },
};

// One setting of an in-loop filter: 0 type, 1 gain, 2 Q, 3 frequency.
void applyFilterSetting(VicanekFilter<double>& filter, int setting, float x, double p) noexcept
{
    // The type is chosen from the normalised x, while the other settings take p, the same value
    // converted to units. The audio filters and their shadow in loopFilters both go through here,
    // which keeps their settings identical.
    switch (setting)
    {
        case 0:
            filter.setType(filterTypes[choice(x, 5)]);
            break;
        case 1:
            filter.setGainDecibels(float(p));
            break;
        case 2:
            filter.setQ(float(p));
            break;
        default:
            filter.setFrequency(float(p));
            break;
    }
}

void addParameters(ProgrammableComponent& component)
{
    for (int i = 0; i < LabTremolo::numParameters; ++i)
    {
        const auto& entry = parameterSpecs[i];
        component.addParameter(i, entry.name, entry.defaultValue, entry.range());
    }
}
} // namespace

//==============================================================================
LabTremolo::LabTremoloCore::LabTremoloCore(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 2, 2, sampleRate)
    , modulators { AmplitudeModulator(0, 1.0, 0.5, constructionRate),
                   AmplitudeModulator(0, 1.0, 0.5, constructionRate) }
    , clipper(RationalClipper::make(0.75, 0.75, 1.0, -1.0, 1.0, 1.0))
    , filters { VicanekFilter<double>(constructionRate), VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate), VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate), VicanekFilter<double>(constructionRate) }
    , loopFilters(constructionRate)
    , oneSampleDelays { DelayLine<double>(1, constructionRate), DelayLine<double>(1, constructionRate) }
    , inputLowPasses { ButterworthCascade<double>(inputLowPassOrder, 0, inputLowPassHz, constructionRate),
                       ButterworthCascade<double>(inputLowPassOrder, 0, inputLowPassHz, constructionRate) }
{
    // Amplitude 0.25 around offset 0.75 is what the depth parameter gives at 0.5. The voices start
    // half a cycle apart.
    for (int v = 0; v < 2; ++v)
    {
        auto& oscillator = modulators[std::size_t(v)].getOscillator();
        oscillator.setAmplitude(0.25);
        oscillator.setOffset(0.75);
        modulators[std::size_t(v)].setPhaseOffset(v == 0 ? 0.0 : 0.5);
    }
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 2; ++c)
        {
            getFilter(f, c).setQ(butterworthQ);
            getFilter(f, c).setType(initialFilterTypes[f]);
        }
    // Sections are stored in processing order, so filter f sits at 2 - f: section 0 is Filter 3,
    // the first one the feedback meets.
    for (int f = 0; f < 3; ++f)
    {
        loopFilters.getSection(2 - f).setQ(butterworthQ);
        loopFilters.getSection(2 - f).setType(initialFilterTypes[f]);
    }
    // The peak has to be current before onSampleRateChanged() or applyPendingParameters() reads it
    // through updateLoopGain().
    loopFilters.update();

    if (sampleRate != constructionRate)
        onSampleRateChanged(sampleRate);

    // The parameters must exist before they are notified. Applying the queue here lets posted
    // values take effect before the first block.
    addParameters(*this);
    notifyAll();
    applyPendingParameters();
}

LabTremolo::LabTremoloCore::~LabTremoloCore() = default;

void LabTremolo::LabTremoloCore::onParameterValueChanged(int index, float value)
{
    // The status bypasses the queue and acts at once; the other valid indices are posted for the
    // audio thread.
    if (index == statusParameter)
        setProcessingState(value >= onThreshold ? Active : Bypassed);
    else if (index > statusParameter && index < numParameters)
    {
        if (index >= firstFilterParameter && index < swapOutputsParameter)
        {
            // Filters occupy four consecutive indices each. Index 26 gives (26 - 21) / 4 = 1 and 5
            // % 4 = 1, the gain of the second filter, held in section 1; index 32 gives f = 2 and
            // setting 3, the frequency of the third, held in section 0.
            const int f = (index - firstFilterParameter) / 4;
            const double p = double(getParameterRange(index).fromNormalised(value));
            applyFilterSetting(loopFilters.getSection(2 - f), (index - firstFilterParameter) % 4, value, p);
            loopFilters.update(); // before the post: the audio thread reads it when it applies the change
        }
        pending.post(index, value);
    }
}

// Feedback and filter changes only raise loopGainChanged, so the gains are recomputed once after
// the queue is drained, however many such changes it held.
void LabTremolo::LabTremoloCore::applyPendingParameters() noexcept
{
    pending.applyPending([this](int index, float value) { applyParameter(index, value); });
    if (loopGainChanged)
        updateLoopGain();
}

// Scales a voice's feedback down when its magnitude times the filters' peak exceeds maxLoopGain,
// and keeps its sign. With feedback -1 and peak 2 the gain is 2, so the result is -1 * (0.95 / 2)
// = -0.475; feedback 0.4 gives 0.8 and passes unchanged. Zero feedback takes the unchanged branch,
// so the division never sees a zero gain.
void LabTremolo::LabTremoloCore::updateLoopGain() noexcept
{
    loopGainChanged = false;
    // Both channels' filters take the same settings, which loopFilters shadows.
    const double peak = loopFilters.getPeak();
    for (std::size_t v = 0; v < 2; ++v)
    {
        const double gain = std::abs(feedbacks[v]) * peak;
        loopFeedbacks[v] = gain > maxLoopGain ? feedbacks[v] * (maxLoopGain / gain) : feedbacks[v];
    }
}

void LabTremolo::LabTremoloCore::applyParameter(int index, float x) noexcept
{
    // Stored before anything else because updateRate() reads the rate, tempo division and sync
    // inputs from here, not from the parameter that changed.
    applied[std::size_t(index)] = x;
    const double p = double(getParameterRange(index).fromNormalised(x));

    if (index >= firstVoiceAParameter && index < spreadParameter)
    {
        const int voice = index < firstVoiceBParameter ? 0 : 1;
        auto& modulator = modulators[std::size_t(voice)];
        auto& oscillator = modulator.getOscillator();
        // Both voices share one layout, so subtracting the voice's first index gives the setting:
        // index 11 is 11 - 8 = 3, the rate of voice B.
        switch (index - (voice == 0 ? firstVoiceAParameter : firstVoiceBParameter))
        {
            case voiceWaveform:
                oscillator.setWaveform(choice(x, 5));
                // A new waveform restarts this voice's LFO; the other voice keeps its phase.
                oscillator.resetPhase();
                break;
            case voicePhase:
                modulator.setPhaseOffset(p);
                // Voice A's phase re-aligns both voices; voice B's only shifts itself.
                if (voice == 0)
                    for (auto& m : modulators)
                        m.reset();
                break;
            case voiceDepth:
                // The sum of amplitude and offset stays 1, so for a waveform spanning -1 to 1 the
                // gain peaks at 1 at any depth. Depth 1 swings between 0 and 1, depth 0.1 between
                // 0.9 and 1, and depth 0 holds the gain at 1. The bound on the loop gain relies on
                // this ceiling.
                oscillator.setAmplitude(p / 2.0);
                oscillator.setOffset(1.0 - p / 2.0);
                break;
            // Either knob may be the inactive one; updateRate() picks the source according to
            // hostSync.
            case voiceRate:
            case voiceTempo:
                updateRate(voice);
                break;
            case voiceFeedback:
                // The raw value is kept apart from loopFeedbacks, so a later drop in the filter
                // peak can restore the full setting.
                feedbacks[std::size_t(voice)] = std::clamp(p, -1.0, 1.0);
                loopGainChanged = true;
                break;
            case voiceSmoothing:
            {
                auto& smoothing = modulator.getSmoothingFilter();
                // The limit follows the smoothing filter's own sample rate, so the cutoff never
                // passes half of it.
                const double nyquist = 0.5 * double(smoothing.getSampleRate());
                smoothing.setFrequency(float(std::clamp(p, minimumSmoothingHz, nyquist)));
                break;
            }
            default:
                break;
        }
        return;
    }

    if (index >= firstFilterParameter && index < swapOutputsParameter)
    {
        const int f = (index - firstFilterParameter) / 4;
        loopGainChanged = true;
        // Both channels must take the same setting, since a single peak from loopFilters bounds
        // the feedback of both voices.
        for (int c = 0; c < 2; ++c)
            applyFilterSetting(getFilter(f, c), (index - firstFilterParameter) % 4, x, p);
        return;
    }

    switch (index)
    {
        case spreadParameter:
            spread = p;
            break;
        case hostSyncParameter:
            // Switching sync changes where both rates come from, so both are derived again from
            // the stored values.
            hostSync = x >= onThreshold;
            updateRate(0);
            updateRate(1);
            break;
        case dryParameter:
            dry = double(x);
            break;
        case wetParameter:
            wet = double(x);
            break;
        case clipperDriveParameter:
            // The reciprocal keeps the product of the two gains at 1, so drive changes how hard
            // the signal meets the clipper rather than the loop's gain. The range starts at 0.1,
            // which keeps the reciprocal at 10 or below.
            clipper.inputGain = p;
            clipper.outputGain = 1.0 / p;
            clipper.updateThresholds();
            break;
        case clipperKneeParameter:
            clipper.setKnees(p, p);
            break;
        case swapOutputsParameter:
            swapOutputs = x >= onThreshold;
            break;
        default:
            break;
    }
}

// Derives the LFO frequency from the tempo division and current tempo when synchronised, otherwise
// from the rate knob. It runs again when any of these inputs changes.
void LabTremolo::LabTremoloCore::updateRate(int voice) noexcept
{
    const int first = voice == 0 ? firstVoiceAParameter : firstVoiceBParameter;
    double hz;
    if (hostSync)
        hz = double(float(TempoDivisions::rateHz(TempoDivisions::indexOf(applied[std::size_t(first + voiceTempo)]),
                                                 double(getTempo()))));
    else
        hz = double(getParameterRange(first + voiceRate).fromNormalised(applied[std::size_t(first + voiceRate)]));
    modulators[std::size_t(voice)].getOscillator().setFrequency(hz);
}

void LabTremolo::LabTremoloCore::onTempoChanged(float) noexcept
{
    if (hostSync)
    {
        updateRate(0);
        updateRate(1);
    }
}

void LabTremolo::LabTremoloCore::onSampleRateChanged(float newRate)
{
    for (auto& modulator : modulators)
        modulator.setSampleRate(newRate);
    for (auto& filter : filters)
        filter.setSampleRate(newRate);
    for (auto& lowPass : inputLowPasses)
        lowPass.setSampleRate(newRate);
    // The filters' response depends on the sample rate, so the shadow filters move to the new rate
    // before their peak is used to rescale the feedback.
    loopFilters.setSampleRate(newRate);
    updateLoopGain();
}

void LabTremolo::LabTremoloCore::onReset()
{
    for (auto& modulator : modulators)
    {
        modulator.reset();
        modulator.getSmoothingFilter().reset();
    }
    for (auto& filter : filters)
        filter.reset();
    for (auto& lowPass : inputLowPasses)
        lowPass.reset();

    // A finite feedback signal rings on through the loop after a reset; a non-finite one would never leave it.
    for (std::size_t v = 0; v < 2; ++v)
        if (!std::isfinite(lastOutputs[v]) || !std::isfinite(oneSampleDelays[v].output()))
        {
            // Both are cleared together because each refills the other: the last output feeds the
            // delay, and the delay's output becomes the next last output.
            lastOutputs[v] = 0.0;
            oneSampleDelays[v].clear();
        }
}

// Sets both LFOs to the phase that matches the host position. On any early return they run on
// freely from where they are.
void LabTremolo::LabTremoloCore::lockToHostPosition() noexcept
{
    // The context is an untyped pointer and the cast is unchecked, so only a HostPosition may be
    // attached. Writing the tempo test as a negated comparison also rejects NaN.
    const auto* position = static_cast<const HostPosition*>(getExternalContext());
    if (!hostSync || position == nullptr || !(position->bpm > 0.0) || position->denominator <= 0)
        return;

    const double rate = double(getSampleRate());
    const double samplesPerQuarter = rate * 60.0 / position->bpm;
    // positionBeats counts beats of the time signature, not quarters. At 176400 Hz and 120 bpm a
    // quarter is 88200 samples, so a beat is 88200 / (8 * 0.25) = 44100 samples with denominator
    // 8.
    const double samplesPerBeat = samplesPerQuarter / (double(position->denominator) * 0.25);
    const double bar = std::trunc(double(position->numerator) * samplesPerQuarter);
    // Rejects a zero or negative numerator, which would leave fmod without a usable divisor, and a
    // position that is not finite.
    if (!(bar >= 1.0) || !std::isfinite(position->positionBeats))
        return;

    const double inBar = std::fmod(std::trunc(samplesPerBeat * position->positionBeats), bar);
    // fmod keeps the sign of its first argument, so positions before the host's zero come out
    // negative and are shifted up by one bar length.
    for (auto& modulator : modulators)
        modulator.getOscillator().setPhaseFromPosition(inBar < 0.0 ? inBar + bar : inBar);
}

// Advances one voice by one sample. The delay, filters, LFO and last output all move on, so call
// it once per voice and sample.
double LabTremolo::LabTremoloCore::voiceSample(int voice, double input) noexcept
{
    const auto v = std::size_t(voice);
    // The voice number doubles as the filter channel, so the two feedback loops share no filter
    // state.
    const int c = voice;
    double f = clipper.process(lastOutputs[v]) * loopFeedbacks[v];
    f = getFilter(2, c).processSample(f);
    f = getFilter(1, c).processSample(f);
    f = getFilter(0, c).processSample(f);
    const double delayed = oneSampleDelays[v].processSample(f + input);
    // The output is stored after the LFO multiplication, so what feeds back already carries the
    // tremolo.
    lastOutputs[v] = modulators[v].processSample(delayed);
    return lastOutputs[v];
}

void LabTremolo::LabTremoloCore::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // Parameters come first: they may turn sync on or restart an LFO, and the host position must
    // then have the last word on phase.
    applyPendingParameters();
    lockToHostPosition();
    auto& oscillatorB = modulators[1].getOscillator();
    for (int i = 0; i < numSamples; ++i)
    {
        const double a = inputLowPasses[0].processSample(in[i]);
        // Mono output uses voice A alone. Voice B's loop stands still and only its oscillator
        // advances; spread and swap have no effect here.
        const double sA = voiceSample(0, a);
        (void)oscillatorB.nextValue(); // keeps voice B aligned for the stereo forms
        out[i] = sA * wet + a * dry;
    }
}

void LabTremolo::LabTremoloCore::renderMonoToStereo(const double* in, double* outL, double* outR,
                                                    int numSamples) noexcept
{
    applyPendingParameters();
    lockToHostPosition();
    for (int i = 0; i < numSamples; ++i)
    {
        // One low-pass serves both voices and the dry signal, as they share a single input.
        const double a = inputLowPasses[0].processSample(in[i]);
        const double l = voiceSample(0, a) * wet;
        const double r = voiceSample(1, a) * wet;
        const double mid = (l + r) * 0.5;
        // Spread 1 returns l and r unchanged, 0 makes both sides equal, and 2 widens: l = 1 and r
        // = 0 give mid 0.5 and side 1, so 1.5 and -0.5.
        const double side = (l - r) * spread * 0.5;
        outL[i] = mid + side + a * dry;
        outR[i] = mid - side + a * dry;
    }
    // swap_ranges needs two buffers that do not overlap. The dry part is the same on both sides
    // here, so only the wet voices audibly change places.
    if (swapOutputs)
        std::swap_ranges(outL, outL + numSamples, outR);
}

void LabTremolo::LabTremoloCore::renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                                              int numSamples) noexcept
{
    applyPendingParameters();
    lockToHostPosition();
    for (int i = 0; i < numSamples; ++i)
    {
        // Both inputs are read before either output is written, so rendering in place works.
        const double a = inputLowPasses[0].processSample(inL[i]);
        const double b = inputLowPasses[1].processSample(inR[i]);
        const double l = voiceSample(0, a) * wet;
        const double r = voiceSample(1, b) * wet;
        const double mid = (l + r) * 0.5;
        const double side = (l - r) * spread * 0.5;
        outL[i] = mid + side + a * dry;
        outR[i] = mid - side + b * dry;
    }
    // The swap comes after the mix, so unlike in the mono-input form the two dry signals change
    // sides too.
    if (swapOutputs)
        std::swap_ranges(outL, outL + numSamples, outR);
}

//==============================================================================
LabTremolo::LabTremolo(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 2, 2, sampleRate)
    , oversampler(FFTConvolutionFIROversamplerWrapper<double, 1>::Configuration {}, sampleRate)
{
    std::unique_ptr<AudioProcessor> inner =
        std::make_unique<LabTremoloCore>("LabTremoloCore", float(oversamplingFactor) * constructionRate);
    // The raw pointer is taken while the unique_ptr still holds the core, because the oversampler
    // then takes ownership. It stays valid as long as the oversampler keeps that processor.
    core = static_cast<LabTremoloCore*>(inner.get());
    oversampler.setTwoChannelRouting(FFTConvolutionFIROversamplerWrapper<double, 1>::innerTwoChannelEntries);
    oversampler.addProcessor(inner);

    // Names, defaults and ranges are copied from the core, so the same index and value mean the
    // same in both processors and can be forwarded unconverted.
    for (int i = 0; i < numParameters; ++i)
        addParameter(i, core->getParameter(i)->name, core->getParameterDefaultValue(i), core->getParameterRange(i));
    // Has to follow the assignment of core, which onParameterValueChanged() dereferences without a
    // check.
    notifyAll();
}

LabTremolo::~LabTremolo() = default;

void LabTremolo::onParameterValueChanged(int index, float value)
{
    // The status is forwarded like the rest, so it switches the core's processing state; this
    // override leaves the outer processor's own state alone.
    core->setParameterValue(index, value);
}

void LabTremolo::onSampleRateChanged(float newRate)
{
    oversampler.setSampleRate(newRate);
}

void LabTremolo::onMaximumBlockSizeChanged(int newSize)
{
    oversampler.setMaximumBlockSize(newSize);
}

void LabTremolo::onReset()
{
    oversampler.reset();
}

void LabTremolo::onTempoChanged(float bpm) noexcept
{
    oversampler.setTempo(bpm);
}

void LabTremolo::onExternalContextChanged(void* context) noexcept
{
    // The oversampler does not forward contexts; the core reads the record itself.
    core->setExternalContext(context);
}

void LabTremolo::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // No dry path is added here: the core mixes dry and wet at the oversampled rate, so both pass
    // the same resampling filters and stay aligned.
    oversampler.process(in, out, numSamples);
}

void LabTremolo::renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    oversampler.processMonoToStereo(in, outL, outR, numSamples);
}

void LabTremolo::renderStereo(const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    oversampler.processStereo(inL, inR, outL, outR, numSamples);
}

} // namespace Ferrox
