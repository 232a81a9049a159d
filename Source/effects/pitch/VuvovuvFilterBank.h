#pragma once

#include <array>
#include <vector>

namespace Ferrox
{

/** A bank of band-pass filters in groups of four bands, each group one four-lane section per stage.

    Bands are laid out from the lowest to the highest edge: each band's upper edge divides the remaining log
    range evenly among the remaining bands, but no band is narrower than the minimum width, so the low bands
    are linear (minimum width) and the rest logarithmic. Each band is filtered by `stages` identical
    band-pass sections in cascade: t = tan(pi bw / fs), c = cos(2 pi f / fs), r = t / (1 + t);
    y = r (e - s2), e = x - a1 s1 - a2 s2 with a1 = -2c / (1 + t), a2 = (1 - t) / (1 + t).

    Construction and the rate change allocate nothing after the first; processing allocates nothing. */
class VuvovuvFilterBank
{
public:
    static constexpr int lanes = 4;

    VuvovuvFilterBank(float lowestHz, float highestHz, int numBands, int numStages, float minimumWidthHz,
                      float sampleRate);

    /** Runs group g over numFrames frames of four lanes (interleaved), in -> out. @realtime */
    void processGroup(int group, const float* in, float* out, int numFrames) noexcept;

    /** Redesigns every section at the new rate. @realtime */
    void setSampleRate(float newSampleRate) noexcept;

    /** Clears every section's state. @realtime */
    void reset() noexcept;

    [[nodiscard]] int getNumBands() const noexcept { return numBands; }
    [[nodiscard]] int getNumGroups() const noexcept { return numBands / lanes; }
    [[nodiscard]] int getNumStages() const noexcept { return numStages; }
    [[nodiscard]] float getCentre(int band) const noexcept { return centres[std::size_t(band)]; }
    [[nodiscard]] float getWidth(int band) const noexcept { return widths[std::size_t(band)]; }

private:
    struct Section
    {
        std::array<float, lanes> b0 {}, a1 {}, a2 {}, s1 {}, s2 {};
    };

    void design() noexcept;

    int numBands;
    int numStages;
    float sampleRate;
    std::vector<float> centres;
    std::vector<float> widths;
    std::vector<Section> sections; // group-major: sections[group * numStages + stage]
};

} // namespace Ferrox
