/*
 * Runs guitar samples through mono chains of filters, op-amp or tone circuits and, except in
 * Fortin33, rational clippers. Each pedal's constructor builds its stages at the given rate, fills
 * the parameter slots by index and then calls notifyAll(). From there onParameterValueChanged()
 * turns a knob into gains, cutoffs and clipper limits, or into smoothed targets, and renderMono()
 * uses them sample by sample or block by block. The reset, rate and copy hooks pass on to the
 * stages that need them, so a new filter or circuit member has to be added to all three as well as
 * to the render chain.
 */
#include "models/pedals/DrivePedals.h"

#include "models/tonestacks/PotentiometerTaper.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <numbers>

namespace Ferrox
{

namespace
{
// The same two values as in SmoothedToneStage, so knobs glide alike in both places.
constexpr float smootherThreshold = 0.001f;
constexpr float smootherFactor = 0.01f;

// Builds the circuit F at the sample rate and hands its ownership to the smoother. The smoother
// itself is not told the rate here, so each pedal also calls setSampleRate() on it in its
// constructor.
template <typename F>
FilterParameterChangeSmoother<double, F> makeSmoothed(float sampleRate)
{
    return FilterParameterChangeSmoother<double, F>(std::make_unique<F>(sampleRate), smootherThreshold, smootherFactor);
}

OnePoleHighpass makeHighpass(float sampleRate, double cutoffHz) noexcept
{
    // The rate is stored before the cutoff is set, so setCutoff() never works from a rate other
    // than the pedal's.
    OnePoleHighpass h;
    h.sampleRate = sampleRate;
    h.setCutoff(cutoffHz);
    return h;
}

OnePoleLowpass makeLowpass(float sampleRate, double cutoffHz) noexcept
{
    OnePoleLowpass l;
    l.sampleRate = sampleRate;
    l.setCutoff(cutoffHz);
    return l;
}

ParameterRange unitRange() noexcept
{
    return ParameterRange { 0.0f, 1.0f };
}

/** The overdrive core's knob law: audio taper of the drive pot (x / (5.5 - 4.5 x), limited to 0.005 .. 0.995)
    in series with a fixed resistor. */
double driveResistanceFor(float x, double seriesOhms) noexcept
{
    // The curve stays low for the first half of the turn: x = 0.5 gives 0.5 / 3.25 = 0.154, so
    // only 154 kOhm of the pot. The limits keep 5 kOhm at x = 0 and 995 kOhm at x = 1. The divisor
    // runs from 5.5 down to 1 over 0 .. 1 and so cannot reach zero there.
    const float p = clampPotFraction(x / (5.5f - 4.5f * x));
    return seriesOhms + 1000000.0 * p;
}

/** Low-pass corner of the drive feedback network: 2.5 / (2 pi 51 pF R). */
double driveLowpassHz(double resistance) noexcept
{
    // The corner falls as the drive resistance rises: about 139 kHz at 56 kOhm and about 7.5 kHz
    // at 1.046 MOhm. The cast rounds the result to single precision before it returns as a double.
    return static_cast<float>(2.5 / (2.0 * std::numbers::pi * resistance * 51e-12));
}

RationalClipper overdriveClipper() noexcept
{
    // Arguments are the positive and negative knee, then the positive and negative saturation. The
    // negative saturation carries its own sign.
    return RationalClipper::make(0.2, 0.2, 0.6, -0.6);
}
} // namespace

//==============================================================================
BossDS1Lite::BossDS1Lite(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 10, 1, 1, sampleRate)
    , inputBoost(sampleRate)
    , inputClipper(RationalClipper::make(0.75, 0.75, 4.5, -4.5))
    , dcBlocker(makeHighpass(sampleRate, 23.0))
    , opampStage(sampleRate)
    , diodeClipper(RationalClipper::make(0.85, 0.85, 0.8, -0.8))
    , lowpass(makeLowpass(sampleRate, 7270.0))
    , toneLevel(sampleRate)
{
    // The indices tie each slot to its case in onParameterValueChanged(). They fill 0 .. 9,
    // matching the 10 handed to the base class; a new parameter needs all three changed together.
    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "Drive", 0.0f, unitRange());
    addParameter(2, "Tone", 0.5f, unitRange());
    addParameter(3, "Level", 0.5f, unitRange());
    addParameter(4, "In Saturation", 0.5f, ParameterRange { 0.1f, 20.0f });
    addParameter(5, "In Knee", 0.5f, unitRange());
    addParameter(6, "In Bias", 0.5f, ParameterRange { -4.0f, 4.0f });
    addParameter(7, "Diode Saturation", 0.8f, ParameterRange { 0.1f, 2.0f });
    addParameter(8, "Diode Knee", 0.85f, unitRange());
    addParameter(9, "LPF Frequency", 0.5f, ParameterRange { 1000.0f, 20000.0f });
    // Comes after the last slot is filled, since the change handler also looks parameters up by
    // index: updateLowpass() reads Drive while LPF Frequency is being handled.
    notifyAll();
}

