#pragma once

#include "dsp/fft/SplitRealFft.h"
#include "dsp/processors/TemporaryBufferHolder.h"

#include <vector>

namespace Ferrox
{

/**
    Short-time Fourier transform engine: analysis window, zero padding, a per-frame spectral operation
    supplied by a subclass, synthesis window and overlap-add.

    processBlock() takes blocks of any length and returns blocks of the same length, with a constant latency
    of one frame (N samples): input arrives in hops, each completed hop is analysed with the last N samples,
    and output hops leave through a one-hop queue, so uneven block lengths never leave gaps in the output.
    With a frame operation that copies its input and normalised windows, the output is the input delayed by
    N samples.

    Frame length, hop and padding are multiplied by the rate factor, the largest power of two not above
    rate / 44100 (1 below 88.2 kHz, at most 16), so that the frames keep about their duration at high rates
    and the FFT length stays a power of two at any rate (44.1 kHz x 3 gives 2, 768 kHz and above 16).

    Each block is first copied into a growable input buffer (512 samples until the owner grows it with
    setMaximumBlockSize()), so the input may be the output and subclasses can read the whole block from
    their frame hooks; a longer block is taken in chunks of the buffer's size.

    prepare() (run by the constructor, and again after changing window settings) and setMaximumBlockSize()
    allocate; processBlock() and processFrame() do not. One thread processes.
*/
template <typename T>
class FrequencySpectrumProcessor
{
public:
    /** Window shape parameter passed to every window (Gaussian width, Kaiser beta). */
    static constexpr double windowParameter = 3.0;

    FrequencySpectrumProcessor(int frameLength, int hop, int paddingFactor, float sampleRate);
    virtual ~FrequencySpectrumProcessor() = default;

    /** Takes another processor's rate, sizes, window settings and input buffer size and prepares with them;
        the running state (history, overlap-add tail, queued output, input buffer contents) starts from
        silence. Allocates. @messageThread */
    FrequencySpectrumProcessor& operator=(const FrequencySpectrumProcessor& other);

    /** Grows the input buffer to hold blocks of newSize samples (it never shrinks), then calls
        onMaximumBlockSizeChanged(). Allocates. @messageThread */
    void setMaximumBlockSize(int newSize);

    /** Samples the input buffer takes at once (512 until grown). */
    [[nodiscard]] int getInputBufferSize() const noexcept { return inputBuffer.getSize(); }

    /** Derives the sizes, allocates the buffers and windows and clears the running state. @messageThread */
    void prepare();

    /** numSamples in, numSamples out; in and out may be the same buffer. @realtime */
    void processBlock(const T* in, T* out, int numSamples) noexcept;

    /** Clears the signal history and the output queue, then calls onReset(). @realtime */
    void reset() noexcept;

    //==============================================================================
    /** Window settings; they take effect at the next prepare(). */
    void setAnalysisWindow(int type, double fraction) noexcept
    {
        analysisType = type;
        analysisFraction = fraction;
    }

    void setSynthesisWindow(int type, double fraction) noexcept
    {
        synthesisType = type;
        synthesisFraction = fraction;
    }
    void setNormaliseWindows(bool shouldNormalise) noexcept { normaliseWindows = shouldNormalise; }

    [[nodiscard]] int getRateFactor() const noexcept { return rateFactor; }
    [[nodiscard]] int getFrameLength() const noexcept { return frameLength; }
    [[nodiscard]] int getHop() const noexcept { return hop; }
    [[nodiscard]] int getPaddingFactor() const noexcept { return paddingFactor; }
    [[nodiscard]] int getOverlap() const noexcept { return overlap; }
    [[nodiscard]] int getNumBins() const noexcept { return numBins; }
    [[nodiscard]] std::size_t getFftSize() const noexcept { return fft.getSize(); }
    [[nodiscard]] int getLatencySamples() const noexcept { return frameLength; }

    /** The latency (the frame length) a processor made with frameLength at sampleRate has, without making it. */
    [[nodiscard]] static int latencyFor(int frameLength, float sampleRate) noexcept;
    [[nodiscard]] double getOutputScale() const noexcept { return outputScale; }
    [[nodiscard]] const std::vector<T>& getAnalysisWindow() const noexcept { return analysisWindow; }
    [[nodiscard]] const std::vector<T>& getSynthesisWindow() const noexcept { return synthesisWindow; }

    /** A split complex spectrum of getNumBins() bins. */
    struct Spectrum
    {
        std::vector<T> re, im;
    };

protected:
    /** The spectral operation: reads `in`, writes `out` (both numBins bins, split layout). @realtime */
    virtual void processFrame(const Spectrum& in, Spectrum& out, int numBins) noexcept = 0;

    /** Called with each input hop before its frame is analysed. readPosition is the index, in the block
        being processed (getBlockInput()), of the sample after the hop's last one. @realtime */
    virtual void beforeFrame(const T* hopSamples, int hopLength, int readPosition) noexcept;

    /** Called with each output hop after it is synthesised. @realtime */
    virtual void afterFrame(const T* hopSamples, int hopLength) noexcept;

    /** Called by setMaximumBlockSize() after the input buffer has grown. @messageThread */
    virtual void onMaximumBlockSizeChanged(int newSize);

    /** Called at the end of reset() and prepare(). */
    virtual void onReset() noexcept;
    virtual void onPrepare();

    /** The input of the block (or chunk of it) being processed, as copied in by processBlock(). @realtime */
    [[nodiscard]] const T* getBlockInput() const noexcept { return inputBuffer.getBuffer(0); }

private:
    static constexpr int initialInputBufferSize = 512;

    void normaliseSynthesisWindow();
    void processHop(int readPosition) noexcept;
    void processChunk(const T* in, T* out, int numSamples) noexcept;

    float sampleRate;
    int rateFactor;
    int frameLength;
    int hop;
    int paddingFactor;
    int overlap = 1;
    int numBins = 0;
    bool normaliseWindows = true;
    int analysisType = 10;
    int synthesisType = 10;
    double analysisFraction = 1.0;
    double synthesisFraction = 1.0;
    double outputScale = 1.0;

    TemporaryBufferHolder<T, 1> inputBuffer { initialInputBufferSize };
    SplitRealFft fft;
    std::vector<T> analysisWindow, synthesisWindow;
    std::vector<T> frameBuffer, frameOutput;
    std::vector<T> history;     // the last N input samples
    std::vector<T> accumulator; // overlap-add tail of N - hop samples
    Spectrum inputSpectrum, outputSpectrum;

    std::vector<T> inputHop; // samples of the hop being received
    int inputFill = 0;
    std::vector<T> outputQueue; // ring of 2 hops: processed samples not yet delivered
    int queueRead = 0;
    int queueSize = 0;
};

extern template class FrequencySpectrumProcessor<double>;

} // namespace Ferrox
