/*
 * Routes audio blocks through tables of member-function pointers, one for double and one for
 * float, so state and channel mode are decided when they change and not per block. A multichannel
 * call goes through the channel entry, which copies or clears the channels itself or has an
 * adapter pick them and call a mono, split or stereo method. That method cuts the block into
 * chunks for the bound block entry. Mute and ring-out entries also count samples and, at the
 * transition length, rebind the tables from inside the processing call. The setters write the same
 * tables without a lock, so callers must keep them apart from a running block.
 */
#include "framework/AudioProcessor.h"

#include "core/VectorArithmetic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Ferrox
{
namespace
{
template <typename S>
void zeroSamples(S* out, int numSamples) noexcept
{
    // A count of zero or less writes nothing.
    std::fill_n(out, numSamples, S(0));
}

template <typename S>
void copySamples(const S* in, S* out, int numSamples) noexcept
{
    // memmove lets the two ranges overlap, and an in-place call needs no copy. The count must not
    // be negative, since the cast to size_t would turn it into a huge length.
    if (in != out)
        std::memmove(out, in, sizeof(S) * static_cast<size_t>(numSamples));
}

// Muting and RingingOut are left out: they are passing phases that end in one of these three, so
// neither can be requested as a state or used as a transition target.
bool isRequestableState(int s) noexcept
{
    return s == AudioProcessor::Active || s == AudioProcessor::Bypassed || s == AudioProcessor::Silent;
}

// Rounds up so that a duration is not cut short: 1 ms at 44100 Hz is 44.1 samples and gives 45.
int samplesFor(double milliseconds, double rate) noexcept
{
    const double samples = std::ceil(rate * milliseconds / 1000.0);
    // The negated test sends NaN to 0 as well, together with zero and negative durations.
    if (!(samples > 0.0))
        return 0;
    // Converting a double beyond the range of int is undefined behaviour, so very long durations
    // stop at INT_MAX.
    return samples >= double(INT_MAX) ? INT_MAX : int(samples);
}
} // namespace

// The two specialisations map a sample type to its table, which lets each template below serve
// double and float. They have to stand before the first use of entries<S>() in this file.
template <>
AudioProcessor::EntryTable<double>& AudioProcessor::entries<double>() noexcept
{
    return doubleEntries;
}

template <>
AudioProcessor::EntryTable<float>& AudioProcessor::entries<float>() noexcept
{
    return floatEntries;
}

// transitionSampleRate records the rate that transitionLength was computed for, so that
// setSampleRate can turn the length back into milliseconds later.
AudioProcessor::AudioProcessor(int numInputs, int numOutputs, float rate) noexcept
    : AudioComponent(rate)
    , numInputChannels(numInputs)
    , numOutputChannels(numOutputs)
    , transitionLength(samplesFor(defaultTransitionMs, rate))
    , transitionSampleRate(rate)
{
    // The tables need valid entries before the first process call. A virtual hook reached from
    // here runs in this class's own version, because the derived part of the object does not exist
    // yet.
    selectProcessFunctions();
}

AudioProcessor::~AudioProcessor() = default;

void AudioProcessor::setSampleRate(float newRate)
{
    if (!isUsableSampleRate(newRate))
        return;

    // The duration of the transition is what the owner chose; keep it in milliseconds across rate changes.
    const double lengthMs = isUsableSampleRate(transitionSampleRate) ? transitionLength * 1000.0 / transitionSampleRate
                                                                     : double(defaultTransitionMs);
    // As an example, 882 samples at 44100 Hz are 20 ms and become 1920 samples at 96000 Hz. Length
    // and rate change together and before the base call, so the change hooks it runs see a
    // matching pair.
    transitionLength = samplesFor(lengthMs, newRate);
    transitionSampleRate = newRate;
    AudioComponent::setSampleRate(newRate);
}

//==============================================================================
int AudioProcessor::chunkSizeFor(int numSamples) const noexcept
{
    // A maximumBlockSize of 0 means that no limit has been set, and the block runs in one piece.
    // With a maximum of 256, a block of 1000 samples runs as 256, 256, 256 and 232.
    return maximumBlockSize > 0 && numSamples > maximumBlockSize ? maximumBlockSize : numSamples;
}

// The entry is read again for every chunk: a transition that ends inside a long block rebinds it.
template <typename S>
void AudioProcessor::runMono(MonoEntry<S> EntryTable<S>::*slot, const S* in, S* out, int numSamples) noexcept
{
    // For a count of zero or less the chunk is not positive either, but then the loop is never
    // entered, so it cannot stall on a zero step.
    const int chunk = chunkSizeFor(numSamples);
    for (int pos = 0; pos < numSamples; pos += chunk)
        (this->*(entries<S>().*slot))(in + pos, out + pos, std::min(chunk, numSamples - pos));
}

template <typename S>
void AudioProcessor::runSplit(SplitEntry<S> EntryTable<S>::*slot, const S* in, S* outL, S* outR,
                              int numSamples) noexcept
{
    // The chunk size is fixed for the whole call; only the entry can change between chunks.
    const int chunk = chunkSizeFor(numSamples);
    for (int pos = 0; pos < numSamples; pos += chunk)
        (this->*(entries<S>().*slot))(in + pos, outL + pos, outR + pos, std::min(chunk, numSamples - pos));
}

template <typename S>
void AudioProcessor::runStereo(StereoEntry<S> EntryTable<S>::*slot, const S* inL, const S* inR, S* outL, S* outR,
                               int numSamples) noexcept
{
    const int chunk = chunkSizeFor(numSamples);
    for (int pos = 0; pos < numSamples; pos += chunk)
        (this->*(entries<S>().*slot))(inL + pos, inR + pos, outL + pos, outR + pos, std::min(chunk, numSamples - pos));
}

// The channel entry is read once for the whole block; chunking happens further down, in the
// methods that the adapters call. When a transition ends inside the block, the running adapter
// therefore stays in charge to the end, and the change shows through the block entries it reaches.
void AudioProcessor::processChannels(double** in, double** out, int numIn, int numOut, int numSamples) noexcept
{
    // The guard keeps a negative count away from copyChannels, which has no check of its own
    // before the memmove.
    if (numSamples > 0)
        (this->*doubleEntries.channels)(in, out, numIn, numOut, numSamples);
}

void AudioProcessor::processChannels(float** in, float** out, int numIn, int numOut, int numSamples) noexcept
{
    if (numSamples > 0)
        (this->*floatEntries.channels)(in, out, numIn, numOut, numSamples);
}

void AudioProcessor::process(const double* in, double* out, int numSamples) noexcept
{
    // Handing over the table column, and not the entry it holds now, is what lets runMono notice a
    // rebind.
    runMono(&EntryTable<double>::mono, in, out, numSamples);
}

void AudioProcessor::process(const float* in, float* out, int numSamples) noexcept
{
    runMono(&EntryTable<float>::mono, in, out, numSamples);
}

void AudioProcessor::processMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    runSplit(&EntryTable<double>::monoToStereoAlternate, in, outL, outR, numSamples);
}