BossDS1Lite::~BossDS1Lite() = default;

// The cutoff depends on two knobs, Drive and LPF Frequency, so both of their cases call this. It
// reads the stored Drive instead of taking an argument, as the value at hand may belong to the
// other knob.
void BossDS1Lite::updateLowpass() noexcept
{
    const double drive = getParameterValue(1);
    // Up to half drive the base frequency holds; above it the cutoff moves linearly to 22 kHz at
    // full drive. With a base of 10000 Hz and drive 0.75 it is 10000 + 0.5 * 12000 = 16000 Hz.
    // Both branches meet at 0.5, so there is no jump.
    const double hz = drive <= 0.5 ? lowpassBaseHz : lowpassBaseHz + (2.0 * drive - 1.0) * (22000.0 - lowpassBaseHz);
    lowpass.setCutoff(hz);
}

void BossDS1Lite::onParameterValueChanged(int index, float value)
{
    // Cases 4 to 9 need the value in the parameter's own range (Hz, clip level, bias); the cases
    // before them work with the normalised value.
    const double inUnits = getParameterValueInUnits(index);

    switch (index)
    {
        case 0:
            // The switch is a normalised value too: 0.5 and above counts as on.
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 1:
            opampStage.setParameter(0, value, true);
            updateLowpass();
            break;
        case 2:
            toneLevel.setParameter(0, value, true);
            break;
        case 3:
            toneLevel.setParameter(1, value, true);
            break;
        case 4:
            // One knob sets both sides, so the limits stay symmetric. Any asymmetry of this
            // clipper's output comes from the bias added in renderMono().
            inputClipper.setSaturations(inUnits, -inUnits);
            break;
        case 5:
            inputClipper.setKnees(inUnits, inUnits);
            break;
        case 6:
            bias = inUnits;
            break;
        case 7:
            diodeClipper.setSaturations(inUnits, -inUnits);
            break;
        case 8:
            diodeClipper.setKnees(inUnits, inUnits);
            break;
        case 9:
            // The new base must be stored before the update, which computes from the member.
            lowpassBaseHz = inUnits;
            updateLowpass();
            break;
        default:
            break;
    }
}

void BossDS1Lite::onSampleRateChanged(float newRate)
{
    // The clippers are left out: their settings hold levels and knees, none of which is tied to
    // the sample rate.
    inputBoost.setSampleRate(newRate);
    dcBlocker.setSampleRate(newRate);
    opampStage.setSampleRate(newRate);
    toneLevel.setSampleRate(newRate);
    lowpass.setSampleRate(newRate);
}

void BossDS1Lite::onReset()
{
    inputBoost.reset();
    dcBlocker.reset();
    opampStage.reset();
    lowpass.reset();
    toneLevel.reset();
}

