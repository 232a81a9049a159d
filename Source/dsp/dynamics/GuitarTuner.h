#pragma once

#include "dsp/dynamics/Tuner.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

namespace Ferrox
{

/**
    The chain's tuner: passes the audio through (or silences it when muted) while it listens to the first
    channel, and tells the tuner view the note played, its frequency and the needle position.

    Parameters: 0 "Status" (on at 0.5 and above; off bypasses and stops listening), 1 "Mute" (silences
    the output while the tuner keeps listening), 2 "Sensitivity" (200 .. 800, the needle smoothing's corner
    in radians per second of view requests), 3 "CalibrationFrequency" (200 .. 600 Hz, 440 by default).

    The pitch is analysed on 4096-sample frames every 1024 samples. The view's timer reads the readings on
    the message thread; block processing is @realtime.
*/
class GuitarTuner : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameter
    {
        status = 0,
        mute = 1,
        sensitivity = 2,
        calibrationFrequency = 3
    };

    /** What the view shows. */
    struct Reading
    {
        float position = 0.0f;
        double frequencyHz = 0.0;
        int noteIndex = 0;
        int pitchClass = 0;
    };

    GuitarTuner(const String& name, float sampleRate);
    ~GuitarTuner() override;

    /** The raw needle position, 0 .. 1 with 0.5 in tune. */
    [[nodiscard]] float getTuningPosition() const noexcept;

    /** One smoothing step of the needle towards the raw position per call; returns the smoothed position. */
    double getSmoothedPosition() noexcept;

    /** Fills the reading and returns its pitch class (0 = A, 1 = A#, ..., 11 = G#). */
    int getReading(Reading& reading) const noexcept;

    /** The calibration frequency in Hz (440 by default). */
    [[nodiscard]] float getDisplayedValue() const noexcept;

    [[nodiscard]] const Tuner<double>& getTuner() const noexcept { return tuner; }
    [[nodiscard]] double getNeedleCoefficient() const noexcept { return needleCoefficient; }

protected:
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float oldRate, float newRate) override;
    void onReset() override;

    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;
    void renderStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept override;
    void silenceMono(const double* in, double* out, int numSamples) noexcept override;
    void silenceMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void silenceMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept override;
    void silenceStereo(const double* inL, const double* inR, double* outL, double* outR,
                       int numSamples) noexcept override;
    void silenceStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                int numSamples) noexcept override;

    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereoAlternate;
    using ProgrammableSpecializedAudioProcessor<double>::silenceMono;
    using ProgrammableSpecializedAudioProcessor<double>::silenceMonoToStereo;
    using ProgrammableSpecializedAudioProcessor<double>::silenceMonoToStereoAlternate;
    using ProgrammableSpecializedAudioProcessor<double>::silenceStereo;
    using ProgrammableSpecializedAudioProcessor<double>::silenceStereoAlternate;

private:
    void setNeedleCorner(double radiansPerSecond) noexcept;

    Tuner<double> tuner;
    double needleCoefficient = 0.0;
    double needleComplement = 1.0;
    double needleState = 0.0;
    double calibrationScale = 0.5;
};

} // namespace Ferrox
