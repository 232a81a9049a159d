/*
 * Applies tanh in place to blocks whose channels lie side by side within each sample, either
 * directly or with antiderivative antialiasing, where the output is a divided difference of an
 * integral of tanh over neighbouring inputs. Modes 1 and 4 use the first integral, modes 2 and 5
 * the second. prepare() sizes every path and must come before processing; histories then carry
 * from block to block until reset().
 */
#include "core/TanhActivation.h"

#include "core/FastMathTables.h"
#include "core/TanhFunctions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Ferrox
{

namespace
{
// For input steps smaller than this, dividing two nearly equal integrals by the step would lose
// its precision, so the code evaluates at a midpoint instead.
constexpr float epsilon = 1.0e-5f;
// Widened from the float, so it is slightly below the double literal 1.0e-5 used in other
// comparisons here.
constexpr double epsilonAsDouble = static_cast<double>(epsilon); // 9.999999747378752e-06
constexpr double ln2 = 0.69314718056;
constexpr double ln4 = 1.38629436112;
constexpr double piSquaredOver24 = 0.4112335167120566;

// The dealiasers work through a block in pieces of this many samples, so their work buffers stay small
// whatever the block length; every history carries from piece to piece as it does from block to block.
constexpr std::size_t pieceSamples = 64;

// log(cosh(m)) rewritten so that a large positive m does not overflow as cosh(m) would.
double logCoshLibrary(double m) noexcept
{
    return std::log1p(std::exp(-2.0 * m)) + m - ln2;
}

// The integral of log(cosh(x)) that is 0 at x = 0: there the dilogarithm of -1 is -pi^2/12, half
// of it is -pi^2/24, and the added constant cancels it.
double secondIntegralFromDilogarithm(double x) noexcept
{
    return 0.5 * (dilogarithm(-std::exp(-2.0 * x)) - x * (ln4 - x)) + piSquaredOver24;
}

void requireContiguous(const Tensor<float>& z, const char* message)
{
    if (!z.isContiguous())
        throw std::runtime_error(message);
}

// The channel count must match exactly, while the sample count, the product of the other two
// dimensions, may be smaller than prepared.
void requirePreparedSize(const Tensor<float>& z, std::size_t channels, std::size_t maxSamples)
{
    if (z.getShape(0) != channels || z.getShape(1) * z.getShape(2) > maxSamples)
        throw std::runtime_error("Tanh activation: block does not match the prepared size");
}
} // namespace

void XTanhDealiaser1::prepare(std::size_t numChannels, std::size_t maxSamplesToUse)
{
    channels = numChannels;
    maxSamples = maxSamplesToUse;
    const auto piece = std::min(maxSamples, pieceSamples);
    previousInput.assign(channels, 0.0f);
    // One extra frame at the front holds the antiderivatives of the last sample of the piece
    // before.
    antiderivatives.assign(channels * (piece + 1), 0.0);
    differences.assign(channels * piece, 0.0f);
}

void XTanhDealiaser1::reset() noexcept
{
    std::fill(previousInput.begin(), previousInput.end(), 0.0f);
    // Only the first frame is history. Zero matches the cleared input, as log(cosh(0)) is 0.
    std::fill(antiderivatives.begin(), antiderivatives.begin() + static_cast<std::ptrdiff_t>(channels), 0.0);
}

// 150 samples run as pieces of 64, 64 and 22. This overload checks nothing, so numSamples must
// stay within the prepared maximum.
void XTanhDealiaser1::process(float* z, std::size_t numSamples) noexcept
{
    for (std::size_t done = 0; done < numSamples; done += pieceSamples)
        processPiece(z + done * channels, std::min(pieceSamples, numSamples - done));
}

void XTanhDealiaser1::processPiece(float* z, std::size_t numSamples) noexcept
{
    // The copy of the last frame below would start before z if the piece were empty.
    if (numSamples == 0)
        return;

    const auto count = channels * numSamples;
    for (std::size_t c = 0; c < channels; ++c)
        differences[c] = z[c] - previousInput[c];
    // Must follow the first frame's differences, which need the old values, and precede the output
    // loop, which overwrites z.
    std::copy(z + count - channels, z + count, previousInput.begin());

    double* F = antiderivatives.data();
    // Written one frame in, so F[i + channels] belongs to sample i and F[i] to the same channel
    // one sample earlier. With 2 channels, i = 3 pairs F[5] with F[3].
    logCosh(z, count, F + channels);
    for (std::size_t i = channels; i < count; ++i)
        differences[i] = z[i] - z[i - channels];

    for (std::size_t i = 0; i < count; ++i)
    {
        const float d = differences[i];
        // z[i] - d / 2 is the midpoint between the current and the previous input.
        if (std::abs(d) < epsilon)
            z[i] = std::tanh(z[i] - d / 2.0f);
        else
            z[i] = static_cast<float>((F[i + channels] - F[i]) / static_cast<double>(d));
    }

    // The last frame becomes the front frame of the next piece.
    std::copy(F + count, F + count + channels, F);
}

void XTanhDealiaser1::process(Tensor<float>& z)
{
    requireContiguous(z, "XTanhDealiaser1: input is not contiguous");
    requirePreparedSize(z, channels, maxSamples);
    process(z.getData(), z.getShape(1) * z.getShape(2));
}

void XTanhDealiaser2::prepare(std::size_t numChannels, std::size_t maxSamplesToUse)
{
    channels = numChannels;
    maxSamples = maxSamplesToUse;
    states.assign(channels, {});
    secondIntegrals.assign(channels * std::min(maxSamples, pieceSamples), 0.0);
}

void XTanhDealiaser2::reset() noexcept
{
    std::fill(states.begin(), states.end(), ChannelState {});
}

void XTanhDealiaser2::process(float* z, std::size_t numSamples) noexcept
{
    for (std::size_t done = 0; done < numSamples; done += pieceSamples)
        processPiece(z + done * channels, std::min(pieceSamples, numSamples - done));
}

void XTanhDealiaser2::processPiece(float* z, std::size_t numSamples) noexcept
{
    const auto count = channels * numSamples;
    // Done for the whole piece first, because the loop below replaces the inputs in z.
    tanhSecondIntegral(z, count, secondIntegrals.data());

    for (std::size_t t = 0; t < numSamples; ++t)
    {
        for (std::size_t c = 0; c < channels; ++c)
        {
            const auto i = t * channels + c;
            auto& s = states[c];
            const double x = z[i];
            const double f2OfX = secondIntegrals[i];

            // First divided difference of the second integral between x and x1, an average of
            // log(cosh) over that step.
            const double d1 = std::abs(x - s.x1) < epsilonAsDouble ? logCoshLibrary(0.5 * (x + s.x1))
                                                                   : (f2OfX - s.f2OfX1) / (x - s.x1);
            double y = 0.0;
            if (std::abs(x - s.x2) < epsilonAsDouble)
            {
                // x2 and x coincide: the divided difference falls back on the midpoint of x and x2.
                const double xm = 0.5 * (x + s.x2);
                // If x1 is close as well, all three inputs nearly coincide and plain tanh is
                // accurate. With x = x2 = 0.2 and x1 = 0.6 the other branch runs, dividing by
                // -0.4.
                if (std::abs(xm - s.x1) < 1.0e-5)
                    y = std::tanh(0.5 * (xm + s.x1));
                else
                    y = 2.0 / (xm - s.x1) *
                        (logCoshLibrary(xm) + (s.f2OfX1 - tanh_detail::secondIntegral(xm, true)) / (xm - s.x1));
            }
            else
            {
                // Twice the second divided difference, which tends to the second derivative, tanh,
                // as the inputs draw together. An integral of x^2 / 2 would give exactly 1.
                y = (d1 - s.previousD1) * 2.0 / (x - s.x2);
            }

            s.previousD1 = d1;
            // x2 has to take x1 before x1 is replaced.
            s.x2 = s.x1;
            s.x1 = x;
            s.f2OfX1 = f2OfX;
            z[i] = static_cast<float>(y);
        }
    }
}

void XTanhDealiaser2::process(Tensor<float>& z)
{
    requireContiguous(z, "XTanhDealiaser2: input is not contiguous");
    requirePreparedSize(z, channels, maxSamples);
    process(z.getData(), z.getShape(1) * z.getShape(2));
}

void TanhActivation::prepare(std::size_t numChannels, std::size_t maxSamplesToUse)
{
    channels = numChannels;
    maxSamples = maxSamplesToUse;
    // Every mode is prepared here, so apply() can change mode between blocks without sizing
    // anything.
    dealiaser1.prepare(channels, maxSamples);
    dealiaser2.prepare(channels, maxSamples);
    firstOrderStates.assign(channels, {});
    secondOrderStates.assign(channels, {});
    (void)FastMathTables::get();
}

void TanhActivation::reset() noexcept
{
    dealiaser1.reset();
    dealiaser2.reset();
    std::fill(firstOrderStates.begin(), firstOrderStates.end(), FirstOrderState {});
    std::fill(secondOrderStates.begin(), secondOrderStates.end(), SecondOrderState {});
}

void TanhActivation::applyFirstOrderPerSample(float* z, std::size_t numSamples) noexcept
{
    for (std::size_t t = 0; t < numSamples; ++t)
    {
        for (std::size_t c = 0; c < channels; ++c)
        {
            auto& s = firstOrderStates[c];
            // A reference into the block: the state has to store x before the output replaces it.
            float& x = z[t * channels + c];
            const float f1 = logCoshApprox(x);
            const float step = x - s.x1;
            const float y = std::abs(step) < epsilon ? std::tanh(0.5f * (x + s.x1)) : (f1 - s.f1OfX1) / step;
            s.f1OfX1 = f1;
            s.x1 = x;
            x = y;
        }
    }
}

// The scheme of XTanhDealiaser2 without a work buffer. Channels share no state, so each can run
// through the whole block in turn.
void TanhActivation::applySecondOrderPerSample(float* z, std::size_t numSamples) noexcept
{
    for (std::size_t c = 0; c < channels; ++c)
    {
        auto& s = secondOrderStates[c];
        for (std::size_t t = 0; t < numSamples; ++t)
        {
            float& sample = z[t * channels + c];
            const double x = sample;
            const double f2OfX = secondIntegralFromDilogarithm(x);
            const double d1 =
                std::abs(x - s.x1) < 1.0e-5 ? std::log(std::cosh(0.5 * (s.x1 + x))) : (f2OfX - s.f2OfX1) / (x - s.x1);
            double y = 0.0;
            if (std::abs(x - s.x2) < 1.0e-5)
            {
                const double xm = 0.5 * (s.x2 + x);
                if (std::abs(xm - s.x1) < 1.0e-5)
                    y = std::tanh(0.5 * (s.x1 + xm));
                else
                    y = 2.0 / (xm - s.x1) *
                        (std::log(std::cosh(xm)) + (s.f2OfX1 - secondIntegralFromDilogarithm(xm)) / (xm - s.x1));
            }
            else
            {
                y = 2.0 / (x - s.x2) * (d1 - s.previousD1);
            }
            s.previousD1 = d1;
            s.x2 = s.x1;
            s.x1 = x;
            s.f2OfX1 = f2OfX;
            sample = static_cast<float>(y);
        }
    }
}

// Each antialiased mode has its own history, which stands still while another mode runs; going
// back to it resumes from those older samples unless reset() was called.
void TanhActivation::apply(int mode, float* z, std::size_t numSamples) noexcept
{
    const auto count = channels * numSamples;
    switch (mode)
    {
        case 0:
            fastTanh(z, count, z);
            break;
        case 1:
            dealiaser1.process(z, numSamples);
            break;
        case 2:
            dealiaser2.process(z, numSamples);
            break;
        case 4:
            applyFirstOrderPerSample(z, numSamples);
            break;
        case 5:
            applySecondOrderPerSample(z, numSamples);
            break;
        // Any other number, 3 included, gives the library tanh without history.
        default:
            for (std::size_t i = 0; i < count; ++i)
                z[i] = std::tanh(z[i]);
            break;
    }
}

void TanhActivation::apply(int mode, Tensor<float>& z)
{
    requirePreparedSize(z, channels, maxSamples);
    if (z.isContiguous())
    {
        apply(mode, z.getData(), z.getShape(1) * z.getShape(2));
        return;
    }
    switch (mode)
    {
        // The contiguous path calls the pointer overloads, which do not check the layout, so these
        // modes are refused here.
        case 1:
            throw std::runtime_error("XTanhDealiaser1: input is not contiguous");
        case 2:
            throw std::runtime_error("XTanhDealiaser2: input is not contiguous");
        // One sample per call is enough, since modes 4 and 5 keep their history between calls; j
        // running inside k preserves the time order of a contiguous block.
        case 0:
        case 4:
        case 5:
            // Views keep stride0 = 1, so each column is a contiguous run of channels.
            for (std::uint64_t k = 0; k < z.getShape(2); ++k)
                for (std::uint64_t j = 0; j < z.getShape(1); ++j)
                    apply(mode, &z(0, j, k), 1);
            break;
        // The modes that use the library tanh accept contiguous blocks only.
        default:
            throw std::runtime_error("XTanhDealiaser0: input is not contiguous");
    }
}

} // namespace Ferrox
