/*
 * Feeds the first channel to the pitch tuner in each render form, then copies the input to the
 * output or clears it, so muting changes only the second step. Parameter changes arrive in one
 * callback that selects the processing state, the needle's smoothing or the tuner's base
 * frequency. The view's getters derive position and note from the tuner's current frequency. The
 * needle has a separate one-pole state that advances once per getSmoothedPosition call, not per
 * audio sample.
 */
#include "dsp/dynamics/GuitarTuner.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace Ferrox
{

namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr int frameLength = 4096;
// Successive frames share 3072 samples; at 44100 Hz a frame spans about 93 ms and a new one is due
// every 23 ms.
constexpr int hopLength = 1024;
constexpr double referenceHz = 220.0; // range 0 then sits at 13.75 Hz: 440 Hz x 0.5 / 16

void copyOrZero(const double* in, double* out, int numSamples, bool silent) noexcept
{
    // When silent, in is not read, so callers may pass any channel. Otherwise equal pointers need
    // no copy, and memmove keeps overlapping buffers correct.
    if (silent)
        std::memset(out, 0, static_cast<size_t>(numSamples) * sizeof(double));
    else if (in != out)
        std::memmove(out, in, static_cast<size_t>(numSamples) * sizeof(double));
}
} // namespace

GuitarTuner::GuitarTuner(const String& name, float rate)
    : ProgrammableSpecializedAudioProcessor<double>(name, 4, 2, 2, rate)
    , tuner(PitchDetector<double>::firstClearPeak, frameLength, rate, hopLength, referenceHz)
{
    setNeedleCorner(twoPi * 800.0);

    addParameter(status, "Status", 0.0f, { 0.0f, 1.0f });
    addParameter(mute, "Mute", 0.0f, { 0.0f, 1.0f });
    addParameter(sensitivity, "Sensitivity", 0.5f, { 200.0f, 800.0f });
    // The default 0.6 lies at 440 Hz: 200 + 0.6 * 400.
    addParameter(calibrationFrequency, "CalibrationFrequency", 0.6f, { 200.0f, 600.0f });
    notifyAll();
}

GuitarTuner::~GuitarTuner() = default;

void GuitarTuner::setNeedleCorner(double radiansPerSecond) noexcept
{
    // A one-pole smoother with its corner at the given frequency; a rate that is not above 0 Hz would
    // divide by zero, so the needle then follows at once.
    const double rate = static_cast<double>(getSampleRate());
    const double w = isUsableSampleRate(getSampleRate()) ? radiansPerSecond / rate : 0.0;
    // For 500 Hz at a rate of 44100, w is 0.0712 and the coefficient 0.0665. The two weights sum
    // to 1, so a steady position is reproduced exactly in the long run.
    needleCoefficient = w > 0.0 ? w / (w + 1.0) : 1.0;
    needleComplement = 1.0 - needleCoefficient;
}

void GuitarTuner::onParameterValueChanged(int index, float value)
{
    switch (index)
    {
        case status:
        case mute:
            // Both parameters share this branch because the state depends on both: mute counts
            // only while status is on.
            if (getParameterValue(status) >= 0.5f)
                setProcessingState(getParameterValue(mute) >= 0.5f ? Silent : Active);
            else
                setProcessingState(Bypassed);
            break;

        case sensitivity:
            setNeedleCorner(twoPi * getParameterValueInUnits(sensitivity));
            break;

        case calibrationFrequency:
            // 440 Hz becomes 220 by the scale and 13.75 by the factor 1/16; getDisplayedValue
            // undoes both steps.
            tuner.setBaseFrequency(static_cast<double>(static_cast<float>(
                                       getParameterValueInUnits(calibrationFrequency) * calibrationScale)) *
                                   0.0625);
            break;

        default:
            break;
    }
    (void)value;
}

