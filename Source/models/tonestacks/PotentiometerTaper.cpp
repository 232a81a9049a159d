/*
 * Maps knob positions to pot fractions with rational and piecewise-linear laws, in double and in
 * single precision. The two by-type functions pick a law and build the S-curves by feeding it each
 * half of the travel stretched to 0..1. Their type numbers do not fully agree: 6 takes its knee
 * from b and c in one and has a fixed knee in the other, and 7 is stepped in one and linear in the
 * other.
 */
#include "models/tonestacks/PotentiometerTaper.h"

#include <cmath>

namespace Ferrox
{

namespace
{

double audioLaw(double x, double b) noexcept
{
    return x / (b - (b - 1.0) * x);
}
// Inverse of audioLaw() for the same b: with b = 5.5 audioLaw() turns 0.5 into 0.1538, and this
// turns 0.1538 back into 0.5.
double reverseLaw(double x, double b) noexcept
{
    return x * b / ((b - 1.0) * x + 1.0);
}
float audioLaw(float x, float b) noexcept
{
    return x / (b - (b - 1.0f) * x);
}
float reverseLaw(float x, float b) noexcept
{
    return x * b / ((b - 1.0f) * x + 1.0f);
}

} // namespace

double linearTaperWithKnee(double x, double kx, double ky) noexcept
{
    // A kx of 0 or 1 would make one of the two slopes divide by zero.
    if (kx == 0.0 || kx == 1.0 || ky == 0.0 || ky == 1.0)
        return x;

    return x <= kx ? x / kx * ky : (ky - 1.0) / (kx - 1.0) * (x - kx) + ky;
}

float linearTaperWithKnee(float x, float kx, float ky) noexcept
{
    if (kx == 0.0f || kx == 1.0f || ky == 0.0f || ky == 1.0f)
        return x;

    return x <= kx ? x / kx * ky : (ky - 1.0f) / (kx - 1.0f) * (x - kx) + ky;
}

double potentiometerTaper(double x, int type, double b, double c) noexcept
{
    switch (type)
    {
        case 1:
            return audioLaw(x, b);
        case 2:
            return reverseLaw(x, b);
        case 3:
            return x < 0.5 ? 0.5 * audioLaw(2.0 * x, b) : 0.5 * (1.0 + reverseLaw(2.0 * x - 1.0, b));
        case 4:
            return x < 0.5 ? 0.5 * reverseLaw(2.0 * x, b) : 0.5 * (1.0 + audioLaw(2.0 * x - 1.0, b));
        case 5:
            return linearTaperWithKnee(x, b >= 1.0 ? 0.5 : b, c);
        case 6:
        {
            if (b == 0.0 || c == 0.0 || b == 1.0 || c == 1.0)
                return x;

            const double y = b >= 1.0 ? 0.5 : b;
            // With b = 0.2 and c = 0.5, x = 0.75 gives (-0.6 + 0.5 - 0.2) / -0.5 = 0.6, halfway
            // between the knee at 0.2 and the end at 1.
            return x <= c ? x * y / c : (x * (y - 1.0) + c - y) / (c - 1.0);
        }
        case 7:
        {
            const double n = std::round(b);

            // The negated test also catches a NaN b, which a plain n < 1 would let through.
            if (!(n >= 1.0))
                return x;

            double k = std::floor(n * x);

            // Only the top end needs this: for n = 4, x = 1 gives k = 4, which is pulled back to
            // step 3 and yields 0.875.
            if (k >= n)
                k -= 1.0;

            return (k + 0.5) / n;
        }
        default:
            return x;
    }
}

float clampedPotentiometerTaper(float x, int type, float b, float low, float high) noexcept
{
    float y = x;

    switch (type)
    {
        case 1:
            y = audioLaw(x, b);
            break;
        case 2:
            y = reverseLaw(x, b);
            break;
        case 3:
            y = x < 0.5f ? 0.5f * audioLaw(2.0f * x, b) : 0.5f * (1.0f + reverseLaw(2.0f * x - 1.0f, b));
            break;
        case 4:
            y = x < 0.5f ? 0.5f * reverseLaw(2.0f * x, b) : 0.5f * (1.0f + audioLaw(2.0f * x - 1.0f, b));
            break;
        case 5:
            y = linearTaperWithKnee(x, 0.5f, 0.1f);
            break;
        case 6:
            y = linearTaperWithKnee(x, 0.5f, 0.9f);
            break;
        default:
            break;
    }

    return limitPosition(y, low, high);
}

float sCurveTaper(float x, float skew) noexcept
{
    if (x < 0.5f)
    {
        const float v = 2.0f * x;
        return 0.5f * v / (skew - (skew - 1.0f) * v);
    }

    const float u = 2.0f * x - 1.0f;
    return 0.5f * (1.0f + skew * u / ((skew - 1.0f) * u + 1.0f));
}

float audioTaper(float x) noexcept
{
    // Limiting first keeps the divisor between 1 and 5.5, clear of the pole just above x = 1.2.
    const float p = limitPosition(x, 0.0f, 1.0f);
    return clampPotFraction(p / (5.5f - 4.5f * p));
}

float kneeTaper(float x, float k) noexcept
{
    return clampPotFraction(linearTaperWithKnee(limitPosition(x, 0.0f, 1.0f), 0.5f, k));
}

} // namespace Ferrox
