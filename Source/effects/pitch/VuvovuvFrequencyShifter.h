#pragma once

#include <array>
#include <climits>
#include <cmath>
#include <numbers>

namespace Ferrox
{

/** Single-sideband frequency shift of four bands at once: each lane takes a band's in-phase and quadrature
    values and returns I cos + Q sin (a shift up) or Q cos + I sin (down) of a recursive rotating oscillator.
    When a lane's shift changes sign, its phase is moved so that the switch of form keeps the output
    continuous. The oscillator rotates by its increment and is recomputed exactly only when its countdown
    runs out; its state is kept in double so that the rotation keeps its magnitude over hours.
    Plain value record; @realtime throughout. */
class VuvovuvFrequencyShifter
{
public:
    static constexpr int lanes = 4;

    explicit VuvovuvFrequencyShifter(float newSampleRate = 44100.0f) noexcept
        : sampleRate(newSampleRate)
    {
    }

    void setShift(int lane, float hz) noexcept { shiftHz[std::size_t(lane)] = hz; }
    [[nodiscard]] float getShift(int lane) const noexcept { return shiftHz[std::size_t(lane)]; }
    void setSampleRate(float newSampleRate) noexcept { sampleRate = newSampleRate; }
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }
    void setMaximumBlockSize(int n) noexcept { maximumBlockSize = n; }
    void restartCountdown() noexcept { countdown = INT_MAX; }

    /** Takes the stored shifts and rate. */
    void design() noexcept
    {
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            const float f = shiftHz[lane];
            const float negative = f < 0.0f ? 1.0f : 0.0f;
            if (negative != negativeFlag[lane] && !(sine[lane] == 0.0 && cosine[lane] == 0.0))
                phase[lane] = std::atan2(cosine[lane], sine[lane]);
            negativeFlag[lane] = negative;
            positiveFlag[lane] = 1.0f - negative;
            increment[lane] = 2.0 * std::numbers::pi * std::abs(double(f)) / double(sampleRate);
            sine[lane] = std::sin(phase[lane]);
            cosine[lane] = std::cos(phase[lane]);
            sineIncrement[lane] = std::sin(increment[lane]);
            cosineIncrement[lane] = std::cos(increment[lane]);
        }
    }

    /** One frame: four I and four Q values in, the four shifted values out. */
    void step(const float* i, const float* q, float* out) noexcept
    {
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            const double p = positiveFlag[lane], n = negativeFlag[lane];
            out[lane] = float((p * i[lane] + n * q[lane]) * cosine[lane] + (n * i[lane] + p * q[lane]) * sine[lane]);
            phase[lane] += increment[lane];
        }

        if (countdown > 0)
        {
            for (std::size_t lane = 0; lane < lanes; ++lane)
            {
                const double s = sine[lane] * cosineIncrement[lane] + cosine[lane] * sineIncrement[lane];
                cosine[lane] = cosine[lane] * cosineIncrement[lane] - sine[lane] * sineIncrement[lane];
                sine[lane] = s;
            }
            --countdown;
        }
        else
        {
            for (std::size_t lane = 0; lane < lanes; ++lane)
            {
                double ph = std::fmod(phase[lane], 2.0 * std::numbers::pi);
                if (ph > std::numbers::pi)
                    ph -= 2.0 * std::numbers::pi;
                else if (ph < -std::numbers::pi)
                    ph += 2.0 * std::numbers::pi;
                phase[lane] = ph;
                sine[lane] = std::sin(ph);
                cosine[lane] = std::cos(ph);
            }
            countdown = INT_MAX;
        }
    }

private:
    float sampleRate;
    int maximumBlockSize = 256;
    int countdown = INT_MAX;
    std::array<float, lanes> shiftHz {};
    std::array<double, lanes> increment {};
    std::array<double, lanes> phase {};
    std::array<double, lanes> sine {};
    std::array<double, lanes> cosine {};
    std::array<double, lanes> sineIncrement {};
    std::array<double, lanes> cosineIncrement {};
    std::array<float, lanes> negativeFlag {};
    std::array<float, lanes> positiveFlag { 1.0f, 1.0f, 1.0f, 1.0f };
};

} // namespace Ferrox
