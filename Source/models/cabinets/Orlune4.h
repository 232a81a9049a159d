#pragma once

#include "core/ConcurrentObject.h"
#include "dsp/filters/VicanekFilter.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/cabinets/MicrophoneCrossfader.h"
#include "models/cabinets/RadialCabinetHost.h"
#include "models/cabinets/RadialIR4DCabinetProcessor.h"

#include <array>
#include <atomic>
#include <memory>

namespace Ferrox
{

/** The parameters of Orlune4 and of its cores (stored 0..1). */
struct Orlune4Parameters
{
    enum Parameter
    {
        statusParameter = 0,
        xParameter,
        yParameter,
        zParameter,
        wParameter,
        resonanceParameter,
        highPassParameter,
        peak1FrequencyParameter,
        peak1GainParameter,
        peak1QParameter,
        peak2FrequencyParameter,
        peak2GainParameter,
        peak2QParameter,
        peak3FrequencyParameter,
        peak3GainParameter,
        peak3QParameter,
        lowPassParameter,
        delayParameter,
        phaseParameter,
        levelParameter,
        panningParameter,
        lateReflectionsParameter,
        numParameters
    };
};

class Orlune4Core : public ProgrammableSpecializedAudioProcessor<float>, public Orlune4Parameters
{
public:
    Orlune4Core(RadialIR4DCabinetProcessor::Handler handler, float sampleRate);
    ~Orlune4Core() override;

    [[nodiscard]] RadialIR4DCabinetProcessor& getRadialProcessor() noexcept { return radial; }
    /** Blends a position (X, Y in -1 .. 1, Z and W 0..1) and loads it with its level. @messageThread */
    void moveTo(float x, float y, float z, float w);

    /** Swaps a prepared response into the cabinet's convolver in place and takes its level; false when
        its block size differs. @realtime */
    bool adoptResponse(FFTConvolver<float>& prepared, float inputGain) noexcept;

    /** True when the peak equaliser runs (a band's gain is not 0 dB). */
    [[nodiscard]] bool isEqualiserEngaged() const noexcept { return equaliserEngaged.load(); }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void renderMono(const float* in, float* out, int numSamples) noexcept override;
    void renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept override;
    void renderMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept override;

private:
    struct PeakSettings
    {
        std::array<float, 3> frequencyHz { 1000.0f, 1000.0f, 1000.0f };
        std::array<float, 3> gainDb { 0.0f, 0.0f, 0.0f };
        std::array<float, 3> q { 0.70710677f, 0.70710677f, 0.70710677f };
    };

    void publishPeaks();

    RadialIR4DCabinetProcessor radial;
    std::array<VicanekFilter<float>, 3> peaks;
    ConcurrentObject<PeakSettings> peakHandOver;
    PeakSettings peakSettings; // the writer's copy
    float highPassHz = 10.0f;
    float lowPassHz = 22050.0f;
    std::atomic<float> levelGain { 1.0f };
    std::atomic<bool> phaseInverted { false };
    std::atomic<bool> equaliserEngaged { false };
    std::atomic<float> balance { 0.5f };
};

/**
    The microphone-position cabinet on a 4-D IR set (a cabinet folder), with a three-band peak equaliser and a
    stereo balance; one input, one or two outputs.

    As Orlune: two cores under a 200 ms MicrophoneCrossfader, moves of X, Y, Z and W prepared off the audio
    thread and faded in. A new IR set (setIRHandler) is prepared and faded in the same way.

    Parameters (stored 0..1): 0 "Status", 1 "X", 2 "Y", 3 "Z", 4 "W", 5 "Resonance", 6 "HPF", 7-9 "Peak 1
    Freq/Gain/Q" (40 .. 4000 Hz, -18 .. 18 dB, 0.1 .. 20), 10-12 "Peak 2 ..." (1000 .. 10000 Hz), 13-15 "Peak 3
    ..." (4000 .. 22000 Hz), 16 "LPF", 17 "Delay", 18 "Phase", 19 "Level", 20 "Panning", 21 "Late Reflections".
*/
class Orlune4 : public RadialCabinetHost<Orlune4Core>, public Orlune4Parameters
{
public:
    using Core = Orlune4Core;

    static constexpr float crossfadeMs = 200.0f;

    Orlune4(RadialIR4DCabinetProcessor::Handler handler, float sampleRate);
    ~Orlune4() override;

    /** Switches both cores to another IR set, prepared here and swapped in at their next block.
        @messageThread */
    void setIRHandler(RadialIR4DCabinetProcessor::Handler handler);

protected:
    [[nodiscard]] bool isPositionParameter(int index) const noexcept override;
    void stage() override;
    void refreshCores() override;
    void onParameterRangeChanged(int index, const ParameterRange& range) override;
    void renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept override;
    void renderMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept override;
};

} // namespace Ferrox
