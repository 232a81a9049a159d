/*
 * Transposes mono audio by running one of three vocoders or a filter bank, or by copying the
 * input. Changes arrive in two steps: the hooks store parameter values and the algorithm choice in
 * shared state, and applyPendingChanges() later turns them into a ratio and a routine.
 * renderMono() does this first in each block, so a block runs with one routine and one ratio
 * throughout. Vocoders are created under a lock by the thread that chooses them and handed over
 * through atomic pointers. The order matters: the pointer is published first, then the algorithm,
 * then the changed flag.
 */
#include "effects/pitch/Transposer.h"

#include "effects/EffectParameterTables.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
using effects::linear;

constexpr float onThreshold = 0.5f;
constexpr float shifterRatio = 0.5f;
constexpr int shifterBands = 196;
constexpr int shifterStages = 4;
constexpr float shifterMinimumWidthHz = 37.0f;
constexpr int initialHolderSize = 512;

struct VocoderSizes
{
    int frame, hop, padding;
};
// Indexed by quality, which is also the Routine value 0 to 2; there is no entry for the filter
// bank. The first two hop by an eighth of the frame, the largest by a quarter.
constexpr VocoderSizes vocoderSizes[] = { { 1024, 128, 4 }, { 2048, 256, 4 }, { 4096, 1024, 1 } };

// The position of a name in algorithmNames, which must stay in the order of the Routine values
// because the result is used as one. Gives -1 for a value that is not a string or matches no name.
int algorithmIndex(const Variant& value)
{
    if (!value.isString())
        return -1;
    const String text = value.toString();
    for (int i = 0; i < int(Transposer::algorithmNames.size()); ++i)
        if (text == String(Transposer::algorithmNames[std::size_t(i)]))
            return i;
    return -1;
}
} // namespace

Transposer::Transposer(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 1, 1, sampleRate)
    , shifter(shifterRatio, shifterBands, shifterStages, shifterMinimumWidthHz, sampleRate)
    , holder(initialHolderSize)
    , vocoderRate(sampleRate)
{
    addParameter(statusParameter, "Status", 1.0f, linear(0.0f, 1.0f));
    addParameter(shiftParameter, "Shift", 0.5f, linear(-12.0f, 12.0f));
    addParameter(semitoneModeParameter, "Semitone Mode", 1.0f, linear(0.0f, 1.0f));
    addMetadata(algorithmKey, Variant(algorithmNames[filterBank]));

    notifyAll();
    applyPendingChanges();
}

Transposer::~Transposer() = default;

// Returns without building for the filter bank, whose index 3 lies past the vocoder array, and for
// a quality that is already built.
void Transposer::buildVocoder(int quality)
{
    if (quality < 0 || quality >= int(vocoders.size()))
        return;
    const std::scoped_lock lock(buildLock);
    auto& vocoder = vocoders[std::size_t(quality)];
    if (vocoder != nullptr)
        return;
    const auto& sizes = vocoderSizes[quality];
    vocoder = std::make_unique<PhaseLockedVocoder>(sizes.frame, sizes.hop, sizes.padding,
                                                   vocoderRate.load(std::memory_order_relaxed));
    // Release order makes the finished object visible to a thread that loads this pointer with
    // acquire.
    playable[std::size_t(quality)].store(vocoder.get(), std::memory_order_release);
}

void Transposer::rebuildVocoders(float sampleRate)
{
    const std::scoped_lock lock(buildLock);
    if (sampleRate == vocoderRate.load(std::memory_order_relaxed))
        return;
    // Stored even when no vocoder exists yet, since buildVocoder() and the latency both read the
    // rate from here.
    vocoderRate.store(sampleRate, std::memory_order_relaxed);
    for (std::size_t q = 0; q < vocoders.size(); ++q)
    {
        if (vocoders[q] == nullptr)
            continue;
        const auto& sizes = vocoderSizes[q];
        vocoders[q] = std::make_unique<PhaseLockedVocoder>(sizes.frame, sizes.hop, sizes.padding, sampleRate);
        playable[q].store(vocoders[q].get(), std::memory_order_release);
    }
}

double Transposer::semitonesFor(float shift, bool semitoneMode) noexcept
{
    if (semitoneMode)
    {
        const int k = std::clamp(static_cast<int>(std::floor(25.0f * shift)), 0, 24);
        return double(k - 12);
    }
    return double(linear(-12.0f, 12.0f).fromNormalised(shift));
}

// Any string passes for the algorithm key, even an unknown name; onMetadataChanged() decides
// whether it selects something.
Result Transposer::validateMetadata(const String& key, const Variant& value)
{
    if (key == String(algorithmKey) && value.isString())
        return Result::success();
    return Result::failure("KO");
}

