#pragma once

#include "dsp/fft/SplitPartitionedConvolver.h"

#include <complex> // code that includes this header has long found std::complex through it
#include <vector>

namespace Ferrox
{

/**
    Zero-latency convolution of a mono signal with an impulse response (IR), by uniformly partitioned FFT
    convolution on the split real FFT (SplitPartitionedConvolver).

    Every call returns the convolution of all samples received so far, whatever its length; the block size
    only sets the partition length (and so the cost per call). The stored IR is trimmed: trailing samples
    below the trim threshold are removed, but never below 64 samples, and IRs of 64 samples or fewer are kept
    whole.

    A default convolver holds a 64-sample unit impulse with block size 64, so an owner with no IR yet passes
    its signal through unchanged.

    Set-up (init, setImpulseResponse, setBlockSize) allocates and runs off the audio thread; process() and
    reset() never allocate, lock or throw. To replace an IR while audio runs, build another convolver and hand
    it over (ConvolverHandOver).

    C is the channel count; only 1 exists.
*/
template <typename T, int C = 1>
class FFTConvolver
{
public:
    static_assert(C == 1, "the convolver is mono");

    /** Length of the built-in unit impulse and the block size of a default convolver. */
    static constexpr int defaultLength = 64;

    /** IRs longer than this are never trimmed below it. */
    static constexpr int minimumTrimmedLength = 64;

    /** The unit impulse with block size 64. @messageThread */
    FFTConvolver();

    /** Runs init() with these arguments. @messageThread */
    FFTConvolver(const T* impulseResponse, int length, int blockSize, T trimThreshold);

    virtual ~FFTConvolver() = default;

    /** Sets the block size (the next power of two of the request; the engine's minimum of 8 for smaller
        requests), trims and stores the IR, partitions it and clears the signal history. @messageThread */
    void init(const T* impulseResponse, int length, int blockSize, T trimThreshold);

    /** Trims and stores a new IR keeping the block size. With `repartition` it takes effect at once and the
        output goes on from what was already produced: the overlap, the current input block and its position
        stay, and so does the older input history when the new IR has as many partitions as the old one, so a
        similar IR swaps in without a click. Without it the IR waits for the next preparePartitions().
        Allocates. @messageThread (or while no block runs) */
    void setImpulseResponse(const T* impulseResponse, int length, T trimThreshold, bool repartition);

    /** Exchanges the IRs of two convolvers of the same block size in place, as setImpulseResponse() with
        repartitioning does, without allocating: `other` (built off the audio thread) receives the old IR.
        Returns false, changing nothing, when the block sizes differ. @realtime */
    bool swapImpulseResponse(FFTConvolver& other) noexcept;

    /** Changes the block size and partitions the stored IR again, clearing the history. @messageThread */
    void setBlockSize(int blockSize);

    /** Partitions the stored IR at the current block size and clears the history. @messageThread */
    void preparePartitions();

    /** Convolves numSamples samples; in and out may be the same buffer; nothing for numSamples <= 0.
        @realtime */
    void process(const T* in, T* out, int numSamples) noexcept;

    /** Forgets every sample received so far; the IR stays. @realtime */
    void reset() noexcept;

    [[nodiscard]] const T* getImpulseResponse() const noexcept { return impulseResponse.data(); }
    [[nodiscard]] int getImpulseResponseLength() const noexcept { return int(impulseResponse.size()); }
    [[nodiscard]] int getBlockSize() const noexcept { return blockSize; }
    [[nodiscard]] int getSegmentSize() const noexcept { return 2 * blockSize; }
    [[nodiscard]] int getSegmentCount() const noexcept { return int(engine.getNumPartitions()); }

    /** The trimmed length of an IR: trailing samples with a magnitude strictly below |threshold| go, while
        more than 64 samples remain. */
    [[nodiscard]] static int trimmedLength(const T* impulseResponse, int length, T threshold) noexcept;

private:
    void storeTrimmed(const T* impulseResponse, int length, T trimThreshold);

    std::vector<T> impulseResponse;
    int blockSize = defaultLength;
    SplitPartitionedConvolver<T> engine;
};

extern template class FFTConvolver<float, 1>;
extern template class FFTConvolver<double, 1>;

} // namespace Ferrox