void AudioProcessor::processMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    runSplit(&EntryTable<float>::monoToStereoAlternate, in, outL, outR, numSamples);
}

void AudioProcessor::processMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    runSplit(&EntryTable<double>::monoToStereo, in, outL, outR, numSamples);
}

void AudioProcessor::processMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    runSplit(&EntryTable<float>::monoToStereo, in, outL, outR, numSamples);
}

void AudioProcessor::processStereo(const double* inL, const double* inR, double* outL, double* outR,
                                   int numSamples) noexcept
{
    runStereo(&EntryTable<double>::stereo, inL, inR, outL, outR, numSamples);
}

void AudioProcessor::processStereo(const float* inL, const float* inR, float* outL, float* outR,
                                   int numSamples) noexcept
{
    runStereo(&EntryTable<float>::stereo, inL, inR, outL, outR, numSamples);
}

void AudioProcessor::processStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                            int numSamples) noexcept
{
    runStereo(&EntryTable<double>::stereoAlternate, inL, inR, outL, outR, numSamples);
}

void AudioProcessor::processStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                            int numSamples) noexcept
{
    runStereo(&EntryTable<float>::stereoAlternate, inL, inR, outL, outR, numSamples);
}

//==============================================================================
bool AudioProcessor::supportsChannelMode(int mode) const noexcept
{
    // With one input and two outputs, Mono and both split modes are supported and both stereo
    // modes are not. This method only answers: setChannelMode does not ask it.
    if (numInputChannels < 1 || numOutputChannels < 1)
        return false;
    switch (mode)
    {
        case Mono:
            return true;
        case MonoToStereoAlternate:
        case MonoToStereo:
            return numOutputChannels >= 2;
        case Stereo:
        case StereoAlternate:
            return numInputChannels >= 2 && numOutputChannels >= 2;
        default:
            return false;
    }
}

float AudioProcessor::getLatency() const noexcept
{
    // Either state is enough, so a requested bypass reports the bypassed latency at once, even
    // while a transition is still rendering.
    if (state == Bypassed || processingState == Bypassed)
        return getBypassedLatency();
    return getProcessingLatency();
}

float AudioProcessor::getProcessingLatency() const noexcept
{
    return 0.0f;
}

float AudioProcessor::getBypassedLatency() const noexcept
{
    return 0.0f;
}

