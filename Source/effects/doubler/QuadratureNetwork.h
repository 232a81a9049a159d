#pragma once

#include <array>

namespace Ferrox
{

/** Two chains of eight second-order all-pass sections whose outputs stay about 90 degrees apart over the
    guitar's range (a Hilbert-transform pair): I is the first chain's output delayed by one sample, Q the
    second chain's. Each section is (z^-2 - k) / (1 - k z^-2). A plain value record; @realtime. */
template <typename T>
class QuadratureNetwork
{
public:
    static constexpr int numSections = 8;

    /** One input sample into both chains; writes I and Q. */
    void processSample(T x, T& i, T& q) noexcept
    {
        T u = x;
        for (int s = 0; s < numSections; ++s)
            u = section(first[std::size_t(s)], firstCoefficients[std::size_t(s)], u);
        i = delayedFirst;
        delayedFirst = u;

        T v = x;
        for (int s = 0; s < numSections; ++s)
            v = section(second[std::size_t(s)], secondCoefficients[std::size_t(s)], v);
        q = v;
    }

    void process(const T* in, T* iOut, T* qOut, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const T x = in[n];
            processSample(x, iOut[n], qOut[n]);
        }
    }

    void reset() noexcept
    {
        first = {};
        second = {};
        delayedFirst = T(0);
    }

private:
    struct Memory
    {
        T w1 = T(0);
        T w2 = T(0);
    };

    static T section(Memory& m, T k, T u) noexcept
    {
        const T y = m.w2 - k * u;
        m.w2 = m.w1;
        m.w1 = k * y + u;
        return y;
    }

    static constexpr std::array<T, numSections> firstCoefficients {
        T(0.9995335936546326), T(0.9970231056213379), T(0.9911840558052063), T(0.975597083568573),
        T(0.9338894486427307), T(0.8275593519210815), T(0.5909579396247864), T(0.21985206007957458),
    };
    static constexpr std::array<T, numSections> secondCoefficients {
        T(0.9984784126281738), T(0.9947860836982727), T(0.9852871894836426),  T(0.9597163200378418),
        T(0.8924666047096252), T(0.7296724319458008), T(0.41320082545280457), T(0.061990078538656235),
    };

    std::array<Memory, numSections> first {};
    std::array<Memory, numSections> second {};
    T delayedFirst = T(0);
};

} // namespace Ferrox
