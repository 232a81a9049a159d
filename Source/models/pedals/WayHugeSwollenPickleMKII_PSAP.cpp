/*
 * Adapts a fuzz pedal object to the processor interface of the amp core by handing parameter,
 * rate, block size, reset, state copy and audio calls on to the one pedal it owns.
 */
#include "models/pedals/WayHugeSwollenPickleMKII_PSAP.h"

#include "models/pedals/CircuitFuzzPedal.h"

namespace Ferrox
{

WayHugeSwollenPickleMKII_PSAP::WayHugeSwollenPickleMKII_PSAP(float sampleRate,
                                                             std::unique_ptr<FuzzPedalFacade> newPedal)
    : ProgrammableSpecializedAudioProcessor<double>("Swollen Pickle", 9, 1, 1, sampleRate)
    , pedal(newPedal != nullptr ? std::move(newPedal) : std::make_unique<CircuitFuzzPedal>(sampleRate))
{
    // A pedal that was handed in may have been built for another rate.
    pedal->setSampleRate(sampleRate);
}

WayHugeSwollenPickleMKII_PSAP::~WayHugeSwollenPickleMKII_PSAP() = default;

void WayHugeSwollenPickleMKII_PSAP::onParameterValueChanged(int index, float value)
{
    pedal->setParameter(index, value);
}

void WayHugeSwollenPickleMKII_PSAP::onSampleRateChanged(float newRate)
{
    pedal->setSampleRate(newRate);
}

void WayHugeSwollenPickleMKII_PSAP::onMaximumBlockSizeChanged(int newSize)
{
    pedal->setMaximumBlockSize(newSize);
}

void WayHugeSwollenPickleMKII_PSAP::onReset()
{
    pedal->reset();
}

void WayHugeSwollenPickleMKII_PSAP::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is unchecked, so other has to be this same class. Only pedal state is copied; each
    // adapter keeps its own pedal object.
    pedal->copyStateFrom(*static_cast<const WayHugeSwollenPickleMKII_PSAP&>(other).pedal);
}

void WayHugeSwollenPickleMKII_PSAP::renderMono(const double* in, double* out, int numSamples) noexcept
{
    pedal->processBlock(in, out, numSamples);
}

} // namespace Ferrox
