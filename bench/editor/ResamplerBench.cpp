// Lanczos-3 image resampling beside JUCE's high-quality rescale, in milliseconds per output megapixel, and the
// cost of a cache hit of CachedResampledImage.

#include "content/CachedResampledImage.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
juce::Image testPicture(juce::Image::PixelFormat format)
{
    // The software image type keeps the pixels in ordinary memory instead of a platform-specific
    // image.
    juce::Image image(format, 512, 512, true, juce::SoftwareImageType());
    juce::Random random(42);
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            data.setPixelColour(x, y,
                                juce::Colour::fromHSV((float)x / 512.0f, 0.7f, (float)y / 512.0f,
                                                      format == juce::Image::ARGB ? random.nextFloat() : 1.0f));
    return image;
}

// Shared timing loop: resample takes the picture and a side length and returns a square image.
// Releasing that image at the end of each iteration is timed as well.
template <typename Resample>
void run(benchmark::State& state, juce::Image::PixelFormat format, Resample resample)
{
    const auto picture = testPicture(format);
    const int size = (int)state.range(0);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        auto result = resample(picture, size);
        benchmark::DoNotOptimize(result.getPixelData());
    }
    const std::chrono::duration<double, std::milli> elapsedMs = std::chrono::steady_clock::now() - started;
    // The cast comes first, so the whole product is computed in double. At size 1024 one iteration
    // is 1.048576 megapixels; ten that take 52.4 ms give about 5 ms per megapixel.
    const double megapixels = (double)state.iterations() * size * size / 1.0e6;
    state.counters["msPerOutputMegapixel"] =
        benchmark::Counter(megapixels > 0.0 ? elapsedMs.count() / megapixels : 0.0);
}

void BM_Lanczos3_RGB(benchmark::State& state)
{
    run(state, juce::Image::RGB, [](const juce::Image& p, int s) { return CachedResampledImage::resample(p, s, s); });
}
void BM_Lanczos3_ARGB(benchmark::State& state)
{
    run(state, juce::Image::ARGB, [](const juce::Image& p, int s) { return CachedResampledImage::resample(p, s, s); });
}
void BM_JuceRescaledHigh_RGB(benchmark::State& state)
{
    run(state, juce::Image::RGB,
        [](const juce::Image& p, int s) { return p.rescaled(s, s, juce::Graphics::highResamplingQuality); });
}
void BM_JuceRescaledHigh_ARGB(benchmark::State& state)
{
    run(state, juce::Image::ARGB,
        [](const juce::Image& p, int s) { return p.rescaled(s, s, juce::Graphics::highResamplingQuality); });
}

// From the 512-pixel source, 64 is an eightfold reduction and 1024 a twofold enlargement.
BENCHMARK(BM_Lanczos3_RGB)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lanczos3_ARGB)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JuceRescaledHigh_RGB)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JuceRescaledHigh_ARGB)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_CachedResampledImage_Hit(benchmark::State& state)
{
    // The picture is resampled once before the loop. The timed calls must ask for the same 64 x 64
    // size, or they would measure resampling instead of the lookup.
    auto cached = CachedResampledImage::create(testPicture(juce::Image::ARGB));
    (void)cached->getResampled(64, 64);
    for (auto _ : state)
    {
        auto image = cached->getResampled(64, 64);
        benchmark::DoNotOptimize(image.getPixelData());
    }
}
BENCHMARK(BM_CachedResampledImage_Hit);
} // namespace
