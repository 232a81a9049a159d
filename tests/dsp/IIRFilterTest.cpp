/*
 * Designs digital filters of several orders and two structures from analog polynomials and checks
 * them against independent references: the analog response, a recursion written out by hand, a
 * freshly built filter or a twin with the same history. The usual path is to load both
 * polynomials, which also runs the design, then process samples or blocks and compare. A recording
 * listener shows how often and in which order designs are announced. Many comparisons are exact to
 * the bit, so changing the order of arithmetic in the filter can break them.
 */
#include "dsp/filters/IIRFilter.h"

#include "dsp/FilterResponse.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace Ferrox;
using namespace Ferrox::test;

namespace
{
template <int N, template <typename> class S>
using Filter = IIRFilter<double, N, S, 0>;

/** Loads an analog prototype into a filter and designs it. */
template <typename F>
void load(F& filter, const std::vector<double>& A, const std::vector<double>& B)
{
    // An order of N needs N + 1 coefficients, so both vectors must hold at least that many. Index
    // k belongs to the k-th power of s, lowest first. The design runs only after both polynomials
    // are complete.
    for (int k = 0; k <= F::order; ++k)
    {
        filter.analogDenominator()[static_cast<std::size_t>(k)] = A[static_cast<std::size_t>(k)];
        filter.analogNumerator()[static_cast<std::size_t>(k)] = B[static_cast<std::size_t>(k)];
    }

    filter.updateCoefficients();
}

std::vector<double> noise(int numSamples, unsigned seed = 3)
{
    // The fixed seed makes repeated calls return the same samples, which lets tests give two
    // filters the same history by calling this twice.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(numSamples));

    for (auto& s : x)
        s = uniform(random);

    return x;
}

//==============================================================================
struct ResponseRow
{
    std::string name;
    int order;
    bool directFormOne;
};

class IIRFilterResponses : public testing::TestWithParam<ResponseRow>
{
};

// Runs an impulse through the filter itself (not through its coefficients) and compares the transform of
// that response with the analog prototype at the frequency the bilinear transform maps to.
template <int N, template <typename> class S>
void expectResponseOfPrototypes()
{
    const double cutoff = 2.0 * std::numbers::pi * 4000.0;
    const auto A = butterworthDenominator(N, cutoff);
    std::vector<double> low(N + 1, 0.0), high(N + 1, 0.0), shelf(N + 1, 0.0);
    // Keeping only the constant term gives a low-pass with gain A[0] / A[0] = 1 at 0 Hz. Keeping
    // only the highest power gives a high-pass whose gain tends to 1 at high frequencies.
    low[0] = A[0];
    high[N] = A[N];

    for (int k = 0; k <= N; ++k) // a tilted numerator: every power present
        shelf[static_cast<std::size_t>(k)] = A[static_cast<std::size_t>(k)] * (k % 2 == 0 ? 0.5 : 2.0);

    // Rounding errors grow with the order, so the allowance does too: 1e-9 for order 1 and 1e-3
    // for order 7.
    const double tolerance = std::pow(10.0, N - 10.0);

    for (float sampleRate : { 44100.0f, 48000.0f, 96000.0f })
        for (const auto* B : { &low, &high, &shelf })
        {
            Filter<N, S> filter(sampleRate);
            load(filter, A, *B);

            // At 96000 Hz the 16384 samples last about 0.17 s. With a cutoff of 4000 Hz the
            // response has died away long before that, so cutting it off there does not disturb
            // the transform.
            std::vector<double> impulse(1 << 14, 0.0), response(impulse.size());
            impulse[0] = 1.0;
            filter.processBlock(impulse.data(), response.data(), static_cast<int>(impulse.size()));

            // The probes run from 0 Hz to just below half the sample rate, where the bilinear
            // transform bends the frequency axis most.
            for (double hz : { 0.0, 50.0, 500.0, 2000.0, 4000.0, 8000.0, 15000.0, 0.49 * sampleRate })
            {
                const double w = radiansPerSample(hz, sampleRate);
                // The bilinear transform squeezes the endless analog axis into the range below
                // half the sample rate. Evaluating the prototype at hz itself would drift away
                // from the filter as hz rises.
                const auto analog = analogResponse(A.data(), B->data(), N, bilinearAnalogFrequency(w, sampleRate));
                const double measured = std::abs(transformAt(response, w));
                // The error is relative, but the divisor never falls below 1e-3. The high-pass is
                // exactly zero at 0 Hz, and without that floor the division would fail there.
                ASSERT_LT(std::abs(measured - std::abs(analog)) / std::max(std::abs(analog), 1e-3), tolerance)
                    << "order " << N << " at " << sampleRate << " Hz, probe " << hz << " Hz";
            }
        }
}

template <int N>
void dispatchForm(bool directFormOne)
{
    // Order and structure are template arguments, so a value known only at run time has to select
    // among instantiations made in advance: the structure here and the order through the table of
    // runners.
    if (directFormOne)
        expectResponseOfPrototypes<N, DFI>();
    else
        expectResponseOfPrototypes<N, TDFII>();
}

TEST_P(IIRFilterResponses, MagnitudeMatchesTheAnalogPrototype)
{
    const auto& row = GetParam();
    using Runner = void (*)(bool);
    static constexpr Runner runners[] { dispatchForm<1>, dispatchForm<2>, dispatchForm<3>, dispatchForm<4>,
                                        dispatchForm<5>, dispatchForm<6>, dispatchForm<7> };
    // The table starts at order 1, hence the offset. A row outside 1 to 7 would read past the
    // table, so new orders need an entry there as well.
    runners[row.order - 1](row.directFormOne);
}

std::vector<ResponseRow> responseRows()
{
    std::vector<ResponseRow> rows;

    for (int order = 1; order <= 7; ++order)
        for (bool dfi : { false, true })
            rows.push_back({ "Order" + std::to_string(order) + (dfi ? "DFI" : "TDFII"), order, dfi });

    return rows;
}

INSTANTIATE_TEST_SUITE_P(OrdersAndForms, IIRFilterResponses, testing::ValuesIn(responseRows()), rowName);

//==============================================================================
struct RecordingListener : BaseIIRFilter<double>::CoefficentsChangeListener
{
    // The log is held by reference and can be shared by several listeners, so that it records the
    // order in which they were called. It has to outlive them.
    explicit RecordingListener(std::vector<int>& callLog, int listenerId)
        : log(callLog)
        , id(listenerId)
    {
    }

