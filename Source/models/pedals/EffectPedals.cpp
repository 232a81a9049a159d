/*
 * Runs mono effect pedals: a multi-stage distortion, a six-band equaliser, a wah, a volume control
 * and a compressor. Each constructor registers its parameters and ends with notifyAll, so whatever
 * the handlers touch has to exist by then. The handlers turn knob positions into filter targets,
 * gains and cutoffs, and the render methods run the audio through those stages in a fixed order.
 * The equaliser loads its band coefficients and states into a local cascade for each block and
 * stores the states back afterwards, while the other filters keep state in their own objects.
 */
#include "models/pedals/EffectPedals.h"

#include "models/tonestacks/PotentiometerTaper.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
// Defined as 1 or 0 rather than left undefined, because the cascade also tests it in an ordinary
// if.
#define FERROX_BAND_CASCADE_SSE2 1
#else
#define FERROX_BAND_CASCADE_SSE2 0
#endif

namespace Ferrox
{

namespace
{
constexpr float smootherThreshold = 0.001f;
constexpr float smootherFactor = 0.01f;

template <typename F>
FilterParameterChangeSmoother<double, F> makeSmoothed(float sampleRate)
{
    return FilterParameterChangeSmoother<double, F>(std::make_unique<F>(sampleRate), smootherThreshold, smootherFactor);
}

ParameterRange unitRange() noexcept
{
    return ParameterRange { 0.0f, 1.0f };
}

struct Section
{
    int type;
    float frequencyHz;
    float q;
    float gainDb;
};

// Gains as powers of ten of the linear gain, written in dB (20 x exponent).
constexpr Section inputSections[] { { 3, 80.0f, 0.6f, 6.0f }, { 3, 350.0f, 2.2f, 3.0f } };
// The order matters beyond the signal path: the "Low" knob sets the mix of entry 0 and the "High"
// knob that of entry 1.
constexpr Section outputSections[] {
    { 3, 82.0f, 1.3f, 2.0f },     { 5, 820.0f, 1.3f, 3.0f },  { 3, 2520.0f, 2.6f, 1.73f }, { 3, 960.0f, 2.6f, 1.3f },
    { 3, 1863.0f, 2.6f, -1.44f }, { 3, 565.0f, 2.8f, 1.08f }, { 3, 320.0f, 3.4f, -2.0f },
};

template <std::size_t N>
Array<VicanekFilter<double>> makeCascade(const Section (&sections)[N], float sampleRate)
{
    Array<VicanekFilter<double>> cascade(static_cast<int>(N), sampleRate);

    for (int i = 0; i < static_cast<int>(N); ++i)
    {
        const auto& s = sections[i];
        cascade[i] = VicanekFilter<double>(s.type, s.frequencyHz, s.q, s.gainDb, 0.0f, sampleRate);
    }

    return cascade;
}

/** The coefficients of a cascade of second-order sections, b0, b1, b2, a1, a2, then the two state values of the
    transposed direct form II, one column per section. */
template <int K>
struct BiquadCascade
{
    enum Row
    {
        B0,
        B1,
        B2,
        A1,
        A2,
        S0,
        S1,
        numRows
    };

    // Each row is padded to an even number of doubles, so every pair of lanes starts on a 16-byte
    // boundary, as the aligned loads and stores below require.
    alignas(16) double lanes[numRows][K + (K & 1)] {};

    /** The transposed direct form II step of an IIRFilter of order 2 (same operations in the same order). */
    double step(int k, double x) noexcept
    {
        // The output needs the old S0, and the new S0 needs the old S1, so the three assignments
        // can't be reordered.
        const double y = lanes[B0][k] * x + lanes[S0][k];
        lanes[S0][k] = lanes[B1][k] * x + lanes[S1][k] - lanes[A1][k] * y;
        lanes[S1][k] = lanes[B2][k] * x - lanes[A2][k] * y;
        return y;
    }

