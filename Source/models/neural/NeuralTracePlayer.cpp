/*
 * Plays audio through a neural model followed by a tone stack, volume, power amp, cabinet and
 * compensation convolver, or by a three-band EQ in stomp mode, and works out the compensation
 * response from recordings. Parameter and metadata changes reach two handlers, which set atomics
 * or call the stages, and the render calls read those atomics block by block. playerLock keeps
 * rendering apart from match() and from tone stack redesigns: the render calls try-lock it and
 * write zeros when they fail. match() stores its response as Base64 metadata, and the metadata
 * handler is what loads such text into the convolvers.
 */
#include "models/neural/NeuralTracePlayer.h"

#include "core/AudioFile.h"
#include "core/Base64.h"
#include "core/NeuralTraceModel.h"
#include "dsp/cabinet/BrevantIRConvolver.h"
#include "dsp/fft/FFTProcessor.h"
#include "dsp/fft/SpectrumAccumulator.h"
#include "dsp/fft/SpectrumMath.h"
#include "dsp/fft/WindowFunctions.h"
#include "dsp/resampling/AudioPlayerMono.h"
#include "models/neural/MatchingTransforms.h"
#include "models/neural/NeuralTraceDefaultStages.h"
#include "models/tonestacks/PotentiometerTaper.h"
#include "neural_tracer/identifiers/TracerIds.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace Ferrox
{

namespace
{
namespace Keys
{
const String& modelData = TracerIds::Player::NamModelData;
const String& traceType = TracerIds::Player::TraceType;
const String& tonestackModel = TracerIds::Player::TonestackModel;
const String& compensationSpectrum = TracerIds::Player::CompensationSpectrum;
const String& inputLevelScalingFactor = TracerIds::Player::InputLevelScalingFactor;
const String& processedSpectrum = TracerIds::Player::ProcessedTracerAudioFileSpectrum;
const String& previewRawTrace = TracerIds::Player::PreviewRawTrace;
const String& matchingStart = TracerIds::Player::CabMatchingAudioFileStartTime;
const String& matchingEnd = TracerIds::Player::CabMatchingAudioFileEndTime;
} // namespace Keys

// The band numbers double as offsets: onParameterValueChanged() gets them as index -
// bassParameter, and getStompFilter() multiplies them by two, so they must stay in step with the
// parameter order and the filter order in the constructor.
constexpr int bassBand = 0;
constexpr int middleBand = 1;
constexpr int trebleBand = 2;

// The stomp EQ's gain after its three bands.
constexpr double stompGain = 5.0;

// Room for the spectrum of matchingLength real samples: N samples give N/2 + 1 complex bins, so N
// + 2 values. For N = 2048 that is 1025 bins in 2050 doubles. The same buffers later hold the
// impulse response, which needs only the first N.
constexpr int spectrumLength = NeuralTracePlayer::matchingLength + 2;

// One factory serves all players made through the two-argument constructor. It is built on first
// use, which the language makes thread-safe for a local static.
DefaultStageFactory& defaultStages()
{
    static DefaultStageFactory factory; // stateless
    return factory;
}

// A value of another type reads as empty text, so the callers handle a wrong type like a missing
// entry instead of failing.
String textOf(const Variant& value)
{
    return value.isString() ? value.getStringReference() : String();
}

// Numbers stored as text are not parsed; they give the fallback, as does anything else that is
// neither int nor double.
double numberOf(const Variant& value, double fallback)
{
    if (value.isInt())
        return static_cast<double>(value.getInt());
    if (value.isDouble())
        return value.getDouble();
    return fallback;
}

// Accepts a number in place of a bool, with any non-zero value as true. Text falls through
// numberOf() to 0.0 and so reads as false, even the word "true".
bool flagOf(const Variant& value)
{
    if (value.isBool())
        return value.getBool();
    return numberOf(value, 0.0) != 0.0;
}

// The next multiple of blockSize above length: a whole extra block when length already is a multiple.
std::size_t roundedBufferLength(int length, int blockSize)
{
    // With blocks of 512, a length of 5000 gives 5000 + 512 - 392 = 5120, and 5120 gives 5632. The
    // matching loops process whole blocks, so the last one may run past the signal and needs this
    // zeroed room. blockSize must not be 0, because of the remainder.
    return static_cast<std::size_t>(length + blockSize - length % blockSize);
}

// Encodes the vector's memory as it stands, with no type or count beside it, so the reader must
// decode with the same T: float for the compensation response, double for the processed spectrum.
template <typename T>
String base64Of(const std::vector<T>& values)
{
    auto text = Base64::encode(values.data(), static_cast<std::int64_t>(values.size() * sizeof(T)));
    return text != nullptr ? String(text.get()) : String();
}

// Decodes Base64 text into whole values of T (trailing bytes ignored); false when the text is malformed.
template <typename T>
bool decodeValues(const String& text, std::vector<T>& values)
{
    std::int64_t numBytes = 0;
    const auto bytes = Base64::decode(text.toUTF8(), text.getNumBytes(), numBytes);
    if (bytes == nullptr)
        return false;
    // The division rounds down: 10 bytes read as float give 2 values, and the last 2 bytes are
    // dropped.
    values.resize(static_cast<std::size_t>(numBytes) / sizeof(T));
    // An empty vector may return a null data pointer, which memcpy must not be given even for a
    // size of 0.
    if (!values.empty())
        std::memcpy(values.data(), bytes.get(), values.size() * sizeof(T)); // little-endian, as written
    return true;
}

// True for an empty vector. NaN compares unequal to 0.0 and so counts as signal here, which is why
// data from outside also goes through allFinite().
bool allZero(const std::vector<double>& values) noexcept
{
    return std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
}

bool allFinite(const double* values, std::size_t count) noexcept
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}
} // namespace

//==============================================================================
NeuralTracePlayer::NeuralTracePlayer(const String& name, float sampleRate)
    : NeuralTracePlayer(name, sampleRate, defaultStages())
{
}

