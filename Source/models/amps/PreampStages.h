#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

namespace Ferrox::PreampStages
{

/** One stage over a block: filters (processBlock) and tube stages or equalisers (process) alike. The call is
    qualified with the member's own type, so a virtual processBlock is bound at compile time. @realtime */
template <typename Stage>
inline void processOne(Stage& stage, const double* in, double* out, int numSamples) noexcept
{
    if constexpr (requires { stage.processBlock(in, out, numSamples); })
        stage.Stage::processBlock(in, out, numSamples);
    else
        stage.Stage::process(in, out, numSamples);
}

/** Runs the stages in order: the first from in to out, each further one in place on out. @realtime */
template <typename First, typename... Rest>
inline void process(const double* in, double* out, int numSamples, First& first, Rest&... rest) noexcept
{
    processOne(first, in, out, numSamples);
    (processOne(rest, out, out, numSamples), ...);
}

namespace detail
{
template <bool checked, std::size_t K, typename Lane>
inline void stepLane(Lane& lane, const double* in, double* out, int i, int numSamples) noexcept
{
    const int j = i - static_cast<int>(K);

    if constexpr (checked)
        if (j < 0 || j >= numSamples)
            return;

    if constexpr (K == 0)
        out[j] = lane.step(in[j]);
    else
        out[j] = lane.step(out[j]);
}

template <std::size_t... K, typename... Lanes>
inline void interleave(std::index_sequence<K...>, const double* in, double* out, int numSamples,
                       Lanes&... lanes) noexcept
{
    constexpr int lag = static_cast<int>(sizeof...(Lanes)) - 1;
    int i = 0;

    for (; i < lag && i < numSamples + lag; ++i)
        (stepLane<true, K>(lanes, in, out, i, numSamples), ...);

    for (; i < numSamples; ++i)
        (stepLane<false, K>(lanes, in, out, i, numSamples), ...);

    for (; i < numSamples + lag; ++i)
        (stepLane<true, K>(lanes, in, out, i, numSamples), ...);
}
} // namespace detail

/** The same as process for stages given as lanes (step one sample, finish), run skewed in one loop: pass i takes
    lane k through sample i - k, so every lane reads the sample its predecessor wrote in the pass before, and the
    stages' recursions, independent of one another within a pass, overlap in the processor instead of waiting for
    each other. Each lane does the arithmetic of its stage's block loop, so the output is the same. The lanes'
    finish() is called at the end. @realtime */
template <typename... Lanes>
inline void processInterleaved(const double* in, double* out, int numSamples, Lanes&... lanes) noexcept
{
    if (numSamples > 0)
        detail::interleave(std::index_sequence_for<Lanes...> {}, in, out, numSamples, lanes...);

    (lanes.finish(), ...);
}

/** Gives every stage the new rate, in the order given. */
template <typename... Stages>
inline void setSampleRate(float newRate, Stages&... stages)
{
    (stages.setSampleRate(newRate), ...);
}

/** Clears every stage's state, in the order given. */
template <typename... Stages>
inline void reset(Stages&... stages) noexcept
{
    (stages.reset(), ...);
}

/** One stage takes over the state of the same stage of a twin preamp: filters through copyStateFrom(), plain
    records (the triode stages) by assignment. @realtime */
template <typename Stage>
inline void copyState(Stage& mine, const Stage& theirs) noexcept
{
    if constexpr (requires { mine.copyStateFrom(theirs); })
        mine.copyStateFrom(theirs);
    else
        mine = theirs;
}

/** Every stage takes over the state of its counterpart in `theirs` (std::tie of the twin's same members, in the
    same order). @realtime */
template <typename... Stages>
inline void copyStates(std::tuple<Stages&...> mine, std::tuple<const Stages&...> theirs) noexcept
{
    std::apply([&theirs](Stages&... m) { std::apply([&m...](const Stages&... t) { (copyState(m, t), ...); }, theirs); },
               mine);
}

} // namespace Ferrox::PreampStages
