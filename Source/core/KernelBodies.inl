// The bodies of the hand-written kernels, written once over `Vector` (VectorSse.inl or VectorAvx2.inl) and
// included by one translation unit per instruction set, inside an anonymous namespace so
// that the instantiations of different instruction sets never meet at link time.
//
// Every kernel computes each column of its output on its own, with the same operations in
// the same order wherever the column lies in the block, so splitting a block into several
// calls gives identical results.

using V = Vector::type;
constexpr int W = Vector::width;

//==============================================================================
// Rational tanh. Multiplies and adds stay separate (this file is compiled without
// contraction), so that the four- and eight-float versions give the same bits.
V tanhVector(V x) noexcept
{
    const V sign = Vector::signBits(x);
    const V a = Vector::min(Vector::absolute(x), Vector::broadcast(7.7539053f)); // a NaN saturates
    const V c = Vector::mul(a, a);

    V p = Vector::add(Vector::mul(Vector::broadcast(47.5177116f), c), Vector::broadcast(12634.8535f));
    p = Vector::add(Vector::mul(p, c), Vector::broadcast(560564.625f));
    p = Vector::add(Vector::mul(p, c), Vector::broadcast(4351839.5f));
    p = Vector::mul(p, a);

    V q = Vector::add(c, Vector::broadcast(1009.45343f));
    q = Vector::add(Vector::mul(q, c), Vector::broadcast(102790.156f));
    q = Vector::add(Vector::mul(q, c), Vector::broadcast(2011170.0f));
    q = Vector::add(Vector::mul(q, c), Vector::broadcast(4351839.5f));

    return Vector::withSign(Vector::div(p, q), sign);
}

void fastTanhKernel(const float* input, std::size_t count, float* output) noexcept
{
    std::size_t i = 0;
    for (; i + W <= count; i += W)
        Vector::store(output + i, tanhVector(Vector::load(input + i)));
    if (i < count)
    {
        // The last partial group is computed from a zero-filled copy.
        alignas(32) float tail[W] = {};
        for (std::size_t j = i; j < count; ++j)
            tail[j - i] = input[j];
        Vector::store(tail, tanhVector(Vector::load(tail)));
        for (std::size_t j = i; j < count; ++j)
            output[j] = tail[j - i];
    }
}

//==============================================================================
// General matrix product, column-major, no transposition, in tiles of up to two vectors of rows.
constexpr int maxPaddedRows = (sgemmKernelMaxSize + W - 1) / W * W;

template <int numVectors, int numColumns>
void gemmTile(const float* a, int lda, int K, const GemmArguments& g, int m0, int n) noexcept
{
    V acc[numVectors][numColumns];
    for (int v = 0; v < numVectors; ++v)
        for (int j = 0; j < numColumns; ++j)
            acc[v][j] = Vector::zero();

    const float* b = g.B + n * g.ldb;
    const int ldb = g.ldb;
    for (int k = 0; k < K; ++k)
    {
        V column[numVectors];
        for (int v = 0; v < numVectors; ++v)
            column[v] = Vector::load(a + m0 + v * W + k * lda);
        for (int j = 0; j < numColumns; ++j)
        {
            const V x = Vector::broadcast(b[k + j * ldb]);
            for (int v = 0; v < numVectors; ++v)
                acc[v][j] = Vector::mulAdd(column[v], x, acc[v][j]);
        }
    }

    const V beta = Vector::broadcast(g.beta);
    for (int j = 0; j < numColumns; ++j)
    {
        for (int v = 0; v < numVectors; ++v)
        {
            const int row = m0 + v * W;
            const int rows = g.M - row < W ? g.M - row : W;
            float* c = g.C + row + (n + j) * g.ldc;
            if (rows == W)
            {
                V result = acc[v][j];
                if (g.accumulate)
                    result = Vector::add(result, Vector::mul(beta, Vector::load(c)));
                Vector::store(c, result);
            }
            else
            {
                // A partial block of rows goes through scratch: C may end right after its last row.
                alignas(32) float scratch[W] = {};
                for (int r = 0; r < rows; ++r)
                    scratch[r] = c[r];
                V result = acc[v][j];
                if (g.accumulate)
                    result = Vector::add(result, Vector::mul(beta, Vector::load(scratch)));
                Vector::store(scratch, result);
                for (int r = 0; r < rows; ++r)
                    c[r] = scratch[r];
            }
        }
    }
}

// Twelve accumulators (two vectors of rows by six columns, or one by twelve), then narrower tiles.
template <int numVectors>
void gemmColumns(const float* a, int lda, int K, const GemmArguments& g, int m0) noexcept
{
    constexpr int widest = 12 / numVectors;
    int n = 0;
    for (; n + widest <= g.N; n += widest)
        gemmTile<numVectors, widest>(a, lda, K, g, m0, n);
    for (; n + 4 <= g.N; n += 4)
        gemmTile<numVectors, 4>(a, lda, K, g, m0, n);
    for (; n < g.N; ++n)
        gemmTile<numVectors, 1>(a, lda, K, g, m0, n);
}

