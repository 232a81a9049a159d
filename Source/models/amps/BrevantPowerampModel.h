#pragma once

#include "framework/AudioComponent.h"

namespace Ferrox
{

/** A power amp model: network, output tubes, sag and level after the tone stack.

    Threads: process and reset on the audio thread; setParameter and setTubeType may be called from any one
    thread while audio runs (plain values handed over through atomics). */
class BrevantPowerampModel : public AudioComponent
{
public:
    using AudioComponent::AudioComponent;

    /** n samples from in to out; the first step reads in, later ones work on out (one buffer for both is
        fine). @realtime */
    virtual void process(const double* in, double* out, int numSamples) noexcept = 0;

    /** Selects the output tube set; an index without a set changes nothing. @anyThread */
    virtual void setTubeType(int index) noexcept = 0;
    [[nodiscard]] virtual int getTubeType() const noexcept = 0;

    /** A knob position 0 .. 1 by control index. @anyThread */
    virtual void setParameter(int index, float value) noexcept = 0;
};

} // namespace Ferrox
