/*
 * Runs the chorus by blending each input sample with a delayed copy whose delay an LFO sweeps.
 * Parameter changes go to both voice slots alike, so the two sides differ just in LFO phase and in
 * the signal they are fed. The constructor registers the parameters and then calls notifyAll, so
 * the handler's values replace those the voices were built with. The render methods turn denormals
 * off before running the voices.
 */
#include "models/modulation/Chorus.h"

#include "models/modulation/ModulationParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

namespace Ferrox
{

namespace
{
// Equals the "Mix" default: 0.5 of the range 0 .. 0.5 is 0.25.
constexpr double slotMix = 0.25;
constexpr float maximumDelayMs = 30.0f;
} // namespace

void Chorus::VoiceSlot::processBlock(const double* in, double* out, int numSamples) noexcept
{
    // The scratch buffer holds the wet signal apart from the output, because the dry input is
    // still needed for the blend when in and out are the same buffer. 150 samples run as 64, 64
    // and 22.
    constexpr int chunk = 64;
    std::array<double, chunk> wet;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min(chunk, numSamples - start);
        // The voices are built with a mix of 1, so this yields wet signal alone and the slot's own
        // mix does the blending.
        voice.processBlock(in + start, wet.data(), n);
        for (int j = 0; j < n; ++j)
            out[start + j] = mix * wet[std::size_t(j)] + (1.0 - mix) * in[start + j];
    }
}

Chorus::Chorus(const String& name, float initialSampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 5, 2, 2, initialSampleRate)
    , first { slotMix,
              ModulatedDelayVoice(LFO<double>::triangle, 5.0, 0.5, 0.0, 1.0, maximumDelayMs, initialSampleRate) }
    , second { slotMix,
               ModulatedDelayVoice(LFO<double>::triangle, 5.0, 0.5, 0.0, 1.0, maximumDelayMs, initialSampleRate) }
{
    second.voice.getLFO().setPhaseOffset(0.5);

    addParameter(0, "Status", 1.0f, ParameterRange { 0.0f, 1.0f });
    addParameter(1, "Waveform", 0.9f, ParameterRange { 0.0f, 1.0f });
    addParameter(2, "Depth", 0.5f, ParameterRange { 0.0f, 1.0f });
    // The default of 0.5 tapers to 0.5 / (9 - 4) = 0.1 of the span: 0.1 + 0.1 x 4.9 = 0.59 Hz.
    addParameter(3, "Rate", 0.5f, ModulationParameters::rateRange(0.1f, 5.0f));
    addParameter(4, "Mix", 0.5f, ParameterRange { 0.0f, 0.5f });
    notifyAll();
}

Chorus::~Chorus() = default;

void Chorus::onParameterValueChanged(int index, float value)
{
    const double inUnits = getParameterValueInUnits(index);

    switch (index)
    {
        case 0:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 1:
            // Changing the waveform restarts the LFO, so both must change together or the
            // half-cycle distance between them is lost.
            ModulationParameters::applyWaveform(first.voice.getLFO(), value);
            ModulationParameters::applyWaveform(second.voice.getLFO(), value);
            break;
        case 2:
            // At 48 kHz the line is 1440 samples long, so a depth of 0.5 sweeps the tap from 1 to
            // 721 samples back.
            first.voice.setDepth(inUnits);
            second.voice.setDepth(inUnits);
            break;
        case 3:
            first.voice.getLFO().setFrequency(inUnits);
            second.voice.getLFO().setFrequency(inUnits);
            break;
        case 4:
            first.mix = inUnits;
            second.mix = inUnits;
            break;
        default:
            break;
    }
}

void Chorus::onSampleRateChanged(float newRate)
{
    first.voice.setSampleRate(newRate);
    second.voice.setSampleRate(newRate);
}

void Chorus::onReset()
{
    first.voice.reset();
    second.voice.reset();
}

void Chorus::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    first.processBlock(in, out, numSamples);

    // The silent voice's LFO keeps pace so that the stereo entries find the two half a cycle apart.
    second.voice.getLFO().skipValues(numSamples);
}

void Chorus::renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    for (int i = 0; i < numSamples; ++i)
    {
        // Read before either output is written, so an output may share the input's buffer.
        const double x = in[i];
        outL[i] = first.processSample(x);
        outR[i] = second.processSample(x);
    }
}

void Chorus::renderMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    renderMonoToStereo(in, outL, outR, numSamples);
}

void Chorus::renderStereo(const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    first.processBlock(inL, outL, numSamples);
    second.processBlock(inR, outR, numSamples);
}

void Chorus::renderStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                   int numSamples) noexcept
{
    renderStereo(inL, inR, outL, outR, numSamples);
}

} // namespace Ferrox
