/*
 * Connects the parameters to one DoublerEffect voice. Every valid index except status is posted to
 * a queue by onParameterValueChanged(), and the stereo render methods empty that queue before they
 * run the voice, so its setters act between blocks. applyParameter() converts each 0 .. 1 value to
 * units and undoes the negated ranges.
 */
#include "effects/doubler/GuitarDoubler.h"

#include "effects/EffectParameterTables.h"

#include <algorithm>

namespace Ferrox
{
namespace
{
using effects::linear;

constexpr float onThreshold = 0.5f;

} // namespace

GuitarDoubler::GuitarDoubler(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 2, 2, sampleRate)
    , voice(sampleRate)
{
    // The voice is built at 44100 Hz; a processor built at another rate gets no rate-change call for it.
    voice.setSampleRate(sampleRate);

    addParameter(statusParameter, "Status", 1.0f, linear(0.0f, 1.0f));
    addParameter(tightnessParameter, "Tightness", 0.5f, linear(-36.0f, -22.0f));
    addParameter(spreadParameter, "Spread", 0.5f, linear(0.5f, 0.6f));
    addParameter(balanceParameter, "Balance", 0.5f, linear(-0.55f, -0.45f));
    addParameter(focusParameter, "Focus", 0.5f, linear(-1.0f, 1.0f));
    addParameter(stabilityParameter, "Stability", 0.5f, linear(0.5f, 1.0f));

    notifyAll();
    // Gives the voice its parameter values before the first block; Tightness at 0.5, for instance,
    // is -29, a delay of 29 ms.
    applyPendingParameters();
}

GuitarDoubler::~GuitarDoubler() = default;

void GuitarDoubler::onParameterValueChanged(int index, float value)
{
    if (index == statusParameter)
        setProcessingState(value >= onThreshold ? Active : Bypassed);
    else if (index > statusParameter && index < numParameters)
        pending.post(index, value);
}

void GuitarDoubler::applyPendingParameters() noexcept
{
    pending.applyPending([this](int index, float value) { applyParameter(index, value); });
}

void GuitarDoubler::applyParameter(int index, float x) noexcept
{
    const double p = double(getParameterRange(index).fromNormalised(x));
    switch (index)
    {
        case tightnessParameter:
            // Turning the knob up shortens the delay: -36 gives 36 ms and -22 gives 22 ms. max()
            // keeps a positive p from becoming a negative delay.
            voice.setDelayMs(std::max(0.0, -p));
            break;
        case spreadParameter:
            voice.setSpread(p);
            break;
        case balanceParameter:
            voice.setBalance(-p);
            break;
        case focusParameter:
            voice.setFocusDecibels(p);
            break;
        case stabilityParameter:
            voice.setStability(p);
            break;
        default:
            break;
    }
}

void GuitarDoubler::onSampleRateChanged(float newRate)
{
    voice.setSampleRate(newRate);
}

void GuitarDoubler::onReset()
{
    voice.reset();
}

void GuitarDoubler::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // An in-place call already has its output in the buffer. This path leaves the voice and the
    // queue alone.
    if (in != out)
        std::copy_n(in, numSamples, out);
}

void GuitarDoubler::renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    applyPendingParameters();
    voice.process(in, outL, outR, numSamples);
}

void GuitarDoubler::renderStereo(const double* inL, const double*, double* outL, double* outR, int numSamples) noexcept
{
    applyPendingParameters();
    voice.process(inL, outL, outR, numSamples);
}

} // namespace Ferrox
