/*
 * Plays a cabinet through a response blended for a four-coordinate microphone position, then
 * through three peak filters and a stereo balance. stage() blends on core 0's radial processor and
 * sends the response together with its level through the crossfader; the idle core takes both in
 * adoptResponse() and is faded in. Peak settings travel separately, as a whole set handed from the
 * parameter thread to the next rendered block, while level, phase and balance are atomics read
 * once per block. In a core, renderMono() does the convolution and equalising, and the stereo
 * versions split its result.
 */
#include "models/cabinets/Orlune4.h"

#include "models/cabinets/CabinetParameterTable.h"

#include <cmath>

namespace Ferrox
{

namespace
{
// Defaults are in stored 0..1 form. Rows keep the order of the Parameter enum, and each peak band
// must stay a run of Freq, Gain, Q, because the band number is computed from the index.
const CabinetParameterSpec orlune4Parameters[] {
    { "Status", 0.0f, 1.0f, 1.0f },
    { "X", -1.0f, 1.0f, 0.5f },
    { "Y", -1.0f, 1.0f, 0.5f },
    { "Z", 0.0f, 1.0f, 0.0f },
    { "W", 0.0f, 1.0f, 0.0f },
    { "Resonance", 0.0f, 1.0f, 0.0f },
    { "HPF", 10.0f, 400.0f, 0.0f },
    { "Peak 1 Freq", 40.0f, 4000.0f, 0.5f },
    { "Peak 1 Gain", -18.0f, 18.0f, 0.5f },
    { "Peak 1 Q", 0.1f, 20.0f, 0.045f },
    { "Peak 2 Freq", 1000.0f, 10000.0f, 0.5f },
    { "Peak 2 Gain", -18.0f, 18.0f, 0.5f },
    { "Peak 2 Q", 0.1f, 20.0f, 0.045f },
    { "Peak 3 Freq", 4000.0f, 22000.0f, 0.5f },
    { "Peak 3 Gain", -18.0f, 18.0f, 0.5f },
    { "Peak 3 Q", 0.1f, 20.0f, 0.045f },
    { "LPF", 6000.0f, 22050.0f, 1.0f },
    { "Delay", 0.0f, 20.0f, 0.0f, cabinetDelayKind, cabinetDelaySkew },
    { "Phase", 0.0f, 1.0f, 0.0f },
    { "Level", -18.0f, 18.0f, 0.5f },
    { "Panning", 0.0f, 1.0f, 0.5f },
    { "Late Reflections", 0.0f, 1.0f, 0.0f },
};
static_assert(std::size(orlune4Parameters) == Orlune4::numParameters);

constexpr int peakType = 4; // matched peaking, symmetric boost and cut

bool isPosition(int index) noexcept
{
    // Relies on X, Y, Z and W being neighbours in the enum (1 to 4); a parameter inserted between
    // them would count as a position.
    return index >= Orlune4::xParameter && index <= Orlune4::wParameter;
}
} // namespace

//==============================================================================
Orlune4Core::Orlune4Core(RadialIR4DCabinetProcessor::Handler handler, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<float>("Orlune4 Core", numParameters, 1, 2, sampleRate)
    , radial(std::move(handler), sampleRate)
    , peaks { VicanekFilter<float>(peakType, 1000.0f, 0.70710677f, 0.0f, 0.0f, sampleRate),
              VicanekFilter<float>(peakType, 1000.0f, 0.70710677f, 0.0f, 0.0f, sampleRate),
              VicanekFilter<float>(peakType, 1000.0f, 0.70710677f, 0.0f, 0.0f, sampleRate) }
{
    addCabinetParameters(*this, orlune4Parameters);
    notifyAll();
}

Orlune4Core::~Orlune4Core() = default;

void Orlune4Core::moveTo(float x, float y, float z, float w)
{
    radial.setPosition(x, y, z, w);
    radial.interpolateImpulseResponse();
    // Read after the blend, so that the level belongs to the response just loaded.
    levelGain.store(radial.getLevelGain(), std::memory_order_relaxed);
}

bool Orlune4Core::adoptResponse(FFTConvolver<float>& prepared, float inputGain) noexcept
{
    // A refused response must leave levelGain alone, since the convolver still holds the old
    // response and needs its old level. Each core has its own level, so during a fade both
    // positions sound at their own loudness.
    if (!radial.getCabinet().getConvolver().swapImpulseResponse(prepared))
        return false;
    levelGain.store(inputGain, std::memory_order_relaxed);
    return true;
}

void Orlune4Core::publishPeaks()
{
    // One band off 0 dB engages all three filters: gains of -3, 0 and 0 dB run the whole chain.
    bool engaged = false;
    for (float gain : peakSettings.gainDb)
        engaged = engaged || gain != 0.0f;
    equaliserEngaged.store(engaged, std::memory_order_relaxed);
    // The full set is handed over rather than the one changed value, so a set that replaces an
    // unread one loses no earlier change.
    peakHandOver.getWritable() = peakSettings;
    peakHandOver.publish();
}

void Orlune4Core::onParameterValueChanged(int index, float x)
{
    auto& cabinet = radial.getCabinet();
    const float v = getParameterRange(index).fromNormalised(x);
    switch (index)
    {
        case statusParameter:
            setProcessingState(x >= 0.5f ? Active : Bypassed);
            break;
        case xParameter:
        case yParameter:
        case zParameter:
        case wParameter:
            moveTo(getParameterValueInUnits(xParameter), getParameterValueInUnits(yParameter),
                   getParameterValue(zParameter), getParameterValue(wParameter));
            break;
        case resonanceParameter:
            cabinet.setResonanceAmount(x);
            break;
        case highPassParameter:
        case lowPassParameter:
            (index == highPassParameter ? highPassHz : lowPassHz) = v;
            cabinet.setBandLimits(highPassHz, 1.0f, lowPassHz, 1.0f);
            break;
        case peak1FrequencyParameter:
        case peak2FrequencyParameter:
        case peak3FrequencyParameter:
            // Bands lie three indices apart: peak 3's frequency has index 13, so (13 - 7) / 3
            // gives band 2. Gain and Q count the same way from 8 and 9.
            peakSettings.frequencyHz[std::size_t((index - peak1FrequencyParameter) / 3)] = v;
            publishPeaks();
            break;
        case peak1GainParameter:
        case peak2GainParameter:
        case peak3GainParameter:
            peakSettings.gainDb[std::size_t((index - peak1GainParameter) / 3)] = v;
            publishPeaks();
            break;
        case peak1QParameter:
        case peak2QParameter:
        case peak3QParameter:
            peakSettings.q[std::size_t((index - peak1QParameter) / 3)] = v;
            publishPeaks();
            break;
        case delayParameter:
            cabinet.setDelayParameter(2, v != 0.0f ? 1.0f : 0.0f);
            if (v != 0.0f)
                cabinet.setDelayParameter(0, v);
            break;
        case phaseParameter:
            phaseInverted.store(x >= 0.5f, std::memory_order_relaxed);
            break;
        case levelParameter:
            // Decibels to a linear factor: -18 dB gives about 0.126, 0 dB gives 1 and 18 dB about
            // 7.94.
            cabinet.setOutputGain(std::pow(10.0f, v / 20.0f));
            break;
        case panningParameter:
            balance.store(x, std::memory_order_relaxed);
            break;
        default: // "Late Reflections": both of its stages leave the signal as it is
            break;
    }
}

void Orlune4Core::onSampleRateChanged(float newRate)
{
    radial.setSampleRate(newRate);
    levelGain.store(radial.getLevelGain(), std::memory_order_relaxed);
    for (auto& peak : peaks)
        peak.setSampleRate(newRate);
}

void Orlune4Core::onMaximumBlockSizeChanged(int newSize)
{
    radial.setMaximumBlockSize(newSize);
}

void Orlune4Core::onReset()
{
    radial.reset();
    for (auto& peak : peaks)
        peak.reset();
}

void Orlune4Core::renderMono(const float* in, float* out, int numSamples) noexcept
{
    auto& cabinet = radial.getCabinet();
    const float level = levelGain.load(std::memory_order_relaxed);
    // Level and polarity share one factor: a level of 0.5 with the phase inverted becomes -0.5.
    cabinet.setConvolverInputGain(phaseInverted.load(std::memory_order_relaxed) ? -level : level);

    // The filters are retuned here, not in publishPeaks(), so that the parameter thread never
    // changes them while a block is running through them. This happens even with the equaliser
    // disengaged, so the filters are up to date when it engages.
    if (peakHandOver.hasPending())
    {
        const PeakSettings& settings = peakHandOver.acquire();
        for (std::size_t band = 0; band < peaks.size(); ++band)
        {
            peaks[band].setFrequency(settings.frequencyHz[band]);
            peaks[band].setQ(settings.q[band]);
            peaks[band].setGainDecibels(settings.gainDb[band]);
        }
    }

    radial.process(in, out, numSamples);
    if (equaliserEngaged.load(std::memory_order_relaxed))
        for (auto& peak : peaks)
            peak.process(out, out, numSamples);
}

void Orlune4Core::renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    renderMono(in, outL, numSamples);
    const float b = balance.load(std::memory_order_relaxed);
    // The two gains add up to 1: with b = 0.25 a sample of 0.8 becomes 0.6 left and 0.2 right, and
    // at 0.5 each side gets half.
    for (int i = 0; i < numSamples; ++i)
    {
        // The right side must be taken first, as the next line overwrites the mono sample in outL.
        outR[i] = outL[i] * b;
        outL[i] *= 1.0f - b;
    }
}

void Orlune4Core::renderMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    renderMonoToStereo(in, outL, outR, numSamples);
}