void BossDS1Lite::onCopyStateFrom(const AudioComponent& other)
{
    // The cast is unchecked, so the other component must be a BossDS1Lite too. What is copied is
    // the state of the filters and circuits; bias, clipper settings and lowpassBaseHz are not
    // carried over here and keep following this pedal's own knobs.
    const auto& source = static_cast<const BossDS1Lite&>(other);
    inputBoost.copyStateFrom(source.inputBoost);
    dcBlocker.copyStateFrom(source.dcBlocker);
    opampStage.copyStateFrom(source.opampStage);
    lowpass.copyStateFrom(source.lowpass);
    toneLevel.copyStateFrom(source.toneLevel);
}

void BossDS1Lite::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // Flushes denormals to zero for this scope. Decaying filter tails during silence would
    // otherwise reach such tiny numbers, which many processors handle very slowly.
    const juce::ScopedNoDenormals noDenormals;

    for (int i = 0; i < numSamples; ++i)
    {
        // The input sample is read before the output sample is written, so this loop also works in
        // place.
        const double a = inputBoost.processSample(in[i]);
        // The bias shifts the signal off centre, so that the two half waves clip differently.
        const double c1 = inputClipper.process(a + bias);
        // Has to follow the biased clipper: it removes the constant offset, which would otherwise
        // be amplified by the op-amp stage and push the diode clipper to one side.
        const double h = dcBlocker.process(c1);
        const double f = opampStage.processSample(h);
        const double c2 = diodeClipper.process(f);
        const double l = lowpass.process(c2);
        out[i] = toneLevel.processSample(l);
    }
}

//==============================================================================
MaxonOD808Lite::MaxonOD808Lite(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 4, 1, 1, sampleRate)
    , inputBuffer(sampleRate)
    , highpass(makeHighpass(sampleRate, 716.0))
    , clipper(overdriveClipper())
    , lowpass(makeLowpass(sampleRate, 20000.0))
    , toneLevel(makeSmoothed<MaxonOD808ToneLevelOutputBuffer>(sampleRate))
{
    // makeSmoothed() gave the rate to the circuit only; the smoother gets it here, before any knob
    // target arrives.
    toneLevel.setSampleRate(sampleRate);
    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "Overdrive", 0.0f, unitRange());
    addParameter(2, "Tone", 0.5f, unitRange());
    addParameter(3, "Balance", 0.5f, unitRange());
    notifyAll();
}

MaxonOD808Lite::~MaxonOD808Lite() = default;

void MaxonOD808Lite::onParameterValueChanged(int index, float value)
{
    switch (index)
    {
        case 0:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 1:
            clipper.updateThresholds();
            // One resistance sets both gain and corner, so more drive also means a darker clipped
            // signal. At value 0.5 it is about 204.8 kOhm, which gives a gain of about 43.6 and a
            // corner near 38.1 kHz.
            driveResistance = driveResistanceFor(value, 51000.0);
            clipper.inputGain = driveResistance / 4700.0;
            lowpass.setCutoff(driveLowpassHz(driveResistance));
            // Lowers the output as the drive rises, from 0.825 at zero to 0.625 at full, against
            // the louder clipped signal.
            outputFactor = 0.825 - 0.2 * value;
            break;
        case 2:
            // Only a target is set; the circuit moves towards it while blocks are processed. The
            // drive settings above take effect at once.
            toneLevel.setTarget(0, value);
            break;
        case 3:
            toneLevel.setTarget(1, value);
            break;
        default:
            break;
    }
}

void MaxonOD808Lite::onSampleRateChanged(float newRate)
{
    inputBuffer.setSampleRate(newRate);
    highpass.setSampleRate(newRate);
    lowpass.setSampleRate(newRate);
    toneLevel.setSampleRate(newRate);
}

void MaxonOD808Lite::onReset()
{
    inputBuffer.reset();
    highpass.reset();
    lowpass.reset();
    toneLevel.reset();
}

void MaxonOD808Lite::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const MaxonOD808Lite&>(other);
    inputBuffer.copyStateFrom(source.inputBuffer);
    highpass.copyStateFrom(source.highpass);
    lowpass.copyStateFrom(source.lowpass);
    toneLevel.copyStateFrom(source.toneLevel);
}

