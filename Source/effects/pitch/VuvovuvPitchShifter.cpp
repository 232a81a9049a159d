/*
 * Shifts pitch by cutting the signal into narrow bands and moving each one by its own fixed number
 * of Hz. A network derives an in-phase and a quadrature signal, two identically laid out filter
 * banks split them, and one oscillator record per group of four bands shifts the pairs before they
 * are summed. The banks' layout is fixed at construction, while setRatio() changes only the
 * oscillators. The scratch buffers are shared by all groups, so a group has to be summed before
 * the next one runs.
 */
#include "effects/pitch/VuvovuvPitchShifter.h"

#include <algorithm>

namespace Ferrox
{
namespace
{
constexpr int lanes = VuvovuvFilterBank::lanes;
constexpr float lowestEdgeHz = 3.0f;
constexpr float highestEdgeHz = 11757.0f;
// Output scale of the summed bands of every group.
constexpr float groupGain = 1.4f;
} // namespace

// The edges are narrowed so that bands fit the range before and after the shift at the initial
// ratio: 0.5 raises the lower edge to 6 Hz, which lands on 3 Hz, and 2.0 halves the upper edge to
// 5878.5 Hz. A later setRatio() keeps these bands.
VuvovuvPitchShifter::VuvovuvPitchShifter(float newRatio, int bands, int stages, float minimumWidthHz, float sampleRate)
    : ratio(newRatio)
    , numBands(bands / lanes * lanes)
    , numGroups(numBands / lanes)
    , inPhaseBank(lowestEdgeHz / std::min(newRatio, 1.0f), highestEdgeHz / std::max(newRatio, 1.0f), numBands, stages,
                  minimumWidthHz, sampleRate)
    , quadratureBank(lowestEdgeHz / std::min(newRatio, 1.0f), highestEdgeHz / std::max(newRatio, 1.0f), numBands,
                     stages, minimumWidthHz, sampleRate)
    , shifters(static_cast<std::size_t>(numGroups), VuvovuvFrequencyShifter(sampleRate))
{
    const int size = maximumBlockSize;
    // Set to zero because setMaximumBlockSize() allocates only when the size grows; otherwise the
    // buffers would stay empty.
    maximumBlockSize = 0;
    setMaximumBlockSize(size);
    setRatio(newRatio);
    reset();
}

void VuvovuvPitchShifter::setRatio(float newRatio) noexcept
{
    ratio = newRatio;
    for (int group = 0; group < numGroups; ++group)
    {
        auto& shifter = shifters[std::size_t(group)];
        for (int lane = 0; lane < lanes; ++lane)
        {
            const float centre = inPhaseBank.getCentre(group * lanes + lane);
            // The whole band moves by the distance its centre needs. At ratio 0.5 a band centred
            // on 1000 Hz moves by -500 Hz, so a partial at 1020 Hz lands on 520 and not 510;
            // narrow bands keep this error small.
            shifter.setShift(lane, centre * ratio - centre);
        }
        // setShift() only stores the value; the oscillators follow it after design().
        shifter.design();
    }
}

void VuvovuvPitchShifter::setSampleRate(float newSampleRate) noexcept
{
    inPhaseBank.setSampleRate(newSampleRate);
    quadratureBank.setSampleRate(newSampleRate);
    for (auto& shifter : shifters)
        if (shifter.getSampleRate() != newSampleRate)
        {
            shifter.setSampleRate(newSampleRate);
            shifter.design();
        }
}

// Buffers grow but never shrink, and growing clears them. The second set holds four lanes per
// sample, hence the factor.
void VuvovuvPitchShifter::setMaximumBlockSize(int n)
{
    if (n > maximumBlockSize)
    {
        const auto one = static_cast<std::size_t>(n);
        for (auto* buffer : { &inPhase, &quadrature, &accumulator })
            buffer->assign(one, 0.0f);
        for (auto* buffer : { &broadcastInPhase, &broadcastQuadrature, &bandInPhase, &bandQuadrature, &shifted })
            buffer->assign(one * lanes, 0.0f);
    }
    maximumBlockSize = std::max(maximumBlockSize, n);
    for (auto& shifter : shifters)
        shifter.setMaximumBlockSize(maximumBlockSize);
}

void VuvovuvPitchShifter::reset() noexcept
{
    for (auto* buffer : { &inPhase, &quadrature, &accumulator, &broadcastInPhase, &broadcastQuadrature, &bandInPhase,
                          &bandQuadrature, &shifted })
        std::fill(buffer->begin(), buffer->end(), 0.0f);
    network.reset();
    inPhaseBank.reset();
    quadratureBank.reset();
    for (auto& shifter : shifters)
    {
        shifter.restartCountdown();
        // Recomputes sine and cosine from the accumulated phase, which itself is not set back to
        // zero.
        shifter.design();
    }
}

// A block longer than the buffers runs in pieces; filter and oscillator state carries across them.
void VuvovuvPitchShifter::process(const float* in, float* out, int numSamples) noexcept
{
    const int piece = std::max(1, std::min(maximumBlockSize, static_cast<int>(inPhase.size())));
    for (int at = 0; at < numSamples; at += piece)
        processPiece(in + at, out + at, std::min(piece, numSamples - at));
}

void VuvovuvPitchShifter::processPiece(const float* in, float* out, int n) noexcept
{
    std::fill_n(accumulator.data(), n, 0.0f);
    network.process(in, inPhase.data(), quadrature.data(), n);
    // Each sample is repeated in all four lanes, since the four bands of a group filter the same
    // signal: sample i fills places 4i to 4i + 3.
    for (int i = 0; i < n; ++i)
        for (int lane = 0; lane < lanes; ++lane)
        {
            broadcastInPhase[std::size_t(lanes * i + lane)] = inPhase[std::size_t(i)];
            broadcastQuadrature[std::size_t(lanes * i + lane)] = quadrature[std::size_t(i)];
        }

    for (int group = 0; group < numGroups; ++group)
    {
        inPhaseBank.processGroup(group, broadcastInPhase.data(), bandInPhase.data(), n);
        quadratureBank.processGroup(group, broadcastQuadrature.data(), bandQuadrature.data(), n);
        auto& shifter = shifters[std::size_t(group)];
        for (int i = 0; i < n; ++i)
        {
            float* frame = shifted.data() + lanes * i;
            shifter.step(bandInPhase.data() + lanes * i, bandQuadrature.data() + lanes * i, frame);
            accumulator[std::size_t(i)] += groupGain * (frame[0] + frame[1] + frame[2] + frame[3]);
        }
    }

    // Written only after the input has been read, so in and out may be the same buffer.
    std::copy_n(accumulator.data(), n, out);
}

} // namespace Ferrox
