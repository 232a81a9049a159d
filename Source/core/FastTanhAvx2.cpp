// Compiled with AVX2 enabled; reached only when the processor has it. The arithmetic is
// that of the four-lane version, operation for operation, so results match bit for bit.
#include <immintrin.h>

#include <cstddef>

namespace Ferrox
{

namespace
{
__m256 fastTanh8(__m256 x) noexcept
{
    const __m256 signMask = _mm256_set1_ps(-0.0f);
    const __m256 sign = _mm256_and_ps(x, signMask);
    const __m256 a = _mm256_min_ps(_mm256_andnot_ps(signMask, x), _mm256_set1_ps(7.7539053f));
    const __m256 c = _mm256_mul_ps(a, a);

    __m256 p = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(47.5177116f), c), _mm256_set1_ps(12634.8535f));
    p = _mm256_add_ps(_mm256_mul_ps(p, c), _mm256_set1_ps(560564.625f));
    p = _mm256_add_ps(_mm256_mul_ps(p, c), _mm256_set1_ps(4351839.5f));
    p = _mm256_mul_ps(p, a);

    __m256 q = _mm256_add_ps(c, _mm256_set1_ps(1009.45343f));
    q = _mm256_add_ps(_mm256_mul_ps(q, c), _mm256_set1_ps(102790.156f));
    q = _mm256_add_ps(_mm256_mul_ps(q, c), _mm256_set1_ps(2011170.0f));
    q = _mm256_add_ps(_mm256_mul_ps(q, c), _mm256_set1_ps(4351839.5f));

    return _mm256_or_ps(_mm256_div_ps(p, q), sign);
}
} // namespace

void fastTanhAvx2(const float* input, std::size_t count, float* output) noexcept
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(output + i, fastTanh8(_mm256_loadu_ps(input + i)));
    if (i < count)
    {
        alignas(32) float tail[8] = {};
        for (std::size_t j = i; j < count; ++j)
            tail[j - i] = input[j];
        _mm256_store_ps(tail, fastTanh8(_mm256_load_ps(tail)));
        for (std::size_t j = i; j < count; ++j)
            output[j] = tail[j - i];
    }
}

} // namespace Ferrox
