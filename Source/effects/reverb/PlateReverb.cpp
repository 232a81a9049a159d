/*
 * Turns one or two input channels into a stereo plate tail. The inputs are averaged, pre-delayed,
 * band-limited and diffused by four all-passes, then fed to a tank of two halves, each of which
 * feeds the other through its last delay line. Early reflections branch off before the averaging
 * and run beside the tank. step does all this for one sample, and the block methods hand it to
 * ReverbTankMix for level mixing. setParameter and setSampleRate keep the settings in ms and Hz
 * and derive sample counts from them again whenever a setting or the rate changes.
 */
#include "effects/reverb/PlateReverb.h"

#include "effects/reverb/ReverbLines.h"
#include "effects/reverb/ReverbTankMix.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
// Equals w / (1 + w) with w = 2 pi x 1000 / 44100 = 0.1425. The filters' second weight is 1 minus
// this, so that the two sum to 1.
constexpr double earlyFilterA = 0.12470798082478986; // 1 kHz at 44.1 kHz

// k is 1 for every stage, so the stages differ only in length and gain.
template <typename T>
AllPassFilter<T> makeAllPass(double ms, float rate, double g)
{
    return AllPassFilter<T>(ms, rate, g, 1.0);
}
} // namespace

// The starting LFO matches the default parameters: modulation rate 0.1 times the base frequency
// (0.5 Hz with the default 5 Hz) and the full amplitude of modulation depth 1. Each plain delay
// line gets at least one sample, even if its time in the settings is 0.
template <typename T>
PlateReverb<T>::PlateReverb(float rate, const Settings& s)
    : settings(s)
    , sampleRate(rate)
    , lfo(s.lfoWaveform, s.lfoBaseFrequency * 0.1, rate, s.lfoAmplitude, 0.5, 0.0)
    , earlyLeft(44100, rate)
    , earlyRight(44100, rate)
    , preDelay(std::max(1, reverb::samplesForMs(rate, s.preDelayMs)), rate)
    , tankDelays { DelayLine<T>(std::max(1, reverb::samplesForMs(rate, s.tankDelayMs[0])), rate),
                   DelayLine<T>(std::max(1, reverb::samplesForMs(rate, s.tankDelayMs[1])), rate),
                   DelayLine<T>(std::max(1, reverb::samplesForMs(rate, s.tankDelayMs[2])), rate),
                   DelayLine<T>(std::max(1, reverb::samplesForMs(rate, s.tankDelayMs[3])), rate) }
    , dcBlocker { 1.0, 0.0, 0.0, rate }
    , bandwidthFilter { 1.0, 0.0, 0.0, rate }
    , dampingLeft { 0.0005, 0.9995, 0.0, rate }
    , dampingRight { 0.0005, 0.9995, 0.0, rate }
    , earlyFilterLeft { earlyFilterA, 1.0 - earlyFilterA, 0.0, 44100.0f }
    , earlyFilterRight { earlyFilterA, 1.0 - earlyFilterA, 0.0, 44100.0f }
    , inputAllPasses { makeAllPass<T>(s.inputLengthMs[0], rate, s.inputGains[0]),
                       makeAllPass<T>(s.inputLengthMs[1], rate, s.inputGains[1]),
                       makeAllPass<T>(s.inputLengthMs[2], rate, s.inputGains[2]),
                       makeAllPass<T>(s.inputLengthMs[3], rate, s.inputGains[3]) }
    , tankAllPasses { makeAllPass<T>(s.tankLengthMs[0], rate, s.tankGains[0]),
                      makeAllPass<T>(s.tankLengthMs[1], rate, s.tankGains[1]),
                      makeAllPass<T>(s.tankLengthMs[2], rate, s.tankGains[2]),
                      makeAllPass<T>(s.tankLengthMs[3], rate, s.tankGains[3]) }
    , preDelayMs(s.preDelayMs)
    , outputGainValue(s.outputGain)
{
    for (size_t i = 0; i < tankDelays.size(); ++i)
        tankDelays[i].setScaledDelay(1.0, float(s.tankDelayMs[i]));

    // Both filters start with pass-through weights and get their real ones here, from the default
    // cut-offs in the header.
    dcBlocker.setCutoff(dcCutoffHz);
    bandwidthFilter.setCutoff(bandwidthCutoffHz);

    for (const auto& tap : s.earlyTapsLeft)
        earlyLeft.addTap(tap.ms, tap.gain);
    for (const auto& tap : s.earlyTapsRight)
        earlyRight.addTap(tap.ms, tap.gain);
    // The record's tap arrays are not needed once the lines hold them.
    settings.earlyTapsLeft = {};
    settings.earlyTapsRight = {};

    // Room for the longest pre-delay (44100 samples at 44.1 kHz) is taken now, so that
    // setParameter can change the delay on the audio thread without allocating.
    reverb::reserveDelay(preDelay, reverb::samplesForMs(rate, maximumPreDelayMs));
    applyPreDelay();
    updateSizeDependents();
}

