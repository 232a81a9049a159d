/*
 * Generates a Kaiser window one value per call from a running count, so values come in order and a
 * second pass needs a restart.
 */
#include "dsp/fft/KaiserWindow.h"

#include <cmath>

namespace Ferrox
{

KaiserWindow::KaiserWindow(double newBeta, double newStep, double newOffset) noexcept
    : beta(newBeta)
    , step(newStep)
    , offset(newOffset)
    , inverseI0Beta(1.0 / besselI0(newBeta))
{
}

double KaiserWindow::besselI0(double x) noexcept
{
    const double ax = std::abs(x);

    if (ax < 3.75)
    {
        const double t = (x / 3.75) * (x / 3.75);
        return 1.0
               + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
    }

    // Here ax is at least 3.75, so t stays within 0 to 1 and the division is defined.
    const double t = 3.75 / ax;
    return (std::exp(ax) / std::sqrt(ax))
           * (0.39894228
              + t * (0.01328592
                     + t * (0.00225319
                            + t * (-0.00157565
                                   + t * (0.00916281
                                          + t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377))))))));
}

double KaiserWindow::nextSample() noexcept
{
    // Position comes from the count, not a running sum, so rounding does not build up. With step
    // 0.5 and offset -1, call 2 has t = 0 and returns 1.
    const double t = static_cast<double>(counter++) * step + offset;
    const double inside = 1.0 - t * t;

    if (inside <= 0.0)
        return 0.0;

    return besselI0(beta * std::sqrt(inside)) * inverseI0Beta;
}

} // namespace Ferrox
