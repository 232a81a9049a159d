// ms per Discover list page: 36 exchange tiles with their pictures already cached, built, laid out and painted
// into an image at a list width of 1092, beside drawing the same 36 pictures with juce::Graphics::drawImage at
// high resampling quality. The service address is a closed loopback port, so nothing leaves the machine.
#include "../../tests/views/support/FakeArtistPack.h"
#include "OfflineExchangeBench.h"
#include "views/exchange/ItemListViews.h"
#include "views/exchange/MarivoItem.h"
#include "views/exchange/MarivoMainComponent.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Ferrox;

constexpr int pageWidth = 1061; // a 1092-wide list's page
constexpr int tiles = 36;

// The picture is 300 by 300 and shared by every tile, so one generated image stands in for 36
// downloads. The gradient runs corner to corner, giving the resampler varying pixels to work on
// instead of a flat colour.
juce::Image makePicture()
{
    juce::Image picture(juce::Image::ARGB, 300, 300, true);
    juce::Graphics g(picture);
    g.setGradientFill(juce::ColourGradient(juce::Colours::orange, 0, 0, juce::Colours::darkblue, 300, 300, false));
    g.fillAll();
    return picture;
}

MarivoEntityPage makePage()
{
    MarivoEntityPage page;
    page.pageSize = tiles;
    page.currentPage = 1;
    page.totalPages = 1;
    for (int i = 0; i < tiles; ++i)
    {
        MarivoEntity entity;
        entity.id = ("t" + juce::String(i)).toStdString();
        entity.name = ("Tone " + juce::String(i + 1)).toStdString();
        entity.userName = "maker";
        entity.entityType = "entity_type_0";
        // Grows with the square of the index, so the tiles show numbers of different lengths: 0
        // for the first, 37 for the second and 37 * 35 * 35 = 45325 for the last.
        entity.downloadCount = 37 * i * i;
        page.items.add(entity);
    }
    return page;
}

struct Fixture
{
    Fixture()
    {
        // Built in the constructor body because it takes the manager and the browser, which must
        // exist first. Members are destroyed in reverse order, so the component also goes before
        // both of them.
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *exchange.manager, browser, nullptr, [] {}, "Bench");
        main->setBaseSize(1092, 640);
    }

    bench::OfflineExchange exchange { "discover-bench" };
    test::BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    juce::Image picture = makePicture();
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_DiscoverPageOf36Tiles(benchmark::State& state)
{
    auto& f = fixture();
    const auto source = makePage();
    // Three tiles per row make 36 / 3 = 12 rows of 76 pixels, a height of 912. The image is
    // allocated once, outside the timed loop, and painted over in each iteration.
    juce::Image target(juce::Image::ARGB, pageWidth, 12 * 76, true);
    for (auto _ : state)
    {
        // The page is a local of the loop body, so its construction and destruction both count
        // towards the time.
        SinglePageItemViewer page(*f.main, *f.exchange.manager, nullptr, nullptr);
        page.setSize(pageWidth, 12 * 76);
        page.fillWithItems(source);
        // The items exist only after fillWithItems, so the pictures are handed over here. Items
        // that are not image helpers are skipped by the cast.
        for (auto& item : page.mItems)
            if (auto* image = dynamic_cast<UserImageHelperBase*>(item.get()))
                image->setImageDirectly(f.picture);
        juce::Graphics g(target);
        page.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(target.getPixelAt(100, 40));
    }
}
BENCHMARK(BM_DiscoverPageOf36Tiles)->Unit(benchmark::kMillisecond);

void BM_DrawImageOf36Pictures(benchmark::State& state)
{
    auto& f = fixture();
    juce::Image target(juce::Image::ARGB, pageWidth, 12 * 76, true);
    for (auto _ : state)
    {
        juce::Graphics g(target);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        for (int i = 0; i < tiles; ++i)
        {
            // Tile 35 gives x = 12 + 2 * 349 = 710 and y = 11 * 76 = 836, so its 41-pixel picture
            // starts at (722, 848) and stays inside the target.
            const int x = 12 + (i % 3) * 349;
            const int y = (i / 3) * 76;
            g.drawImage(f.picture, juce::Rectangle<float>((float)x + 12.0f, (float)y + 12.0f, 41.0f, 41.0f),
                        juce::RectanglePlacement::centred);
        }
        benchmark::DoNotOptimize(target.getPixelAt(30, 30));
    }
}
BENCHMARK(BM_DrawImageOf36Pictures)->Unit(benchmark::kMillisecond);

} // namespace
