/*
 * Carries parameter changes, extra settings and reset requests into the signal chain through
 * atomic slots, so that posting and applying need no lock between them. Posting stores a value and
 * raises flags; applyPending later takes whatever is flagged and writes it to the chain's
 * elements. Host parameters with special rules are handled case by case, and the rest are routed
 * through the binders, which map a host index to an element's own index. Where an element depends
 * on several settings at once, such as status, position and model, the current host values and
 * model flags are read again instead of relying on the posted value alone.
 */
#include "processor/ChainParameterHandover.h"

#include "processor/BrevantProcessorInterface.h"
#include "processor/ProcessorSignalChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

namespace
{
namespace P = ProgramParameters;

/** Every element's on/off switch (its status parameter) sits at index 0. */
constexpr int statusIndex = 0;
} // namespace

// Only stores its collaborators. The host is an abstract juce::AudioProcessor and so is referred
// to, not copied: it must outlive this object.
ChainParameterHandover::ChainParameterHandover(ProcessorSignalChain& chainToUse, const Binders& bindersToUse,
                                               const juce::AudioProcessor& hostToUse)
    : chain(chainToUse)
    , binders(bindersToUse)
    , host(hostToUse)
{
}

// Reads a parameter's current normalised value (0 to 1). An index outside the host's list gives 0,
// which the on/off tests here (>= 0.5) take as off.
float ChainParameterHandover::hostValue(const juce::AudioProcessor& host, int index) noexcept
{
    const auto& parameters = host.getParameters();
    const auto* parameter = index >= 0 && index < parameters.size() ? parameters[index] : nullptr;
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void ChainParameterHandover::post(int slot, float value) noexcept
{
    // The value goes in before the release store of its flag, so a reader that sees the flag also
    // sees this value or a newer one.
    slots[size_t(slot)].value.store(value, std::memory_order_relaxed);
    slots[size_t(slot)].pending.store(true, std::memory_order_release);
    // Raised last: if it came before the slot's own flag, a pass could clear it, find nothing in
    // the slot and leave the value waiting for some later post.
    anyPending.store(true, std::memory_order_release);
}

// Merges the group bits into those already waiting, so a delay request and a reverb request made
// between two passes both survive.
void ChainParameterHandover::requestReset(std::uint32_t groups) noexcept
{
    pendingResets.fetch_or(groups, std::memory_order_acq_rel);
}

// Runs one pass in a fixed order: full reset, posted changes with their group resets, then the
// tapped tremolo rate. Coming last, a tapped rate overrides a rate that the same pass has just
// written to the same element index.
void ChainParameterHandover::applyPending() noexcept
{
    if (pendingFullReset.exchange(false))
        chain.resetAfterLoad();
    applyPendingChanges();
    applyTappedTremoloRate();
}

//==============================================================================
void ChainParameterHandover::applyPendingChanges() noexcept
{
    // Cleared before the scan, not after: a post that lands during the scan raises it again, so a
    // slot the loop has already passed is picked up next time.
    if (anyPending.exchange(false, std::memory_order_acq_rel))
        for (int slot = 0; slot < numSlots; ++slot)
        {
            auto& entry = slots[size_t(slot)];
            // The flag is taken before the value is read. A post arriving in between sets it again
            // and the slot is applied once more next pass; clearing it afterwards could drop that
            // newer value.
            if (!entry.pending.exchange(false, std::memory_order_acq_rel))
                continue;
            const float value = entry.value.load(std::memory_order_relaxed);
            // Slots below numParameters are host parameter indices; the rest are shifted down, so
            // slot numParameters reaches applyExtraSlot as 0.
            if (slot < P::numParameters)
                applyParameterToChain(slot, value);
            else
                applyExtraSlot(slot - P::numParameters, value);
        }

    // Group resets follow the changes, so the elements are cleared with their new settings already
    // in place.
    const auto resets = pendingResets.exchange(0, std::memory_order_acq_rel);
    if ((resets & delayGroup) != 0)
        chain.resetDelays();
    if ((resets & reverbGroup) != 0)
    {
        // The reverb group includes the space reverb, which is reset by its own call here;
        // switching the reverb on further down calls resetReverbs alone.
        chain.resetReverbs();
        chain.spaceReverb.reset();
    }
}

// Applies one host parameter. The cases cover parameters that drive several elements, depend on
// other parameters or need a reset; anything else falls through to the binder lookup.
void ChainParameterHandover::applyParameterToChain(int index, float v) noexcept
{
    using Gate = Ferrox::NoiseGate;
    using Reverb = Ferrox::MultiReverb;
    auto& c = chain;
    const auto bound = [this](ProcessorBinders::Id id, int i) { return binders[size_t(id)].getTargetIndex(i); };

    switch (index)
    {
        // Ends here without touching the chain, and keeps the index out of the binder lookup in
        // the default case.
        case P::outputLevel:
            return;
        case P::noiseGateThreshold:
            for (auto* gate : { &c.noiseGateLeft, &c.noiseGateRight })
            {
                // The threshold doubles as the gates' switch: 0 turns both off, while any value
                // above it, say 0.3, sets that threshold and turns them on.
                gate->setParameterValue(Gate::thresholdParameter, v);
                gate->setParameterValue(Gate::statusParameter, v > 0.0f ? 1.0f : 0.0f);
            }
            c.previewPlayer.setParameterValue(Ferrox::NeuralTracePlayer::gateThresholdParameter, v);
            c.tracer.setParameterValue(Ferrox::tracer::noiseGateThresholdIndex, v);
            return;
        case P::effectsStatus:
        {
            const int state = v >= 0.5f ? Ferrox::AudioProcessor::Active : Ferrox::AudioProcessor::Bypassed;
            c.forEachEffect([state](Ferrox::AudioProcessor& effect, bool force) { effect.setState(state, force); });
            return;
        }
        case P::delayStatus:
            // Status comes from the host inside this call; v itself only decides about the reset
            // below.
            applyDelayModelToChain();
            // With spillover off, switching the delay on clears the delays so that old repeats are
            // not heard again. With spillover on they keep their content.
            if (v >= 0.5f && getHostValue(P::effectsTailSpillover) < 0.5f)
                c.resetDelays();
            return;
        case P::delayPosition:
            applyDelayModelToChain();
            return;
        case P::reverbStatus:
            if (v >= 0.5f)
            {
                // Switching on enables one side only: a position below 0.5 uses the left/right
                // pair before, otherwise the single reverb after. Switching off writes v to all
                // three, whatever the position.
                const bool pre = getHostValue(P::reverbPosition) < 0.5f;
                c.reverbPreLeft.setParameterValue(Reverb::statusParameter, pre ? 1.0f : 0.0f);
                c.reverbPreRight.setParameterValue(Reverb::statusParameter, pre ? 1.0f : 0.0f);
                c.reverbPost.setParameterValue(Reverb::statusParameter, pre ? 0.0f : 1.0f);
                if (getHostValue(P::effectsTailSpillover) < 0.5f)
                    c.resetReverbs();
            }
            else
                for (auto* reverb : { &c.reverbPreLeft, &c.reverbPreRight, &c.reverbPost })
                    reverb->setParameterValue(Reverb::statusParameter, v);
            return;
        case P::reverbPosition:
        {
            // Here v is the new position and the status is read from the host, so moving a reverb
            // that is off leaves all three off.
            const bool on = getHostValue(P::reverbStatus) >= 0.5f;
            c.reverbPreLeft.setParameterValue(Reverb::statusParameter, on && v < 0.5f ? 1.0f : 0.0f);
            c.reverbPreRight.setParameterValue(Reverb::statusParameter, on && v < 0.5f ? 1.0f : 0.0f);
            c.reverbPost.setParameterValue(Reverb::statusParameter, on && v >= 0.5f ? 1.0f : 0.0f);
            return;
        }
        case P::chorusStatus:
            applyChorusModelToChain();
            return;
        case P::flangerStatus:
            c.flangerLeft.setParameterValue(bound(ProcessorBinders::flanger, index), v);
            c.flangerRight.setParameterValue(bound(ProcessorBinders::flanger, index), v);
            return;
        case P::phaserStatus:
            c.phaserLeft.setParameterValue(bound(ProcessorBinders::phaser, index), v);
            c.phaserRight.setParameterValue(bound(ProcessorBinders::phaser, index), v);
            return;
        case P::tremoloStatus:
            applyTremoloModelToChain();
            return;
        case P::spaceReverbStatus:
            c.spaceReverb.setParameterValue(bound(ProcessorBinders::spaceReverb, index), v);
            return;
        case P::effectsTailSpillover:
            // Both delay models get the setting, including the one not in use, so a later model
            // change finds it already right.
            for (auto* delay : { &c.pingPongDelayPreLeft, &c.pingPongDelayPreRight, &c.pingPongDelayPost })
                delay->setParameterValue(ProcessorSignalChain::PingPongDelay::tailSpilloverParameter, v);
            for (auto* delay : { &c.multimodeDelayPreLeft, &c.multimodeDelayPreRight, &c.multimodeDelayPost })
                delay->setParameterValue(Ferrox::MultimodeDelay::tailSpilloverParameter, v);
            for (auto* reverb : { &c.reverbPreLeft, &c.reverbPreRight, &c.reverbPost })
                reverb->setParameterValue(Reverb::tailSpilloverParameter, v);
            c.spaceReverb.setParameterValue(Ferrox::SpaceReverbV1::tailSpilloverParameter, v);
            return;
        case P::doublerStatus:
            c.doubler.setParameterValue(bound(ProcessorBinders::doubler, index), v);
            return;
        default:
            applyBinderChain(index, v);
            return;
    }
}

// Finds the element by asking each binder whether it knows the index. The first matching branch
// wins, and an index no binder knows changes nothing.
void ChainParameterHandover::applyBinderChain(int index, float v) noexcept
{
    using namespace ProcessorBinders;
    auto& c = chain;
    const auto& binder = [this](Id id) -> const Ferrox::ParameterBinder& { return binders[size_t(id)]; };

    // Both delay models are asked up front because one host index may be bound in both, possibly
    // to different target indices. Chorus and tremolo pairs are treated the same way below.
    const bool pingPong = binder(pingPongDelay).containsSourceIndex(index);
    const bool multimode = binder(multimodeDelay).containsSourceIndex(index);
    if (pingPong || multimode)
    {
        if (pingPong)
            for (auto* delay : { &c.pingPongDelayPreLeft, &c.pingPongDelayPreRight, &c.pingPongDelayPost })
                delay->setParameterValue(binder(pingPongDelay).getTargetIndex(index), v);
        if (multimode)
            for (auto* delay : { &c.multimodeDelayPreLeft, &c.multimodeDelayPreRight, &c.multimodeDelayPost })
                delay->setParameterValue(binder(multimodeDelay).getTargetIndex(index), v);
    }
    else if (binder(reverb).containsSourceIndex(index))
    {
        for (auto* element : { &c.reverbPreLeft, &c.reverbPreRight, &c.reverbPost })
            element->setParameterValue(binder(reverb).getTargetIndex(index), v);
    }
    else if (binder(spaceReverb).containsSourceIndex(index))
        c.spaceReverb.setParameterValue(binder(spaceReverb).getTargetIndex(index), v);
    else if (binder(tracer).containsSourceIndex(index))
        c.tracer.setParameterValue(binder(tracer).getTargetIndex(index), v);
    else if (binder(chorus).containsSourceIndex(index) || binder(multimodeChorus).containsSourceIndex(index))
    {
        if (binder(chorus).containsSourceIndex(index))
        {
            c.chorusLeft.setParameterValue(binder(chorus).getTargetIndex(index), v);
            c.chorusRight.setParameterValue(binder(chorus).getTargetIndex(index), v);
        }
        if (binder(multimodeChorus).containsSourceIndex(index))
            c.multimodeChorus.setParameterValue(binder(multimodeChorus).getTargetIndex(index), v);
    }
    else if (binder(flanger).containsSourceIndex(index))
    {
        c.flangerLeft.setParameterValue(binder(flanger).getTargetIndex(index), v);
        c.flangerRight.setParameterValue(binder(flanger).getTargetIndex(index), v);
    }
    else if (binder(phaser).containsSourceIndex(index))
    {
        c.phaserLeft.setParameterValue(binder(phaser).getTargetIndex(index), v);
        c.phaserRight.setParameterValue(binder(phaser).getTargetIndex(index), v);
    }
    else if (binder(tremolo).containsSourceIndex(index) || binder(multimodeTremolo).containsSourceIndex(index))
    {
        if (binder(tremolo).containsSourceIndex(index))
        {
            c.tremoloLeft.setParameterValue(binder(tremolo).getTargetIndex(index), v);
            c.tremoloRight.setParameterValue(binder(tremolo).getTargetIndex(index), v);
        }
        if (binder(multimodeTremolo).containsSourceIndex(index))
            c.multimodeTremolo.setParameterValue(binder(multimodeTremolo).getTargetIndex(index), v);
    }
    else if (binder(doubler).containsSourceIndex(index))
        c.doubler.setParameterValue(binder(doubler).getTargetIndex(index), v);
}

// Derives all six delay switches from status, position and model, so it can be called after a
// change to any of them. Example: on, position 0.2, digital gives 1 to the two ping-pong pre
// delays and 0 to the other four.
void ChainParameterHandover::applyDelayModelToChain() noexcept
{
    const bool on = getHostValue(P::delayStatus) >= 0.5f;
    const bool post = getHostValue(P::delayPosition) >= 0.5f;
    const float pre = on && !post ? 1.0f : 0.0f;
    const float postValue = on && post ? 1.0f : 0.0f;

    const bool digital = delayModelDigital.load();
    Ferrox::ProgrammableComponent* active[3] = { &chain.pingPongDelayPreLeft, &chain.pingPongDelayPreRight,
                                                 &chain.pingPongDelayPost };
    Ferrox::ProgrammableComponent* inactive[3] = { &chain.multimodeDelayPreLeft, &chain.multimodeDelayPreRight,
                                                   &chain.multimodeDelayPost };
    // The arrays are set up for the digital model; swapping them makes the multimode delays the
    // active set.
    if (!digital)
        std::swap(active, inactive);
    for (auto* element : inactive)
        element->setParameterValue(statusIndex, 0.0f);
    active[0]->setParameterValue(statusIndex, pre);
    active[1]->setParameterValue(statusIndex, pre);
    active[2]->setParameterValue(statusIndex, postValue);
}

// Hands the host's status to the chosen model and 0 to the other, so the two never both get a
// switched-on status from here.
void ChainParameterHandover::applyTremoloModelToChain() noexcept
{
    const float v = getHostValue(P::tremoloStatus);
    const bool digital = tremoloModelDigital.load();
    chain.multimodeTremolo.setParameterValue(Ferrox::MultimodeTremolo::statusParameter, digital ? 0.0f : v);
    chain.tremoloLeft.setParameterValue(statusIndex, digital ? v : 0.0f);
    chain.tremoloRight.setParameterValue(statusIndex, digital ? v : 0.0f);
}

void ChainParameterHandover::applyChorusModelToChain() noexcept
{
    const float v = getHostValue(P::chorusStatus);
    const bool digital = chorusModelDigital.load();
    chain.multimodeChorus.setParameterValue(Ferrox::MultimodeChorus::statusParameter, digital ? 0.0f : v);
    chain.chorusLeft.setParameterValue(statusIndex, digital ? v : 0.0f);
    chain.chorusRight.setParameterValue(statusIndex, digital ? v : 0.0f);
}

// Applies a setting that is not a host parameter; slot counts from 0 after the host parameters.
void ChainParameterHandover::applyExtraSlot(int slot, float value) noexcept
{
    using Tuner = Ferrox::GuitarTuner;
    using Transposer = Ferrox::Transposer;
    auto& c = chain;
    switch (slot)
    {
        case reverbAlgorithmSlot:
            for (auto* reverb : { &c.reverbPreLeft, &c.reverbPreRight, &c.reverbPost })
                reverb->setParameterValue(Ferrox::MultiReverb::algorithmParameter, value);
            break;
        case tracerChannelModeSlot:
            // The channel mode travels as a float like every slot value and is truncated back to a
            // whole number.
            c.tracer.setChannelMode(int(value));
            break;
        case tempoSlot:
            c.setTempo(value);
            break;
        case tunerMuteSlot:
            c.tuner.setParameterValue(Tuner::mute, value);
            break;
        case tunerFrequencySlot:
            // Takes a value in the parameter's own units, unlike the mute and sensitivity beside
            // it.
            c.tuner.setParameterValueInUnits(Tuner::calibrationFrequency, value);
            break;
        case tunerSensitivitySlot:
            c.tuner.setParameterValue(Tuner::sensitivity, value);
            break;
        case transposeShiftSlot:
            c.transposerLeft.setParameterValue(Transposer::shiftParameter, value);
            c.transposerRight.setParameterValue(Transposer::shiftParameter, value);
            break;
        case transposeSemitoneSlot:
            c.transposerLeft.setParameterValue(Transposer::semitoneModeParameter, value);
            c.transposerRight.setParameterValue(Transposer::semitoneModeParameter, value);
            break;
        case delayModelSlot:
            // The model is read from its atomic flag, not from value, which here only says whether
            // to clear the delays (0.5 or more). The chorus and tremolo slots below ignore their
            // value altogether.
            applyDelayModelToChain();
            if (value >= 0.5f)
                c.resetDelays();
            break;
        case chorusModelSlot:
            applyChorusModelToChain();
            break;
        case tremoloModelSlot:
            applyTremoloModelToChain();
            break;
        case ampFadeSlot:
            // Only an active tracer is faded, so a request that finds it already muting does not
            // start the transition over.
            if (c.tracer.getProcessingState() == Ferrox::AudioProcessor::Active)
            {
                c.tracer.startTransition(ampFadeMs, Ferrox::AudioProcessor::Active, true);
                c.tracer.setProcessingState(Ferrox::AudioProcessor::Muting);
            }
            break;
        case previewFadeSlot:
        {
            // Tries the lock without waiting, so a holder elsewhere cannot stall this pass. If it
            // is taken, the request is posted again; this slot's flag was already cleared, so the
            // new one stays up.
            const std::unique_lock<std::mutex> lock(c.getPreviewLock(), std::try_to_lock);
            if (!lock.owns_lock())
                postExtra(previewFadeSlot, value); // the next block fades
            else if (c.previewPlayer.getProcessingState() == Ferrox::AudioProcessor::Active)
            {
                c.previewPlayer.startTransition(ampFadeMs, Ferrox::AudioProcessor::Active, true);
                c.previewPlayer.setProcessingState(Ferrox::AudioProcessor::Muting);
            }
            break;
        }
        default:
            break;
    }
}

void ChainParameterHandover::applyTappedTremoloRate() noexcept
{
    // A plain read first, so the usual pass with no tap waiting avoids the costlier exchange.
    if (tappedTremoloRateHz.load(std::memory_order_relaxed) <= 0.0f)
        return;
    // Takes the rate and leaves 0, so each tap is applied once: 4 Hz goes to the tremolos of both
    // models, whichever is in use, and the next pass finds nothing.
    const float rateHz = tappedTremoloRateHz.exchange(0.0f, std::memory_order_acquire);
    if (rateHz <= 0.0f)
        return;
    (void)chain.tremoloLeft.setParameterValueInUnits(BrevantProcessorInterface::classicTremoloRateIndex, rateHz);
    (void)chain.tremoloRight.setParameterValueInUnits(BrevantProcessorInterface::classicTremoloRateIndex, rateHz);
    (void)chain.multimodeTremolo.setParameterValueInUnits(BrevantProcessorInterface::multimodeTremoloRateIndex, rateHz);
}