//==============================================================================
void AudioProcessor::setState(int newState, bool force) noexcept
{
    // Requesting the current state again does nothing, not even with force set.
    if (newState == state || !isRequestableState(newState))
        return;
    // Called before the store, so the hook can still read the old state; onStateChanged follows
    // once the new state is stored and any rebinding is done.
    onStateChanging(newState, force);
    state = newState;
    // Without force, a running transition keeps its entries, because selectProcessFunctions sets
    // the counter back to 0 when it binds a transition group. The stored state is then taken into
    // account when advanceTransition ends the transition and selects again.
    if (force || (processingState != Muting && processingState != RingingOut))
        selectProcessFunctions();
    onStateChanged(newState);
}

void AudioProcessor::setProcessingState(int newState) noexcept
{
    // The range check relies on Active being the lowest and RingingOut the highest state value. It
    // lets in the transition states that setState refuses.
    if (newState == processingState || newState < Active || newState > RingingOut)
        return;
    onProcessingStateChanging(newState);
    processingState = newState;
    // For Muting and RingingOut this also clears the counter, so the count starts with the next
    // processed chunk.
    selectProcessFunctions();
    onProcessingStateChanged(newState);
}

void AudioProcessor::setChannelMode(int mode) noexcept
{
    // The mode is stored unchecked; bindChannelModeAdapters answers an unknown one with silence.
    channelMode = mode;
    const int effective = getEffectiveState();
    // In bypass and silence the channel entry is copyChannels or zeroChannels, and an adapter must
    // not replace it. The new mode waits in channelMode until selectProcessFunctions next binds
    // the adapters.
    if (effective != Bypassed && effective != Silent)
        bindChannelModeAdapters();
}

// Sets the length and target but does not enter a transition; setProcessingState with Muting or
// RingingOut does that. At 48000 Hz, 5 ms give a length of 240 samples.
void AudioProcessor::startTransition(float milliseconds, int targetState, bool resetCounter) noexcept
{
    const float samples = std::ceil(milliseconds * transitionSampleRate / 1000.0f);
    // NaN, zero and negative durations give a length of 0, which ends the transition after the
    // first chunk it processes.
    if (!(samples > 0.0f))
        transitionLength = 0;
    else
        transitionLength = samples >= float(INT_MAX) ? INT_MAX : int(samples);
    // A target outside the requestable states would leave the element in its transition for good.
    if (isRequestableState(targetState))
        transitionTarget = targetState;
    // Without a reset, samples already counted in a running transition count towards the new
    // length.
    if (resetCounter)
        transitionCounter = 0;
}

void AudioProcessor::finishTransition() noexcept
{
    if (processingState != Muting && processingState != RingingOut)
        return;
    // Marks the whole length as elapsed, so that advancing by 0 samples takes the normal way out,
    // with the same hooks and rebinding as a transition that ran to its end.
    transitionCounter = transitionLength;
    advanceTransition(0);
}

void AudioProcessor::setTempo(float bpm) noexcept
{
    // NaN and infinity are dropped along with zero and negative tempos, so onTempoChanged receives
    // only a positive finite value that differs from the last one.
    if (!std::isfinite(bpm) || bpm <= 0.0f || bpm == tempo)
        return;
    tempo = bpm;
    onTempoChanged(bpm);
}

void AudioProcessor::setExternalContext(void* context) noexcept
{
    // Only the pointer is compared, so changes inside the object it points to do not call the
    // hook.
    if (context == externalContext)
        return;
    externalContext = context;
    onExternalContextChanged(context);
}

void AudioProcessor::advanceTransition(int numSamples) noexcept
{
    // Saturates at INT_MAX, since signed overflow would be undefined. The test subtracts from
    // INT_MAX so that the check itself cannot overflow.
    transitionCounter = transitionCounter > INT_MAX - numSamples ? INT_MAX : transitionCounter + numSamples;
    // The switch falls on a chunk boundary. With a length of 240 and chunks of 128, the counter
    // reaches 128 and then 256, so all 256 samples belong to the transition and the third chunk
    // uses the new entries.
    if (transitionCounter >= transitionLength && transitionTarget != processingState)
    {
        // The copy keeps the store and both hooks on one target, even if a hook calls
        // startTransition and changes transitionTarget.
        const int target = transitionTarget;
        onProcessingStateChanging(target);
        processingState = target;
        selectProcessFunctions();
        onProcessingStateChanged(target);
    }
}

