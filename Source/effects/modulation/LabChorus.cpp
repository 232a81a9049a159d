/*
 * Runs two modulated delay voices, A and B, each followed by a tremolo stage, behind three filters
 * per channel. The signal passes the input gain and the filters, feeds the voices, and is mixed
 * again with the filtered dry signal before the output gain. Parameter changes other than status
 * are queued, and each render method applies them before its first sample. The rates are derived
 * from several values at once (rate knob, tempo knob, sync switch and host tempo), so the last
 * applied knob positions are kept in an array that updateRate() reads.
 */
#include "effects/modulation/LabChorus.h"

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

constexpr float constructionRate = 44100.0f;
constexpr float onThreshold = 0.5f;
constexpr float butterworthQ = 0.70710677f;
constexpr double initialExcursionMs = 30.0;

// Filter type choices, in knob order: high-pass, low shelf, peak (gain-scaled Q), high shelf, low-pass.
constexpr int filterTypes[] = { 1, 8, 4, 7, 0 };
constexpr int initialFilterTypes[] = { 1, 4, 0 };

// The position in a row is the parameter's offset from the voice's first index, which
// applyVoiceParameter() switches on, so reordering the entries changes what each knob does. The
// voices differ in one default: B's phase is 0.5.
constexpr effects::TableParameter voiceSpecs[2][10] = {
    { { "A Waveform", 0.0f, 1.0f, false, 0.90000004f },
      { "A Excursion", 0.1f, 100.0f, false, 0.25f },
      { "A Phase", 0.0f, 1.0f, false, 0.0f },
      { "A Depth", 0.0f, 1.0f, false, 0.1f },
      { "A Rate", 0.01f, 100.0f, true, 0.01f },
      { "A Feedback", -1.0f, 1.0f, false, 0.5f },
      { "A Tempo", 0.0f, 1.0f, false, 0.5f },
      { "A Tremolo", 0.0f, 1.0f, false, 0.0f },
      { "A Feedback HPF Frequency", 1.0f, 24000.0f, true, 0.0f },
      { "A Feedback LPF Frequency", 1.0f, 24000.0f, true, 1.0f } },
    { { "B Waveform", 0.0f, 1.0f, false, 0.90000004f },
      { "B Excursion", 0.1f, 100.0f, false, 0.25f },
      { "B Phase", 0.0f, 1.0f, false, 0.5f },
      { "B Depth", 0.0f, 1.0f, false, 0.1f },
      { "B Rate", 0.01f, 100.0f, true, 0.01f },
      { "B Feedback", -1.0f, 1.0f, false, 0.5f },
      { "B Tempo", 0.0f, 1.0f, false, 0.5f },
      { "B Tremolo", 0.0f, 1.0f, false, 0.0f },
      { "B Feedback HPF Frequency", 1.0f, 24000.0f, true, 0.0f },
      { "B Feedback LPF Frequency", 1.0f, 24000.0f, true, 1.0f } },
};

constexpr const char* filterNames[3][4] = {
    { "Filter 1 Type", "Filter 1 Gain", "Filter 1 Q", "Filter 1 Freq" },
    { "Filter 2 Type", "Filter 2 Gain", "Filter 2 Q", "Filter 2 Freq" },
    { "Filter 3 Type", "Filter 3 Gain", "Filter 3 Q", "Filter 3 Freq" },
};
// Knob positions at the start, middle and end of filterTypes, matching initialFilterTypes:
// high-pass, peak, low-pass.
constexpr float filterTypeDefaults[3] = { 0.0f, 0.5f, 1.0f };
} // namespace

