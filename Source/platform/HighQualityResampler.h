#pragma once

#include <memory>

namespace Ferrox
{

/**
    One-shot, high-quality sample-rate conversion of a whole buffer (impulse responses, recordings).

    A linear-phase low-pass keeps the band up to (100 - transition) percent of the lower rate's Nyquist
    frequency and attenuates everything from that Nyquist frequency on by the stop-band attenuation, so the
    conversion neither aliases nor images. Sample 0 of the output lies at the same instant as sample 0 of
    the input (the filter's delay is compensated), and the signal is taken as zero after its end, so the
    output holds the filter's ringing and then zeros when more output is asked for than the input covers.

    Rates of 0 or below, or not finite, make the converter invalid: isValid() is false, getError() says
    which rate was refused and oneshot() writes nothing and returns false.

    Construction and conversion allocate (@worker); one object serves one thread at a time.

    @code
    HighQualityResampler resampler(44100.0, 48000.0, numIn);
    std::vector<double> out((size_t) (numIn * 48000.0 / 44100.0) + 1);
    if (resampler.oneshot(in, numIn, out.data(), (int) out.size()))
        ...
    @endcode
*/
class HighQualityResampler
{
public:
    static constexpr double defaultTransitionBandPercent = 2.0;
    static constexpr double defaultStopBandAttenuationDb = 180.15;

    /**
        @param sourceRate               rate of the input in Hz
        @param destinationRate          rate of the output in Hz
        @param maxInputLength           the largest run of input handed to the filter at once (at least 1)
        @param transitionBandPercent    width of the transition band, percent of the lower Nyquist frequency
        @param stopBandAttenuationDb    attenuation from the lower Nyquist frequency on
    */
    HighQualityResampler(double sourceRate, double destinationRate, int maxInputLength,
                         double transitionBandPercent = defaultTransitionBandPercent,
                         double stopBandAttenuationDb = defaultStopBandAttenuationDb);
    ~HighQualityResampler();

    HighQualityResampler(const HighQualityResampler&) = delete;
    HighQualityResampler& operator=(const HighQualityResampler&) = delete;

    /** True when the rates were accepted and the converter was built. */
    [[nodiscard]] bool isValid() const noexcept { return error == nullptr; }

    /** Why the converter is invalid, or null when it is valid. */
    [[nodiscard]] const char* getError() const noexcept { return error; }

    [[nodiscard]] double getSourceRate() const noexcept { return sourceRate; }
    [[nodiscard]] double getDestinationRate() const noexcept { return destinationRate; }

    /**
        Converts inputLength samples into exactly outputLength samples, starting from a cleared state.
        Input and output must not overlap. Returns false, writing nothing, when the converter is invalid
        or a length is negative.
    */
    [[nodiscard]] bool oneshot(const double* input, int inputLength, double* output, int outputLength);

    /** The single-precision form of oneshot(); the conversion itself runs in double precision. */
    [[nodiscard]] bool oneshot(const float* input, int inputLength, float* output, int outputLength);

private:
    struct Engine;

    double sourceRate;
    double destinationRate;
    int maxInputLength;
    const char* error = nullptr;
    std::unique_ptr<Engine> engine;
};

} // namespace Ferrox
