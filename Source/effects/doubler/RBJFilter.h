#pragma once

namespace Ferrox
{

/** Second-order section from the Audio EQ Cookbook (R. Bristow-Johnson), run in transposed direct form II.

    | type | response                     | type | response                                       |
    |------|------------------------------|------|------------------------------------------------|
    | 0    | low-pass                     | 5    | high shelf                                     |
    | 1    | high-pass                    | 6    | peaking                                        |
    | 2    | band-pass, 0 dB peak         | 7    | peaking, bandwidth term / min(A, 1 / A)        |
    | 3    | notch                        | 8    | all-pass                                       |
    | 4    | low shelf                    |      | other types keep the coefficients              |

    A = 10^(gain / 40); the numerator is scaled by 10^(output gain / 20). A disabled filter passes its input.
    A plain value record; designs and samples run on one thread. */
template <typename T>
class RBJFilter
{
public:
    enum Type
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2,
        notch = 3,
        lowShelf = 4,
        highShelf = 5,
        peaking = 6,
        peakingConstantQ = 7,
        allPass = 8
    };

    RBJFilter(int type, double frequencyHz, double q, double gainDb, double outputGainDb, float sampleRate) noexcept;

    void setSampleRate(float newSampleRate) noexcept;
    void setGainDecibels(double newGainDb) noexcept;
    void setOutputGainDecibels(double newOutputGainDb) noexcept;
    void setFrequency(double newFrequencyHz) noexcept;
    void setEnabled(bool shouldBeEnabled) noexcept;
    /** Recomputes the coefficients from the fields. @realtime */
    void computeCoefficients() noexcept;

    /** @realtime */
    T processSample(T x) noexcept
    {
        const T y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void process(T* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = processSample(samples[i]);
    }

    void reset() noexcept { s1 = s2 = T(0); }

    [[nodiscard]] T getB0() const noexcept { return b0; }
    [[nodiscard]] T getB1() const noexcept { return b1; }
    [[nodiscard]] T getB2() const noexcept { return b2; }
    [[nodiscard]] T getA1() const noexcept { return a1; }
    [[nodiscard]] T getA2() const noexcept { return a2; }

private:
    int type;
    double frequency;
    double gainDb;
    double outputGainDb;
    double q;
    bool enabled = true;
    float sampleRate;
    T b0 = T(1), b1 = T(0), b2 = T(0), a1 = T(0), a2 = T(0);
    T s1 = T(0), s2 = T(0);
};

extern template class RBJFilter<double>;

} // namespace Ferrox