    /** The sections in series over a block, in place. Section k runs in lane k of a vector on sample i - k, so the
        lanes of a step are independent; the triangles before the first full step and after the last run one
        section at a time. */
    void process(double* io, int numSamples) noexcept
    {
        // Two sections share one register, so an odd count would leave half a register without a
        // section.
        static_assert(K >= 2 && K % 2 == 0);
        constexpr int last = K - 1;

        // A block shorter than the number of sections, an empty one included, can't fill the
        // staggered lanes, so each section simply runs over the whole block before the next one
        // starts.
        if (!FERROX_BAND_CASCADE_SSE2 || numSamples < K)
        {
            for (int k = 0; k < K; ++k)
                for (int i = 0; i < numSamples; ++i)
                    io[i] = step(k, io[i]);
            return;
        }

#if FERROX_BAND_CASCADE_SSE2
        // Leading triangle. With six sections, section 0 runs samples 0 to 4, section 1 samples 0
        // to 3, and so on down to section 4 on sample 0. Afterwards fill[0] has passed five
        // sections and fill[4] only the first.
        double fill[last];
        std::copy_n(io, last, fill);
        for (int k = 0; k < last; ++k)
            for (int i = 0; i < last - k; ++i)
                fill[i] = step(k, fill[i]);

        // previous: each lane's output of the step before, lane j's of sample last - 1 - j before the first step.
        alignas(16) double previous[K] {};
        // With six sections, lane 0 gets fill[4] and lane 4 gets fill[0]. The last lane stays
        // zero, which has no effect because no section follows to read it.
        for (int j = 0; j < last; ++j)
            previous[j] = fill[last - 1 - j];

        constexpr int V = K / 2;
        __m128d s0[V], s1[V], o[V];
        for (int v = 0; v < V; ++v)
        {
            s0[v] = _mm_load_pd(&lanes[S0][2 * v]);
            s1[v] = _mm_load_pd(&lanes[S1][2 * v]);
            o[v] = _mm_load_pd(previous + 2 * v);
        }

        // On step i, lane 0 takes the new input sample and lane k takes what lane k - 1 put out on
        // the step before. All inputs are gathered before any output in o is overwritten; merging
        // the two inner loops would feed some lanes a value from the current step.
        for (int i = last; i < numSamples; ++i)
        {
            __m128d x[V];
            // Moves the outputs up by one lane: x[0] becomes the new sample and lane 0, then x[1]
            // becomes lanes 1 and 2, x[2] lanes 3 and 4.
            x[0] = _mm_shuffle_pd(_mm_load_sd(io + i), o[0], 0);
            for (int v = 1; v < V; ++v)
                x[v] = _mm_shuffle_pd(o[v - 1], o[v], 1);

            for (int v = 0; v < V; ++v)
            {
                const __m128d y = _mm_add_pd(_mm_mul_pd(_mm_load_pd(&lanes[B0][2 * v]), x[v]), s0[v]);
                s0[v] = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(_mm_load_pd(&lanes[B1][2 * v]), x[v]), s1[v]),
                                   _mm_mul_pd(_mm_load_pd(&lanes[A1][2 * v]), y));
                s1[v] = _mm_sub_pd(_mm_mul_pd(_mm_load_pd(&lanes[B2][2 * v]), x[v]),
                                   _mm_mul_pd(_mm_load_pd(&lanes[A2][2 * v]), y));
                o[v] = y;
            }

            // The last section finishes sample i - last, which lies behind the read position, so
            // writing in place never overwrites unread input. With six sections, step 5 writes
            // sample 0.
            _mm_storeh_pd(io + i - last, o[V - 1]);
        }

        // The states go back into the lanes before the closing triangle, because step reads and
        // updates them there.
        for (int v = 0; v < V; ++v)
        {
            _mm_store_pd(&lanes[S0][2 * v], s0[v]);
            _mm_store_pd(&lanes[S1][2 * v], s1[v]);
            _mm_store_pd(previous + 2 * v, o[v]);
        }

        // Section k still owes samples numSamples - k .. numSamples - 1; tail[m] is sample numSamples - last + m.
        double tail[last];
        // Closing triangle. Each pass adds one older sample, the last output of section k - 1, and
        // runs section k over everything it still owes. With six sections, section 1 handles only
        // the final sample and section 5 the final five.
        for (int k = 1; k < K; ++k)
        {
            tail[last - k] = previous[k - 1];
            for (int m = last - k; m < last; ++m)
                tail[m] = step(k, tail[m]);
        }

