/*
 * Runs a signal through a row of stomps, a pre EQ and an amp section, then adds some of the
 * untouched input. onParameterValueChanged() records a value in settings and routes it by index to
 * the part that owns it. Model choices are kept in atomics that renderChunk() reads, while new
 * tone-stack variants wait in requestedVariants until applyRequestedVariants() takes them, for
 * example at the start of a render. isTwinOf() compares settings, choices and variants to tell
 * whether two cores are set alike.
 */
#include "models/chains/BrevantCore.h"

#include "models/amps/AmpSection.h"
#include "models/amps/DefaultPoweramp.h"
#include "models/amps/PreampModels.h"
#include "models/pedals/DrivePedals.h"
#include "models/pedals/EffectPedals.h"
#include "models/pedals/WayHugeSwollenPickleMKII_PSAP.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Ferrox
{

namespace
{
constexpr int svtPreampIndex = 9;
constexpr int numPowerAmpTubes = 5;
constexpr float stackThreshold = 0.001f;
constexpr float stackFactor = 0.01f;

/** Core indexes 7 .. 47: the stomp and the stomp's own parameter each reaches. Several core indexes reach the
    same parameter number of different stomps, so this is a table rather than a one-to-one binder. */
struct StompTarget
{
    int stomp;
    int parameter;
};

constexpr int firstStompIndex = 7;
// An entry's position plus 7 is its core index, so a row inserted or moved shifts the ones after
// it. Core index 28 is entry 21 and reaches HM2 parameter 10. The parameter numbers are those of
// each stomp and need not rise with the core index.
constexpr StompTarget stompTargets[] {
    // 7-10 DS-1: Status, Drive, Tone, Level
    { BrevantCore::ds1Stomp, 0 },
    { BrevantCore::ds1Stomp, 1 },
    { BrevantCore::ds1Stomp, 2 },
    { BrevantCore::ds1Stomp, 3 },
    // 11-14 OD808: Status, Overdrive, Tone, Balance
    { BrevantCore::od808Stomp, 0 },
    { BrevantCore::od808Stomp, 1 },
    { BrevantCore::od808Stomp, 2 },
    { BrevantCore::od808Stomp, 3 },
    // 15-19 BB Preamp: Status, Gain, Bass, Treble, Volume
    { BrevantCore::bbPreampStomp, 0 },
    { BrevantCore::bbPreampStomp, 1 },
    { BrevantCore::bbPreampStomp, 2 },
    { BrevantCore::bbPreampStomp, 3 },
    { BrevantCore::bbPreampStomp, 4 },
    // 20-21 "33": Status, Volume
    { BrevantCore::fortin33Stomp, 0 },
    { BrevantCore::fortin33Stomp, 1 },
    // 22-26 Precision Drive: Status, Drive, Tone, Attack, Level
    { BrevantCore::precisionDriveStomp, 0 },
    { BrevantCore::precisionDriveStomp, 1 },
    { BrevantCore::precisionDriveStomp, 2 },
    { BrevantCore::precisionDriveStomp, 4 },
    { BrevantCore::precisionDriveStomp, 3 },
    // 27-31 HM2: Status, Dist, Low, High, Level
    { BrevantCore::hm2Stomp, 0 },
    { BrevantCore::hm2Stomp, 10 },
    { BrevantCore::hm2Stomp, 8 },
    { BrevantCore::hm2Stomp, 9 },
    { BrevantCore::hm2Stomp, 7 },
    // 32-40 fuzz: its nine knobs in order
    { BrevantCore::fuzzStomp, 0 },
    { BrevantCore::fuzzStomp, 1 },
    { BrevantCore::fuzzStomp, 2 },
    { BrevantCore::fuzzStomp, 3 },
    { BrevantCore::fuzzStomp, 4 },
    { BrevantCore::fuzzStomp, 5 },
    { BrevantCore::fuzzStomp, 6 },
    { BrevantCore::fuzzStomp, 7 },
    { BrevantCore::fuzzStomp, 8 },
    // 41-47 MXR6Bands: Status, Gain 100 .. Gain 3200
    { BrevantCore::m109Stomp, 0 },
    { BrevantCore::m109Stomp, 1 },
    { BrevantCore::m109Stomp, 2 },
    { BrevantCore::m109Stomp, 3 },
    { BrevantCore::m109Stomp, 4 },
    { BrevantCore::m109Stomp, 5 },
    { BrevantCore::m109Stomp, 6 },
};
constexpr int lastStompIndex = firstStompIndex + static_cast<int>(std::size(stompTargets)) - 1;
// The 41 rows starting at 7 must end at 47; a row added or lost stops the build here.
static_assert(lastStompIndex == 47);
} // namespace

BrevantCore::BrevantCore(float sampleRate, std::unique_ptr<FuzzPedalFacade> fuzz)
    : ProgrammableSpecializedAudioProcessor<double>("Brevant Core", numParameters, 1, 1, sampleRate)
    , preEq("Brevant Eq", 44100.0f)
    , dryBuffer(512, 0.0)
{
    // The EQ is constructed at 44100 Hz and has to be moved to the core's own rate.
    preEq.setSampleRate(sampleRate);

    // The order of these lines does not matter: renderChunk() runs the stomps by array position,
    // so the enum values set the order of the chain.
    stomps[od808Stomp] = std::make_unique<MaxonOD808Lite>("OD808", sampleRate);
    stomps[bbPreampStomp] = std::make_unique<XoticBBPreampLite>("BB Preamp", sampleRate);
    stomps[ds1Stomp] = std::make_unique<BossDS1Lite>("DS-1", sampleRate);
    stomps[fortin33Stomp] = std::make_unique<Fortin33>("33", sampleRate);
    stomps[precisionDriveStomp] = std::make_unique<HorizonDevicesPrecisionDriveLite>("Precision Drive", sampleRate);
    stomps[hm2Stomp] = std::make_unique<BossHM2Lite>("HM2", sampleRate);
    // The fuzz stomp takes over ownership of the pedal passed to the constructor.
    stomps[fuzzStomp] = std::make_unique<WayHugeSwollenPickleMKII_PSAP>(sampleRate, std::move(fuzz));
    stomps[m109Stomp] = std::make_unique<MXRM109>("MXR6Bands", sampleRate);

    // The position in this vector is the number that setPreampIndex() stores, so the models must
    // be added in rising order.
    for (int p = 0; p < numPreampModels; ++p)
        preamps.push_back(createPreampModel(p, sampleRate));

    fmvStack = std::make_unique<FilterParameterChangeSmoother<double, FMVTonestack>>(
        std::make_unique<FMVTonestack>(sampleRate), stackThreshold, stackFactor);
    pvStack = std::make_unique<FilterParameterChangeSmoother<double, PVTonestack>>(
        std::make_unique<PVTonestack>(sampleRate), stackThreshold, stackFactor);
    baxandallStack = std::make_unique<FilterParameterChangeSmoother<double, BaxandallTonestack>>(
        std::make_unique<BaxandallTonestack>(sampleRate), stackThreshold, stackFactor);
    // Plain pointers to the three stacks owned above. The order is the stack type number: 0 FMV, 1
    // PV, 2 Baxandall.
    stacks = { fmvStack.get(), pvStack.get(), baxandallStack.get() };

    for (auto* stack : stacks)
        stack->setSampleRate(sampleRate);

    poweramp = std::make_unique<DefaultPoweramp>(sampleRate);

    // Core indexes to the parts' own numbers: 2 is pre EQ 0 and 48 to 60 are pre EQ 1 to 13; 61 is
    // preamp 0; 62 to 66 are the stack knobs 0 to 4; 67 to 71 are power-amp parameters 0 to 4.
    preEqRouting.bind(2, 0);
    for (int i = 0; i < 13; ++i)
        preEqRouting.bind(48 + i, 1 + i);
    preampRouting.bind(61, 0);
    for (int i = 0; i < 5; ++i)
    {
        stackRouting.bind(62 + i, i);
        powerRouting.bind(67 + i, i);
    }
    // 5 is left out here and 8 belongs to the Baxandall lookup below, where it becomes variant 0.
    for (int v : { 0, 1, 2, 3, 4, 6, 7 })
        fmvVariantLookup.bind(v, v);
    baxandallVariantLookup.bind(8, 0);

    addParameter(dryLevelParameter, "Direct Dry Level", 0.0f, ParameterRange { 0.0f, 1.0f });
}

BrevantCore::~BrevantCore() = default;

//==============================================================================
bool BrevantCore::setPreampIndex(int index) noexcept
{
    // A refused index leaves the previous choice in force. renderChunk() uses the stored number as
    // an array index without a test of its own, so the range must be kept here.
    if (index < 0 || index >= numPreampModels)
        return false;
    preampIndex.store(index, std::memory_order_relaxed);
    return true;
}

bool BrevantCore::setStackType(int type) noexcept
{
    if (type < 0 || type >= numStacks)
        return false;
    stackType.store(type, std::memory_order_relaxed);
    return true;
}

bool BrevantCore::setPowerampIndex(int index) noexcept
{
    // There is one power amp, so 0 is the only index accepted.
    if (index != 0)
        return false;
    powerampIndex.store(index, std::memory_order_relaxed);
    return true;
}

bool BrevantCore::setStackId(int id) noexcept
{
    if (id < 0 || id >= numCompensationColumns)
        return false;
    stackId.store(id, std::memory_order_relaxed);
    return true;
}

void BrevantCore::requestStackVariant(int type, int variant) noexcept
{
    // Stack type 1 takes no variants, and a request for it is ignored. A negative variant is
    // raised to 0 because -1 stands for "nothing requested". A second request made before the
    // first is taken replaces it.
    if (type == 0 || type == 2)
        requestedVariants[static_cast<std::size_t>(type)].store(std::max(0, variant), std::memory_order_release);
}

void BrevantCore::applyRequestedVariants() noexcept
{
    // The exchange reads and clears the request in one step. With a separate load and store, a
    // request arriving between the two would be lost.
    if (const int v = requestedVariants[0].exchange(-1, std::memory_order_acq_rel); v >= 0)
        fmvStack->getFilter().setComponentValues(v);
    if (const int v = requestedVariants[2].exchange(-1, std::memory_order_acq_rel); v >= 0)
        baxandallStack->getFilter().setComponentValues(v);
}

double BrevantCore::getLevelFactor() const noexcept
{
    return 0.2 * getAmpSectionCompensation(getPreampIndex(), getStackId());
}

ProgrammableSpecializedAudioProcessor<double>& BrevantCore::getStomp(int index) noexcept
{
    // An index out of range falls back to the first stomp, so the reference is valid for any
    // argument.
    return *stomps[static_cast<std::size_t>(index >= 0 && index < numStomps ? index : 0)];
}

BrevantPreampModel& BrevantCore::getPreamp(int index) noexcept
{
    return *preamps[static_cast<std::size_t>(index >= 0 && index < numPreampModels ? index : 0)];
}

int BrevantCore::warmUpLength(float sampleRate) noexcept
{
    // 100 ms rounded up to whole samples: 44100 Hz gives 4410 and 11025 Hz gives 1103. A rate of
    // zero or below gives 0, and warmUp() then does nothing.
    const float n = std::ceil(sampleRate * 100.0f / 1000.0f);
    return n > 0.0f ? static_cast<int>(n) : 0;
}

//==============================================================================
void BrevantCore::onParameterValueChanged(int index, float value)
{
    // Must come before the write to settings, which the index addresses directly. Entry 0 is not
    // written here, and isTwinOf() starts at 1 to match.
    if (index < 1 || index > dryLevelParameter)
        return;

    // Recorded before the routing, so values that change nothing further down are kept as well and
    // take part in isTwinOf().
    settings[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
    const bool on = value >= 0.5f;

    if (index == 1)
    {
        // Index 1 switches the whole row of stomps through their processing state; it does not
        // write their own status parameters.
        for (auto& stomp : stomps)
            stomp->setState(on ? Active : Bypassed, true);
        return;
    }

    if (index >= firstStompIndex && index <= lastStompIndex)
    {
        const auto& target = stompTargets[index - firstStompIndex];
        stomps[static_cast<std::size_t>(target.stomp)]->setParameterValue(target.parameter, value);
        return;
    }

    // Only the pre EQ: its status (2) must not fall through into the whole stomp section.
    if (const int eqTarget = preEqRouting.getTargetIndex(index); eqTarget >= 0)
    {
        preEq.setParameterValue(eqTarget, value);
        return;
    }

    if (index == 6)
    {
        ampSectionOn.store(on, std::memory_order_relaxed);
        return;
    }

    if (const int preampTarget = preampRouting.getTargetIndex(index); preampTarget >= 0)
    {
        // Sent to each model and not just the selected one, so that a later setPreampIndex() finds
        // the current value already in place.
        for (auto& preamp : preamps)
            preamp->setParameter(preampTarget, value);
        return;
    }

    if (const int knob = stackRouting.getTargetIndex(index); knob >= 0)
    {
        // The three stacks follow the knobs together for the same reason: the stack type can
        // change at any time without the knobs being sent again.
        fmvStack->setTarget(knob, value);
        pvStack->setTarget(knob, value);
        baxandallStack->setTarget(knob, value);

        // Index 63 is stack knob 1 and also drives parameter 1 of this one preamp, so it has two
        // receivers.
        if (index == 63)
            preamps[svtPreampIndex]->setParameter(1, value);
        return;
    }

    if (const int powerTarget = powerRouting.getTargetIndex(index); powerTarget >= 0)
    {
        poweramp->setParameter(powerTarget, value);
        return;
    }

    // The stored 0..1 value becomes a linear gain from 0 to 4, so 0.25 adds the dry signal at its
    // original level.
    if (index == dryLevelParameter)
        dryLevel.store(4.0 * static_cast<double>(value), std::memory_order_relaxed);

    // 3, 4 and 5 (the preamp, stack and power-amp status) are accepted and change nothing.
}

void BrevantCore::onSampleRateChanged(float newRate)
{
    applyRequestedVariants();
    for (auto& stomp : stomps)
        stomp->setSampleRate(newRate);

    for (auto& preamp : preamps)
        preamp->setSampleRate(newRate);

    for (auto* stack : stacks)
        stack->setSampleRate(newRate);

    poweramp->setSampleRate(newRate);
    preEq.setSampleRate(newRate);
    // Comes last because it runs the preamps and the power amp, which must already be at the new
    // rate.
    warmUp(newRate);
}

void BrevantCore::warmUp(float rate)
{
    // 100 ms of silence settles the tube stages' operating points at the new rate.
    const int n = warmUpLength(rate);

    if (n <= 0)
        return;

    const std::vector<double> zeros(static_cast<std::size_t>(n), 0.0);
    std::vector<double> scratch(static_cast<std::size_t>(n), 0.0);

    for (auto& preamp : preamps)
    {
        // Both halves of the preamp, before and after the tone stack, are run on silence; the
        // output in scratch is thrown away.
        preamp->process(zeros.data(), scratch.data(), n);
        preamp->processAfterTonestack(zeros.data(), scratch.data(), n);
    }

    // The loop changes the tube type, so the selected one is remembered here and put back
    // afterwards. Each type gets its own run of silence, not only the one in use.
    const int tube = poweramp->getTubeType();

    for (int t = 0; t < numPowerAmpTubes; ++t)
    {
        poweramp->setTubeType(t);
        poweramp->process(zeros.data(), scratch.data(), n);
    }

    poweramp->setTubeType(tube);
}

void BrevantCore::onMaximumBlockSizeChanged(int newSize)
{
    applyRequestedVariants();
    // The buffer only grows, from 512 at construction. renderMono() uses its size as the step of
    // its loop, so it must not become empty.
    if (newSize > static_cast<int>(dryBuffer.size()))
        dryBuffer.resize(static_cast<std::size_t>(newSize), 0.0);

    for (auto& stomp : stomps)
        stomp->setMaximumBlockSize(newSize);

    for (auto& preamp : preamps)
        preamp->setMaximumBlockSize(newSize);

    poweramp->setMaximumBlockSize(newSize);
    preEq.setMaximumBlockSize(newSize);
}

void BrevantCore::onReset()
{
    applyRequestedVariants();
    for (auto& stomp : stomps)
        stomp->reset();

    for (auto& preamp : preamps)
        preamp->reset();

    for (auto* stack : stacks)
        stack->reset();

    poweramp->reset();
    preEq.reset();
    std::fill(dryBuffer.begin(), dryBuffer.end(), 0.0);
}

void BrevantCore::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is not checked at run time, so the caller must pass a BrevantCore. Only the states
    // of the parts are copied below; settings, model choices and the dry level stay as they are.
    const auto& source = static_cast<const BrevantCore&>(other);
    for (std::size_t s = 0; s < stomps.size(); ++s)
        stomps[s]->copyStateFrom(*source.stomps[s]);

    preEq.copyStateFrom(source.preEq);

    for (std::size_t p = 0; p < preamps.size(); ++p)
        preamps[p]->copyStateFrom(*source.preamps[p]);

    for (std::size_t s = 0; s < stacks.size(); ++s)
        stacks[s]->copyStateFrom(*source.stacks[s]);

    poweramp->copyStateFrom(*source.poweramp);
}

bool BrevantCore::isTwinOf(BrevantCore& left) noexcept
{
    // Waiting variants are applied in both cores first, since the comparison below reads the
    // variants in force. The call therefore changes both cores, not only this one.
    applyRequestedVariants();
    left.applyRequestedVariants();

    // Compares bit patterns, not numbers: 0.0 and -0.0 count as different, while two NaNs with the
    // same bits count as equal.
    for (std::size_t i = 1; i < settings.size(); ++i)
        if (std::bit_cast<std::uint32_t>(settings[i].load(std::memory_order_relaxed)) !=
            std::bit_cast<std::uint32_t>(left.settings[i].load(std::memory_order_relaxed)))
            return false;

    // Choices made through the setters leave no trace in settings, so they have to be compared
    // separately.
    return getPreampIndex() == left.getPreampIndex() && getStackType() == left.getStackType() &&
           getPowerampIndex() == left.getPowerampIndex() && getStackId() == left.getStackId() &&
           isAmpSectionOn() == left.isAmpSectionOn() && poweramp->getTubeType() == left.poweramp->getTubeType() &&
           fmvStack->getFilter().getVariant() == left.fmvStack->getFilter().getVariant() &&
           baxandallStack->getFilter().getVariant() == left.baxandallStack->getFilter().getVariant() &&
           getProcessingState() == left.getProcessingState();
}

bool BrevantCore::canFollowSkippedBlock() const noexcept
{
    // The fuzz pedal alone decides the answer. The cast relies on the type that the constructor
    // puts at fuzzStomp, so the two must be changed together, as must the cast in
    // followSkippedBlock().
    return static_cast<const WayHugeSwollenPickleMKII_PSAP&>(*stomps[fuzzStomp]).getPedal().canFollowSkippedBlocks();
}

void BrevantCore::followSkippedBlock() noexcept
{
    static_cast<WayHugeSwollenPickleMKII_PSAP&>(*stomps[fuzzStomp]).getPedal().followSkippedBlock();
}

void BrevantCore::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // Flushes denormal numbers to zero until the method returns, so that decaying filter tails do
    // not slow the processing down.
    const juce::ScopedNoDenormals noDenormals;
    applyRequestedVariants();

    // A block longer than the dry buffer (a host that broke its maximum) runs in pieces rather than overrun it.
    const int chunk = static_cast<int>(dryBuffer.size());

    // With a buffer of 512, a block of 1200 runs as 512, 512 and 176 samples.
    for (int start = 0; start < numSamples; start += chunk)
        renderChunk(in + start, out + start, std::min(chunk, numSamples - start));
}

