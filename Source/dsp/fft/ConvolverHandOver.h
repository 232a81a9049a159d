#pragma once

#include "core/ConcurrentObject.h"
#include "dsp/fft/FFTConvolver.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Ferrox
{

/**
    An FFTConvolver whose impulse response can be replaced while audio runs.

    Three convolvers rotate through a ConcurrentObject: the audio thread convolves with its own, a writer
    builds a new one in the writer's slot and publishes it, and the audio thread takes it over at its next
    block. The writer never touches the convolver the audio thread is using, so any number of replacements
    within one block is safe; retired convolvers go back to the writer's side and are rebuilt there, never
    freed on the audio thread. A newly installed convolver starts with an empty signal history.

    Writers (loadImpulseResponse, clearImpulseResponse, setBlockSize) may be called from several non-audio
    threads; they are serialised here by a lock the audio thread never takes.

    @code
    ConvolverHandOver<float> cabinet;
    cabinet.setBlockSize (512);                    // prepare
    cabinet.loadImpulseResponse (ir, n, 1.0e-6f);  // any non-audio thread
    cabinet.process (buffer, buffer, numSamples);  // audio thread
    @endcode
*/
template <typename T>
class ConvolverHandOver
{
public:
    /** Three unit-impulse convolvers of block size 64. */
    ConvolverHandOver()
        : current(unitImpulse())
    {
    }

    /** Installs an IR (trimmed with the threshold) at the current block size. Allocates. @anyThread but audio */
    void loadImpulseResponse(const T* impulseResponse, int length, T trimThreshold)
    {
        const std::scoped_lock lock(writerLock);
        current.assign(impulseResponse, impulseResponse + std::max(0, length));
        currentThreshold = trimThreshold;
        publishCurrent();
    }

    /** Installs the built-in 64-sample unit impulse. @anyThread but audio */
    void clearImpulseResponse()
    {
        const auto impulse = unitImpulse();
        loadImpulseResponse(impulse.data(), int(impulse.size()), T(0));
    }

    /** Rebuilds the current IR for a new block size. @anyThread but audio */
    void setBlockSize(int newBlockSize)
    {
        const std::scoped_lock lock(writerLock);
        blockSize = newBlockSize;
        publishCurrent();
    }

    /** Takes over a published convolver and returns the one the audio thread uses. @realtime */
    FFTConvolver<T>& acquire() noexcept { return convolvers.acquire(); }

    /** Takes over a published convolver and convolves with it. @realtime */
    void process(const T* in, T* out, int numSamples) noexcept { convolvers.acquire().process(in, out, numSamples); }

    /** Clears the signal history of the audio thread's convolver. @realtime */
    void reset() noexcept { convolvers.acquire().reset(); }

    /** True while a published convolver waits for the audio thread. */
    [[nodiscard]] bool hasPending() const noexcept { return convolvers.hasPending(); }

    /** The block size new convolvers are built with. */
    [[nodiscard]] int getBlockSize() const noexcept { return blockSize; }

private:
    static std::vector<T> unitImpulse()
    {
        std::vector<T> impulse(std::size_t(FFTConvolver<T>::defaultLength), T(0));
        impulse[0] = T(1);
        return impulse;
    }

    void publishCurrent()
    {
        if (current.empty())
            current = unitImpulse();
        convolvers.getWritable().init(current.data(), int(current.size()), blockSize, currentThreshold);
        convolvers.publish();
    }

    ConcurrentObject<FFTConvolver<T>> convolvers;
    std::mutex writerLock;
    std::vector<T> current;
    T currentThreshold = T(0);
    int blockSize = FFTConvolver<T>::defaultLength;
};

} // namespace Ferrox
