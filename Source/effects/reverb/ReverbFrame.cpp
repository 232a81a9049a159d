/*
 * Builds and drives the parts that surround a reverb engine: a short modulated delay ahead of it,
 * then filters and a dry/wet mix behind it. The header's render templates call delay() first, let
 * the engine work in place on the result, and finish with filterAndMix(), which reads the dry copy
 * those templates stored for the same chunk. Parameter setters write to both sides alike, so left
 * and right differ only in the signal they carry.
 */
#include "effects/reverb/ReverbFrame.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
constexpr float constructionRate = 44100.0f;
// Leaves room above the longest delay used, 2 ms plus the 0.2 ms swing.
constexpr double maximumInputDelayMs = 10.0;

std::unique_ptr<ReverbFrame::InputDelay> makeInputDelay()
{
    using Delay = ReverbFrame::InputDelay;
    // The delay serves 1 to 2 ms, never synchronised: lines of a few ms, which a reset clears at once.
    auto delay = std::make_unique<Delay>("Filtered Ping Pong Delay", 0.01, maximumInputDelayMs, constructionRate,
                                         Delay::TempoSync::unused);
    delay->setParameterRange(Delay::delayTimeParameter, ParameterRange { 1.0f, 2.0f });
    delay->setParameterValue(Delay::dryLevelParameter, 0.0f);
    delay->setParameterValue(Delay::wetLevelParameter, 1.0f);
    delay->setParameterValue(Delay::bpmSyncParameter, 0.0f);
    delay->setParameterValue(Delay::delayTimeParameter, 0.0f); // 1 ms
    delay->setParameterValue(Delay::feedbackParameter, 0.0f);
    // ceil(rate x 0.2 / 1000) samples of swing, 9 at 44.1 kHz, kept in ms across rate changes.
    delay->setModulationRangeMs(0.2);
    return delay;
}

VicanekFilter<double> makeFilter(int type)
{
    // 1000 Hz holds only until a frequency setter is called; the Q of about 0.707 gives a flat
    // pass band without a resonant peak.
    return VicanekFilter<double>(type, 1000.0f, std::sqrt(2.0f) * 0.5f, 0.0f, 0.0f, constructionRate);
}
} // namespace

ReverbFrame::ReverbFrame()
    : inputDelays { makeInputDelay(), makeInputDelay() }
    , highPasses { makeFilter(1), makeFilter(1) }
    , lowPasses { makeFilter(0), makeFilter(0) }
{
}

void ReverbFrame::setSampleRate(float newRate)
{
    for (auto& delay : inputDelays)
        delay->setSampleRate(newRate);
    for (auto* filter : { &highPasses[0], &highPasses[1], &lowPasses[0], &lowPasses[1] })
        filter->setSampleRate(newRate);
}

void ReverbFrame::setMaximumBlockSize(int numSamples)
{
    for (auto& delay : inputDelays)
        delay->setMaximumBlockSize(numSamples);
    // Growing only: after the initial 512, a size of 256 changes nothing and 1024 reallocates.
    // Longer blocks still work, as inChunks() splits them to this capacity.
    if (numSamples > dryCopies.getCapacity())
        dryCopies.setSize(numSamples);
}

void ReverbFrame::reset() noexcept
{
    for (auto& delay : inputDelays)
        delay->reset();
    for (auto* filter : { &highPasses[0], &highPasses[1], &lowPasses[0], &lowPasses[1] })
        filter->reset();
    for (int side = 0; side < 2; ++side)
        std::fill_n(dryCopies.getBuffer(side), dryCopies.getCapacity(), 0.0);
}

void ReverbFrame::setModulationRate(float normalised) noexcept
{
    for (auto& delay : inputDelays)
        delay->setParameterValue(InputDelay::modulationRateParameter, normalised);
}

void ReverbFrame::setModulationDepth(float normalised) noexcept
{
    for (auto& delay : inputDelays)
        delay->setParameterValue(InputDelay::modulationDepthParameter, normalised);
}

void ReverbFrame::setHighPassFrequency(float hz) noexcept
{
    for (auto& filter : highPasses)
        filter.setFrequency(hz);
}

void ReverbFrame::setLowPassFrequency(float hz) noexcept
{
    for (auto& filter : lowPasses)
        filter.setFrequency(hz);
}

void ReverbFrame::delay(int side, const double* in, double* out, int numSamples) noexcept
{
    // side indexes the array unchecked, so it must be 0 or 1.
    inputDelays[size_t(side)]->process(in, out, numSamples);
}

// On entry out holds the engine's output, and numSamples must not exceed the dry copy capacity.
// The two side arguments are separate because mono to stereo filters the right output with its own
// state (side 1) but mixes in dry copy 0.
void ReverbFrame::filterAndMix(int filterSide, int drySide, double* out, int numSamples, double wet,
                               double dry) noexcept
{
    highPasses[size_t(filterSide)].process(out, out, numSamples);
    lowPasses[size_t(filterSide)].process(out, out, numSamples);
    const double* copy = dryCopies.getBuffer(drySide);
    // With wet 0.25 and dry 0.5, a filtered 0.8 and a copied 0.4 give 0.2 + 0.2 = 0.4.
    for (int i = 0; i < numSamples; ++i)
        out[i] = out[i] * wet + dry * copy[i];
}

} // namespace Ferrox
