/*
 * Keeps a trimmed copy of an impulse response beside an engine holding the same response cut into
 * partitions. Set-up calls first update the stored copy or the block size, then rebuild the engine
 * from both, so the copy is what a later block size change works from. Processing and reset go
 * straight to the engine.
 */
#include "dsp/fft/FFTConvolver.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

template <typename T, int C>
FFTConvolver<T, C>::FFTConvolver()
{
    std::vector<T> unitImpulse(std::size_t(defaultLength), T(0));
    unitImpulse[0] = T(1);
    init(unitImpulse.data(), defaultLength, defaultLength, T(0));
}

template <typename T, int C>
FFTConvolver<T, C>::FFTConvolver(const T* ir, int length, int blockSizeToUse, T trimThreshold)
{
    init(ir, length, blockSizeToUse, trimThreshold);
}

template <typename T, int C>
int FFTConvolver<T, C>::trimmedLength(const T* ir, int length, T threshold) noexcept
{
    // A threshold of 0 trims nothing, as no magnitude is below 0. With 100 samples whose last 50
    // are zero and a threshold of 0.001, the loop stops at 64, not 50.
    const T t = std::abs(threshold);
    int n = std::max(0, length);
    while (n > minimumTrimmedLength && std::abs(ir[n - 1]) < t)
        --n;
    return n;
}

template <typename T, int C>
void FFTConvolver<T, C>::storeTrimmed(const T* ir, int length, T trimThreshold)
{
    const int n = trimmedLength(ir, length, trimThreshold);
    // The source must not point into impulseResponse itself, because vector::assign forbids a
    // range taken from its own elements.
    impulseResponse.assign(ir, ir + n);
}

template <typename T, int C>
void FFTConvolver<T, C>::init(const T* ir, int length, int blockSizeToUse, T trimThreshold)
{
    storeTrimmed(ir, length, trimThreshold);
    blockSize = std::max(1, blockSizeToUse);
    preparePartitions();
}

template <typename T, int C>
void FFTConvolver<T, C>::setImpulseResponse(const T* ir, int length, T trimThreshold, bool repartition)
{
    storeTrimmed(ir, length, trimThreshold);
    if (!repartition)
        return;

    // Partitioned apart from the running engine, so only the taps are exchanged and the signal
    // history survives; the old taps are freed with this local.
    SplitPartitionedConvolver<T> partitioned;
    partitioned.init(blockSize, impulseResponse.data(), impulseResponse.size(), T(0));
    if (!engine.swapTaps(partitioned))
        preparePartitions();
}

template <typename T, int C>
bool FFTConvolver<T, C>::swapImpulseResponse(FFTConvolver& other) noexcept
{
    if (!engine.swapTaps(other.engine))
        return false;
    // Exchanged only after the engines agreed, so each stored response still matches its engine's
    // taps.
    std::swap(impulseResponse, other.impulseResponse);
    return true;
}

template <typename T, int C>
void FFTConvolver<T, C>::setBlockSize(int blockSizeToUse)
{
    blockSize = std::max(1, blockSizeToUse);
    preparePartitions();
}

template <typename T, int C>
void FFTConvolver<T, C>::preparePartitions()
{
    // The IR is already trimmed; the engine rounds the block size up to its power of two.
    engine.init(blockSize, impulseResponse.data(), impulseResponse.size(), T(0));
    // Reads back the rounded size: a request for 100 becomes 128, and getSegmentSize() then gives
    // 256.
    blockSize = engine.getBlockSize();
}

template <typename T, int C>
void FFTConvolver<T, C>::process(const T* in, T* out, int numSamples) noexcept
{
    // A negative count would turn into a huge std::size_t in the cast.
    if (numSamples > 0)
        engine.process(in, out, std::size_t(numSamples));
}

template <typename T, int C>
void FFTConvolver<T, C>::reset() noexcept
{
    engine.reset();
}

template class FFTConvolver<float, 1>;
template class FFTConvolver<double, 1>;

} // namespace Ferrox
