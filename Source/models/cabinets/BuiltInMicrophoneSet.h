#pragma once

#include "models/cabinets/RadialIR3DCabinetProcessor.h"

namespace Ferrox::BuiltInMicrophoneSet
{

/** Shape of the built-in microphone-position set: radius, angle and depth counts, IR length and rate. */
inline constexpr int numRadii = 4;
inline constexpr int numAngles = 8;
inline constexpr int numDepths = 2;
inline constexpr int irLength = 2048;
inline constexpr float irSampleRate = 44100.0f;

/** Distinct responses: the centre at both depths, then two depths of radii 1-3 for each angle. */
inline constexpr int numResponses = 50;

/** Index of the response for radius r, angle a and depth z: the centre (r = 0) has one for all angles. */
[[nodiscard]] constexpr int responseIndex(int r, int a, int z) noexcept
{
    return r == 0 ? z : 2 + 6 * a + 2 * (r - 1) + z;
}

/** The 50 responses, 2048 samples each, one after the other; decoded once, on first use. @anyThread */
[[nodiscard]] const float* getResponses();

/** A handler over the built-in set (R 4, A 8, Z 2, L 2048 at 44100 Hz); the samples live for the process. */
[[nodiscard]] std::shared_ptr<const RadialIR3DCabinetProcessor::IRHandler> makeHandler();

namespace Data
{
struct EncodedResponse
{
    float scale;    // of one 16-bit step
    int numSamples; // stored; the rest of the 2048 are zero
    const char* base64;
};

extern const EncodedResponse responses[numResponses];
} // namespace Data

} // namespace Ferrox::BuiltInMicrophoneSet
