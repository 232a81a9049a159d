/*
 * Checks single-precision products C = alpha A B + beta C against a plain triple loop in double
 * precision. One table of shapes runs through the dispatching sgemm, through each kernel set the
 * CPU can execute and through BLIS. Further tests cover row-major and transposed input, NaNs in C
 * or beta, products computed in column pieces, and leading dimensions wider than the matrix. The
 * random matrices come from fixed seeds, so a failing element can be reproduced.
 */
#include "core/Sgemm.h"
#include "core/KernelSets.h"
#include "platform/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cblas.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace
{
using Ferrox::MatrixOrder;
using Ferrox::MatrixTranspose;
using Ferrox::sgemm;
namespace kernels = Ferrox::kernels;

// Values lie between -1 and 1, so each product in a sum is at most 1 in magnitude, which the
// tolerances rely on. Callers pass different seeds to keep A, B and C unrelated.
std::vector<float> randomMatrix(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(size);
    for (auto& value : values)
        value = distribution(random);
    return values;
}

// Column-major C = alpha A B + beta C in double precision.
std::vector<double> reference(int M, int N, int K, float alpha, const std::vector<float>& A,
                              const std::vector<float>& B, float beta, const std::vector<float>& C)
{
    std::vector<double> result(static_cast<std::size_t>(M * N));
    for (int n = 0; n < N; ++n)
        for (int m = 0; m < M; ++m)
        {
            // With K = 0 the inner loop does not run, so the result is just beta C.
            double sum = 0.0;
            for (int k = 0; k < K; ++k)
                sum += static_cast<double>(A[static_cast<std::size_t>(m + k * M)]) *
                       B[static_cast<std::size_t>(k + n * K)];
            // A zero beta leaves C unread, because 0 times NaN would still be NaN.
            result[static_cast<std::size_t>(m + n * M)] =
                alpha * sum + (beta != 0.0f ? beta * static_cast<double>(C[static_cast<std::size_t>(m + n * M)]) : 0.0);
        }
    return result;
}

struct Shape
{
    // A is M x K, B is K x N and C is M x N.
    int M, N, K;
    float alpha, beta;
};

// GoogleTest needs names that are unique within an instantiation and free of punctuation, so the
// fractional factors appear only as words. Shape { 6, 9, 12, 0.5f, 0.25f } becomes
// M6N9K12AccumulateScaled.
std::string shapeName(const testing::TestParamInfo<Shape>& row)
{
    const auto& s = row.param;
    std::ostringstream name;
    name << 'M' << s.M << 'N' << s.N << 'K' << s.K << (s.beta == 0.0f ? "Overwrite" : "Accumulate")
         << (s.alpha == 1.0f ? "" : "Scaled");
    return name.str();
}

class SgemmShapes : public testing::TestWithParam<Shape>
{
protected:
    void expectMatchesReference(const std::function<void(const Shape&, const float*, const float*, float*)>& multiply)
    {
        const auto& s = GetParam();
        const auto A = randomMatrix(static_cast<std::size_t>(s.M * s.K), 1);
        const auto B = randomMatrix(static_cast<std::size_t>(s.K * s.N), 2);
        auto C = randomMatrix(static_cast<std::size_t>(s.M * s.N), 3);
        // Has to be computed before multiply runs, since that overwrites C in place.
        const auto expected = reference(s.M, s.N, s.K, s.alpha, A, B, s.beta, C);
        multiply(s, A.data(), B.data(), C.data());
        // Rounding error grows with the number of summed products, so the limit does too: K = 16
        // allows 1.8e-5, K = 0 allows 2e-6.
        const double tolerance = 1.0e-6 * (s.K + 2);
        for (std::size_t i = 0; i < C.size(); ++i)
            ASSERT_NEAR(C[i], expected[i], tolerance) << "element " << i;
    }
};

TEST_P(SgemmShapes, DispatchMatchesReference)
{
    expectMatchesReference(
        [](const Shape& s, const float* A, const float* B, float* C)
        {
            sgemm(MatrixOrder::columnMajor, MatrixTranspose::none, MatrixTranspose::none, s.M, s.N, s.K, s.alpha, A,
                  s.M, B, s.K, s.beta, C, s.M);
        });
}

// The shapes that the hand-written kernels take, run through each instruction set's kernels.
class SgemmKernelShapes : public SgemmShapes
{
};

TEST_P(SgemmKernelShapes, EveryKernelSetMatchesReference)
{
    std::vector<const kernels::KernelSet*> sets { &kernels::getSseKernels() };
    // Running these kernels on a CPU without AVX2 and FMA would stop the test with an illegal
    // instruction.
    if (Ferrox::hasAvx2AndFma())
        sets.push_back(&kernels::getAvx2Kernels());
    for (const auto* set : sets)
        expectMatchesReference(
            [set](const Shape& s, const float* A, const float* B, float* C) {
                // The kernel is picked from M and K alone, so one kernel must cope with any N in
                // the table. The last argument tells it whether to add to the old C.
                kernels::selectGemm(*set, s.M,
                                    s.K)({ s.M, s.N, s.K, s.alpha, A, s.M, B, s.K, s.beta, C, s.M, s.beta != 0.0f });
            });
}

TEST_P(SgemmShapes, MatchesBlis)
{
    // Calls BLIS directly with the same shapes, which also confirms that the reference and
    // tolerance are reasonable.
    expectMatchesReference(
        [](const Shape& s, const float* A, const float* B, float* C) {
            cblas_sgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, s.M, s.N, s.K, s.alpha, A, s.M, B, s.K, s.beta, C,
                        s.M);
        });
}

