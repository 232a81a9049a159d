/*
 * Plays a cabinet through an impulse response blended for a virtual microphone position. A move of
 * X, Y or Z passes through stage(), which blends on core 0's radial processor and hands the result
 * to the crossfader; a later block swaps it into the idle core with adoptResponse() and fades. The
 * other parameters take effect in a core's onParameterValueChanged(). refreshCores() bypasses this
 * path: it drops staged moves and loads both cores directly.
 */
#include "models/cabinets/Orlune.h"

#include "models/cabinets/CabinetParameterTable.h"

#include <cmath>

namespace Ferrox
{

namespace
{
// Columns are name, lowest, highest and default, the default in stored 0..1 form: LPF's 1.0 means
// 22050 Hz, HPF's 0.0 means 10 Hz. Rows must keep the order of the Parameter enum, whose values
// serve as indices.
const CabinetParameterSpec orluneParameters[] {
    { "Status", 0.0f, 1.0f, 1.0f },     { "X", -1.0f, 1.0f, 0.5f },
    { "Y", -1.0f, 1.0f, 0.5f },         { "Z", 0.0f, 1.0f, 0.0f },
    { "Resonance", 0.0f, 1.0f, 0.0f },  { "HPF", 10.0f, 400.0f, 0.0f },
    { "LPF", 6000.0f, 22050.0f, 1.0f }, { "Delay", 0.0f, 20.0f, 0.0f, cabinetDelayKind, cabinetDelaySkew },
    { "Phase", 0.0f, 1.0f, 0.0f },      { "Level", -18.0f, 18.0f, 0.5f },
};
// Compares the count only; two swapped rows would still compile.
static_assert(std::size(orluneParameters) == Orlune::numParameters);

bool isPosition(int index) noexcept
{
    return index == Orlune::xParameter || index == Orlune::yParameter || index == Orlune::zParameter;
}
} // namespace

//==============================================================================
OrluneCore::OrluneCore(RadialIR3DCabinetProcessor::Handler handler, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<float>("Orlune Core", numParameters, 1, 1, sampleRate)
    , radial(std::move(handler), sampleRate)
{
    addCabinetParameters(*this, orluneParameters);
    notifyAll();
}

OrluneCore::~OrluneCore() = default;

void OrluneCore::moveTo(float x, float y, float z)
{
    radial.setPosition(x, y, z);
    radial.interpolateImpulseResponse();
}

// The gain is ignored: stage() sends 1.0, and renderMono() sets the convolver's input gain for
// every block. On false the crossfader starts no fade, so the active core plays on with its old
// response.
bool OrluneCore::adoptResponse(FFTConvolver<float>& prepared, float) noexcept
{
    return radial.getCabinet().getConvolver().swapImpulseResponse(prepared);
}

void OrluneCore::onParameterValueChanged(int index, float x)
{
    auto& cabinet = radial.getCabinet();
    const float v = getParameterRange(index).fromNormalised(x);
    switch (index)
    {
        case statusParameter:
            setProcessingState(x >= 0.5f ? Active : Bypassed);
            break;
        case xParameter:
        case yParameter:
        case zParameter:
            moveTo(getParameterValueInUnits(xParameter), getParameterValueInUnits(yParameter),
                   getParameterValue(zParameter));
            break;
        case resonanceParameter:
            cabinet.setResonanceAmount(x);
            break;
        case highPassParameter:
        case lowPassParameter:
            (index == highPassParameter ? highPassHz : lowPassHz) = v;
            // One call takes both limits, so the one that did not change comes from its stored
            // member.
            cabinet.setBandLimits(highPassHz, 1.0f, lowPassHz, 1.0f);
            break;
        case delayParameter:
            // At 0 ms only parameter 2 is cleared; parameter 0 keeps the last nonzero time.
            cabinet.setDelayParameter(2, v != 0.0f ? 1.0f : 0.0f);
            if (v != 0.0f)
                cabinet.setDelayParameter(0, v);
            break;
        case phaseParameter:
            phaseInverted.store(x >= 0.5f, std::memory_order_relaxed);
            break;
        case levelParameter:
            cabinet.setOutputGain(std::pow(10.0f, v / 20.0f));
            break;
        default:
            break;
    }
}

void OrluneCore::onSampleRateChanged(float newRate)
{
    radial.setSampleRate(newRate);
}

void OrluneCore::onMaximumBlockSizeChanged(int newSize)
{
    radial.setMaximumBlockSize(newSize);
}

void OrluneCore::onReset()
{
    radial.reset();
}

void OrluneCore::renderMono(const float* in, float* out, int numSamples) noexcept
{
    auto& cabinet = radial.getCabinet();
    cabinet.setConvolverInputGain(phaseInverted.load(std::memory_order_relaxed) ? -1.0f : 1.0f);
    radial.process(in, out, numSamples);
}

//==============================================================================
Orlune::Orlune(RadialIR3DCabinetProcessor::Handler handler, float sampleRate)
    : RadialCabinetHost<OrluneCore>("Orlune", numParameters, 1, std::make_unique<Core>(handler, sampleRate),
                                   std::make_unique<Core>(handler, sampleRate), sampleRate)
{
    addCabinetParameters(*this, orluneParameters);
    finishConstruction();
}

Orlune::~Orlune() = default;

void Orlune::stage()
{
    const std::scoped_lock staging(stagingLock);
    // Blending runs on the first core's radial processor, whose position fields serve only this thread.
    auto& builder = getCore(0).getRadialProcessor();
    builder.setPosition(getParameterValueInUnits(xParameter), getParameterValueInUnits(yParameter),
                        getParameterValue(zParameter));
    const auto& response = builder.buildImpulseResponse();
    // The partition size has to equal that of the core's convolver, or the swap is refused.
    const int blockSize = getMaximumBlockSize() > 0 ? getMaximumBlockSize() : FFTConvolver<float>::defaultLength;
    crossfader.stage(response, blockSize, 1.0f);
}

bool Orlune::isPositionParameter(int index) const noexcept
{
    return isPosition(index);
}

void Orlune::refreshCores()
{
    // Must come before the loads: it raises the generation, so a response staged for the old rate
    // or block size is discarded when picked up instead of replacing what moveTo() loads here.
    // Both cores then hold the same position.
    crossfader.restart();
    for (int core : { 0, 1 })
        getCore(core).moveTo(getParameterValueInUnits(xParameter), getParameterValueInUnits(yParameter),
                             getParameterValue(zParameter));
}

} // namespace Ferrox
