// Compiled with AVX2 and FMA enabled; reached only when the processor has both.
#include "core/Sgemm.h"
#include "core/SgemmKernels.h"

#include <immintrin.h>

namespace Ferrox::sgemm_detail
{
namespace
{
// The vector operations GemmKernels is instantiated with, on eight floats at a time.
struct Avx2Vector
{
    static constexpr int width = 8;
    using type = __m256;
    static type zero() noexcept { return _mm256_setzero_ps(); }
    // Unaligned loads and stores, so matrices need no 32-byte alignment.
    static type load(const float* p) noexcept { return _mm256_loadu_ps(p); }
    static void store(float* p, type v) noexcept { _mm256_storeu_ps(p, v); }
    static type broadcast(float x) noexcept { return _mm256_set1_ps(x); }
    // Fused a * b + acc, rounded once; a separate mul and add could differ in the last bit.
    static type mulAdd(type a, type b, type acc) noexcept { return _mm256_fmadd_ps(a, b, acc); }
    static type add(type a, type b) noexcept { return _mm256_add_ps(a, b); }
    static type mul(type a, type b) noexcept { return _mm256_mul_ps(a, b); }
};

#include "core/SgemmKernelBody.inl"

// A compile-time constant, so the table is ready before any dynamic initialisation runs.
constexpr KernelSet avx2Kernels = GemmKernels<Avx2Vector>::makeSet();
} // namespace

const KernelSet* getAvx2Kernels() noexcept
{
    return &avx2Kernels;
}

} // namespace Ferrox::sgemm_detail
