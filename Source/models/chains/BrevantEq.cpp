/*
 * Turns normalised parameter values into filter designs and an output gain, then runs mono samples
 * through six filter sections in series. A setting is converted to hertz, decibels or Q when it
 * arrives and is stored in one atomic per band and field, while a change counter tells the audio
 * thread that something is waiting. The next block, reset or rate change compares the stored
 * values with the present design of each band and redesigns those that differ. The status
 * parameter bypasses this hand-over and switches the processing state directly.
 */
#include "models/chains/BrevantEq.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace Ferrox
{

namespace
{
// Equal to the start value of PendingBand::q, so the bands without a Q parameter compare equal in
// applyPendingSettings() and keep this Q.
constexpr float sqrtHalf = 0.70710677f;

struct BandDesign
{
    int type;
    float builtFrequencyHz;
};

// Construction designs; the parameter defaults replace the frequencies before the first block.
constexpr BandDesign bandDesigns[BrevantEq::numBands] {
    { 1, 10.0f }, { 6, 40.0f }, { 3, 200.0f }, { 3, 1000.0f }, { 5, 4000.0f }, { 0, 22000.0f },
};

enum class Field
{
    frequency,
    q,
    gain
};

struct ParameterTarget
{
    int band;
    Field field;
};

// Parameters 1 .. 12 in index order.
constexpr ParameterTarget parameterTargets[] {
    { BrevantEq::highPassBand, Field::frequency },
    { BrevantEq::lowShelfBand, Field::frequency },
    { BrevantEq::lowShelfBand, Field::gain },
    { BrevantEq::peak1Band, Field::frequency },
    { BrevantEq::peak1Band, Field::gain },
    { BrevantEq::peak1Band, Field::q },
    { BrevantEq::peak2Band, Field::frequency },
    { BrevantEq::peak2Band, Field::gain },
    { BrevantEq::peak2Band, Field::q },
    { BrevantEq::highShelfBand, Field::frequency },
    { BrevantEq::highShelfBand, Field::gain },
    { BrevantEq::lowPassBand, Field::frequency },
};

constexpr int statusParameter = 0;
constexpr int levelParameter = 13;
} // namespace

BrevantEq::BrevantEq(const String& name, float initialSampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 1, 1, initialSampleRate)
    , bands(numBands, initialSampleRate)
{
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[b];
        band.setType(bandDesigns[b].type);
        band.setQ(sqrtHalf);
        band.setGainDecibels(0.0f);
        band.setFrequency(bandDesigns[b].builtFrequencyHz);
        pending[static_cast<std::size_t>(b)].frequencyHz.store(bandDesigns[b].builtFrequencyHz);
    }

    const ParameterRange gainRange { -18.0f, 18.0f };
    const ParameterRange qRange { 0.1f, 5.0f };
    // Defaults are normalised positions in a linear range: 0.5 of -18 .. 18 is 0 dB, 0.5 of 0.1 ..
    // 5 is a Q of 2.55, and 0.5 of 40 .. 4000 is 2020 Hz.
    addParameter(statusParameter, "Status", 1.0f, ParameterRange { 0.0f, 1.0f });
    addParameter(1, "HPF Freq", 0.0f, ParameterRange { 10.0f, 400.0f });
    addParameter(2, "LSF Freq", 0.0f, ParameterRange { 40.0f, 1000.0f });
    addParameter(3, "LSF Gain", 0.5f, gainRange);
    addParameter(4, "Peak 1 Freq", 0.5f, ParameterRange { 40.0f, 4000.0f });
    addParameter(5, "Peak 1 Gain", 0.5f, gainRange);
    addParameter(6, "Peak 1 Q", 0.5f, qRange);
    addParameter(7, "Peak 2 Freq", 0.5f, ParameterRange { 1000.0f, 22000.0f });
    addParameter(8, "Peak 2 Gain", 0.5f, gainRange);
    addParameter(9, "Peak 2 Q", 0.5f, qRange);
    addParameter(10, "HSF Freq", 1.0f, ParameterRange { 800.0f, 22000.0f });
    addParameter(11, "HSF Gain", 0.5f, gainRange);
    addParameter(12, "LPF Freq", 1.0f, ParameterRange { 2000.0f, 22000.0f });
    addParameter(levelParameter, "Level", 0.5f, gainRange);

    // The order counts: the notifications fill the pending slots from the defaults, and the call
    // after them designs the bands from those slots.
    notifyAll();
    applyPendingSettings();
}

