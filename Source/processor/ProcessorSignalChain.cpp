/*
 * Runs audio blocks in place through a fixed chain of effects and meters what enters and leaves.
 * process() picks one of three paths from the routing and the output count; each path runs the
 * input stage, then the effects or the preview player, then the output stage. The flag from
 * guardNonFinite() travels back up through the output stage and the path, so that the caller knows
 * to reset the chain. Meter levels and the raw input peak are handed to other threads through
 * relaxed atomics, while the preview player is guarded by a mutex that the audio path only tries.
 */
#include "processor/ProcessorSignalChain.h"

#include "neural_tracer/identifiers/TracerIds.h"

#include <algorithm>
#include <cmath>

namespace
{
using Ferrox::Variant;
namespace Chain = Ferrox::TracerIds::Chain;

Ferrox::ParameterRange linearRange(float start, float end)
{
    return { start, end, Ferrox::ParameterRange::Linear, 0.0f, 0.0f, true, true };
}

// Serves the filter cutoffs of the ping-pong delays and the post reverb. The two pre reverbs use
// linearRange() for the same cutoffs, so one position within the range means a different frequency
// there.
Ferrox::ParameterRange curvedRange(float start, float end)
{
    return { start, end, Ferrox::ParameterRange::SlowStart, 9.0f, 0.0f, true, true };
}

/** The space reverb's engine settings in units, by parameter index. */
constexpr std::pair<int, float> spaceReverbSettings[] = {
    { Ferrox::SpaceReverbV1::earlyReflectionsParameter, 0.075f },
    { Ferrox::SpaceReverbV1::bandwidthParameter, 0.214f },
    { 7, 0.938f },
    { 8, 0.84f },
    { 9, 0.88f },
    { 10, 0.5f },
    { 11, 0.3f },
    { 12, 0.64f },
    { 13, 0.6f },
    { 14, 0.4f },
    { 15, 0.973f },
    { 16, 0.953f },
    { 17, 0.3f },
    { 18, 0.3f },
    { Ferrox::SpaceReverbV1::outputNodesParameter, 0.0f },
};
} // namespace

// Effects that run on separate channels exist as a left and a right object with the same name and
// rate, while the post-amp delays and reverb are single objects that carry both channels. Members
// are built in the order the header declares them, so keep this list in that order.
ProcessorSignalChain::ProcessorSignalChain()
    : tuner("Guitar Tuner", chainSampleRate)
    , transposerLeft("Transposer", chainSampleRate)
    , transposerRight("Transposer", chainSampleRate)
    , noiseGateLeft("Noise Gate", chainSampleRate)
    , noiseGateRight("Noise Gate", chainSampleRate)
    , tracer("Brevant Tracer", chainSampleRate)
    , pingPongDelayPreLeft("Filtered Ping Pong Delay", 0.01, 1000.0, chainSampleRate)
    , pingPongDelayPreRight("Filtered Ping Pong Delay", 0.01, 1000.0, chainSampleRate)
    , pingPongDelayPost("Filtered Ping Pong Delay", 0.01, 1000.0, chainSampleRate)
    , multimodeDelayPreLeft("Ferrox Multimode Delay", chainSampleRate)
    , multimodeDelayPreRight("Ferrox Multimode Delay", chainSampleRate)
    , multimodeDelayPost("Ferrox Multimode Delay", chainSampleRate)
    , reverbPreLeft("Multi Reverb", chainSampleRate)
    , reverbPreRight("Multi Reverb", chainSampleRate)
    , reverbPost("Multi Reverb", chainSampleRate)
    , spaceReverb("Space Reverb V1", chainSampleRate)
    , doubler("Guitar Doubler", chainSampleRate)
    , chorusLeft("Chorus", chainSampleRate)
    , chorusRight("Chorus", chainSampleRate)
    , multimodeChorus("Ferrox Multimode Chorus", chainSampleRate)
    , flangerLeft("Flanger", chainSampleRate)
    , flangerRight("Flanger", chainSampleRate)
    , phaserLeft("Phaser", chainSampleRate)
    , phaserRight("Phaser", chainSampleRate)
    , tremoloLeft("Tremolo", chainSampleRate)
    , tremoloRight("Tremolo", chainSampleRate)
    , multimodeTremolo("Ferrox Multimode Tremolo", chainSampleRate)
    , previewPlayer("Neural Tracer Preview Player", chainSampleRate)
    , inputMeterLeft(1.0f, chainSampleRate)
    , inputMeterRight(1.0f, chainSampleRate)
    , outputMeterLeft(1.0f, chainSampleRate)
    , outputMeterRight(1.0f, chainSampleRate)
{
}