// One row: each column of C is the dot product of A with a column of B, K floats at a time.
void gemmRow(const float* a, int K, const GemmArguments& g) noexcept
{
    for (int n = 0; n < g.N; ++n)
    {
        const float* b = g.B + n * g.ldb;
        V acc = Vector::zero();
        int k = 0;
        for (; k + W <= K; k += W)
            acc = Vector::mulAdd(Vector::load(a + k), Vector::load(b + k), acc);
        float sum = Vector::horizontalSum(acc);
        for (; k < K; ++k)
            sum += a[k] * b[k];
        float* c = g.C + n * g.ldc;
        *c = g.accumulate ? sum + g.beta * *c : sum;
    }
}

template <int fixedM, int fixedK>
void gemmKernel(const GemmArguments& g) noexcept
{
    const int M = fixedM > 0 ? fixedM : g.M;
    const int K = fixedK > 0 ? fixedK : g.K;
    const int paddedM = M == 1 ? 1 : (M + W - 1) / W * W;

    // alpha * A, its rows padded with zeros to whole vectors, so that no load needs a mask.
    const float* a = g.A;
    int lda = g.lda;
    alignas(32) float packed[maxPaddedRows * sgemmKernelMaxSize];
    if (g.alpha != 1.0f || paddedM != M || (M == 1 && lda != 1))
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

    if (M == 1)
    {
        gemmRow(a, K, g);
        return;
    }
    for (int m0 = 0; m0 < paddedM; m0 += 2 * W)
    {
        if (paddedM - m0 >= 2 * W)
            gemmColumns<2>(a, lda, K, g, m0);
        else
            gemmColumns<1>(a, lda, K, g, m0);
    }
}

//==============================================================================
// Layer kernels. Rows are padded to a multiple of 8, which is a whole number of vectors.
static_assert(rowAlignment % W == 0);

// A copy of paddedRows() inside this file: a function shared with other files could be
// emitted here with this file's instruction set and then chosen by the linker for all of them.
constexpr int rowsOf(int channels) noexcept
{
    return (channels + rowAlignment - 1) / rowAlignment * rowAlignment;
}

// A strip runs tiles of numVectors vectors of rows by numColumns columns from column t on,
// as many as fit, and returns the first column it left. Everything the loop needs is copied
// into locals first, so that the stores cannot make the compiler reload it.
template <int numVectors, int numColumns, int fixedChannels>
int convolutionStrip(const ConvolutionArguments& g, int row0, int t) noexcept
{
    const int channels = fixedChannels > 0 ? fixedChannels : g.channels;
    const std::ptrdiff_t rows = fixedChannels > 0 ? rowsOf(fixedChannels) : g.rows;
    const int kernelSize = g.kernelSize;
    const int numSamples = g.numSamples;
    const bool activate = g.activate;
    const std::ptrdiff_t tapStep = g.dilation * rows;
    const std::ptrdiff_t weightTapStep = rows * channels;
    const float* const weights = g.weights + row0;
    const float* const bias = g.bias + row0;
    const float* const mixin = g.mixin + row0;
    const float* const condition = g.condition;
    const float* const firstTap = g.input - (kernelSize - 1) * tapStep;
    float* const z = g.z + row0;
    float* const head = g.head + row0;

    for (; t + numColumns <= numSamples; t += numColumns)
    {
        V acc[numVectors][numColumns];
        for (int v = 0; v < numVectors; ++v)
        {
            const V b = Vector::load(bias + v * W);
            for (int j = 0; j < numColumns; ++j)
                acc[v][j] = b;
        }

        const float* x = firstTap + t * rows;
        const float* w = weights;
        for (int k = 0; k < kernelSize; ++k, x += tapStep, w += weightTapStep)
        {
            for (int i = 0; i < channels; ++i)
            {
                V column[numVectors];
                for (int v = 0; v < numVectors; ++v)
                    column[v] = Vector::load(w + i * rows + v * W);
                for (int j = 0; j < numColumns; ++j)
                {
                    const V b = Vector::broadcast(x[i + j * rows]);
                    for (int v = 0; v < numVectors; ++v)
                        acc[v][j] = Vector::mulAdd(column[v], b, acc[v][j]);
                }
            }
        }

        for (int v = 0; v < numVectors; ++v)
        {
            const V m = Vector::load(mixin + v * W);
            for (int j = 0; j < numColumns; ++j)
                acc[v][j] = Vector::mulAdd(m, Vector::broadcast(condition[t + j]), acc[v][j]);
        }

        float* zColumn = z + t * rows;
        float* headColumn = head + t * rows;
        for (int j = 0; j < numColumns; ++j)
        {
            for (int v = 0; v < numVectors; ++v)
            {
                const auto offset = j * rows + v * W;
                if (activate)
                {
                    const V activated = tanhVector(acc[v][j]);
                    Vector::store(zColumn + offset, activated);
                    Vector::store(headColumn + offset, Vector::add(Vector::load(headColumn + offset), activated));
                }
                else
                {
                    Vector::store(zColumn + offset, acc[v][j]);
                }
            }
        }
    }
    return t;
}

