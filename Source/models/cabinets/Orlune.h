#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/cabinets/MicrophoneCrossfader.h"
#include "models/cabinets/RadialCabinetHost.h"
#include "models/cabinets/RadialIR3DCabinetProcessor.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace Ferrox
{

/** The parameters of Orlune and of its cores (stored 0..1). */
struct OrluneParameters
{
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
};

/** One 3-D radial cabinet with the engine's parameters. Used alone it blends on every position change;
    under the engine it never receives positions, only prepared responses. */
class OrluneCore : public ProgrammableSpecializedAudioProcessor<float>, public OrluneParameters
{
public:
    OrluneCore(RadialIR3DCabinetProcessor::Handler handler, float sampleRate);
    ~OrluneCore() override;

    [[nodiscard]] RadialIR3DCabinetProcessor& getRadialProcessor() noexcept { return radial; }

    /** Blends a position (X, Y in -1 .. 1, Z 0..1) and loads it. @messageThread */
    void moveTo(float x, float y, float z);

    /** Swaps a prepared response into the cabinet's convolver in place; false when its block size differs.
        @realtime */
    bool adoptResponse(FFTConvolver<float>& prepared, float inputGain) noexcept;

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void renderMono(const float* in, float* out, int numSamples) noexcept override;

private:
    RadialIR3DCabinetProcessor radial;
    float highPassHz = 10.0f;
    float lowPassHz = 22050.0f;
    std::atomic<bool> phaseInverted { false };
};

/**
    The microphone-position cabinet on a 3-D IR set: a virtual microphone over the cabinet (X, Y) and away
    from it (Z), with resonance, band limits, delay, phase and level.

    Two identical cores run under a MicrophoneCrossfader: the response of a new X, Y or Z is blended,
    converted and partitioned on the thread that sets the parameter, swapped into the idle core on the audio
    thread, and the output fades to it over 200 ms, so a microphone move never clicks and the audio thread
    neither allocates nor blends. Other parameters reach both cores at once.

    Parameters (stored 0..1): 0 "Status", 1 "X" and 2 "Y" (-1 .. 1), 3 "Z", 4 "Resonance", 5 "HPF" (10 .. 400
    Hz), 6 "LPF" (6000 .. 22050 Hz), 7 "Delay" (0 .. 20 ms), 8 "Phase", 9 "Level" (-18 .. 18 dB).

    Threads: parameters from a non-audio thread; a host that also delivers changes inside its audio callback
    stages microphone moves there too, so staging is serialised by a lock; rate, block size and reset while no
    block runs (reset also from the audio thread); blocks on the audio thread, allocation-free.
*/
class Orlune : public RadialCabinetHost<OrluneCore>, public OrluneParameters
{
public:
    using Core = OrluneCore;

    static constexpr float crossfadeMs = 200.0f;

    Orlune(RadialIR3DCabinetProcessor::Handler handler, float sampleRate);
    ~Orlune() override;

protected:
    [[nodiscard]] bool isPositionParameter(int index) const noexcept override;
    void stage() override;
    void refreshCores() override;

private:
    std::mutex stagingLock; // one staging at a time: the builder and the crossfader's staging slot are shared
};

} // namespace Ferrox