void ProcessorSignalChain::configure()
{
    using Gate = Ferrox::NoiseGate;
    // Each gate handles one channel, so both need identical settings or the two sides would open
    // differently. A range is set before its value because a value in units is placed within the
    // range in force.
    for (auto* gate : { &noiseGateLeft, &noiseGateRight })
    {
        gate->setParameterRange(Gate::thresholdParameter, linearRange(-90.0f, 0.0f));
        gate->setParameterValue(Gate::thresholdParameter, 0.0f);
        gate->setParameterRange(Gate::attackParameter, linearRange(0.01f, 50.0f));
        gate->setParameterValueInUnits(Gate::attackParameter, 5.0f);
        gate->setParameterRange(Gate::decayParameter, linearRange(1.0f, 200.0f));
        gate->setParameterValueInUnits(Gate::decayParameter, 10.0f);
        // Comes last, since it captures the values as they stand at this moment.
        gate->storeCurrentAsDefaults();
    }

    for (auto* delay : { &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost })
    {
        delay->setModulationRangeMs(0.2);
        delay->setParameterRange(PingPongDelay::delayTimeParameter, linearRange(1.0f, 2000.0f));
        delay->setParameterRange(PingPongDelay::hpfFrequencyParameter, curvedRange(20.0f, 1000.0f));
        delay->setParameterRange(PingPongDelay::lpfFrequencyParameter, curvedRange(1000.0f, 22050.0f));
        // The default and the current value are set separately, so the delay both starts at status
        // 0 and has 0 as its default.
        delay->setParameterDefaultValue(PingPongDelay::statusParameter, 0.0f);
        delay->setParameterValue(PingPongDelay::statusParameter, 0.0f);
        delay->setParameterValue(PingPongDelay::modulationTypeParameter, 0.1f);
        delay->storeCurrentAsDefaults();
    }

    using Reverb = Ferrox::MultiReverb;
    for (auto* reverb : { &reverbPreLeft, &reverbPreRight })
    {
        reverb->setParameterRange(Reverb::hpfFrequencyParameter, linearRange(20.0f, 1000.0f));
        reverb->setParameterRange(Reverb::lpfFrequencyParameter, linearRange(1000.0f, 22050.0f));
    }
    reverbPost.setParameterRange(Reverb::hpfFrequencyParameter, curvedRange(20.0f, 1000.0f));
    reverbPost.setParameterRange(Reverb::lpfFrequencyParameter, curvedRange(1000.0f, 22050.0f));

    for (auto* reverb : { &reverbPreLeft, &reverbPreRight, &reverbPost })
    {
        // The int() casts turn the enum names into plain indices, so that the list holds pairs of
        // int and float and the other braces convert to the same type.
        for (const auto& [index, value] : { std::pair { int(Reverb::statusParameter), 0.0f },
                                            { int(Reverb::preDelayParameter), 0.0f },
                                            { int(Reverb::timeParameter), 0.2f },
                                            { int(Reverb::algorithmParameter), 0.0f } })
        {
            reverb->setParameterDefaultValue(index, value);
            reverb->setParameterValue(index, value);
        }
        reverb->storeCurrentAsDefaults();
    }

    // No range is set here, so these values in units rely on the reverb's own ranges. The table
    // mixes named and numeric indices, and a change to the reverb's parameter order has to be
    // carried over to it.
    for (const auto& [index, value] : spaceReverbSettings)
        spaceReverb.setParameterValueInUnits(index, value);
    spaceReverb.storeCurrentAsDefaults();

    for (auto* meter : { &inputMeterLeft, &inputMeterRight, &outputMeterLeft, &outputMeterRight })
        meter->setTimeMs(200.0f);

    (void)tracer.setMetadata(Chain::NeuralTracerInputLevelScalingFactor, Variant(0.5));
    (void)previewPlayer.setMetadata(Ferrox::TracerIds::Player::InputLevelScalingFactor, Variant(0.5));
}