LabChorus::LabChorus(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 2, 2, sampleRate)
    , filters { VicanekFilter<double>(constructionRate), VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate), VicanekFilter<double>(constructionRate),
                VicanekFilter<double>(constructionRate), VicanekFilter<double>(constructionRate) }
    , wetScale(2.0 / std::sqrt(2.0))
{
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 2; ++c)
        {
            auto& filter = getFilter(f, c);
            filter.setQ(butterworthQ);
            filter.setType(initialFilterTypes[f]);
        }

    for (int v = 0; v < 2; ++v)
    {
        // Room for the longest excursion is reserved here, at construction, because the Excursion
        // knob is later applied from within the render methods.
        voices[std::size_t(v)].reserveMs(maximumExcursionMs);
        voices[std::size_t(v)].setMaximumDelayMs(initialExcursionMs);
        // Starts the two voices half a cycle apart, so that one delay rises while the other falls.
        voices[std::size_t(v)].getOscillator().setPhaseOffset(v == 0 ? 0.0 : 0.5);
        stages[std::size_t(v)].setPhaseOffset(v == 0 ? 0.0 : 0.5);
    }

    // Everything above is built at 44100 Hz; a processor built at another rate gets no rate-change call for it.
    if (sampleRate != constructionRate)
        onSampleRateChanged(sampleRate);

    addParameter(statusParameter, "Status", 1.0f, linear(0.0f, 1.0f));
    addParameter(inputLevelParameter, "Input Level", 0.5f, linear(-18.0f, 18.0f));
    addParameter(outputLevelParameter, "Output Level", 0.5f, linear(-18.0f, 18.0f));
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 10; ++i)
        {
            const auto& entry = voiceSpecs[v][i];
            addParameter((v == 0 ? firstVoiceAParameter : firstVoiceBParameter) + i, entry.name, entry.defaultValue,
                         entry.range());
        }
    addParameter(spreadParameter, "Spread", 0.5f, linear(0.0f, 2.0f));
    addParameter(bpmSyncParameter, "BPM Sync", 0.0f, linear(0.0f, 1.0f));
    addParameter(dryParameter, "Dry", 1.0f, linear(0.0f, 1.0f));
    addParameter(wetParameter, "Wet", 0.5f, linear(0.0f, 1.0f));
    for (int f = 0; f < 3; ++f)
    {
        // Four parameters per filter, in the order type, gain, Q, frequency; applyParameter()
        // decodes the index by the same layout.
        const int first = firstFilterParameter + 4 * f;
        addParameter(first, filterNames[f][0], filterTypeDefaults[f], linear(0.0f, 1.0f));
        addParameter(first + 1, filterNames[f][1], 0.5f, linear(-12.0f, 12.0f));
        addParameter(first + 2, filterNames[f][2], 0.25f, curve9(0.1f, 20.0f));
        addParameter(first + 3, filterNames[f][3], 0.0f, curve9(1.0f, 24000.0f));
    }

    notifyAll();
    // Brings the voices, stages and filters to the parameter values before the first block.
    applyPendingParameters();
}

LabChorus::~LabChorus() = default;

void LabChorus::onParameterValueChanged(int index, float value)
{
    if (index == statusParameter)
        setProcessingState(value >= onThreshold ? Active : Bypassed);
    else if (index > statusParameter && index < numParameters)
        pending.post(index, value);
}

void LabChorus::applyPendingParameters() noexcept
{
    pending.applyPending([this](int index, float value) { applyParameter(index, value); });
}

void LabChorus::applyParameter(int index, float x) noexcept
{
    // Must be stored before the dispatch below: updateRate() reads the rate and tempo positions
    // from this array, not from x.
    applied[std::size_t(index)] = x;
    const float units = getParameterRange(index).fromNormalised(x);

    // Relies on the index order voice A, voice B, spread: everything from the first A parameter up
    // to spread belongs to a voice.
    if (index >= firstVoiceAParameter && index < spreadParameter)
    {
        const int voice = index < firstVoiceBParameter ? 0 : 1;
        applyVoiceParameter(voice, index - (voice == 0 ? firstVoiceAParameter : firstVoiceBParameter), x, units);
        return;
    }

    if (index >= firstFilterParameter)
    {
        // Offset 6, for example, gives 6 / 4 = 1 and 6 % 4 = 2, the Q of the second filter. Both
        // channels get the same setting, which keeps the stereo image even.
        const int f = (index - firstFilterParameter) / 4;
        for (int c = 0; c < 2; ++c)
        {
            auto& filter = getFilter(f, c);
            switch ((index - firstFilterParameter) % 4)
            {
                case 0:
                    filter.setType(filterTypes[choice(x, 5)]);
                    break;
                case 1:
                    filter.setGainDecibels(units);
                    break;
                case 2:
                    filter.setQ(units);
                    break;
                default:
                    filter.setFrequency(units);
                    break;
            }
        }
        return;
    }

    switch (index)
    {
        case inputLevelParameter:
            // Decibels to a linear factor: -18 dB gives 0.126, 0 dB gives 1 and 18 dB gives 7.94.
            inputGain = std::pow(10.0, double(units) / 20.0);
            break;
        case outputLevelParameter:
            outputGain = std::pow(10.0, double(units) / 20.0);
            break;
        case spreadParameter:
            spread = double(units);
            break;
        case bpmSyncParameter:
            bpmSync = x >= onThreshold;
            // The switch changes which knob sets the rate, so both voices need theirs worked out
            // again.
            updateRates();
            break;
        case dryParameter:
            dry = double(x);
            break;
        case wetParameter:
            wet = double(x);
            break;
        default:
            break;
    }
}

