// The stomp rack's refresh tick with nothing changed and with every bound value changed (µs per tick), and a
// paint of the whole rack at scale 1.0 into an image (ms), over the committed artwork.

#include "views/support/FakeBrevantProcessor.h"

#include "editor/ThemeImageSource.h"
#include "views/devices/StompsComponent.h"

#include <benchmark/benchmark.h>

namespace
{
/** JUCE's GUI side, the committed artwork, and a rack inside a window-less parent that reports it showing. */
struct RackFixture
{
    RackFixture()
    {
        const juce::File archive(BREVANT_BENCH_ARCHIVE);
        ThemeImageSource::setProvider(ThemeImageSource::fromArchiveFile(archive));
        rack = std::make_unique<StompsComponent>(processor, "StompsView");
    }
    ~RackFixture()
    {
        rack.reset();
        ThemeImageSource::setProvider({});
    }

    /** One tick of every pedal, as a showing rack runs it. */
    void tick()
    {
        for (int i = 0; i < StompsComponent::numPedals; ++i)
            rack->getPedal(i).refreshControls(true);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    Ferrox::test::FakeBrevantProcessor processor;
    std::unique_ptr<StompsComponent> rack;
};

void BM_RackTickUnchanged(benchmark::State& state)
{
    RackFixture f;
    f.tick();
    for (auto _ : state)
        f.tick();
}

void BM_RackTickAllChanged(benchmark::State& state)
{
    RackFixture f;
    float value = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        value = value > 0.5f ? 0.25f : 0.75f;
        for (int index = 11; index <= 200; ++index)
            f.processor.setHostParameter(index, value);
        state.ResumeTiming();
        f.tick();
    }
}

void BM_RackPaint(benchmark::State& state)
{
    RackFixture f;
    f.tick();
    juce::Image image(juce::Image::ARGB, StompsComponent::baseWidth, StompsComponent::baseHeight, true,
                      juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        f.rack->paintEntireComponent(g, true);
    }
}
} // namespace

BENCHMARK(BM_RackTickUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RackTickAllChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RackPaint)->Unit(benchmark::kMillisecond);
