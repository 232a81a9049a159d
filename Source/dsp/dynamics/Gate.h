#pragma once

#include "dsp/dynamics/BaseDynamicProcessor.h"

#include <cmath>

namespace Ferrox
{

/** Gate: the gain glides towards 1 while |x| is above the threshold (with the attack time) and towards 0
    otherwise (with the release time). A magnitude exactly at the threshold counts as below it. The
    envelope starts at 0, so the first signal fades in over the attack time. */
template <typename T>
class Gate : public BaseDynamicProcessor<T>
{
public:
    using BaseDynamicProcessor<T>::BaseDynamicProcessor;

    void processBlock(const T* in, T* out, int numSamples) noexcept override;

    /** Returns the gated sample envelope x. @realtime */
    T processSample(T x) noexcept override;

    /** The gain applied to the last sample. */
    [[nodiscard]] T getGain() const noexcept { return gain; }

private:
    T gateSample(T x) noexcept
    {
        const T target = std::abs(x) - this->threshold > T(0) ? T(1) : T(0);

        if (this->envelope < target)
            this->attack.smooth(target, this->envelope);
        else
            this->release.smooth(target, this->envelope);

        gain = this->envelope;
        return this->envelope * x;
    }

    T gain = T(1);
};

extern template class Gate<float>;
extern template class Gate<double>;

} // namespace Ferrox
