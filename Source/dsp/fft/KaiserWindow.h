#pragma once

namespace Ferrox
{

/** Kaiser window generator for windowed-sinc designs: call k (counted from 0) answers
    I0(beta sqrt(1 - t^2)) / I0(beta) at t = k x step + offset, and 0 where 1 - t^2 <= 0 (|t| >= 1).

    I0 is the modified Bessel function of order 0 in the polynomial approximation of Abramowitz and Stegun
    (9.8.1 below 3.75, 9.8.2 above); designers limit beta to 1 .. 350. */
class KaiserWindow
{
public:
    /** The beta of the default design. */
    static constexpr double defaultBeta = 9.594501320675516;

    KaiserWindow(double beta, double step, double offset) noexcept;

    /** The next window value. @realtime */
    [[nodiscard]] double nextSample() noexcept;

    /** Restarts the count at 0. */
    void restart() noexcept { counter = 0; }

    /** I0(x) by the polynomial approximation. */
    [[nodiscard]] static double besselI0(double x) noexcept;

private:
    double beta;
    double step;
    double offset;
    double inverseI0Beta;
    long long counter = 0;
};

} // namespace Ferrox