// The filters are listed as left and right for bass, then middle, then treble, the layout
// getStompFilter() computes its index from.
NeuralTracePlayer::NeuralTracePlayer(const String& name, float sampleRate, NeuralTraceStageFactory& stages)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 2, 2, sampleRate)
    , stompFilters { { VicanekFilter<double>(6, 200.0f, 0.707f, 0.0f, 0.0f, sampleRate),
                       VicanekFilter<double>(6, 200.0f, 0.707f, 0.0f, 0.0f, sampleRate),
                       VicanekFilter<double>(4, 700.0f, 0.707f, 0.0f, 0.0f, sampleRate),
                       VicanekFilter<double>(4, 700.0f, 0.707f, 0.0f, 0.0f, sampleRate),
                       VicanekFilter<double>(5, 1500.0f, 0.707f, 0.0f, 0.0f, sampleRate),
                       VicanekFilter<double>(5, 1500.0f, 0.707f, 0.0f, 0.0f, sampleRate) } }
{
    // The stages come first because the change handlers dereference them: a parameter or metadata
    // notification that arrived before buildStages() would meet empty lists and null pointers.
    buildStages(stages);
    // The stage starts out at its own default of 48000 Hz. A refused rate changes nothing there,
    // so the player is still constructed and the refusal is just printed.
    if (const auto result = modelStage.setHostRate(sampleRate); !result.ok)
        std::cout << "NeuralTracePlayer: " << result.message.toUTF8() << std::endl;
    registerParametersAndMetadata();
    notifyAll();
}

NeuralTracePlayer::~NeuralTracePlayer() = default;

void NeuralTracePlayer::buildStages(NeuralTraceStageFactory& stages)
{
    const float rate = getSampleRate();
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        // Each channel owns a stack for every slot, all alive at once. Choosing another tone stack
        // is then an atomic store of a slot number, with nothing allocated or freed while audio
        // runs.
        toneStacks[channel].reserve(NeuralTraceTonestackTable::numSlots);
        for (int slot = 0; slot < NeuralTraceTonestackTable::numSlots; ++slot)
            toneStacks[channel].push_back(stages.makeToneStage(slot, rate));
        powerAmps[channel].push_back(stages.makePowerAmp(rate));
        cabinets[channel] = stages.makeCabinet();
        compensation[channel] = std::make_unique<BrevantIRConvolver<float>>(matchingSampleRate, true);
        // The players stay at the matching rate, since onSampleRateChanged() leaves them out.
        // Recordings are therefore analysed on one frequency grid whatever rate the host uses.
        audioPlayers[channel] = std::make_unique<AudioPlayerMono<double>>(matchingSampleRate, false);
        // Though built in the channel loop, the two accumulators and the two players are not a
        // left and right pair: the matching code uses them as separate workspaces, for instance
        // index 0 for the raw spectrum and 1 for the processed one.
        accumulators[channel] = std::make_unique<SpectrumAccumulator>(matchingLength, matchingLength / 2, hannWindow);
    }
}

// The defaults are positions from 0 to 1, not values in the range's units. Gain at 0.5 within -1
// .. 1 stands at 0, which updateInputGain() turns into a factor of 10^0 = 1.
void NeuralTracePlayer::registerParametersAndMetadata()
{
    const ParameterRange unit { 0.0f, 1.0f };
    const ParameterRange toneDb { -18.0f, 18.0f };
    addParameter(statusParameter, "Status", 1.0f, unit);
    addParameter(gainParameter, "Gain", 0.5f, ParameterRange { -1.0f, 1.0f });
    addParameter(volumeParameter, "Volume", 0.5f, unit);
    addParameter(bassParameter, "TonestackBass", 0.5f, toneDb);
    addParameter(middleParameter, "TonestackMiddle", 0.5f, toneDb);
    addParameter(trebleParameter, "TonestackTreble", 0.5f, toneDb);
    addParameter(powerAmpResonanceParameter, "PowerampResonance", 0.5f, unit);
    addParameter(powerAmpPresenceParameter, "PowerampPresence", 0.5f, unit);
    addParameter(powerAmpLevelParameter, "PowerampLevel", 0.5f, unit);
    addParameter(cabMicXParameter, "CabMicXPosition", 0.5f, unit);
    addParameter(cabMicYParameter, "CabMicYPosition", 0.5f, unit);
    addParameter(cabMicZParameter, "CabMicZPosition", 0.0f, unit);
    addParameter(cabMicAngleParameter, "CabMicAngle", 0.0f, unit);
    addParameter(cabResonanceParameter, "CabResonance", 0.0f, unit);
    addParameter(cabHighPassParameter, "CabHPFFrequency", 0.0f, unit);
    addParameter(cabLowPassParameter, "CabLPFFrequency", 1.0f, unit);
    addParameter(gateThresholdParameter, "NamPlayerGateThreshold", 0.0f, ParameterRange { -92.0f, 0.0f });

    addMetadata(Keys::modelData, Variant(String("")));
    addMetadata(Keys::traceType, Variant(TracerIds::Player::AmpCab));
    addMetadata(Keys::tonestackModel, Variant("BognerUberschall"));
    addMetadata(Keys::compensationSpectrum, Variant(String("")));
    addMetadata(Keys::inputLevelScalingFactor, Variant(1.0));
    addMetadata(Keys::processedSpectrum, Variant(String("")));
    addMetadata(Keys::previewRawTrace, Variant(false));
    addMetadata(Keys::matchingStart, Variant(0.0));
    addMetadata(Keys::matchingEnd, Variant(0.0));
}

//==============================================================================
NeuralTraceToneStage& NeuralTracePlayer::getToneStack(int channel, int slot) noexcept
{
    // No bounds check: channel must be 0 or 1 and slot below numSlots.
    return *toneStacks[static_cast<std::size_t>(channel)][static_cast<std::size_t>(slot)];
}

NeuralTracePowerAmpStage& NeuralTracePlayer::getPowerAmp(int channel) noexcept
{
    return *powerAmps[static_cast<std::size_t>(channel)][0];
}

NeuralTraceCabinetStage& NeuralTracePlayer::getCabinet(int channel) noexcept
{
    return *cabinets[static_cast<std::size_t>(channel)];
}

BrevantIRConvolver<float>& NeuralTracePlayer::getCompensation(int channel) noexcept
{
    return *compensation[static_cast<std::size_t>(channel)];
}

