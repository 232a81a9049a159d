// Body of FigureEightReverb, included by the .cpp files that instantiate it.
#include "effects/reverb/FigureEightReverb.h"

#include "effects/reverb/ReverbLines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ferrox
{
namespace figure_eight
{
// The early-reflection low-passes start at 1 kHz designed for 44.1 kHz.
constexpr double earlyFilterA = 0.12470798082478986;
// Output taps, in 34125 Hz samples: q1 .. q10.
constexpr std::array<int, 10> outputTapSamples { 276, 468, 625, 312, 8, 24, 36, 40, 192, 1572 };
} // namespace figure_eight

template <typename T, typename Derived>
FigureEightReverb<T, Derived>::FigureEightReverb(const Settings& s, float rate)
    : sampleRate(rate)
    , preDelayMs(s.preDelayMs)
    , earlyLeft(44100, rate)
    , earlyRight(44100, rate)
    , inputLeft(rate, 0.188, 0.812)
    , inputRight(rate, 0.188, 0.812)
    , oneSampleLeft(1, rate)
    , oneSampleRight(1, rate)
    , dampingLeft { 0.688, 1.0 - 0.688, 0.0, rate }
    , dampingRight { 0.688, 1.0 - 0.688, 0.0, rate }
    , feedbackLeft { 0.125, 0.875, 0.0, rate }
    , feedbackRight { 0.125, 0.875, 0.0, rate }
    , preDelayLeft(std::max(1, reverb::samplesForMs(rate, s.preDelayMs)), rate)
    , preDelayRight(std::max(1, reverb::samplesForMs(rate, s.preDelayMs)), rate)
    , delayA1(std::max(1, reverb::samplesForMs(rate, lengthMs(s.delayA1))), rate)
    , delayA2(std::max(1, reverb::samplesForMs(rate, lengthMs(s.delayA2))), rate)
    , delayA3(std::max(1, reverb::samplesForMs(rate, lengthMs(s.delayA3))), rate)
    , delayA4(std::max(1, reverb::samplesForMs(rate, lengthMs(s.delayA4))), rate)
    , delayB1(std::max(1, reverb::samplesForMs(rate, lengthMs(s.delayB1))), rate)
    , delayB2(std::max(1, reverb::samplesForMs(rate, lengthMs(s.delayB2))), rate)
    , delayB3(std::max(1, reverb::samplesForMs(rate, lengthMs(s.delayB3))), rate)
    , delayB4(std::max(1, reverb::samplesForMs(rate, lengthMs(s.delayB4))), rate)
    , earlyFilterLeft { figure_eight::earlyFilterA, 1.0 - figure_eight::earlyFilterA, 0.0, 44100.0f }
    , earlyFilterRight { figure_eight::earlyFilterA, 1.0 - figure_eight::earlyFilterA, 0.0, 44100.0f }
    , apA1(lengthMs(s.apA1.length), rate, s.apA1.g, s.apA1.k)
    , apA2(lengthMs(s.apA2.length), rate, s.apA2.g, s.apA2.k)
    , apB1(lengthMs(s.apB1.length), rate, s.apB1.g, s.apB1.k)
    , apB2(lengthMs(s.apB2.length), rate, s.apB2.g, s.apB2.k)
{
    // Times in ms are the lasting settings of every line.
    const std::pair<DelayLine<T>*, double> delays[] = { { &delayA1, s.delayA1 }, { &delayA2, s.delayA2 },
                                                        { &delayA3, s.delayA3 }, { &delayA4, s.delayA4 },
                                                        { &delayB1, s.delayB1 }, { &delayB2, s.delayB2 },
                                                        { &delayB3, s.delayB3 }, { &delayB4, s.delayB4 } };
    for (auto [line, n] : delays)
        line->setScaledDelay(1.0, float(lengthMs(n)));

    auto addAllPass = [rate](Chain& chain, const AllPassSettings& a)
    {
        auto* element = new typename Chain::AllPassElement(lengthMs(a.length), rate, a.g, a.k);
        chain.addElement(element);
        return element;
    };
    auto addModulated = [rate](Chain& chain, const ModulatedSettings& m)
    {
        auto* element =
            new typename Chain::ModulatedAllPassElement(lengthMs(m.base), lengthMs(m.excursion), rate, m.g, m.k);
        chain.addElement(element);
        return element;
    };

    // Innermost first: the element added last is the outermost.
    innerA1 = addAllPass(chainA1, s.chainA1Inner);
    outerA1 = addAllPass(chainA1, s.chainA1Outer);
    innerB1 = addAllPass(chainB1, s.chainB1Inner);
    outerB1 = addAllPass(chainB1, s.chainB1Outer);

    combA2 = new typename Chain::FeedforwardCombElement(rate, s.chainA2CombDelayed, s.chainA2CombDirect);
    chainA2.addElement(combA2);
    modulatedA2 = addModulated(chainA2, s.chainA2Modulated);
    secondA2 = addAllPass(chainA2, s.chainA2Second);
    outerA2 = addAllPass(chainA2, s.chainA2Outer);

    combB2 = new typename Chain::FeedforwardCombElement(rate, s.chainB2CombDelayed, s.chainB2CombDirect);
    chainB2.addElement(combB2);
    modulatedB2 = addModulated(chainB2, s.chainB2Modulated);
    secondB2 = addAllPass(chainB2, s.chainB2Second);
    outerB2 = addAllPass(chainB2, s.chainB2Outer);

    allPassesInOrder = { &apA1, &apA2, &apB1, &apB2 };

    for (const auto& tap : s.earlyTapsLeft)
        earlyLeft.addTap(tap.ms, tap.gain);
    for (const auto& tap : s.earlyTapsRight)
        earlyRight.addTap(tap.ms, tap.gain);

    for (auto* line : { &preDelayLeft, &preDelayRight })
        reverb::reserveDelay(*line, reverb::samplesForMs(rate, maximumPreDelayMs));
    applyPreDelay();
    computeOutputTaps();
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::computeOutputTaps() noexcept
{
    for (size_t i = 0; i < outputTaps.size(); ++i)
    {
        const float samples = sampleRate * float(figure_eight::outputTapSamples[i]) / 34125.0f;
        outputTaps[i] = std::max(0.0, double(int(samples)));
    }
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::applyPreDelay() noexcept
{
    // 0 is allowed here: the line then passes the sample of the same tick.
    const int n = std::min(reverb::samplesForMs(sampleRate, preDelayMs), reverb::delayCapacity(preDelayLeft));
    for (auto* line : { &preDelayLeft, &preDelayRight })
        if (n != line->getDelaySamples())
            line->setDelay(n, DelayLine<T>::samples);
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::applyDamping() noexcept
{
    for (auto* filter : { &dampingLeft, &dampingRight })
        filter->setWeightsAt(1.0 - damping, damping, reverb::weightRate);
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::setOutputNodeModeFrom(double x) noexcept
{
    // truncate(2x), with 1 for x = 1 (and anything above).
    const double scaled = 2.0 * x;
    outputNodeMode = scaled >= 1.0 ? 1 : 0;
}

template <typename T, typename Derived>
bool FigureEightReverb<T, Derived>::setSharedParameter(int type, double x) noexcept
{
    switch (type)
    {
        case preDelayType:
            preDelayMs = x;
            applyPreDelay();
            return true;
        case earlyReflectionLevelType:
            earlyReflectionLevel = x;
            return true;
        case bandwidthType:
            for (auto* filter : { &inputLeft, &inputRight })
            {
                filter->setB(x);
                filter->setA(1.0 - x);
            }
            return true;
        case decayMultiplierType:
            decayMultiplier = x;
            return true;
        case decay1Type:
            for (auto* element : { secondA2, secondB2, innerA1, innerB1 })
                element->setK(x);
            modulatedA2->setK(x);
            modulatedB2->setK(x);
            return true;
        case decay2Type:
            for (auto* element : { outerA1, outerB1, outerA2, outerB2 })
                element->setK(x);
            apA1.setK(x);
            apB1.setK(x);
            return true;
        case decay3Type:
            apA2.setK(x);
            apB2.setK(x);
            return true;
        case decayDiffusionType:
            outerA2->setG(-x);
            outerB2->setG(-x);
            return true;
        case dampingType:
            damping = x;
            applyDamping();
            return true;
        case diffusion1Type:
            apA2.setG(-x);
            apB2.setG(-x);
            return true;
        case diffusion2Type:
            apA1.setG(-x);
            apB1.setG(-x);
            return true;
        case definitionType:
            for (auto* element : { innerA1, innerB1, secondA2, secondB2 })
                element->setG(-x);
            modulatedA2->setG(-x);
            modulatedB2->setG(-x);
            return true;
        case chorus1Type:
            combA2->setA(x);
            combA2->setB(1.0 - x);
            return true;
        case chorus2Type:
            combB2->setA(x);
            combB2->setB(1.0 - x);
            return true;
        case modulationFactorType:
            modulationFactor = x;
            modulatedA2->getLFO().setAmplitude(double(float(x)));
            modulatedB2->getLFO().setAmplitude(double(float(x)));
            return true;
        case modulationSpeedType:
            modulationSpeed = x;
            modulatedA2->getLFO().setFrequency(double(float(x)));
            modulatedB2->getLFO().setFrequency(double(float(x)));
            return true;
        default:
            return false;
    }
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::setSampleRate(float newRate)
{
    earlyLeft.setTapsSampleRate(newRate);
    earlyRight.setTapsSampleRate(newRate);
    inputLeft.setSampleRate(newRate);
    inputRight.setSampleRate(newRate);
    for (auto* filter :
         { &dampingLeft, &dampingRight, &feedbackLeft, &feedbackRight, &earlyFilterLeft, &earlyFilterRight })
        filter->setSampleRate(newRate);

    if (newRate != sampleRate)
        for (auto* line : { &delayA1, &delayA2, &delayA3, &delayA4, &delayB1, &delayB2, &delayB3, &delayB4 })
            line->setSampleRate(newRate);

    for (auto* allPass : allPassesInOrder)
        allPass->setSampleRate(newRate);
    for (auto* chain : { &chainA1, &chainB1, &chainA2, &chainB2 })
        chain->setSampleRate(newRate);

    sampleRate = newRate;
    for (auto* line : { &preDelayLeft, &preDelayRight })
    {
        line->setSampleRate(newRate);
        reverb::reserveDelay(*line, reverb::samplesForMs(newRate, maximumPreDelayMs));
    }
    applyPreDelay();
    computeOutputTaps();
    reset();
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::reset() noexcept
{
    earlyLeft.clear();
    earlyRight.clear();
    inputLeft.clear();
    inputRight.clear();
    for (auto* line : { &oneSampleLeft, &oneSampleRight, &preDelayLeft, &preDelayRight, &delayA1, &delayA2, &delayA3,
                        &delayA4, &delayB1, &delayB2, &delayB3, &delayB4 })
        line->clear();
    for (auto* allPass : allPassesInOrder)
        allPass->clear();
    for (auto* chain : { &chainA1, &chainB1, &chainA2, &chainB2 })
        chain->reset();
    for (auto* filter :
         { &dampingLeft, &dampingRight, &feedbackLeft, &feedbackRight, &earlyFilterLeft, &earlyFilterRight })
        filter->reset();
}

template <typename T, typename Derived>
T FigureEightReverb<T, Derived>::chain1(typename Chain::AllPassElement& outer, typename Chain::AllPassElement& inner,
                                        T x) noexcept
{
    // The chain as built: outer, inner, then the pass-through.
    return outer.processThrough(x, [&](T v) noexcept { return inner.processThrough(v, [](T w) noexcept { return w; }); });
}

template <typename T, typename Derived>
T FigureEightReverb<T, Derived>::chain2(typename Chain::AllPassElement& outer, typename Chain::AllPassElement& second,
                                        typename Chain::ModulatedAllPassElement& modulated,
                                        typename Chain::FeedforwardCombElement& comb, T x) noexcept
{
    // The chain as built: outer, second, modulated, comb, then the pass-through.
    return outer.processThrough(
        x,
        [&](T v) noexcept
        {
            return second.processThrough(
                v,
                [&](T u) noexcept
                {
                    return modulated.processThrough(
                        u, [&](T w) noexcept { return comb.processThrough(w, [](T z) noexcept { return z; }); });
                });
        });
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::step(T xL, T xR, T& eL, T& eR) noexcept
{
    auto& self = static_cast<Derived&>(*this);

    const T fA = delayB4.output() * T(decayMultiplier);
    const T fB = -delayA4.output() * T(decayMultiplier);

    const T pL = preDelayLeft.processSample(xL);
    const T pR = preDelayRight.processSample(xR);
    const T zL = inputLeft.tick(pL);
    const T zR = inputRight.tick(pR);

    // Left branch. The three weights of the sum are fixed, independent of the feedback low-pass.
    {
        const T l = oneSampleLeft.processSample(zL);
        const T s = T(feedbackLeft.process(double(fA)));
        T d = T(dampingLeft.process(double(T(0.5) * l + T(0.344) * fA + T(0.156) * s)));
        d = self.branchInput(0, d);
        d = delayA1.processSample(apA1.tick(d));
        d = delayA2.processSample(apA2.tick(d));
        d = delayA3.processSample(chain1(*outerA1, *innerA1, d));
        delayA4.processSample(chain2(*outerA2, *secondA2, *modulatedA2, *combA2, d));
    }

    // Right branch.
    {
        const T r = oneSampleRight.processSample(zR);
        const T s = T(feedbackRight.process(double(fB)));
        T d = T(dampingRight.process(double(T(0.5) * r + T(0.344) * fB + T(0.156) * s)));
        d = self.branchInput(1, d);
        d = delayB1.processSample(apB1.tick(d));
        d = delayB2.processSample(apB2.tick(d));
        d = delayB3.processSample(chain1(*outerB1, *innerB1, d));
        delayB4.processSample(chain2(*outerB2, *secondB2, *modulatedB2, *combB2, d));
    }

    const auto& q = outputTaps;
    if (outputNodeMode != 0)
    {
        eL = T(0.938) * delayB2.interpolate(T(q[2])) + T(0.438) * delayB3.interpolate(T(q[1])) -
             T(0.438) * delayA3.interpolate(T(q[3])) + T(0.125) * delayA4.interpolate(T(q[4]));
        eR = T(0.938) * delayA2.tap(1) + T(0.438) * delayA3.interpolate(T(q[7])) -
             T(0.438) * delayB3.interpolate(T(q[8])) + T(0.125) * delayA4.interpolate(T(q[9]));
    }
    else
    {
        eL = T(1.25 * 0.938) * delayA3.interpolate(T(q[0]));
        eR = T(1.25 * 0.938) * delayB3.interpolate(T(q[5])) + T(1.25 * 0.469) * delayA4.interpolate(T(q[6]));
    }
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::prepareModulation(int numSamples) noexcept
{
    modulatedA2->prepareModulation(numSamples);
    modulatedB2->prepareModulation(numSamples);
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::processMono(const T* in, T* out, int numSamples) noexcept
{
    const T e = T(earlyReflectionLevel), w = T(wetLevel), dry = T(dryLevel);
    for (int start = 0; start < numSamples; start += modulationChunk)
    {
        const int end = std::min(numSamples, start + modulationChunk);
        prepareModulation(end - start);
        for (int i = start; i < end; ++i)
        {
            const T x = in[i];
            const T earlyL = T(earlyFilterLeft.process(double(earlyLeft.process(x))));
            T eL, eR;
            step(x, T(0), eL, eR);
            out[i] = (earlyL * e + eL) * w + x * dry;
        }
    }
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::processMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
{
    processStereo(in, in, outL, outR, numSamples);
}

template <typename T, typename Derived>
void FigureEightReverb<T, Derived>::processStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept
{
    if (inR == nullptr)
        inR = inL;

    const T e = T(earlyReflectionLevel), w = T(wetLevel), dry = T(dryLevel);
    for (int start = 0; start < numSamples; start += modulationChunk)
    {
        const int end = std::min(numSamples, start + modulationChunk);
        prepareModulation(end - start);
        for (int i = start; i < end; ++i)
        {
            const T xL = inL[i];
            const T xR = inR[i];
            const T earlyL = T(earlyFilterLeft.process(double(earlyLeft.process(xL))));
            const T earlyR = T(earlyFilterRight.process(double(earlyRight.process(xR))));
            T eL, eR;
            step(xL, xR, eL, eR);
            outL[i] = (earlyL * e + eL) * w + xL * dry;
            outR[i] = (earlyR * e + eR) * w + xR * dry;
        }
    }
}

} // namespace Ferrox
