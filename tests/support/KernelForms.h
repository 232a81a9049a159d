#pragma once

#include "platform/CpuFeatures.h"

#include <utility>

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

} // namespace Ferrox::test