// The chain's audio elements in the order they are reset and re-rated.
std::array<Ferrox::AudioProcessor*, ProcessorSignalChain::numElements> ProcessorSignalChain::elements() noexcept
{
    // Holds exactly numElements entries. The array would accept a shorter list and fill the rest
    // with null, which the loops over it dereference unchecked, so change the count and this list
    // together. The meters and the preview player are not in it, and callers handle them
    // separately.
    return { &tuner,
             &transposerLeft,
             &transposerRight,
             &noiseGateLeft,
             &noiseGateRight,
             &tracer,
             &pingPongDelayPreLeft,
             &pingPongDelayPreRight,
             &pingPongDelayPost,
             &multimodeDelayPreLeft,
             &multimodeDelayPreRight,
             &multimodeDelayPost,
             &reverbPreLeft,
             &reverbPreRight,
             &reverbPost,
             &spaceReverb,
             &chorusLeft,
             &chorusRight,
             &multimodeChorus,
             &flangerLeft,
             &flangerRight,
             &phaserLeft,
             &phaserRight,
             &tremoloLeft,
             &tremoloRight,
             &multimodeTremolo,
             &doubler };
}

void ProcessorSignalChain::prepareSampleRate(float newRate)
{
    for (auto* element : elements())
        element->setSampleRate(newRate);
    for (auto* meter : { &inputMeterLeft, &inputMeterRight, &outputMeterLeft, &outputMeterRight })
        meter->setSampleRate(newRate);
    previewPlayer.setSampleRate(newRate);
}

void ProcessorSignalChain::prepareBlockSize(int newSize)
{
    for (auto* element : elements())
        element->setMaximumBlockSize(newSize);
    previewPlayer.setMaximumBlockSize(newSize);
}

void ProcessorSignalChain::reset() noexcept
{
    // The raw peak belongs to no element, so it is cleared by itself.
    clearInputPeak();
    for (auto* element : elements())
    {
        // Ends a running fade first, so that the reset does not leave the element part-way through
        // a change of state.
        element->finishTransition();
        element->reset();
    }
    for (auto* meter : { &inputMeterLeft, &inputMeterRight, &outputMeterLeft, &outputMeterRight })
        meter->reset();
    // Without this the editor would keep reading the levels from before the reset until the next
    // publish.
    publishLevels();
    previewPlayer.finishTransition();
    previewPlayer.reset();
}

void ProcessorSignalChain::publishLevels() noexcept
{
    // This order is the index map that getInputLevel() and getOutputLevel() rely on: 0 and 1 are
    // input left and right, 2 and 3 output left and right.
    const float levels[] = { inputMeterLeft.getState(), inputMeterRight.getState(), outputMeterLeft.getState(),
                             outputMeterRight.getState() };
    // Each level is stored independently, so a reader may see a new left level beside an old right
    // one. That is acceptable for a display, and relaxed order is enough because no other data
    // depends on these values.
    for (size_t i = 0; i < publishedLevels.size(); ++i)
        publishedLevels[i].store(levels[i], std::memory_order_relaxed);
}

float ProcessorSignalChain::getInputLevel(int channel) const noexcept
{
    // Channel 0 reads the left level and any other number the right, so an unexpected channel
    // cannot index outside the array.
    return publishedLevels[channel == 0 ? 0 : 1].load(std::memory_order_relaxed);
}

float ProcessorSignalChain::getOutputLevel(int channel) const noexcept
{
    return publishedLevels[channel == 0 ? 2 : 3].load(std::memory_order_relaxed);
}

void ProcessorSignalChain::resetDelays() noexcept
{
    // Counts calls, not delays: two calls add 2, although twelve single resets took place.
    numDelayResets.fetch_add(1, std::memory_order_relaxed);
    // The list names its base type because ping-pong and multimode delays are different classes,
    // and a bare braced list of their pointers would have no common type to deduce.
    for (Ferrox::AudioComponent* delay : std::initializer_list<Ferrox::AudioComponent*> {
             &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost, &multimodeDelayPreLeft,
             &multimodeDelayPreRight, &multimodeDelayPost })
        delay->reset();
}

void ProcessorSignalChain::resetReverbs() noexcept
{
    numReverbResets.fetch_add(1, std::memory_order_relaxed);
    for (auto* reverb : { &reverbPreLeft, &reverbPreRight, &reverbPost })
        reverb->reset();
}

