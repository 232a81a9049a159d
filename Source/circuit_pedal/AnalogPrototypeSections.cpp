/*
 * Runs audio through first- and second-order recursive sections or a plain gain, and measures
 * their gain and frequency response. The analog coefficient arrays are filled first, then
 * discretise() derives the digital ones that the recursions read. For the first- and second-order
 * sections, gain is measured on the analog arrays and magnitude on the digital ones. Their
 * single-sample and block paths share the same stored past inputs and outputs, so both can be
 * mixed on one stream. Coefficients and history are independent: new coefficients carry on from
 * the old samples.
 */
#include "circuit_pedal/AnalogPrototypeSections.h"

#include "circuit_pedal/PolynomialRoots.h"
#include "dsp/filters/BilinearTransform.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace FerroxLib
{

// A negative length falls back to the order, so order 0 with length -1 gives length 0 and one
// entry per array. The length stays negative only when both arguments are negative; the arrays are
// then null, which is why other methods test historyLength >= 0. make_unique zeroes the entries,
// so a new section starts from silence.
template <typename T>
TBaseFilter<T>::TBaseFilter(int order, int newHistoryLength)
    : TFilterCoefficients<T>(order)
    , historyLength(newHistoryLength < 0 ? order : newHistoryLength)
{
    if (historyLength >= 0)
    {
        x = std::make_unique<T[]>(std::size_t(historyLength) + 1);
        y = std::make_unique<T[]>(std::size_t(historyLength) + 1);
    }
}

// Uses the virtual getGain(), so the printed number follows the gain rule of the concrete section.
template <typename T>
String TBaseFilter<T>::toAnalogStringWithGain() const
{
    return this->toAnalogString(String(double(getGain()), "%f"));
}

template <typename T>
void TBaseFilter<T>::reset() noexcept
{
    if (historyLength >= 0)
    {
        std::fill_n(x.get(), historyLength + 1, T(0));
        std::fill_n(y.get(), historyLength + 1, T(0));
    }
}

template <typename T>
void TBaseFilter<T>::copyStateFrom(const TBaseFilter& other) noexcept
{
    // The shorter history sets the count, so neither array is overrun. Copying length 2 into
    // length 4 fills entries 0 to 2 and leaves entries 3 and 4 with their old samples.
    const int n = std::min(historyLength, other.historyLength);
    if (n >= 0)
    {
        std::copy_n(other.x.get(), n + 1, x.get());
        std::copy_n(other.y.get(), n + 1, y.get());
    }
}

template <typename T>
void TBaseFilter<T>::copySectionFrom(const TBaseFilter& other) noexcept
{
    // A section of order n has n + 1 coefficients per array. The digital arrays are copied along
    // with the analog ones, so no discretise() is needed afterwards.
    const auto n = std::size_t(std::min(this->getOrder(), other.getOrder()) + 1);
    std::copy_n(other.analogDenominator(), n, this->analogDenominator());
    std::copy_n(other.analogNumerator(), n, this->analogNumerator());
    std::copy_n(other.digitalDenominator(), n, this->digitalDenominator());
    std::copy_n(other.digitalNumerator(), n, this->digitalNumerator());
    copyStateFrom(other);
}

template <typename T>
bool TBaseFilter<T>::hasSectionOf(const TBaseFilter& other) const noexcept
{
    if (this->getOrder() != other.getOrder() || historyLength != other.historyLength)
        return false;

    // Compares bytes, not values: 0.0 and -0.0 count as different, NaNs with the same bits as
    // equal.
    const auto same = [](const T* a, const T* b, int count)
    { return count <= 0 || std::memcmp(a, b, std::size_t(count) * sizeof(T)) == 0; };
    const int n = this->getOrder() + 1;
    return same(this->analogDenominator(), other.analogDenominator(), n) &&
           same(this->analogNumerator(), other.analogNumerator(), n) &&
           same(this->digitalDenominator(), other.digitalDenominator(), n) &&
           same(this->digitalNumerator(), other.digitalNumerator(), n) &&
           (historyLength < 0 ||
            (same(x.get(), other.x.get(), historyLength + 1) && same(y.get(), other.y.get(), historyLength + 1)));
}

template <typename T>
T TBaseFilter<T>::getMagnitude(double, bool) const noexcept
{
    return T(0);
}

// Costs one virtual call per sample; the concrete sections here override it with loops over local
// coefficients.
template <typename T>
void TBaseFilter<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample(in[i]);
}

