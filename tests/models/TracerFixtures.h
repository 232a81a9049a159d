#pragma once

#include "models/chains/BrevantTracer.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace Ferrox::test
{

/** Plucked notes: a few decaying harmonics, a new note every 0.25 s, peaks of about 0.3 (a pickup's level). */
inline std::vector<double> guitarLikeSignal(int numSamples, float sampleRate)
{
    const double notesHz[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    std::vector<double> signal(static_cast<std::size_t>(numSamples));
    const int noteLength = static_cast<int>(sampleRate) / 4;
    for (int n = 0; n < numSamples; ++n)
    {
        const int note = n / noteLength;
        const double t = static_cast<double>(n % noteLength) / static_cast<double>(sampleRate);
        const double f = notesHz[note % 6];
        double s = 0.0;
        for (int h = 1; h <= 6; ++h)
            s += std::sin(2.0 * std::numbers::pi * f * h * t) * std::exp(-t * (3.0 + 2.0 * h)) / h;
        signal[static_cast<std::size_t>(n)] = 0.2 * s;
    }
    return signal;
}

/** The heaviest circuit-amp setting: every pedal of the chain and of both cores on, both cabinets on. */
inline void switchEveryPedalOn(BrevantTracer& tracer)
{
    using namespace tracer;
    for (const int index : std::initializer_list<int> {
             octaverStatusIndex, volumePedalStatusIndex, wahStatusIndex, compressorStatusIndex, stomp1StatusIndex,
             stomp2StatusIndex, stomp3StatusIndex, 44, 48, 52, 57, 59, 64, fuzzStatusIndex, boost2StatusIndex })
        tracer.setParameterValue(index, 1.0f);
}

} // namespace Ferrox::test
