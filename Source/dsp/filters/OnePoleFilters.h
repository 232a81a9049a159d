#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ferrox
{

/** What the one-pole records keep across rate changes: the cut-off setCutoff was last given, or else the
    coefficients as the owner last set them and the rate they were set at. Each rate change derives the
    coefficients from these, not from the previous rate's, so a rate gives the same coefficients whatever rates
    came between (converting step by step drifts by a few ulps): a cut-off gives what setCutoff gives there, and
    coefficients set directly come back exactly at their own rate. */
struct OnePoleOrigin
{
    /** The cut-off of the last setCutoff; NaN when the owner set the coefficients since. */
    double cutoffHz = std::numeric_limits<double>::quiet_NaN();
    double first = 0.0;
    double second = 0.0;
    float sampleRate = 0.0f;
    /** The first coefficient as setCutoff or the last rate change left it; another value was set directly. */
    double derived = std::numeric_limits<double>::quiet_NaN();

    /** Before a rate change: coefficients set directly since the last derivation become the origin. */
    void takeDirect(double newFirst, double newSecond, float rate) noexcept
    {
        if (newFirst == derived)
            return;
        cutoffHz = std::numeric_limits<double>::quiet_NaN();
        first = newFirst;
        second = newSecond;
        sampleRate = rate;
    }

    [[nodiscard]] bool hasCutoff() const noexcept { return !std::isnan(cutoffHz); }
};

/** One-pole low-pass record of the reverbs and pedals: state = a x + b state, with the owner computing the step.

    a is the input weight and b the feedback weight; they are usually a = w / (w + 1), b = 1 - a with
    w = 2 pi fc / rate, but the engines also set them directly (damping, bandwidth). A rate change keeps the
    cut-off (see OnePoleOrigin). Plain value record; audio thread only once processing runs. */
struct OnePoleLowpass
{
    double a = 1.0;
    double b = 0.0;
    double state = 0.0;
    float sampleRate = 44100.0f;

    /** a = w / (w + 1), b = 1 - a, w = 2 pi cutoffHz / rate. */
    void setCutoff(double cutoffHz) noexcept
    {
        design(cutoffHz);
        origin.cutoffHz = cutoffHz;
    }

    /** The cut-off implied by a at the current rate (a held below 1). */
    [[nodiscard]] double getCutoff() const noexcept { return cutoffOf(a, sampleRate); }

    /** Weights given as they are at `weightRate`: taken as they are at that rate, and at any other as
        a = w / (w + 1), b = 1 - a for the cut-off they imply there, as a rate change would give them; so a
        setting plays one cut-off at every rate, whether it came before or after the rate. @realtime */
    void setWeightsAt(double first, double second, float weightRate) noexcept
    {
        origin.cutoffHz = std::numeric_limits<double>::quiet_NaN();
        origin.first = first;
        origin.second = second;
        origin.sampleRate = weightRate;
        if (sampleRate == weightRate)
        {
            a = first;
            b = second;
            origin.derived = a;
        }
        else
            design(cutoffOf(first, weightRate));
    }

    /** Keeps the cut-off and recomputes a and b for the new rate: setCutoff's cut-off again; coefficients set
        directly as they were at their own rate, else a = w / (w + 1), b = 1 - a for the cut-off they imply. */
    void setSampleRate(float newRate) noexcept
    {
        origin.takeDirect(a, b, sampleRate);
        sampleRate = newRate;
        if (origin.hasCutoff())
            design(origin.cutoffHz);
        else if (newRate == origin.sampleRate)
        {
            a = origin.first;
            b = origin.second;
            origin.derived = a;
        }
        else
            design(cutoffOf(origin.first, origin.sampleRate));
    }

    /** One step; returns the new state. @realtime */
    double process(double x) noexcept
    {
        state = a * x + b * state;
        return state;
    }

    void reset() noexcept { state = 0.0; }
    void copyStateFrom(const OnePoleLowpass& other) noexcept { state = other.state; }

    OnePoleOrigin origin;

private:
    void design(double cutoffHz) noexcept
    {
        const double w = 2.0 * M_PI * cutoffHz / double(sampleRate);
        a = w / (w + 1.0);
        b = 1.0 - a;
        origin.derived = a;
    }

    [[nodiscard]] static double cutoffOf(double a, float rate) noexcept
    {
        const double held = std::min(a, 0.999999);
        return held / ((1.0 - held) * 2.0 * M_PI / double(rate));
    }
};

/** One-pole DC blocker record: y = (x + y_prev - x_prev) R, R = 1 / (2 pi fc / rate + 1). A rate change keeps
    the cut-off as the low-pass does. */
struct OnePoleHighpass
{
    double r = 1.0;
    double previousInput = 0.0;
    double previousOutput = 0.0;
    float sampleRate = 44100.0f;

    void setCutoff(double cutoffHz) noexcept
    {
        design(cutoffHz);
        origin.cutoffHz = cutoffHz;
    }

    /** The cut-off implied by R at the current rate (R held at 1e-6 and above). */
    [[nodiscard]] double getCutoff() const noexcept { return cutoffOf(r, sampleRate); }

    /** Keeps the cut-off: setCutoff's again, else R as it was set at the new rate, else R for the cut-off it
        implies there. */
    void setSampleRate(float newRate) noexcept
    {
        origin.takeDirect(r, 0.0, sampleRate);
        sampleRate = newRate;
        if (origin.hasCutoff())
            design(origin.cutoffHz);
        else if (newRate == origin.sampleRate)
        {
            r = origin.first;
            origin.derived = r;
        }
        else
            design(cutoffOf(origin.first, origin.sampleRate));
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

    OnePoleOrigin origin;

private:
    void design(double cutoffHz) noexcept
    {
        r = 1.0 / (2.0 * M_PI * cutoffHz / double(sampleRate) + 1.0);
        origin.derived = r;
    }

    [[nodiscard]] static double cutoffOf(double r, float rate) noexcept
    {
        const double held = std::max(r, 1e-6);
        return (1.0 - held) / (held * 2.0 * M_PI / double(rate));
    }
};

} // namespace Ferrox
