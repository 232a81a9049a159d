#pragma once

#include "core/ConcurrentObject.h"
#include "dsp/cabinet/SpeakerResonanceFilter.h"
#include "dsp/fft/ConvolverHandOver.h"
#include "dsp/filters/VicanekFilter.h"
#include "dsp/processors/DelayMixer.h"
#include "dsp/processors/ProcessorCrossfader.h"
#include "dsp/processors/TemporaryBufferHolder.h"
#include "framework/SpecializedAudioProcessor.h"

#include <atomic>

namespace Ferrox
{

/**
    One cabinet impulse response with its speaker resonance, delay and band limits, on float blocks.

    Per block: the speaker-resonance filter blended in by the resonance amount, the delay element (a 10 ms
    crossfaded DelayMixer, passing the signal undelayed until its mix is set to 1), the convolver input gain,
    the impulse response (zero latency), a high-pass (10 Hz) and a low-pass (22 kHz) limit, and the output
    gain. A new processor holds a unit impulse, so it passes its input through the limits unchanged.

    Threads: loadImpulseResponse(), clearImpulseResponse() and the setters may be called from any non-audio
    thread while audio runs. Impulse responses and band-limit settings are handed over lock-free and taken
    over at the start of the next block; gains and the resonance amount are atomic; delay changes travel
    through the delay element's own hand-over. Sample-rate, block-size and reset calls come while no block
    runs.
*/
template <typename T, int C = 1>
class IRCabinetProcessor;

template <>
class IRCabinetProcessor<float, 1> : public SpecializedAudioProcessor<float>
{
public:
    using DelayElement = ProcessorCrossfader<DelayMixer<float>, float>;

    static constexpr float trimThreshold = 0.000001f;
    static constexpr float defaultQ = 0.70710677f;
    static constexpr float defaultHighPassHz = 10.0f;
    static constexpr float defaultLowPassHz = 22000.0f;
    static constexpr float delayFadeMs = 10.0f;

    explicit IRCabinetProcessor(float sampleRate);
    ~IRCabinetProcessor() override;

    //==============================================================================
    /** Installs an impulse response (trimmed at 0.000001) at the current block size. Allocates.
        @anyThread but audio */
    void loadImpulseResponse(const float* samples, int numSamples);

    /** Installs the 64-sample unit impulse (an emptied or unreadable cabinet slot). @anyThread but audio */
    void clearImpulseResponse();

    /** Delay element parameters: 0 delay in ms and 1 in samples (crossfaded over 10 ms), 2 the mix (at once).
        @messageThread */
    void setDelayParameter(int index, float value) noexcept { delay.setParameter(index, value); }

    void setConvolverInputGain(float gain) noexcept { convolverInputGain.store(gain, std::memory_order_relaxed); }
    void setOutputGain(float gain) noexcept { outputGain.store(gain, std::memory_order_relaxed); }
    /** Share of the resonance-filtered signal, 0 .. 1. */
    void setResonanceAmount(float amount) noexcept { resonanceAmount.store(amount, std::memory_order_relaxed); }

    /** Frequencies and wet shares of the high-pass and low-pass limits, taken over at the next block.
        @messageThread (one writer) */
    void setBandLimits(float highPassHz, float highPassMix, float lowPassHz, float lowPassMix) noexcept;

    [[nodiscard]] float getConvolverInputGain() const noexcept { return convolverInputGain.load(); }
    [[nodiscard]] float getOutputGain() const noexcept { return outputGain.load(); }
    [[nodiscard]] float getResonanceAmount() const noexcept { return resonanceAmount.load(); }

    /** The convolver the audio thread uses (after taking over a published one). Audio thread, or while no
        block runs. */
    [[nodiscard]] FFTConvolver<float>& getConvolver() noexcept { return convolver.acquire(); }
    [[nodiscard]] DelayElement& getDelayElement() noexcept { return delay; }
    [[nodiscard]] const VicanekFilter<float>& getHighPass() const noexcept { return highPass; }
    [[nodiscard]] const VicanekFilter<float>& getLowPass() const noexcept { return lowPass; }

protected:
    void onSampleRateChanged(float oldRate, float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void renderMono(const float* in, float* out, int numSamples) noexcept override;

private:
    struct BandLimits
    {
        float highPassHz = defaultHighPassHz;
        float highPassMix = 1.0f;
        float lowPassHz = defaultLowPassHz;
        float lowPassMix = 1.0f;
    };

    void takeOverBandLimits() noexcept;
    void renderChunk(const float* in, float* out, int numSamples, FFTConvolver<float>& ir) noexcept;

    SpeakerResonanceFilter<double> resonance;
    ConvolverHandOver<float> convolver;
    VicanekFilter<float> highPass;
    VicanekFilter<float> lowPass;
    DelayElement delay;
    ConcurrentObject<BandLimits> bandLimits;
    std::atomic<float> convolverInputGain { 1.0f };
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> resonanceAmount { 0.0f };
    TemporaryBufferHolder<float, 1> resonanceScratch { 512 };
};

/**
    Two IR cabinet processors as a left and a right channel with a balance between them.

    Mono blocks use channel A only. Mono-to-stereo blocks run A and copy its result to the right, then weight
    left by (1 - balance) and right by balance; stereo blocks run A on the left and B on the right with the
    same weights, and the second stereo form without them.
*/
template <typename T, int C = 1>
class IRCabinetDualChannelProcessor;

template <>
class IRCabinetDualChannelProcessor<float, 1> : public SpecializedAudioProcessor<float>
{
public:
    IRCabinetDualChannelProcessor();
    ~IRCabinetDualChannelProcessor() override;

    /** Loads the same impulse response into both channels. @anyThread but audio */
    void loadImpulseResponse(const float* samples, int numSamples);

    /** 0 is left only, 1 right only. */
    void setBalance(float newBalance) noexcept { balance.store(newBalance, std::memory_order_relaxed); }
    [[nodiscard]] float getBalance() const noexcept { return balance.load(std::memory_order_relaxed); }

    [[nodiscard]] IRCabinetProcessor<float, 1>& getChannelA() noexcept { return channelA; }
    [[nodiscard]] IRCabinetProcessor<float, 1>& getChannelB() noexcept { return channelB; }

protected:
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void renderMono(const float* in, float* out, int numSamples) noexcept override;
    void renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept override;
    void renderMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept override;
    void renderStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept override;
    void renderStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                               int numSamples) noexcept override;

private:
    void applyBalance(float* outL, float* outR, int numSamples) const noexcept;

    IRCabinetProcessor<float, 1> channelA;
    IRCabinetProcessor<float, 1> channelB;
    std::atomic<float> balance { 0.0f };
};

} // namespace Ferrox