BrevantEq::~BrevantEq() = default;

const VicanekFilter<double>& BrevantEq::getBand(int band) const noexcept
{
    return bands[band >= 0 && band < numBands ? band : 0];
}

void BrevantEq::onParameterValueChanged(int index, float value)
{
    if (index == statusParameter)
    {
        setProcessingState(value >= 0.5f ? Active : Bypassed);
        return;
    }

    if (index < 1 || index > levelParameter)
        return;

    const float inUnits = getParameterValueInUnits(index);

    if (index == levelParameter)
    {
        // 0 dB gives a factor of 1, +18 dB about 7.94 and -18 dB about 0.126.
        pendingLevel.store(static_cast<double>(std::pow(10.0f, inUnits / 20.0f)), std::memory_order_relaxed);
    }
    else
    {
        // The table starts at parameter 1, hence the shift: index 5 reads row 4, the gain of the
        // first peak.
        const auto& target = parameterTargets[index - 1];
        auto& slot = pending[static_cast<std::size_t>(target.band)];
        auto& field = target.field == Field::frequency ? slot.frequencyHz
                      : target.field == Field::q       ? slot.q
                                                       : slot.gainDb;
        field.store(inUnits, std::memory_order_relaxed);
    }

    // The release pairs with the acquire in applyPendingSettings(): whoever sees the new count
    // also sees the value stored before it.
    pendingChanges.fetch_add(1, std::memory_order_release);
}

void BrevantEq::applyPendingSettings() noexcept
{
    const auto changes = pendingChanges.load(std::memory_order_acquire);

    if (changes == appliedChanges)
        return;

    // Noted before the slots are read. A setting that arrives during the loop raises the counter
    // past this number, so the next call runs the loop again and no change is lost.
    appliedChanges = changes;

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[b];
        const auto& slot = pending[static_cast<std::size_t>(b)];
        const float frequencyHz = slot.frequencyHz.load(std::memory_order_relaxed);
        const float q = slot.q.load(std::memory_order_relaxed);
        const float gainDb = slot.gainDb.load(std::memory_order_relaxed);
        // The band reports its gain as a linear factor, so the decibels are converted before the
        // comparison; -6 dB becomes about 0.501.
        const float gain = std::pow(10.0f, 0.05f * gainDb);

        if (frequencyHz == band.getFrequency() && q == band.getQ() && gain == band.getGain())
            continue;

        // The setters redesign each time; one design per changed band is enough.
        if (gain != band.getGain())
            band.setGainDecibels(gainDb);

        if (q != band.getQ())
            band.setQ(q);

        if (frequencyHz != band.getFrequency())
            band.setFrequency(frequencyHz);
    }

    outputLevel = pendingLevel.load(std::memory_order_relaxed);
}

void BrevantEq::onSampleRateChanged(float newRate)
{
    // Waiting settings go in first, so the bands enter the new rate with their current
    // frequencies.
    applyPendingSettings();

    for (auto& band : bands)
        band.setSampleRate(newRate);
}

void BrevantEq::onReset()
{
    applyPendingSettings();

    for (auto& band : bands)
        band.reset();
}

void BrevantEq::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const BrevantEq&>(other);
    for (int b = 0; b < numBands; ++b)
        bands[b].copyStateFrom(source.bands[b]);
}

void BrevantEq::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    applyPendingSettings();

    VicanekFilter<double>::processCascade(bands.begin(), bands.size(), in, out, numSamples);

    // The level is constant within a block; a new one takes effect in a step at the next block's
    // first sample.
    for (int i = 0; i < numSamples; ++i)
        out[i] *= outputLevel;
}

} // namespace Ferrox