// Only the digital coefficients change; the histories stay, so the next sample continues from the
// running state.
template <typename T>
void TBaseFilter<T>::discretise(float sampleRate) noexcept
{
    Ferrox::bilinearTransform(sampleRate, this->analogDenominator(), this->analogNumerator(),
                              this->digitalDenominator(), this->digitalNumerator(), this->getOrder());
}

//==============================================================================
template <typename T>
void TZeroOrderFilter<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    const T g = this->digitalNumerator()[0];
    for (int i = 0; i < numSamples; ++i)
        out[i] = in[i] * g;
}

//==============================================================================
template <typename T>
T TBilinearFilterExtended<T>::getGain() const noexcept
{
    const T* A = this->analogDenominator();
    const T* B = this->analogNumerator();
    T kept = T(0);

    for (int k = 0; k <= this->getOrder(); ++k)
    {
        // With A = {2, 1} and B = {1, -3} the ratios are 0.5 and -3, so -3 is returned. A 0/0
        // ratio is NaN, fails the comparison below and is passed over.
        const T ratio = B[k] / A[k];
        if (std::abs(ratio) > std::abs(kept))
            kept = ratio;
    }

    return kept;
}

template <typename T>
T TBilinearFilterExtended<T>::getMagnitude(double omega, bool inDecibels) const noexcept
{
    const T* a = this->digitalDenominator();
    const T* b = this->digitalNumerator();
    const double b0 = b[0] / a[0], b1 = b[1] / a[0], a1 = a[1] / a[0];
    const double c = std::cos(omega);
    // This is the squared magnitude. For b0 = b1 = 0.5 and a1 = 0, omega = 0 gives h = 1 and omega
    // = pi gives h = 0.
    const double h = (b0 * b0 + b1 * b1 + 2.0 * b0 * b1 * c) / (1.0 + a1 * a1 + 2.0 * a1 * c);
    const double magnitude = h >= 0.0 ? std::sqrt(h) : -std::sqrt(std::abs(h));
    return T(inDecibels ? 20.0 * std::log10(magnitude) : magnitude);
}

template <typename T>
T TBilinearFilterExtended<T>::processSample(T in) noexcept
{
    const T* a = this->digitalDenominator();
    const T* b = this->digitalNumerator();
    T* xs = this->x.get();
    T* ys = this->y.get();
    const T out = b[0] * in + b[1] * xs[1] - a[1] * ys[1];
    // The older entry moves first, or the previous sample would be lost. This recursion does not
    // read index 2, but copyStateFrom() can hand it to a second-order section, which does.
    xs[2] = xs[1];
    xs[1] = in;
    ys[2] = ys[1];
    ys[1] = out;
    return out;
}

template <typename T>
void TBilinearFilterExtended<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const T* a = this->digitalDenominator();
    const T* b = this->digitalNumerator();
    const T b0 = b[0], b1 = b[1], a1 = a[1];
    T* xs = this->x.get();
    T* ys = this->y.get();
    T x1 = xs[1], x2 = xs[2], y1 = ys[1], y2 = ys[2];

    for (int i = 0; i < numSamples; ++i)
    {
        const T input = in[i];
        const T output = b0 * input + b1 * x1 - a1 * y1;
        x2 = x1;
        x1 = input;
        y2 = y1;
        y1 = output;
        out[i] = output;
    }

    // The loop ran on local copies; without this write-back the next block would start from stale
    // samples.
    xs[1] = x1;
    xs[2] = x2;
    ys[1] = y1;
    ys[2] = y2;
}