void GuitarTuner::onSampleRateChanged(float oldRate, float newRate)
{
    tuner.setSampleRate(newRate);

    // The needle keeps its corner frequency across the change. Without a usable old rate the coefficient
    // holds no corner (the needle followed at once), so the corner comes from the sensitivity again.
    const double a = needleCoefficient >= 1.0 ? 0.999999 : needleCoefficient;
    if (isUsableSampleRate(oldRate) && a > 0.0)
    {
        // Inverts setNeedleCorner: a / (1 - a) gives back w, and w * oldRate / (2 pi) the corner
        // in Hz. A coefficient of 0.0665 at 44100 Hz gives 500 Hz, which at 96000 Hz becomes
        // 0.0317. The cap on a keeps the divisor above 0.
        const auto corner = static_cast<float>(a / ((1.0 - a) * twoPi / oldRate));
        setNeedleCorner(twoPi * corner);
    }
    else
    {
        setNeedleCorner(twoPi * getParameterValueInUnits(sensitivity));
    }
}

void GuitarTuner::onReset()
{
    tuner.reset();
    needleState = 0.0;
}

float GuitarTuner::getTuningPosition() const noexcept
{
    return tuner.getPosition(tuner.getFrequencyHz());
}

double GuitarTuner::getSmoothedPosition() noexcept
{
    // Each call moves the needle, so its speed depends on how often the view asks, and a second
    // caller would make it faster.
    needleState = getTuningPosition() * needleCoefficient + needleComplement * needleState;
    return needleState;
}

int GuitarTuner::getReading(Reading& reading) const noexcept
{
    // The frequency is read once and reused, so position and note describe the same pitch even if
    // the audio thread updates the tuner meanwhile.
    reading.frequencyHz = tuner.getFrequencyHz();
    reading.position = tuner.getPosition(reading.frequencyHz);
    reading.noteIndex = tuner.getNoteIndex(reading.frequencyHz);
    // Index 27 gives 3, a C when counting from A; a negative index would give a negative
    // remainder.
    reading.pitchClass = reading.noteIndex % 12;
    return reading.pitchClass;
}

float GuitarTuner::getDisplayedValue() const noexcept
{
    return static_cast<float>(tuner.getRange(0).base * 16.0) / static_cast<float>(calibrationScale);
}

void GuitarTuner::renderMono(const double* in, double* out, int numSamples) noexcept
{
    tuner.process(in, numSamples);
    copyOrZero(in, out, numSamples, false);
}

void GuitarTuner::renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept
{
    tuner.process(inL, numSamples);
    // outL is written before inR is read, so outL must not be the buffer of inR.
    copyOrZero(inL, outL, numSamples, false);
    copyOrZero(inR, outR, numSamples, false);
}

void GuitarTuner::renderStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                        int numSamples) noexcept
{
    renderStereo(inL, inR, outL, outR, numSamples);
}

void GuitarTuner::silenceMono(const double* in, double* out, int numSamples) noexcept
{
    // The analysis must come before the clearing, since in and out may be the same buffer.
    tuner.process(in, numSamples);
    copyOrZero(in, out, numSamples, true);
}

void GuitarTuner::silenceMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    tuner.process(in, numSamples);
    copyOrZero(in, outL, numSamples, true);
    copyOrZero(in, outR, numSamples, true);
}

void GuitarTuner::silenceMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    silenceMonoToStereo(in, outL, outR, numSamples);
}

void GuitarTuner::silenceStereo(const double* inL, const double*, double* outL, double* outR, int numSamples) noexcept
{
    tuner.process(inL, numSamples);
    copyOrZero(inL, outL, numSamples, true);
    // inL only fills the unused input argument here; the right channel is neither analysed nor
    // copied.
    copyOrZero(inL, outR, numSamples, true);
}

void GuitarTuner::silenceStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                         int numSamples) noexcept
{
    silenceStereo(inL, inR, outL, outR, numSamples);
}

} // namespace Ferrox