void ProcessorSignalChain::resetAfterLoad() noexcept
{
    // Unlike reset(), this leaves fades alone by not calling finishTransition(), and it does not
    // touch the tuner, the space reverb, the meters or the preview player.
    for (Ferrox::AudioComponent* element : std::initializer_list<Ferrox::AudioComponent*> {
             &transposerLeft, &transposerRight, &noiseGateLeft, &noiseGateRight, &tracer })
        element->reset();
    // The delays and reverbs come through the pending resets (kept when the tails spill over).
    for (Ferrox::AudioComponent* element : std::initializer_list<Ferrox::AudioComponent*> {
             &chorusLeft, &chorusRight, &multimodeChorus, &flangerLeft, &flangerRight, &phaserLeft, &phaserRight,
             &tremoloLeft, &tremoloRight, &multimodeTremolo, &doubler })
        element->reset();
}

void ProcessorSignalChain::setTempo(float bpm) noexcept
{
    // Effects added to the chain that follow the tempo must be listed here, as the tempo is not
    // passed on through elements().
    for (Ferrox::AudioProcessor* element : std::initializer_list<Ferrox::AudioProcessor*> {
             &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost, &multimodeDelayPreLeft,
             &multimodeDelayPreRight, &multimodeDelayPost, &tremoloLeft, &tremoloRight, &multimodeTremolo })
        element->setTempo(bpm);
}

//==============================================================================
bool ProcessorSignalChain::process(juce::AudioBuffer<float>& buffer, const Block& block) noexcept
{
    // The test for more than one output protects the stereo paths, which write to channel 1. With
    // one output, even stereo routing falls through to the mono path without a copy; with two
    // outputs and mono routing, the mono path runs and its result is copied to the right.
    if (block.outputs > 1 && block.routing == monoToStereoRouting)
        return runMonoToStereoPath(buffer, block);
    if (block.outputs > 1 && block.routing == stereoRouting)
        return runStereoPath(buffer, block);
    return runMonoPath(buffer, block, block.outputs == 2);
}

void ProcessorSignalChain::runInputStage(float* left, float* right, int n, float inputGain) noexcept
{
    // Measured before the gain, so the peak shows what the host delivered: a sample of 0.5 with a
    // gain of 2 gives a raw peak of 0.5, while the meter is fed 1.0.
    trackInputPeak(left, n);
    juce::FloatVectorOperations::multiply(left, inputGain, n);
    if (right != nullptr)
        juce::FloatVectorOperations::multiply(right, inputGain, n);
    // Metered ahead of the tuner, transposers and gates, so a closed gate does not hide the
    // incoming level.
    inputMeterLeft.feedAbs(left, n);
    if (right != nullptr)
        inputMeterRight.feedAbs(right, n);
    else
        inputMeterRight.reset();

    // The right-hand transposer and gate do not run for a mono input and keep their earlier state
    // meanwhile.
    if (right == nullptr)
    {
        tuner.process(left, left, n);
        transposerLeft.process(left, left, n);
        noiseGateLeft.process(left, left, n);
        return;
    }
    // One tuner takes both channels in a single call, while the transposers and gates are separate
    // objects for each side.
    tuner.processStereo(left, right, left, right, n);
    transposerLeft.process(left, left, n);
    transposerRight.process(right, right, n);
    noiseGateLeft.process(left, left, n);
    noiseGateRight.process(right, right, n);
}

bool ProcessorSignalChain::runOutputStage(float* left, float* right, int n, float outputGain) noexcept
{
    juce::FloatVectorOperations::multiply(left, outputGain, n);
    if (right != nullptr)
        juce::FloatVectorOperations::multiply(right, outputGain, n);
    // Metered after the gain but before the guard and the ceiling, so the reading can exceed what
    // leaves the chain: a sample of 20 is fed as 20, although the output stays at or below about
    // 15.85. A non-finite sample reaches the meter too, and the reset the caller then makes clears
    // it.
    outputMeterLeft.feedAbs(left, n);
    if (right != nullptr)
        outputMeterRight.feedAbs(right, n);
    else
        outputMeterRight.setState(outputMeterLeft.getState());

    // Both results are computed before they are combined. Joining the two calls directly with ||
    // would skip the right channel whenever the left one reported, leaving its bad samples in
    // place.
    const bool leftReported = guardNonFinite(left, n);
    const bool rightReported = right != nullptr && guardNonFinite(right, n);
    // Must follow the guard: tanh would turn an infinity into the finite ceiling value, and the
    // fault would go unreported.
    limitOutput(left, n);
    if (right != nullptr)
        limitOutput(right, n);
    return leftReported || rightReported;
}