        // The vector loop stopped writing short of the last K - 1 samples; these complete the
        // block.
        std::copy_n(tail, last, io + numSamples - last);
#endif
    }
};

/** 0.2 x up to the middle, 0.1 + 1.8 (x - 0.5) above, without limits. */
float kneeOneTenthRaw(float x) noexcept
{
    return linearTaperWithKnee(x, 0.5f, 0.1f);
}
} // namespace

//==============================================================================
BossHM2Lite::BossHM2Lite(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 11, 1, 1, sampleRate)
    , inputEq(makeCascade(inputSections, sampleRate))
    , preClipping(makeSmoothed<BossHM2PreClippingFilter>(sampleRate))
    , clipperA(RationalClipper::make(0.8, 0.8, 0.9, -0.45))
    , clipperB(RationalClipper::make(0.5, 0.5, 0.5, -0.5, std::pow(10.0f, -0.15f)))
    , equaliser(makeSmoothed<BossHM2EqFilter>(sampleRate))
    , clipperC(RationalClipper::make(0.95, 0.95, 6.55, -6.65))
    , clipperD(RationalClipper::make(0.95, 0.95, 3.4, -3.1))
    , outputEq(makeCascade(outputSections, sampleRate))
{
    preClipping.setSampleRate(sampleRate);
    equaliser.setSampleRate(sampleRate);
    highpass.sampleRate = lowpassA.sampleRate = lowpassB.sampleRate = lowpassC.sampleRate = sampleRate;
    // A 47 nF and 47 kOhm corner, about 72 Hz; the "Dist" handler arrives at the same value when
    // its taper reaches 1.
    highpass.setCutoff(1.0 / (2.0 * std::numbers::pi * 47e-9 * 47000.0));
    lowpassA.setCutoff(10000.0);
    lowpassB.setCutoff(22000.0);
    lowpassC.setCutoff(192000.0);

    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "ASYP", 0.5f, unitRange());
    addParameter(2, "ASYN", 0.5f, unitRange());
    addParameter(3, "KneeP", 0.5f, unitRange());
    addParameter(4, "KneeN", 0.5f, unitRange());
    addParameter(5, "Scale", 0.5f, ParameterRange { 0.1f, 10.0f });
    addParameter(6, "Offset", 0.5f, ParameterRange { 0.0f, 5.0f });
    addParameter(7, "Level", 0.5f, unitRange());
    addParameter(8, "Low", 0.5f, unitRange());
    addParameter(9, "High", 0.5f, unitRange());
    addParameter(10, "Dist", 0.5f, unitRange());
    notifyAll();
}

BossHM2Lite::~BossHM2Lite() = default;

void BossHM2Lite::onParameterValueChanged(int index, float value)
{
    const float x = limitPosition(value, 0.0f, 1.0f);

    switch (index)
    {
        case 0:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 7:
        {
            // The upper half of the knob is compressed to 0.5 .. 0.8 before the taper, and the two
            // halves meet at 0.5. A position of 0.5 gives 0.5 x 0.1 = 0.05, and 1 gives v = 0.8, a
            // taper of 0.64 and a gain of 0.32.
            const float v = x < 0.5f ? x : 0.5f + 0.3f * (2.0f * x - 1.0f);
            outputGain = 0.5 * kneeOneTenthRaw(v);
            break;
        }
        case 8:
            equaliser.setTarget(0, x);
            // The first output section stays out of the mix up to the middle of the knob, then
            // fades in: 0.75 gives 0.5 and 1 gives full mix.
            outputEq[0].setMix(std::clamp(2.0f * x - 1.0f, 0.0f, 1.0f));
            break;
        case 9:
            equaliser.setTarget(1, std::min(x, 0.985f));
            outputEq[1].setMix(std::clamp(2.0f * x - 1.0f, 0.0f, 1.0f));
            // Falls linearly from 192 kHz at position 0 to 28 kHz at 1, so turning "High" up
            // lowers this corner.
            lowpassC.setCutoff((1.0f - x) * 164000.0f + 28000.0f);
            break;
        case 10:
        {
            const double f = kneeTaper(x, 0.1f);
            preClipping.setTarget(0, x);
            clipperA.inputGain = (10.0 * f + 220000.0) / 297000.0;
            // Has to follow the gain assignment, so that the thresholds are worked out with the
            // new input gain.
            clipperA.updateThresholds();
            lowpassA.setCutoff(static_cast<float>(0.14 / (2.0 * std::numbers::pi * 1e-11 * (10.0 * f + 220000.0))));
            // The resistance falls from 297 kOhm to 47 kOhm as the taper rises from 0 to 1, which
            // lifts the corner from about 11.4 Hz to 72 Hz and thins the lows ahead of the first
            // clipper.
            highpass.setCutoff(
                static_cast<float>(1.0 / (2.0 * std::numbers::pi * 47e-9 * ((1.0 - f) * 250000.0 + 47000.0))));
            // Unity up to the middle, then a rise to 1.5 at full "Dist"; both branches give 1 at
            // 0.5, so there is no jump.
            inputGain = x >= 0.5f ? x + 0.5 : 1.0;
            for (auto& section : inputEq)
                section.setMix(x);
            break;
        }
        default:
            break; // 1 .. 6 are stored with the program only.
    }
}