//==============================================================================
template <typename S>
void AudioProcessor::bindBlockEntries(Group group) noexcept
{
    // All five block entries are replaced together, so the table does not mix groups. Each target
    // name is overloaded for double and float, and the static_cast to the entry type picks the
    // overload for S.
    auto& table = entries<S>();
    switch (group)
    {
        case Group::render:
            // A pointer to a virtual member function still dispatches on the object, so an
            // override in a subclass is reached through the same entry.
            table.mono = static_cast<MonoEntry<S>>(&AudioProcessor::renderMono);
            table.monoToStereoAlternate = static_cast<SplitEntry<S>>(&AudioProcessor::renderMonoToStereoAlternate);
            table.monoToStereo = static_cast<SplitEntry<S>>(&AudioProcessor::renderMonoToStereo);
            table.stereo = static_cast<StereoEntry<S>>(&AudioProcessor::renderStereo);
            table.stereoAlternate = static_cast<StereoEntry<S>>(&AudioProcessor::renderStereoAlternate);
            break;
        case Group::silence:
            table.mono = static_cast<MonoEntry<S>>(&AudioProcessor::silenceMono);
            table.monoToStereoAlternate = static_cast<SplitEntry<S>>(&AudioProcessor::silenceMonoToStereoAlternate);
            table.monoToStereo = static_cast<SplitEntry<S>>(&AudioProcessor::silenceMonoToStereo);
            table.stereo = static_cast<StereoEntry<S>>(&AudioProcessor::silenceStereo);
            table.stereoAlternate = static_cast<StereoEntry<S>>(&AudioProcessor::silenceStereoAlternate);
            break;
        case Group::mute:
            table.mono = static_cast<MonoEntry<S>>(&AudioProcessor::muteMono);
            table.monoToStereoAlternate = static_cast<SplitEntry<S>>(&AudioProcessor::muteMonoToStereoAlternate);
            table.monoToStereo = static_cast<SplitEntry<S>>(&AudioProcessor::muteMonoToStereo);
            table.stereo = static_cast<StereoEntry<S>>(&AudioProcessor::muteStereo);
            table.stereoAlternate = static_cast<StereoEntry<S>>(&AudioProcessor::muteStereoAlternate);
            break;
        case Group::ringOut:
            table.mono = static_cast<MonoEntry<S>>(&AudioProcessor::ringOutMono);
            table.monoToStereoAlternate = static_cast<SplitEntry<S>>(&AudioProcessor::ringOutMonoToStereoAlternate);
            table.monoToStereo = static_cast<SplitEntry<S>>(&AudioProcessor::ringOutMonoToStereo);
            table.stereo = static_cast<StereoEntry<S>>(&AudioProcessor::ringOutStereo);
            table.stereoAlternate = static_cast<StereoEntry<S>>(&AudioProcessor::ringOutStereoAlternate);
            break;
        case Group::bypass:
            table.mono = static_cast<MonoEntry<S>>(&AudioProcessor::bypassMono);
            table.monoToStereoAlternate = static_cast<SplitEntry<S>>(&AudioProcessor::bypassMonoToStereoAlternate);
            table.monoToStereo = static_cast<SplitEntry<S>>(&AudioProcessor::bypassMonoToStereo);
            table.stereo = static_cast<StereoEntry<S>>(&AudioProcessor::bypassStereo);
            table.stereoAlternate = static_cast<StereoEntry<S>>(&AudioProcessor::bypassStereoAlternate);
            break;
    }
}

template <typename S>
void AudioProcessor::bindChannelEntry(ChannelsEntry<S> entry) noexcept
{
    // Kept apart from the block entries because a change of channel mode replaces this one alone.
    entries<S>().channels = entry;
}

void AudioProcessor::bindChannelModeAdapters() noexcept
{
    switch (channelMode)
    {
        case Mono:
            bindChannelEntry<double>(&AudioProcessor::adaptMono<double>);
            bindChannelEntry<float>(&AudioProcessor::adaptMono<float>);
            break;
        case MonoToStereoAlternate:
            bindChannelEntry<double>(&AudioProcessor::adaptMonoToStereoAlternate<double>);
            bindChannelEntry<float>(&AudioProcessor::adaptMonoToStereoAlternate<float>);
            break;
        case MonoToStereo:
            bindChannelEntry<double>(&AudioProcessor::adaptMonoToStereo<double>);
            bindChannelEntry<float>(&AudioProcessor::adaptMonoToStereo<float>);
            break;
        case Stereo:
            bindChannelEntry<double>(&AudioProcessor::adaptStereo<double>);
            bindChannelEntry<float>(&AudioProcessor::adaptStereo<float>);
            break;
        case StereoAlternate:
            bindChannelEntry<double>(&AudioProcessor::adaptStereoAlternate<double>);
            bindChannelEntry<float>(&AudioProcessor::adaptStereoAlternate<float>);
            break;
        default:
            // An unknown mode clears the outputs, so they do not keep stale samples.
            bindChannelEntry<double>(&AudioProcessor::zeroChannels<double>);
            bindChannelEntry<float>(&AudioProcessor::zeroChannels<float>);
            break;
    }
    // The hook follows the binding and not the change of mode: it also runs when a state switch
    // rebinds an unchanged mode, and it does not run when setChannelMode only stores a mode during
    // bypass or silence.
    onChannelModeChanged(channelMode);
}

