#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace Ferrox
{

/** The 21 tempo divisions of the synchronised delays and modulations, as fractions of a whole note (four
    beats): for each note value from the thirty-second to the double whole, triplet, straight and dotted. */
struct TempoDivisions
{
    static constexpr int count = 21;

    alignas(16) static constexpr std::array<float, count> fractions {
        1.0f / 48.0f, 1.0f / 32.0f, 3.0f / 64.0f, 1.0f / 24.0f, 1.0f / 16.0f, 3.0f / 32.0f, 1.0f / 12.0f,
        1.0f / 8.0f,  3.0f / 16.0f, 1.0f / 6.0f,  1.0f / 4.0f,  3.0f / 8.0f,  1.0f / 3.0f,  1.0f / 2.0f,
        3.0f / 4.0f,  2.0f / 3.0f,  1.0f,         3.0f / 2.0f,  4.0f / 3.0f,  2.0f,         3.0f,
    };

    /** The entry a normalised choice x selects: min(floor(21 x), 20), never below 0. */
    [[nodiscard]] static int indexOf(float x) noexcept
    {
        const int index = static_cast<int>(std::floor(static_cast<float>(count) * x));
        return std::clamp(index, 0, count - 1);
    }

    /** Length of division index at bpm: 60000 / bpm x 4 x fraction ms. */
    [[nodiscard]] static double lengthMs(int index, double bpm) noexcept
    {
        return 60000.0 / bpm * 4.0 * static_cast<double>(fractions[static_cast<std::size_t>(index)]);
    }

    /** One cycle per division: 1000 / lengthMs Hz. */
    [[nodiscard]] static double rateHz(int index, double bpm) noexcept { return 1000.0 / lengthMs(index, bpm); }
};

} // namespace Ferrox