void MaxonOD808Lite::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    // From here on the output buffer doubles as the working buffer: the loop and the tone circuit
    // both read from it and write back to it.
    inputBuffer.processBlock(in, out, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const double a = out[i];
        // Only the part above the high-pass corner is clipped, so low notes reach the sum below
        // mostly through the clean path.
        const double l = lowpass.process(clipper.process(highpass.process(a)));
        // The unclipped sample is added back to the clipped one, and the factor scales the sum of
        // both.
        out[i] = (l + a) * outputFactor;
    }

    toneLevel.processBlock(out, out, numSamples);
}

//==============================================================================
XoticBBPreampLite::XoticBBPreampLite(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 5, 1, 1, sampleRate)
    , inputBuffer(sampleRate)
    , highpass(makeHighpass(sampleRate, 716.0))
    , clipper(overdriveClipper())
    , lowpass(makeLowpass(sampleRate, 20000.0))
    , postClipping(makeSmoothed<XoticBBPreampPostClippingStage>(sampleRate))
    , equalization(makeSmoothed<XoticBBPreampEqualizationStage>(sampleRate))
    , outputBuffer(sampleRate)
{
    postClipping.setSampleRate(sampleRate);
    equalization.setSampleRate(sampleRate);
    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "Gain", 0.0f, unitRange());
    addParameter(2, "Bass", 0.5f, unitRange());
    addParameter(3, "Treble", 0.5f, unitRange());
    addParameter(4, "Volume", 0.5f, unitRange());
    notifyAll();
}

XoticBBPreampLite::~XoticBBPreampLite() = default;

void XoticBBPreampLite::onParameterValueChanged(int index, float value)
{
    switch (index)
    {
        case 0:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 1:
            clipper.updateThresholds();
            driveResistance = driveResistanceFor(value, 10000.0);
            // The same drive law as MaxonOD808Lite, with a smaller series resistor and 0.8 of the
            // gain: about 2.6 at zero drive (15 kOhm) and about 171 at full drive (1.005 MOhm).
            clipper.inputGain = 0.8 * driveResistance / 4700.0;
            lowpass.setCutoff(driveLowpassHz(driveResistance));
            outputFactor = 0.825 - 0.2 * value;
            break;
        case 2:
            equalization.setTarget(0, value);
            break;
        case 3:
            equalization.setTarget(1, value);
            break;
        case 4:
            // Volume acts in two circuits. Both targets must be set together, or the two would
            // stand at different knob positions.
            postClipping.setTarget(0, value);
            equalization.setTarget(2, value);
            break;
        default:
            break;
    }
}

void XoticBBPreampLite::onSampleRateChanged(float newRate)
{
    inputBuffer.setSampleRate(newRate);
    highpass.setSampleRate(newRate);
    lowpass.setSampleRate(newRate);
    postClipping.setSampleRate(newRate);
    equalization.setSampleRate(newRate);
    outputBuffer.setSampleRate(newRate);
}

void XoticBBPreampLite::onReset()
{
    inputBuffer.reset();
    highpass.reset();
    lowpass.reset();
    postClipping.reset();
    equalization.reset();
    outputBuffer.reset();
}

void XoticBBPreampLite::onCopyStateFrom(const AudioComponent& other)
{
    // As in the other pedals, the source must be of this very class; gain, cutoff and output
    // factor stay with this pedal's own knobs.
    const auto& source = static_cast<const XoticBBPreampLite&>(other);
    inputBuffer.copyStateFrom(source.inputBuffer);
    highpass.copyStateFrom(source.highpass);
    lowpass.copyStateFrom(source.lowpass);
    postClipping.copyStateFrom(source.postClipping);
    equalization.copyStateFrom(source.equalization);
    outputBuffer.copyStateFrom(source.outputBuffer);
}

void XoticBBPreampLite::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    inputBuffer.processBlock(in, out, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const double v = out[i];
        const double l = lowpass.process(clipper.process(highpass.process(v)));
        out[i] = (l + v) * outputFactor;
    }

    // The three circuits run in signal order, each in place on the result of the one before.
    postClipping.processBlock(out, out, numSamples);
    equalization.processBlock(out, out, numSamples);
    outputBuffer.processBlock(out, out, numSamples);
}

