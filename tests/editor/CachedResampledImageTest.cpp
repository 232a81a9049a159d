/*
 * Tests an image wrapper that resamples on request and remembers recent sizes, and the Lanczos
 * routine for raw bytes. Solid-colour sources make the right result known at every pixel, whatever
 * the kernel does. The resampling counter tells a cache hit from new work, so the order of
 * requests within a test matters. The last test calls resizeImage directly and compares bytes.
 */
#include "content/CachedResampledImage.h"
#include "content/LanczosResampler.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
// A software image keeps its pixels in ordinary memory, so results do not depend on the platform's
// native image type.
Image filled(Image::PixelFormat format, int w, int h, Colour colour)
{
    Image image(format, w, h, true, SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

// Compares every channel of every pixel, alpha included. An image without pixels counts as
// uniform, so callers have to check the size first.
bool isUniform(const Image& image, Colour expected, int tolerance)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            if (std::abs(c.getRed() - expected.getRed()) > tolerance ||
                std::abs(c.getGreen() - expected.getGreen()) > tolerance ||
                std::abs(c.getBlue() - expected.getBlue()) > tolerance ||
                std::abs(c.getAlpha() - expected.getAlpha()) > tolerance)
                return false;
        }
    return true;
}

TEST(CachedResampledImageTest, ZeroSidesFollowTheAreaAndTheAspectRatio)
{
    auto cached = CachedResampledImage::create(filled(Image::RGB, 400, 200, Colours::orange));
    // Two zeros ask for the source's own size, which needs no resampling and leaves the counter at
    // 0.
    const auto own = cached->getResampled(0, 0);
    EXPECT_EQ(own.getBounds(), Rectangle<int>(400, 200));
    EXPECT_EQ(cached->getNumResamplings(), 0);

    // The missing side follows the ratio: 100 of 400 is a quarter, so the height is 200 / 4 = 50.
    // In the next request, 20 of 200 is a tenth, which gives a width of 40.
    const auto byWidth = cached->getResampled(100, 0);
    EXPECT_EQ(byWidth.getWidth(), 100);
    EXPECT_EQ(byWidth.getHeight(), 50);
    const auto byHeight = cached->getResampled(0, 20);
    EXPECT_EQ(byHeight.getWidth(), 40);
    EXPECT_EQ(cached->getNumResamplings(), 2);

    // With an area given, zeros mean the size of that area and not of the whole picture.
    const auto area = cached->getResampledArea({ 100, 50, 40, 20 }, 0, 0);
    EXPECT_EQ(area.getBounds(), Rectangle<int>(40, 20));
}

TEST(CachedResampledImageTest, EqualRequestsResampleOnceAndShareThePixels)
{
    auto cached = CachedResampledImage::create(filled(Image::ARGB, 64, 64, Colours::blue));
    const auto first = cached->getResampled(30, 30);
    const auto second = cached->getResampled(30, 30);
    EXPECT_EQ(cached->getNumResamplings(), 1);
    // Equal pixel data pointers show that the second image shares the storage of the first and is
    // not a copy with the same content.
    EXPECT_EQ(first.getPixelData(), second.getPixelData());
}

TEST(CachedResampledImageTest, KeepsOnlyTheMostRecentSizes)
{
    auto cached = CachedResampledImage::create(filled(Image::RGB, 64, 64, Colours::grey));
    // Asks for twice as many sizes as the cache holds, each one pixel larger than the last, so the
    // first half must have been dropped by the end.
    for (int w = 10; w < 10 + 2 * (int)CachedResampledImage::maximumCachedSizes; ++w)
        (void)cached->getResampled(w, w);
    const int afterDrag = cached->getNumResamplings();
    // The largest size the loop asked for, hence the most recent entry.
    const int last = 10 + 2 * (int)CachedResampledImage::maximumCachedSizes - 1;

    (void)cached->getResampled(last, last); // most recent: a hit
    EXPECT_EQ(cached->getNumResamplings(), afterDrag);
    (void)cached->getResampled(10, 10); // dropped long ago: resampled again
    EXPECT_EQ(cached->getNumResamplings(), afterDrag + 1);
}

TEST(CachedResampledImageTest, DrawResamplesToThePhysicalPixelSize)
{
    auto cached = CachedResampledImage::create(filled(Image::ARGB, 100, 100, Colours::red));
    Image target(Image::ARGB, 48, 48, true, SoftwareImageType());
    {
        // The inner scope ends the drawing context before the target's pixels are read.
        Graphics g(target);
        // The 32-unit square covers 32 x 1.5 = 48 physical pixels, and that is the size expected
        // in the cache.
        g.addTransform(AffineTransform::scale(1.5f));
        cached->draw(g, { 0.0f, 0.0f, 32.0f, 32.0f });
    }
    EXPECT_EQ(cached->getNumResamplings(), 1);
    (void)cached->getResampled(48, 48);
    EXPECT_EQ(cached->getNumResamplings(), 1) << "the draw cached the 48 x 48 copy";
    // Points one pixel inside opposite corners show that the copy fills the whole target.
    EXPECT_EQ(target.getPixelAt(1, 1).getARGB(), Colours::red.getARGB());
    EXPECT_EQ(target.getPixelAt(46, 46).getARGB(), Colours::red.getARGB());
}