template <int numVectors, int numColumns, int fixedChannels>
int residualStrip(const ResidualArguments& g, int row0, int t) noexcept
{
    const int channels = fixedChannels > 0 ? fixedChannels : g.channels;
    const std::ptrdiff_t rows = fixedChannels > 0 ? rowsOf(fixedChannels) : g.rows;
    const int numSamples = g.numSamples;
    const float* const weights = g.weights + row0;
    const float* const bias = g.bias + row0;
    const float* const z = g.z;
    const float* const input = g.input + row0;
    float* const output = g.output + row0;

    for (; t + numColumns <= numSamples; t += numColumns)
    {
        V acc[numVectors][numColumns];
        for (int v = 0; v < numVectors; ++v)
        {
            const V b = Vector::load(bias + v * W);
            for (int j = 0; j < numColumns; ++j)
                acc[v][j] = Vector::add(Vector::load(input + (t + j) * rows + v * W), b);
        }
        const float* zColumns = z + t * rows;
        for (int i = 0; i < channels; ++i)
        {
            V column[numVectors];
            for (int v = 0; v < numVectors; ++v)
                column[v] = Vector::load(weights + i * rows + v * W);
            for (int j = 0; j < numColumns; ++j)
            {
                const V b = Vector::broadcast(zColumns[i + j * rows]);
                for (int v = 0; v < numVectors; ++v)
                    acc[v][j] = Vector::mulAdd(column[v], b, acc[v][j]);
            }
        }
        float* outputColumns = output + t * rows;
        for (int j = 0; j < numColumns; ++j)
            for (int v = 0; v < numVectors; ++v)
                Vector::store(outputColumns + j * rows + v * W, acc[v][j]);
    }
    return t;
}

template <int numVectors, int numColumns, int fixedChannels>
struct ConvolutionStrip
{
    static int run(const ConvolutionArguments& g, int row0, int t) noexcept
    {
        return convolutionStrip<numVectors, numColumns, fixedChannels>(g, row0, t);
    }
};

template <int numVectors, int numColumns, int fixedChannels>
struct ResidualStrip
{
    static int run(const ResidualArguments& g, int row0, int t) noexcept
    {
        return residualStrip<numVectors, numColumns, fixedChannels>(g, row0, t);
    }
};

// Twelve accumulators (two vectors of rows by six columns, or one by twelve) hide the latency
// of the multiply-adds; narrower strips take the last columns.
template <template <int, int, int> class Strip, int numVectors, int fixedChannels, typename Arguments>
void layerColumns(const Arguments& g, int row0) noexcept
{
    int t = Strip<numVectors, 12 / numVectors, fixedChannels>::run(g, row0, 0);
    t = Strip<numVectors, 4, fixedChannels>::run(g, row0, t);
    t = Strip<numVectors, 2, fixedChannels>::run(g, row0, t);
    (void)Strip<numVectors, 1, fixedChannels>::run(g, row0, t);
}

template <typename Arguments, template <int, int, int> class Strip, int fixedChannels>
void layerKernel(const Arguments& g) noexcept
{
    const int rows = fixedChannels > 0 ? rowsOf(fixedChannels) : g.rows;
    for (int row0 = 0; row0 < rows;)
    {
        if (rows - row0 >= 2 * W)
        {
            layerColumns<Strip, 2, fixedChannels>(g, row0);
            row0 += 2 * W;
        }
        else
        {
            layerColumns<Strip, 1, fixedChannels>(g, row0);
            row0 += W;
        }
    }
}

template <int fixedChannels>
void convolutionKernel(const ConvolutionArguments& g) noexcept
{
    layerKernel<ConvolutionArguments, ConvolutionStrip, fixedChannels>(g);
}

template <int fixedChannels>
void residualKernel(const ResidualArguments& g) noexcept
{
    layerKernel<ResidualArguments, ResidualStrip, fixedChannels>(g);
}

constexpr KernelSet makeKernelSet() noexcept
{
    static_assert(fixedChannelCounts[0] == 16 && fixedChannelCounts[1] == 12 && fixedChannelCounts[2] == 8 &&
                  fixedChannelCounts[3] == 6 && fixedChannelCounts[4] == 4);
    return { &gemmKernel<16, 16>,
             &gemmKernel<8, 16>,
             &gemmKernel<8, 8>,
             &gemmKernel<16, 1>,
             &gemmKernel<8, 1>,
             &gemmKernel<1, 8>,
             &gemmKernel<0, 0>,
             { &convolutionKernel<16>, &convolutionKernel<12>, &convolutionKernel<8>, &convolutionKernel<6>,
               &convolutionKernel<4> },
             &convolutionKernel<0>,
             { &residualKernel<16>, &residualKernel<12>, &residualKernel<8>, &residualKernel<6>, &residualKernel<4> },
             &residualKernel<0>,
             &fastTanhKernel };
}
