/*
 * Builds the space engine on top of the figure-eight body and keeps its two DC blockers and two
 * pitch shifters in step with it. A setting goes to the shared body first and is handled here only
 * if the body declines it. Shimmer windows are stored in ms and turned into samples with the
 * body's sampleRate, so the body has to learn a new rate before the shifters are sized.
 */
#include "effects/reverb/FerroxSpaceReverbV1.h"

#include "effects/reverb/FigureEightReverb.inl"

namespace Ferrox
{

template <typename T>
FerroxSpaceReverbV1<T>::Settings::Settings()
{
    // Only lengths and excursions change; g and k keep their inherited values. For example, 2528
    // is twice 1264 and lasts 2528 / 34.125, about 74.1 ms.
    this->chainA2Outer.length = 2528;
    this->chainA2Second.length = 1632;
    this->chainA2Modulated.base = 2424;
    this->chainA2Modulated.excursion = 242;
    this->chainB2Outer.length = 2680;
    this->chainB2Second.length = 1376;
    this->chainB2Modulated.base = 2904;
    this->chainB2Modulated.excursion = 10;
}

template <typename T>
FerroxSpaceReverbV1<T>::FerroxSpaceReverbV1(float sampleRate, const Settings& settings)
    : Base(settings, sampleRate)
    , shifters { DelayPitchShifter<T>(5024, 12), DelayPitchShifter<T>(5024, 12) }
{
    for (auto& blocker : dcBlockers)
    {
        blocker.sampleRate = sampleRate;
        blocker.setCutoff(40.0);
    }

    // Room for the longest window is made first, because the 2 s window set below already needs
    // it: 88200 samples at 44100 Hz. Both sides start equal; the right one becomes 0.9 of the left
    // once type 17 is set.
    reserveShifters();
    const int window = std::max(minimumShimmerWindow, int(std::ceil(2.0f * sampleRate)));
    for (auto& shifter : shifters)
    {
        shifter.setWindow(window);
        shifter.setSpeed(2.0); // one octave up
        shifter.reset();
    }
}

template <typename T>
void FerroxSpaceReverbV1<T>::reserveShifters()
{
    const int maxWindow =
        std::max(minimumShimmerWindow, reverb::samplesForMs(this->sampleRate, maximumShimmerWindowMs));
    for (auto& shifter : shifters)
        shifter.reserveWindow(maxWindow);
}

template <typename T>
void FerroxSpaceReverbV1<T>::applyShimmerWindows() noexcept
{
    for (size_t side = 0; side < 2; ++side)
    {
        const int window =
            std::max(minimumShimmerWindow, reverb::samplesForMs(this->sampleRate, shimmerWindowMs[side]));
        // Only a changed window is set, since that resets the shifter. At 48000 Hz, 100 ms gives
        // 4800 samples left and 4320 right, while 1 ms gives 48 and is raised to 128.
        if (window != shifters[side].getWindow())
            shifters[side].setWindow(window);
    }
}

template <typename T>
void FerroxSpaceReverbV1<T>::setParameter(int type, double x) noexcept
{
    if (this->setSharedParameter(type, x))
        return;

    switch (type)
    {
        case shimmerFactorType:
            shimmerFactor = x;
            break;
        case shimmerWindowType:
            shimmerWindowMs = { x, 0.9 * x };
            applyShimmerWindows();
            break;
        case shimmerModeType:
            shifters[0].setSpeed(x < 0.5 ? 2.0 : 3.0);
            break;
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

template <typename T>
void FerroxSpaceReverbV1<T>::setSampleRate(float newRate)
{
    Base::setSampleRate(newRate);
    for (auto& blocker : dcBlockers)
        blocker.setSampleRate(newRate);
    // Reserving precedes applying so that the windows fit at the new rate; the closing reset also
    // clears shifters whose window did not change.
    reserveShifters();
    applyShimmerWindows();
    reset();
}

template <typename T>
void FerroxSpaceReverbV1<T>::reset() noexcept
{
    Base::reset();
    for (auto& blocker : dcBlockers)
        blocker.reset();
    for (auto& shifter : shifters)
        shifter.reset();
}

template class FigureEightReverb<double, FerroxSpaceReverbV1<double>>;
template class FerroxSpaceReverbV1<double>;

} // namespace Ferrox