template <typename T>
void PlateReverb<T>::applyPreDelay() noexcept
{
    reverb::setDelayWithin(preDelay, reverb::samplesForMs(sampleRate, preDelayMs));
}

// Derives the tap positions and modulated read positions from size and sampleRate, so both must be
// current before the call. The excursion comes first because the bases subtract it. At 44.1 kHz
// and size 1 with the default settings, the excursion is ceil(23.7) = 24, baseLeft is 1020 - 24 =
// 996 and baseRight is 1370 - 24 = 1346. Taps stay fractional.
template <typename T>
void PlateReverb<T>::updateSizeDependents() noexcept
{
    const double rate = double(sampleRate);
    for (size_t i = 0; i < outputTaps.size(); ++i)
        outputTaps[i] = std::max(0.0, size * settings.outputTapMs[i] * rate / 1000.0);

    excursion = std::max(0, int(std::ceil(size * settings.excursionMs * rate / 1000.0)));
    baseLeft = std::max(0, int(std::ceil(size * settings.tankLengthMs[tankLeft1] * rate / 1000.0)) - excursion);
    baseRight = std::max(0, int(std::ceil(size * settings.tankLengthMs[tankRight1] * rate / 1000.0)) - excursion);
}

// Values are taken as given, apart from the lower limit on the pre-delay, and unknown types are
// ignored.
template <typename T>
void PlateReverb<T>::setParameter(int type, double x) noexcept
{
    switch (type)
    {
        case preDelayType:
            preDelayMs = std::max(x, minimumPreDelayMs);
            applyPreDelay();
            break;
        case earlyReflectionLevelType:
            earlyReflectionLevel = x;
            break;
        case dcCutoffType:
            dcCutoffHz = x;
            // The cut-off is rounded to single precision for the filter, while dcCutoffHz keeps
            // the full value.
            dcBlocker.setCutoff(double(float(x)));
            break;
        case bandwidthCutoffType:
            bandwidthCutoffHz = x;
            // The early-reflection filters follow this cut-off too, so the first change moves them
            // away from their 1 kHz start.
            for (auto* filter : { &bandwidthFilter, &earlyFilterLeft, &earlyFilterRight })
                filter->setCutoff(x);
            break;
        case decayType:
        {
            decay = x;
            // The gain of each half's second all-pass follows the decay within 0.25 to 0.5: decay
            // 0 gives 0.25, 0.2 gives 0.35, and 0.35 or more gives 0.5.
            const double g = std::min(std::max(x + 0.15, 0.25), 0.5);
            tankAllPasses[tankLeft2].setG(g);
            tankAllPasses[tankRight2].setG(g);
            break;
        }
        case dampingType:
            damping = x;
            for (auto* filter : { &dampingLeft, &dampingRight })
                filter->setWeightsAt(1.0 - x, x, reverb::weightRate);
            break;
        case decayDiffusionType:
            decayDiffusion = x;
            // The first all-pass of each half takes the negated value, in keeping with the -0.7 it
            // has by default.
            tankAllPasses[tankLeft1].setG(-x);
            tankAllPasses[tankRight1].setG(-x);
            break;
        // Scales the eight all-passes, the output taps and the modulation range; the four plain
        // tank delays keep their lengths.
        case sizeType:
            size = x;
            for (size_t i = 0; i < 4; ++i)
            {
                reverb::setScaledDelayWithin(inputAllPasses[i].getDelayLine(), x, float(settings.inputLengthMs[i]));
                reverb::setScaledDelayWithin(tankAllPasses[i].getDelayLine(), x, float(settings.tankLengthMs[i]));
            }
            updateSizeDependents();
            break;
        case modulationDepthType:
            modulationDepth = x;
            // Depth scales the amplitude from the settings, so depth 1 means that amplitude and
            // not an LFO amplitude of 1.
            lfo.setAmplitude(x * settings.lfoAmplitude);
            break;
        case modulationRateType:
            modulationRate = x;
            lfo.setFrequency(x * settings.lfoBaseFrequency);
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

template <typename T>
void PlateReverb<T>::setSampleRate(float newRate)
{
    lfo.setSampleRate(newRate);
    earlyLeft.setTapsSampleRate(newRate);
    earlyRight.setTapsSampleRate(newRate);
    // Compares with the old rate, so sampleRate must not be updated before this point.
    if (newRate != sampleRate)
    {
        for (auto& line : tankDelays)
            line.setSampleRate(newRate);
        preDelay.setSampleRate(newRate);
    }
    for (size_t i = 0; i < 4; ++i)
    {
        inputAllPasses[i].setSampleRate(newRate);
        tankAllPasses[i].setSampleRate(newRate);
        // Reserves the size 1 length whatever the current size is, so that raising the size later
        // needs no allocation.
        reverb::reserveDelay(inputAllPasses[i].getDelayLine(),
                             reverb::samplesForMs(newRate, settings.inputLengthMs[i]));
        reverb::reserveDelay(tankAllPasses[i].getDelayLine(), reverb::samplesForMs(newRate, settings.tankLengthMs[i]));
    }
    for (auto* filter : { &bandwidthFilter, &dampingLeft, &dampingRight, &earlyFilterLeft, &earlyFilterRight })
        filter->setSampleRate(newRate);
    dcBlocker.setSampleRate(newRate);

    // Must come before the calls below, since applyPreDelay and updateSizeDependents both read
    // sampleRate.
    sampleRate = newRate;
    reverb::reserveDelay(preDelay, reverb::samplesForMs(newRate, maximumPreDelayMs));
    applyPreDelay();
    updateSizeDependents();
    // What the lines and filters hold was recorded at the old rate, so it is dropped.
    reset();
}

// Clears audio memory and restarts the LFO; every parameter keeps its value.
template <typename T>
void PlateReverb<T>::reset() noexcept
{
    lfo.resetPhase();
    earlyLeft.clear();
    earlyRight.clear();
    preDelay.clear();
    for (auto& line : tankDelays)
        line.clear();
    for (size_t i = 0; i < 4; ++i)
    {
        inputAllPasses[i].clear();
        tankAllPasses[i].clear();
    }
    dcBlocker.reset();
    for (auto* filter : { &bandwidthFilter, &dampingLeft, &dampingRight, &earlyFilterLeft, &earlyFilterRight })
        filter->reset();
}

// Advances every line, filter and the LFO by one sample, so it must run exactly once per sample.
template <typename T>
void PlateReverb<T>::step(T xL, T xR, T& earlyL, T& earlyR, T& yL, T& yR) noexcept
{
    earlyL = T(earlyFilterLeft.process(double(earlyLeft.process(xL))));
    earlyR = T(earlyFilterRight.process(double(earlyRight.process(xR))));

    const T m = T(lfo.nextValue());
    const T p = preDelay.processSample((xL + xR) * T(0.5));
    T y = T(dcBlocker.process(bandwidthFilter.process(double(p))));
    for (auto& allPass : inputAllPasses)
        y = allPass.tick(y);

    auto& [l1, l2, r1, r2] = tankDelays;
    // The decay is applied twice in each half, once between its two delays and once on the feed
    // into the other half. A full trip round the tank is therefore scaled by its fourth power: 0.5
    // gives 0.0625, before filter losses.
    const T d = T(decay);
    // Both feeds are read before either half writes its last line. Reading feedRight after the
    // left half had run would pick up a newer sample and make the halves unequal.
    const T feedLeft = r2.output() * d + y;
    const T feedRight = l2.output() * d + y;
    const T e = T(excursion);

    // The modulated stages are heard through their own lines, read near their nominal length.
    tankAllPasses[tankLeft1].tick(feedLeft);
    // The all-pass has just written its line, and its own return value is not used. With the
    // values 996 and 24, an LFO value from 0 to 1 reads 996 to 1020 samples back.
    T t = l1.processSample(tankAllPasses[tankLeft1].getDelayLine().interpolate(e * m + T(baseLeft)));
    t = T(dampingLeft.process(double(t)));
    l2.processSample(tankAllPasses[tankLeft2].tick(t * d));

    tankAllPasses[tankRight1].tick(feedRight);
    // Uses the same LFO value as the left half, so both read positions swing together.
    t = r1.processSample(tankAllPasses[tankRight1].getDelayLine().interpolate(e * m + T(baseRight)));
    t = T(dampingRight.process(double(t)));
    r2.processSample(tankAllPasses[tankRight2].tick(t * d));

    // The taps are read after both halves have written this sample. Each side uses 7 of the 14
    // positions, and the line arguments swap halves between yL and yR, so the two outputs differ
    // even when the input is mono.
    const auto& q = outputTaps;
    const auto& apL2 = tankAllPasses[tankLeft2].getDelayLine();
    const auto& apR2 = tankAllPasses[tankRight2].getDelayLine();
    const T g0 = T(outputGainValue);
    yL = ReverbTankMix::sideOutput(g0, q.data(), r1, apR2, r2, l1, apL2, l2);
    yR = ReverbTankMix::sideOutput(g0, q.data() + 7, l1, apL2, l2, r1, apR2, r2);
}

template <typename T>
void PlateReverb<T>::processMono(const T* in, T* out, int numSamples) noexcept
{
    ReverbTankMix::mixMono(in, out, numSamples, earlyReflectionLevel, wetLevel, dryLevel,
                           [this](T x, T& earlyL, T& earlyR, T& yL, T& yR) noexcept
                           { step(x, T(0), earlyL, earlyR, yL, yR); });
}

// Passing the input twice makes the average in step equal to the input itself, while the differing
// left and right taps still spread the early reflections.
template <typename T>
void PlateReverb<T>::processMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
{
    ReverbTankMix::mixStereo(in, in, outL, outR, numSamples, earlyReflectionLevel, wetLevel, dryLevel,
                             [this](T xL, T xR, T& earlyL, T& earlyR, T& yL, T& yR) noexcept
                             { step(xL, xR, earlyL, earlyR, yL, yR); });
}

// The member definitions are visible only here, so any other sample type needs its own
// instantiation in this place.
template class PlateReverb<double>;

} // namespace Ferrox