//==============================================================================
void PrecisionDriveClippingStage::setValue(int which, float value) noexcept
{
    // Widening keeps the float's rounding, so 0.7f arrives as a double slightly below 0.7.
    const double v = value;

    switch (which)
    {
        case 0:
            first.inputGain = v;
            first.updateThresholds();
            break;
        case 1:
            lowpass.setCutoff(v);
            break;
        case 2:
            highpass.setCutoff(v);
            break;
        case 3:
            dryFactor = v;
            break;
        case 4:
            first.setSaturations(v, first.saturationNegative);
            // Cases 4 to 7 change one side of the first clipper and pass the other side's present
            // value back in, so the sides can differ. The negative saturation is given with its
            // sign, for instance -0.75.
            break;
        case 5:
            first.setSaturations(first.saturationPositive, v);
            break;
        case 6:
            first.setKnees(v, first.kneeNegative);
            break;
        case 7:
            first.setKnees(first.kneePositive, v);
            break;
        case 8:
            second.inputGain = v;
            second.updateThresholds();
            break;
        case 9:
            // The second clipper is symmetric: one positive value serves both sides, and the sign
            // is added here.
            second.setSaturations(v, -v);
            break;
        case 10:
            second.setKnees(v, v);
            break;
        default:
            break;
    }
}

void PrecisionDriveClippingStage::setSampleRate(float newRate) noexcept
{
    highpass.setSampleRate(newRate);
    lowpass.setSampleRate(newRate);
}

void PrecisionDriveClippingStage::reset() noexcept
{
    highpass.reset();
    lowpass.reset();
}

void PrecisionDriveClippingStage::copyStateFrom(const PrecisionDriveClippingStage& other) noexcept
{
    highpass.copyStateFrom(other.highpass);
    lowpass.copyStateFrom(other.lowpass);
}

void PrecisionDriveClippingStage::process(const double* in, double* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = in[i];
        // High-pass, clip, low-pass: the clipper works only on what the Attack cutoff lets
        // through.
        const double l = lowpass.process(first.process(highpass.process(x)));
        // The second clipper limits the sum of the scaled dry sample and the clipped path, so it
        // shapes the dry signal too.
        out[i] = second.process(dryFactor * x + l);
    }
}

HorizonDevicesPrecisionDriveLite::HorizonDevicesPrecisionDriveLite(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 5, 1, 1, sampleRate)
    , toneLevel(makeSmoothed<HorizonDevicesPrecisionDriveToneLevelCircuit>(sampleRate))
{
    // Must come before the setValue() calls for cutoffs 1 and 2 below, which work on these two
    // filters.
    stage.highpass.sampleRate = sampleRate;
    stage.lowpass.sampleRate = sampleRate;
    stage.first = RationalClipper::make(0.8, 0.8, 0.7, -0.75);
    stage.second = RationalClipper::make(0.95, 0.95, 4.0, -4.0);

    // The construction settings, in the circuit's order.
    stage.setValue(0, 15.0f);
    stage.setValue(3, 2.8f);
    stage.setValue(2, 482.0f);
    // This and the 15.0 and 482.0 above equal what Drive 0 and Attack 0 produce in
    // onParameterValueChanged(), so construction and default knobs agree.
    stage.setValue(1, 25000.0f);
    stage.setValue(4, 0.7f);
    stage.setValue(5, -0.75f);
    stage.setValue(6, 0.8f);
    stage.setValue(7, 0.8f);
    // This is -7 dB as a gain, about 0.447.
    stage.setValue(8, std::pow(10.0f, -0.35f));
    stage.setValue(10, 0.95f);
    stage.setValue(9, 4.0f);

    toneLevel.setSampleRate(sampleRate);
    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "Drive", 0.0f, unitRange());
    addParameter(2, "Tone", 0.5f, unitRange());
    addParameter(3, "Level", 0.5f, unitRange());
    addParameter(4, "Attack", 0.0f, unitRange());
    notifyAll();
}

