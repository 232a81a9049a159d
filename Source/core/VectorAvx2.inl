// The vector type of the eight-float kernels. Provides: width, type, zero, load, store, broadcast,
// mulAdd (fused where the instruction set has it), add, mul, div, min, absolute, signBits,
// withSign, horizontalSum.

struct Vector
{
    static constexpr int width = 8;
    using type = __m256;
    static type zero() noexcept { return _mm256_setzero_ps(); }
    static type load(const float* p) noexcept { return _mm256_loadu_ps(p); }
    static void store(float* p, type v) noexcept { _mm256_storeu_ps(p, v); }
    static type broadcast(float x) noexcept { return _mm256_set1_ps(x); }
    static type mulAdd(type a, type b, type acc) noexcept { return _mm256_fmadd_ps(a, b, acc); }
    static type add(type a, type b) noexcept { return _mm256_add_ps(a, b); }
    static type mul(type a, type b) noexcept { return _mm256_mul_ps(a, b); }
    static type div(type a, type b) noexcept { return _mm256_div_ps(a, b); }
    // Returns the second operand when the first is NaN.
    static type min(type a, type b) noexcept { return _mm256_min_ps(a, b); }
    static type absolute(type v) noexcept { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
    static type signBits(type v) noexcept { return _mm256_and_ps(_mm256_set1_ps(-0.0f), v); }
    static type withSign(type magnitude, type sign) noexcept { return _mm256_or_ps(magnitude, sign); }
    static float horizontalSum(type v) noexcept
    {
        const __m128 sum4 = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
        const __m128 sum2 = _mm_add_ps(sum4, _mm_movehl_ps(sum4, sum4));
        return _mm_cvtss_f32(_mm_add_ss(sum2, _mm_shuffle_ps(sum2, sum2, 1)));
    }
};
