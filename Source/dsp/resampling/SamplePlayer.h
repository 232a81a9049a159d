#pragma once

#include <vector>

namespace Ferrox
{

/**
    A buffer of samples played between a start and an end sample (both inclusive), once or in a loop.

    Every setter keeps the region valid (the region clamp): end is at least start and below the length,
    start lies inside the buffer (0 otherwise), and the position lies in start .. end + 1, where end + 1
    means finished.

    Filling the buffer allocates (@messageThread); rendering and advancing are @realtime.
*/
template <typename T>
class SamplePlayer
{
public:
    SamplePlayer() noexcept = default;

    explicit SamplePlayer(bool shouldLoop) noexcept
        : loop(shouldLoop)
    {
    }

    /** Takes the samples over; the region becomes the whole buffer and the position its start. */
    void setSamples(std::vector<T>&& newSamples);

    /** Resizes the buffer to numSamples, keeping the samples it has and zero-filling new ones (freeing it at
        0), then applies the region clamp. Allocates. */
    void setLength(int numSamples);

    void setStart(int sample) noexcept;
    void setEnd(int sample) noexcept;
    void setPosition(int sample) noexcept;
    void setLooping(bool shouldLoop) noexcept { loop = shouldLoop; }

    /** @realtime Writes numSamples samples from the position on (zeros where there is nothing to play)
        and moves the position past them. */
    void render(T* output, int numSamples) noexcept;

    /** @realtime Moves the position as render() would, without writing anything. */
    void advance(int numSamples) noexcept;

    /** @realtime Enforces the region invariant. */
    void clampRegion() noexcept;

    [[nodiscard]] int getLength() const noexcept { return static_cast<int>(samples.size()); }
    [[nodiscard]] int getStart() const noexcept { return start; }
    [[nodiscard]] int getEnd() const noexcept { return end; }
    [[nodiscard]] int getPosition() const noexcept { return position; }
    [[nodiscard]] bool isLooping() const noexcept { return loop; }
    [[nodiscard]] bool isFinished() const noexcept { return !loop && position > end; }
    [[nodiscard]] const T* getSamples() const noexcept { return samples.data(); }

private:
    std::vector<T> samples;
    int start = 0;
    int end = 0;
    int position = 0;
    bool loop = false;
};

extern template class SamplePlayer<double>;
extern template class SamplePlayer<float>;

} // namespace Ferrox
