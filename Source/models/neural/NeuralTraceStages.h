#pragma once

#include <memory>

namespace Ferrox
{

/**
    The stages a NeuralTracePlayer runs after its model, each behind a small interface so that the player does
    not depend on the concrete tone stacks, power amp and cabinet engine it is given.

    Every stage follows the DSP protocol: setSampleRate(), setMaximumBlockSize() and reset() run on the
    message thread or while no block runs; process() and the parameter setters are @realtime.
*/
class NeuralTraceStage
{
public:
    virtual ~NeuralTraceStage() = default;

    virtual void setSampleRate(float newRate) = 0;
    virtual void setMaximumBlockSize(int newSize) = 0;
    virtual void reset() = 0;

    /** Processes numSamples samples in place. @realtime */
    virtual void process(double* samples, int numSamples) noexcept = 0;
};

/** One tone-stack slot: a passive network whose knobs glide to their targets (normalised 0..1). */
class NeuralTraceToneStage : public NeuralTraceStage
{
public:
    /** Starts a glide of the stack's parameter `index` towards `normalisedValue`; an index the stack does not
        have is ignored. @anyThread */
    virtual void setParameterTarget(int index, float normalisedValue) noexcept = 0;

    /** Selects a set of component values (the FMV and Baxandall stacks have several); others ignore it.
        @messageThread */
    virtual void setComponentVariant(int variant) = 0;
};

/** The filter-only power amp: parameters 0 resonance, 1 presence, 2 output level (normalised). */
class NeuralTracePowerAmpStage : public NeuralTraceStage
{
public:
    virtual void setParameter(int index, float normalisedValue) noexcept = 0;
};

/** The microphone-position cabinet post-processor of traces that contain a cabinet. */
class NeuralTraceCabinetStage : public NeuralTraceStage
{
public:
    /** Engine parameter indexes set with normalised values. */
    enum EngineParameter
    {
        microphoneX = 1,
        microphoneY = 2,
        microphoneZ = 3,
        resonance = 4,
        highPass = 5,
        lowPass = 6
    };

    /** Sets X and Y together, so the engine moves the microphone once. @anyThread */
    virtual void setMicrophoneXY(float x, float y) noexcept = 0;
    virtual void setEngineParameter(int index, float normalisedValue) noexcept = 0;
    /** Share of the coloured signal, 0..1 (the "CabMicAngle" knob). */
    virtual void setMix(float mix) noexcept = 0;
};

/**
    Makes the player's stages. The player asks for its 24 tone-stack slots, one power amp and one cabinet per
    channel at construction, on the constructing thread.
*/
class NeuralTraceStageFactory
{
public:
    virtual ~NeuralTraceStageFactory() = default;

    /** The tone stack of slot 0..23 (the slot table of NeuralTracePlayer), at the given rate. */
    [[nodiscard]] virtual std::unique_ptr<NeuralTraceToneStage> makeToneStage(int slot, float sampleRate) = 0;
    [[nodiscard]] virtual std::unique_ptr<NeuralTracePowerAmpStage> makePowerAmp(float sampleRate) = 0;
    /** Cabinets are built at 44100 Hz and follow the player's rate from its first rate change on. */
    [[nodiscard]] virtual std::unique_ptr<NeuralTraceCabinetStage> makeCabinet() = 0;
};

} // namespace Ferrox