void Transposer::onMetadataChanged(const String& key, const Variant& value)
{
    if (key != String(algorithmKey))
        return;
    // An unknown name keeps the algorithm in use.
    const int index = algorithmIndex(value);
    if (index >= 0)
    {
        // Built before the choice is published, so the audio thread finds it whenever it sees the choice.
        buildVocoder(index);
        algorithm.store(index, std::memory_order_release);
    }
    algorithmChanged.store(true, std::memory_order_release);
}

void Transposer::onParameterValueChanged(int index, float value)
{
    if (index >= 0 && index < numParameters)
        pending.post(index, value);
}

void Transposer::applyPendingChanges() noexcept
{
    // The flag is cleared before chooseRoutine() reads the algorithm, so a choice made in between
    // raises it again and is picked up by the next call.
    bool changed = algorithmChanged.exchange(false, std::memory_order_acquire);
    pending.applyPending(
        [this, &changed](int index, float value)
        {
            applyParameter(index, value);
            changed = true;
        });
    // Chosen once, after all pending values are in, because the routine depends on status, shift
    // and mode together.
    if (changed)
        chooseRoutine();
}

// Shift and semitone mode both lead to a full recalculation, as the ratio depends on the pair: 12
// semitones give 2.0, -12 give 0.5. The filter bank is kept at this ratio even while a vocoder
// plays; the vocoders get theirs in renderMono().
void Transposer::applyParameter(int index, float x) noexcept
{
    applied[std::size_t(index)] = x;
    if (index == statusParameter)
        return;

    const double semitones = semitonesFor(applied[shiftParameter], applied[semitoneModeParameter] >= onThreshold);
    ratio = std::pow(2.0, semitones / 12.0);
    shifter.setRatio(float(ratio));
}

void Transposer::chooseRoutine() noexcept
{
    const bool semitoneMode = applied[semitoneModeParameter] >= onThreshold;
    // In semitone mode a whole zone of the knob, from 0.48 up to just below 0.52, counts as no
    // shift; in continuous mode only exactly 0.5 does.
    const bool noShift =
        semitoneMode ? semitonesFor(applied[shiftParameter], true) == 0.0 : applied[shiftParameter] == 0.5f;
    routine =
        applied[statusParameter] >= onThreshold && !noShift ? algorithm.load(std::memory_order_acquire) : passThrough;
}

float Transposer::getProcessingLatency() const noexcept
{
    const int index = algorithm.load(std::memory_order_relaxed);
    // The comparison also guards the table, which has entries only below filterBank.
    return index < filterBank ? float(PhaseLockedVocoder::latencyFor(vocoderSizes[index].frame,
                                                                     vocoderRate.load(std::memory_order_relaxed)))
                              : 0.0f;
}

void Transposer::onSampleRateChanged(float newRate)
{
    rebuildVocoders(newRate);
    shifter.setSampleRate(newRate);
}

void Transposer::onMaximumBlockSizeChanged(int newSize)
{
    shifter.setMaximumBlockSize(newSize);
    if (newSize > holder.getCapacity())
        holder.setSize(newSize);
}

void Transposer::onReset()
{
    // Every vocoder built so far is cleared, not just the chosen one, so that none brings old
    // audio back when it is selected again.
    for (auto& vocoder : playable)
        if (auto* built = vocoder.load(std::memory_order_acquire))
            built->reset();
    shifter.reset();
}

void Transposer::renderMono(const double* in, double* out, int numSamples) noexcept
{
    applyPendingChanges();
    switch (routine)
    {
        case lowQualityVocoder:
        case mediumQualityVocoder:
        case highQualityVocoder:
        {
            // The routine came from a choice whose vocoder was published before it (chooseRoutine()).
            PhaseLockedVocoder& vocoder = *playable[std::size_t(routine)].load(std::memory_order_acquire);
            vocoder.setRatio(ratio);
            vocoder.processBlock(in, out, numSamples);
            break;
        }
        case filterBank:
            runFilterBank(in, out, numSamples);
            break;
        default:
            if (in != out)
                std::copy_n(in, numSamples, out);
            break;
    }
}

// The shifter works in single precision, so the block passes through the two float buffers in
// pieces: with a capacity of 512, 1200 samples run as 512, 512 and 176. Each piece is copied in
// before its output is written, so in and out may be the same buffer.
void Transposer::runFilterBank(const double* in, double* out, int numSamples) noexcept
{
    float* input = holder.getBuffer(0);
    float* output = holder.getBuffer(1);
    // At least 1, so that the loop always advances.
    const int piece = std::max(1, holder.getCapacity());
    for (int at = 0; at < numSamples; at += piece)
    {
        const int n = std::min(piece, numSamples - at);
        std::transform(in + at, in + at + n, input, [](double x) { return static_cast<float>(x); });
        shifter.process(input, output, n);
        std::transform(output, output + n, out + at, [](float x) { return static_cast<double>(x); });
    }
}

} // namespace Ferrox
