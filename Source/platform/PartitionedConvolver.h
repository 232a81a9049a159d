#pragma once

#include "platform/RealFft.h"
#include "platform/RealFftDouble.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

namespace Ferrox
{

/**
    Convolves a mono signal with an impulse response, without delay, by uniformly
    partitioned FFT convolution.

    The impulse response is cut into partitions of the block size; each call returns the
    convolution of every sample received so far, whatever its length (a partly filled block
    is transformed with zeros in its missing part). A call costs one forward and one inverse
    FFT of twice the block size per chunk (a chunk ends at the call's end or at a block
    boundary), plus one spectrum product per partition once per block.

    init() allocates and runs off the audio thread (@worker). process() and reset() neither
    allocate, lock nor throw (@realtime). To replace an impulse response while audio runs,
    initialise a second convolver off the audio thread and hand it over whole.

    @code
    PartitionedConvolver convolver;
    convolver.init(256, taps.data(), taps.size(), 1.0e-6f); // worker
    convolver.process(buffer, buffer, numSamples);         // audio thread, in place
    @endcode

    Sample is float (PartitionedConvolver, on RealFft) or double (PartitionedConvolverDouble, on RealFftDouble).
*/
template <typename Sample>
class BasicPartitionedConvolver
{
public:
    /** An empty convolver: process() writes silence. */
    BasicPartitionedConvolver() = default;

    /**
        Stores the taps and clears the history.

        @param blockSize      the partition length; rounded up to a power of two, at least 8
        @param taps           the impulse response; may be null when numTaps is 0
        @param numTaps        number of taps
        @param trimThreshold  trailing taps whose magnitude is below this are dropped (all of them
                              when every tap is below it, which makes the convolver silent); 0 keeps all
    */
    void init(int blockSize, const Sample* taps, std::size_t numTaps, Sample trimThreshold = 0);

    /** @realtime Convolves numSamples samples; input and output may be the same buffer. */
    void process(const Sample* input, Sample* output, std::size_t numSamples) noexcept;

    /** @realtime Forgets every sample received so far; the taps stay. */
    void reset() noexcept;

    /**
        @realtime Exchanges the taps of two convolvers of the same block size, keeping this convolver's
        position in its block, its input block and its overlap, so the output goes on from the samples it has
        already produced. With the same number of partitions the input history stays as well and the swap is
        seamless for a similar response; otherwise the two input-spectrum rings are exchanged too (nothing is
        allocated) and the history older than the current block starts from silence. Returns false, changing
        nothing, when the block sizes differ.
    */
    bool swapTaps(BasicPartitionedConvolver& other) noexcept;

    /** The partition length in samples (0 before init). */
    [[nodiscard]] int getBlockSize() const noexcept { return blockSize; }

    /** The number of taps kept after trimming. */
    [[nodiscard]] std::size_t getNumTaps() const noexcept { return numTaps; }

    /** The number of block-long partitions the taps were cut into. */
    [[nodiscard]] std::size_t getNumPartitions() const noexcept { return numPartitions; }

private:
    using Fft = std::conditional_t<std::is_same_v<Sample, float>, RealFft, RealFftDouble>;
    using Spectrum = std::vector<std::complex<Sample>>;

    static void multiplyAccumulate(const Spectrum& a, const Spectrum& b, Spectrum& sum) noexcept;

    int blockSize = 0;
    std::size_t numTaps = 0;
    std::size_t numPartitions = 0;
    std::size_t newestPartition = 0;
    std::size_t inputFill = 0;

    std::optional<Fft> fft;
    std::vector<Spectrum> tapSpectra;
    std::vector<Spectrum> inputSpectra;
    Spectrum olderProducts;
    Spectrum sum;
    std::vector<Sample> inputBlock;
    std::vector<Sample> overlap;
    std::vector<Sample> fftBuffer;
};

extern template class BasicPartitionedConvolver<float>;
extern template class BasicPartitionedConvolver<double>;

using PartitionedConvolver = BasicPartitionedConvolver<float>;
using PartitionedConvolverDouble = BasicPartitionedConvolver<double>;

} // namespace Ferrox
