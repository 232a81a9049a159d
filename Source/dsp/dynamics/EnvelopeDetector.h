#pragma once

namespace Ferrox
{

/** One-pole envelope follower y += (x - y) c with c = 1 - exp(-1000 / (rate ms)), the time constant kept
    in milliseconds and the coefficient recomputed on every sample-rate change. At 44100 Hz, 10 ms gives
    c = 0.002265 and 100 ms gives c = 0.000227.

    T is float or double; the float form computes its coefficient with the single-precision exponential.
    A time of 0 ms (or below) gives c = 1: the follower takes its input at once.
    Everything but the setters runs on the audio thread; the owner changes times between blocks. */
template <typename T>
class EnvelopeDetector
{
public:
    /** Time in ms and rate in Hz; state 0. */
    EnvelopeDetector(T timeMs, float sampleRate) noexcept;
    virtual ~EnvelopeDetector() = default;

    /** Stores the rate and recomputes the coefficient from the stored time. */
    virtual void setSampleRate(float newSampleRate) noexcept;

    /** out[i] = processSample(in[i]); in and out may be the same buffer. @realtime */
    virtual void processBlock(const T* in, T* out, int numSamples) noexcept;

    /** Moves an external state towards x with this detector's coefficient; its own state is untouched.
        @realtime */
    virtual void smooth(T x, T& state) const noexcept;

    /** Moves the state towards x and returns it. @realtime */
    virtual T processSample(T x) noexcept;

    /** processSample of |x|. @realtime */
    virtual T processSampleAbs(T x) noexcept;

    /** Feeds |x| of a block without output. @realtime */
    virtual void feedAbs(const T* samples, int numSamples) noexcept;

    /** out[i] = processSampleAbs(in[i]). @realtime */
    virtual void processBlockAbs(const T* in, T* out, int numSamples) noexcept;

    /** State 0. @realtime */
    virtual void reset() noexcept { state = T(0); }

    /** Sets the state. @realtime */
    virtual void setState(T newState) noexcept { state = newState; }

    //==============================================================================
    /** Stores the time constant and recomputes the coefficient at the stored rate. */
    void setTimeMs(T newTimeMs) noexcept;

    [[nodiscard]] T getTimeMs() const noexcept { return timeMs; }
    [[nodiscard]] T getCoefficient() const noexcept { return coefficient; }
    [[nodiscard]] T getState() const noexcept { return state; }
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

protected:
    float sampleRate;
    T timeMs;
    T coefficient {};
    T state {};
};

/** Level follower with an instant attack: an input above the state is taken at once, a lower one is
    followed with the release coefficient. The level meters use it on rectified samples. */
template <typename T>
class PeakDetector : public EnvelopeDetector<T>
{
public:
    using EnvelopeDetector<T>::EnvelopeDetector;

    void smooth(T x, T& externalState) const noexcept override;
    T processSample(T x) noexcept override;
};

extern template class EnvelopeDetector<float>;
extern template class EnvelopeDetector<double>;
extern template class PeakDetector<float>;
extern template class PeakDetector<double>;

} // namespace Ferrox
