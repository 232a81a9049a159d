/*
 * Gates a mono double block and carries parameter changes to the gate without locks. A changed
 * threshold, attack or decay goes into its own atomic and raises a shared count; the next render
 * call compares that count with the last one applied and, if they differ, updates the gate before
 * processing the samples. Status takes no part in this and switches the processing state directly.
 */
#include "dsp/dynamics/NoiseGate.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Ferrox
{

NoiseGate::NoiseGate(const String& name, float initialSampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 1, 1, initialSampleRate)
    , gate(0.0, 10.0, 100.0, initialSampleRate)
    , pendingThresholdDb(0.0)
    , pendingAttackMs(10.0)
    , pendingReleaseMs(100.0)
{
    addParameter(statusParameter, "Status", 1.0f, ParameterRange { 0.0f, 1.0f });
    addParameter(thresholdParameter, "Threshold", 0.4f, ParameterRange { -90.0f, 0.0f });
    addParameter(attackParameter, "Attack", 0.1f, ParameterRange { 0.01f, 50.0f });
    addParameter(decayParameter, "Decay", 0.25f, ParameterRange { 1.0f, 200.0f });

    // The gate starts with what the parameters report, not with a 0 dB threshold that would mute everything
    // below full scale until the owner happens to apply a program.
    for (int index = thresholdParameter; index < numParameters; ++index)
        onParameterValueChanged(index, getParameterValue(index));

    // The loop has raised the count at least three times while appliedChanges is still 0, so this
    // call does not return early and getGate() shows the parameter values before any block has
    // run.
    applyPendingSettings();
}

NoiseGate::~NoiseGate() = default;

void NoiseGate::onParameterValueChanged(int index, float value)
{
    const double inUnits = getParameterValueInUnits(index);

    switch (index)
    {
        case statusParameter:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            return;
        case thresholdParameter:
            pendingThresholdDb.store(inUnits, std::memory_order_relaxed);
            break;
        case attackParameter:
            pendingAttackMs.store(inUnits, std::memory_order_relaxed);
            break;
        case decayParameter:
            pendingReleaseMs.store(inUnits, std::memory_order_relaxed);
            break;
        default:
            return;
    }

    // Raised after the store, with release order: a reader whose acquire load sees this count also
    // sees the value stored before it.
    pendingChanges.fetch_add(1, std::memory_order_release);
}

void NoiseGate::applyPendingSettings() noexcept
{
    const auto changes = pendingChanges.load(std::memory_order_acquire);

    if (changes == appliedChanges)
        return;

    // The count is read before the values. A change that lands during these loads raises it again,
    // so the next block picks it up even if this one missed it.
    appliedChanges = changes;
    const double thresholdDb = pendingThresholdDb.load(std::memory_order_relaxed);
    const double attackMs = pendingAttackMs.load(std::memory_order_relaxed);
    const double releaseMs = pendingReleaseMs.load(std::memory_order_relaxed);

    // Setting unchanged times would recompute their exponentials every block for nothing.
    if (thresholdDb != gate.getThresholdDb())
        gate.setThresholdDb(thresholdDb);

    if (attackMs != gate.getAttackMs())
        gate.setAttackMs(attackMs);

    if (releaseMs != gate.getReleaseMs())
        gate.setReleaseMs(releaseMs);
}

void NoiseGate::onSampleRateChanged(float newRate)
{
    gate.setSampleRate(newRate);
}

void NoiseGate::onReset()
{
    gate.reset();
}

void NoiseGate::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // Long silences decay the gate's envelope towards zero, into the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    applyPendingSettings();
    gate.processBlock(in, out, numSamples);
}

} // namespace Ferrox
