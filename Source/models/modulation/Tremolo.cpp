/*
 * Scales each input sample by an LFO value and the depth. Handlers turn parameter changes into LFO
 * settings, and the tempoSync flag decides whether the frequency comes from "Rate" or from "Tempo"
 * and the processor's tempo. While synced, every rendered block first tries to align the LFO phase
 * to the host position, then runs the LFO over the samples.
 */
#include "models/modulation/Tremolo.h"

#include "models/modulation/ModulationParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Ferrox
{

namespace
{
constexpr int statusParameter = 0;
constexpr int waveformParameter = 1;
constexpr int depthParameter = 2;
constexpr int rateParameter = 3;
constexpr int tempoParameter = 4;
constexpr int syncParameter = 5;
} // namespace

Tremolo::Tremolo(const String& name, float initialSampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 6, 1, 1, initialSampleRate)
    , lfo(LFO<double>::sine, 10.0, 44100.0f, 0.5, 0.5)
{
    // The LFO is constructed for 44100 Hz, so it needs the real rate before its first use.
    lfo.setSampleRate(initialSampleRate);

    addParameter(statusParameter, "Status", 1.0f, ParameterRange { 0.0f, 1.0f });
    addParameter(waveformParameter, "Waveform", 0.0f, ParameterRange { 0.0f, 1.0f });
    addParameter(depthParameter, "Depth", 0.5f, ParameterRange { 0.0f, 1.0f });
    addParameter(rateParameter, "Rate", 0.5f, ParameterRange { 1.0f, 10.0f });
    addParameter(tempoParameter, "Tempo", 0.5f, ParameterRange { 0.0f, 1.0f });
    addParameter(syncParameter, "BpmSync", 0.0f, ParameterRange { 0.0f, 1.0f });
}

Tremolo::~Tremolo() = default;

int Tremolo::divisionFor(float normalised) noexcept
{
    // Truncates to one of 21 equal steps: 0.5 gives 10.5, so index 10, a quarter note. Exactly 1.0
    // gives 21, one past the table, and is pulled back to 20.
    const int k = static_cast<int>(21.0f * normalised);
    return k >= 21 ? 20 : (k < 0 ? 0 : k);
}

void Tremolo::applySyncedFrequency() noexcept
{
    const float bpm = getTempo();
    const float length = tempoDivisions[static_cast<std::size_t>(divisionFor(getParameterValue(tempoParameter)))];
    // Milliseconds per quarter note, times four for a whole note, times the length. At 120 bpm a
    // quarter note gives 500 ms, so 2 Hz. A tempo of 0 makes the period infinite and hz 0, which
    // the check below rejects.
    const float hz = 1000.0f / ((60000.0f / bpm) * 4.0f * length);

    // No tempo gives no usable frequency; the LFO keeps the one it has.
    if (std::isfinite(hz) && hz > 0.0f)
        lfo.setFrequency(static_cast<double>(hz));
}

void Tremolo::onParameterValueChanged(int index, float value)
{
    switch (index)
    {
        case statusParameter:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case waveformParameter:
            ModulationParameters::applyWaveform(lfo, value);
            break;
        case depthParameter:
            depth = getParameterValueInUnits(index);
            break;
        case rateParameter:
            // While synced, a new rate is not applied here; the BpmSync case reads it back when
            // sync goes off.
            if (!tempoSync)
                lfo.setFrequency(getParameterValueInUnits(index));
            break;
        case tempoParameter:
            if (tempoSync)
                applySyncedFrequency();
            break;
        case syncParameter:
            tempoSync = value >= 0.5f;
            if (tempoSync)
                applySyncedFrequency();
            else
                lfo.setFrequency(getParameterValueInUnits(rateParameter));
            break;
        default:
            break;
    }
}

void Tremolo::onTempoChanged(float) noexcept
{
    if (tempoSync)
        applySyncedFrequency();
}

void Tremolo::onSampleRateChanged(float newRate)
{
    lfo.setSampleRate(newRate);
}

void Tremolo::onReset()
{
    lfo.resetPhase();
}

void Tremolo::alignToHostPosition() noexcept
{
    const auto* position = static_cast<const juce::AudioPlayHead::CurrentPositionInfo*>(getExternalContext());

    if (position == nullptr)
        return;

    const double rate = static_cast<double>(getSampleRate());
    const double bpm = position->bpm;
    const double numerator = position->timeSigNumerator;
    const double denominator = position->timeSigDenominator;

    // The negated comparisons also turn away NaN, which would pass a plain "<= 0" test.
    if (!(bpm > 0.0) || !(numerator > 0.0) || !(denominator > 0.0) || !(rate > 0.0))
        return;

    const double samplesPerBeat = rate * 60.0 / bpm;
    const double songSamples = samplesPerBeat / (denominator * 0.25) * position->ppqPosition;
    const double barSamples = std::floor(numerator * samplesPerBeat);
    constexpr double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);

    // A bar shorter than one sample has no position within it.
    if (!(barSamples >= 1.0) || !(std::abs(songSamples) < limit) || !(barSamples < limit))
        return;

    // Whole samples into the bar: at 48000 Hz, 120 bpm and 4/4, position 5 is sample 120000, the
    // bar is 96000 long, and 24000 remains. The limits above keep both casts within int64 and the
    // divisor at least 1.
    const auto remainder = static_cast<std::int64_t>(songSamples) % static_cast<std::int64_t>(barSamples);
    lfo.setPhaseFromPosition(static_cast<double>(remainder));
}

void Tremolo::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    if (tempoSync)
        alignToHostPosition();

    // Each output depends only on the input at the same index, so in and out may be the same
    // buffer.
    lfo.forEachValue(numSamples, [&](int i, double v) { out[i] = (1.0 - v * depth) * in[i]; });
}

} // namespace Ferrox
