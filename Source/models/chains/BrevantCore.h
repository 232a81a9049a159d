#pragma once

#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "framework/ParameterBinder.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/amps/BrevantPowerampModel.h"
#include "models/amps/BrevantPreampModel.h"
#include "models/chains/BrevantEq.h"
#include "models/pedals/FuzzPedalFacade.h"
#include "models/tonestacks/BaxandallTonestack.h"
#include "models/tonestacks/FMVTonestack.h"
#include "models/tonestacks/PVTonestack.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Ferrox
{

/** One channel of the circuit-modelled amp: eight stomps in a fixed order, a six-band pre EQ, one of eleven
    preamps, one of three tone stacks, the power amp and a dry path added after the amp. Mono, double.

    Stomps, in processing order: 0 "OD808", 1 "BB Preamp", 2 "DS-1", 3 "33", 4 "Precision Drive", 5 "HM2",
    6 "Swollen Pickle" (the fuzz, behind FuzzPedalFacade), 7 "MXR6Bands".

    It is addressed by 73 parameter indexes (placeholder names; only 72 "Direct Dry Level" is named):
    1 all stomps on/off; 2 the pre EQ's status; 3-5 accepted, no effect; 6 the amp section on/off (off copies);
    7-47 stomp knobs; 48-60 pre-EQ parameters 1-13; 61 every preamp's gain; 62-66 the knobs of all three stacks
    (63 also the SVT preamp's own parameter 1); 67-71 the power amp's knobs; 72 dry level = 4 x value.
    Indexes outside 1 .. 72 are refused.

    Threads: selections, the amp-section switch and the dry level are atomics written by whichever thread
    applies metadata or parameters and read once per block; stack knobs reach the stacks through their
    smoothers. Rate and block-size changes run while no block does (they allocate). Blocks allocate nothing. */
class BrevantCore : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr int numParameters = 73;
    static constexpr int numStomps = 8;
    static constexpr int numStacks = 3;
    static constexpr int dryLevelParameter = 72;

    enum Stomp
    {
        od808Stomp = 0,
        bbPreampStomp,
        ds1Stomp,
        fortin33Stomp,
        precisionDriveStomp,
        hm2Stomp,
        fuzzStomp,
        m109Stomp
    };

    /** fuzz: the fuzz behind its facade; null runs the circuit-solved pedal (tests pass a stand-in). */
    explicit BrevantCore(float sampleRate, std::unique_ptr<FuzzPedalFacade> fuzz = nullptr);
    ~BrevantCore() override;

    //==============================================================================
    /** Selections (taken over at the next block); out-of-range values are refused and return false.
        @anyThread */
    bool setPreampIndex(int index) noexcept;
    bool setStackType(int type) noexcept;
    bool setPowerampIndex(int index) noexcept;
    bool setStackId(int id) noexcept;

    /** Asks for a component variant of the FMV stack (stackType 0) or the Baxandall stack (2); the audio thread
        applies it at the start of its next block, and the rate, block-size and reset hooks at once, so the
        stack is never redesigned under a running block. Other types are ignored. @anyThread */
    void requestStackVariant(int stackType, int variant) noexcept;

    [[nodiscard]] int getPreampIndex() const noexcept { return preampIndex.load(std::memory_order_relaxed); }
    [[nodiscard]] int getStackType() const noexcept { return stackType.load(std::memory_order_relaxed); }
    [[nodiscard]] int getPowerampIndex() const noexcept { return powerampIndex.load(std::memory_order_relaxed); }
    [[nodiscard]] int getStackId() const noexcept { return stackId.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isAmpSectionOn() const noexcept { return ampSectionOn.load(std::memory_order_relaxed); }
    [[nodiscard]] double getDryLevel() const noexcept { return dryLevel.load(std::memory_order_relaxed); }

    /** The level factor between the preamp and the power amp: 0.2 x the table entry of the selection. */
    [[nodiscard]] double getLevelFactor() const noexcept;

    //==============================================================================
    /** Members, for owners and tests (0 <= index < count; others give the first). */
    [[nodiscard]] ProgrammableSpecializedAudioProcessor<double>& getStomp(int index) noexcept;
    [[nodiscard]] BrevantPreampModel& getPreamp(int index) noexcept;
    [[nodiscard]] BrevantPowerampModel& getPoweramp() noexcept { return *poweramp; }
    [[nodiscard]] BrevantEq& getPreEq() noexcept { return preEq; }
    [[nodiscard]] FilterParameterChangeSmoother<double, FMVTonestack>& getFMVStack() noexcept { return *fmvStack; }
    [[nodiscard]] FilterParameterChangeSmoother<double, PVTonestack>& getPVStack() noexcept { return *pvStack; }
    [[nodiscard]] FilterParameterChangeSmoother<double, BaxandallTonestack>& getBaxandallStack() noexcept
    {
        return *baxandallStack;
    }
    [[nodiscard]] const ParameterBinder& getFMVVariantLookup() const noexcept { return fmvVariantLookup; }
    [[nodiscard]] const ParameterBinder& getBaxandallVariantLookup() const noexcept { return baxandallVariantLookup; }

    /** Warm-up length of a rate change: ceil(rate x 100 / 1000) samples (single precision), 0 when negative. */
    [[nodiscard]] static int warmUpLength(float sampleRate) noexcept;

    //==============================================================================
    /** Twin cores, for an owner that runs one core in place of two while both get the same samples.

        At the start of a block: takes over both cores' asked stack variants (as their blocks would), then tells
        whether this core, given left's samples, would compute exactly what left computes from the state it
        then holds: the same core parameters, selections, tube set, stack variants and processing state. The
        owner keeps every other member alike (it drives the cores only through these). @realtime */
    [[nodiscard]] bool isTwinOf(BrevantCore& left) noexcept;

    /** Whether this core's twin can run the next block for it: its fuzz can follow the twin's. @realtime */
    [[nodiscard]] bool canFollowSkippedBlock() const noexcept;

    /** After left ran a block that this core skipped: the fuzz's pair moves on with it (everything else is
        taken over by copyStateFrom() when the twins part). @realtime */
    void followSkippedBlock() noexcept;

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    /** Every member's memory: stomps (the fuzz included), pre EQ, all preamps, the three stacks with their
        ramps, the power amp. Plain copies, @realtime. */
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::onSampleRateChanged;
    using ProgrammableSpecializedAudioProcessor<double>::onMaximumBlockSizeChanged;

private:
    void renderChunk(const double* in, double* out, int numSamples) noexcept;
    void warmUp(float rate);
    void applyRequestedVariants() noexcept;

    BrevantEq preEq;
    std::array<std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>>, numStomps> stomps;
    std::vector<std::unique_ptr<BrevantPreampModel>> preamps;
    std::unique_ptr<FilterParameterChangeSmoother<double, FMVTonestack>> fmvStack;
    std::unique_ptr<FilterParameterChangeSmoother<double, PVTonestack>> pvStack;
    std::unique_ptr<FilterParameterChangeSmoother<double, BaxandallTonestack>> baxandallStack;
    std::array<BaseIIRFilter<double>*, numStacks> stacks {};
    std::unique_ptr<BrevantPowerampModel> poweramp;

    std::atomic<int> preampIndex { 5 };
    std::atomic<int> stackType { 0 };
    std::atomic<int> powerampIndex { 0 };
    std::atomic<int> stackId { 0 };
    std::array<std::atomic<int>, numStacks> requestedVariants { { -1, -1, -1 } }; // -1: nothing asked

    ParameterBinder preEqRouting;
    ParameterBinder preampRouting;
    ParameterBinder stackRouting;
    ParameterBinder powerRouting;
    ParameterBinder fmvVariantLookup;
    ParameterBinder baxandallVariantLookup;

    // The core parameters as last set, for the twins test (index 0 unused).
    std::array<std::atomic<float>, numParameters> settings {};

    std::atomic<bool> ampSectionOn { true };
    std::atomic<double> dryLevel { 0.0 };
    std::vector<double> dryBuffer;
};

} // namespace Ferrox
