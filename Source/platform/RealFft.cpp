/*
 * Runs real transforms through a pair of kissfft plans, one per direction, which the constructor
 * creates and each later transform uses.
 */
#include "platform/RealFft.h"

#include <kiss_fftr.h>

#include <stdexcept>

namespace Ferrox
{

static_assert(sizeof(kiss_fft_cpx) == sizeof(std::complex<float>), "kissfft bins must match std::complex<float>");

struct RealFft::Plans
{
    kiss_fftr_cfg forwardPlan = nullptr;
    kiss_fftr_cfg inversePlan = nullptr;

    // Also runs when the constructor throws with only one plan made; freeing a null plan does
    // nothing.
    ~Plans()
    {
        kiss_fftr_free(forwardPlan);
        kiss_fftr_free(inversePlan);
    }
};

RealFft::RealFft(int sizeToUse)
    : size(sizeToUse)
{
    // Powers of two use kissfft's radix-2/4 butterflies only, which need no scratch memory;
    // other factors would allocate on every transform.
    if (size < 4 || (size & (size - 1)) != 0)
        throw std::invalid_argument("RealFft size must be a power of two of at least 4");

    plans = std::make_unique<Plans>();
    // The null arguments make kissfft allocate the plan's memory itself.
    plans->forwardPlan = kiss_fftr_alloc(size, 0, nullptr, nullptr);
    plans->inversePlan = kiss_fftr_alloc(size, 1, nullptr, nullptr);
    if (plans->forwardPlan == nullptr || plans->inversePlan == nullptr)
        throw std::bad_alloc();
}

// Defaulted here, where Plans is complete, because unique_ptr cannot delete an incomplete type. A
// moved-from object has no plans and must not transform.
RealFft::~RealFft() = default;
RealFft::RealFft(RealFft&&) noexcept = default;
RealFft& RealFft::operator=(RealFft&&) noexcept = default;

void RealFft::forward(const float* signal, std::complex<float>* spectrum) noexcept
{
    kiss_fftr(plans->forwardPlan, signal, reinterpret_cast<kiss_fft_cpx*>(spectrum));
}

void RealFft::inverse(const std::complex<float>* spectrum, float* signal) noexcept
{
    kiss_fftri(plans->inversePlan, reinterpret_cast<const kiss_fft_cpx*>(spectrum), signal);
}

} // namespace Ferrox
