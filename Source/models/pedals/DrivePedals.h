#pragma once

#include "dsp/circuit/RationalClipper.h"
#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/OnePoleFilters.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/pedals/PedalCircuitFilters.h"
#include "models/pedals/PedalToneCircuits.h"

#include <memory>

namespace Ferrox
{

/** The drive pedals of the amp core: circuit models in double precision, one sample at a time, built from
    closed-form analog networks (bilinear transform), one-pole filters and rational soft clippers.

    Every pedal is mono, parameter 0 is "Status" (0.5 and above: active, else bypassed, at once), the others
    are normalised knob positions read through linear ranges. Knobs of smoothed networks set a smoother target
    that the audio thread ramps; the other derived values are plain fields that the handler writes between
    blocks (the owner applies parameters on the audio thread or while no block runs). Nothing allocates after
    construction; reset clears every filter and one-pole state. */

using SmoothedOD808ToneLevel = FilterParameterChangeSmoother<double, MaxonOD808ToneLevelOutputBuffer>;
using SmoothedBBPostClipping = FilterParameterChangeSmoother<double, XoticBBPreampPostClippingStage>;
using SmoothedBBEqualization = FilterParameterChangeSmoother<double, XoticBBPreampEqualizationStage>;
using SmoothedPrecisionDriveToneLevel =
    FilterParameterChangeSmoother<double, HorizonDevicesPrecisionDriveToneLevelCircuit>;
using SmoothedFortin33 = FilterParameterChangeSmoother<double, Fortin33CompleteCircuitFilter>;

/** Distortion: input boost, biased input clipper, DC blocker, op-amp gain stage, diode clipper, low-pass and
    the tone/level network.

    | index | name               | range        | default        |
    |-------|--------------------|--------------|----------------|
    | 1     | "Drive"            | 0 .. 1       | 0              |
    | 2     | "Tone"             | 0 .. 1       | 0.5            |
    | 3     | "Level"            | 0 .. 1       | 0.5            |
    | 4     | "In Saturation"    | 0.1 .. 20    | 0.5 (10.05)    |
    | 5     | "In Knee"          | 0 .. 1       | 0.5            |
    | 6     | "In Bias"          | -4 .. 4      | 0.5 (0)        |
    | 7     | "Diode Saturation" | 0.1 .. 2     | 0.8 (1.62)     |
    | 8     | "Diode Knee"       | 0 .. 1       | 0.85           |
    | 9     | "LPF Frequency"    | 1000 .. 20000| 0.5 (10500 Hz) |

    The low-pass sits at "LPF Frequency" up to Drive 0.5 and moves to 22000 Hz as Drive rises to 1. */
class BossDS1Lite : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    BossDS1Lite(const String& name, float sampleRate);
    ~BossDS1Lite() override;

    [[nodiscard]] const RationalClipper& getInputClipper() const noexcept { return inputClipper; }
    [[nodiscard]] const RationalClipper& getDiodeClipper() const noexcept { return diodeClipper; }
    [[nodiscard]] double getLowpassCutoff() const noexcept { return lowpass.getCutoff(); }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    void updateLowpass() noexcept;

    BossDS1InputBoostFilter inputBoost;
    RationalClipper inputClipper;
    OnePoleHighpass dcBlocker;
    BossDS1OpampStageFilter opampStage;
    RationalClipper diodeClipper;
    OnePoleLowpass lowpass;
    double lowpassBaseHz = 7270.0;
    BossDS1ToneLevelFilter toneLevel;
    double bias = 0.0;
};

/** Green overdrive: input buffer, 716 Hz high-pass, drive-gain clipper, drive-dependent low-pass, the clean
    path mixed back, and the smoothed tone/balance output buffer. Parameters 1 "Overdrive" (0), 2 "Tone" (0.5),
    3 "Balance" (0.5). The drive resistance spans 56 kOhm .. 1.046 MOhm. */