VicanekFilter<double>& NeuralTracePlayer::getStompFilter(int band, int channel) noexcept
{
    // Two filters per band, left before right: treble (2) on the right channel (1) is 2 * 2 + 1 =
    // 5, the last of the six.
    return stompFilters[static_cast<std::size_t>(2 * band + channel)];
}

double NeuralTracePlayer::volumeLaw(double value) noexcept
{
    // Both renderToneSection() and matchTone() take the volume gain from here. Were they to use
    // different laws, a match would compensate for a level that is not the one being played.
    return linearTaperWithKnee(value, 0.5, 0.2);
}

float NeuralTracePlayer::getProcessingLatency() const noexcept
{
    // Counts the model stage alone: 0 while the host and model rates are equal, else its constant
    // resampling delay. The value can change for a while during a match, because matchCabinet()
    // runs the stage at the matching rate.
    return modelStage.getLatencySamples();
}

Result NeuralTracePlayer::getLastModelResult() const
{
    // Returns a copy made under the lock, since installModel() may be replacing the result on
    // another thread.
    const std::lock_guard<std::mutex> lock(modelResultLock);
    return lastModelResult;
}

//==============================================================================
void NeuralTracePlayer::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // The audio thread must not wait, so it tries the lock once. While match() or a component
    // change in setTonestackModel() holds it, the block is written as zeros.
    const std::unique_lock<std::mutex> lock(playerLock, std::try_to_lock);
    if (!lock.owns_lock() || silent.load(std::memory_order_relaxed))
    {
        std::fill(out, out + numSamples, 0.0);
        return;
    }
    // The exchange takes a reset left over by onReset() exactly once. It is done with the lock
    // held, so the stacks are not reset in the middle of a redesign.
    if (toneStacksResetPending.exchange(false, std::memory_order_relaxed))
        resetToneStacks();
    // The returned flag can be dropped: when the stage is being reconfigured it has already zeroed
    // the output, and the tone section then runs on silence, which lets its filters ring out.
    modelStage.process(0, in, out, numSamples);
    renderToneSection(0, out, numSamples);
}

// The left output is written before the right input is read, so outL must not overlap inR.
// Processing each channel in place is fine.
void NeuralTracePlayer::renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                                     int numSamples) noexcept
{
    const std::unique_lock<std::mutex> lock(playerLock, std::try_to_lock);
    if (!lock.owns_lock() || silent.load(std::memory_order_relaxed))
    {
        std::fill(outL, outL + numSamples, 0.0);
        std::fill(outR, outR + numSamples, 0.0);
        return;
    }
    if (toneStacksResetPending.exchange(false, std::memory_order_relaxed))
        resetToneStacks();
    // Left goes before right because the stage can reuse the left model's output for a right call
    // with the same samples. A mono signal on both channels then costs one model run; in the other
    // order the saving would be lost.
    modelStage.process(0, inL, outL, numSamples);
    modelStage.process(1, inR, outR, numSamples);
    renderToneSection(0, outL, numSamples);
    renderToneSection(1, outR, numSamples);
}

void NeuralTracePlayer::renderToneSection(int channel, double* samples, int numSamples) noexcept
{
    const auto scale = [samples, numSamples](double gain) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] *= gain;
    };
    // Read once per block, so all samples of a block get the same gain even if the knob moves
    // meanwhile.
    const double volumeGain = volumeLaw(volume.load(std::memory_order_relaxed));

    if (stompMode.load(std::memory_order_relaxed))
    {
        // In stomp mode the raw preview is handled here, before the EQ and volume. The other trace
        // types get it through toneSectionOn, which updateToneSection() clears during a preview.
        if (previewRawTrace.load(std::memory_order_relaxed))
            return;
        for (const int band : { bassBand, middleBand, trebleBand })
            getStompFilter(band, channel).process(samples, samples, numSamples);
        scale(stompGain * volumeGain);
        return;
    }

    // Off while no compensation response is stored or the raw trace is previewed; the model's
    // output then passes on unchanged, without volume.
    if (!toneSectionOn.load(std::memory_order_relaxed))
        return;

    const auto side = static_cast<std::size_t>(channel);
    toneStacks[side][static_cast<std::size_t>(toneStackSlot.load(std::memory_order_relaxed))]->process(samples,
                                                                                                       numSamples);
    // Volume must be applied once. A stack with its own volume control gets the knob through its
    // parameter bindings; for the others the gain is applied here, between stack and power amp,
    // the same place matchTone() applies it.
    if (!hasVolume.load(std::memory_order_relaxed))
        scale(volumeGain);
    if (powerAmpOn.load(std::memory_order_relaxed))
        powerAmps[side][static_cast<std::size_t>(powerAmpSlot.load(std::memory_order_relaxed))]->process(samples,
                                                                                                         numSamples);
    if (cabinetOn.load(std::memory_order_relaxed))
        cabinets[side]->process(samples, numSamples);
    // Comes last and works in place. The response was computed for the stages before it, so it
    // suits the tone stack, volume and amp settings that were in force at the time of the match.
    compensation[side]->process(samples, samples, numSamples);
}

//==============================================================================
void NeuralTracePlayer::onSampleRateChanged(float newRate)
{
    // The rate goes to every tone stack, not just the selected one, because a later switch changes
    // only the slot number and would otherwise bring in a stack tuned for the old rate.
    if (const auto result = modelStage.setHostRate(newRate); !result.ok)
        std::cout << "NeuralTracePlayer: " << result.message.toUTF8() << std::endl;
    for (auto& list : toneStacks)
        for (auto& stack : list)
            stack->setSampleRate(newRate);
    for (auto& filter : stompFilters)
        filter.setSampleRate(newRate);
    for (auto& list : powerAmps)
        for (auto& amp : list)
            amp->setSampleRate(newRate);
    for (auto& cabinet : cabinets)
        cabinet->setSampleRate(newRate);
    for (auto& convolver : compensation)
        convolver->setSampleRate(newRate);
}