void BrevantCore::renderChunk(const double* in, double* out, int numSamples) noexcept
{
    double* dry = dryBuffer.data();
    // The input is saved before anything is written, because in and out may be the same buffer and
    // the stomps overwrite out.
    std::memcpy(dry, in, static_cast<std::size_t>(numSamples) * sizeof(double));

    // The first stomp moves the signal from in to out; everything after it works on out in place.
    stomps[0]->process(in, out, numSamples);

    for (int s = 1; s < numStomps; ++s)
        stomps[static_cast<std::size_t>(s)]->process(out, out, numSamples);

    preEq.process(out, out, numSamples);

    if (ampSectionOn.load(std::memory_order_relaxed))
    {
        // Read once, so that the preamp and the index passed along with it agree even if another
        // thread changes the choice meanwhile.
        const int p = getPreampIndex();
        processAmpSection(*preamps[static_cast<std::size_t>(p)], stacks[static_cast<std::size_t>(getStackType())],
                          *poweramp, p, getStackId(), out, out, numSamples);
    }

    const double level = dryLevel.load(std::memory_order_relaxed);

    // The dry signal is the input from before the first stomp, and it is added whether or not the
    // amp section is on.
    if (level != 0.0)
        for (int i = 0; i < numSamples; ++i)
            out[i] += level * dry[i];
}

} // namespace Ferrox
