#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// Frequency responses of coefficient arrays, for comparing digital filters with their analog prototypes.
namespace Ferrox::test
{

/** H(j omega) of B(s) / A(s), coefficients in ascending powers of s, omega in rad/s. */
inline std::complex<double> analogResponse(const double* A, const double* B, int order, double omega)
{
    const std::complex<double> s(0.0, omega);
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;

    for (int k = 0; k <= order; ++k, power *= s)
    {
        num += B[k] * power;
        den += A[k] * power;
    }

    return num / den;
}

/** H(e^jw) of b(z^-1) / a(z^-1), coefficients in ascending powers of z^-1, w in rad/sample. */
inline std::complex<double> digitalResponse(const double* a, const double* b, int order, double w)
{
    const auto zInverse = std::polar(1.0, -w);
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;

    for (int k = 0; k <= order; ++k, power *= zInverse)
    {
        num += b[k] * power;
        den += a[k] * power;
    }

    return num / den;
}

/** The analog frequency (rad/s) that the bilinear transform without prewarping maps to w (rad/sample). */
inline double bilinearAnalogFrequency(double w, double sampleRate)
{
    return 2.0 * sampleRate * std::tan(w / 2.0);
}

/** rad/sample of a frequency in Hz. */
inline double radiansPerSample(double frequencyHz, double sampleRate)
{
    return 2.0 * std::numbers::pi * frequencyHz / sampleRate;
}

/** The DTFT at w of a finite response (an impulse response long enough to have decayed). */
inline std::complex<double> transformAt(const std::vector<double>& response, double w)
{
    std::complex<double> sum = 0.0;

    for (std::size_t n = 0; n < response.size(); ++n)
        sum += response[n] * std::polar(1.0, -w * static_cast<double>(n));

    return sum;
}

/** Denominator of an analog Butterworth low-pass of the given order and cutoff (rad/s), ascending powers. */
inline std::vector<double> butterworthDenominator(int order, double cutoff)
{
    std::vector<std::complex<double>> poly { 1.0 };

    for (int k = 0; k < order; ++k)
    {
        const auto pole = cutoff * std::polar(1.0, std::numbers::pi * (2.0 * k + order + 1) / (2.0 * order));
        std::vector<std::complex<double>> next(poly.size() + 1, 0.0);

        for (std::size_t i = 0; i < poly.size(); ++i)
        {
            next[i + 1] += poly[i];    // s * p(s)
            next[i] -= pole * poly[i]; // - pole * p(s)
        }

        poly = std::move(next);
    }

    std::vector<double> real;

    for (const auto& c : poly)
        real.push_back(c.real());

    return real;
}

} // namespace Ferrox::test