void BossHM2Lite::onSampleRateChanged(float newRate)
{
    preClipping.setSampleRate(newRate);
    highpass.setSampleRate(newRate);
    lowpassA.setSampleRate(newRate);
    equaliser.setSampleRate(newRate);

    for (auto& section : inputEq)
        section.setSampleRate(newRate);

    for (auto& section : outputEq)
        section.setSampleRate(newRate);

    lowpassC.setSampleRate(newRate);
    lowpassB.setSampleRate(newRate);
}

void BossHM2Lite::onReset()
{
    for (auto& section : inputEq)
        section.reset();

    preClipping.reset();
    highpass.reset();
    lowpassA.reset();
    lowpassB.reset();
    equaliser.reset();

    for (auto& section : outputEq)
        section.reset();

    lowpassC.reset();
}

void BossHM2Lite::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is unchecked, so the caller must pass another BossHM2Lite. The filters are copied
    // one by one; the clippers and the gains are not copied here.
    const auto& source = static_cast<const BossHM2Lite&>(other);
    for (int i = 0; i < inputEq.size(); ++i)
        inputEq[i].copyStateFrom(source.inputEq[i]);
    preClipping.copyStateFrom(source.preClipping);
    highpass.copyStateFrom(source.highpass);
    lowpassA.copyStateFrom(source.lowpassA);
    lowpassB.copyStateFrom(source.lowpassB);
    equaliser.copyStateFrom(source.equaliser);
    for (int i = 0; i < outputEq.size(); ++i)
        outputEq[i].copyStateFrom(source.outputEq[i]);
    lowpassC.copyStateFrom(source.lowpassC);
}

void BossHM2Lite::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // Decaying filter tails would otherwise run into denormal numbers, which are slow on many
    // processors.
    const juce::ScopedNoDenormals noDenormals;

    // Nothing feeds back between the stages, so each runs over a chunk in turn; the second path takes the
    // pre-clipping output before the high-pass.
    constexpr int chunkSize = 256;
    // Holds the pre-clipping output apart from y. A fixed 2 KB on the stack avoids allocation, and
    // longer blocks go in pieces: 600 samples run as 256, 256 and 88.
    double preClipped[chunkSize];

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min(chunkSize, numSamples - start);
        double* y = out + start;
        const double* x = in + start;

        VicanekFilter<double>::processCascade(inputEq.begin(), inputEq.size(), x, y, n);

        for (int i = 0; i < n; ++i)
            y[i] *= inputGain;

        preClipping.processBlock(y, preClipped, n);

        for (int i = 0; i < n; ++i)
        {
            // The pre-clipped sample takes two paths: through the high-pass, the first clipper and
            // its low-pass, and straight on, scaled by blend. Their sum drives the second clipper.
            const double p = preClipped[i];
            const double l1 = lowpassA.process(clipperA.process(highpass.process(p)));
            y[i] = lowpassB.process(clipperB.process(p * blend + l1));
        }

        equaliser.processBlock(y, y, n);

        for (int i = 0; i < n; ++i)
            y[i] = clipperD.process(clipperC.process(y[i]));

        VicanekFilter<double>::processCascade(outputEq.begin(), outputEq.size(), y, y, n);

        for (int i = 0; i < n; ++i)
            y[i] = lowpassC.process(y[i]) * outputGain;
    }
}