//==============================================================================
Orlune4::Orlune4(RadialIR4DCabinetProcessor::Handler handler, float sampleRate)
    : RadialCabinetHost<Orlune4Core>("Orlune4", numParameters, 2, std::make_unique<Core>(handler, sampleRate),
                                   std::make_unique<Core>(handler, sampleRate), sampleRate)
{
    addCabinetParameters(*this, orlune4Parameters);
    finishConstruction();
}

Orlune4::~Orlune4() = default;

void Orlune4::stage()
{
    // Blending runs on the first core's radial processor, whose position fields serve only this thread.
    auto& builder = getCore(0).getRadialProcessor();
    builder.setPosition(getParameterValueInUnits(xParameter), getParameterValueInUnits(yParameter),
                        getParameterValue(zParameter), getParameterValue(wParameter));
    const auto& response = builder.buildImpulseResponse();
    const float delayMs = builder.getDistanceDelayMs();

    // The delay element crossfades its own changes, so both cores may take the distance at once.
    for (int core : { 0, 1 })
    {
        auto& cabinet = getCore(core).getRadialProcessor().getCabinet();
        cabinet.setDelayParameter(2, delayMs != 0.0f ? 1.0f : 0.0f);
        if (delayMs != 0.0f)
            cabinet.setDelayParameter(0, delayMs);
    }

    const int blockSize = getMaximumBlockSize() > 0 ? getMaximumBlockSize() : FFTConvolver<float>::defaultLength;
    // The level travels with the response instead of being stored in a core here, which would
    // change the loudness of a response that is still sounding.
    crossfader.stage(response, blockSize, builder.getLevelGain());
}

