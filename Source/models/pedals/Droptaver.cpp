/*
 * Shifts mono audio down in pitch and mixes the result with the input. The parameter handler
 * leaves shift, mode and levels in atomics, and the block loop loads the ratio and the levels once
 * at its start. An algorithm, sample-rate or block-size change goes through one rebuild routine,
 * which configures a fresh vocoder and then publishes it for the audio thread to acquire. The
 * constructor has to fill the reader's slot first, because rendering and reset dereference it
 * without a null check.
 */
#include "models/pedals/Droptaver.h"

#include "framework/ParameterRange.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
constexpr float onThreshold = 0.5f;
constexpr int initialDryBufferSize = 512;

// Row i belongs to algorithmNames[i], since the lookup returns the row at the matching name's
// index; reordering one table means reordering the other.
constexpr Droptaver::VocoderSettings vocoderSettings[] = { { 1024, 128, 4 }, { 2048, 256, 4 }, { 4096, 1024, 1 } };

ParameterRange linearRange(float start, float end) noexcept
{
    ParameterRange range;
    range.start = start;
    range.end = end;
    return range;
}
} // namespace

Droptaver::Droptaver(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 1, 1, sampleRate)
    , dryBuffer(initialDryBufferSize)
{
    vocoders.getReadable() = std::make_unique<PhaseLockedVocoder>(
        vocoderSettings[0].frameLength, vocoderSettings[0].hop, vocoderSettings[0].paddingFactor, sampleRate);
    numBuilds = 1;

    addParameter(statusParameter, "Status", 1.0f, linearRange(0.0f, 1.0f));
    addParameter(shiftParameter, "Shift", 1.0f, linearRange(-12.0f, 0.0f));
    addParameter(semitoneModeParameter, "Semitone Mode", 1.0f, linearRange(0.0f, 1.0f));
    addParameter(dryParameter, "Dry", 0.0f, linearRange(0.0f, 1.0f));
    addParameter(wetParameter, "Wet", 1.0f, linearRange(0.0f, 1.0f));
    addMetadata(algorithmKey, Variant(algorithmNames[0]));

    notifyAll();
}

Droptaver::~Droptaver() = default;

//==============================================================================
Droptaver::VocoderSettings Droptaver::settingsForAlgorithm(const String& algorithm) noexcept
{
    for (std::size_t i = 0; i < algorithmNames.size(); ++i)
        if (algorithm == String(algorithmNames[i]))
            return vocoderSettings[i];
    return vocoderSettings[0];
}

double Droptaver::semitonesFor(float shift, float semitoneMode) noexcept
{
    // Truncation makes the steps: a shift of 0.5 gives (int)6.5 = 6 and so -6 semitones, 0.9 gives
    // 11 and so -1, and 0.95 already gives 12 and so 0.
    if (semitoneMode >= onThreshold)
    {
        // Thirteen equal steps over the knob; its very end (k = 13) is the last step, no shift.
        const int k = static_cast<int>(shift * 13.0f);
        return double(std::min(k, 12) - 12);
    }
    return double(-12.0f + 12.0f * shift);
}

double Droptaver::pitchRatioFor(double semitones) noexcept
{
    return double(std::pow(2.0f, static_cast<float>(semitones) / 12.0f));
}

//==============================================================================
Result Droptaver::validateMetadata(const String& key, const Variant& value)
{
    // Any text is accepted, even an unknown algorithm name, which then builds with the first
    // settings row; another key, or a value that isn't text, is refused.
    if (key == String(algorithmKey) && value.isString())
        return Result::success();
    return Result::failure("KO");
}

void Droptaver::onMetadataChanged(const String&, const Variant&)
{
    rebuildVocoder();
}

void Droptaver::onParameterValueChanged(int index, float value)
{
    switch (index)
    {
        case statusParameter:
            setProcessingState(value >= onThreshold ? Active : Bypassed);
            break;
        case shiftParameter:
            // Stored before the ratio is recomputed, because updatePitchRatio reads both stored
            // values back; a mode change thus reuses the last shift, and the other way round.
            shiftValue.store(value, std::memory_order_relaxed);
            updatePitchRatio();
            break;
        case semitoneModeParameter:
            semitoneModeValue.store(value, std::memory_order_relaxed);
            updatePitchRatio();
            break;
        case dryParameter:
            dryLevel.store(double(value), std::memory_order_relaxed);
            break;
        case wetParameter:
            wetLevel.store(double(value), std::memory_order_relaxed);
            break;
        default:
            break;
    }
}

void Droptaver::updatePitchRatio() noexcept
{
    const double semitones =
        semitonesFor(shiftValue.load(std::memory_order_relaxed), semitoneModeValue.load(std::memory_order_relaxed));
    pitchRatio.store(pitchRatioFor(semitones), std::memory_order_relaxed);
}

void Droptaver::onSampleRateChanged(float)
{
    rebuildVocoder();
}

void Droptaver::onMaximumBlockSizeChanged(int newSize)
{
    // The dry copy only grows. The vocoder is rebuilt even when the buffer already fits, since its
    // maximum block size is set at build time.
    if (newSize > dryBuffer.getSize())
        dryBuffer.setSize(newSize);
    rebuildVocoder();
}

void Droptaver::rebuildVocoder()
{
    // Held from reading the algorithm to the bookkeeping, so two builders can't fill the same
    // writer's slot at once.
    const std::lock_guard<std::mutex> lock(buildLock);

    const Variant& algorithm = getMetadata(algorithmKey);
    const VocoderSettings settings = settingsForAlgorithm(algorithm.isString() ? algorithm.toString() : String());

    auto built =
        std::make_unique<PhaseLockedVocoder>(settings.frameLength, settings.hop, settings.paddingFactor, getSampleRate());
    built->setMaximumBlockSize(getMaximumBlockSize());
    built->setRatio(pitchRatio.load(std::memory_order_relaxed));

    // The writer's slot is never the one the audio thread plays, so filling it needs no lock, and the slot the
    // publication hands back (an unread vocoder, or one the audio thread retired) is the builder's to free.
    vocoders.getWritable() = std::move(built);
    vocoders.publish();
    vocoders.getWritable().reset();
    builtSettings = settings;
    ++numBuilds;
}

void Droptaver::onReset()
{
    // Clears the vocoder in the reader's slot; one still waiting to be acquired is left as it was
    // built.
    vocoders.getReadable()->reset();
}

//==============================================================================
void Droptaver::renderMono(const double* in, double* out, int numSamples) noexcept
{
    PhaseLockedVocoder& vocoder = *vocoders.acquire();
    // Set on each block, because a vocoder carries the ratio from its build and the shift may have
    // moved since.
    vocoder.setRatio(pitchRatio.load(std::memory_order_relaxed));
    const double dry = dryLevel.load(std::memory_order_relaxed);
    const double wet = wetLevel.load(std::memory_order_relaxed);

    // The dry copy is taken first because out may be in; a block longer than the copy goes in pieces.
    double* dryCopy = dryBuffer.getBuffer(0);
    // The lower bound of 1 keeps the loop advancing. With a copy of 512 samples, a block of 1200
    // runs as 512, 512 and 176.
    const int piece = std::max(1, dryBuffer.getSize());
    for (int at = 0; at < numSamples; at += piece)
    {
        const int n = std::min(piece, numSamples - at);
        std::copy(in + at, in + at + n, dryCopy);
        vocoder.processBlock(dryCopy, out + at, n);
        for (int i = 0; i < n; ++i)
            out[at + i] = wet * out[at + i] + dry * dryCopy[i];
    }
}

} // namespace Ferrox
