/*
 * Runs overlap-add convolution on spectra. init() turns each block of taps into a spectrum;
 * process() gathers input in inputBlock, transforms it into the newest slot of the inputSpectra
 * ring, and multiplies the ring's slots with the tap spectra of matching age. The first half of
 * the inverse transform plus overlap is the output, and the second half becomes the next overlap
 * once the block is full. init() has to run before process() can produce sound.
 */
#include "platform/PartitionedConvolver.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

namespace
{
constexpr int minimumBlockSize = 8;

int nextPowerOfTwo(int value)
{
    // Starts at the minimum, so 0 and negative values give 8; 100 gives 128.
    int power = minimumBlockSize;
    while (power < value)
        power *= 2;
    return power;
}
} // namespace

template <typename Sample>
void BasicPartitionedConvolver<Sample>::init(int blockSizeToUse, const Sample* taps, std::size_t numTapsToUse,
                                            Sample trimThreshold)
{
    const Sample threshold = std::abs(trimThreshold);
    while (numTapsToUse > 0 && std::abs(taps[numTapsToUse - 1]) < threshold)
        --numTapsToUse;

    blockSize = nextPowerOfTwo(blockSizeToUse);
    numTaps = numTapsToUse;

    const auto block = static_cast<std::size_t>(blockSize);
    const auto fftSize = 2 * block;
    const auto numBins = block + 1;
    // Rounds up: 600 taps in blocks of 256 make 3 partitions, the last with 88 taps. No taps make
    // 0 partitions, which process() checks for.
    numPartitions = (numTaps + block - 1) / block;

    fft.emplace(static_cast<int>(fftSize));
    fftBuffer.assign(fftSize, Sample(0));
    inputBlock.assign(block, Sample(0));
    overlap.assign(block, Sample(0));
    olderProducts.assign(numBins, {});
    sum.assign(numBins, {});
    inputSpectra.assign(numPartitions, Spectrum(numBins));
    tapSpectra.assign(numPartitions, Spectrum(numBins));

    // The inverse transform is not normalised; folding 1 / fftSize into the taps saves a pass per call.
    const Sample normalisation = Sample(1) / static_cast<Sample>(fftSize);
    for (std::size_t partition = 0; partition < numPartitions; ++partition)
    {
        const auto first = partition * block;
        const auto count = std::min(block, numTaps - first);
        // Clears what the previous partition left behind. The upper half must stay zero: 256
        // samples by 256 taps give 511 results, which fit in 512 without wrapping round.
        std::fill(fftBuffer.begin(), fftBuffer.end(), Sample(0));
        for (std::size_t i = 0; i < count; ++i)
            fftBuffer[i] = taps[first + i] * normalisation;
        fft->forward(fftBuffer.data(), tapSpectra[partition].data());
    }

    reset();
}

template <typename Sample>
void BasicPartitionedConvolver<Sample>::reset() noexcept
{
    std::fill(fftBuffer.begin(), fftBuffer.end(), Sample(0));
    std::fill(inputBlock.begin(), inputBlock.end(), Sample(0));
    std::fill(overlap.begin(), overlap.end(), Sample(0));
    for (auto& spectrum : inputSpectra)
        std::fill(spectrum.begin(), spectrum.end(), std::complex<Sample> {});
    // olderProducts needs no clearing, because inputFill at 0 makes process() rebuild it before
    // its next use.
    newestPartition = 0;
    inputFill = 0;
}

template <typename Sample>
bool BasicPartitionedConvolver<Sample>::swapTaps(BasicPartitionedConvolver& other) noexcept
{
    if (other.blockSize != blockSize || !fft.has_value() || !other.fft.has_value())
        return false;

    std::swap(tapSpectra, other.tapSpectra);
    std::swap(numTaps, other.numTaps);
    // The ring must have as many slots as there are tap spectra, because both are indexed by
    // numPartitions. The old newestPartition could lie outside the new ring, so it restarts at 0.
    // The current block is not lost: process() transforms inputBlock again from its beginning.
    if (other.numPartitions != numPartitions)
    {
        std::swap(inputSpectra, other.inputSpectra);
        std::swap(numPartitions, other.numPartitions);
        for (auto& spectrum : inputSpectra)
            std::fill(spectrum.begin(), spectrum.end(), std::complex<Sample> {});
        newestPartition = 0;
        other.reset();
    }

    // Mid-block, the older blocks' products were summed with the old taps: sum them again with the new ones.
    std::fill(olderProducts.begin(), olderProducts.end(), std::complex<Sample> {});
    for (std::size_t partition = 1; partition < numPartitions; ++partition)
        multiplyAccumulate(tapSpectra[partition], inputSpectra[(newestPartition + partition) % numPartitions],
                           olderProducts);
    return true;
}

