#pragma once

#include "dsp/processors/CrossfadeController.h"
#include "dsp/processors/TemporaryBufferHolder.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <memory>

namespace Ferrox
{

/**
    Two whole processors of the same kind behind one processor face, fading from one to the other when a
    registered parameter changes.

    The crossfader takes the name, parameters (names, defaults, ranges), metadata, channel counts, sample
    rate, states and channel mode of processor A. A change of a registered parameter is handed over
    lock-free to the audio thread, applied to the standby processor at the next block, and the output fades
    from the active processor to the standby one along the curve; at the first block boundary after the fade
    length they swap and the retired one is reset. Other parameters, metadata and every set-up call reach
    both processors at once (active first).

    Registration (getParameterChange) is done once, right after construction, while no block runs.

    @code
    SpecializedAudioProcessorCrossfader<float> cabinet (std::move (a), std::move (b), 200.0f, 0);
    cabinet.getParameterChange (1);     // microphone position: faded
    cabinet.setParameterValue (1, 0.3f); // message thread
    @endcode
*/
template <typename T>
class SpecializedAudioProcessorCrossfader : public ProgrammableSpecializedAudioProcessor<T>
{
public:
    using Processor = ProgrammableSpecializedAudioProcessor<T>;

    /** Takes both processors; A becomes the active one. The fade lasts fadeMs at A's rate. */
    SpecializedAudioProcessorCrossfader(std::unique_ptr<Processor> a, std::unique_ptr<Processor> b, float fadeMs,
                                        int curve);
    ~SpecializedAudioProcessorCrossfader() override;

    /** Registers a parameter for fading (once per index). @messageThread */
    ConcurrentObject<ParameterChange>& getParameterChange(int index) { return fade.changes.getParameterChange(index); }

    void setCrossfadeOnChange(bool shouldFade) noexcept { fade.crossfadeOnChange = shouldFade; }
    void setCopyStateOnFade(bool shouldCopy) noexcept { fade.copyStateOnFade = shouldCopy; }

    [[nodiscard]] bool supportsChannelMode(int mode) const noexcept override
    {
        return active->supportsChannelMode(mode);
    }

    [[nodiscard]] Processor& getActive() noexcept { return *active; }
    [[nodiscard]] Processor& getStandby() noexcept { return *standby; }
    [[nodiscard]] bool isFading() const noexcept { return fade.fading; }
    [[nodiscard]] int getFadeLength() const noexcept { return fade.fadeLength; }
    [[nodiscard]] int getFadePosition() const noexcept { return fade.fadePosition; }

protected:
    void onSampleRateChanged(float oldRate, float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void onTempoChanged(float bpm) noexcept override;
    void onStateChanged(int newState) noexcept override;
    void onProcessingStateChanged(int newState) noexcept override;
    void onChannelModeChanged(int mode) noexcept override;

    /** Answered by A's validators. */
    bool validateParameterValue(int index, float value) override;
    Result validateMetadata(const String& key, const Variant& value) override;

    void onParameterValueChanged(int index, float value) override;
    void onParameterDefaultValueChanged(int index, float value) override;
    void onParameterRangeChanged(int index, const ParameterRange& range) override;
    void onMetadataChanged(const String& key, const Variant& value) override;

    void renderMono(const T* in, T* out, int numSamples) noexcept override;
    void renderMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept override;
    void renderMonoToStereoAlternate(const T* in, T* outL, T* outR, int numSamples) noexcept override;
    void renderStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept override;
    void renderStereoAlternate(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept override;

private:
    /** Runs `render(processor, outputs...)` for the standby into the scratch and the active into the outputs,
        fading when needed, in chunks the scratch can hold. */
    template <typename Render>
    void run(int numSamples, T* outL, T* outR, Render&& render) noexcept;

    void finishCrossfade() noexcept;

    std::unique_ptr<Processor> active;
    std::unique_ptr<Processor> standby;
    CrossfadeController fade;
    TemporaryBufferHolder<T, 2> scratch { 512 };
};

extern template class SpecializedAudioProcessorCrossfader<float>;
extern template class SpecializedAudioProcessorCrossfader<double>;

} // namespace Ferrox
