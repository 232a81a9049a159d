/*
 * Adapts one ModulatedDelayVoice to the parameter framework as a mono flanger. The constructor
 * brings the voice to the processor's rate, registers the parameters and calls notifyAll, which
 * sends the defaults through the same handler as later changes. Rendering then passes each block
 * to the voice, which does its own mixing and feedback.
 */
#include "models/modulation/Flanger.h"

#include "models/modulation/ModulationParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace Ferrox
{

Flanger::Flanger(const String& name, float initialSampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 7, 1, 1, initialSampleRate)
    , voice(LFO<double>::sine, 10.0, 0.5, 0.0, 0.5, 10.0f, 44100.0f)
{
    voice.setSampleRate(initialSampleRate);

    addParameter(0, "Status", 1.0f, ParameterRange { 0.0f, 1.0f });
    addParameter(1, "Waveform", 0.0f, ParameterRange { 0.0f, 1.0f });
    // The default is 0.1 + 0.5 x 9.9 = 5.05 ms, which the voice rounds up to 243 samples at 48
    // kHz.
    addParameter(2, "Delay", 0.5f, ParameterRange { 0.1f, 10.0f });
    addParameter(3, "Depth", 0.5f, ParameterRange { 0.0f, 1.0f });
    addParameter(4, "Rate", 0.5f, ModulationParameters::rateRange(0.01f, 10.0f));
    addParameter(5, "Feedback", 0.5f, ParameterRange { 0.0f, 1.0f });
    addParameter(6, "Mix", 0.5f, ParameterRange { 0.0f, 0.5f });
    notifyAll();
}

Flanger::~Flanger() = default;

void Flanger::onParameterValueChanged(int index, float value)
{
    const float inUnits = getParameterValueInUnits(index);

    switch (index)
    {
        case 0:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 1:
            ModulationParameters::applyWaveform(voice.getLFO(), value);
            break;
        case 2:
            // Sets the length of the feedback loop and, together with the depth, how far the tap
            // sweeps.
            voice.setDelayMs(inUnits);
            break;
        case 3:
            voice.setDepth(inUnits);
            break;
        case 4:
            voice.getLFO().setFrequency(inUnits);
            break;
        case 5:
            // Settings up to 0.95 pass unchanged; 1 becomes 0.95.
            voice.setFeedback(std::min(static_cast<double>(inUnits), maxFeedback));
            break;
        case 6:
            // At most 0.5, so the dry signal keeps at least half of the blend.
            voice.setMix(inUnits);
            break;
        default:
            break;
    }
}

void Flanger::onSampleRateChanged(float newRate)
{
    voice.setSampleRate(newRate);
}

void Flanger::onReset()
{
    voice.reset();
}

void Flanger::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    voice.processBlock(in, out, numSamples);
}

} // namespace Ferrox
