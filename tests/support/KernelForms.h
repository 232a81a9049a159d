#pragma once

#include "platform/CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace Ferrox::test
{

/** Forces the plain forms of the AVX2 kernels (or allows the wide ones) while it lives, then restores the
    setting it found. */
class ScopedKernelForm
{
public:
    explicit ScopedKernelForm(bool plain) noexcept
        : previous(arePlainKernelsForced())
    {
        forcePlainKernels(plain);
    }

    ~ScopedKernelForm() { forcePlainKernels(previous); }

    ScopedKernelForm(const ScopedKernelForm&) = delete;
    ScopedKernelForm& operator=(const ScopedKernelForm&) = delete;

private:
    bool previous;
};

/** What run() gives with the plain kernels forced (first) and with the wide ones allowed (second). On a
    processor without AVX2 both are the plain form's. */
template <typename Run>
auto inBothKernelForms(Run&& run)
{
    auto plain = [&]
    {
        const ScopedKernelForm form(true);
        return run();
    }();
    const ScopedKernelForm form(false);
    return std::make_pair(std::move(plain), run());
}

/** Runs run() in both kernel forms and expects the same bits in every value (NaN payloads included). */
template <typename Run>
void expectSameBitsInBothKernelForms(Run&& run)
{
    const auto [plain, wide] = inBothKernelForms(run);
    ASSERT_EQ(plain.size(), wide.size());
    ASSERT_FALSE(plain.empty());
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(std::memcmp(&plain[i], &wide[i], sizeof(double)), 0)
            << "value " << i << ": " << plain[i] << " plain, " << wide[i] << " wide";
}

/** A row of a table of kernel users: its name and what it computes, in the kernel form that is set. */
struct KernelFormsRow
{
    const char* name;
    std::function<std::vector<double>()> run;
};

/** Uniform noise in [-1, 1) from a seed. */
inline std::vector<double> seededNoise(std::size_t length, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> x(length);
    for (auto& v : x)
        v = unit(random);
    return x;
}

/** process(position, count) over length samples in blocks of changing lengths (1 to 512), so that every
    kernel meets its vector tails and its short-block paths. */
template <typename Process>
void inChangingBlocks(std::size_t length, Process&& process)
{
    static constexpr int lengths[] = { 1, 7, 64, 3, 250, 31, 512, 2, 100 };
    for (std::size_t position = 0, i = 0; position < length; ++i)
    {
        const auto n =
            std::min<std::size_t>(static_cast<std::size_t>(lengths[i % std::size(lengths)]), length - position);
        process(position, static_cast<int>(n));
        position += n;
    }
}

/** A decaying 196 Hz tone with a little noise over half a second at rate, processed mono by process(in, out, n)
    in changing blocks. */
template <typename Process>
std::vector<double> processToneInBlocks(float rate, Process&& process)
{
    auto x = seededNoise(static_cast<std::size_t>(rate / 2), 7);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 0.4 * std::sin(2.0 * 3.141592653589793 * 196.0 * static_cast<double>(i) / rate) *
                   std::exp(-static_cast<double>(i % 6000) / 3000.0) +
               0.05 * x[i];
    std::vector<double> y(x.size());
    inChangingBlocks(x.size(), [&](std::size_t at, int n) { process(x.data() + at, y.data() + at, n); });
    return y;
}

/** A programmable processor built by name and rate, run on the tone with its defaults and then with every
    parameter moved off its default; both outputs in a row. */
template <typename Processor>
std::vector<double> runProgrammableTone(float rate)
{
    Processor processor("Under test", rate);
    processor.setMaximumBlockSize(512);
    const auto run = [&]
    { return processToneInBlocks(rate, [&](auto in, auto out, int n) { processor.process(in, out, n); }); };
    auto y = run();
    for (int i = 0; i < processor.getNumParameters(); ++i)
        (void)processor.setParameterValue(i, static_cast<float>(std::fmod(0.3 + 0.37 * i, 1.0)));
    const auto moved = run();
    y.insert(y.end(), moved.begin(), moved.end());
    return y;
}

} // namespace Ferrox::test
