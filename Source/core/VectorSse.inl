// The vector type of the four-float kernels. Provides: width, type, zero, load, store, broadcast,
// mulAdd (fused where the instruction set has it), add, mul, div, min, absolute, signBits,
// withSign, horizontalSum.

struct Vector
{
    static constexpr int width = 4;
    using type = __m128;
    static type zero() noexcept { return _mm_setzero_ps(); }
    static type load(const float* p) noexcept { return _mm_loadu_ps(p); }
    static void store(float* p, type v) noexcept { _mm_storeu_ps(p, v); }
    static type broadcast(float x) noexcept { return _mm_set1_ps(x); }
    static type mulAdd(type a, type b, type acc) noexcept { return _mm_add_ps(_mm_mul_ps(a, b), acc); }
    static type add(type a, type b) noexcept { return _mm_add_ps(a, b); }
    static type mul(type a, type b) noexcept { return _mm_mul_ps(a, b); }
    static type div(type a, type b) noexcept { return _mm_div_ps(a, b); }
    static type min(type a, type b) noexcept { return _mm_min_ps(a, b); }
    static type absolute(type v) noexcept { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
    static type signBits(type v) noexcept { return _mm_and_ps(_mm_set1_ps(-0.0f), v); }
    static type withSign(type magnitude, type sign) noexcept { return _mm_or_ps(magnitude, sign); }
    static float horizontalSum(type v) noexcept
    {
        const __m128 sum2 = _mm_add_ps(v, _mm_movehl_ps(v, v));
        return _mm_cvtss_f32(_mm_add_ss(sum2, _mm_shuffle_ps(sum2, sum2, 1)));
    }
};
