#pragma once

#include "dsp/filters/IIRFilter.h"

#include <array>

namespace Ferrox
{

/** A fixed-order TDFII filter controlled by P normalised knob positions (floats, 0.5 at construction), from
    which a subclass computes its analog arrays in closed form in computeCoefficients(), ending with a call
    of updateCoefficients().

    Knobs that a user turns go through a FilterParameterChangeSmoother, which ramps them on the audio thread;
    setParameter itself is not synchronised. */
template <typename T, int N, int P, template <typename> class Section = TDFII, int Variant = 0>
class ParametricIIRFilter : public IIRFilter<T, N, Section, Variant>
{
public:
    static_assert(P >= 1);

    static constexpr int numParameters = P;

    explicit ParametricIIRFilter(float initialSampleRate)
        : IIRFilter<T, N, Section, Variant>(initialSampleRate)
    {
        parameters.fill(0.5f);
    }

    /** Stores the value; with update set, first calls onParameterChanging and afterwards redesigns.
        index must lie in 0 .. P - 1. @realtime */
    virtual void setParameter(int index, float value, bool update) noexcept
    {
        if (update)
            onParameterChanging(index, value, update);

        parameters[static_cast<std::size_t>(index)] = value;

        if (update)
            computeCoefficients();
    }

    [[nodiscard]] float getParameter(int index) const noexcept { return parameters[static_cast<std::size_t>(index)]; }

    /** Called before a parameter is stored with update set; no filter of the family uses it. */
    virtual void onParameterChanging(int, float, bool) noexcept {}

    /** Computes the analog arrays from the parameters and calls updateCoefficients(). @realtime */
    virtual void computeCoefficients() noexcept {}

    /** Takes over the knob positions and the arrays designed from them (a FilterParameterChangeSmoother's ramp);
        the fixed parts of the design stay this filter's own. @realtime */
    void copyDesignFrom(const ParametricIIRFilter& other) noexcept
    {
        parameters = other.parameters;
        this->copyCoefficientsFrom(other);
    }

protected:
    std::array<float, P> parameters {};
};

} // namespace Ferrox