void NeuralTracePlayer::onMaximumBlockSizeChanged(int newSize)
{
    if (const auto result = modelStage.setBlockSize(newSize); !result.ok)
        std::cout << "NeuralTracePlayer: " << result.message.toUTF8() << std::endl;
    for (int slot = 0; slot < NeuralTraceTonestackTable::numSlots; ++slot)
        for (auto& list : toneStacks)
            list[static_cast<std::size_t>(slot)]->setMaximumBlockSize(newSize);
    for (auto& list : powerAmps)
        for (auto& amp : list)
            amp->setMaximumBlockSize(newSize);
    for (auto& cabinet : cabinets)
        cabinet->setMaximumBlockSize(newSize);
    for (auto& convolver : compensation)
        convolver->setMaximumBlockSize(newSize);
    // Unlike the sample rate, the block size does reach the audio players.
    for (auto& player : audioPlayers)
        player->setMaximumBlockSize(newSize);
}

// Callers hold playerLock: the render calls and onReset() both take it before they come here.
void NeuralTracePlayer::resetToneStacks() noexcept
{
    for (int slot = 0; slot < NeuralTraceTonestackTable::numSlots; ++slot)
        for (auto& list : toneStacks)
            list[static_cast<std::size_t>(slot)]->reset();
}

void NeuralTracePlayer::onReset()
{
    modelStage.reset();
    // A reset lands the stacks' designs on their targets, which reads the component values a redesign writes
    // under the player's lock; while one runs, the stacks are reset at the next block that holds the lock.
    {
        const std::unique_lock<std::mutex> lock(playerLock, std::try_to_lock);
        if (lock.owns_lock())
            resetToneStacks();
        // Set when the lock was taken by someone else, so the next rendered block does the reset.
        // When the lock was obtained the flag is cleared instead, which also cancels an older
        // pending reset that has just been carried out.
        toneStacksResetPending.store(!lock.owns_lock(), std::memory_order_relaxed);
    }
    for (auto& filter : stompFilters)
        filter.reset();
    for (auto& list : powerAmps)
        for (auto& amp : list)
            amp->reset();
    for (auto& cabinet : cabinets)
        cabinet->reset();
    for (auto& convolver : compensation)
        convolver->reset();
    for (auto& player : audioPlayers)
        player->reset();
}

//==============================================================================
void NeuralTracePlayer::onParameterValueChanged(int index, float value)
{
    // value is the knob position from 0 to 1 and inUnits the same setting on the parameter's own
    // range. Stacks, amps and cabinets take the position; the stomp filters and the gate threshold
    // take decibels.
    const float inUnits = getParameterValueInUnits(index);
    switch (index)
    {
        case statusParameter:
            updateStatus();
            return;
        case gainParameter:
            updateInputGain();
            return;
        case volumeParameter:
        case bassParameter:
        case middleParameter:
        case trebleParameter:
            // Every slot is updated, selected or not, so a stack already holds the current knob
            // positions when it is switched in. The table decides which stack parameter a knob
            // drives, which may differ from slot to slot; a slot with no binding for the knob is
            // left alone.
            for (int slot = 0; slot < NeuralTraceTonestackTable::numSlots; ++slot)
                for (const auto& binding : NeuralTraceTonestackTable::bindingsForSlot(slot))
                    if (binding.playerKnob == index)
                        for (auto& list : toneStacks)
                            list[static_cast<std::size_t>(slot)]->setParameterTarget(binding.stackParameter, value);
            if (index == volumeParameter)
            {
                volume.store(value, std::memory_order_relaxed);
            }
            else
            {
                // Gives 0, 1 or 2 for bass, middle or treble, which needs those three parameters
                // to be numbered consecutively.
                const int band = index - bassParameter;
                for (int channel = 0; channel < 2; ++channel)
                    getStompFilter(band, channel).setGainDecibels(inUnits);
            }
            return;
        case powerAmpResonanceParameter:
        case powerAmpPresenceParameter:
        case powerAmpLevelParameter:
            // The offset from the resonance parameter, 0 to 2, is the amp's own parameter number,
            // so resonance, presence and level must keep the same order on both sides.
            for (auto& list : powerAmps)
                for (auto& amp : list)
                    amp->setParameter(index - powerAmpResonanceParameter, value);
            return;
        case cabMicXParameter:
            // The cabinet takes both coordinates in one call, so the one that did not change is
            // read back from its parameter.
            for (auto& cabinet : cabinets)
                cabinet->setMicrophoneXY(value, getParameterValue(cabMicYParameter));
            return;
        case cabMicYParameter:
            for (auto& cabinet : cabinets)
                cabinet->setMicrophoneXY(getParameterValue(cabMicXParameter), value);
            return;
        case cabMicZParameter:
            for (auto& cabinet : cabinets)
                cabinet->setEngineParameter(NeuralTraceCabinetStage::microphoneZ, value);
            return;
        case cabMicAngleParameter:
            for (auto& cabinet : cabinets)
                cabinet->setMix(value);
            return;
        case cabResonanceParameter:
        case cabHighPassParameter:
        case cabLowPassParameter:
            // Works by offset as well: the cabinet's engine parameters from resonance onwards must
            // follow the order resonance, high-pass, low-pass used here.
            for (auto& cabinet : cabinets)
                cabinet->setEngineParameter(NeuralTraceCabinetStage::resonance + index - cabResonanceParameter, value);
            return;
        case gateThresholdParameter:
            // The lowest knob position switches the gate off rather than gating at the bottom of
            // the range. The threshold is still passed on, and any position above 0 turns the gate
            // on.
            modelStage.setGateThresholdDb(inUnits);
            modelStage.setGateEnabled(value > 0.0f);
            return;
        default:
            return;
    }
}

void NeuralTracePlayer::updateStatus()
{
    // Active needs both the status parameter at 0.5 or more and an installed model. This therefore
    // has to run after a change of either, and onMetadataChanged() calls it once the model has
    // been swapped.
    const int wanted = getParameterValue(statusParameter) >= 0.5f && modelStage.hasModel() ? Active : Bypassed;
    // Written only on a change, so a model replaced by another leaves the audio thread's state untouched.
    if (getProcessingState() != wanted)
        setProcessingState(wanted);
}

