#pragma once

#include <algorithm>
#include <cmath>

namespace Ferrox
{

/** One-pole low-pass record of the reverbs and pedals: state = a x + b state, with the owner computing the step.

    a is the input weight and b the feedback weight; they are usually a = w / (w + 1), b = 1 - a with
    w = 2 pi fc / rate, but the engines also set them directly (damping, bandwidth). A rate change keeps the
    cut-off that a implies at the old rate. Plain value record; audio thread only once processing runs. */
struct OnePoleLowpass
{
    double a = 1.0;
    double b = 0.0;
    double state = 0.0;
    float sampleRate = 44100.0f;

    /** a = w / (w + 1), b = 1 - a, w = 2 pi cutoffHz / rate. */
    void setCutoff(double cutoffHz) noexcept
    {
        const double w = 2.0 * M_PI * cutoffHz / double(sampleRate);
        a = w / (w + 1.0);
        b = 1.0 - a;
    }

    /** The cut-off implied by a at the current rate (a held below 1). */
    [[nodiscard]] double getCutoff() const noexcept
    {
        const double held = std::min(a, 0.999999);
        return held / ((1.0 - held) * 2.0 * M_PI / double(sampleRate));
    }

    /** Keeps the cut-off and recomputes a and b for the new rate. */
    void setSampleRate(float newRate) noexcept
    {
        const double cutoff = getCutoff();
        sampleRate = newRate;
        setCutoff(cutoff);
    }

    /** One step; returns the new state. @realtime */
    double process(double x) noexcept
    {
        state = a * x + b * state;
        return state;
    }

    void reset() noexcept { state = 0.0; }
    void copyStateFrom(const OnePoleLowpass& other) noexcept { state = other.state; }
};

/** One-pole DC blocker record: y = (x + y_prev - x_prev) R, R = 1 / (2 pi fc / rate + 1). */
struct OnePoleHighpass
{
    double r = 1.0;
    double previousInput = 0.0;
    double previousOutput = 0.0;
    float sampleRate = 44100.0f;

    void setCutoff(double cutoffHz) noexcept { r = 1.0 / (2.0 * M_PI * cutoffHz / double(sampleRate) + 1.0); }

    /** The cut-off implied by R at the current rate (R held at 1e-6 and above). */
    [[nodiscard]] double getCutoff() const noexcept
    {
        const double held = std::max(r, 1e-6);
        return (1.0 - held) / (held * 2.0 * M_PI / double(sampleRate));
    }

    void setSampleRate(float newRate) noexcept
    {
        const double cutoff = getCutoff();
        sampleRate = newRate;
        setCutoff(cutoff);
    }

    /** @realtime */
    double process(double x) noexcept
    {
        const double y = (x + previousOutput - previousInput) * r;
        previousInput = x;
        previousOutput = y;
        return y;
    }

    void reset() noexcept { previousInput = previousOutput = 0.0; }
    void copyStateFrom(const OnePoleHighpass& other) noexcept
    {
        previousInput = other.previousInput;
        previousOutput = other.previousOutput;
    }
};

} // namespace Ferrox
