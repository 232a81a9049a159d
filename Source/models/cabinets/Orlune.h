#pragma once

#include "dsp/processors/SpecializedAudioProcessorCrossfader.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/cabinets/RadialIR3DCabinetProcessor.h"
#include "models/cabinets/StagedImpulseResponse.h"

#include <array>
#include <atomic>
#include <memory>

namespace Ferrox
{

/**
    The microphone-position cabinet on a 3-D IR set: a virtual microphone over the cabinet (X, Y) and away
    from it (Z), with resonance, band limits, delay, phase and level.

    Two identical cores run under a crossfader: a change of X, Y or Z is applied to the idle core and the
    output fades to it over 200 ms, so a microphone move never clicks. The response of the new position is
    blended, converted and partitioned on the thread that sets the parameter, before the move is handed to the
    audio thread, which only swaps the prepared response in (StagedImpulseResponse). Other parameters reach
    both cores at once.

    Parameters (stored 0..1): 0 "Status", 1 "X" and 2 "Y" (-1 .. 1), 3 "Z", 4 "Resonance", 5 "HPF" (10 .. 400
    Hz), 6 "LPF" (6000 .. 22050 Hz), 7 "Delay" (0 .. 20 ms), 8 "Phase", 9 "Level" (-18 .. 18 dB).

    Threads: parameters from one non-audio thread; rate, block size and reset while no block runs (reset also
    from the audio thread); blocks on the audio thread, allocation-free.
*/
class Orlune : public ProgrammableSpecializedAudioProcessor<float>
{
public:
    enum Parameter
    {
        statusParameter = 0,
        xParameter,
        yParameter,
        zParameter,
        resonanceParameter,
        highPassParameter,
        lowPassParameter,
        delayParameter,
        phaseParameter,
        levelParameter,
        numParameters
    };

    static constexpr float crossfadeMs = 200.0f;

    /** One 3-D radial cabinet with the engine's parameters. Used alone it blends on every position change. */
    class Core : public ProgrammableSpecializedAudioProcessor<float>
    {
    public:
        Core(RadialIR3DCabinetProcessor::Handler handler, float sampleRate);
        ~Core() override;

        [[nodiscard]] RadialIR3DCabinetProcessor& getRadialProcessor() noexcept { return radial; }

        /** The position the core is set to, as a staging key. */
        [[nodiscard]] const StagedImpulseResponse::Key& getPositionKey() const noexcept { return key; }

        /** Under an engine, position changes only record the position; the engine stages the response. */
        void setStaged(bool isStaged) noexcept { staged = isStaged; }
        [[nodiscard]] StagedImpulseResponse& getStagedResponse() noexcept { return stagedResponse; }

        /** Blends the current position afresh for a new set-up generation. @messageThread, no block running */
        void refresh(int generation);

    protected:
        void onParameterValueChanged(int index, float value) override;
        void onSampleRateChanged(float newRate) override;
        void onMaximumBlockSizeChanged(int newSize) override;
        void onReset() override;
        void renderMono(const float* in, float* out, int numSamples) noexcept override;

    private:
        void applyPosition();

        RadialIR3DCabinetProcessor radial;
        StagedImpulseResponse stagedResponse;
        StagedImpulseResponse::Key key;
        bool staged = false;
        float highPassHz = 10.0f;
        float lowPassHz = 22050.0f;
        std::atomic<bool> phaseInverted { false };
    };

    Orlune(RadialIR3DCabinetProcessor::Handler handler, float sampleRate);
    ~Orlune() override;

    [[nodiscard]] SpecializedAudioProcessorCrossfader<float>& getCrossfader() noexcept { return *crossfader; }

    /** The cores in the order they were made (not active / standby, which swap on the audio thread). */
    [[nodiscard]] Core& getCore(int index) noexcept { return *cores[std::size_t(index & 1)]; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void renderMono(const float* in, float* out, int numSamples) noexcept override;

private:
    void stagePosition();
    void refreshCores();

    std::array<Core*, 2> cores {};
    std::unique_ptr<SpecializedAudioProcessorCrossfader<float>> crossfader;
    int generation = 0;
    bool constructing = true;
};

} // namespace Ferrox
