/*
 * Sends the input through a chain of first-order all-pass stages and blends the result with the
 * dry signal, so frequencies the chain turns by half a cycle cancel. An LFO moves the conductance
 * shared by the stages, which shifts those notches. Each stage keeps its own state from sample to
 * sample, and onReset returns stages and sweep to their start together.
 */
#include "models/modulation/Phaser.h"

#include "models/modulation/ModulationParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

namespace Ferrox
{

void Phaser::Stage::setSampleRate(float newRate) noexcept
{
    sampleRate = newRate;
    twoCFs = 2.0 * capacitance * static_cast<double>(newRate);
    coefficient = 1.0 / (twoCFs + conductance);
}

void Phaser::Stage::setConductance(double g) noexcept
{
    // Only the divisor changes; the stored state stays, so the sweep can call this on every sample
    // without restarting the filter.
    conductance = g;
    coefficient = 1.0 / (twoCFs + conductance);
}

double Phaser::Stage::processSample(double u) noexcept
{
    // Trapezoidal step of a capacitor feeding a conductance: the change in input plus the last
    // node value, scaled by twoCFs, less the last current.
    const double b = (u - previousInput + integratorState) * twoCFs - companionCurrent;
    const double node = b * coefficient;
    integratorState = node;
    // Since b is (twoCFs + conductance) x node, this leaves conductance x node, the current the
    // next step subtracts.
    companionCurrent = b - twoCFs * node;
    previousInput = u;
    // Twice the high-passed node minus the input is an all-pass: a steady input settles at -u,
    // while very fast changes pass as +u.
    return 2.0 * node - u;
}

Phaser::Phaser(const String& name, float initialSampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 5, 1, 1, initialSampleRate)
    , lfo(LFO<double>::sine, 10.0, 44100.0f, 0.5, 0.5)
{
    for (auto& stage : stages)
        stage.setSampleRate(44100.0f);

    // Needs the LFO and stages already built, as it passes the rate to both.
    onSampleRateChanged(initialSampleRate);

    addParameter(0, "Status", 1.0f, ParameterRange { 0.0f, 1.0f });
    addParameter(1, "Waveform", 0.0f, ParameterRange { 0.0f, 1.0f });
    addParameter(2, "Depth", 0.5f, ParameterRange { 0.0f, 1.0f });
    addParameter(3, "Rate", 0.5f, ModulationParameters::rateRange(0.01f, 20.0f));
    addParameter(4, "Mix", 0.5f, ParameterRange { 0.0f, 0.5f });
    notifyAll();
}

Phaser::~Phaser() = default;

void Phaser::onParameterValueChanged(int index, float value)
{
    const double inUnits = getParameterValueInUnits(index);

    switch (index)
    {
        case 0:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 1:
            ModulationParameters::applyWaveform(lfo, value);
            break;
        case 2:
            depth = inUnits;
            break;
        case 3:
            lfo.setFrequency(inUnits);
            break;
        case 4:
            mix = inUnits;
            break;
        default:
            break;
    }
}

void Phaser::onSampleRateChanged(float newRate)
{
    lfo.setSampleRate(newRate);

    for (auto& stage : stages)
        stage.setSampleRate(newRate);
}

void Phaser::onReset()
{
    // As built: the sweep from its start, every stage at the conductance it starts with.
    lfo.resetPhase();
    for (auto& stage : stages)
    {
        stage.reset();
        // The first sample after a reset runs on this value, because renderMono updates the
        // conductance after the stages.
        stage.setConductance(Stage::initialConductance);
    }
}

void Phaser::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    lfo.forEachValue(numSamples, [&](int i, double v) {
        const double x = in[i];
        double u = x;

        for (auto& stage : stages)
            u = stage.processSample(u);

        // The divisor runs from 2000 at v = 0 to 24000 at v = 1 with full depth, so it never
        // reaches zero. At depth 0.5 the top is 13000.
        const double g = 1.0 / (v * depth * 22000.0 + 2000.0);

        // Takes effect from the next sample; u has already been computed with the previous
        // conductance.
        for (auto& stage : stages)
            stage.setConductance(g);

        out[i] = (1.0 - mix) * x + mix * u;
    });
}

} // namespace Ferrox