    void coefficientsChanged(BaseIIRFilter<double>&, const double*, const double*, const double* a, const double* b,
                             int order) override
    {
        log.push_back(id);
        lastOrder = order;
        // Two coefficients are enough to compare with the filter's digital ones afterwards and so
        // to show that the call came with the finished design.
        lastA1 = a[1];
        lastB0 = b[0];
    }

    std::vector<int>& log;
    int id;
    int lastOrder = 0;
    double lastA1 = 0.0, lastB0 = 0.0;
};

// This is (1 + 1.0e-4 s)^2, a double real pole at 10000 rad/s or about 1592 Hz. With the constant
// numerator below it makes a low-pass with a gain of 1 at 0 Hz.
const std::vector<double> secondOrderA { 1.0, 2.0e-4, 1.0e-8 };
const std::vector<double> secondOrderB { 1.0, 0.0, 0.0 };

TEST(IIRFilterTest, OutputsSilenceUntilItsFirstDesign)
{
    Filter<3, TDFII> filter(44100.0f);
    const auto x = noise(64);
    // Filled with ones, so that the zeros checked below must have been written by the filter.
    std::vector<double> y(x.size(), 1.0);
    filter.processBlock(x.data(), y.data(), 64);

    for (double v : y)
        ASSERT_EQ(v, 0.0);
}

TEST(IIRFilterTest, FirstOrderTdfiiEquations)
{
    Filter<1, TDFII> filter(44100.0f);
    load(filter, { 2.0, 1.0e-4 }, { 1.0, 3.0e-5 });
    const double a1 = filter.digitalDenominator()[1], b0 = filter.digitalNumerator()[0],
                 b1 = filter.digitalNumerator()[1];

    // With the bilinear transform at 44100 Hz, 2 + 1.0e-4 s becomes 10.82 - 6.82 / z and 1 +
    // 3.0e-5 s becomes 3.646 - 1.646 / z. Dividing by 10.82 gives a1 of about -0.630, b0 of about
    // 0.337 and b1 of about -0.152; the gain at 0 Hz stays (b0 + b1) / (1 + a1) = 0.5.
    double s = 0.0;

    for (double x : noise(32))
    {
        const double y = b0 * x + s;
        // The state needs the output just computed, so this line must follow it. It holds what the
        // next sample adds to b0 * x.
        s = b1 * x - a1 * y;
        ASSERT_EQ(filter.processSample(x), y);
    }
}

TEST(IIRFilterTest, BothFormsAgreeWithinRounding)
{
    Filter<4, TDFII> transposed(48000.0f);
    Filter<4, DFI> direct(48000.0f);
    const auto A = butterworthDenominator(4, 2.0 * std::numbers::pi * 1200.0);
    const std::vector<double> B { A[0], 0.0, A[2], 0.0, 0.0 };
    load(transposed, A, B);
    load(direct, A, B);

    // The two structures store different things and round differently, so they agree closely but
    // not bit for bit.
    for (double x : noise(4000))
        ASSERT_NEAR(transposed.processSample(x), direct.processSample(x), 1e-12);
}

TEST(IIRFilterTest, SameRateDoesNothingAndANewRateRedesignsKeepingTheState)
{
    std::vector<int> log;
    RecordingListener listener(log, 1);
    Filter<2, TDFII> filter(44100.0f);
    load(filter, secondOrderA, secondOrderB);
    // Added after the design above, so the log holds only what the sample rate changes cause.
    filter.addCoefficientsChangeListener(&listener);

    filter.setSampleRate(44100.0f);
    EXPECT_TRUE(log.empty());

    const auto x = noise(100);
    for (double v : x)
        filter.processSample(v);

    filter.setSampleRate(96000.0f);
    EXPECT_EQ(log.size(), 1u);

    // Exact equality with a filter built at 96000 Hz shows that the new design starts from the
    // analog coefficients again and is not derived from the old digital ones.
    Filter<2, TDFII> fresh(96000.0f);
    load(fresh, secondOrderA, secondOrderB);
    EXPECT_EQ(filter.digitalDenominator(), fresh.digitalDenominator());
    EXPECT_EQ(filter.digitalNumerator(), fresh.digitalNumerator());

    // A silent input shows the old state ringing through the new coefficients.
    const double ringing = filter.processSample(0.0);
    EXPECT_NE(ringing, 0.0);
    EXPECT_EQ(fresh.processSample(0.0), 0.0);

    filter.removeCoefficientsChangeListener(&listener);
}

TEST(IIRFilterTest, ImpulseResponseAtItsOwnRateEqualsTheResetFilter)
{
    Filter<5, TDFII> filter(44100.0f);
    const auto A = butterworthDenominator(5, 2.0 * std::numbers::pi * 3000.0);
    load(filter, A, { A[0], 0.0, 0.0, 0.0, 0.0, 0.0 });

    // The noise leaves a state behind, and the response taken next must not contain any of it. The
    // filter is reset only afterwards, to replay the same impulse by hand.
    for (double v : noise(50))
        filter.processSample(v);

    std::vector<double> expected(256);
    filter.getImpulseResponse(expected.data(), 256, 44100.0f);

    filter.reset();
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(filter.processSample(i == 0 ? 1.0 : 0.0), expected[i]) << i;
}

TEST(IIRFilterTest, ImpulseResponseAtAForeignRateLeavesTheFilterAlone)
{
    std::vector<int> log;
    RecordingListener listener(log, 1);
    Filter<2, DFI> filter(44100.0f);
    load(filter, secondOrderA, secondOrderB);
    filter.addCoefficientsChangeListener(&listener);

    for (double v : noise(10))
        filter.processSample(v);

    const auto a = filter.digitalDenominator();
    const auto b = filter.digitalNumerator();
    // The twin has the same design and gets the same ten samples, but is never asked for an
    // impulse response. Its next output is therefore what the tested filter must give if its state
    // was left alone.
    Filter<2, DFI> twin(44100.0f);
    load(twin, secondOrderA, secondOrderB);
    for (double v : noise(10))
        twin.processSample(v);

    std::vector<double> foreign(64);
    filter.getImpulseResponse(foreign.data(), 64, 96000.0f);

    Filter<2, DFI> atForeignRate(96000.0f);
    load(atForeignRate, secondOrderA, secondOrderB);
    // The foreign response must match, to the bit, a filter designed at 96000 Hz and starting from
    // rest.
    for (std::size_t i = 0; i < foreign.size(); ++i)
        ASSERT_EQ(foreign[i], atForeignRate.processSample(i == 0 ? 1.0 : 0.0));

    EXPECT_EQ(filter.getSampleRate(), 44100.0f);
    EXPECT_EQ(filter.digitalDenominator(), a);
    EXPECT_EQ(filter.digitalNumerator(), b);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(filter.processSample(0.3), twin.processSample(0.3)); // state unchanged

    filter.getImpulseResponse(foreign.data(), 0, 96000.0f); // nothing to write
    filter.removeCoefficientsChangeListener(&listener);
}

TEST(IIRFilterTest, ListenersAreToldAfterTheDesignInListOrder)
{
    std::vector<int> log;
    RecordingListener first(log, 1), second(log, 2);
    Filter<2, TDFII> filter(44100.0f);
    filter.addCoefficientsChangeListener(&first);
    filter.addCoefficientsChangeListener(&second);
    filter.addCoefficientsChangeListener(&first); // once only

    load(filter, secondOrderA, secondOrderB);
    // Without the check for duplicates the log would read 1, 2, 1. After the removal below, the
    // next design adds only another 2.
    EXPECT_EQ(log, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(first.lastOrder, 2);
    EXPECT_EQ(first.lastA1, filter.digitalDenominator()[1]);
    EXPECT_EQ(second.lastB0, filter.digitalNumerator()[0]);

    filter.removeCoefficientsChangeListener(&first);
    filter.updateCoefficients();
    EXPECT_EQ(log, (std::vector<int> { 1, 2, 2 }));
    filter.removeCoefficientsChangeListener(&second);
}

TEST(IIRFilterTest, ResetClearsTheStateOfBothForms)
{
    Filter<3, TDFII> transposed(44100.0f);
    Filter<3, DFI> direct(44100.0f);
    const auto A = butterworthDenominator(3, 2.0 * std::numbers::pi * 500.0);
    const std::vector<double> B { A[0], 0.0, 0.0, 0.0 };
    load(transposed, A, B);
    load(direct, A, B);

    for (double v : noise(20))
    {
        // Leaves both filters with a state, which would keep ringing into a silent input. Only a
        // cleared state makes the next output exactly zero.
        transposed.processSample(v);
        direct.processSample(v);
    }

    transposed.reset();
    direct.reset();
    EXPECT_EQ(transposed.processSample(0.0), 0.0);
    EXPECT_EQ(direct.processSample(0.0), 0.0);
}
} // namespace

TEST(IIRFilterTest, ArgumentFreeHookChangesNothing)
{
    std::vector<int> log;
    RecordingListener listener(log, 1);
    Filter<2, TDFII> hooked(44100.0f);
    Filter<2, TDFII> plain(44100.0f);
    load(hooked, secondOrderA, secondOrderB);
    load(plain, secondOrderA, secondOrderB);
    hooked.addCoefficientsChangeListener(&listener);

    const auto x = noise(64);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        // Called before each sample, so a redesign would show up in the log and a disturbed state
        // in the output.
        static_cast<Ferrox::BaseIIRFilter<double>&>(hooked).update();
        ASSERT_EQ(hooked.processSample(x[i]), plain.processSample(x[i]));
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(hooked.digitalNumerator(), plain.digitalNumerator());

    hooked.removeCoefficientsChangeListener(&listener);
}

namespace
{
// A block runs the per-sample recursion with the same operations in the same order (on a local state, or four
// state values to a vector), so it gives the same bits at every order, in place too.
template <int N>
void expectBlocksGiveTheBitsOfSamples()
{
    const auto A = butterworthDenominator(N, 2.0 * std::numbers::pi * 3000.0);
    std::vector<double> B(N + 1);
    for (int k = 0; k <= N; ++k)
        B[static_cast<std::size_t>(k)] = A[static_cast<std::size_t>(k)] * (k % 2 == 0 ? 0.7 : 1.6);

    Filter<N, TDFII> bySample(48000.0f), byBlock(48000.0f);
    load(bySample, A, B);
    load(byBlock, A, B);

    auto x = noise(2000, 11);
    std::vector<double> expected(x.size());
    // The reference has to be finished before the block loop starts, because that loop writes its
    // output over x.
    for (std::size_t i = 0; i < x.size(); ++i)
        expected[i] = bySample.processSample(x[i]);

    // Block lengths run 1, 14, 27, 40 and on to 105, then wrap to 105 % 97 + 13 = 21. Lengths that
    // are not multiples of four are thus covered, and the state is carried across uneven
    // boundaries. The position advances by the old length before the next is computed.
    for (int position = 0, n = 1; position < 2000; position += n, n = n % 97 + 13)
    {
        // Trims the last block so that it ends exactly at sample 2000.
        n = std::min(n, 2000 - position);
        byBlock.processBlock(x.data() + position, x.data() + position, n);
    }

    EXPECT_EQ(x, expected) << "order " << N;
}

TEST(IIRFilterTest, TdfiiBlocksGiveTheBitsOfSamplesAtEveryOrder)
{
    // The order is a template argument, so each one is written out. Order 8 goes one beyond the
    // response tests above.
    expectBlocksGiveTheBitsOfSamples<1>();
    expectBlocksGiveTheBitsOfSamples<2>();
    expectBlocksGiveTheBitsOfSamples<3>();
    expectBlocksGiveTheBitsOfSamples<4>();
    expectBlocksGiveTheBitsOfSamples<5>();
    expectBlocksGiveTheBitsOfSamples<6>();
    expectBlocksGiveTheBitsOfSamples<7>();
    expectBlocksGiveTheBitsOfSamples<8>();
}
} // namespace
