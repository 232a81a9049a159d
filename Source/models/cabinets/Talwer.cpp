/*
 * Turns an impulse-response file into a playing cabinet, and can freeze that cabinet into four
 * fixed convolutions. A changed path leads through onMetadataChanged() to loadFile(), which gives
 * one prepared response to the two channels of the playing cabinet and the two of the measurement
 * copy. Parameter changes go to both cabinets as well, so consolidate() can measure the idle one
 * in place of the one that plays. The render methods read the consolidated flag to choose between
 * the cabinet and the convolvers.
 */
#include "models/cabinets/Talwer.h"

#include "core/AudioFile.h"
#include "core/FerroxFile.h"
#include "models/cabinets/CabinetParameterTable.h"
#include "models/cabinets/ImpulseResponseRateConverter.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

namespace
{
// The rows must stand in the order of the Parameter enum, because the constructor uses the enum's
// numbers to index them. The third number is the default in stored 0..1 form, not in the unit of
// the range: 1.0 for the low-pass means its 22000 Hz end.
const CabinetParameterSpec slotParameters[] {
    { "Status", 0.0f, 1.0f, 1.0f },
    { "Input Level", -18.0f, 18.0f, 0.5f },
    { "Resonance", 0.0f, 100.0f, 0.0f },
    { "HPF Frequency", 10.0f, 400.0f, 0.0f },
    { "LPF Frequency", 6000.0f, 22000.0f, 1.0f },
    { "Delay", 0.0f, 20.0f, 0.0f, cabinetDelayKind, cabinetDelaySkew },
    { "Panning", -100.0f, 100.0f, 0.0f },
    { "Output Level", 0.0f, 1.0f, 0.5f },
    { "Phase", 0.0f, 1.0f, 0.0f },
    { "Solo", 0.0f, 1.0f, 0.0f },
};

const String pathKeyPrefix("IRPath");

// The idle measurement copy runs in blocks of this size.
constexpr int measurementBlock = 1024;

// The slot named by an "IRPath<n>" key, or -1.
int slotOf(const String& key)
{
    if (key.isNullOrEmpty() || !key.startsWith(pathKeyPrefix))
        return -1;
    const String suffix = key.substring(pathKeyPrefix.length());
    if (suffix.isNullOrEmpty())
        return -1;
    // Digits only, so "IRPath0a" is refused before the integer value is read. "IRPath0" and
    // "IRPath00" both name slot 0, while "IRPath1" gives -1.
    for (const char* c = suffix.toUTF8(); *c != 0; ++c)
        if (*c < '0' || *c > '9')
            return -1;
    return suffix.getIntValue() == 0 ? 0 : -1; // one slot
}

bool isEmptyPath(const Variant& value)
{
    return value.isNull() || (value.isString() && value.getStringReference().isNullOrEmpty());
}

std::vector<float> unitImpulse(int length)
{
    std::vector<float> impulse(std::size_t(length), 0.0f);
    impulse[0] = 1.0f;
    return impulse;
}
} // namespace