void AudioProcessor::selectProcessFunctions() noexcept
{
    // Every change of state ends up here, and both tables are always bound to the same group, so
    // double and float calls behave alike.
    switch (getEffectiveState())
    {
        case Active:
            bindBlockEntries<double>(Group::render);
            bindBlockEntries<float>(Group::render);
            bindChannelModeAdapters();
            break;
        case Bypassed:
            bindBlockEntries<double>(Group::bypass);
            bindBlockEntries<float>(Group::bypass);
            // Bypass ignores the channel mode and passes channels through by index.
            bindChannelEntry<double>(&AudioProcessor::copyChannels<double>);
            bindChannelEntry<float>(&AudioProcessor::copyChannels<float>);
            break;
        case Silent:
            bindBlockEntries<double>(Group::silence);
            bindBlockEntries<float>(Group::silence);
            bindChannelEntry<double>(&AudioProcessor::zeroChannels<double>);
            bindChannelEntry<float>(&AudioProcessor::zeroChannels<float>);
            break;
        case Muting:
            bindBlockEntries<double>(Group::mute);
            bindBlockEntries<float>(Group::mute);
            // Each binding of a transition group starts its count again, so an extra call during a
            // transition would lengthen it.
            transitionCounter = 0;
            bindChannelModeAdapters();
            break;
        case RingingOut:
            bindBlockEntries<double>(Group::ringOut);
            bindBlockEntries<float>(Group::ringOut);
            transitionCounter = 0;
            bindChannelModeAdapters();
            break;
        default:
            // An unexpected state leaves the previous entries in place, so the tables still hold
            // callable functions.
            break;
    }
}

//==============================================================================
// Channel-mode adapters: a call that lacks a channel the mode needs is answered with silence.
template <typename S>
void AudioProcessor::adaptMono(S** in, S** out, int numIn, int numOut, int numSamples) noexcept
{
    // The indices are checked against the counts of this call, not those given to the constructor.
    // A call with no inputs also ends here, since no index can be below 0 inputs.
    if (inputChannel < 0 || inputChannel >= numIn || outputChannel < 0 || outputChannel >= numOut)
        return zeroChannels(in, out, numIn, numOut, numSamples);
    // Goes through the public method and not straight to the entry, which gives the block its
    // chunking and a fresh look-up per chunk.
    process(in[inputChannel], out[outputChannel], numSamples);
}

template <typename S>
void AudioProcessor::adaptMonoToStereoAlternate(S** in, S** out, int numIn, int numOut, int numSamples) noexcept
{
    // The split modes use inputChannel but ignore outputChannel: the result goes to outputs 0 and
    // 1.
    if (inputChannel < 0 || inputChannel >= numIn || numOut < 2)
        return zeroChannels(in, out, numIn, numOut, numSamples);
    processMonoToStereoAlternate(in[inputChannel], out[0], out[1], numSamples);
}

template <typename S>
void AudioProcessor::adaptMonoToStereo(S** in, S** out, int numIn, int numOut, int numSamples) noexcept
{
    if (inputChannel < 0 || inputChannel >= numIn || numOut < 2)
        return zeroChannels(in, out, numIn, numOut, numSamples);
    processMonoToStereo(in[inputChannel], out[0], out[1], numSamples);
}

template <typename S>
void AudioProcessor::adaptStereo(S** in, S** out, int numIn, int numOut, int numSamples) noexcept
{
    // The stereo modes ignore both channel indices and work on the first two inputs and outputs.
    if (numIn < 2 || numOut < 2)
        return zeroChannels(in, out, numIn, numOut, numSamples);
    processStereo(in[0], in[1], out[0], out[1], numSamples);
}

template <typename S>
void AudioProcessor::adaptStereoAlternate(S** in, S** out, int numIn, int numOut, int numSamples) noexcept
{
    if (numIn < 2 || numOut < 2)
        return zeroChannels(in, out, numIn, numOut, numSamples);
    processStereoAlternate(in[0], in[1], out[0], out[1], numSamples);
}

template <typename S>
void AudioProcessor::copyChannels(S** in, S** out, int numIn, int numOut, int numSamples) noexcept
{
    // Pairs channels by index up to the smaller count: with two inputs and one output, only the
    // first input is copied.
    for (int i = 0; i < numIn && i < numOut; ++i)
        copySamples(in[i], out[i], numSamples);
}

template <typename S>
void AudioProcessor::zeroChannels(S**, S** out, int, int numOut, int numSamples) noexcept
{
    // Clears every output of the call, whatever the channel mode. The unused parameters keep the
    // signature that the channel entry needs.
    for (int i = 0; i < numOut; ++i)
        zeroSamples(out[i], numSamples);
}