bool ProcessorSignalChain::runMonoOutput(juce::AudioBuffer<float>& buffer, int n, float outputGain,
                                         bool copyToRight) noexcept
{
    // The copy comes after the whole output stage, so the right channel receives samples that
    // already have gain, guard and ceiling applied, and neither is processed twice.
    const bool reported = runOutputStage(buffer.getWritePointer(0), nullptr, n, outputGain);
    if (copyToRight)
        buffer.copyFrom(1, 0, buffer, 0, 0, n);
    return reported;
}

bool ProcessorSignalChain::runMonoPath(juce::AudioBuffer<float>& buffer, const Block& block, bool copyToRight) noexcept
{
    const int n = block.numSamples;
    float* left = buffer.getWritePointer(0);
    // The samples are written through raw pointers, which the buffer cannot see. If its cleared
    // flag stayed up, a later copyFrom() would treat the channel as silence.
    buffer.setNotClear();
    runInputStage(left, nullptr, n, block.inputGain);

    if (block.preview)
        processPreview(left, nullptr, n);
    else
    {
        // The list is the signal order: pre-amp effects, amp chain, post-amp effects. Only
        // left-hand or shared elements appear, and the doubler is absent because it runs in the
        // stereo tail alone.
        for (Ferrox::AudioProcessor* element : std::initializer_list<Ferrox::AudioProcessor*> {
                 &pingPongDelayPreLeft, &multimodeDelayPreLeft, &reverbPreLeft, &tracer, &pingPongDelayPost,
                 &multimodeDelayPost, &reverbPost, &chorusLeft, &multimodeChorus, &flangerLeft, &phaserLeft,
                 &tremoloLeft, &multimodeTremolo, &spaceReverb })
            element->process(left, left, n);
    }

    return runMonoOutput(buffer, n, block.outputGain, copyToRight);
}

bool ProcessorSignalChain::runStereoPath(juce::AudioBuffer<float>& buffer, const Block& block) noexcept
{
    const int n = block.numSamples;
    float* left = buffer.getWritePointer(0);
    float* right = buffer.getWritePointer(1);
    buffer.setNotClear();
    runInputStage(left, right, n, block.inputGain);

    if (block.preview)
        processPreview(left, right, n);
    else
    {
        // Up to the amp chain each side has its own delay and reverb objects, so nothing crosses
        // between the channels here. From the tracer on, shared elements take both sides in one
        // call.
        pingPongDelayPreLeft.process(left, left, n);
        pingPongDelayPreRight.process(right, right, n);
        multimodeDelayPreLeft.process(left, left, n);
        multimodeDelayPreRight.process(right, right, n);
        reverbPreLeft.process(left, left, n);
        reverbPreRight.process(right, right, n);
        tracer.processStereo(left, right, left, right, n);
        pingPongDelayPost.processStereo(left, right, left, right, n);
        multimodeDelayPost.processStereo(left, right, left, right, n);
        reverbPost.processStereo(left, right, left, right, n);
        runStereoTail(left, right, n);
    }
    return runOutputStage(left, right, n, block.outputGain);
}

bool ProcessorSignalChain::runMonoToStereoPath(juce::AudioBuffer<float>& buffer, const Block& block) noexcept
{
    const int n = block.numSamples;
    float* left = buffer.getWritePointer(0);
    buffer.setNotClear();
    runInputStage(left, nullptr, n, block.inputGain);

    // The preview stays mono, so this branch returns through the mono output stage. The copy
    // depends on hostOutputs, not on outputs as in the mono path.
    if (block.preview)
    {
        processPreview(left, nullptr, n);
        return runMonoOutput(buffer, n, block.outputGain, block.hostOutputs == 2);
    }

    // Everything up to and including the amp chain runs once, on the left channel only.
    for (Ferrox::AudioProcessor* element : std::initializer_list<Ferrox::AudioProcessor*> {
             &pingPongDelayPreLeft, &multimodeDelayPreLeft, &reverbPreLeft, &tracer })
        element->process(left, left, n);

    // The signal becomes stereo at the post-amp delay, or at the reverb when no post delay runs.
    float* right = buffer.getWritePointer(1);
    // Until one of these branches runs, the right channel still holds whatever the buffer came
    // with, so exactly one processMonoToStereo() call has to fill it. Any state other than
    // Bypassed counts as running. The ping-pong delay is asked first and takes the split if both
    // post delays are running.
    if (pingPongDelayPost.getProcessingState() != Ferrox::AudioProcessor::Bypassed)
    {
        pingPongDelayPost.processMonoToStereo(left, left, right, n);
        reverbPost.processStereo(left, right, left, right, n);
    }
    else if (multimodeDelayPost.getProcessingState() != Ferrox::AudioProcessor::Bypassed)
    {
        multimodeDelayPost.processMonoToStereo(left, left, right, n);
        reverbPost.processStereo(left, right, left, right, n);
    }
    else
        reverbPost.processMonoToStereo(left, left, right, n);

    // From here both channels carry signal, and the rest matches the stereo path.
    runStereoTail(left, right, n);
    return runOutputStage(left, right, n, block.outputGain);
}

