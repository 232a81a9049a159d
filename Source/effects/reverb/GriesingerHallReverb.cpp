/*
 * Limits the decay multiplier, offers each setting to the shared body, and handles the output-node
 * mode and the two levels itself when the body declines.
 */
#include "effects/reverb/GriesingerHallReverb.h"

#include "effects/reverb/FigureEightReverb.inl"

#include <algorithm>

namespace Ferrox
{

template <typename T>
GriesingerHallReverb<T>::GriesingerHallReverb(float sampleRate, const Settings& settings)
    : Base(settings, sampleRate)
{
}

template <typename T>
void GriesingerHallReverb<T>::setParameter(int type, double x) noexcept
{
    // Runs before the body sees the value, so 3.4 arrives there as 3.0 while smaller multipliers
    // pass unchanged.
    if (type == Base::decayMultiplierType)
        x = std::min(x, maximumDecayMultiplier);

    if (this->setSharedParameter(type, x))
        return;

    switch (type)
    {
        case outputNodeModeType:
            this->setOutputNodeModeFrom(x);
            break;
        case dryLevelType:
            this->dryLevel = x;
            break;
        case wetLevelType:
            this->wetLevel = x;
            break;
        default:
            break;
    }
}

template class FigureEightReverb<double, GriesingerHallReverb<double>>;
template class GriesingerHallReverb<double>;

} // namespace Ferrox