void LabChorus::applyVoiceParameter(int voice, int offset, float x, float units) noexcept
{
    auto& modulator = voices[std::size_t(voice)];
    auto& oscillator = modulator.getOscillator();
    auto& stage = stages[std::size_t(voice)];

    switch (offset)
    {
        case voiceWaveform:
            oscillator.setWaveform(choice(x, 5));
            oscillator.resetPhase();
            break;
        case voiceExcursion:
            modulator.setMaximumDelayMs(double(units));
            break;
        case voicePhase:
            oscillator.setPhaseOffset(double(units));
            // Voice A's phase re-aligns both voices; voice B's only shifts itself.
            if (voice == 0)
                for (auto& v : voices)
                    v.reset();
            break;
        case voiceDepth:
            // Equal amplitude and offset keep the modulation from going below 0: a depth of 0.1
            // swings between 0 and 0.1.
            oscillator.setAmplitude(double(units) / 2.0);
            oscillator.setOffset(double(units) / 2.0);
            break;
        case voiceRate:
        case voiceTempo:
            updateRate(voice);
            break;
        case voiceFeedback:
            // The knob range reaches -1 and 1; the clamp holds the feedback within maxFeedback in
            // both directions.
            modulator.setFeedback(std::clamp(double(units), -maxFeedback, maxFeedback));
            break;
        case voiceTremolo:
            // The gain peaks at 1 for every setting: 0 gives a constant 1, 0.4 swings between 0.6
            // and 1, and 1 swings between 0 and 1.
            stage.getOscillator().setAmplitude(double(x) / 2.0);
            stage.getOscillator().setOffset(1.0 - double(x) / 2.0);
            break;
        case voiceHighPass:
            modulator.getFeedbackHighPass().setFrequency(units);
            break;
        case voiceLowPass:
            modulator.getFeedbackLowPass().setFrequency(units);
            break;
        default:
            break;
    }
}

// Sets one voice's LFO and its tremolo from the source in force: the tempo knob and the host tempo
// when synced, otherwise the rate knob.
void LabChorus::updateRate(int voice) noexcept
{
    const int first = voice == 0 ? firstVoiceAParameter : firstVoiceBParameter;
    double rateHz;
    if (bpmSync)
    {
        const int division = TempoDivisions::indexOf(applied[std::size_t(first + voiceTempo)]);
        // Whole hertz: a division longer than a second stops the LFO at its phase.
        rateHz = std::trunc(TempoDivisions::rateHz(division, double(getTempo())));
    }
    else
        rateHz = double(getParameterRange(first + voiceRate).fromNormalised(applied[std::size_t(first + voiceRate)]));

    voices[std::size_t(voice)].getOscillator().setFrequency(rateHz);
    // The tremolo runs ten times as fast as the delay LFO. When synced it follows the truncated
    // rate: 2.67 Hz becomes 2 Hz for the LFO and 20 Hz for the tremolo.
    stages[std::size_t(voice)].getOscillator().setFrequency(10.0 * rateHz);
}

void LabChorus::updateRates() noexcept
{
    updateRate(0);
    updateRate(1);
}

