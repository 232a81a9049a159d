/*
 * Times tone circuits in two ways. redesign changes one parameter per iteration and touches the
 * resulting digital numerator, without filtering any audio. rampingBlock puts a stack inside a
 * parameter smoother and times whole blocks while the parameter moves. Both templates take
 * ownership of the stack, so a case function only names the type and builds it at 48 kHz.
 */
#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "models/pedals/PedalToneCircuits.h"
#include "models/tonestacks/AmpTonestacks.h"
#include "models/tonestacks/BaxandallTonestack.h"
#include "models/tonestacks/FMVTonestack.h"
#include "models/tonestacks/PVTonestack.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Cost of one redesign (closed-form coefficients plus the bilinear transform), which a smoother repeats every
// step while a knob moves, and of a 128-sample block through a stack whose knob ramps the whole time, the
// worst case on the audio thread (budget: 128 samples at 48 kHz = 2.67 ms).

namespace
{

template <typename Stack>
void redesign(benchmark::State& state, std::unique_ptr<Stack> stack)
{
    float knob = 0.1f;

    for (auto _ : state)
    {
        // The knob moves before each call, so no redesign repeats the value of the one before:
        // 0.101, 0.102 and so on until it passes 0.9, then 0.1 again.
        knob = knob > 0.9f ? 0.1f : knob + 0.001f;
        stack->setParameter(0, knob, true);
        benchmark::DoNotOptimize(stack->digitalNumerator().data());
    }

    // One item is one redesign, not one sample, so these rates do not compare with those of
    // rampingBlock.
    state.SetItemsProcessed(state.iterations());
}

void BM_Tonestack_Redesign_FMV(benchmark::State& state)
{
    redesign(state, std::make_unique<Ferrox::FMVTonestack>(48000.0f));
}
void BM_Tonestack_Redesign_Baxandall(benchmark::State& state)
{
    redesign(state, std::make_unique<Ferrox::BaxandallTonestack>(48000.0f));
}
void BM_Tonestack_Redesign_PV(benchmark::State& state)
{
    redesign(state, std::make_unique<Ferrox::PVTonestack>(48000.0f));
}
void BM_Tonestack_Redesign_JTM45(benchmark::State& state)
{
    redesign(state, std::make_unique<Ferrox::MarshallJTM45Tonestack>(0.0, 48000.0f));
}
void BM_Tonestack_Redesign_Soldano(benchmark::State& state)
{
    redesign(state, std::make_unique<Ferrox::SoldanoSLO100Tonestack>(0.0, 48000.0f));
}
void BM_Tonestack_Redesign_MesaOrange(benchmark::State& state)
{
    redesign(state, std::make_unique<Ferrox::MesaDualRectifier2ChOrangeTonestack>(0.0, 48000.0f));
}
void BM_Tonestack_Redesign_Hiwatt(benchmark::State& state)
{
    redesign(state, std::make_unique<Ferrox::HiwattCustom100DR103Tonestack>(0.0, 48000.0f));
}
void BM_Tonestack_Redesign_XoticEqualization(benchmark::State& state)
{
    redesign(state, std::make_unique<Ferrox::XoticBBPreampEqualizationStage>(48000.0f));
}

BENCHMARK(BM_Tonestack_Redesign_FMV);
BENCHMARK(BM_Tonestack_Redesign_Baxandall);
BENCHMARK(BM_Tonestack_Redesign_PV);
BENCHMARK(BM_Tonestack_Redesign_JTM45);
BENCHMARK(BM_Tonestack_Redesign_Soldano);
BENCHMARK(BM_Tonestack_Redesign_MesaOrange);
BENCHMARK(BM_Tonestack_Redesign_Hiwatt);
BENCHMARK(BM_Tonestack_Redesign_XoticEqualization);

template <typename Stack>
void rampingBlock(benchmark::State& state, std::unique_ptr<Stack> stack)
{
    const int blockSize = static_cast<int>(state.range(0));
    Ferrox::FilterParameterChangeSmoother<double, Stack> smoother(std::move(stack), 0.001f, 0.01f);
    std::vector<double> block(static_cast<std::size_t>(blockSize), 0.1);
    bool up = true;

    for (auto _ : state)
    {
        // A new target is given only once the last ramp has ended, and the direction flips each
        // time, so the parameter swings from 0 to 1 and back. The check comes once per block: if a
        // ramp ends inside a block, the next one starts with the following block.
        if (!smoother.isActive())
        {
            smoother.setTarget(0, up ? 1.0f : 0.0f);
            up = !up;
        }

        // Works in place, so each iteration filters the output of the one before.
        smoother.processBlock(block.data(), block.data(), blockSize);
        benchmark::DoNotOptimize(block.data());
    }

    state.SetItemsProcessed(state.iterations() * blockSize);
}

void BM_Tonestack_RampingBlock_FMV(benchmark::State& state)
{
    rampingBlock(state, std::make_unique<Ferrox::FMVTonestack>(48000.0f));
}
void BM_Tonestack_RampingBlock_PV(benchmark::State& state)
{
    rampingBlock(state, std::make_unique<Ferrox::PVTonestack>(48000.0f));
}

// At 48 kHz the three sizes are 0.67, 2.67 and 10.67 ms of audio, which shows how the cost per
// sample changes with the block length.
BENCHMARK(BM_Tonestack_RampingBlock_FMV)->Arg(32)->Arg(128)->Arg(512);
BENCHMARK(BM_Tonestack_RampingBlock_PV)->Arg(128);

} // namespace
