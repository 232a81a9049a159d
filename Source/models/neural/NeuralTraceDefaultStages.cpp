/*
 * Builds the stages a player runs and adapts existing processors to the stage interfaces. The
 * factory picks a tone stack by slot number and wraps it in a smoother, or returns a pass-through
 * stage when the number has no stack. The power-amp and cabinet adapters own their processor and
 * forward calls to it, processing samples in place. The factory keeps no state, so each stage it
 * returns belongs to the caller alone.
 */
#include "models/neural/NeuralTraceDefaultStages.h"

#include "dsp/cabinet/BrevantIRPostProcessor.h"
#include "models/amps/DefaultPowerampFilterOnly.h"
#include "models/cabinets/CabinetPostProcessors.h"
#include "models/neural/NeuralTraceTonestackTable.h"
#include "models/neural/SmoothedToneStage.h"
#include "models/pedals/PedalCircuitFilters.h"
#include "models/pedals/PedalToneCircuits.h"
#include "models/tonestacks/AmpTonestacks.h"
#include "models/tonestacks/BaxandallTonestack.h"
#include "models/tonestacks/FMVTonestack.h"
#include "models/tonestacks/PVTonestack.h"

#include <type_traits>

namespace Ferrox
{

namespace
{
// Post-processors are built at this rate and follow the player's from its first rate change on.
constexpr float cabinetConstructionRate = 44100.0f;

// Builds a stack and hands it to its smoother, giving both the same sample rate. The constructor a
// stack offers selects the branch at compile time, so a stack that gains a (double, float)
// constructor moves to the first branch without any change here.
template <typename Stack>
std::unique_ptr<NeuralTraceToneStage> smoothed(float sampleRate)
{
    std::unique_ptr<Stack> stack;
    if constexpr (std::is_constructible_v<Stack, double, float>)
        stack = std::make_unique<Stack>(0.0, sampleRate); // the named amp stacks, driven from 0 ohm
    else
        stack = std::make_unique<Stack>(sampleRate);
    return std::make_unique<SmoothedToneStage<Stack>>(std::move(stack), sampleRate);
}

// The flat stage has no constructor taking a rate, so the rate is set before the stage is handed
// out.
std::unique_ptr<NeuralTraceToneStage> flat(float sampleRate)
{
    auto stage = std::make_unique<FlatToneStage>();
    stage->setSampleRate(sampleRate);
    return stage;
}
} // namespace

//==============================================================================
void FlatToneStage::setParameterTarget(int index, float normalisedValue) noexcept
{
    // An index outside 0..5 is dropped without notice, while the value is stored as given, with no
    // clamping. Relaxed order is enough for one knob, but a reader may see one new target beside
    // another that is still old.
    if (index >= 0 && index < numParameters)
        targets[static_cast<std::size_t>(index)].store(normalisedValue, std::memory_order_relaxed);
}

float FlatToneStage::getParameterTarget(int index) const noexcept
{
    // The same -1 stands for a bad index and for a parameter that has had no target yet, so a
    // caller cannot tell the two apart.
    if (index < 0 || index >= numParameters)
        return -1.0f;
    return targets[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

//==============================================================================
PowerampFilterOnlyStage::PowerampFilterOnlyStage(std::unique_ptr<BrevantPowerampFilterOnlyModel> ampToWrap)
    : amp(std::move(ampToWrap))
{
}

// Defined here because the header only forward-declares the model, and unique_ptr needs the
// complete type to delete it.
PowerampFilterOnlyStage::~PowerampFilterOnlyStage() = default;

void PowerampFilterOnlyStage::setSampleRate(float newRate)
{
    // The pointer is used without a null check here and in the other forwarding methods, so the
    // constructor must be given a real amp.
    amp->setSampleRate(newRate);
}

void PowerampFilterOnlyStage::setMaximumBlockSize(int newSize)
{
    amp->setMaximumBlockSize(newSize);
}

void PowerampFilterOnlyStage::reset()
{
    amp->reset();
}

void PowerampFilterOnlyStage::process(double* samples, int numSamples) noexcept
{
    // Input and output are the same buffer, so the amp has to support processing in place.
    amp->process(samples, samples, numSamples);
}

void PowerampFilterOnlyStage::setParameter(int index, float normalisedValue) noexcept
{
    amp->setParameter(index, normalisedValue);
}

//==============================================================================
PostProcessorCabinetStage::PostProcessorCabinetStage(std::unique_ptr<BrevantIRPostProcessor<float>> built)
    : postProcessor(std::move(built))
    , engineParameters(&postProcessor->getEngine())
{
}

// Delegates to the other constructor, so engineParameters is taken from the finished
// post-processor in one place, whichever way the stage was built.
PostProcessorCabinetStage::PostProcessorCabinetStage(
    std::unique_ptr<ProgrammableSpecializedAudioProcessor<float>> engine)
    : PostProcessorCabinetStage(
          std::make_unique<BrevantIRPostProcessor<float>>(std::move(engine), cabinetConstructionRate))
{
}

// Kept out of the header for the same reason as the power-amp destructor: the post-processor type
// is incomplete there.
PostProcessorCabinetStage::~PostProcessorCabinetStage() = default;

void PostProcessorCabinetStage::setSampleRate(float newRate)
{
    postProcessor->setSampleRate(newRate);
}

void PostProcessorCabinetStage::setMaximumBlockSize(int newSize)
{
    postProcessor->setMaximumBlockSize(newSize);
}

void PostProcessorCabinetStage::reset()
{
    postProcessor->reset();
}

void PostProcessorCabinetStage::process(double* samples, int numSamples) noexcept
{
    // The post-processor is a float instance but is handed the double buffer, again as both input
    // and output.
    postProcessor->process(samples, samples, numSamples);
}

void PostProcessorCabinetStage::setMicrophoneXY(float x, float y) noexcept
{
    postProcessor->setMicrophoneXY(x, y);
}

void PostProcessorCabinetStage::setEngineParameter(int index, float normalisedValue) noexcept
{
    // Goes straight to the engine through a pointer taken once at construction. The post-processor
    // owns that engine, so the pointer is good only while this stage keeps the same post-processor
    // and engine. In the class, postProcessor must stay declared before engineParameters, which is
    // initialised from it.
    engineParameters->setParameterValue(index, normalisedValue);
}

void PostProcessorCabinetStage::setMix(float mix) noexcept
{
    postProcessor->setMix(mix);
}

//==============================================================================
bool DefaultStageFactory::isFlatSlot(int slot) noexcept
{
    // The bound comes from the slot table while makeToneStage() lists its cases by hand, so a new
    // slot must be added in both places or the two will disagree.
    return slot < 0 || slot >= NeuralTraceTonestackTable::numSlots;
}

// The case number is the slot number itself, so reordering the stacks would give existing slot
// numbers another sound. Each call allocates a new stage, and the result is never null.
std::unique_ptr<NeuralTraceToneStage> DefaultStageFactory::makeToneStage(int slot, float sampleRate)
{
    switch (slot)
    {
        case 0:
            return smoothed<FMVTonestack>(sampleRate);
        case 1:
            return smoothed<PVTonestack>(sampleRate);
        case 2:
            return smoothed<BaxandallTonestack>(sampleRate);
        case 3:
            return smoothed<DiezelHerbertCh2Tonestack>(sampleRate);
        case 4:
            return smoothed<DriftwoodPurpleNightmareCleanTonestack>(sampleRate);
        case 5:
            return smoothed<DriftwoodPurpleNightmareLeadTonestack>(sampleRate);
        case 6:
            return smoothed<OrangeRockerverbCleanTonestack>(sampleRate);
        case 7:
            return smoothed<OrangeRockerverbDirtyTonestack>(sampleRate);
        case 8:
            return smoothed<SoldanoSLO100Tonestack>(sampleRate);
        case 9:
            return smoothed<BossHM2EqFilterNeuralTracer>(sampleRate);
        case 10:
            return smoothed<HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer>(sampleRate);
        case 11:
            return smoothed<MaxonOD808ToneLevelOutputBufferNeuralTracer>(sampleRate);
        case 12:
            return smoothed<XoticBBPreampEqualizationStageNeuralTracer>(sampleRate);
        case 13:
            return smoothed<FenderHotRodDevilleTonestack>(sampleRate);
        case 14:
            return smoothed<FenderTwinTonestack>(sampleRate);
        case 15:
            return smoothed<HiwattCustom100DR103Tonestack>(sampleRate);
        case 16:
            return smoothed<MarshallJTM45Tonestack>(sampleRate);
        case 17:
            return smoothed<MarshallSL100Tonestack>(sampleRate);
        case 18:
            return smoothed<MesaDualRectifier2ChOrangeTonestack>(sampleRate);
        case 19:
            return smoothed<MesaDualRectifier2ChRedTonestack>(sampleRate);
        case 20:
            return smoothed<EarthQuakerDevicesPlumerToneLevelFilter>(sampleRate);
        case 21:
            return smoothed<KlonCentaurToneFilter>(sampleRate);
        case 22:
            return smoothed<TCIntegratedPreampCompleteCircuitFilter>(sampleRate);
        case 23:
            return smoothed<Tech21BassDriverDIEqFilter>(sampleRate);
        default:
            break;
    }
    // Reached for slot numbers without a case, such as -1 or 24, so the caller gets a working
    // stage that leaves the signal unchanged.
    return flat(sampleRate);
}

std::unique_ptr<NeuralTracePowerAmpStage> DefaultStageFactory::makePowerAmp(float sampleRate)
{
    return std::make_unique<PowerampFilterOnlyStage>(std::make_unique<DefaultPowerampFilterOnly>(sampleRate));
}

std::unique_ptr<NeuralTraceCabinetStage> DefaultStageFactory::makeCabinet()
{
    // Unlike the other two factory methods this one takes no sample rate, so the caller must call
    // setSampleRate() on the result when it runs at a rate other than 44100 Hz.
    return std::make_unique<PostProcessorCabinetStage>(makeBrevantIRPostProcessor(cabinetConstructionRate));
}

} // namespace Ferrox
