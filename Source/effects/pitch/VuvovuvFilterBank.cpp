/*
 * Splits a signal into adjacent bands by running cascaded two-pole band-pass sections, four bands
 * at a time. The constructor fixes the band edges once, in Hz; design() turns the stored centres
 * and widths into coefficients and can be repeated for a new rate. Filter memory lives in the
 * sections and carries over between processGroup() calls, so each group must be fed its blocks in
 * sequence.
 */
#include "effects/pitch/VuvovuvFilterBank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ferrox
{

// The band count is rounded down to a multiple of four: 198 becomes 196, and 3 becomes 0. The
// vectors are sized from the rounded value.
VuvovuvFilterBank::VuvovuvFilterBank(float lowestHz, float highestHz, int bands, int stages, float minimumWidthHz,
                                     float newSampleRate)
    : numBands(std::max(0, bands) / lanes * lanes)
    , numStages(std::max(1, stages))
    , sampleRate(newSampleRate)
    , centres(static_cast<std::size_t>(numBands))
    , widths(static_cast<std::size_t>(numBands))
    , sections(static_cast<std::size_t>(numBands / lanes * numStages))
{
    double lower = lowestHz;
    const double logHighest = std::log(static_cast<double>(highestHz));
    for (int band = 0; band < numBands; ++band)
    {
        // Example with edges 6 and 11757 Hz and 196 bands: the first even log step would end near
        // 6.24 Hz, so a 37 Hz minimum moves the edge to 43 Hz. The next step is worked out again
        // from there.
        double upper = std::exp(std::log(lower) + (logHighest - std::log(lower)) / double(numBands - band));
        if (upper - lower < minimumWidthHz)
            upper = lower + minimumWidthHz;
        // The geometric mean of the edges, which is the middle of the band on a log scale.
        centres[std::size_t(band)] = static_cast<float>(std::sqrt(lower * upper));
        widths[std::size_t(band)] = static_cast<float>(upper - lower);
        lower = upper;
    }
    design();
}

// Writes coefficients only; s1 and s2 stay, so a rate change does not clear the filters.
void VuvovuvFilterBank::design() noexcept
{
    const double fs = sampleRate;
    for (int group = 0; group < getNumGroups(); ++group)
        for (int stage = 0; stage < numStages; ++stage)
        {
            auto& section = sections[std::size_t(group * numStages + stage)];
            for (int lane = 0; lane < lanes; ++lane)
            {
                const auto band = std::size_t(group * lanes + lane);
                const double t = std::tan(std::numbers::pi * double(widths[band]) / fs);
                const double c = std::cos(2.0 * std::numbers::pi * double(centres[band]) / fs);
                section.b0[std::size_t(lane)] = float(t / (1.0 + t));
                section.a1[std::size_t(lane)] = float(-2.0 * c / (1.0 + t));
                section.a2[std::size_t(lane)] = float((1.0 - t) / (1.0 + t));
            }
        }
}

void VuvovuvFilterBank::setSampleRate(float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    design();
}

void VuvovuvFilterBank::reset() noexcept
{
    for (auto& section : sections)
    {
        section.s1 = {};
        section.s2 = {};
    }
}

void VuvovuvFilterBank::processGroup(int group, const float* in, float* out, int numFrames) noexcept
{
    const float* source = in;
    for (int stage = 0; stage < numStages; ++stage)
    {
        auto& section = sections[std::size_t(group * numStages + stage)];
        auto s1 = section.s1;
        auto s2 = section.s2;
        for (int frame = 0; frame < numFrames; ++frame)
        {
            const float* x = source + lanes * frame;
            float* y = out + lanes * frame;
            for (std::size_t lane = 0; lane < lanes; ++lane)
            {
                // s1 and s2 hold the last two values of e, not past inputs or outputs. The
                // difference e - s2 below cancels DC and the Nyquist frequency, and b0 brings the
                // gain at the centre to one.
                const float e = x[lane] - section.a1[lane] * s1[lane] - section.a2[lane] * s2[lane];
                y[lane] = section.b0[lane] * (e - s2[lane]);
                s2[lane] = s1[lane];
                s1[lane] = e;
            }
        }
        section.s1 = s1;
        section.s2 = s2;
        source = out; // later stages run in place
    }
}

} // namespace Ferrox
