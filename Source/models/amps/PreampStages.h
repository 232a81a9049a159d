#pragma once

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

} // namespace Ferrox::PreampStages
