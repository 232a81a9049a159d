#pragma once

#include "core/Array.h"
#include "dsp/circuit/RationalClipper.h"
#include "dsp/dynamics/Compressor.h"
#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/OnePoleFilters.h"
#include "dsp/filters/VicanekFilter.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/pedals/PedalCircuitFilters.h"
#include "models/pedals/PedalToneCircuits.h"

#include <array>

namespace Ferrox
{

/** The effect pedals: the heavy distortion with its equaliser, the six-band graphic equaliser, the wah, the
    volume pedal and the compressor. Conventions as for the drive pedals: mono, "Status" at index 0, knob
    positions normalised, plain derived fields written between blocks, smoothed networks ramped by the audio
    thread, nothing allocated after construction. */

using SmoothedHM2PreClipping = FilterParameterChangeSmoother<double, BossHM2PreClippingFilter>;
using SmoothedHM2Eq = FilterParameterChangeSmoother<double, BossHM2EqFilter>;
using SmoothedCryBaby = FilterParameterChangeSmoother<double, DunlopCryBabyGCB95CompleteCircuitFilter>;

/** Heavy distortion: input equaliser, pre-clipping network, two clipping paths, the two-band equaliser, two
    output clippers, the output equaliser and a final low-pass.

    Parameters (all 0 .. 1, 0.5): 1 "ASYP", 2 "ASYN", 3 "KneeP", 4 "KneeN" (stored, unused), 5 "Scale"
    (0.1 .. 10, unused), 6 "Offset" (0 .. 5, unused), 7 "Level", 8 "Low", 9 "High", 10 "Dist". */
class BossHM2Lite : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    BossHM2Lite(const String& name, float sampleRate);
    ~BossHM2Lite() override;

    [[nodiscard]] double getOutputGain() const noexcept { return outputGain; }
    [[nodiscard]] const Array<VicanekFilter<double>>& getOutputEqualiser() const noexcept { return outputEq; }
    [[nodiscard]] const SmoothedHM2Eq& getEqualiser() const noexcept { return equaliser; }
    [[nodiscard]] double getFinalLowpassCutoff() const noexcept { return lowpassC.getCutoff(); }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    Array<VicanekFilter<double>> inputEq;
    double inputGain = 1.0;
    SmoothedHM2PreClipping preClipping;
    OnePoleHighpass highpass;
    RationalClipper clipperA;
    OnePoleLowpass lowpassA;
    double blend = 1.0;
    RationalClipper clipperB;
    OnePoleLowpass lowpassB;
    SmoothedHM2Eq equaliser;
    RationalClipper clipperC;
    RationalClipper clipperD;
    Array<VicanekFilter<double>> outputEq;
    OnePoleLowpass lowpassC;
    double outputGain = 1.0;
};

/** Six-band graphic equaliser (100 Hz .. 3.2 kHz octaves): input coupling, the bands, the output stage.
    Parameters 1 .. 6 "Gain 100" .. "Gain 3200" (0.5 flat) redesign their band at once. */
class MXRM109 : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr int numBands = 6;

    MXRM109(const String& name, float sampleRate);
    ~MXRM109() override;

    [[nodiscard]] const MXRM109SingleBandFilter& getBand(int band) const noexcept
    {
        return *bands[static_cast<std::size_t>(band >= 0 && band < numBands ? band : 0)];
    }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    MXRM109InputFilter inputFilter;
    std::array<std::unique_ptr<MXRM109SingleBandFilter>, numBands> bands;
    /** The bands' recursion state (their own sections stay unused): the bands run as one cascade. */
    std::array<std::array<double, 2>, numBands> bandStates {};
    MXRM109OutputFilter outputFilter;
};

/** Wah: the smoothed complete circuit, parameter 1 "Level" is the pedal position (0.5), parameter 2
    "Auto Bypass" (0): when on, a pedal pushed to 0.99 or more bypasses the effect. */
class DunlopCryBabyGCB95 : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    DunlopCryBabyGCB95(const String& name, float sampleRate);
    ~DunlopCryBabyGCB95() override;

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    SmoothedCryBaby circuit;
};

/** Volume pedal: output = input x "Level" (linear, default 1). */
class FerroxVolumePedal : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    FerroxVolumePedal(const String& name, float sampleRate);
    ~FerroxVolumePedal() override;

protected:
    void onParameterValueChanged(int index, float value) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    double gain = 1.0;
};

/** Compressor pedal: "Threshold" -24 .. 6 dB (1), "Ratio" 1 .. 4 (0.5, 2.5), "Attack" 1 .. 20 ms (1),
    "Release" 50 .. 500 ms (1), "Makeup Gain" -18 .. 18 dB (0.5). */
class SimpleCompressor : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    SimpleCompressor(const String& name, float sampleRate);
    ~SimpleCompressor() override;

    [[nodiscard]] const Compressor<double>& getCompressor() const noexcept { return compressor; }
    [[nodiscard]] double getMakeupGain() const noexcept { return makeupGain; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    Compressor<double> compressor;
    double makeupGain = 1.0;
};

} // namespace Ferrox