void Orlune4::setIRHandler(RadialIR4DCabinetProcessor::Handler handler)
{
    // Core 0 answers for both, as they are given the same handler at construction and below. An
    // unchanged handler causes no new blend or fade.
    if (handler == getCore(0).getRadialProcessor().getHandler())
        return;

    // The radial processors' handler serves blending only, which runs on this thread.
    for (int core : { 0, 1 })
        getCore(core).getRadialProcessor().setHandlerForBlending(handler);
    // Blends the current position from the new set; the old response keeps sounding until the
    // swap.
    stage();
}

bool Orlune4::isPositionParameter(int index) const noexcept
{
    return isPosition(index);
}

void Orlune4::refreshCores()
{
    // Discards moves staged earlier, so none can replace the responses loaded into both cores
    // below.
    crossfader.restart();
    for (int core : { 0, 1 })
        getCore(core).moveTo(getParameterValueInUnits(xParameter), getParameterValueInUnits(yParameter),
                             getParameterValue(zParameter), getParameterValue(wParameter));
}

void Orlune4::onParameterRangeChanged(int index, const ParameterRange& range)
{
    // Cores convert stored values with their own ranges, so a range changed on the engine alone
    // would make the same stored value mean different units in the two places.
    for (int core : { 0, 1 })
        getCore(core).setParameterRange(index, range);
}

void Orlune4::renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    // run() advances the output pointers itself but passes only an offset for the input, hence in
    // + offset. While fading, it calls this twice per chunk, once for each core.
    crossfader.run(numSamples, outL, outR,
                   [in](Core& core, int offset, int count, float* left, float* right) noexcept
                   { core.processMonoToStereo(in + offset, left, right, count); });
}

void Orlune4::renderMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    renderMonoToStereo(in, outL, outR, numSamples);
}

} // namespace Ferrox