//==============================================================================
void AudioProcessor::onTempoChanged(float) noexcept {}
void AudioProcessor::onExternalContextChanged(void*) noexcept {}
void AudioProcessor::onStateChanging(int, bool) noexcept {}
void AudioProcessor::onStateChanged(int) noexcept {}
// Both processing-state hooks can run in the middle of a process call, because the mute and
// ring-out entries reach them through advanceTransition. An override has to be fit for the audio
// thread.
void AudioProcessor::onProcessingStateChanging(int) noexcept {}
void AudioProcessor::onProcessingStateChanged(int) noexcept {}
void AudioProcessor::onChannelModeChanged(int) noexcept {}
void AudioProcessor::ensureInputScratchChannels(int) {}
void AudioProcessor::ensureOutputScratchChannels(int) {}

//==============================================================================
void AudioProcessor::renderMono(const double*, double*, int) noexcept {}
// The default writes nothing. In a ring-out the scratch then stays zero, and the output is just
// the dry input.
void AudioProcessor::renderMono(const float*, float*, int) noexcept {}

void AudioProcessor::renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    // Renders once and duplicates the result. A second renderMono call for the right side would
    // move filters and delay lines of the element on twice for the same samples.
    renderMono(in, outL, numSamples);
    copySamples(outL, outR, numSamples);
}

void AudioProcessor::renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    renderMono(in, outL, numSamples);
    copySamples(outL, outR, numSamples);
}

void AudioProcessor::renderMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    // Same result as renderMonoToStereo by default; the two split modes differ only once a
    // subclass overrides one of them.
    renderMono(in, outL, numSamples);
    copySamples(outL, outR, numSamples);
}

void AudioProcessor::renderMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    renderMono(in, outL, numSamples);
    copySamples(outL, outR, numSamples);
}

// Stereo has no fallback to renderMono: unless a subclass overrides these methods, the outputs are
// not written.
void AudioProcessor::renderStereo(const double*, const double*, double*, double*, int) noexcept {}
void AudioProcessor::renderStereo(const float*, const float*, float*, float*, int) noexcept {}
void AudioProcessor::renderStereoAlternate(const double*, const double*, double*, double*, int) noexcept {}
void AudioProcessor::renderStereoAlternate(const float*, const float*, float*, float*, int) noexcept {}

//==============================================================================
void AudioProcessor::silenceMono(const double*, double* out, int numSamples) noexcept
{
    // The input is not read and nothing is rendered, so the element's state stands still, unlike
    // in the mute group, which keeps rendering.
    zeroSamples(out, numSamples);
}

void AudioProcessor::silenceMono(const float*, float* out, int numSamples) noexcept
{
    zeroSamples(out, numSamples);
}

void AudioProcessor::silenceMonoToStereoAlternate(const double*, double* outL, double* outR, int numSamples) noexcept
{
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
}

void AudioProcessor::silenceMonoToStereoAlternate(const float*, float* outL, float* outR, int numSamples) noexcept
{
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
}

void AudioProcessor::silenceMonoToStereo(const double*, double* outL, double* outR, int numSamples) noexcept
{
    // Silence does not count samples either; it lasts until a setter selects another group.
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
}

void AudioProcessor::silenceMonoToStereo(const float*, float* outL, float* outR, int numSamples) noexcept
{
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
}

void AudioProcessor::silenceStereo(const double*, const double*, double* outL, double* outR, int numSamples) noexcept
{
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
}

void AudioProcessor::silenceStereo(const float*, const float*, float* outL, float* outR, int numSamples) noexcept
{
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
}

void AudioProcessor::silenceStereoAlternate(const double*, const double*, double* outL, double* outR,
                                            int numSamples) noexcept
{
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
}

void AudioProcessor::silenceStereoAlternate(const float*, const float*, float* outL, float* outR,
                                            int numSamples) noexcept
{
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
}

//==============================================================================
void AudioProcessor::muteMono(const double* in, double* out, int numSamples) noexcept
{
    // Rendered although the result is thrown away, so that the element's internal state keeps
    // following the input while the output is silent. The call goes directly to the render method,
    // because the table entry is this mute function during the transition.
    renderMono(in, out, numSamples);
    // Has to come after the render, which would otherwise write over the silence.
    zeroSamples(out, numSamples);
    // Comes last because it may rebind the tables and call hooks, and the chunk should be complete
    // by then.
    advanceTransition(numSamples);
}

void AudioProcessor::muteMono(const float* in, float* out, int numSamples) noexcept
{
    renderMono(in, out, numSamples);
    zeroSamples(out, numSamples);
    advanceTransition(numSamples);
}