class MaxonOD808Lite : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    MaxonOD808Lite(const String& name, float sampleRate);
    ~MaxonOD808Lite() override;

    [[nodiscard]] double getDriveResistance() const noexcept { return driveResistance; }
    [[nodiscard]] const RationalClipper& getClipper() const noexcept { return clipper; }
    [[nodiscard]] double getLowpassCutoff() const noexcept { return lowpass.getCutoff(); }
    [[nodiscard]] double getOutputFactor() const noexcept { return outputFactor; }
    [[nodiscard]] const SmoothedOD808ToneLevel& getToneLevel() const noexcept { return toneLevel; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    MaxonOD808InputBuffer inputBuffer;
    OnePoleHighpass highpass;
    RationalClipper clipper;
    OnePoleLowpass lowpass;
    double outputFactor = 0.825;
    double driveResistance = 56000.0;
    SmoothedOD808ToneLevel toneLevel;
};

/** Dual preamp pedal (one channel): linearised input buffer, the overdrive's clipping core with its own drive
    range (15 kOhm .. 1.005 MOhm, gain 0.8 R / 4.7 kOhm), then the smoothed post-clipping and equalisation
    stages and the output buffer. Parameters 1 "Gain" (0), 2 "Bass", 3 "Treble", 4 "Volume" (0.5). */
class XoticBBPreampLite : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    XoticBBPreampLite(const String& name, float sampleRate);
    ~XoticBBPreampLite() override;

    [[nodiscard]] double getDriveResistance() const noexcept { return driveResistance; }
    [[nodiscard]] const RationalClipper& getClipper() const noexcept { return clipper; }
    [[nodiscard]] const SmoothedBBPostClipping& getPostClipping() const noexcept { return postClipping; }
    [[nodiscard]] const SmoothedBBEqualization& getEqualization() const noexcept { return equalization; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    XoticBBPreampLinearizedInputBuffer inputBuffer;
    OnePoleHighpass highpass;
    RationalClipper clipper;
    OnePoleLowpass lowpass;
    double outputFactor = 0.825;
    double driveResistance = 15000.0;
    SmoothedBBPostClipping postClipping;
    SmoothedBBEqualization equalization;
    XoticBBPreampLinearizedOutputBuffer outputBuffer;
};

/** Clipping stage of the precision overdrive: input high-pass, asymmetric clipper A, low-pass, then the dry
    signal added and the symmetric output clipper B. */
struct PrecisionDriveClippingStage
{
    OnePoleHighpass highpass;
    OnePoleLowpass lowpass;
    double dryFactor = 2.8;
    RationalClipper first;
    RationalClipper second;

    /** Settings: 0 clipper A input gain, 1 low-pass Hz, 2 high-pass Hz, 3 dry factor, 4 A's S+, 5 A's S-
        (negative), 6 A's K+, 7 A's K-, 8 clipper B input gain, 9 B's saturation (both sides), 10 B's knee
        (both sides). Others change nothing. */
    void setValue(int which, float value) noexcept;
    void setSampleRate(float newRate) noexcept;
    void reset() noexcept;
    void copyStateFrom(const PrecisionDriveClippingStage& other) noexcept;
    void process(const double* in, double* out, int numSamples) noexcept;
};

/** Precision overdrive: the clipping stage and the smoothed tone/level circuit. Parameters 1 "Drive" (0),
    2 "Tone" (0.5), 3 "Level" (0.5), 4 "Attack" (0: six input high-pass corners, 482 .. 4825 Hz). */
class HorizonDevicesPrecisionDriveLite : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    HorizonDevicesPrecisionDriveLite(const String& name, float sampleRate);
    ~HorizonDevicesPrecisionDriveLite() override;

    /** The input high-pass corner of an "Attack" position. */
    [[nodiscard]] static float attackCutoffHz(float normalised) noexcept;

    [[nodiscard]] const PrecisionDriveClippingStage& getStage() const noexcept { return stage; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    PrecisionDriveClippingStage stage;
    SmoothedPrecisionDriveToneLevel toneLevel;
};

/** Clean boost: its complete circuit, smoothed; parameter 1 "Volume" (0.5). Volume 0 is silence. */
class Fortin33 : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    Fortin33(const String& name, float sampleRate);
    ~Fortin33() override;

    [[nodiscard]] const SmoothedFortin33& getCircuit() const noexcept { return circuit; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onReset() override;
    void onCopyStateFrom(const AudioComponent& other) override;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;

private:
    SmoothedFortin33 circuit;
};

} // namespace Ferrox
