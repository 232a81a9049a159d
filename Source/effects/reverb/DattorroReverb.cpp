/*
 * Turns mono or stereo input into reverb one sample at a time. The process calls go through
 * inChunks(), which prepares LFO values and lends a step callback to the ReverbTankMix loops;
 * these blend its reflections and tank outputs with the dry signal. In step() the two tank halves
 * feed each other through their last delays, so the tail lives in the lines and filter states. Tap
 * positions and excursion are computed ahead by updateSizeDependents(), which has to run again
 * after a change of size, rate or all-pass length.
 */
#include "effects/reverb/DattorroReverb.h"

#include "effects/reverb/ReverbLines.h"
#include "effects/reverb/ReverbTankMix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Ferrox
{
namespace
{
// Dattorro's tank delays and output taps: his sample counts at 29761 Hz, in ms.
constexpr double tankL1Ms = 149.62534, tankL2Ms = 124.99579, tankR1Ms = 141.6955, tankR2Ms = 106.28003;
// The order matters: entries 0 to 6 make the left output and 7 to 13 the right, and each is read
// from the line at the same index of tapLines in updateSizeDependents().
constexpr std::array<double, 14> outputTapMs { 8.93787,  99.92943, 64.27875, 67.06763, 66.86603, 6.28339,  35.81868,
                                               11.86116, 121.8709, 41.26205, 89.81553, 70.93175, 11.25634, 4.06572 };
constexpr double excursionMs = 0.53761;

struct Tap
{
    double ms;
    double gain;
};
// Unlike the output taps, these times are not scaled by the size setting.
constexpr std::array<Tap, 5> earlyTapsLeft {
    { { 19.7, 0.51 }, { 29.3, 0.44 }, { 37.8, 0.32 }, { 42.2, 0.25 }, { 67.1, 0.17 } }
};
constexpr std::array<Tap, 5> earlyTapsRight {
    { { 13.3, 0.47 }, { 18.2, 0.33 }, { 20.9, 0.22 }, { 24.3, 0.15 }, { 43.1, 0.05 } }
};

// The early-reflection low-passes start at 1 kHz designed for 44.1 kHz: a = w / (1 + w), w = 2 pi 1000 / 44100.
constexpr double earlyFilterA = 0.12470798082478986;

OnePoleLowpass makeFilter(double a, double b, float rate)
{
    return OnePoleLowpass { a, b, 0.0, rate };
}
} // namespace

template <typename T>
DattorroReverb<T>::AllPass::AllPass(float ms, double gain, float rate)
    : line(std::max(1, reverb::samplesForMs(rate, double(ms))), rate)
    , g(gain)
    , nominalMs(ms)
{
    line.setScaledDelay(1.0, ms);
}

// The all-pass records are listed in AllPassIndex order, since every access goes by that enum:
// four input diffusers, then two stages for the left half and two for the right. The 0.5 of the
// second stages is what decayType derives from the default decay.
template <typename T>
DattorroReverb<T>::DattorroReverb(float rate)
    : sampleRate(rate)
    , lfo(Oscillator<double>::sine, 1.0, rate, 0.5, 0.5, 0.0)
    , earlyLeft(44100, rate)
    , earlyRight(44100, rate)
    , preDelay(std::max(1, reverb::samplesForMs(rate, 10.0)), rate)
    , tankL1(std::max(1, reverb::samplesForMs(rate, tankL1Ms)), rate)
    , tankL2(std::max(1, reverb::samplesForMs(rate, tankL2Ms)), rate)
    , tankR1(std::max(1, reverb::samplesForMs(rate, tankR1Ms)), rate)
    , tankR2(std::max(1, reverb::samplesForMs(rate, tankR2Ms)), rate)
    , bandwidthFilter(makeFilter(double(0.9995f), 1.0 - double(0.9995f), rate))
    , dampingLeft(makeFilter(double(0.0005f), 1.0 - double(0.0005f), rate))
    , dampingRight(makeFilter(double(0.0005f), 1.0 - double(0.0005f), rate))
    , earlyFilterLeft(makeFilter(earlyFilterA, 1.0 - earlyFilterA, 44100.0f))
    , earlyFilterRight(makeFilter(earlyFilterA, 1.0 - earlyFilterA, 44100.0f))
    , allPasses { AllPass { 4.77134f, -0.75, rate },         AllPass { 3.5953f, -0.75, rate },
                  AllPass { 12.7348f, 0.625, rate },         AllPass { 9.30748f, 0.625, rate },
                  AllPass { 23.11749f, double(0.7f), rate }, AllPass { 60.48183f, 0.5, rate },
                  AllPass { 31.04733f, double(0.7f), rate }, AllPass { 89.24431f, 0.5, rate } }
{
    // The nominal times, not the rounded sample counts, are what rate changes keep.
    const std::pair<DelayLine<T>*, double> tankLines[] = {
        { &tankL1, tankL1Ms }, { &tankL2, tankL2Ms }, { &tankR1, tankR1Ms }, { &tankR2, tankR2Ms }
    };
    for (auto [line, ms] : tankLines)
        line->setScaledDelay(1.0, float(ms));

    for (const auto& tap : earlyTapsLeft)
        earlyLeft.addTap(tap.ms, tap.gain);
    for (const auto& tap : earlyTapsRight)
        earlyRight.addTap(tap.ms, tap.gain);

    // Room comes first: applyPreDelay() holds the delay within what the line can take, so without
    // the reservation a later, longer setting would be cut short.
    reverb::reserveDelay(preDelay, reverb::samplesForMs(rate, maximumPreDelayMs));
    applyPreDelay();
    updateSizeDependents();
}

template <typename T>
void DattorroReverb<T>::applyPreDelay() noexcept
{
    // At 48 kHz the default 10 ms gives 480 samples. The lower bound keeps at least one sample of
    // delay.
    reverb::setDelayWithin(preDelay, std::max(1, reverb::samplesForMs(sampleRate, preDelayMs)));
}

template <typename T>
void DattorroReverb<T>::updateSizeDependents() noexcept
{
    // Positions stay fractional: at 48 kHz and size 1 the first tap lies 8.93787 x 48 = 429.02
    // samples back.
    for (size_t i = 0; i < outputTaps.size(); ++i)
        outputTaps[i] = std::max(0.0, size * outputTapMs[i] * double(sampleRate) / 1000.0);

    // Rounded up, so that a positive size leaves a swing of at least one sample: at 48 kHz and
    // size 1, 25.8 becomes 26. A size of 0 gives 0, which nextModulation() treats as no
    // modulation.
    excursion = std::max(0, int(std::ceil(size * excursionMs * double(sampleRate) / 1000.0)));

    // Each tap split for the line it reads (see step); the lines' lengths are settled by now.
    const auto& apL2 = allPasses[tankLeft2].line;
    const auto& apR2 = allPasses[tankRight2].line;
    // Each group of seven follows the argument order of its sideOutputSplit() call in step(), with
    // the first line read twice. Changing one without the other would apply a split to the wrong
    // line.
    const std::array<const DelayLine<T>*, numOutputTaps> tapLines { &tankR1, &tankR1, &apR2, &tankR2, &tankL1,
                                                                   &apL2,   &tankL2, &tankL1, &tankL1, &apL2,
                                                                   &tankL2, &tankR1, &apR2,  &tankR2 };
    for (size_t i = 0; i < outputTaps.size(); ++i)
        splitTaps[i] = tapLines[i]->split(T(outputTaps[i]));
}

template <typename T>
void DattorroReverb<T>::setParameter(int type, double x) noexcept
{
    switch (type)
    {
        case preDelayType:
            // Written as a negated comparison so that a NaN also ends up as one sample. The stored
            // time is then that sample's length, about 0.0208 ms at 48 kHz, and getParameter()
            // reports this rather than the 0 passed in.
            oneSamplePreDelay = !(x > 0.0);
            preDelayMs = oneSamplePreDelay ? 1000.0 / double(sampleRate) : x;
            applyPreDelay();
            break;
        case earlyReflectionLevelType:
            earlyReflectionLevel = x;
            break;
        case bandwidthType:
        {
            bandwidth = x;
            bandwidthFilter.setWeightsAt(x, 1.0 - x, reverb::weightRate);
            // Maps 0 to 0 and 1 to 1 but rises faster in between, so the reflections stay brighter
            // than the tank input: a bandwidth of 0.1 gives 0.5, and 0.5 gives 0.9.
            const double a = 9.0 * x / (8.0 * x + 1.0);
            for (auto* filter : { &earlyFilterLeft, &earlyFilterRight })
                filter->setWeightsAt(a, 1.0 - a, reverb::weightRate);
            break;
        }
        case decayType:
        {
            decay = x;
            // The second all-pass of each half follows the decay between 0.25 and 0.5: a decay of
            // 0.05 is held at 0.25, 0.2 gives 0.35, and 0.35 or more gives 0.5.
            const double g = std::min(std::max(x + 0.15, 0.25), 0.5);
            allPasses[tankLeft2].g = g;
            allPasses[tankRight2].g = g;
            break;
        }
        case dampingType:
            damping = x;
            for (auto* filter : { &dampingLeft, &dampingRight })
                filter->setWeightsAt(1.0 - x, x, reverb::weightRate);
            break;
        case decayDiffusionType:
            decayDiffusion1 = x;
            allPasses[tankLeft1].g = x;
            allPasses[tankRight1].g = x;
            break;
        case sizeType:
            size = x;
            // Scaled from the nominal time, not from the current length, so settings do not
            // compound: size 0.5 followed by 1 restores the full length.
            for (auto& allPass : allPasses)
                reverb::setScaledDelayWithin(allPass.line, x, allPass.nominalMs);
            // Has to follow the loop, because output taps 2, 5, 9 and 12 read all-pass lines whose
            // lengths have just changed.
            updateSizeDependents();
            break;
        case modulationDepthType:
            modulationDepth = x;
            break;
        case dryLevelType:
            dryLevel = x;
            break;
        case wetLevelType:
            wetLevel = x;
            break;
        default:
            break;
    }
}

// Gives back the value as stored, even where a line could not hold it and runs shorter.
template <typename T>
double DattorroReverb<T>::getParameter(int type) const noexcept
{
    switch (type)
    {
        case preDelayType:
            return preDelayMs;
        case earlyReflectionLevelType:
            return earlyReflectionLevel;
        case bandwidthType:
            return bandwidth;
        case decayType:
            return decay;
        case dampingType:
            return damping;
        case decayDiffusionType:
            return decayDiffusion1;
        case sizeType:
            return size;
        case modulationDepthType:
            return modulationDepth;
        case dryLevelType:
            return dryLevel;
        case wetLevelType:
            return wetLevel;
        default:
            return 0.0;
    }
}

template <typename T>
void DattorroReverb<T>::setSampleRate(float newRate)
{
    lfo.setSampleRate(newRate);
    earlyLeft.setTapsSampleRate(newRate);
    earlyRight.setTapsSampleRate(newRate);

    // An unchanged rate skips the line work, yet the call still ends in reset() and so cuts the
    // tail.
    if (newRate != sampleRate)
    {
        for (auto* line : { &tankL1, &tankL2, &tankR1, &tankR2 })
            line->setSampleRate(newRate);
        for (auto& allPass : allPasses)
        {
            allPass.line.setSampleRate(newRate);
            // Room for the full nominal length whatever the size now is.
            reverb::reserveDelay(allPass.line, reverb::samplesForMs(newRate, double(allPass.nominalMs)));
        }
        preDelay.setSampleRate(newRate);
    }

    for (auto* filter : { &bandwidthFilter, &dampingLeft, &dampingRight, &earlyFilterLeft, &earlyFilterRight })
        filter->setSampleRate(newRate);

    // Assigned after the comparison above and before the calls below, as applyPreDelay() and
    // updateSizeDependents() read the member.
    sampleRate = newRate;
    // One sample stays one sample at every rate.
    if (oneSamplePreDelay)
        preDelayMs = 1000.0 / double(sampleRate);
    reverb::reserveDelay(preDelay, reverb::samplesForMs(newRate, maximumPreDelayMs));
    applyPreDelay();
    updateSizeDependents();
    reset();
}

template <typename T>
void DattorroReverb<T>::reset() noexcept
{
    lfo.resetPhase();
    // The casts give the list one pointer type, without which the loop would not compile. Settings
    // are left as they are.
    for (auto* line : { static_cast<DelayLine<T>*>(&earlyLeft), static_cast<DelayLine<T>*>(&earlyRight), &preDelay,
                        &tankL1, &tankL2, &tankR1, &tankR2 })
        line->clear();
    for (auto& allPass : allPasses)
        allPass.line.clear();
    for (auto* filter : { &bandwidthFilter, &dampingLeft, &dampingRight, &earlyFilterLeft, &earlyFilterRight })
        filter->reset();
}

template <typename T>
void DattorroReverb<T>::copyStateFrom(const DattorroReverb& other) noexcept
{
    if (this == &other)
        return;

    // The oscillator is assigned whole and the sample rate is not copied, so both engines should
    // already run at the same rate.
    lfo = other.lfo;
    earlyLeft.copyFrom(other.earlyLeft, true);
    earlyRight.copyFrom(other.earlyRight, true);
    preDelay.copyFrom(other.preDelay, true);
    tankL1.copyFrom(other.tankL1, true);
    tankL2.copyFrom(other.tankL2, true);
    tankR1.copyFrom(other.tankR1, true);
    tankR2.copyFrom(other.tankR2, true);
    for (size_t i = 0; i < allPasses.size(); ++i)
        allPasses[i].line.copyFrom(other.allPasses[i].line, true);
    // Just the filter memory is taken. Weights, all-pass gains and levels remain this engine's
    // own, so the old tail carries on under the new settings.
    bandwidthFilter.state = other.bandwidthFilter.state;
    dampingLeft.state = other.dampingLeft.state;
    dampingRight.state = other.dampingRight.state;
    earlyFilterLeft.state = other.earlyFilterLeft.state;
    earlyFilterRight.state = other.earlyFilterRight.state;
}

template <typename T>
void DattorroReverb<T>::nextModulation(T* m, int numSamples) noexcept
{
    // With no depth or no excursion the swing is 0 whatever the LFO says; its phase still moves on.
    if (modulationDepth == 0.0 || excursion == 0)
    {
        lfo.skipValues(numSamples);
        std::fill_n(m, numSamples, T(0));
        return;
    }

    // Holds one chunk, so numSamples must not exceed modulationChunk; inChunks() keeps to that.
    std::array<double, modulationChunk> values;
    lfo.nextValues(values.data(), numSamples);
    for (int i = 0; i < numSamples; ++i)
        m[i] = T(values[size_t(i)] * modulationDepth);
}

template <typename T>
template <typename Mix>
void DattorroReverb<T>::inChunks(int numSamples, Mix&& mix) noexcept
{
    std::array<T, modulationChunk> m;
    // A block of 150 samples runs as 64, 64 and 22; an empty block does nothing.
    for (int start = 0; start < numSamples; start += modulationChunk)
    {
        const int n = std::min(modulationChunk, numSamples - start);
        nextModulation(m.data(), n);
        // Counts the step calls within the chunk. The mix has to call step exactly once per sample
        // and in order: skipping one shifts the modulation, and an extra one reads past the
        // chunk's values.
        int j = 0;
        mix(start, n, [&](T xL, T xR, T& earlyL, T& earlyR, T& yL, T& yR) noexcept
            { step(xL, xR, m[size_t(j++)], earlyL, earlyR, yL, yR); });
    }
}

template <typename T>
void DattorroReverb<T>::step(T xL, T xR, T m, T& earlyL, T& earlyR, T& yL, T& yR) noexcept
{
    // The reflections take the raw input of their own side, ahead of pre-delay and bandwidth
    // filter.
    earlyL = T(earlyFilterLeft.process(double(earlyLeft.process(xL))));
    earlyR = T(earlyFilterRight.process(double(earlyRight.process(xR))));

    const T p = preDelay.processSample((xL + xR) * T(0.5));
    T y = T(bandwidthFilter.process(double(p)));

    for (int i = input1; i <= input4; ++i)
        y = allPasses[size_t(i)].tick(y);

    const T d = T(decay);
    // Both feeds are taken before either half writes. Were feedRight computed after the left half,
    // tankL2 would already have moved on by a sample and the halves would no longer match.
    const T feedLeft = tankR2.output() * d + y;
    const T feedRight = tankL2.output() * d + y;
    // Without modulation this reads one sample back; with an excursion of 26 and m = 0.5 it reads
    // 14 back.
    const T modulatedDelay = T(1) + T(excursion) * m;

    // Left half. The modulated stage is heard through its own recent state, read slightly behind its write.
    allPasses[tankLeft1].tick(feedLeft);
    T t = tankL1.processSample(allPasses[tankLeft1].line.interpolate(modulatedDelay));
    // Decay is applied here and again on entering the other half, so four times per full turn of
    // the tank: 0.5 leaves 0.0625 before the filters and all-passes have their effect.
    T z = T(dampingLeft.process(double(t))) * d;
    tankL2.processSample(allPasses[tankLeft2].tick(z));

    // Right half.
    allPasses[tankRight1].tick(feedRight);
    t = tankR1.processSample(allPasses[tankRight1].line.interpolate(modulatedDelay));
    z = T(dampingRight.process(double(t))) * d;
    tankR2.processSample(allPasses[tankRight2].tick(z));

    // Read after both halves have been written, so left and right outputs see the tank at the same
    // moment.
    const auto& taps = splitTaps;
    const auto& apL2 = allPasses[tankLeft2].line;
    const auto& apR2 = allPasses[tankRight2].line;
    const T g0 = T(outputGain);
    yL = ReverbTankMix::sideOutputSplit(g0, taps.data(), tankR1, apR2, tankR2, tankL1, apL2, tankL2);
    yR = ReverbTankMix::sideOutputSplit(g0, taps.data() + 7, tankL1, apL2, tankL2, tankR1, apR2, tankR2);
}

template <typename T>
void DattorroReverb<T>::processMono(const T* in, T* out, int numSamples) noexcept
{
    inChunks(numSamples, [&](int start, int n, auto&& step) noexcept
             {
                 // The sample goes in on both sides, and since step() takes the mean, the tank
                 // receives it at its own level, not doubled.
                 ReverbTankMix::mixMono(in + start, out + start, n, earlyReflectionLevel, wetLevel, dryLevel,
                                        [&](T x, T& earlyL, T& earlyR, T& yL, T& yR) noexcept
                                        { step(x, x, earlyL, earlyR, yL, yR); });
             });
}

template <typename T>
void DattorroReverb<T>::processMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
{
    processStereo(in, in, outL, outR, numSamples);
}

template <typename T>
void DattorroReverb<T>::processStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept
{
    if (inR == nullptr)
        inR = inL;

    inChunks(numSamples, [&](int start, int n, auto&& step) noexcept
             {
                 ReverbTankMix::mixStereo(inL + start, inR + start, outL + start, outR + start, n,
                                          earlyReflectionLevel, wetLevel, dryLevel, step);
             });
}

// The header declares this instantiation extern, so the member code is generated here; another
// sample type would need its own line in both places.
template class DattorroReverb<double>;

} // namespace Ferrox
