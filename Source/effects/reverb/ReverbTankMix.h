#pragma once

namespace Ferrox::ReverbTankMix
{

/** One output side of a figure-eight tank: seven taps (positions q[0] .. q[6] in samples) summed with the signs
    of the classic plate, the first four on this side's delay, second all-pass and second delay, the last three on
    the other side's, times gain. @realtime */
template <typename T, typename Line, typename AllPassLine>
[[nodiscard]] inline T sideOutput(T gain, const double* q, const Line& own1, const AllPassLine& ownAllPass2,
                                  const Line& own2, const Line& other1, const AllPassLine& otherAllPass2,
                                  const Line& other2) noexcept
{
    return gain * (own1.interpolate(T(q[0])) + own1.interpolate(T(q[1])) - ownAllPass2.interpolate(T(q[2])) +
                   own2.interpolate(T(q[3])) - other1.interpolate(T(q[4])) - otherAllPass2.interpolate(T(q[5])) -
                   other2.interpolate(T(q[6])));
}

/** sideOutput with the seven positions split beforehand by the lines they read (DelayLine::split). @realtime */
template <typename T, typename Line, typename AllPassLine, typename Split>
[[nodiscard]] inline T sideOutputSplit(T gain, const Split* q, const Line& own1, const AllPassLine& ownAllPass2,
                                       const Line& own2, const Line& other1, const AllPassLine& otherAllPass2,
                                       const Line& other2) noexcept
{
    return gain * (own1.interpolate(q[0]) + own1.interpolate(q[1]) - ownAllPass2.interpolate(q[2]) +
                   own2.interpolate(q[3]) - other1.interpolate(q[4]) - otherAllPass2.interpolate(q[5]) -
                   other2.interpolate(q[6]));
}

/** A one-channel output: both early sides at level early and both late sides, at level wet, plus the input at
    level dry. step(x, earlyL, earlyR, yL, yR) runs the engine for one sample. In place is fine. @realtime */
template <typename T, typename Step>
inline void mixMono(const T* in, T* out, int numSamples, double early, double wet, double dry, Step&& step) noexcept
{
    const T e = T(early), w = T(wet), d = T(dry);
    for (int i = 0; i < numSamples; ++i)
    {
        const T x = in[i];
        T earlyL, earlyR, yL, yR;
        step(x, earlyL, earlyR, yL, yR);
        out[i] = (earlyL * e + yL + yR + earlyR * e) * w + x * d;
    }
}

/** A two-channel output: each side's early part at level early and late part, at level wet, plus that side's
    input at level dry. step(xL, xR, earlyL, earlyR, yL, yR) runs the engine for one sample. Both inputs of a
    sample are read before its outputs are written, so in place (and inL == inR) is fine. @realtime */
template <typename T, typename Step>
inline void mixStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples, double early, double wet,
                      double dry, Step&& step) noexcept
{
    const T e = T(early), w = T(wet), d = T(dry);
    for (int i = 0; i < numSamples; ++i)
    {
        const T xL = inL[i];
        const T xR = inR[i];
        T earlyL, earlyR, yL, yR;
        step(xL, xR, earlyL, earlyR, yL, yR);
        outL[i] = (earlyL * e + yL) * w + xL * d;
        outR[i] = (earlyR * e + yR) * w + xR * d;
    }
}

} // namespace Ferrox::ReverbTankMix
