#pragma once

#include "core/ConcurrentObject.h"
#include "dsp/cabinet/IRCabinetProcessor.h"
#include "dsp/fft/FFTConvolver.h"

#include <vector>

namespace Ferrox
{

/**
    A microphone-position response prepared off the audio thread for one cabinet core, waiting until that core
    is moved to the position it was built for.

    The engine builds the response (blend, rate conversion, partitioning) on the thread that sets parameters
    and stages it here, keyed by the position; the position itself reaches the core later on the audio thread
    (through the engine's crossfader). At each block the core adopts the newest staged response whose key is
    its own position, by swapping it into its cabinet's convolver in place: nothing is allocated, built or
    freed on the audio thread, and the retired response goes back to the writer.

    One writer (stage) and one reader (adoptIfMatching).
*/
class StagedImpulseResponse
{
public:
    /** A microphone position (normalised parameter values) and the set-up generation it was built for. */
    struct Key
    {
        float x = -1.0f;
        float y = -1.0f;
        float z = -1.0f;
        float w = -1.0f;
        int generation = -1;

        [[nodiscard]] bool operator==(const Key& other) const noexcept
        {
            return x == other.x && y == other.y && z == other.z && w == other.w && generation == other.generation;
        }
    };

    /** Builds a convolver of `blockSize` from the response (a unit impulse when empty) and publishes it with the
        key and the convolver input gain that goes with it. Allocates. @messageThread */
    void stage(const std::vector<float>& response, int blockSize, float inputGain, const Key& key);

    /** Takes over the newest staged response and, when its key is `position` and it was not adopted yet, swaps
        it into the cabinet's convolver. Returns true on adoption, with the response's input gain.
        @realtime */
    bool adoptIfMatching(const Key& position, IRCabinetProcessor<float, 1>& cabinet, float& inputGain) noexcept;

    /** As adoptIfMatching(), for any key; the adopted key is returned in `key`. @realtime */
    bool adoptNewest(IRCabinetProcessor<float, 1>& cabinet, float& inputGain, Key& key) noexcept;

private:
    bool adopt(const Key* position, IRCabinetProcessor<float, 1>& cabinet, float& inputGain, Key& key) noexcept;

    struct Slot
    {
        FFTConvolver<float> convolver;
        Key key;
        float inputGain = 1.0f;
    };

    ConcurrentObject<Slot> slots;
    bool heldAdopted = true; // reader side: the reader's slot was adopted (or is the initial one)
};

} // namespace Ferrox
