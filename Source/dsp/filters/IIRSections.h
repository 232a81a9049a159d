#pragma once

#include "dsp/filters/TdfiiAvx2.h"

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

namespace Ferrox
{

/** Transposed direct form II state of an order-N section: N state values and a reset image (zero).

    The equations take the order as a template argument so that the loops unroll; it must equal the order
    the section was built with. a[0] is never read. */
template <typename T>
class TDFII
{
public:
    explicit TDFII(int sectionOrder)
        : order(sectionOrder)
        , state(std::make_unique<T[]>(static_cast<std::size_t>(sectionOrder)))
        , resetImage(std::make_unique<T[]>(static_cast<std::size_t>(sectionOrder)))
    {
    }

    virtual ~TDFII() = default;

    void reset() noexcept { std::copy_n(resetImage.get(), order, state.get()); }

    /** Takes over the state of a section of the same order. @realtime */
    void copyStateFrom(const TDFII& other) noexcept { std::copy_n(other.state.get(), order, state.get()); }

    /** y = b0 x + s0; s[i-1] = b[i] x + s[i] - a[i] y; s[N-1] = b[N] x - a[N] y. @realtime */
    template <int N>
    T processSample(T x, const T* a, const T* b) noexcept
    {
        T* s = state.get();
        const T y = b[0] * x + s[0];

        for (int i = 1; i < N; ++i)
            s[i - 1] = b[i] * x + s[i] - a[i] * y;

        s[N - 1] = b[N] * x - a[N] * y;
        return y;
    }

    /** processSample one sample at a time with state and coefficients in locals, which output stores cannot
        alias, so a loop keeps them in registers; finish stores the state back. For loops that interleave
        filters with other stages. @realtime */
    template <int N>
    class Lane
    {
    public:
        Lane(TDFII& sectionToRun, const T* a, const T* b) noexcept
            : section(sectionToRun)
        {
            std::copy_n(a, N + 1, ca);
            std::copy_n(b, N + 1, cb);
            std::copy_n(section.state.get(), N, s);
        }

        [[nodiscard]] T step(T x) noexcept
        {
            const T y = cb[0] * x + s[0];

            for (int i = 1; i < N; ++i)
                s[i - 1] = cb[i] * x + s[i] - ca[i] * y;

            s[N - 1] = cb[N] * x - ca[N] * y;
            return y;
        }

        void finish() noexcept { std::copy_n(s, N, section.state.get()); }

    private:
        TDFII& section;
        T ca[N + 1];
        T cb[N + 1];
        T s[N];
    };

    /** processSample over a block (in place is fine), with the state and coefficients copied to locals so that
        the stores to out, which could alias them, do not force them back to memory every sample. @realtime */
    template <int N>
    void processBlock(const T* in, T* out, int numSamples, const T* a, const T* b) noexcept
    {
        if constexpr (std::is_same_v<T, double> && N >= 3 && N <= 8)
        {
            if (tdfiiAvx2::usable())
            {
                tdfiiAvx2::processBlock<N>(state.get(), in, out, numSamples, a, b);
                return;
            }
        }

        std::array<T, N> s;
        std::array<T, N + 1> ca, cb;
        std::copy_n(state.get(), N, s.begin());
        std::copy_n(a, N + 1, ca.begin());
        std::copy_n(b, N + 1, cb.begin());

        for (int n = 0; n < numSamples; ++n)
        {
            const T x = in[n];
            const T y = cb[0] * x + s[0];

            for (int i = 1; i < N; ++i)
                s[static_cast<std::size_t>(i - 1)] = cb[static_cast<std::size_t>(i)] * x +
                                                     s[static_cast<std::size_t>(i)] -
                                                     ca[static_cast<std::size_t>(i)] * y;

            s[N - 1] = cb[N] * x - ca[N] * y;
            out[n] = y;
        }

        std::copy_n(s.begin(), N, state.get());
    }

    [[nodiscard]] int getOrder() const noexcept { return order; }

private:
    int order;
    std::unique_ptr<T[]> state;
    std::unique_ptr<T[]> resetImage;
};

/** Direct form I state of an order-N section: the last N + 1 inputs and outputs, index 0 the current sample.
    Same filter as TDFII with different rounding; each filter class keeps the form it was voiced with. */
template <typename T>
class DFI
{
public:
    explicit DFI(int sectionOrder)
        : order(sectionOrder)
        , inputs(std::make_unique<T[]>(static_cast<std::size_t>(sectionOrder + 1)))
        , outputs(std::make_unique<T[]>(static_cast<std::size_t>(sectionOrder + 1)))
    {
    }

    virtual ~DFI() = default;

    void reset() noexcept
    {
        std::fill_n(inputs.get(), order + 1, T(0));
        std::fill_n(outputs.get(), order + 1, T(0));
    }

    /** Takes over the state of a section of the same order. @realtime */
    void copyStateFrom(const DFI& other) noexcept
    {
        std::copy_n(other.inputs.get(), order + 1, inputs.get());
        std::copy_n(other.outputs.get(), order + 1, outputs.get());
    }

    /** y = sum b[k] x(n-k) - sum a[k] y(n-k), summed from k = 1 onto b0 x. @realtime */
    template <int N>
    T processSample(T x, const T* a, const T* b) noexcept
    {
        T* xs = inputs.get();
        T* ys = outputs.get();
        xs[0] = x;
        ys[0] = b[0] * x;

        for (int i = 1; i <= N; ++i)
            ys[0] = b[i] * xs[i] - a[i] * ys[i] + ys[0];

        for (int k = N; k >= 1; --k)
        {
            xs[k] = xs[k - 1];
            ys[k] = ys[k - 1];
        }

        return ys[0];
    }

    /** processSample over a block (in place is fine). @realtime */
    template <int N>
    void processBlock(const T* in, T* out, int numSamples, const T* a, const T* b) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
            out[n] = processSample<N>(in[n], a, b);
    }

    [[nodiscard]] int getOrder() const noexcept { return order; }

private:
    int order;
    std::unique_ptr<T[]> inputs;
    std::unique_ptr<T[]> outputs;
};

} // namespace Ferrox
