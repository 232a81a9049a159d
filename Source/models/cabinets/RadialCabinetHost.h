#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/cabinets/MicrophoneCrossfader.h"

#include <memory>
#include <utility>

namespace Ferrox
{

/**
    What the microphone-position cabinets share around their two cores: the MicrophoneCrossfader, the hand-over of
    every parameter other than the position to both cores, the rate, block size and reset of the cores, and the
    mono block through the crossfader. A host says which parameters are the position, how a position is staged
    (blended off the audio thread and faded in) and how both cores are moved at once.

    Threads: as the hosts (parameters from a non-audio thread, blocks on the audio thread, allocation-free).
    @code
    class Cabinet : public RadialCabinetHost<CabinetCore>
    {
        Cabinet(...) : RadialCabinetHost<CabinetCore>("Cabinet", n, 1, makeCore(), makeCore(), rate)
        {
            addParameters();
            finishConstruction();
        }
    };
    @endcode
*/
template <typename Core>
class RadialCabinetHost : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    [[nodiscard]] MicrophoneCrossfader<Core>& getCrossfader() noexcept { return crossfader; }

    /** The cores in the order they were made (not active / standby, which swap on the audio thread). */
    [[nodiscard]] Core& getCore(int index) noexcept { return crossfader.getCore(index); }

protected:
    RadialCabinetHost(const String& name, int parameterCount, int numOutputChannels, std::unique_ptr<Core> first,
                      std::unique_ptr<Core> second, float sampleRate)
        : ProgrammableSpecializedAudioProcessor<float>(name, parameterCount, 1, numOutputChannels, sampleRate)
        , crossfader(std::move(first), std::move(second), sampleRate)
    {
    }

    /** The last step of a host's constructor, once its parameters are added: announces every parameter (the
        position stages nothing yet), then moves both cores to the position. */
    void finishConstruction()
    {
        notifyAll();
        constructing = false;
        refreshCores();
    }

    [[nodiscard]] virtual bool isPositionParameter(int index) const noexcept = 0;
    /** Blends the current position and stages it for the idle core. @messageThread */
    virtual void stage() = 0;
    /** Restarts the crossfader and moves both cores to the current position. */
    virtual void refreshCores() = 0;

    void onParameterValueChanging(int index, float value) override
    {
        // A position set to the value it holds moves nothing: a restore sets every parameter again, and a blend
        // and a fade per set would only cost time.
        positionKept = isPositionParameter(index) && value == getParameterValue(index);
    }

    void onParameterValueChanged(int index, float value) override
    {
        // Taken once: a call not preceded by onParameterValueChanging (notifyAll) stages as before.
        const bool kept = std::exchange(positionKept, false);
        if (isPositionParameter(index))
        {
            if (!constructing && !kept)
                stage();
            return;
        }
        crossfader.forEachCore([index, value](Core& core) { (void)core.setParameterValue(index, value); });
    }

    void onSampleRateChanged(float oldRate, float newRate) override
    {
        crossfader.setCoresSampleRate(oldRate, newRate);
        refreshCores();
    }

    void onMaximumBlockSizeChanged(int newSize) override
    {
        crossfader.setCoresMaximumBlockSize(newSize);
        refreshCores();
    }

    void onReset() override { crossfader.reset(); }

    void renderMono(const float* in, float* out, int numSamples) noexcept override
    {
        crossfader.renderMono(in, out, numSamples);
    }

    MicrophoneCrossfader<Core> crossfader;

private:
    bool constructing = true;
    bool positionKept = false;
};

} // namespace Ferrox