void AudioProcessor::muteMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    // Each mute variant runs the render method of its own mode, so the state develops as it would
    // if the mode were audible.
    renderMonoToStereoAlternate(in, outL, outR, numSamples);
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
    advanceTransition(numSamples);
}

void AudioProcessor::muteMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    renderMonoToStereoAlternate(in, outL, outR, numSamples);
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
    advanceTransition(numSamples);
}

void AudioProcessor::muteMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    renderMonoToStereo(in, outL, outR, numSamples);
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
    advanceTransition(numSamples);
}

void AudioProcessor::muteMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    renderMonoToStereo(in, outL, outR, numSamples);
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
    advanceTransition(numSamples);
}

void AudioProcessor::muteStereo(const double* inL, const double* inR, double* outL, double* outR,
                                int numSamples) noexcept
{
    // Both channels are rendered in one call, and the counter then moves by numSamples once, since
    // it counts time and not channels.
    renderStereo(inL, inR, outL, outR, numSamples);
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
    advanceTransition(numSamples);
}

void AudioProcessor::muteStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    renderStereo(inL, inR, outL, outR, numSamples);
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
    advanceTransition(numSamples);
}

void AudioProcessor::muteStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                         int numSamples) noexcept
{
    renderStereoAlternate(inL, inR, outL, outR, numSamples);
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
    advanceTransition(numSamples);
}

void AudioProcessor::muteStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                         int numSamples) noexcept
{
    // A stereo element may be called in place here, so the outputs are cleared only after both
    // inputs have been used.
    renderStereoAlternate(inL, inR, outL, outR, numSamples);
    zeroSamples(outL, numSamples);
    zeroSamples(outR, numSamples);
    advanceTransition(numSamples);
}

//==============================================================================
// Ring-out: the tail is what the element makes of silence. It is rendered in place into a small stack scratch,
// chunk by chunk, and added onto the dry copy of the input.
template <typename S>
void AudioProcessor::ringOutMonoImpl(MonoEntry<S> render, const S* in, S* out, int numSamples) noexcept
{
    // The dry copy comes first, because the tail is added to what out holds. With in equal to out
    // the copy is skipped and the input is already in place.
    copySamples(in, out, numSamples);
    alignas(16) S scratch[ringOutChunkSize];
    // The fixed scratch size keeps stack use independent of the block length; a longer block just
    // takes more rounds.
    for (int pos = 0; pos < numSamples; pos += ringOutChunkSize)
    {
        const int length = std::min(ringOutChunkSize, numSamples - pos);
        // Has to happen in every round: the scratch still holds the tail of the previous chunk,
        // which would be fed back in as input. The render method gets the same buffer as input and
        // output, so an override must be able to work in place.
        zeroSamples(scratch, length);
        (this->*render)(scratch, scratch, length);
        addVectors(out + pos, out + pos, scratch, size_t(length));
    }
    // Called once after the loop, so a transition that ends here leaves the whole call rendered as
    // ring-out.
    advanceTransition(numSamples);
}

template <typename S>
void AudioProcessor::ringOutSplitImpl(SplitEntry<S> render, const S* in, S* outL, S* outR, int numSamples) noexcept
{
    // Both sides get the same dry input. If in is one of the outputs, that copy is skipped and the
    // other still reads unchanged samples.
    copySamples(in, outL, numSamples);
    copySamples(in, outR, numSamples);
    alignas(16) S scratchL[ringOutChunkSize];
    alignas(16) S scratchR[ringOutChunkSize];
    for (int pos = 0; pos < numSamples; pos += ringOutChunkSize)
    {
        const int length = std::min(ringOutChunkSize, numSamples - pos);
        zeroSamples(scratchL, length);
        // The right scratch is output only, but a render method that does not write it must add
        // silence and not leftover stack contents.
        zeroSamples(scratchR, length);
        (this->*render)(scratchL, scratchL, scratchR, length);
        addVectors(outL + pos, outL + pos, scratchL, size_t(length));
        addVectors(outR + pos, outR + pos, scratchR, size_t(length));
    }
    advanceTransition(numSamples);
}

template <typename S>
void AudioProcessor::ringOutStereoImpl(StereoEntry<S> render, const S* inL, const S* inR, S* outL, S* outR,
                                       int numSamples) noexcept
{
    // The new input bypasses the element and only its old tail is added, so nothing new enters the
    // delay lines or filters during a ring-out.
    copySamples(inL, outL, numSamples);
    copySamples(inR, outR, numSamples);
    alignas(16) S scratchL[ringOutChunkSize];
    alignas(16) S scratchR[ringOutChunkSize];
    for (int pos = 0; pos < numSamples; pos += ringOutChunkSize)
    {
        const int length = std::min(ringOutChunkSize, numSamples - pos);
        // The left and right scratch each serve as input and output of their own channel, so both
        // must be silent before the render.
        zeroSamples(scratchL, length);
        zeroSamples(scratchR, length);
        (this->*render)(scratchL, scratchR, scratchL, scratchR, length);
        addVectors(outL + pos, outL + pos, scratchL, size_t(length));
        addVectors(outR + pos, outR + pos, scratchR, size_t(length));
    }
    advanceTransition(numSamples);
}