//==============================================================================
template <typename T>
T TBiquadraticFilter<T>::getGain() const noexcept
{
    const T* A = this->analogDenominator();
    const T* B = this->analogNumerator();

    // A constant numerator has no roots, so it must return before the root finder is called.
    if (B[2] == T(0) && B[1] == T(0))
        return B[0] / A[0];

    const int numeratorDegree = B[2] != T(0) ? 2 : 1;
    const double numerator[3] { double(B[0]), double(B[1]), double(B[2]) };
    const double denominator[3] { double(A[0]), double(A[1]), double(A[2]) };
    std::complex<double> zeros[2], poles[2];
    computePolynomialRoots(numerator, numeratorDegree, zeros);
    computePolynomialRoots(denominator, this->getOrder(), poles);

    // With A = {1, 2, 1} both poles are -1; with B = {18, 12, 2} both zeros are -3, so e = f = 3
    // and the gain is 3 * 3 * 2 = 18. Passing 1.0 first makes std::max return 1 when the ratio is
    // NaN, as for a zero and a pole both at 0.
    const double e = std::max(1.0, std::abs(zeros[0]) / std::abs(poles[0]));
    const double f = numeratorDegree == 2 ? std::max(1.0, std::abs(zeros[1]) / std::abs(poles[1])) : 1.0;
    return T(B[2] != T(0) ? e * f * double(B[2]) : e * f);
}

template <typename T>
T TBiquadraticFilter<T>::getMagnitude(double omega, bool inDecibels) const noexcept
{
    const T* a = this->digitalDenominator();
    const T* b = this->digitalNumerator();
    const double b0 = b[0] / a[0], b1 = b[1] / a[0], b2 = b[2] / a[0];
    const double a1 = a[1] / a[0], a2 = a[2] / a[0];
    const double s = std::sin(omega * 0.5);
    // phi equals 2 - 2 cos(omega), but the sine form keeps its precision at low frequencies, where
    // the cosine rounds towards 1. At omega = 0 phi is 0 and N is (b0 + b1 + b2)^2; at pi phi is 4
    // and N reduces to (b0 - b1 + b2)^2.
    const double phi = 4.0 * s * s;
    const double N = (b0 + b1 + b2) * (b0 + b1 + b2) + (b0 * b2 * phi - ((b0 + b2) * b1 + 4.0 * b0 * b2)) * phi;
    const double M = (1.0 + a1 + a2) * (1.0 + a1 + a2) + (a2 * phi - ((1.0 + a2) * a1 + 4.0 * a2)) * phi;
    const double levelDb = 10.0 * std::log10(N) - 10.0 * std::log10(M);
    return T(inDecibels ? levelDb : std::pow(10.0, levelDb / 20.0));
}

template <typename T>
T TBiquadraticFilter<T>::processSample(T in) noexcept
{
    const T* a = this->digitalDenominator();
    const T* b = this->digitalNumerator();
    T* xs = this->x.get();
    T* ys = this->y.get();
    const T out = b[0] * in + b[1] * xs[1] + b[2] * xs[2] - a[1] * ys[1] - a[2] * ys[2];
    xs[2] = xs[1];
    xs[1] = in;
    ys[2] = ys[1];
    ys[1] = out;
    return out;
}

template <typename T>
void TBiquadraticFilter<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const T* a = this->digitalDenominator();
    const T* b = this->digitalNumerator();
    const T b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
    T* xs = this->x.get();
    T* ys = this->y.get();
    T x1 = xs[1], x2 = xs[2], y1 = ys[1], y2 = ys[2];

    for (int i = 0; i < numSamples; ++i)
    {
        // Reading the input before out[i] is written is what allows in and out to be the same
        // buffer.
        const T input = in[i];
        const T output = b0 * input + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = input;
        y2 = y1;
        y1 = output;
        out[i] = output;
    }

    xs[1] = x1;
    xs[2] = x2;
    ys[1] = y1;
    ys[2] = y2;
}

// The member definitions above are visible only here, so another sample type needs its own
// instantiation lines, matched by the extern declarations in the header.
template class TBaseFilter<double>;
template class TZeroOrderFilter<double>;
template class TBilinearFilterExtended<double>;
template class TBiquadraticFilter<double>;

} // namespace FerroxLib