// Column counts such as 67, 33 and 5 are not multiples of a power of two, so kernels that take
// columns in groups have some left over. Shape { 3, 1, 0 } has an empty product and must leave C
// as it was.
const auto kernelShapes = testing::Values(
    Shape { 16, 67, 16, 1.0f, 0.0f }, Shape { 16, 67, 16, 1.0f, 1.0f }, Shape { 8, 33, 16, 1.0f, 1.0f },
    Shape { 8, 5, 8, 1.0f, 0.0f }, Shape { 16, 64, 1, 1.0f, 1.0f }, Shape { 8, 3, 1, 1.0f, 0.0f },
    Shape { 1, 65, 8, 1.0f, 1.0f }, Shape { 1, 9, 13, 1.0f, 0.0f }, Shape { 12, 21, 12, 1.0f, 1.0f },
    Shape { 6, 9, 12, 0.5f, 0.25f }, Shape { 64, 10, 64, 1.0f, 0.0f }, Shape { 3, 1, 0, 1.0f, 1.0f },
    Shape { 16, 40, 16, -2.0f, 1.0f }, Shape { 24, 30, 100, 1.0f, 1.0f }, Shape { 1, 5, 200, 1.0f, 0.0f });

INSTANTIATE_TEST_SUITE_P(Kernels, SgemmShapes, kernelShapes, shapeName);
INSTANTIATE_TEST_SUITE_P(Kernels, SgemmKernelShapes, kernelShapes, shapeName);
// These shapes go to SgemmShapes but not to the kernel suite. A second instantiation of one suite
// needs its own prefix.
INSTANTIATE_TEST_SUITE_P(Blis, SgemmShapes,
                         testing::Values(Shape { 100, 7, 70, 1.0f, 1.0f }, Shape { 9, 20, 65, 1.0f, 0.0f },
                                         Shape { 8, 20, 65, 0.5f, 0.0f }),
                         shapeName);

TEST(SgemmTest, RowMajorAndTransposedFormsAgreeWithColumnMajor)
{
    const int M = 5, N = 7, K = 3;
    const auto A = randomMatrix(M * K, 4); // column-major M x K
    const auto B = randomMatrix(K * N, 5); // column-major K x N
    std::vector<float> expected(M * N), C(M * N);
    sgemm(MatrixOrder::columnMajor, MatrixTranspose::none, MatrixTranspose::none, M, N, K, 1.0f, A.data(), M, B.data(),
          K, 0.0f, expected.data(), M);

    // The same product row-major: A column-major is A^T row-major, so transpose it back.
    std::vector<float> rowMajorC(M * N);
    // In row-major order the leading dimension is the row length: M for the stored A, K for B and
    // N for C.
    sgemm(MatrixOrder::rowMajor, MatrixTranspose::transposed, MatrixTranspose::transposed, M, N, K, 1.0f, A.data(), M,
          B.data(), K, 0.0f, rowMajorC.data(), N);
    for (int m = 0; m < M; ++m)
        for (int n = 0; n < N; ++n)
            EXPECT_NEAR(rowMajorC[m * N + n], expected[m + n * M], 1.0e-6f);
}

