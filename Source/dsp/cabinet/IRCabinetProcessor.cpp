/*
 * Runs a mono signal through a resonance blend, a delay, an input gain, the impulse response, a
 * high-pass, a low-pass and an output gain, in that order. Responses and band limits are prepared
 * by the control side and acquired at the start of a block, while the gains and the resonance
 * amount are atomics read for each chunk. The dual-channel class wraps two such chains, loads both
 * with the same response and weights their outputs with a balance.
 */
#include "dsp/cabinet/IRCabinetProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ferrox
{

namespace
{
// Length of a fade in whole samples, rounded up: 5 ms at 44100 Hz is 220.5, so 221. The range is
// tested in double before the cast, because converting a value outside int is undefined; negative,
// NaN or too large results give 0.
int fadeSamples(float rate, float ms) noexcept
{
    const double samples = std::ceil(double(rate) * double(ms) / 1000.0);
    return samples >= 0.0 && samples <= double(std::numeric_limits<int>::max()) ? int(samples) : 0;
}

// The rate is cut to an integer and then divided as one: 44100 gives 441 samples, 22050 gives 220.
std::unique_ptr<DelayMixer<float>> makeDelayMixer(float rate)
{
    // 10 ms of delay in a ring of 20 ms, until the owner sets another delay.
    auto mixer = std::make_unique<DelayMixer<float>>(int(rate) / 100, rate);
    mixer->setParameter(2, 0.0f);
    return mixer;
}
} // namespace

IRCabinetProcessor<float, 1>::IRCabinetProcessor(float sampleRate)
    : SpecializedAudioProcessor<float>(1, 1, sampleRate)
    , resonance(sampleRate)
    , highPass(1, defaultHighPassHz, defaultQ, 0.0f, 0.0f, sampleRate)
    , lowPass(0, defaultLowPassHz, defaultQ, 0.0f, 0.0f, sampleRate)
    , delay(makeDelayMixer(sampleRate), makeDelayMixer(sampleRate), fadeSamples(sampleRate, delayFadeMs), 0)
{
    delay.getParameterChange(0);
    delay.getParameterChange(1);
}

IRCabinetProcessor<float, 1>::~IRCabinetProcessor() = default;

// No rate comes with the samples. They are convolved as they stand and onSampleRateChanged() does
// not convert them, so the caller supplies a response made for the running rate.
void IRCabinetProcessor<float, 1>::loadImpulseResponse(const float* samples, int numSamples)
{
    convolver.loadImpulseResponse(samples, numSamples, trimThreshold);
}

void IRCabinetProcessor<float, 1>::clearImpulseResponse()
{
    convolver.clearImpulseResponse();
}

// The four values are filled in before publish(), so they travel as one set. The filters are not
// touched here; the next renderMono() applies the set through takeOverBandLimits().
void IRCabinetProcessor<float, 1>::setBandLimits(float highPassHz, float highPassMix, float lowPassHz,
                                                 float lowPassMix) noexcept
{
    bandLimits.getWritable() = { highPassHz, highPassMix, lowPassHz, lowPassMix };
    bandLimits.publish();
}

void IRCabinetProcessor<float, 1>::takeOverBandLimits() noexcept
{
    if (!bandLimits.hasPending())
        return;

    const BandLimits& limits = bandLimits.acquire();
    // A frequency is set only when it differs from the filter's own, so a change of mix alone
    // leaves the frequencies as they are. The mixes are set each time.
    if (limits.highPassHz != highPass.getFrequency())
        highPass.setFrequency(limits.highPassHz);
    highPass.setMix(limits.highPassMix);
    if (limits.lowPassHz != lowPass.getFrequency())
        lowPass.setFrequency(limits.lowPassHz);
    lowPass.setMix(limits.lowPassMix);
}

void IRCabinetProcessor<float, 1>::onSampleRateChanged(float oldRate, float newRate)
{
    highPass.setSampleRate(newRate);
    lowPass.setSampleRate(newRate);
    resonance.setSampleRate(newRate);

    // Each mixer keeps its delay in milliseconds, and the fade its duration.
    delay.getActive().setSampleRate(newRate);
    // Both mixers were built for the same rate and have to move to the new one together, whichever
    // is active.
    delay.getStandby().setSampleRate(newRate);
    delay.rescaleFadeLength(oldRate, newRate);
}

// The size given to the resonance scratch also becomes the longest chunk that renderMono() passes
// on.
void IRCabinetProcessor<float, 1>::onMaximumBlockSizeChanged(int newSize)
{
    convolver.setBlockSize(newSize);
    resonanceScratch.setSize(newSize);
    delay.setMaximumBlockSize(newSize);
}

void IRCabinetProcessor<float, 1>::onReset()
{
    resonance.reset();
    convolver.reset();
    delay.reset();
    highPass.reset();
    lowPass.reset();
}

// Needs numSamples within the capacity of the resonance scratch. The resonance goes to the scratch
// rather than to out because the blend below still needs the dry input, which may be the same
// buffer as out.
void IRCabinetProcessor<float, 1>::renderChunk(const float* in, float* out, int numSamples,
                                               FFTConvolver<float>& ir) noexcept
{
    float* wet = resonanceScratch.getBuffer(0);
    for (int i = 0; i < numSamples; ++i)
        wet[i] = float(resonance.processSample(double(in[i])));

    // Read once, so the blend is constant over the chunk: 0.3 gives 0.3 of the resonance and 0.7
    // of the input.
    const float amount = resonanceAmount.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
        out[i] = amount * wet[i] + (1.0f - amount) * in[i];

    delay.process(out, out, numSamples);

    const float inputGain = convolverInputGain.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
        out[i] *= inputGain;

    ir.process(out, out, numSamples);
    highPass.process(out, out, numSamples);
    lowPass.process(out, out, numSamples);

    const float gain = outputGain.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
        out[i] *= gain;
}

void IRCabinetProcessor<float, 1>::renderMono(const float* in, float* out, int numSamples) noexcept
{
    // Acquired once before the loop, so all chunks of a block are convolved with the same
    // response, even if another is loaded meanwhile.
    auto& ir = convolver.acquire();
    takeOverBandLimits();

    // The resonance scratch bounds a chunk, so a block longer than the prepared size never overflows it.
    const int capacity = std::max(1, resonanceScratch.getCapacity());
    // The capacity is at least 1 because a count of 0 would leave done unchanged and the loop
    // would not end. With a capacity of 512, a block of 1200 samples runs as 512, 512 and 176.
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min(capacity, numSamples - done);
        renderChunk(in + done, out + done, count, ir);
        done += count;
    }
}

