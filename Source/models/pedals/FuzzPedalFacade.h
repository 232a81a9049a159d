#pragma once

#include <algorithm>
#include <cstring>

namespace Ferrox
{

/** What the amp core needs of the circuit-solved fuzz pedal: a rate, a maximum block size, reset, a mono
    block and its nine knobs (0 status, 1 impedance, 2 sustain, 3 clip, 4 crunch, 5 voice, 6 filter, 7 scoop,
    8 loudness; values 0 .. 1, passed on unchanged). The pedal library's own object sits behind it.

    processBlock runs on the audio thread and must not allocate; the other calls happen while no block runs,
    except setParameter, which the pedal hands over itself. */
class FuzzPedalFacade
{
public:
    virtual ~FuzzPedalFacade() = default;

    virtual void setSampleRate(float newRate) = 0;
    /** Stores the largest block the pedal will be given, then tells the pedal. */
    virtual void setMaximumBlockSize(int newSize) = 0;
    virtual void reset() noexcept = 0;
    /** n samples from in to out (they may be the same buffer). @realtime */
    virtual void processBlock(const double* in, double* out, int numSamples) noexcept = 0;
    virtual void setParameter(int index, float value) noexcept = 0;

    /** For a core that runs its twin's blocks instead of its own: takes over the state of a pedal of the same
        kind (plain copies, @realtime). The defaults suit a pedal without memory. */
    virtual void copyStateFrom(const FuzzPedalFacade& other) noexcept { (void)other; }
    /** True while a skipped block can be made up by followSkippedBlock(). */
    [[nodiscard]] virtual bool canFollowSkippedBlocks() const noexcept { return true; }
    /** After the twin's pedal ran a block that this one was not given. @realtime */
    virtual void followSkippedBlock() noexcept {}
};

/** A stand-in that copies its input, for tests of the core's routing: it records the last value of every knob
    so that routing can be observed. */
class PassThroughFuzzPedal final : public FuzzPedalFacade
{
public:
    static constexpr int numParameters = 9;

    void setSampleRate(float newRate) override { sampleRate = newRate; }
    void setMaximumBlockSize(int newSize) override { maximumBlockSize = newSize; }
    void reset() noexcept override { ++resets; }

    void processBlock(const double* in, double* out, int numSamples) noexcept override
    {
        if (numSamples > 0 && in != out)
            std::memmove(out, in, static_cast<std::size_t>(numSamples) * sizeof(double));
    }

    void setParameter(int index, float value) noexcept override
    {
        if (index >= 0 && index < numParameters)
            parameters[index] = value;
    }

    float sampleRate = 44100.0f;
    int maximumBlockSize = 0;
    int resets = 0;
    float parameters[numParameters] {};
};

} // namespace Ferrox