Talwer<float, 1, 1>::Talwer(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<float>(name, numParameters, 2, 2, sampleRate)
{
    cabinet.setSampleRate(sampleRate);
    measurement.setSampleRate(sampleRate);
    // The copy keeps this block size: onMaximumBlockSizeChanged() reaches only the playing cabinet
    // and the consolidated convolvers.
    measurement.setMaximumBlockSize(measurementBlock);

    // Consolidate belongs to the whole cabinet and not to a slot, so the loop stops before it and
    // it is added below without the "0" suffix.
    for (int i = 0; i < consolidateParameter; ++i)
        addParameter(i, String(slotParameters[i].name) + "0", slotParameters[i].defaultValue,
                     ParameterRange { slotParameters[i].start, slotParameters[i].end, slotParameters[i].kind,
                                      slotParameters[i].skew });
    addMetadata(pathKeyPrefix + "0", Variant(String("")));
    addParameter(consolidateParameter, "Consolidate", 0.0f, ParameterRange { 0.0f, 1.0f });

    notifyAll();
}

Talwer<float, 1, 1>::~Talwer() = default;

// A channel setting has to go through here to reach the idle copy too; sent to the playing cabinet
// alone, it would be missing from the next consolidation.
template <typename Function>
void Talwer<float, 1, 1>::forEachChannel(Function&& function)
{
    for (auto* dual : { &cabinet, &measurement })
    {
        function(dual->getChannelA());
        function(dual->getChannelB());
    }
}

//==============================================================================
std::vector<float> Talwer<float, 1, 1>::prepareImpulseResponse(const float* samples, int numSamples, float fileRate,
                                                               float engineRate)
{
    std::vector<float> response;
    if (samples == nullptr || numSamples < 1)
        return response;

    // Polarity and level are those of the file at its own rate. Resampling, scaled by the ratio of the rates, keeps
    // the response over the common band, so the same scale gives the same level and tone at every rate; a sum of
    // magnitudes taken after it would not (the band edge's ringing at the new rate adds to it, the more the
    // sharper the response's onset).
    double sumOfMagnitudes = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sumOfMagnitudes += std::abs(double(samples[i]));
    if (!(sumOfMagnitudes > 0.0) || !std::isfinite(sumOfMagnitudes))
        return {}; // all zeros (or not finite): no level to normalise, played as a unit impulse

    // When several samples share the highest or the lowest value, the first of them counts.
    const auto highest = std::max_element(samples, samples + numSamples);
    const auto lowest = std::min_element(samples, samples + numSamples);
    // Comparing the iterators compares times, not values. For samples 0.1, -0.8, 0.5 the trough
    // comes before the peak, so the sign is -1; the magnitudes add up to 1.4 and the scale is -4 /
    // 1.4, about -2.86. The result is about -0.29, 2.29, -1.43, with its peak first.
    const double sign = lowest < highest ? -1.0 : 1.0;
    const float scale = float(sign * 4.0 / sumOfMagnitudes);

    // The engine rate is cut to whole hertz for this test, so a 44100 Hz file is taken as it is at
    // an engine rate of 44100.5.
    if (fileRate == std::trunc(engineRate))
    {
        response.assign(samples, samples + numSamples);
    }
    else
    {
        ImpulseResponseRateConverter converter;
        response = converter.convert(samples, numSamples, fileRate, engineRate);
    }
    for (auto& s : response)
        s *= scale;
    return response;
}

Result Talwer<float, 1, 1>::validateMetadata(const String& key, const Variant& value)
{
    if (!key.startsWith(pathKeyPrefix))
        return Result(false, String("Unknown Metadata key: ") + key, 0);
    // An empty path is a valid value: it is the way to return to the unit impulse.
    if (isEmptyPath(value))
        return Result(true, "OK", 0);

    const String path = value.getString();
    if (!File(path).exists())
        return Result(false, String("File: ") + path + " does not exist", 0);

    // Opened with the same frame limit as in loadFile(), so the check and the later load ask for
    // the same part of the file.
    AudioFile file;
    if (file.open(path.toUTF8(), 0, maximumFrames, false) != AudioFile::success)
        return Result(false, String("File: ") + path + " is not a valid audio format", 0);
    if (file.getNumChannels() == 0 || file.getNumSamples() == 0)
        return Result(false, String("File: ") + path + " is empty", 0);
    return Result(true, "OK", 0);
}

void Talwer<float, 1, 1>::onMetadataChanged(const String& key, const Variant& value)
{
    if (slotOf(key) != 0)
        return;
    // A value that is not a string counts as an empty path and so clears the response.
    loadFile(isEmptyPath(value) || !value.isString() ? String() : value.getString());
}

void Talwer<float, 1, 1>::loadFile(const String& path)
{
    // Cleared before the attempt, so a file that cannot be opened or has no samples leaves it
    // empty. The channels are then cleared below instead of going on with the previous file's
    // response.
    prepared.clear();
    if (!path.isNullOrEmpty())
    {
        AudioFile file;
        if (file.open(path.toUTF8(), 0, maximumFrames, false) == AudioFile::success && file.getNumSamples() > 0)
            if (const float* samples = file.getChannelData(0, false))
                prepared = prepareImpulseResponse(samples, int(file.getNumSamples()), float(file.getSampleRate()),
                                                  getSampleRate());
    }

    forEachChannel(
        [this](IRCabinetProcessor<float, 1>& channel)
        {
            if (prepared.empty())
                channel.clearImpulseResponse();
            else
                channel.loadImpulseResponse(prepared.data(), int(prepared.size()));
        });
}

//==============================================================================
void Talwer<float, 1, 1>::applyInputGain()
{
    // Phase is carried by the sign of the gain, so the level and phase parameters both end here
    // and each keeps the other's last setting. A gain of 2 with the phase inverted is sent as -2.
    const float gain = phaseInverted ? -inputLevelGain : inputLevelGain;
    forEachChannel([gain](IRCabinetProcessor<float, 1>& channel) { channel.setConvolverInputGain(gain); });
}

void Talwer<float, 1, 1>::applyBandLimits()
{
    // All four values are sent together, so a change to one filter repeats the stored setting of
    // the other.
    forEachChannel([this](IRCabinetProcessor<float, 1>& channel)
                   { channel.setBandLimits(highPassHz, highPassMix, lowPassHz, lowPassMix); });
}

void Talwer<float, 1, 1>::applyStatus()
{
    // One slot: it plays when it is soloed or switched on.
    const int state = slotSolo || slotStatus ? Active : Silent;
    cabinet.setProcessingState(state);
    measurement.setProcessingState(state);
}

void Talwer<float, 1, 1>::onParameterValueChanged(int index, float x)
{
    // v is the value in the parameter's own unit and x the stored 0..1 value. Levels in dB,
    // frequencies and the delay use v; switches, resonance, balance and output gain use x
    // directly.
    const float v = getParameterRange(index).fromNormalised(x);
    switch (index)
    {
        case statusParameter:
            slotStatus = x >= 0.5f;
            applyStatus();
            break;
        case inputLevelParameter:
            // Decibels to linear gain: 0 dB gives 1, -18 dB about 0.126 and 18 dB about 7.94.
            inputLevelGain = std::pow(10.0f, v / 20.0f);
            applyInputGain();
            break;
        case resonanceParameter:
            forEachChannel([x](IRCabinetProcessor<float, 1>& channel) { channel.setResonanceAmount(x); });
            break;
        case highPassParameter:
            highPassHz = v;
            highPassMix = x == 0.0f ? 0.0f : 1.0f; // the lowest setting bypasses the filter
            applyBandLimits();
            break;
        case lowPassParameter:
            lowPassHz = v;
            lowPassMix = x == 1.0f ? 0.0f : 1.0f; // so does the highest here
            applyBandLimits();
            break;
        case delayParameter:
            forEachChannel(
                [v](IRCabinetProcessor<float, 1>& channel)
                {
                    // At zero only parameter 2 is written, and parameter 0 keeps the last delay
                    // that was not zero.
                    channel.setDelayParameter(2, v != 0.0f ? 1.0f : 0.0f);
                    if (v != 0.0f)
                        channel.setDelayParameter(0, v);
                });
            break;
        case panningParameter:
            cabinet.setBalance(x);
            measurement.setBalance(x);
            break;
        case outputLevelParameter:
            forEachChannel([x](IRCabinetProcessor<float, 1>& channel) { channel.setOutputGain(x); });
            break;
        case phaseParameter:
            phaseInverted = x >= 0.5f;
            applyInputGain();
            break;
        case soloParameter:
            slotSolo = x >= 0.5f;
            applyStatus();
            break;
        case consolidateParameter:
        {
            const bool on = x >= 0.5f;
            // The measurement is made only on the change from off to on; a repeated "on" keeps the
            // frozen response. Settings changed meanwhile enter it when Consolidate is switched
            // off and on again.
            if (on && !consolidated.load(std::memory_order_relaxed))
                consolidate();
            // Stored after consolidate() has loaded the convolvers. The release pairs with the
            // acquire in the render methods, so a block that sees the flag set also sees the work
            // done before it.
            consolidated.store(on, std::memory_order_release);
            break;
        }
        default:
            break;
    }
}

// Sends a unit impulse through the measurement copy and loads the output, weighted in four ways,
// into the convolvers. The copy is reset before the run, so that no tail of earlier input gets
// into the measurement, and again after it.
void Talwer<float, 1, 1>::consolidate()
{
    // The idle copy carries every setting of the cabinet; its channel A answers for both channels.
    measurement.reset();
    std::vector<float> impulse = unitImpulse(maximumFrames);
    measured.assign(std::size_t(maximumFrames), 0.0f);
    // 20000 frames make 19 blocks of 1024 and a last one of 544, which the std::min keeps inside
    // the buffers.
    for (int done = 0; done < maximumFrames; done += measurementBlock)
        measurement.process(impulse.data() + done, measured.data() + done,
                            std::min(measurementBlock, maximumFrames - done));

    const float balance = cabinet.getBalance();
    // Entries 0 and 1 stay as measured, for the mono and unpanned paths; 2 and 3 get the balance
    // of the playing cabinet for renderStereo().
    std::array<std::vector<float>, 4> responses { measured, measured, measured, measured };
    for (std::size_t i = 0; i < measured.size(); ++i)
    {
        // A balance of 0.5 leaves both sides at factor 1; 0.75 gives 0.5 on the left and 1.5 on
        // the right.
        responses[2][i] = measured[i] * 2.0f * (1.0f - balance);
        responses[3][i] = measured[i] * 2.0f * balance;
    }

    for (std::size_t c = 0; c < consolidatedConvolvers.size(); ++c)
    {
        const auto& response = responses[c];
        // A balance at either end makes one panned response exactly zero: at 0 the right factor is
        // 0. Such a response is cleared and not loaded.
        const bool silent = std::all_of(response.begin(), response.end(), [](float s) { return s == 0.0f; });
        if (silent)
            consolidatedConvolvers[c].clearImpulseResponse();
        else
            consolidatedConvolvers[c].loadImpulseResponse(response.data(), int(response.size()),
                                                          IRCabinetProcessor<float, 1>::trimThreshold);
    }
    measurement.reset();
}

//==============================================================================
void Talwer<float, 1, 1>::onSampleRateChanged(float newRate)
{
    // Both cabinets take the new rate before the reload below gives them the converted response.
    cabinet.setSampleRate(newRate);
    measurement.setSampleRate(newRate);

    // Reload the file so that it is converted to the new rate.
    const String key = pathKeyPrefix + "0";
    const Variant path = getMetadata(key);
    (void)setMetadata(key, path);
}

void Talwer<float, 1, 1>::onMaximumBlockSizeChanged(int newSize)
{
    cabinet.setMaximumBlockSize(newSize);
    // Resized whether or not they are in use, so that they fit the block size when Consolidate is
    // switched on.
    for (auto& convolver : consolidatedConvolvers)
        convolver.setBlockSize(newSize);
}

void Talwer<float, 1, 1>::onReset()
{
    // Both paths are reset whatever the flag says, so that a later switch does not bring back an
    // old tail. The measurement copy is left out because consolidate() resets it itself.
    cabinet.reset();
    for (auto& convolver : consolidatedConvolvers)
        convolver.reset();
}

void Talwer<float, 1, 1>::renderMono(const float* in, float* out, int numSamples) noexcept
{
    // The flag is read once for the block, so a switch takes effect between blocks and not within
    // one.
    if (consolidated.load(std::memory_order_acquire))
        consolidatedConvolvers[0].process(in, out, numSamples);
    else
        cabinet.process(in, out, numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[i] *= monoGain;
}

void Talwer<float, 1, 1>::renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    if (consolidated.load(std::memory_order_acquire))
    {
        // The right side goes first: if the caller passes one buffer as both in and outL, the
        // input is overwritten only after the right side has read it.
        consolidatedConvolvers[1].process(in, outR, numSamples);
        consolidatedConvolvers[0].process(in, outL, numSamples);
    }
    else
    {
        cabinet.processMonoToStereo(in, outL, outR, numSamples);
    }
    for (int i = 0; i < numSamples; ++i)
    {
        outL[i] *= monoGain;
        outR[i] *= monoGain;
    }
}

void Talwer<float, 1, 1>::renderMonoToStereoAlternate(const float* in, float* outL, float* outR,
                                                      int numSamples) noexcept
{
    // With a mono input the alternate form is the same as the normal one; the two differ only for
    // stereo input.
    renderMonoToStereo(in, outL, outR, numSamples);
}

void Talwer<float, 1, 1>::renderStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                                int numSamples) noexcept
{
    if (consolidated.load(std::memory_order_acquire))
    {
        // Uses the responses without balance, unlike renderStereo(), which takes the weighted pair
        // 2 and 3.
        consolidatedConvolvers[0].process(inL, outL, numSamples);
        consolidatedConvolvers[1].process(inR, outR, numSamples);
    }
    else
    {
        cabinet.processStereoAlternate(inL, inR, outL, outR, numSamples);
    }
    for (int i = 0; i < numSamples; ++i)
    {
        outL[i] *= monoGain;
        outR[i] *= monoGain;
    }
}

void Talwer<float, 1, 1>::renderStereo(const float* inL, const float* inR, float* outL, float* outR,
                                       int numSamples) noexcept
{
    // The one dual cabinet serves both channels (A on the left, B on the right, weighted by the balance).
    if (consolidated.load(std::memory_order_acquire))
    {
        // The balance is already part of these two responses, so it must not be applied again
        // here.
        consolidatedConvolvers[2].process(inL, outL, numSamples);
        consolidatedConvolvers[3].process(inR, outR, numSamples);
    }
    else
    {
        cabinet.processStereo(inL, inR, outL, outR, numSamples);
    }
    for (int i = 0; i < numSamples; ++i)
    {
        outL[i] *= leftGain;
        outR[i] *= rightGain;
    }
}

} // namespace Ferrox