//==============================================================================
IRCabinetDualChannelProcessor<float, 1>::IRCabinetDualChannelProcessor()
    : SpecializedAudioProcessor<float>(2, 2, 44100.0f)
    , channelA(44100.0f)
    , channelB(44100.0f)
{
    channelA.setSampleRate(44100.0f);
    channelB.setSampleRate(44100.0f);
}

IRCabinetDualChannelProcessor<float, 1>::~IRCabinetDualChannelProcessor() = default;

void IRCabinetDualChannelProcessor<float, 1>::loadImpulseResponse(const float* samples, int numSamples)
{
    channelA.loadImpulseResponse(samples, numSamples);
    channelB.loadImpulseResponse(samples, numSamples);
}

void IRCabinetDualChannelProcessor<float, 1>::onSampleRateChanged(float newRate)
{
    channelA.setSampleRate(newRate);
    channelB.setSampleRate(newRate);
}

void IRCabinetDualChannelProcessor<float, 1>::onMaximumBlockSizeChanged(int newSize)
{
    channelA.setMaximumBlockSize(newSize);
    channelB.setMaximumBlockSize(newSize);
}

void IRCabinetDualChannelProcessor<float, 1>::onReset()
{
    channelA.reset();
    channelB.reset();
}

// A linear balance: 0 leaves only the left side, 1 only the right, and 0.5 halves both.
void IRCabinetDualChannelProcessor<float, 1>::applyBalance(float* outL, float* outR, int numSamples) const noexcept
{
    const float b = balance.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
    {
        outL[i] *= 1.0f - b;
        outR[i] *= b;
    }
}

// Mono output uses channel A alone and ignores the balance.
void IRCabinetDualChannelProcessor<float, 1>::renderMono(const float* in, float* out, int numSamples) noexcept
{
    channelA.process(in, out, numSamples);
}

void IRCabinetDualChannelProcessor<float, 1>::renderMonoToStereo(const float* in, float* outL, float* outR,
                                                                 int numSamples) noexcept
{
    channelA.process(in, outL, numSamples);
    // Copied before the balance is applied, so both sides start from the same signal and one
    // convolution serves both.
    std::copy(outL, outL + numSamples, outR);
    applyBalance(outL, outR, numSamples);
}

void IRCabinetDualChannelProcessor<float, 1>::renderMonoToStereoAlternate(const float* in, float* outL, float* outR,
                                                                          int numSamples) noexcept
{
    renderMonoToStereo(in, outL, outR, numSamples);
}

// outL is written before inR is read, so those two must not share a buffer; each side may be
// processed in place.
void IRCabinetDualChannelProcessor<float, 1>::renderStereo(const float* inL, const float* inR, float* outL, float* outR,
                                                           int numSamples) noexcept
{
    channelA.process(inL, outL, numSamples);
    channelB.process(inR, outR, numSamples);
    applyBalance(outL, outR, numSamples);
}

// Unlike renderStereo(), this leaves out the balance, so both sides keep their full level. The
// mono alternate above does apply it.
void IRCabinetDualChannelProcessor<float, 1>::renderStereoAlternate(const float* inL, const float* inR, float* outL,
                                                                    float* outR, int numSamples) noexcept
{
    channelA.process(inL, outL, numSamples);
    channelB.process(inR, outR, numSamples);
}

} // namespace Ferrox
