#pragma once

#include "framework/AudioComponent.h"

namespace Ferrox
{

/** The power amp's network and level without the tube stage or sag, for the neural trace player. Same
    threading as BrevantPowerampModel. */
class BrevantPowerampFilterOnlyModel : public AudioComponent
{
public:
    using AudioComponent::AudioComponent;

    /** @realtime */
    virtual void process(const double* in, double* out, int numSamples) noexcept = 0;

    /** @anyThread */
    virtual void setParameter(int index, float value) noexcept = 0;
};

} // namespace Ferrox