void AudioProcessor::ringOutMono(const double* in, double* out, int numSamples) noexcept
{
    // The explicit template argument fixes the parameter type, and that selects the double
    // overload of renderMono.
    ringOutMonoImpl<double>(&AudioProcessor::renderMono, in, out, numSamples);
}

void AudioProcessor::ringOutMono(const float* in, float* out, int numSamples) noexcept
{
    ringOutMonoImpl<float>(&AudioProcessor::renderMono, in, out, numSamples);
}

void AudioProcessor::ringOutMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    // The render method is passed directly and not read from the table, whose entry is this
    // ring-out function during the transition and would call itself without end.
    ringOutSplitImpl<double>(&AudioProcessor::renderMonoToStereoAlternate, in, outL, outR, numSamples);
}

void AudioProcessor::ringOutMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    ringOutSplitImpl<float>(&AudioProcessor::renderMonoToStereoAlternate, in, outL, outR, numSamples);
}

void AudioProcessor::ringOutMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    ringOutSplitImpl<double>(&AudioProcessor::renderMonoToStereo, in, outL, outR, numSamples);
}

void AudioProcessor::ringOutMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    ringOutSplitImpl<float>(&AudioProcessor::renderMonoToStereo, in, outL, outR, numSamples);
}

void AudioProcessor::ringOutStereo(const double* inL, const double* inR, double* outL, double* outR,
                                   int numSamples) noexcept
{
    // The tail comes from the same method that renders the mode when active, so it carries on from
    // the state that method left behind.
    ringOutStereoImpl<double>(&AudioProcessor::renderStereo, inL, inR, outL, outR, numSamples);
}

void AudioProcessor::ringOutStereo(const float* inL, const float* inR, float* outL, float* outR,
                                   int numSamples) noexcept
{
    ringOutStereoImpl<float>(&AudioProcessor::renderStereo, inL, inR, outL, outR, numSamples);
}

void AudioProcessor::ringOutStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                            int numSamples) noexcept
{
    ringOutStereoImpl<double>(&AudioProcessor::renderStereoAlternate, inL, inR, outL, outR, numSamples);
}

void AudioProcessor::ringOutStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                            int numSamples) noexcept
{
    ringOutStereoImpl<float>(&AudioProcessor::renderStereoAlternate, inL, inR, outL, outR, numSamples);
}

//==============================================================================
void AudioProcessor::bypassMono(const double* in, double* out, int numSamples) noexcept
{
    // Reached by direct calls to process(), and by an adapter still running when a transition to
    // bypass ends inside its block. Other multichannel calls use copyChannels in bypass.
    copySamples(in, out, numSamples);
}

void AudioProcessor::bypassMono(const float* in, float* out, int numSamples) noexcept
{
    copySamples(in, out, numSamples);
}

void AudioProcessor::bypassMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    // Bypass splits mono at full level to both sides, as the dry part of the ring-out does, so the
    // dry signal does not jump when one follows the other.
    copySamples(in, outL, numSamples);
    copySamples(in, outR, numSamples);
}

void AudioProcessor::bypassMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    copySamples(in, outL, numSamples);
    copySamples(in, outR, numSamples);
}

void AudioProcessor::bypassMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    copySamples(in, outL, numSamples);
    copySamples(in, outR, numSamples);
}

void AudioProcessor::bypassMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept
{
    copySamples(in, outL, numSamples);
    copySamples(in, outR, numSamples);
}

void AudioProcessor::bypassStereo(const double* inL, const double* inR, double* outL, double* outR,
                                  int numSamples) noexcept
{
    // The signal passes without delay, in line with the 0 that getBypassedLatency returns by
    // default.
    copySamples(inL, outL, numSamples);
    copySamples(inR, outR, numSamples);
}

void AudioProcessor::bypassStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    copySamples(inL, outL, numSamples);
    copySamples(inR, outR, numSamples);
}

void AudioProcessor::bypassStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                           int numSamples) noexcept
{
    copySamples(inL, outL, numSamples);
    copySamples(inR, outR, numSamples);
}

void AudioProcessor::bypassStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                           int numSamples) noexcept
{
    // Nothing is rendered in bypass, so the element's state stays where it was until another group
    // is bound or the element is reset.
    copySamples(inL, outL, numSamples);
    copySamples(inR, outR, numSamples);
}

} // namespace Ferrox