template <typename Sample>
void BasicPartitionedConvolver<Sample>::multiplyAccumulate(const Spectrum& a, const Spectrum& b, Spectrum& total) noexcept
{
    // Written on the parts rather than with std::complex's operator*, which takes a slow
    // library path to handle infinities.
    const auto numBins = total.size();
    // std::complex guarantees that its real and imaginary parts lie next to each other, so bin k
    // sits at 2k and 2k + 1. (1 + 2i)(3 + 4i) adds -5 to the real part and 10 to the imaginary
    // part.
    const auto* x = reinterpret_cast<const Sample*>(a.data());
    const auto* y = reinterpret_cast<const Sample*>(b.data());
    auto* out = reinterpret_cast<Sample*>(total.data());
    for (std::size_t bin = 0; bin < numBins; ++bin)
    {
        const Sample re = x[2 * bin] * y[2 * bin] - x[2 * bin + 1] * y[2 * bin + 1];
        const Sample im = x[2 * bin] * y[2 * bin + 1] + x[2 * bin + 1] * y[2 * bin];
        out[2 * bin] += re;
        out[2 * bin + 1] += im;
    }
}

template <typename Sample>
void BasicPartitionedConvolver<Sample>::process(const Sample* input, Sample* output, std::size_t numSamples) noexcept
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
        // With a block of 256 of which 200 are filled, 100 new samples run as chunks of 56 and 44.
        const auto count = std::min(numSamples - done, block - inputFill);
        // The chunk's input is saved before its output is written, which is what lets both share a
        // buffer.
        std::copy(input + done, input + done + count, inputBlock.begin() + static_cast<std::ptrdiff_t>(inputFill));

        std::copy(inputBlock.begin(), inputBlock.end(), fftBuffer.begin());
        std::fill(fftBuffer.begin() + static_cast<std::ptrdiff_t>(block), fftBuffer.end(), Sample(0));
        fft->forward(fftBuffer.data(), inputSpectra[newestPartition].data());

        // The older blocks' products change only when a new block starts.
        if (inputFill == 0)
        {
            // newestPartition steps downwards, so the slots after it hold ever older blocks. With
            // 3 partitions and the newest in slot 2, the previous block is in slot 0 and the one
            // before in slot 1.
            std::fill(olderProducts.begin(), olderProducts.end(), std::complex<Sample> {});
            for (std::size_t partition = 1; partition < numPartitions; ++partition)
                multiplyAccumulate(tapSpectra[partition], inputSpectra[(newestPartition + partition) % numPartitions],
                                   olderProducts);
        }

        // Works on a copy, since later chunks of the same block need olderProducts unchanged.
        std::copy(olderProducts.begin(), olderProducts.end(), sum.begin());
        multiplyAccumulate(tapSpectra[0], inputSpectra[newestPartition], sum);
        fft->inverse(sum.data(), fftBuffer.data());

        for (std::size_t i = 0; i < count; ++i)
            output[done + i] = fftBuffer[inputFill + i] + overlap[inputFill + i];

        inputFill += count;
        if (inputFill == block)
        {
            // Samples left from the finished block would otherwise be transformed as input that
            // has not arrived yet.
            std::fill(inputBlock.begin(), inputBlock.end(), Sample(0));
            std::copy(fftBuffer.begin() + static_cast<std::ptrdiff_t>(block), fftBuffer.end(), overlap.begin());
            inputFill = 0;
            // Adding numPartitions first keeps the unsigned index from wrapping below 0: with 3
            // partitions, 0 goes to 2. The slot reached holds the oldest block, which is
            // overwritten next.
            newestPartition = (newestPartition + numPartitions - 1) % numPartitions;
        }
        done += count;
    }
}

template class BasicPartitionedConvolver<float>;
template class BasicPartitionedConvolver<double>;

} // namespace Ferrox
