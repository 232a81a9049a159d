/*
 * Runs samples through gateSample, whose envelope is itself the gain, so block and single-sample
 * calls continue one another.
 */
#include "dsp/dynamics/Gate.h"

namespace Ferrox
{

template <typename T>
void Gate<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = gateSample(in[i]);
}

template <typename T>
T Gate<T>::processSample(T x) noexcept
{
    return gateSample(x);
}

template class Gate<float>;
template class Gate<double>;

} // namespace Ferrox
