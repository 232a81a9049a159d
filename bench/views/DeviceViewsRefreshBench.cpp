#include "views/support/FakeBrevantProcessor.h"

#include "views/devices/CabinetV2View.h"
#include "views/devices/EffectsComponent.h"

#include <benchmark/benchmark.h>

#include <memory>

// One editor timer tick (a forced refresh) of the effects rack and of the two-slot cabinet view, idle and with
// every bound parameter moved before each tick. Views run without artwork; the cost is the refresh logic.

namespace
{
void initialiseJuce()
{
    // Never shut down: a function-local initialiser would be destroyed at exit after JUCE's own shutdown list,
    // which it then reads. The process ends right after the benchmarks.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    (void)gui;
}

/** Moves every host parameter in [first, last] to a new value. */
void moveParameters(Ferrox::test::FakeBrevantProcessor& processor, int first, int last, int tick)
{
    const float v = (tick & 1) != 0 ? 0.25f : 0.75f;
    for (int i = first; i <= last; ++i)
        processor.setHostParameter(i, v);
}

template <typename View, typename Make>
void refreshTick(benchmark::State& state, Make make, int first, int last)
{
    initialiseJuce();
    Ferrox::test::FakeBrevantProcessor processor;
    auto view = make(processor);
    const bool changed = state.range(0) != 0;
    int tick = 0;
    for (auto _ : state)
    {
        if (changed)
        {
            state.PauseTiming();
            moveParameters(processor, first, last, ++tick);
            state.ResumeTiming();
        }
        view->refreshControls(true);
    }
    state.SetLabel(changed ? "all bound parameters changed" : "idle");
}

void BM_EffectsRackRefresh(benchmark::State& state)
{
    refreshTick<EffectsComponent>(
        state, [](auto& p) { return std::make_unique<EffectsComponent>(p, "EffectsView"); }, 75, 160);
}

void BM_CabinetV2Refresh(benchmark::State& state)
{
    refreshTick<CabinetV2View>(
        state,
        [](auto& p)
        { return std::make_unique<CabinetV2View>(p, InternalCabIRComboBox::CabinetNames {}, FileDialogs {}); },
        41, 61);
}
} // namespace

BENCHMARK(BM_EffectsRackRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CabinetV2Refresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
