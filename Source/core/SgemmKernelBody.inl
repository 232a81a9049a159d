// The body of the column-major sgemm kernels, written once over a vector type and included
// by one translation unit per instruction set (inside an anonymous namespace, so that the
// instantiations of different instruction sets never meet at link time).
//
// Vec provides: width, type, zero(), load(p), store(p, v), broadcast(x), mulAdd(a, b, acc), add(a, b), mul(a, b).

template <typename Vec>
struct GemmKernels
{
    static constexpr int width = Vec::width;
    static constexpr int rowVectors = 2; // rows per tile: 2 x width
    static constexpr int maxPaddedRows = (sgemmKernelMaxSize + width - 1) / width * width;

    template <int numVectors, int numColumns>
    static void tile(const float* a, int lda, int K, const GemmArguments& g, int m0, int n) noexcept
    {
        typename Vec::type acc[numVectors][numColumns];
        for (int v = 0; v < numVectors; ++v)
            for (int j = 0; j < numColumns; ++j)
                acc[v][j] = Vec::zero();

        for (int k = 0; k < K; ++k)
        {
            typename Vec::type column[numVectors];
            for (int v = 0; v < numVectors; ++v)
                column[v] = Vec::load(a + m0 + v * width + k * lda);
            for (int j = 0; j < numColumns; ++j)
            {
                const auto b = Vec::broadcast(g.B[k + (n + j) * g.ldb]);
                for (int v = 0; v < numVectors; ++v)
                    acc[v][j] = Vec::mulAdd(column[v], b, acc[v][j]);
            }
        }

        const auto beta = Vec::broadcast(g.beta);
        for (int j = 0; j < numColumns; ++j)
        {
            for (int v = 0; v < numVectors; ++v)
            {
                const int row = m0 + v * width;
                const int rows = g.M - row < width ? g.M - row : width;
                float* c = g.C + row + (n + j) * g.ldc;
                if (rows == width)
                {
                    auto result = acc[v][j];
                    if (g.accumulate)
                        result = Vec::add(result, Vec::mul(beta, Vec::load(c)));
                    Vec::store(c, result);
                }
                else
                {
                    // A partial row block goes through a scratch vector: C may end right after its last row.
                    alignas(64) float scratch[width] = {};
                    for (int r = 0; r < rows; ++r)
                        scratch[r] = c[r];
                    auto result = acc[v][j];
                    if (g.accumulate)
                        result = Vec::add(result, Vec::mul(beta, Vec::load(scratch)));
                    Vec::store(scratch, result);
                    for (int r = 0; r < rows; ++r)
                        c[r] = scratch[r];
                }
            }
        }
    }

    template <int numVectors>
    static void columns(const float* a, int lda, int K, const GemmArguments& g, int m0) noexcept
    {
        int n = 0;
        for (; n + 4 <= g.N; n += 4)
            tile<numVectors, 4>(a, lda, K, g, m0, n);
        for (; n < g.N; ++n)
            tile<numVectors, 1>(a, lda, K, g, m0, n);
    }

    template <int fixedM, int fixedK>
    static void run(const GemmArguments& g) noexcept
    {
        const int M = fixedM > 0 ? fixedM : g.M;
        const int K = fixedK > 0 ? fixedK : g.K;
        const int paddedM = (M + width - 1) / width * width;

        // alpha * A, its rows padded with zeros to whole vectors, so that no load needs a mask.
        const float* a = g.A;
        int lda = g.lda;
        alignas(64) float packed[maxPaddedRows * sgemmKernelMaxSize];
        if (g.alpha != 1.0f || paddedM != M)
        {
            for (int k = 0; k < K; ++k)
            {
                for (int m = 0; m < M; ++m)
                    packed[m + k * paddedM] = g.alpha * g.A[m + k * g.lda];
                for (int m = M; m < paddedM; ++m)
                    packed[m + k * paddedM] = 0.0f;
            }
            a = packed;
            lda = paddedM;
        }

        for (int m0 = 0; m0 < paddedM; m0 += rowVectors * width)
        {
            if (paddedM - m0 >= rowVectors * width)
                columns<rowVectors>(a, lda, K, g, m0);
            else
                columns<1>(a, lda, K, g, m0);
        }
    }

    static constexpr KernelSet makeSet() noexcept
    {
        return { &run<16, 16>, &run<8, 16>, &run<8, 8>, &run<16, 1>, &run<8, 1>, &run<1, 8>, &run<0, 0> };
    }
};