void LabChorus::onTempoChanged(float) noexcept
{
    // Without sync the tempo has no effect on the rates. Switching sync on later reads the tempo
    // then in force, so ignoring the change here loses nothing.
    if (bpmSync)
        updateRates();
}

void LabChorus::onSampleRateChanged(float newRate)
{
    // v counts the voices and also the filter channels, as there are two of each.
    for (int v = 0; v < 2; ++v)
    {
        voices[std::size_t(v)].setSampleRate(newRate);
        stages[std::size_t(v)].setSampleRate(newRate);
        for (int f = 0; f < 3; ++f)
            getFilter(f, v).setSampleRate(newRate);
    }
}

void LabChorus::onReset()
{
    for (int v = 0; v < 2; ++v)
    {
        voices[std::size_t(v)].reset();
        // Restarts the tremolo oscillator only; its smoothing filter keeps its state.
        stages[std::size_t(v)].reset();
        for (int f = 0; f < 3; ++f)
            getFilter(f, v).reset();
    }
}

//==============================================================================
double LabChorus::filterChain(int channel, double x) noexcept
{
    // The filters run from the third to the first, so the defaults give low-pass, peak, high-pass.
    // Each call advances the channel's filter state by one sample, so call it once per channel and
    // sample and reuse the result.
    x *= inputGain;
    x = getFilter(2, channel).processSample(x);
    x = getFilter(1, channel).processSample(x);
    return getFilter(0, channel).processSample(x);
}

void LabChorus::renderMono(const double* in, double* out, int numSamples) noexcept
{
    applyPendingParameters();
    // Read after the pending changes are applied, so a new Wet value counts from this block's
    // first sample. wetScale is 1.414, so Wet at 0.5 gives a gain of 0.707.
    const double wetGain = wetScale * wet;
    for (int i = 0; i < numSamples; ++i)
    {
        const double p = filterChain(0, in[i]);
        const double a = stages[0].processSample(voices[0].processSample(p) * wetGain);
        const double b = stages[1].processSample(voices[1].processSample(p) * wetGain);
        // Both voices are added in full and Spread plays no part, whereas the stereo outputs take
        // half the sum as their mid signal.
        out[i] = (a + b + p * dry) * outputGain;
    }
}

void LabChorus::renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    applyPendingParameters();
    const double wetGain = wetScale * wet;
    for (int i = 0; i < numSamples; ++i)
    {
        // The input is read before either output is written, so in may share a buffer with outL or
        // outR.
        const double p = filterChain(0, in[i]);
        const double a = stages[0].processSample(voices[0].processSample(p) * wetGain);
        const double b = stages[1].processSample(voices[1].processSample(p) * wetGain);
        const double mid = (a + b) * 0.5;
        // Spread 0 gives both sides the same wet signal, 1 puts voice A left and voice B right,
        // and 2 goes wider by subtracting some of the opposite voice: left becomes 1.5 a - 0.5 b.
        const double side = (a - b) * spread * 0.5;
        outL[i] = (mid + side + p * dry) * outputGain;
        outR[i] = (mid - side + p * dry) * outputGain;
    }
}

void LabChorus::renderStereo(const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    applyPendingParameters();
    const double wetGain = wetScale * wet;
    for (int i = 0; i < numSamples; ++i)
    {
        // Both inputs are read before any output is written, so processing in place works. The
        // left input feeds voice A and the right one voice B, each through its own channel's
        // filters.
        const double pL = filterChain(0, inL[i]);
        const double pR = filterChain(1, inR[i]);
        const double a = stages[0].processSample(voices[0].processSample(pL) * wetGain);
        const double b = stages[1].processSample(voices[1].processSample(pR) * wetGain);
        const double mid = (a + b) * 0.5;
        // With a = 1, b = 0.2 and spread 0.5, mid is 0.6 and side 0.2, so the wet parts are 0.8
        // left and 0.4 right.
        const double side = (a - b) * spread * 0.5;
        // The dry signal stays on its own side; Spread widens the wet part only.
        outL[i] = (mid + side + pL * dry) * outputGain;
        outR[i] = (mid - side + pR * dry) * outputGain;
    }
}

} // namespace Ferrox
