#pragma once

#include "dsp/delay/Oscillator.h"
#include "framework/ParameterRange.h"

namespace Ferrox
{

/** Helpers shared by the modulation models' parameter handlers. */
namespace ModulationParameters
{

/** The "Rate" taper x / (9 - 8x) between start and end. */
[[nodiscard]] inline ParameterRange rateRange(float start, float end) noexcept
{
    ParameterRange range { start, end };
    range.kind = ParameterRange::SlowStart;
    range.shape1 = 9.0f;
    return range;
}

/** "Waveform" position (0 .. 1) to waveforms 0 .. 4 (sine, square, rising saw, falling saw, triangle): the top
    of the travel stays on the triangle, never the noise waveform. */
[[nodiscard]] inline int waveformFor(float normalised) noexcept
{
    const int w = static_cast<int>(normalised * 5.0f);
    return w > 4 ? 4 : (w < 0 ? 0 : w);
}

/** New waveform for an LFO, restarted from its start phase. */
inline void applyWaveform(LFO<double>& lfo, float normalised) noexcept
{
    lfo.setWaveform(waveformFor(normalised));
    lfo.resetPhase();
}

} // namespace ModulationParameters
} // namespace Ferrox