TEST(CachedResampledImageTest, FormatsAreKeptAndInvalidSourcesGiveNull)
{
    for (const auto format : { Image::SingleChannel, Image::RGB, Image::ARGB })
    {
        auto cached = CachedResampledImage::create(filled(format, 20, 10, Colours::white));
        const auto result = cached->getResampled(7, 3);
        EXPECT_EQ(result.getFormat(), format);
        EXPECT_EQ(result.getBounds(), Rectangle<int>(7, 3));
    }
    // A null image is accepted at creation; the wrapper then reports itself invalid with zero size
    // and returns null images.
    auto invalid = CachedResampledImage::create(Image());
    EXPECT_FALSE(invalid->isValid());
    EXPECT_EQ(invalid->getWidth(), 0);
    EXPECT_TRUE(invalid->getResampled(10, 10).isNull());
    Image target(Image::ARGB, 8, 8, true);
    Graphics g(target);
    invalid->draw(g, { 0.0f, 0.0f, 8.0f, 8.0f }); // draws nothing, does not crash
}

// Source and target sizes for one resampling; the two directions are independent, so a row can
// enlarge one and shrink the other.
struct SizeRow
{
    int sourceW, sourceH, targetW, targetH;
};

class UniformResampleTest : public ::testing::TestWithParam<SizeRow>
{
};

TEST_P(UniformResampleTest, UniformStaysUniform)
{
    const auto [sw, sh, tw, th] = GetParam();
    // Three different channel values reveal swapped channels, which a grey would hide.
    const auto colour = Colour(200, 40, 90);
    for (const auto format : { Image::RGB, Image::ARGB })
    {
        const auto result = CachedResampledImage::resample(filled(format, sw, sh, colour), tw, th);
        ASSERT_EQ(result.getBounds(), Rectangle<int>(tw, th));
        // A solid colour survives only if the kernel weights sum to one everywhere, also at the
        // edges where part of the kernel falls outside. One level is allowed for rounding.
        EXPECT_TRUE(isUniform(result, colour, 1));
    }
}

// Covers a single pixel, strong reduction and enlargement, a one-pixel-high source, and a row
// where just the height changes by one. In the 3 x 200 row the width grows while the height
// shrinks.
INSTANTIATE_TEST_SUITE_P(Sizes, UniformResampleTest,
                         ::testing::Values(SizeRow { 1, 1, 37, 23 }, SizeRow { 512, 512, 64, 64 },
                                           SizeRow { 64, 64, 1024, 1024 }, SizeRow { 3, 200, 17, 9 },
                                           SizeRow { 100, 1, 33, 5 }, SizeRow { 31, 17, 31, 16 }));

TEST(LanczosResamplerTest, EdgeCasesAndAKnownAnswer)
{
    // Twelve bytes are exactly 2 x 2 pixels of 3 channels, so the check covers the whole output.
    // An empty source must yield zeros, and the 77 shows that they were really written.
    std::vector<unsigned char> dst(12, 77);
    resizeImage(nullptr, 0, 0, 0, dst.data(), 2, 2, 0, 3);
    EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](unsigned char v) { return v == 0; }));

    std::fill(dst.begin(), dst.end(), 77);
    const unsigned char src[4] = { 10, 20, 30, 40 };
    resizeImage(src, 2, 2, 0, dst.data(), 0, 2, 0, 1);
    EXPECT_EQ(dst[0], 77) << "an empty destination is left alone";

    // Same size: pixel centres map onto pixel centres, so the picture is returned unchanged.
    std::vector<unsigned char> ramp(32);
    // The steps of 8 end at 31 x 8 = 248, so the ramp never overflows a byte.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (unsigned char)(i * 8);
    std::vector<unsigned char> same(32);
    resizeImage(ramp.data(), 32, 1, 0, same.data(), 32, 1, 0, 1);
    EXPECT_EQ(same, ramp);

    // Halving a linear ramp keeps it linear away from the edges (Lanczos reproduces linear functions).
    std::vector<unsigned char> half(16);
    resizeImage(ramp.data(), 32, 1, 0, half.data(), 16, 1, 0, 1);
    // Output i is centred on input position 2i + 0.5, where the ramp has the value 8 (2i + 0.5) =
    // 16i + 4; for i = 3 that is 52. The three outputs at each end are skipped because the kernel
    // reaches past the ramp there.
    for (int i = 3; i < 13; ++i)
        EXPECT_NEAR(half[(size_t)i], 16 * i + 4, 1) << i;
}
} // namespace
