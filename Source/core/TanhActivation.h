#pragma once

#include "core/Tensor.h"

#include <cstddef>
#include <vector>

namespace Ferrox
{

/**
    First-order antiderivative anti-aliasing of tanh over a whole block: each output is the
    mean of tanh over the straight line from the previous input to the current one,
    (F1(x) - F1(x1)) / (x - x1), or tanh of the midpoint when the step is below 1e-5.

    The input is a channels x n column-major block, processed in place; each channel's history
    runs across blocks. The work buffers hold 64 samples, whatever the block length: longer blocks
    run in pieces, with the same output. prepare() allocates (@worker); process() with a raw block
    is @realtime.
*/
class XTanhDealiaser1
{
public:
    /** Sizes the work buffers for blocks of up to maxSamples and zeroes the history. */
    void prepare(std::size_t numChannels, std::size_t maxSamples);

    /** @realtime Forgets the history (as if every channel had been at 0). */
    void reset() noexcept;

    /** @realtime z is channels x numSamples, contiguous, numSamples <= the prepared maximum. */
    void process(float* z, std::size_t numSamples) noexcept;

    /**
        Checks z (throws "XTanhDealiaser1: input is not contiguous", or a size error unless z has the
        prepared channels and at most the prepared samples) and processes it.
    */
    void process(Tensor<float>& z);

private:
    void processPiece(float* z, std::size_t numSamples) noexcept;

    std::size_t channels = 0;
    std::size_t maxSamples = 0;
    std::vector<float> previousInput;
    std::vector<double> antiderivatives; // channels x (piece + 1); column 0 carries the previous piece's last F1
    std::vector<float> differences;
};

/**
    Second-order antiderivative anti-aliasing of tanh over a whole block, from the last three
    inputs of each channel and the second antiderivative F2. Same protocol as XTanhDealiaser1.
*/
class XTanhDealiaser2
{
public:
    void prepare(std::size_t numChannels, std::size_t maxSamples);
    void reset() noexcept;
    void process(float* z, std::size_t numSamples) noexcept;

    /** Checks z (throws "XTanhDealiaser2: input is not contiguous", or a size error) and processes it. */
    void process(Tensor<float>& z);

private:
    struct ChannelState
    {
        double x1 = 0.0, x2 = 0.0, f2OfX1 = 0.0, previousD1 = 0.0;
    };

    void processPiece(float* z, std::size_t numSamples) noexcept;

    std::size_t channels = 0;
    std::size_t maxSamples = 0;
    std::vector<ChannelState> states;
    std::vector<double> secondIntegrals;
};

/**
    The tanh of one network layer with its six modes and their states:

    | mode | activation |
    |---|---|
    | 0 | fastTanh (stateless; the mode players use) |
    | 1 | XTanhDealiaser1 |
    | 2 | XTanhDealiaser2 |
    | 3 and any value outside 0..5 | exact single-precision tanh |
    | 4 | first-order anti-aliasing sample by sample in single precision (table log cosh) |
    | 5 | second-order anti-aliasing sample by sample in double precision (dilogarithm) |

    Each mode keeps its own state, so switching modes between blocks resumes a mode with the
    history it had when it last ran.
*/
class TanhActivation
{
public:
    void prepare(std::size_t numChannels, std::size_t maxSamples);

    /** @realtime Zeroes every mode's history. */
    void reset() noexcept;

    /** @realtime z is channels x numSamples, contiguous, numSamples <= the prepared maximum. */
    void apply(int mode, float* z, std::size_t numSamples) noexcept;

    /**
        The same on a tensor. Modes 1, 2 and 3 need a contiguous z and throw
        "XTanhDealiaser1: input is not contiguous", "XTanhDealiaser2: ..." or "XTanhDealiaser0: ...";
        modes 0, 4 and 5 walk a strided view column by column. Every mode throws when z does not
        have the prepared channels and at most the prepared samples.
    */
    void apply(int mode, Tensor<float>& z);

private:
    struct FirstOrderState
    {
        float x1 = 0.0f, f1OfX1 = 0.0f;
    };
    struct SecondOrderState
    {
        double x1 = 0.0, x2 = 0.0, f2OfX1 = 0.0, previousD1 = 0.0;
    };

    void applyFirstOrderPerSample(float* z, std::size_t numSamples) noexcept;
    void applySecondOrderPerSample(float* z, std::size_t numSamples) noexcept;

    std::size_t channels = 0;
    std::size_t maxSamples = 0;
    XTanhDealiaser1 dealiaser1;
    XTanhDealiaser2 dealiaser2;
    std::vector<FirstOrderState> firstOrderStates;
    std::vector<SecondOrderState> secondOrderStates;
};

} // namespace Ferrox
