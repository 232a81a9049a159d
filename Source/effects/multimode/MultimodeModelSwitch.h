#pragma once

#include "effects/multimode/MultimodePresets.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <array>
#include <atomic>
#include <memory>
#include <span>

namespace Ferrox
{

/**
    Four engines of one kind behind one small set of knobs; the metadata "Model" chooses the engine that
    processes audio. Rate, block size and reset reach all four engines, so each is ready when chosen; only
    the chosen one processes.

    Threads: a model change stores the engine index (a relaxed store of an atomic, with a release); the audio
    thread picks it up at the start of its next block and, for switches that reset a newly chosen engine,
    resets it there, so no engine is touched by two threads at once. Knob changes become engine parameter
    changes, which the engines apply on the audio thread themselves. Nothing allocates while processing.
*/
template <typename Engine>
class MultimodeModelSwitch : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr int numModels = 4;
    static constexpr const char* modelKey = "Model";

    [[nodiscard]] Engine& getEngine(int model) noexcept { return *engines[std::size_t(model)]; }
    /** The engine the next block uses (as last chosen on any thread). */
    [[nodiscard]] int getModelIndex() const noexcept { return requestedModel.load(std::memory_order_acquire); }
    [[nodiscard]] Engine& getActiveEngine() noexcept { return *engines[std::size_t(activeModel)]; }
    [[nodiscard]] const std::array<const char*, numModels>& getModelNames() const noexcept { return names; }

protected:
    MultimodeModelSwitch(const String& name, int parameterCount, float sampleRate,
                         const std::array<const char*, numModels>& modelNames, bool resetsChosenEngine)
        : ProgrammableSpecializedAudioProcessor<double>(name, parameterCount, 2, 2, sampleRate)
        , names(modelNames)
        , resetsNewEngine(resetsChosenEngine)
    {
    }

    /** Builds each engine with the factory; call from the derived constructor. */
    template <typename Factory>
    void buildEngines(Factory&& factory)
    {
        for (auto& engine : engines)
            engine = factory();
    }

    /** Index of a model name, or -1. */
    [[nodiscard]] int indexOfModel(const Variant& value) const
    {
        if (!value.isString())
            return -1;
        const String text = value.toString();
        for (int i = 0; i < numModels; ++i)
            if (text == String(names[std::size_t(i)]))
                return i;
        return -1;
    }

    void onMetadataChanged(const String& key, const Variant& value) override
    {
        if (key != String(modelKey))
            return;
        if (const int index = indexOfModel(value); index >= 0)
            requestedModel.store(index, std::memory_order_release);
    }

    /** Takes a model change over at the start of a block. @realtime */
    Engine& engineForBlock() noexcept
    {
        const int requested = requestedModel.load(std::memory_order_acquire);
        if (requested != activeModel)
        {
            if (resetsNewEngine)
                engines[std::size_t(requested)]->reset();
            activeModel = requested;
        }
        return *engines[std::size_t(activeModel)];
    }

    void onSampleRateChanged(float newRate) override
    {
        for (auto& engine : engines)
            engine->setSampleRate(newRate);
    }

    void onMaximumBlockSizeChanged(int newSize) override
    {
        for (auto& engine : engines)
            engine->setMaximumBlockSize(newSize);
    }

    void onReset() override
    {
        // With resetsNewEngine an engine is reset whenever it is selected, so one not in use needs nothing now:
        // a reset (the audio thread's, when a section is switched on) then clears one engine's rings, not all.
        for (int i = 0; i < int(engines.size()); ++i)
            if (!resetsNewEngine || i == activeModel)
                engines[std::size_t(i)]->reset();
    }

    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderMonoToStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;

    void renderMono(const double* in, double* out, int numSamples) noexcept override
    {
        engineForBlock().process(in, out, numSamples);
    }

    void renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override
    {
        engineForBlock().processMonoToStereo(in, outL, outR, numSamples);
    }

    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override
    {
        engineForBlock().processStereo(inL, inR, outL, outR, numSamples);
    }

    /** Sets each engine's preset values, row by row. */
    void applyPresets(std::span<const MultimodePresetRow> rows)
    {
        for (int model = 0; model < numModels; ++model)
            for (const auto& row : rows)
                setOnEngine(model, row.index, row.values[std::size_t(model)]);
    }

    /** Each engine's value for a knob: normalised (units false) or in the engine parameter's units. */
    void setOnEngine(int model, int index, float value, bool units = false)
    {
        auto& engine = *engines[std::size_t(model)];
        if (units)
            (void)engine.setParameterValueInUnits(index, value);
        else
            (void)engine.setParameterValue(index, value);
    }

    std::array<std::unique_ptr<Engine>, numModels> engines;

private:
    std::array<const char*, numModels> names;
    bool resetsNewEngine;
    std::atomic<int> requestedModel { 0 };
    int activeModel = 0;
};

} // namespace Ferrox
