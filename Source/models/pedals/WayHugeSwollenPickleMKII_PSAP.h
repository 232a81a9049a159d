#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/pedals/FuzzPedalFacade.h"

#include <memory>

namespace Ferrox
{

/** The fuzz pedal as a stomp of the amp core: nine placeholder parameters, each change passed unchanged to
    the pedal (index 0 included: the adapter's own processing state is not touched, the pedal switches
    itself). Rate, block size, reset and blocks are forwarded. */
class WayHugeSwollenPickleMKII_PSAP : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    /** Takes the pedal over; a null pedal is replaced by the circuit-solved one (CircuitFuzzPedal). */
    WayHugeSwollenPickleMKII_PSAP(float sampleRate, std::unique_ptr<FuzzPedalFacade> pedal);
    ~WayHugeSwollenPickleMKII_PSAP() override;

    [[nodiscard]] const FuzzPedalFacade& getPedal() const noexcept { return *pedal; }
    [[nodiscard]] FuzzPedalFacade& getPedal() noexcept { return *pedal; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::onSampleRateChanged;
    using ProgrammableSpecializedAudioProcessor<double>::onMaximumBlockSizeChanged;

private:
    std::unique_ptr<FuzzPedalFacade> pedal;
};

} // namespace Ferrox
