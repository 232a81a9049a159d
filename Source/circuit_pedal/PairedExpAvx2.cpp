// The exponentials of PairedExp, four per register. This file is compiled for AVX2 (without contraction of separate
// multiplies and adds, so every lane rounds as the SSE2 lanes do); the caller reaches it only on processors that
// have AVX2. It defines no inline function of its own header, so no AVX2 code can stand in for the SSE2 one.
#include "circuit_pedal/PairedExpAvx2.h"

namespace FerroxLib::PairedExp
{
void expAvx2(const double* x, double* y, int size) noexcept
{
    int i = 0;
    for (; i + 4 <= size; i += 4)
        _mm256_storeu_pd(y + i, exp4Lanes(_mm256_loadu_pd(x + i)));
    if (i < size)
    {
        alignas(32) double in[4] = {}, out[4];
        for (int j = i; j < size; ++j)
            in[j - i] = x[j];
        _mm256_store_pd(out, exp4Lanes(_mm256_load_pd(in)));
        for (int j = i; j < size; ++j)
            y[j] = out[j - i];
    }
}

} // namespace FerroxLib::PairedExp