void NeuralTracePlayer::updateInputGain()
{
    // The gain parameter is a power of ten, from 0.1 to 10 times over its range of -1 .. 1,
    // multiplied by the trace's level factor: a setting of 1 with a factor of 0.5 gives 10 * 0.5 =
    // 5.
    const double gain = std::pow(10.0, static_cast<double>(getParameterValueInUnits(gainParameter))) *
                        inputLevelScalingFactor.load(std::memory_order_relaxed);
    // The player keeps its own copy because matchCabinet() overrides the stage's gain with 1 and
    // has to restore it afterwards.
    inputGain.store(gain, std::memory_order_relaxed);
    modelStage.setInputGain(static_cast<float>(gain));
}

void NeuralTracePlayer::updateToneSection()
{
    // Looks at the stored metadata, not at the value a handler was given, so a new spectrum must
    // be stored before this runs.
    const bool hasCompensation = !textOf(getMetadata(Keys::compensationSpectrum)).isNullOrEmpty();
    toneSectionOn.store(hasCompensation && !previewRawTrace.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void NeuralTracePlayer::setTonestackModel(int modelIndex)
{
    hasVolume.store(true, std::memory_order_relaxed);
    if (!NeuralTraceTonestackTable::isValidModelIndex(modelIndex))
        return;

    const auto selection = NeuralTraceTonestackTable::selectionForModel(modelIndex);
    // A model maps to a slot and, for some, a component variant, so models can share one stack
    // circuit with different parts. A negative variant means there is nothing to redesign and the
    // lock is not needed.
    if (selection.componentVariant >= 0)
    {
        // A stack redesigns in place for a new component set; the audio thread skips the block meanwhile.
        const std::lock_guard<std::mutex> lock(playerLock);
        for (auto& list : toneStacks)
            list[static_cast<std::size_t>(selection.slot)]->setComponentVariant(selection.componentVariant);
    }
    // Published after the redesign, so a newly selected stack is not rendered before its
    // components are in place.
    toneStackSlot.store(selection.slot, std::memory_order_relaxed);
    hasVolume.store(selection.hasVolume, std::memory_order_relaxed);
    toneStackModel.store(modelIndex, std::memory_order_relaxed);
}

// Keys with no branch here, such as the matching start and end times and the processed spectrum,
// need no immediate action: the matching code reads them from the metadata when it runs.
void NeuralTracePlayer::onMetadataChanged(const String& key, const Variant& value)
{
    if (key == Keys::modelData)
    {
        // A value of the wrong type leaves the current model in place, whereas empty text is the
        // request to remove it.
        if (!value.isString())
            return;
        if (value.getStringReference().isNullOrEmpty())
            modelStage.removeModels();
        else
            installModel(value.getStringReference());
        updateStatus();
    }
    else if (key == Keys::traceType)
    {
        const auto type = textOf(value);
        // A type that matches none of the known names counts as an amp without a cabinet: the
        // power amp is on, the cabinet and stomp mode off.
        const bool stomp = type == TracerIds::Player::Stomp;
        stompMode.store(stomp, std::memory_order_relaxed);
        powerAmpOn.store(!stomp, std::memory_order_relaxed);
        cabinetOn.store(type == TracerIds::Player::AmpCab || type == TracerIds::Player::StompAmpCab,
                        std::memory_order_relaxed);
    }
    else if (key == Keys::tonestackModel)
    {
        setTonestackModel(NeuralTraceTonestackTable::modelIndexForName(textOf(value)));
    }
    else if (key == Keys::compensationSpectrum)
    {
        applyCompensation(value);
    }
    else if (key == Keys::inputLevelScalingFactor)
    {
        inputLevelScalingFactor.store(numberOf(value, 1.0), std::memory_order_relaxed);
        updateInputGain();
    }
    else if (key == Keys::previewRawTrace)
    {
        // Stored before the call, because updateToneSection() reads the flag back.
        previewRawTrace.store(flagOf(value), std::memory_order_relaxed);
        updateToneSection();
    }
}

namespace
{
// Throws on failure. A JSON syntax error is replaced by a short message fit for display, while
// exceptions from createNeuralTraceModel() pass through unchanged; both callers catch
// std::exception and turn it into a Result.
std::unique_ptr<NeuralTraceModel> buildModel(const String& modelJson)
{
    nlohmann::json json;
    try
    {
        json = nlohmann::json::parse(modelJson.toUTF8());
    }
    catch (const nlohmann::json::parse_error&)
    {
        throw std::runtime_error("Model data is not valid JSON");
    }
    return createNeuralTraceModel(json);
}
} // namespace

// Builds the complete model and throws it away, so the text is judged by the same code that
// installation uses. Empty text passes, as it stands for removal. The model's sample rate is not
// judged until installModels().
Result NeuralTracePlayer::checkModel(const String& modelJson)
{
    if (modelJson.isNullOrEmpty())
        return Result::success();
    try
    {
        (void)buildModel(modelJson);
        return Result::success();
    }
    catch (const std::exception& e)
    {
        return Result::failure(String(e.what()));
    }
}

void NeuralTracePlayer::installModel(const String& modelJson)
{
    // Both models are built and prepared here, off the audio thread; the stage only swaps them in. The
    // channels share one set of weights.
    Result result = Result::success();
    try
    {
        auto left = buildModel(modelJson);
        auto right = left->createTwin(); // same weights, its own histories
        // Twin and rate are both taken while left still owns the model; after the move in the next
        // call left is null. Any failure up to or in that call leaves the previous models
        // installed.
        const double rate = left->getSampleRate();
        result = modelStage.installModels(std::move(left), std::move(right), rate);
    }
    catch (const std::exception& e)
    {
        result = Result::failure(String(e.what()));
    }

    if (!result.ok)
        std::cout << "Caught exception \"" << result.message.toUTF8() << "\"\n";
    const std::lock_guard<std::mutex> lock(modelResultLock);
    lastModelResult = result;
}

// The decoded text is a row of floats: the sample rate first, then the impulse response. Three
// floats thus mean a rate and two samples, and fewer than two leave no response at all.
Result NeuralTracePlayer::checkCompensationSpectrum(const String& text)
{
    if (text.isNullOrEmpty())
        return Result::success();
    std::vector<float> values;
    if (!decodeValues(text, values))
        return Result::failure(String("the compensation spectrum is not Base64"));
    if (values.size() < 2)
        return Result::failure(String("the compensation spectrum holds no sample after its rate"));
    // A longer IR is refused for its length; its count must not wrap around as an int.
    const auto length = static_cast<int>(
        std::min(values.size() - 1, static_cast<std::size_t>(BrevantIRConvolver<float>::maximumLength) + 1));
    return BrevantIRConvolver<float>::checkImpulseResponse(length, values[0]);
}

void NeuralTracePlayer::applyCompensation(const Variant& value)
{
    const auto text = textOf(value);
    // A trace other than a stomp is muted until it has a compensation response; a stomp trace does
    // not use the convolvers and so plays without one. The trace type is taken from the metadata
    // as it stands at this moment.
    silent.store(text.isNullOrEmpty() && textOf(getMetadata(Keys::traceType)) != TracerIds::Player::Stomp,
                 std::memory_order_relaxed);
    updateToneSection();

    if (text.isNullOrEmpty())
    {
        // Back to the identity response the convolvers start with, at the rate they were built at: at the
        // running rate it would play otherwise after a rate change than before one.
        const float unitImpulse = 1.0f;
        for (auto& convolver : compensation)
            convolver->loadImpulseResponse(&unitImpulse, 1, matchingSampleRate);
        return;
    }

    // On refused text the convolvers keep the response they already had.
    if (const auto check = checkCompensationSpectrum(text); !check.ok)
    {
        std::cout << "NeuralTracePlayer: the compensation spectrum is not a valid impulse response: "
                  << check.message.toUTF8() << "\n";
        return;
    }
    std::vector<float> values;
    (void)decodeValues(text, values);
    // Skips the leading rate, which is passed as the last argument instead. Both channels get the
    // same response, since match() measures one channel.
    for (auto& convolver : compensation)
        convolver->loadImpulseResponse(values.data() + 1, static_cast<int>(values.size() - 1), values[0]);
}

//==============================================================================
std::int64_t NeuralTracePlayer::getMatchingSamplesHeld() const noexcept
{
    // Adds up sample counts, not bytes: what the file reader holds over all its channels, the
    // converted samples and the length in play.
    std::int64_t held = 0;
    for (const auto& player : audioPlayers)
        held += static_cast<std::int64_t>(player->getReader().getNumSamples()) * player->getReader().getNumChannels() +
                player->getNumConvertedSamples() + player->getLengthSamples();
    return held;
}

int NeuralTracePlayer::getMatchingBlockSize() const noexcept
{
    // Before a maximum block size has been set this falls back to the model stage's, 512 by
    // default. The result must be above 0, because the matching loops advance by it and
    // roundedBufferLength() divides by it.
    return getMaximumBlockSize() > 0 ? getMaximumBlockSize() : modelStage.getBlockSize();
}

namespace
{
struct Recording
{
    int rangeLength = 0;
};

// Opens a recording to learn its rate and length, then loads it into the player between two fractions of
// its duration. False when the file cannot be opened.
bool loadRecording(AudioPlayerMono<double>& player, const String& path, double startFraction, double endFraction,
                   Recording& recording)
{
    // The file is opened separately first because the player must be given a length before it
    // loads. 96000 samples at 48000 Hz give 2000 ms. The test for a rate of 0 guards that
    // division.
    AudioFile reader;
    if (path.isNullOrEmpty() || reader.open(path.toUTF8(), 0, 0, false) != AudioFile::success ||
        reader.getSampleRate() == 0)
        return false;

    player.setLengthMs(static_cast<float>(reader.getNumSamples()) * 1000.0f /
                       static_cast<float>(reader.getSampleRate()));
    static_cast<void>(player.loadFile(path.toUTF8())); // just opened above
    player.advancePlayPosition(0);
    // Measured from what the player holds, at the player's rate, so the fractions refer to the
    // audio that will be rendered: for 4 s, fractions 0.25 and 0.75 select 1000 ms to 3000 ms.
    const double durationMs = player.getLengthSamples() * 1000.0 / static_cast<double>(player.getSampleRate());
    player.setStartMs(durationMs * startFraction);
    player.setEndMs(durationMs * endFraction);
    // Both ends belong to the range, hence the extra one: samples 0 to 47999 are 48000 samples.
    recording.rangeLength = player.getEndSamples() - player.getStartSamples() + 1;
    return true;
}

// The reset puts the player back to its start, so repeated calls deliver the same samples;
// matchTone() relies on this to fill its two buffers.
void readRange(AudioPlayerMono<double>& player, double* destination, int rangeLength)
{
    player.reset();
    player.render(destination, rangeLength);
}

// The message spells the minimum out as a number, while the callers test matchingLength, so the
// two have to be changed together.
Result tooShort(const char* what)
{
    return Result::failure(String("Audio file for ") + String(what) + String(" is shorter than 2048 samples"));
}
} // namespace

Result NeuralTracePlayer::match(const String& toneMatchingPath, const String& processedPath,
                                const String& unprocessedPath)
{
    std::cout << "NeuralTracePlayer::match started..." << std::endl;
    // Silent first, so the audio thread stops entering the chain; a block already inside finishes before
    // the lock is taken.
    setState(Silent, true);
    // Held until match() returns. A std::mutex cannot be locked twice by one thread, so nothing
    // called below may take playerLock: the compensation branch of onMetadataChanged() does not,
    // whereas setTonestackModel() can and would deadlock.
    const std::lock_guard<std::mutex> lock(playerLock);

    const auto n = static_cast<std::size_t>(matchingLength);
    std::vector<double> toneIr(static_cast<std::size_t>(spectrumLength), 0.0);
    std::vector<double> compensationIr;

    // The steps sit in a lambda so that each early return still leads to the unloading of the
    // recordings and the change of state below.
    const auto run = [&]() -> Result
    {
        if (auto result = matchTone(toneMatchingPath, toneIr); !result.ok)
            return result;
        // Without a processed recording, matchCabinet() falls back on the spectrum an earlier
        // match left in the metadata.
        if (!processedPath.isNullOrEmpty())
            if (auto result = captureProcessedSpectrum(processedPath); !result.ok)
                return result;

        // With no cabinet in the chain the tone response is the whole compensation, cut to its
        // first n samples; the buffer's two extra values belong to the spectrum form.
        if (!isCabinetOn())
        {
            compensationIr.assign(toneIr.begin(), toneIr.begin() + static_cast<std::ptrdiff_t>(n));
            return Result::success();
        }

        std::vector<double> cabinetIr(static_cast<std::size_t>(spectrumLength), 0.0);
        if (auto result = matchCabinet(unprocessedPath, cabinetIr); !result.ok)
            return result;

        // The full linear convolution of the two responses, made minimum-phase again at twice the length.
        std::vector<double> combined(2 * n + 2, 0.0);
        // Two responses of n samples convolve to 2n - 1, so 4095 for n = 2048, which fits the
        // transform of 2n without wrapping around. The two further values in the buffer make room
        // for the last complex bin.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                combined[i + j] += cabinetIr[i] * toneIr[j];
        FFTProcessor fft(2 * n);
        fft.forward(combined.data());
        // Only the magnitude is kept; the phase is built anew from it by makeMinimumPhase().
        packedToMagnitude(combined.data(), 2 * matchingLength);
        std::vector<double> minimumPhase(2 * n + 2, 0.0);
        makeMinimumPhase(minimumPhase.data(), combined.data(), 2 * matchingLength, 96.0);
        fft.inverse(combined.data(), minimumPhase.data());
        // A minimum-phase response has its energy gathered as early as possible, so cutting 2n
        // samples down to n loses little.
        compensationIr.assign(combined.begin(), combined.begin() + static_cast<std::ptrdiff_t>(n));
        return Result::success();
    };

    auto result = run();
    // Each recording is read again by the next match: kept, the two (about 190 s each, read, converted and
    // in play) would hold hundreds of MB for as long as the player lives.
    for (auto& player : audioPlayers)
        player->unload();
    // Checked before storing, so NaN or infinity from the divisions above cannot reach the
    // convolvers or be saved with the metadata.
    if (result.ok && !allFinite(compensationIr.data(), compensationIr.size()))
        result = Result::failure(String("Matching produced an invalid compensation response"));

    if (result.ok)
    {
        // The layout checkCompensationSpectrum() expects: the rate in front, then the n samples,
        // all as float.
        std::vector<float> packed(n + 1);
        packed[0] = matchingSampleRate;
        for (std::size_t i = 0; i < n; ++i)
            packed[i + 1] = static_cast<float>(compensationIr[i]);
        result = setMetadata(Keys::compensationSpectrum, Variant(base64Of(packed)));
    }

    // Reached after a failure too; otherwise the Silent state set at the top would outlast the
    // match.
    setState(Active, true);
    if (result.ok)
        std::cout << "...NeuralTracePlayer::match finished!" << std::endl;
    return result;
}

// Finds the response that undoes the tone stack, volume and power amp at their present settings.
// The recording's spectrum is divided by the spectrum of the same recording after those stages:
// where they halve a frequency, the result is 1 / 0.5 = 2.
Result NeuralTracePlayer::matchTone(const String& path, std::vector<double>& toneIr)
{
    auto& player = *audioPlayers[0];
    Recording recording;
    if (!loadRecording(player, path, 0.0, 1.0, recording))
    {
        std::cout << "FILE CAN'T LOAD" << std::endl;
        return Result::failure(String("Can't load audio file for tone stack matching"));
    }
    const int range = recording.rangeLength;
    if (range < matchingLength)
        return tooShort("tone stack matching");

    const int blockSize = getMatchingBlockSize();
    // The stages first run through matchingLeadIn zeros, so they can settle before the recording
    // begins. The analysis below starts after the lead-in and leaves that stretch out.
    const int processedLength = matchingLeadIn + range;
    std::vector<double> processing(roundedBufferLength(processedLength, blockSize), 0.0);
    std::vector<double> raw(roundedBufferLength(range, blockSize), 0.0);
    readRange(player, processing.data() + matchingLeadIn, range);
    readRange(player, raw.data(), range);

    std::vector<double> rawSpectrum(static_cast<std::size_t>(spectrumLength), 0.0);
    accumulators[0]->reset();
    accumulators[0]->add(raw.data(), range);
    accumulators[0]->getResult(rawSpectrum.data());
    // Tested before the stages are moved to another rate, so this return has nothing to restore.
    if (allZero(rawSpectrum))
    {
        player.reset();
        return Result::failure(String("Audio file for tone stack matching is silent"));
    }

    // These are the live left-channel stages, not copies. Using them here relies on match()
    // holding playerLock, which keeps the render calls out.
    auto& stack = *toneStacks[0][static_cast<std::size_t>(getToneStackSlot())];
    auto& amp = *powerAmps[0][static_cast<std::size_t>(powerAmpSlot.load(std::memory_order_relaxed))];
    stack.setSampleRate(matchingSampleRate);
    amp.setSampleRate(matchingSampleRate);
    const double volumeGain = volumeLaw(volume.load(std::memory_order_relaxed));
    // The last step may pass processedLength; the buffer was rounded up so that a full block still
    // fits. Order and conditions mirror renderToneSection() up to the power amp, and the cabinet
    // is left to matchCabinet().
    for (int start = 0; start < processedLength; start += blockSize)
    {
        double* block = processing.data() + start;
        stack.process(block, blockSize);
        if (!stackHasVolume())
            for (int i = 0; i < blockSize; ++i)
                block[i] *= volumeGain;
        if (isPowerAmpOn())
            amp.process(block, blockSize);
    }
    // Back to the host rate before the first return that can follow, so a failed match does not
    // leave the playing chain tuned for the matching rate.
    stack.setSampleRate(getSampleRate());
    amp.setSampleRate(getSampleRate());

    std::vector<double> processedSpectrum(static_cast<std::size_t>(spectrumLength), 0.0);
    accumulators[1]->reset();
    accumulators[1]->add(processing.data() + matchingLeadIn, range);
    accumulators[1]->getResult(processedSpectrum.data());

    // The second argument is the divisor, so bins where the processed signal is silent have no
    // quotient. A single one rejects the match, because the response would be undefined there.
    const int undefinedBins =
        complexDivide(toneIr.data(), processedSpectrum.data(), rawSpectrum.data(), matchingLength);
    player.reset();
    if (undefinedBins > 0)
        return Result::failure(String("Tone stack matching: the processed signal is silent at some frequencies"));
    spectrumToImpulseResponse(toneIr.data(), matchingLength, 120.0);
    return Result::success();
}

// Stores the spectrum of the processed recording as metadata, as doubles with the analysis rate in
// front. A later match can then reuse it without the recording.
Result NeuralTracePlayer::captureProcessedSpectrum(const String& path)
{
    auto& player = *audioPlayers[1];
    Recording recording;
    if (!loadRecording(player, path, numberOf(getMetadata(Keys::matchingStart), 0.0),
                       numberOf(getMetadata(Keys::matchingEnd), 0.0), recording))
    {
        std::cout << "processedTracerAudioFile CAN'T LOAD" << std::endl;
        return Result::failure(String("Can't load audio file for matching"));
    }
    const int range = recording.rangeLength;
    if (range < matchingLength)
        return tooShort("matching");

    std::vector<double> samples(roundedBufferLength(range, getMatchingBlockSize()), 0.0);
    readRange(player, samples.data(), range);
    std::vector<double> values(static_cast<std::size_t>(spectrumLength) + 1, 0.0);
    values[0] = matchingSampleRate;
    accumulators[0]->reset();
    accumulators[0]->add(samples.data(), range);
    accumulators[0]->getResult(values.data() + 1);
    player.reset();
    // The search starts after the first value, which is the rate and not zero, so it would hide a
    // silent recording.
    if (std::all_of(values.begin() + 1, values.end(), [](double v) { return v == 0.0; }))
        return Result::failure(String("Audio file for matching is silent"));

    return setMetadata(Keys::processedSpectrum, Variant(base64Of(values)));
}

// Finds the response that turns the trace's present sound into the recorded one: the stored
// spectrum is the target, and it is divided by the spectrum of the unprocessed recording after the
// model and the cabinet.
Result NeuralTracePlayer::matchCabinet(const String& path, std::vector<double>& cabinetIr)
{
    const auto stored = textOf(getMetadata(Keys::processedSpectrum));
    if (stored.isNullOrEmpty())
        return Result::failure(String("Data for cabinet matching does not exist"));
    std::vector<double> decoded;
    // The size must be exact: one rate plus a full spectrum, 2051 doubles for a matching length of
    // 2048. Text made with another length is refused, as its bins would stand for other
    // frequencies.
    if (!decodeValues(stored, decoded) || decoded.size() != static_cast<std::size_t>(spectrumLength) + 1)
        return Result::failure(String("Incompatible data size for cabinet matching"));

    auto& player = *audioPlayers[0];
    Recording recording;
    if (!loadRecording(player, path, numberOf(getMetadata(Keys::matchingStart), 0.0),
                       numberOf(getMetadata(Keys::matchingEnd), 0.0), recording))
    {
        std::cout << "unprocessedTracerAudioFile CAN'T LOAD" << std::endl;
        return Result::failure(String("Can't load audio file for cabinet matching"));
    }
    const int range = recording.rangeLength;
    if (range < matchingLength)
        return tooShort("cabinet matching");

    const int blockSize = getMatchingBlockSize();
    const int processedLength = matchingLeadIn + range;
    std::vector<double> processing(roundedBufferLength(processedLength, blockSize), 0.0);
    readRange(player, processing.data() + matchingLeadIn, range);

    // The model and the cabinet at the rate of the stored spectrum's analysis, at unit gain and ungated.
    auto& cabinet = *cabinets[0];
    // Only the gate switch needs saving. The gain is restored from the player's own copy and the
    // threshold is not touched.
    const bool keptGate = modelStage.isGateEnabled();
    static_cast<void>(modelStage.setHostRate(matchingSampleRate));
    cabinet.setSampleRate(matchingSampleRate);
    modelStage.setInputGain(1.0f);
    modelStage.setGateEnabled(false);
    for (int start = 0; start < processedLength; start += blockSize)
    {
        double* block = processing.data() + start;
        // Waits for a swap to finish where process() would return zeros; a silent block in the
        // middle would distort the measured spectrum.
        modelStage.processWaiting(0, block, block, blockSize);
        cabinet.process(block, blockSize);
    }
    // Gain, gate and rates are restored before the checks below, so their early returns leave the
    // chain as it was for playback.
    modelStage.setInputGain(static_cast<float>(getInputGain()));
    modelStage.setGateEnabled(keptGate);
    static_cast<void>(modelStage.setHostRate(getSampleRate()));
    cabinet.setSampleRate(getSampleRate());

    std::vector<double> current(static_cast<std::size_t>(spectrumLength), 0.0);
    accumulators[1]->reset();
    accumulators[1]->add(processing.data() + matchingLeadIn, range);
    accumulators[1]->getResult(current.data());

    std::vector<double> target(decoded.begin() + 1, decoded.end());
    // An exact comparison works because captureProcessedSpectrum() writes this same constant and
    // float converts to double without loss. A spectrum stored at another rate, say 44100, has its
    // bins at other frequencies and is first moved to the present grid.
    if (decoded[0] != static_cast<double>(matchingSampleRate))
    {
        std::cout << "Resampling required... (from " << decoded[0] << " to " << matchingSampleRate << ")" << std::endl;
        std::vector<double> regridded(target.size(), 0.0);
        resampleSpectrum(regridded.data(), matchingSampleRate, target.data(), static_cast<float>(decoded[0]),
                         matchingLength);
        target = std::move(regridded);
    }
    else
    {
        std::cout << "No resampling required - copying metadata..." << std::endl;
    }

    player.reset();
    // The target comes from stored bytes, which can decode to NaN or infinity, and allZero() alone
    // would let those through.
    if (allZero(target) || !allFinite(target.data(), target.size()))
        return Result::failure(String("Data for cabinet matching is silent or invalid"));
    if (complexDivide(cabinetIr.data(), current.data(), target.data(), matchingLength) > 0)
        return Result::failure(String("Cabinet matching: the model's signal is silent at some frequencies"));
    spectrumToImpulseResponse(cabinetIr.data(), matchingLength, 120.0);
    return Result::success();
}

} // namespace Ferrox
