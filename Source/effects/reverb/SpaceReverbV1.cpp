/*
 * Runs a reverb engine inside a frame that delays the input, filters the wet signal and mixes it
 * with the dry one. A status change acts within its own call, while the values of parameters 1 to
 * 26 wait in a shared queue. Each render form first drains that queue, which updates the engine,
 * the frame or the level members, then hands the frame a callback that runs the engine on the
 * frame's buffers. Sample rate and reset go to both engine and frame, the block size only to the
 * frame.
 */
#include "effects/reverb/SpaceReverbV1.h"

#include "effects/EffectParameterTables.h"

#include <algorithm>

namespace Ferrox
{
namespace
{
using effects::linear;

// The engine starts at this rate whatever sampleRate the constructor is given; onSampleRateChanged
// sets any other.
constexpr float constructionRate = 44100.0f;

ParameterRange slowStart(float start, float end)
{
    return ParameterRange { start, end, ParameterRange::SlowStart, 9.0f, 0.0f, true, true };
}

// A row's position in the table below is its parameter index, so the rows must keep the order of
// ParameterIndex.
struct ParameterSpec
{
    const char* name;
    float start;
    float end;
    // Normalised, unlike start and end: 0.5 for "Wet Level" means 1.0 in its range 0 .. 2.
    float defaultValue;
};

// Indices 1 to 22 and 25 to 27 (all linear); 0, 23 and 24 are added apart.
constexpr ParameterSpec linearParameters[] = {
    { "Status", 0.0f, 1.0f, 1.0f },
    { "Dry Level", 0.0f, 1.0f, 1.0f },
    { "Wet Level", 0.0f, 2.0f, 0.5f },
    { "Pre Delay", 0.0f, 200.0f, 0.1f },
    { "Early Reflections", 0.0f, 1.0f, 0.0f },
    { "Bandwidth", 0.01f, 0.999f, 1.0f },
    { "Regeneration", 0.0f, 3.4f, 0.344f },
    { "Decay1", 0.0f, 1.0f, 0.938f },
    { "Decay2", 0.0f, 1.0f, 0.844f },
    { "Decay3", 0.0f, 1.0f, 0.906f },
    { "Decay Diffusion", 0.0f, 1.0f, 0.406f },
    { "Damping", 0.0f, 1.0f, 0.688f },
    { "Diffusion1", 0.0f, 1.0f, 0.312f },
    { "Diffusion2", 0.0f, 1.0f, 0.375f },
    { "Definition", 0.0f, 1.0f, 0.25f },
    { "Chorus1", 0.0f, 1.0f, 0.219f },
    { "Chorus2", 0.0f, 1.0f, 0.812f },
    { "Mod. Factor", 0.0f, 1.0f, 0.25f },
    { "Mod. Speed", 0.0f, 1.0f, 0.25f },
    { "Shim. Factor", 0.0f, 1.0f, 0.25f },
    { "Shim. Pre Delay", 0.0f, 2000.0f, 0.25f },
    { "Shim. Mode", 0.0f, 1.0f, 0.0f },
    { "Output Nodes", 0.0f, 1.0f, 0.0f },
};
} // namespace

SpaceReverbV1::SpaceReverbV1(const String& name, float sampleRate)
    : TailSpilloverReverb(name, numParameters, tailSpilloverParameter, sampleRate)
    , engine(constructionRate)
{
    startTransition(tailMs, Bypassed, false);

    // Covers "Status" and the two levels as well as the engine settings, so the table needs
    // lastEngineParameter + 1 = 23 rows.
    for (int index = 0; index <= lastEngineParameter; ++index)
    {
        const auto& entry = linearParameters[index];
        addParameter(index, entry.name, entry.defaultValue, linear(entry.start, entry.end));
    }
    addParameter(hpfFrequencyParameter, "HPF Frequency", 0.0f, slowStart(20.0f, 1000.0f));
    addParameter(lpfFrequencyParameter, "LPF Frequency", 1.0f, slowStart(4000.0f, 22050.0f));
    addParameter(preModulationRateParameter, "Pre Modulation Rate", 0.0f, linear(0.1f, 10.0f));
    addParameter(preModulationDepthParameter, "Pre Modulation Depth", 0.0f, linear(0.0f, 1.0f));
    addParameter(tailSpilloverParameter, "Tail Spillover", 0.0f, linear(0.0f, 1.0f));

    // The defaults take the same path as later changes; applying them here sets engine, frame and
    // levels before the first block.
    notifyAll();
    applyPendingParameters();
}

SpaceReverbV1::~SpaceReverbV1() = default;

void SpaceReverbV1::onParameterValueChanged(int index, float value)
{
    // "Tail Spillover" falls in neither branch: the base class reads its current value when the
    // reverb is switched off.
    if (index == statusParameter)
    {
        applyStatus(value);
    }
    else if (index > statusParameter && index < tailSpilloverParameter)
        pending.post(index, value);
}

void SpaceReverbV1::applyPendingParameters() noexcept
{
    pending.applyPending([this](int index, float value) { applyParameter(index, value); });
}

void SpaceReverbV1::applyParameter(int index, float x) noexcept
{
    // x is normalised, v is in units: for "Shim. Pre Delay" x = 0.25 gives 500 ms, which goes to
    // the engine as setting 20 - 3 = 17.
    const float v = getParameterRange(index).fromNormalised(x);
    if (index >= firstEngineParameter && index <= lastEngineParameter)
    {
        // "Output Nodes" passes its normalised value; every range here is linear, so v is the same for 0 .. 1.
        engine.setParameter(index - firstEngineParameter, double(index == outputNodesParameter ? x : v));
        return;
    }

    switch (index)
    {
        case dryLevelParameter:
            dryLevel = double(v);
            break;
        case wetLevelParameter:
            wetLevel = double(v);
            break;
        case hpfFrequencyParameter:
            frame.setHighPassFrequency(v);
            break;
        case lpfFrequencyParameter:
            frame.setLowPassFrequency(v);
            break;
        case preModulationRateParameter:
            // Rate and depth reach the frame normalised, not in the units of their ranges.
            frame.setModulationRate(x);
            break;
        case preModulationDepthParameter:
            frame.setModulationDepth(x);
            break;
        default:
            break;
    }
}

void SpaceReverbV1::onSampleRateChanged(float newRate)
{
    engine.setSampleRate(newRate);
    frame.setSampleRate(newRate);
}

void SpaceReverbV1::onMaximumBlockSizeChanged(int newSize)
{
    frame.setMaximumBlockSize(newSize);
}

void SpaceReverbV1::onReset()
{
    engine.reset();
    frame.reset();
}

//==============================================================================
void SpaceReverbV1::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // Must precede the frame call, which takes the levels as arguments: a level changed after it
    // would miss this block.
    applyPendingParameters();
    frame.renderMono(ReverbFrame::DryTap::delayed, in, out, numSamples, wetLevel, dryLevel,
                     [this](double* x, int n) noexcept { engine.processMono(x, x, n); });
}

void SpaceReverbV1::renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    applyPendingParameters();
    // The engine works in place: l holds the mono input and then receives the left output, r the
    // right.
    frame.renderMonoToStereo(ReverbFrame::DryTap::delayed, in, outL, outR, numSamples, wetLevel, dryLevel,
                             [this](double* l, double* r, int n) noexcept { engine.processMonoToStereo(l, l, r, n); });
}

void SpaceReverbV1::renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                                 int numSamples) noexcept
{
    applyPendingParameters();
    frame.renderStereo(ReverbFrame::DryTap::delayed, inL, inR, outL, outR, numSamples, wetLevel, dryLevel,
                       [this](double* l, double* r, int n) noexcept { engine.processStereo(l, r, l, r, n); });
}

} // namespace Ferrox
