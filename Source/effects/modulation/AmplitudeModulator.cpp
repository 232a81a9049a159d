/*
 * Sets up the gain oscillator and its smoothing low-pass at one common sample rate.
 */
#include "effects/modulation/AmplitudeModulator.h"

namespace Ferrox
{
namespace
{
constexpr float constructionRate = 44100.0f;
constexpr float smoothingHz = 22000.0f;
constexpr float butterworthQ = 0.70710677f;
constexpr int lowPassType = 0;
} // namespace

AmplitudeModulator::AmplitudeModulator() noexcept
    : AmplitudeModulator(0, 1.0, 0.5, constructionRate)
{
}

// Tying the offset to the amplitude keeps the peak gain at 1: amplitude 0.3 gives offset 0.7 and a
// swing from 0.4 to 1.
AmplitudeModulator::AmplitudeModulator(int waveform, double frequencyHz, double amplitude, float sampleRate) noexcept
    : oscillator(waveform, frequencyHz, sampleRate, amplitude, 1.0 - amplitude, 0.0)
    , smoothing(lowPassType, smoothingHz, butterworthQ, 0.0f, 0.0f, sampleRate)
{
}

} // namespace Ferrox
