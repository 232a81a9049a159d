#pragma once

#include "dsp/fft/SplitRealFft.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Ferrox
{

/**
    Convolves a mono signal with an impulse response, without delay, by uniformly partitioned FFT convolution
    on the split real FFT, in double precision whatever the sample type.

    The impulse response is cut into partitions of the block size; each call returns the convolution of every
    sample received so far, whatever its length (a partly filled block is transformed with zeros in its missing
    part). A call costs one forward and one inverse FFT of twice the block size per chunk (a chunk ends at the
    call's end or at a block boundary), plus one spectrum product per partition once per block.

    The partitions' spectra are read only once made, so convolvers of the process that are given the same taps
    at the same block size share one copy (the instances of a plug-in load the same cabinets); each convolver
    keeps its own input history.

    init() allocates and locks (@messageThread); process(), reset() and swapTaps() neither allocate, free, lock
    nor throw (@realtime). One thread at a time.

    Sample is float or double.
*/
template <typename Sample>
class SplitPartitionedConvolver
{
public:
    /** An empty convolver: process() writes silence. */
    SplitPartitionedConvolver() = default;

    /** Stores the taps and clears the history. The block size is rounded up to a power of two of at least 8;
        trailing taps whose magnitude is below |trimThreshold| are dropped (all of them when every tap is
        below it, which makes the convolver silent); 0 keeps all. */
    void init(int blockSize, const Sample* taps, std::size_t numTaps, Sample trimThreshold = 0);

    /** Convolves numSamples samples; input and output may be the same buffer. @realtime */
    void process(const Sample* input, Sample* output, std::size_t numSamples) noexcept;

    /** Forgets every sample received so far; the taps stay. @realtime */
    void reset() noexcept;

    /** Exchanges the taps of two convolvers of the same block size, keeping this convolver's position in its
        block, its input block and its overlap. With the same number of partitions the input history stays as
        well; otherwise the two input-spectrum rings are exchanged too (nothing is allocated) and the history
        older than the current block starts from silence. Returns false, changing nothing, when the block sizes
        differ or either convolver was never initialised. @realtime */
    bool swapTaps(SplitPartitionedConvolver& other) noexcept;

    [[nodiscard]] int getBlockSize() const noexcept { return blockSize; }
    [[nodiscard]] std::size_t getNumTaps() const noexcept { return numTaps; }
    [[nodiscard]] std::size_t getNumPartitions() const noexcept { return numPartitions; }

private:
    struct TapSpectra;

    void sumOlderProducts() noexcept;

    int blockSize = 0;
    std::size_t numBins = 0;
    std::size_t numTaps = 0;
    std::size_t numPartitions = 0;
    std::size_t newestPartition = 0;
    std::size_t inputFill = 0;

    SplitRealFft fft;
    std::shared_ptr<const TapSpectra> tapSpectra; // null without partitions
    // Partition p's spectrum at p x numBins.
    std::vector<double> inputRe, inputIm;
    std::vector<double> olderRe, olderIm, sumRe, sumIm;
    std::vector<double> inputBlock; // twice the block: the input so far, then zeros that stay zero
    std::vector<double> overlap;
    std::vector<double> outputBlock;
};

extern template class SplitPartitionedConvolver<float>;
extern template class SplitPartitionedConvolver<double>;

} // namespace Ferrox
