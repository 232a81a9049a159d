#pragma once

#include "dsp/fft/ConvolverHandOver.h"
#include "framework/SpecializedAudioProcessor.h"

#include <vector>

namespace Ferrox
{

/** Mono impulse-response (IR) convolver whose IR is re-derived for each sample rate.

    The IR is kept as given, with its own rate; at any other processing rate the convolver plays its
    minimum-phase form resampled to that rate, ceilf(length x rate / IR rate) samples long, and brought to the
    original's level: with level matching, to the same level at 440 Hz, otherwise scaled by IR rate / rate, which
    keeps the original's response up to the lower rate's band edge. So an IR plays at the same level and tone at
    every rate. An IR whose samples after the first are all 0 (a plain gain) plays as given at every rate. A new
    IR starts as a unit impulse of 4096 samples at the construction rate.

    Rebuilds (new IR, rate or block size) run off the audio thread and are handed over lock-free: the audio
    thread takes the newest convolver at the start of its next block and never frees one. Trailing IR
    samples below 1e-6 are dropped, down to 64 samples. */
template <typename T>
class BrevantIRConvolver : public SpecializedAudioProcessor<T>
{
public:
    static constexpr int defaultLength = 4096;
    static constexpr T tailThreshold = T(1.0e-6);

    /** The rates an IR may carry, in Hz: those a host may run at. Further out, one IR sample would stretch
        over thousands of samples at the running rate, or shrink to nothing. */
    static constexpr float minimumRateHz = 1000.0f;
    static constexpr float maximumRateHz = 1536000.0f;
    /** The longest IR, as given or as derived for the running rate, in samples (over six minutes at 44.1 kHz).
        A rate change whose derived IR would be longer keeps the convolver as it plays. */
    static constexpr int maximumLength = 1 << 24;

    /** OK when an IR of `length` samples at `irSampleRate` can be loaded (1 .. maximumLength samples at a rate
        within the range above); otherwise says which of the two is out of range. @anyThread */
    [[nodiscard]] static Result checkImpulseResponse(int length, float irSampleRate);

    /** checkImpulseResponse() of the IR in the form loadImpulseResponseFromBase64() reads. A text that form
        clears the convolver with (empty, not Base64, no sample after the rate) is OK too: only an IR that
        would be loaded with a rate or a length out of range fails. @anyThread */
    [[nodiscard]] static Result checkImpulseResponseBase64(const char* text, int numChars);

    BrevantIRConvolver(float sampleRate, bool matchLevelAt440);
    ~BrevantIRConvolver() override;

    /** Stores a copy of the IR (length samples at irSampleRate) and installs it at the current rate: as given
        when the rates are equal, else as a minimum-phase copy resampled to the current rate. Every later rate
        change does the same from the stored IR, so what plays depends on the stored IR and the running rate
        alone, never on the rates before. Nothing for an IR that checkImpulseResponse() refuses, or for the
        stored IR again while it plays at the current rate (a restore re-applies every trace's settings).
        @messageThread */
    void loadImpulseResponse(const T* impulseResponse, int length, float irSampleRate);

    /** Back to the IR the convolver was built with: the stored IR becomes the unit impulse at the construction
        rate, installed at the running rate as a load would install it. Nothing while that impulse already plays
        at the running rate. @messageThread */
    void clearImpulseResponse();

    /** Loads an IR from the Base64 text of little-endian 32-bit floats whose first value is the IR's rate (the
        form presets carry). A payload that does not decode, holds no sample after the rate or that
        checkImpulseResponse() refuses clears to the unit impulse. @messageThread */
    void loadImpulseResponseFromBase64(const char* text, int numChars);

    /** Linear output gain. @realtime */
    void setOutputGain(T gain) noexcept { outputGain = gain; }
    [[nodiscard]] T getOutputGain() const noexcept { return outputGain; }

    /** The IR as given and its rate. */
    [[nodiscard]] const std::vector<T>& getImpulseResponse() const noexcept { return impulseResponse; }
    [[nodiscard]] float getImpulseResponseSampleRate() const noexcept { return impulseResponseRate; }

    /** The IR derived for the current rate, before trimming. */
    [[nodiscard]] const std::vector<T>& getPlayedImpulseResponse() const noexcept { return playedResponse; }

    /** How many times the played IR was derived and its convolver rebuilt (loads, clears, rate changes). */
    [[nodiscard]] int getNumRebuilds() const noexcept { return numRebuilds; }

    /** True while a rebuilt convolver waits for the next block. */
    [[nodiscard]] bool hasPendingConvolver() const noexcept { return convolvers.hasPending(); }

protected:
    using SpecializedAudioProcessor<T>::renderMono;
    void renderMono(const T* in, T* out, int numSamples) noexcept override;

    void onSampleRateChanged(float oldRate, float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;

private:
    void rebuildForRate(float rate, bool derive);

    ConvolverHandOver<T> convolvers;
    std::vector<T> impulseResponse;
    std::vector<T> playedResponse;
    float impulseResponseRate;
    float constructionRate;
    float installedRate = 0.0f; // the rate playedResponse was made for; 0 while none was made from the stored IR
    bool matchLevel;
    T outputGain = T(1);
    int numRebuilds = 0;
};

extern template class BrevantIRConvolver<float>;

} // namespace Ferrox
