#pragma once

#include "framework/ParameterBinder.h"
#include "processor/ProcessorBinders.h"
#include "processor/ProgramParameters.h"

#include <array>
#include <atomic>
#include <cstdint>

class ProcessorSignalChain;

namespace juce
{
class AudioProcessor;
}

/** The hand-over of parameter and element work from any thread to the audio thread.

    Every host parameter has one lock-free slot (newest value wins), and so has each piece of element work that
    is not a parameter (ExtraSlot). Writers post on any thread, the audio thread included (a host's automation
    inside its callback); the audio thread calls applyPending() at the start of its block, which hands every
    pending slot to the chain in slot order (the amp chain's knobs too, so the audio thread is their one
    writer), then runs the pending resets. Nothing here allocates, locks or waits; the preview fade only
    tries the chain's preview lock and waits for the next block when it is taken.

    @code
    handover.post(ProgramParameters::delayStatus, 1.0f);      // any thread
    handover.postExtra(ChainParameterHandover::tempoSlot, 90.0f);
    handover.applyPending();                                    // audio thread, start of the block
    @endcode */
class ChainParameterHandover
{
public:
    /** Element work that waits for the audio thread, beyond the 201 parameter slots. */
    enum ExtraSlot
    {
        reverbAlgorithmSlot = 0,
        tracerChannelModeSlot,
        tempoSlot,
        tunerMuteSlot,
        tunerFrequencySlot,
        tunerSensitivitySlot,
        transposeShiftSlot,
        transposeSemitoneSlot,
        delayModelSlot,
        chorusModelSlot,
        tremoloModelSlot,
        ampFadeSlot,
        previewFadeSlot,
        numExtraSlots
    };

    /** Groups of elements the audio thread resets at the start of its next block. */
    enum ResetGroup : std::uint32_t
    {
        delayGroup = 1u << 0,
        /** The three multi reverbs and the space reverb. */
        reverbGroup = 1u << 1
    };

    static constexpr int numSlots = ProgramParameters::numParameters + numExtraSlots;

    /** The fade of a new amp-chain or preview model. */
    static constexpr float ampFadeMs = 150.0f;

    using Binders = std::array<Ferrox::ParameterBinder, ProcessorBinders::numBinders>;

    /** Hands work to `chain`, routed by `binders`; the status rules read `host`'s parameter values. */
    ChainParameterHandover(ProcessorSignalChain& chain, const Binders& binders, const juce::AudioProcessor& host);

    /** Stores a value for parameter slot `slot` (0 to numSlots - 1) and marks it pending. @anyThread */
    void post(int slot, float value) noexcept;
    /** True when the value last posted for parameter slot `slot` (applied or still pending) is `value`.
        @anyThread */
    [[nodiscard]] bool holds(int slot, float value) const noexcept
    {
        return slots[size_t(slot)].value.load(std::memory_order_relaxed) == value;
    }
    /** post() for element work. @anyThread */
    void postExtra(ExtraSlot slot, float value) noexcept { post(ProgramParameters::numParameters + slot, value); }
    /** Asks for a reset of the groups (ResetGroup bits) at the next block. @anyThread */
    void requestReset(std::uint32_t groups) noexcept;
    /** Asks for the resets of a program load (ProcessorSignalChain::resetAfterLoad) at the next block. */
    void requestFullReset() noexcept { pendingFullReset.store(true); }

    /** The model families' flags the status rules read ("Digital" plays the classic elements). @anyThread */
    void setDelayModelDigital(bool digital) noexcept { delayModelDigital.store(digital); }
    void setChorusModelDigital(bool digital) noexcept { chorusModelDigital.store(digital); }
    void setTremoloModelDigital(bool digital) noexcept { tremoloModelDigital.store(digital); }

    /** Leaves a tapped tremolo rate in Hz for the next block. @anyThread */
    void postTappedTremoloRate(float rateHz) noexcept { tappedTremoloRateHz.store(rateHz, std::memory_order_release); }

    /** The load resets, every pending slot in slot order, the pending resets, then the tapped tremolo rate.
        @realtime */
    void applyPending() noexcept;

    /** A host parameter's current normalised value; 0 for an index outside the host's parameters. @anyThread */
    [[nodiscard]] static float hostValue(const juce::AudioProcessor& host, int index) noexcept;

private:
    struct Slot
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> pending { false };
    };

    /** Hands every pending slot to the chain, in slot order, then the pending resets. @realtime */
    void applyPendingChanges() noexcept;
    void applyParameterToChain(int index, float value) noexcept;
    void applyBinderChain(int index, float value) noexcept;
    void applyDelayModelToChain() noexcept;
    void applyTremoloModelToChain() noexcept;
    void applyChorusModelToChain() noexcept;
    void applyExtraSlot(int slot, float value) noexcept;
    /** Hands the last tapped tremolo rate, if any, to the three tremolo engines. @realtime */
    void applyTappedTremoloRate() noexcept;
    [[nodiscard]] float getHostValue(int index) const noexcept { return hostValue(host, index); }

    ProcessorSignalChain& chain;
    const Binders& binders;
    const juce::AudioProcessor& host;

    std::array<Slot, numSlots> slots;
    std::atomic<bool> anyPending { false };
    std::atomic<std::uint32_t> pendingResets { 0 };
    std::atomic<bool> pendingFullReset { false };
    std::atomic<bool> delayModelDigital { true };
    std::atomic<bool> chorusModelDigital { true };
    std::atomic<bool> tremoloModelDigital { true };
    /** The tapped tremolo rate in Hz waiting for the next block; 0 when none waits. */
    std::atomic<float> tappedTremoloRateHz { 0.0f };
};