//==============================================================================
MXRM109::MXRM109(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 1 + numBands, 1, 1, sampleRate)
    , inputFilter(sampleRate)
    , outputFilter(sampleRate)
{
    // The bands must be in place before notifyAll, since the parameter handler dereferences them.
    for (int b = 0; b < numBands; ++b)
        bands[static_cast<std::size_t>(b)] =
            std::make_unique<MXRM109SingleBandFilter>(MXRM109SingleBandFilter::bandComponents(b), sampleRate);

    static constexpr const char* names[] { "Gain 100", "Gain 200", "Gain 400", "Gain 800", "Gain 1600", "Gain 3200" };
    addParameter(0, "Status", 1.0f, unitRange());
    for (int b = 0; b < numBands; ++b)
        addParameter(1 + b, names[b], 0.5f, unitRange());
    notifyAll();
}

MXRM109::~MXRM109() = default;

void MXRM109::onParameterValueChanged(int index, float value)
{
    // Parameter 0 is the status, so band b answers to index b + 1: index 3, "Gain 400", reaches
    // bands[2]. Other indices are ignored.
    if (index == 0)
        setProcessingState(value >= 0.5f ? Active : Bypassed);
    else if (index >= 1 && index <= numBands)
        bands[static_cast<std::size_t>(index - 1)]->setParameter(0, value, true);
}

void MXRM109::onSampleRateChanged(float newRate)
{
    inputFilter.setSampleRate(newRate);
    for (auto& band : bands)
        band->setSampleRate(newRate);
    outputFilter.setSampleRate(newRate);
}

void MXRM109::onReset()
{
    inputFilter.reset();
    for (auto& band : bands)
        band->reset();
    // The recursion state used in rendering lives here and not in the band objects, so resetting
    // the bands alone would leave the old signal ringing.
    for (auto& state : bandStates)
        state = {};
    outputFilter.reset();
}

void MXRM109::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const MXRM109&>(other);
    inputFilter.copyStateFrom(source.inputFilter);
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i]->copyStateFrom(*source.bands[i]);
    bandStates = source.bandStates;
    outputFilter.copyStateFrom(source.outputFilter);
}

void MXRM109::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    inputFilter.processBlock(in, out, numSamples);

    using Cascade = BiquadCascade<numBands>;
    // Filled anew for each block, so a changed band gain takes effect from the next block. a[0]
    // isn't carried over: the step has no division by it and so relies on denominators normalised
    // to a leading 1.
    Cascade cascade;

    for (int k = 0; k < numBands; ++k)
    {
        const auto& band = *bands[static_cast<std::size_t>(k)];
        const auto& b = band.digitalNumerator();
        const auto& a = band.digitalDenominator();
        const auto& state = bandStates[static_cast<std::size_t>(k)];
        cascade.lanes[Cascade::B0][k] = b[0];
        cascade.lanes[Cascade::B1][k] = b[1];
        cascade.lanes[Cascade::B2][k] = b[2];
        cascade.lanes[Cascade::A1][k] = a[1];
        cascade.lanes[Cascade::A2][k] = a[2];
        cascade.lanes[Cascade::S0][k] = state[0];
        cascade.lanes[Cascade::S1][k] = state[1];
    }

    cascade.process(out, numSamples);

    // Without this copy each block would start from the state of the previous one's beginning, and
    // the filters would click at block borders.
    for (int k = 0; k < numBands; ++k)
        bandStates[static_cast<std::size_t>(k)] = { cascade.lanes[Cascade::S0][k], cascade.lanes[Cascade::S1][k] };

    outputFilter.processBlock(out, out, numSamples);
}

//==============================================================================
DunlopCryBabyGCB95::DunlopCryBabyGCB95(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 3, 1, 1, sampleRate)
    , circuit(makeSmoothed<DunlopCryBabyGCB95CompleteCircuitFilter>(sampleRate))
{
    circuit.setSampleRate(sampleRate);
    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "Level", 0.5f, unitRange());
    addParameter(2, "Auto Bypass", 0.0f, unitRange());
    notifyAll();
}