void ProcessorSignalChain::runStereoTail(float* left, float* right, int n) noexcept
{
    // Shared by the stereo and mono-to-stereo paths, so a change in order here affects both; the
    // mono path keeps its own list. Paired objects handle one side each, and the multimode
    // effects, space reverb and doubler take both.
    chorusLeft.process(left, left, n);
    chorusRight.process(right, right, n);
    multimodeChorus.processStereo(left, right, left, right, n);
    flangerLeft.process(left, left, n);
    flangerRight.process(right, right, n);
    phaserLeft.process(left, left, n);
    phaserRight.process(right, right, n);
    tremoloLeft.process(left, left, n);
    tremoloRight.process(right, right, n);
    multimodeTremolo.processStereo(left, right, left, right, n);
    spaceReverb.processStereo(left, right, left, right, n);
    doubler.processStereo(left, right, left, right, n);
}

void ProcessorSignalChain::processPreview(float* left, float* right, int n) noexcept
{
    // try_to_lock never waits, so a message thread that is busy changing the preview's metadata
    // cannot stall the audio. The lock is held until the function returns, which keeps the
    // metadata steady for the whole block.
    const std::unique_lock<std::mutex> lock(previewLock, std::try_to_lock);
    if (!lock.owns_lock())
    {
        // The block is silenced because passing it on would let the unprocessed input through in
        // place of the preview.
        juce::FloatVectorOperations::clear(left, n);
        if (right != nullptr)
            juce::FloatVectorOperations::clear(right, n);
    }
    else if (right != nullptr)
        previewPlayer.processStereo(left, right, left, right, n);
    else
        previewPlayer.process(left, left, n);
}

void ProcessorSignalChain::trackInputPeak(const float* left, int n) noexcept
{
    // Continues from the stored peak, so the value only grows between clears: a stored 0.4 and
    // samples 0.2, -0.7, 0.5 give 0.7. A NaN sample is passed over, as std::max keeps its first
    // argument when the comparison fails.
    float peak = inputPeak.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(left[i]));
    inputPeak.store(peak, std::memory_order_relaxed);
}

bool ProcessorSignalChain::guardNonFinite(float* samples, int n) noexcept
{
    // One sum tests the whole channel, because a NaN or an infinity cannot be added away: opposite
    // infinities give NaN, which is caught as well. The samples 1, NaN, 2 give a NaN sum, become
    // 1, 0, 2, and the channel reports.
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += samples[i];
    if (std::isfinite(sum))
        return false;
    // Runs only in the rare failing case, so a normal block costs one addition per sample and a
    // single test.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
    return true;
}

void ProcessorSignalChain::limitOutput(float* samples, int n) noexcept
{
    // The room between knee and ceiling, about 7.906. Dividing by it inside tanh and multiplying
    // by it outside gives the curve a slope of 1 at the knee, so there is no corner where it joins
    // the untouched range.
    constexpr float span = outputCeilingLinear - outputKneeLinear;
    for (int i = 0; i < n; ++i)
    {
        // The curve works on the magnitude and copysign puts the sign back, so both polarities
        // bend alike. An input of -15.848932 lies one span above the knee: tanh(1) is about 0.762,
        // which gives 7.943 + 7.906 * 0.762, or about 13.96, returned as -13.96. A sample of 5 is
        // below the knee and stays 5.
        const float magnitude = std::abs(samples[i]);
        if (magnitude > outputKneeLinear)
            samples[i] =
                std::copysign(outputKneeLinear + span * std::tanh((magnitude - outputKneeLinear) / span), samples[i]);
    }
}
