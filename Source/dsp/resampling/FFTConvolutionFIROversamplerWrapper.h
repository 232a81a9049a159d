#pragma once

#include "dsp/fft/FFTConvolver.h"
#include "framework/SpecializedAudioProcessor.h"

#include <memory>
#include <vector>

namespace Ferrox
{

/** Runs inner processors at F times the sample rate with linear-phase FIR anti-imaging and anti-aliasing
    filters, each an FFT convolution (one up and one down filter per channel).

    Upsampling puts each input sample at every F-th position of a zero block and filters it; after the inner
    processor the down filter removes what lies above the base rate's Nyquist frequency and every F-th
    sample is kept. The filters are Kaiser-windowed sincs of 32 F + 1 taps with the cut-off at 0.45 of the
    base rate, so the wrapper delays by 32 samples of the base rate (none when F is 1, where the inner
    processor runs directly).

    The first inner processor serves the mono entry and the left channel, the second one the right channel;
    a channel without a processor passes through the filters unchanged. The owner chooses how the
    mono-to-stereo and stereo entries work: through the channels separately (the default) or through the
    first inner processor's own two-channel entries.

    Construction, addProcessor() and the rate and block-size changes allocate (@messageThread); processing
    allocates nothing (@realtime). Before the first maximum block size the wrapper has no work space and
    outputs silence (with F = 1 the inner processors run directly). */
template <typename T, int C = 1>
class FFTConvolutionFIROversamplerWrapper : public SpecializedAudioProcessor<T>
{
public:
    static_assert(C == 1, "the filters are per channel");

    /** How the two-channel entries use the inner processors. */
    enum TwoChannelRouting
    {
        separateChannels = 0,
        innerTwoChannelEntries = 1
    };

    /** Half the filter length in taps of the base rate. */
    static constexpr int halfLengthBaseSamples = 16;

    /** A windowed-sinc design given by its lengths and windows: both filters cut off at the base rate's
        Nyquist frequency (1 / (2 F) of the oversampled rate), the up filter scaled by F, and the latency is
        (index of the largest up tap + index of the largest down tap) / latencyDivisor base-rate samples. */
    struct Configuration
    {
        int upLength = 33;
        int downLength = 33;
        int upWindow = 11; ///< a WindowType; 11 is the Kaiser window with beta 3 pi
        int downWindow = 11;
        int latencyDivisor = 4;
        int factor = 4;
    };

    /** factor is limited to at least 1. */
    FFTConvolutionFIROversamplerWrapper(int factor, float sampleRate);

    /** The configured design; lengths below 1 count as 1, a divisor below 1 as 1, the factor at least 1. */
    FFTConvolutionFIROversamplerWrapper(const Configuration& configuration, float sampleRate);
    ~FFTConvolutionFIROversamplerWrapper() override;

    /** Takes ownership of an inner processor (leaving the caller's pointer empty) after giving it the
        oversampled rate and, once the wrapper has one, the oversampled maximum block size. */
    void addProcessor(std::unique_ptr<AudioProcessor>& processor);

    /** Chooses the routines of the mono-to-stereo and stereo entries. */
    void setTwoChannelRouting(int routing) noexcept;

    [[nodiscard]] int getOversamplingFactor() const noexcept { return factor; }
    [[nodiscard]] int getNumProcessors() const noexcept { return static_cast<int>(processors.size()); }
    [[nodiscard]] AudioProcessor* getProcessor(int index) const noexcept;
    /** The FIR taps of the anti-imaging filter (its gain F) or the anti-aliasing one (gain 1). */
    [[nodiscard]] const std::vector<T>& getUpFilter() const noexcept { return upTaps; }
    [[nodiscard]] const std::vector<T>& getDownFilter() const noexcept { return downTaps; }

    /** 0 when F is 1, else the filters' delay in base-rate samples. */
    [[nodiscard]] float getProcessingLatency() const noexcept override;

protected:
    using SpecializedAudioProcessor<T>::renderMono;
    using SpecializedAudioProcessor<T>::renderMonoToStereo;
    using SpecializedAudioProcessor<T>::renderStereo;

    void renderMono(const T* in, T* out, int numSamples) noexcept override;
    void renderMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept override;
    void renderStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept override;

    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void onTempoChanged(float bpm) noexcept override;

private:
    using MonoToStereoRoutine = void (FFTConvolutionFIROversamplerWrapper::*)(const T*, T*, T*, int) noexcept;
    using StereoRoutine = void (FFTConvolutionFIROversamplerWrapper::*)(const T*, const T*, T*, T*, int) noexcept;

    /** True when the work buffers hold numSamples at the oversampled rate. */
    [[nodiscard]] bool isPreparedFor(int numSamples) const noexcept;
    /** True when prepared for numSamples; otherwise writes silence to outL (and outR unless null). */
    bool silenceUnlessPrepared(T* outL, T* outR, int numSamples) noexcept;
    /** in -> zero-stuffed and filtered, at F times the length, into up. */
    void upsample(int channel, const T* in, T* up, int numSamples) noexcept;
    /** oversampled -> filtered and decimated into out; oversampled is used as work space. */
    void downsample(int channel, T* oversampled, T* out, int numSamples) noexcept;
    /** Processor for a channel over oversampled samples, or a copy when it has none. */
    void runInner(int channel, const T* in, T* out, int numOversampled) noexcept;

    void monoToStereoSeparate(const T* in, T* outL, T* outR, int numSamples) noexcept;
    void monoToStereoInner(const T* in, T* outL, T* outR, int numSamples) noexcept;
    void stereoSeparate(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept;
    void stereoInner(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept;

    [[nodiscard]] T* work(int index) noexcept { return workBuffers[static_cast<std::size_t>(index)].data(); }

    int factor;
    int latency;
    std::vector<T> upTaps;
    std::vector<T> downTaps;
    FFTConvolver<T, 1> upFilters[2];
    FFTConvolver<T, 1> downFilters[2];
    std::vector<std::vector<T>> workBuffers;
    std::vector<std::unique_ptr<AudioProcessor>> processors;
    MonoToStereoRoutine monoToStereoRoutine = &FFTConvolutionFIROversamplerWrapper::monoToStereoSeparate;
    StereoRoutine stereoRoutine = &FFTConvolutionFIROversamplerWrapper::stereoSeparate;
};

extern template class FFTConvolutionFIROversamplerWrapper<double, 1>;

} // namespace Ferrox