TEST(SgemmTest, ZeroBetaIgnoresNaNsInC)
{
    for (const int M : { 16, 12, 100 }) // fixed kernel, general kernel, BLIS
    {
        const auto A = randomMatrix(static_cast<std::size_t>(M * 16), 6);
        const auto B = randomMatrix(16 * 8, 7);
        // If C were read at all, its NaNs would survive the multiplication by zero.
        std::vector<float> C(static_cast<std::size_t>(M * 8), std::numeric_limits<float>::quiet_NaN());
        sgemm(MatrixOrder::columnMajor, MatrixTranspose::none, MatrixTranspose::none, M, 8, 16, 1.0f, A.data(), M,
              B.data(), 16, 0.0f, C.data(), M);
        for (const float value : C)
            ASSERT_FALSE(std::isnan(value)) << "M = " << M;
    }
}

TEST(SgemmTest, NaNBetaTakesTheAccumulatingPath)
{
    // NaN compares unequal to zero, so C is read and scaled, and each element turns into NaN.
    const auto A = randomMatrix(16 * 16, 6);
    const auto B = randomMatrix(16 * 8, 7);
    std::vector<float> C(16 * 8, 1.0f);
    sgemm(MatrixOrder::columnMajor, MatrixTranspose::none, MatrixTranspose::none, 16, 8, 16, 1.0f, A.data(), 16,
          B.data(), 16, std::numeric_limits<float>::quiet_NaN(), C.data(), 16);
    for (const float value : C)
        ASSERT_TRUE(std::isnan(value));
}

TEST(SgemmTest, SplittingTheColumnsGivesIdenticalResults)
{
    for (const auto& [M, K] : { std::pair { 16, 16 }, { 8, 16 }, { 1, 8 }, { 12, 12 }, { 8, 1 } })
    {
        const int N = 37;
        const auto A = randomMatrix(static_cast<std::size_t>(M * K), 8);
        const auto B = randomMatrix(static_cast<std::size_t>(K * N), 9);
        std::vector<float> whole(static_cast<std::size_t>(M * N), 0.25f), pieces = whole;
        sgemm(MatrixOrder::columnMajor, MatrixTranspose::none, MatrixTranspose::none, M, N, K, 1.0f, A.data(), M,
              B.data(), K, 1.0f, whole.data(), M);
        for (int n = 0; n < N;)
        {
            // The pieces are 1, 2 and 4 columns wide, then alternately 2 and 4, so they start at
            // varied columns.
            const int count = std::min(N - n, 1 + n % 6);
            // B advances by n columns of K values and C by n columns of M, while A is shared by
            // all pieces.
            sgemm(MatrixOrder::columnMajor, MatrixTranspose::none, MatrixTranspose::none, M, count, K, 1.0f, A.data(),
                  M, B.data() + n * K, K, 1.0f, pieces.data() + n * M, M);
            n += count;
        }
        // Compared exactly: a column's rounding must not depend on which columns are computed with
        // it.
        EXPECT_EQ(whole, pieces) << M << " x " << K;
    }
}

TEST(SgemmTest, LeadingDimensionsLargerThanTheShapeAreHonoured)
{
    // Each column occupies 20 floats of which the first 8 count, so element (m, n) of C lies at m
    // + n * 20.
    const int M = 8, N = 6, K = 8, ld = 20;
    auto A = randomMatrix(ld * K, 10);
    auto B = randomMatrix(ld * N, 11);
    std::vector<float> C(ld * N, 7.0f);
    sgemm(MatrixOrder::columnMajor, MatrixTranspose::none, MatrixTranspose::none, M, N, K, 1.0f, A.data(), ld, B.data(),
          ld, 0.0f, C.data(), ld);
    for (int n = 0; n < N; ++n)
    {
        for (int m = 0; m < M; ++m)
        {
            double sum = 0.0;
            for (int k = 0; k < K; ++k)
                sum += static_cast<double>(A[m + k * ld]) * B[k + n * ld];
            EXPECT_NEAR(C[m + n * ld], sum, 1.0e-5);
        }
        for (int m = M; m < ld; ++m)
            EXPECT_EQ(C[m + n * ld], 7.0f) << "rows past M stay untouched";
    }
}
} // namespace
