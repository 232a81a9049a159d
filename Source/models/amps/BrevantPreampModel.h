#pragma once

#include "framework/AudioComponent.h"

#include <cstring>

namespace Ferrox
{

/** A preamp model: the gain stages and coupling networks before the tone stack, the stages after it, and a
    gain knob (index 0) with its smoothed network.

    Threads: process, processAfterTonestack and reset run on the audio thread (or while no block runs);
    setParameter may be called from any one thread while audio runs: it only writes a smoother target, which
    the audio thread takes over at its next sample. Rate changes happen while no block runs. Nothing
    allocates after construction. */
class BrevantPreampModel : public AudioComponent
{
public:
    using AudioComponent::AudioComponent;

    /** The sections before the tone stack, n samples from in to out (in place is fine). @realtime */
    virtual void process(const double* in, double* out, int numSamples) noexcept = 0;

    /** The sections after the tone stack; the default copies in to out. @realtime */
    virtual void processAfterTonestack(const double* in, double* out, int numSamples) noexcept
    {
        if (numSamples > 0 && in != out)
            std::memmove(out, in, static_cast<std::size_t>(numSamples) * sizeof(double));
    }

    /** Index 0 is the gain knob (0 .. 1); other indices are ignored unless the model says otherwise.
        @anyThread */
    virtual void setParameter(int index, float value) noexcept = 0;
};

} // namespace Ferrox
