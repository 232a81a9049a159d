/*
 * Runs overlap-add convolution in the frequency domain. init() trims the taps, sizes the buffers
 * and gets the partitions' spectra. process() transforms the block received so far into the newest
 * slot of a ring of input spectra, adds its product with partition 0 to the products that
 * sumOlderProducts() formed from the older slots, and transforms the sum back. The part that falls
 * beyond the block waits in overlap for the next one.
 */
#include "dsp/fft/SplitPartitionedConvolver.h"

#include "dsp/fft/SplitRealFftAvx2.h"
#include "platform/SharedWhileHeld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

#if defined(_MSC_VER)
#define FERROX_RESTRICT __restrict
#else
#define FERROX_RESTRICT __restrict__
#endif

namespace Ferrox
{

template <typename Sample>
struct SplitPartitionedConvolver<Sample>::TapSpectra
{
    std::vector<Sample> source; // the taps transformed, to tell apart taps whose hashes agree
    std::vector<double> re, im; // partition p's spectrum at p x numBins
};

namespace
{
constexpr int minimumBlockSize = 8;

// FNV-1a over the taps' bytes: equal taps, bit for bit, give equal keys.
std::uint64_t hashBytes(const void* data, std::size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < numBytes; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Doubles from the minimum, itself a power of two: 100 gives 128, and 8 or less, zero and
// negatives included, gives 8.
int nextPowerOfTwo(int value) noexcept
{
    int power = minimumBlockSize;
    while (power < value)
        power *= 2;
    return power;
}

// sum += a x b on split spectra; the four-wide form gives the same bits.
void multiplyAccumulate(const double* FERROX_RESTRICT ar, const double* FERROX_RESTRICT ai,
                        const double* FERROX_RESTRICT br, const double* FERROX_RESTRICT bi, double* FERROX_RESTRICT sr,
                        double* FERROX_RESTRICT si, std::size_t count) noexcept
{
    std::size_t k = splitFftAvx2::isUsable() ? splitFftAvx2::multiplyAccumulate(ar, ai, br, bi, sr, si, count) : 0;
    for (; k < count; ++k)
    {
        sr[k] += ar[k] * br[k] - ai[k] * bi[k];
        si[k] += ar[k] * bi[k] + ai[k] * br[k];
    }
}
} // namespace

template <typename Sample>
void SplitPartitionedConvolver<Sample>::init(int blockSizeToUse, const Sample* taps, std::size_t numTapsToUse,
                                             Sample trimThreshold)
{
    // No magnitude is below 0, so a zero threshold keeps even trailing zeros. A tap equal to the
    // threshold stays.
    const Sample threshold = std::abs(trimThreshold);
    while (numTapsToUse > 0 && std::abs(taps[numTapsToUse - 1]) < threshold)
        --numTapsToUse;

    blockSize = nextPowerOfTwo(blockSizeToUse);
    numTaps = numTapsToUse;

    const auto block = static_cast<std::size_t>(blockSize);
    numBins = block + 1;
    // Rounds up: 20 taps in blocks of 8 give (20 + 7) / 8 = 3 partitions, and no taps give 0.
    numPartitions = (numTaps + block - 1) / block;

    // A block of input convolved with a block of taps spans 2 x block - 1 samples, so this size
    // keeps the circular convolution from wrapping round.
    fft.setSize(2 * block);
    inputBlock.assign(2 * block, 0.0);
    outputBlock.assign(2 * block, 0.0);
    overlap.assign(block, 0.0);
    olderRe.assign(numBins, 0.0);
    olderIm.assign(numBins, 0.0);
    sumRe.assign(numBins, 0.0);
    sumIm.assign(numBins, 0.0);
    inputRe.assign(numPartitions * numBins, 0.0);
    inputIm.assign(numPartitions * numBins, 0.0);

    // Needs fft, numTaps and numPartitions already set. It borrows outputBlock as zero-padded
    // scratch, which the reset() at the end of init() clears.
    const auto transform = [this, taps, block]
    {
        auto spectra = std::make_shared<TapSpectra>();
        spectra->source.assign(taps, taps + numTaps);
        spectra->re.assign(numPartitions * numBins, 0.0);
        spectra->im.assign(numPartitions * numBins, 0.0);
        for (std::size_t partition = 0; partition < numPartitions; ++partition)
        {
            const auto first = partition * block;
            // The last partition may be short: 20 taps in blocks of 8 split into 8, 8 and 4, and
            // the 4 lets forward() take its quarter-input path.
            const auto count = std::min(block, numTaps - first);
            std::fill(outputBlock.begin(), outputBlock.end(), 0.0);
            for (std::size_t i = 0; i < count; ++i)
                outputBlock[i] = static_cast<double>(taps[first + i]);
            fft.forward(outputBlock.data(), spectra->re.data() + partition * numBins,
                        spectra->im.data() + partition * numBins, count);
        }
        return std::shared_ptr<const TapSpectra>(std::move(spectra));
    };

    tapSpectra = nullptr; // lets the registry drop the old spectra when no other convolver holds them
    if (numPartitions > 0)
    {
        // The FFT's form is part of the key, so a process that switches forms never mixes their spectra.
        const auto key = std::make_tuple(blockSize, numTaps, hashBytes(taps, numTaps * sizeof(Sample)),
                                         splitFftAvx2::isUsable());
        tapSpectra = sharedWhileHeld<const TapSpectra>(key, transform);
        // Different taps can share a hash, so the bytes decide; on a mismatch this convolver makes
        // spectra of its own. The lengths agree because numTaps is in the key.
        if (std::memcmp(tapSpectra->source.data(), taps, numTaps * sizeof(Sample)) != 0)
            tapSpectra = transform();
    }

    reset();
}

template <typename Sample>
void SplitPartitionedConvolver<Sample>::reset() noexcept
{
    std::fill(inputBlock.begin(), inputBlock.end(), 0.0);
    std::fill(outputBlock.begin(), outputBlock.end(), 0.0);
    std::fill(overlap.begin(), overlap.end(), 0.0);
    std::fill(inputRe.begin(), inputRe.end(), 0.0);
    std::fill(inputIm.begin(), inputIm.end(), 0.0);
    std::fill(olderRe.begin(), olderRe.end(), 0.0);
    std::fill(olderIm.begin(), olderIm.end(), 0.0);
    newestPartition = 0;
    inputFill = 0;
}

template <typename Sample>
void SplitPartitionedConvolver<Sample>::sumOlderProducts() noexcept
{
    std::fill(olderRe.begin(), olderRe.end(), 0.0);
    std::fill(olderIm.begin(), olderIm.end(), 0.0);
    // Partition p pairs with the input block received p blocks ago: with 4 partitions and the
    // newest slot at 3, p = 1 reads slot 0. Partition 0 is left to process(), since the newest
    // spectrum still changes within a block.
    for (std::size_t partition = 1; partition < numPartitions; ++partition)
    {
        const std::size_t tap = partition * numBins;
        const std::size_t input = ((newestPartition + partition) % numPartitions) * numBins;
        multiplyAccumulate(tapSpectra->re.data() + tap, tapSpectra->im.data() + tap, inputRe.data() + input,
                           inputIm.data() + input, olderRe.data(), olderIm.data(), numBins);
    }
}

template <typename Sample>
bool SplitPartitionedConvolver<Sample>::swapTaps(SplitPartitionedConvolver& other) noexcept
{
    if (other.blockSize != blockSize || blockSize == 0)
        return false;

    tapSpectra.swap(other.tapSpectra);
    std::swap(numTaps, other.numTaps);
    if (other.numPartitions != numPartitions)
    {
        // A ring needs as many slots as its taps have partitions, so the rings move with the taps.
        // The old newestPartition could lie outside a shorter ring, hence the restart at 0.
        std::swap(inputRe, other.inputRe);
        std::swap(inputIm, other.inputIm);
        std::swap(numPartitions, other.numPartitions);
        std::fill(inputRe.begin(), inputRe.end(), 0.0);
        std::fill(inputIm.begin(), inputIm.end(), 0.0);
        newestPartition = 0;
        other.reset();
    }

    // Mid-block, the older blocks' products were summed with the old taps: sum them again with the new ones.
    sumOlderProducts();
    return true;
}

template <typename Sample>
void SplitPartitionedConvolver<Sample>::process(const Sample* input, Sample* output, std::size_t numSamples) noexcept
{
    if (numPartitions == 0)
    {
        std::fill(output, output + numSamples, Sample(0));
        return;
    }

    const auto block = static_cast<std::size_t>(blockSize);
    std::size_t done = 0;
    while (done < numSamples)
    {
        const auto count = std::min(numSamples - done, block - inputFill);
        // The chunk's input is stored before its output is written, which lets both be the same
        // buffer.
        for (std::size_t i = 0; i < count; ++i)
            inputBlock[inputFill + i] = static_cast<double>(input[done + i]);

        double* newestRe = inputRe.data() + newestPartition * numBins;
        double* newestIm = inputIm.data() + newestPartition * numBins;
        fft.forward(inputBlock.data(), newestRe, newestIm, block);

        // The older blocks' products change only when a new block starts.
        if (inputFill == 0)
            sumOlderProducts();

        // Work on a copy: later chunks of the same block need the older sums again.
        std::copy(olderRe.begin(), olderRe.end(), sumRe.begin());
        std::copy(olderIm.begin(), olderIm.end(), sumIm.begin());
        multiplyAccumulate(tapSpectra->re.data(), tapSpectra->im.data(), newestRe, newestIm, sumRe.data(), sumIm.data(),
                           numBins);
        fft.inverse(sumRe.data(), sumIm.data(), outputBlock.data());

        // Positions before inputFill went out with earlier chunks and stay valid, because later
        // input cannot change earlier output.
        for (std::size_t i = 0; i < count; ++i)
            output[done + i] = static_cast<Sample>(outputBlock[inputFill + i] + overlap[inputFill + i]);

        inputFill += count;
        if (inputFill == block)
        {
            std::fill(inputBlock.begin(), inputBlock.begin() + static_cast<std::ptrdiff_t>(block), 0.0);
            // Only a full block's tail is final; a partial one still lacks the samples to come.
            std::copy(outputBlock.begin() + static_cast<std::ptrdiff_t>(block), outputBlock.end(), overlap.begin());
            inputFill = 0;
            // Steps back onto the oldest slot, so the finished block is now at distance 1. Adding
            // numPartitions first keeps the unsigned value from wrapping: with 3 partitions, 0
            // goes to 2.
            newestPartition = (newestPartition + numPartitions - 1) % numPartitions;
        }
        done += count;
    }
}

template class SplitPartitionedConvolver<float>;
template class SplitPartitionedConvolver<double>;

} // namespace Ferrox