DunlopCryBabyGCB95::~DunlopCryBabyGCB95() = default;

void DunlopCryBabyGCB95::onParameterValueChanged(int index, float value)
{
    if (index < 0 || index > 2)
        return;

    // The target is set even while the pedal is bypassed, so the circuit has the current position
    // when it comes back.
    if (index == 1)
        circuit.setTarget(0, value);

    // Rocked fully toe-up with auto bypass on, the wah steps out of the way.
    const bool off = getParameterValue(0) < 0.5f || (getParameterValue(2) >= 0.5f && getParameterValue(1) >= 0.99f);
    // Evaluated from the stored values after a change of any of the three parameters, as each can
    // alter the outcome. With auto bypass at 0.5, a level of 0.99 bypasses and 0.98 brings the wah
    // back.
    setProcessingState(off ? Bypassed : Active);
}

void DunlopCryBabyGCB95::onSampleRateChanged(float newRate)
{
    circuit.setSampleRate(newRate);
}

void DunlopCryBabyGCB95::onReset()
{
    circuit.reset();
}

void DunlopCryBabyGCB95::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    circuit.processBlock(in, out, numSamples);
}

//==============================================================================
FerroxVolumePedal::FerroxVolumePedal(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 2, 1, 1, sampleRate)
{
    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "Level", 1.0f, unitRange());
    notifyAll();
}

FerroxVolumePedal::~FerroxVolumePedal() = default;

void FerroxVolumePedal::onParameterValueChanged(int index, float value)
{
    if (index == 0)
        setProcessingState(value >= 0.5f ? Active : Bypassed);
    else if (index == 1)
        gain = value;
}

void FerroxVolumePedal::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // A linear gain without state: a level of 0.5 halves the amplitude, about -6 dB, and 0 gives
    // silence.
    for (int i = 0; i < numSamples; ++i)
        out[i] = in[i] * gain;
}

//==============================================================================
SimpleCompressor::SimpleCompressor(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 6, 1, 1, sampleRate)
    , compressor(0.25, 0.0, 10.0, 100.0, sampleRate)
{
    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "Threshold", 1.0f, ParameterRange { -24.0f, 6.0f });
    addParameter(2, "Ratio", 0.5f, ParameterRange { 1.0f, 4.0f });
    addParameter(3, "Attack", 1.0f, ParameterRange { 1.0f, 20.0f });
    addParameter(4, "Release", 1.0f, ParameterRange { 50.0f, 500.0f });
    addParameter(5, "Makeup Gain", 0.5f, ParameterRange { -18.0f, 18.0f });
    notifyAll();
}

SimpleCompressor::~SimpleCompressor() = default;

void SimpleCompressor::onParameterValueChanged(int index, float value)
{
    // Read from the stored parameter through its range, so the cases below work in dB,
    // milliseconds or a plain ratio; only the status uses the normalised value.
    const float inUnits = getParameterValueInUnits(index);

    switch (index)
    {
        case 0:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 1:
            compressor.setThresholdDb(inUnits);
            break;
        case 2:
            // The compressor takes the reciprocal, so 4:1 is passed as 0.25 and 1:1 as 1. The
            // range starts at 1, which keeps the divisor away from zero.
            compressor.setRatio(1.0f / inUnits);
            break;
        case 3:
            compressor.setAttackMs(inUnits);
            break;
        case 4:
            compressor.setReleaseMs(inUnits);
            break;
        case 5:
            // Decibels to linear gain: 0 dB gives 1, 18 dB about 7.94 and -18 dB about 0.126.
            makeupGain = std::pow(10.0f, 0.05f * inUnits);
            break;
        default:
            break;
    }
}

void SimpleCompressor::onSampleRateChanged(float newRate)
{
    compressor.setSampleRate(newRate);
}

void SimpleCompressor::onReset()
{
    compressor.reset();
}

void SimpleCompressor::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    // The makeup gain follows the compressor, so changing it does not shift the level that is
    // compared with the threshold.
    compressor.processBlock(in, out, numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[i] *= makeupGain;
}

} // namespace Ferrox
