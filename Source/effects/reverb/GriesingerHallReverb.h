#pragma once

#include "effects/reverb/FigureEightReverb.h"

namespace Ferrox
{

/** The figure-eight hall of the multi reverb's algorithm 2: FigureEightReverb with the setting types
    16 output-node mode (truncate(2x), 1 from 0.5 up; 0, single taps, until set), 17 dry level (0) and
    18 wet level (1).

    With the gains of its own settings the figure-eight loop gains more than it loses once the decay
    multiplier passes about 3.2 (the tail then grows without end), so the hall holds the multiplier at
    maximumDecayMultiplier; the space engine, whose diffusion gains are set negative, needs no ceiling. */
template <typename T>
class GriesingerHallReverb : public FigureEightReverb<T, GriesingerHallReverb<T>>
{
public:
    using Base = FigureEightReverb<T, GriesingerHallReverb<T>>;
    using Settings = typename Base::Settings;
    using InputFilter = typename Base::InputFilter;

    enum OwnParameterType
    {
        outputNodeModeType = 16,
        dryLevelType = 17,
        wetLevelType = 18
    };

    /** Largest decay multiplier (type 3) the hall takes; larger values are held at it. */
    static constexpr double maximumDecayMultiplier = 3.0;

    explicit GriesingerHallReverb(float sampleRate, const Settings& settings = Settings {});

    /** Types 0 to 18; others are ignored. @realtime */
    void setParameter(int type, double x) noexcept;
};

extern template class FigureEightReverb<double, GriesingerHallReverb<double>>;
extern template class GriesingerHallReverb<double>;

} // namespace Ferrox