HorizonDevicesPrecisionDriveLite::~HorizonDevicesPrecisionDriveLite() = default;

float HorizonDevicesPrecisionDriveLite::attackCutoffHz(float normalised) noexcept
{
    static constexpr float cutoffs[] { 482.0f, 723.0f, 1592.0f, 2342.0f, 3388.0f, 4825.0f };
    // Cuts the knob travel into six equal steps: 0.2 gives 1.2, so step 1 and 723 Hz; 0.5 gives
    // step 3 and 2342 Hz.
    const int k = static_cast<int>(6.0f * limitPosition(normalised, 0.0f, 1.0f));
    // A knob at exactly 1.0 yields 6, one past the end of the table, and is folded into the last
    // step.
    return cutoffs[k >= 6 ? 5 : (k < 0 ? 0 : k)];
}

void HorizonDevicesPrecisionDriveLite::onParameterValueChanged(int index, float value)
{
    switch (index)
    {
        case 0:
            setProcessingState(value >= 0.5f ? Active : Bypassed);
            break;
        case 1:
            // The gain runs from 15 to 510 while the low-pass falls from 25 kHz to 9.5 kHz; half
            // drive gives 262.5 and 17.25 kHz.
            stage.setValue(0, 495.0f * value + 15.0f);
            stage.setValue(1, 15500.0f * (1.0f - value) + 9500.0f);
            break;
        case 2:
            toneLevel.setTarget(0, value);
            break;
        case 3:
            toneLevel.setTarget(1, value);
            break;
        case 4:
            // Attack moves in steps and goes straight to the high-pass, without the gliding that
            // Tone and Level have.
            stage.setValue(2, attackCutoffHz(value));
            break;
        default:
            break;
    }
}

void HorizonDevicesPrecisionDriveLite::onSampleRateChanged(float newRate)
{
    stage.setSampleRate(newRate);
    toneLevel.setSampleRate(newRate);
}

void HorizonDevicesPrecisionDriveLite::onReset()
{
    stage.reset();
    toneLevel.reset();
}

void HorizonDevicesPrecisionDriveLite::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const HorizonDevicesPrecisionDriveLite&>(other);
    stage.copyStateFrom(source.stage);
    toneLevel.copyStateFrom(source.toneLevel);
}

void HorizonDevicesPrecisionDriveLite::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    stage.process(in, out, numSamples);
    // Tone and Level come after both clippers, so they change the sound and loudness but not the
    // amount of clipping.
    toneLevel.processBlock(out, out, numSamples);
}

//==============================================================================
Fortin33::Fortin33(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 2, 1, 1, sampleRate)
    , circuit(makeSmoothed<Fortin33CompleteCircuitFilter>(sampleRate))
{
    circuit.setSampleRate(sampleRate);
    addParameter(0, "Status", 1.0f, unitRange());
    addParameter(1, "Volume", 0.5f, unitRange());
    notifyAll();
}

Fortin33::~Fortin33() = default;

// Volume is the circuit's only knob, its parameter 0; other indices are ignored.
void Fortin33::onParameterValueChanged(int index, float value)
{
    if (index == 0)
        setProcessingState(value >= 0.5f ? Active : Bypassed);
    else if (index == 1)
        circuit.setTarget(0, value);
}

void Fortin33::onSampleRateChanged(float newRate)
{
    circuit.setSampleRate(newRate);
}

void Fortin33::onReset()
{
    circuit.reset();
}

void Fortin33::onCopyStateFrom(const AudioComponent& other)
{
    const auto& source = static_cast<const Fortin33&>(other);
    circuit.copyStateFrom(source.circuit);
}

void Fortin33::renderMono(const double* in, double* out, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    // The whole pedal is this one filter, so there is no loop or clipper here and the smoother
    // writes the output directly.
    circuit.processBlock(in, out, numSamples);
}

} // namespace Ferrox
