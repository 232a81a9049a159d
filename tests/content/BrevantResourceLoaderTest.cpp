/*
 * Builds small zip archives on disk and checks what comes back when images, drawables and raw
 * entries are asked for by name. The first four tests use a temporary folder, each with a loader
 * of its own. The last goes through the static image cache, which takes no folder, so its archive
 * goes to the resources folder of the plugin properties singleton. Apart from the missing-archive
 * test, the archive is written before the first lookup, because a lookup that found none is
 * remembered.
 */
#include "content/BrevantResourceLoader.h"

#include "framework/PluginProperties.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

juce::MemoryBlock pngOf(int width, int height)
{
    // Cleared on creation, so apart from the red corner each pixel has alpha 0. The tests tell
    // decoded pixels from blank ones by that corner.
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.setPixelAt(0, 0, juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

/** Writes "<name>.rsc" into a folder with the given entries. */
void writeArchive(const juce::File& folder, const juce::String& name,
                  const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    (void)folder.createDirectory();
    juce::ZipFile::Builder builder;
    // The builder owns the streams it is given, and `true` makes each stream keep its own copy of
    // the bytes.
    for (const auto& [entryName, bytes] : entries)
        builder.addEntry(new juce::MemoryInputStream(bytes, true), 9, entryName, juce::Time::getCurrentTime());
    juce::FileOutputStream out(folder.getChildFile(name + ".rsc"));
    // A FileOutputStream opens an existing file at its end. Without the rewind and the truncation,
    // a second archive would be appended to the first.
    out.setPosition(0);
    out.truncate();
    builder.writeToStream(out, nullptr);
}

const char* const svgText = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                            "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";

TEST(BrevantResourceLoaderTest, ServesImagesAndDrawablesOfTheProductArchive)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File resources(juce::String(folder.child("Resources")));
    writeArchive(resources, "Brevant",
                 { { "Logo.png", pngOf(8, 4) }, { "Icon.svg", juce::MemoryBlock(svgText, strlen(svgText)) } });
    BrevantResourceLoader loader(resources);

    const auto logo = loader.getImage("Logo.png");
    ASSERT_TRUE(logo.isValid());
    EXPECT_EQ(logo.getWidth(), 8);
    EXPECT_EQ(logo.getHeight(), 4);
    EXPECT_NE(loader.getDrawable("Icon.svg"), nullptr);
    EXPECT_FALSE(loader.getImage("Missing.png").isValid());
    EXPECT_EQ(loader.getDrawable("Missing.svg"), nullptr);
}

TEST(BrevantResourceLoaderTest, EntriesWithTheSameBytesShareOneImageThatReadsAsDecoded)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File resources(juce::String(folder.child("Resources")));
    const auto strip = pngOf(6, 60);
    writeArchive(resources, "Brevant",
                 { { "KnobGain.png", strip }, { "KnobBass.png", strip }, { "Other.png", pngOf(6, 6) } });
    BrevantResourceLoader loader(resources);

    const auto gain = loader.getImage("KnobGain.png");
    const auto bass = loader.getImage("KnobBass.png");
    ASSERT_TRUE(gain.isValid());
    // Compares pointers to the pixel data, not colours: two entry names, one decoded image.
    EXPECT_EQ(gain.getPixelData(), bass.getPixelData());
    EXPECT_NE(gain.getPixelData(), loader.getImage("Other.png").getPixelData());
    EXPECT_EQ(gain.getWidth(), 6);
    EXPECT_EQ(gain.getHeight(), 60);
    EXPECT_EQ(gain.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(bass.getPixelAt(0, 0), juce::Colours::red);
    EXPECT_EQ(gain.getClippedImage({ 0, 0, 2, 2 }).getPixelAt(0, 0), juce::Colours::red);
    EXPECT_EQ(gain.getPixelAt(1, 0).getAlpha(), 0);
}

TEST(BrevantResourceLoaderTest, AnEntryWhoseBodyIsDamagedReadsAsTransparentAtItsHeaderSize)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File resources(juce::String(folder.child("Resources")));
    // Cutting 20 bytes removes the 12-byte chunk that closes a PNG and the 8 bytes before it.
    const auto whole = pngOf(8, 8);
    // The header chunks whole, the pixels cut short.
    writeArchive(resources, "Brevant", { { "Cut.png", juce::MemoryBlock(whole.getData(), whole.getSize() - 20) } });
    BrevantResourceLoader loader(resources);

    const auto cut = loader.getImage("Cut.png");
    ASSERT_TRUE(cut.isValid());
    EXPECT_EQ(cut.getWidth(), 8);
    // The source is red here, so alpha 0 shows that no partly decoded row gets through.
    EXPECT_EQ(cut.getPixelAt(0, 0).getAlpha(), 0);
}

TEST(BrevantResourceLoaderTest, AMissingArchiveIsNotReadAgain)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File resources(juce::String(folder.child("Resources")));
    BrevantResourceLoader loader(resources);
    EXPECT_FALSE(loader.getImage("Logo.png").isValid());
    // The archive now exists and is whole, but the same loader has already looked for it in vain
    // and keeps that answer.
    writeArchive(resources, "Brevant", { { "Logo.png", pngOf(2, 2) } });
    EXPECT_FALSE(loader.getImage("Logo.png").isValid());
    EXPECT_EQ(loader.getEntry("../escape", "x"), nullptr);
}

TEST(BrevantResourceLoaderTest, ImageCacheKeepsOneObjectPerName)
{
    writeArchive(PluginProperties::getInstance().getResourcesFolder().toJuceFile(), "Brevant",
                 { { "Tile.png", pngOf(16, 16) } });
    auto* tile = CustomImageCache::getImage("Tile.png");
    EXPECT_EQ(tile, CustomImageCache::getImage("Tile.png"));
    ASSERT_TRUE(tile->getImage().isValid());
    EXPECT_EQ(tile->getResampled(8, 8).getWidth(), 8);
    auto* missing = CustomImageCache::getImage("Nothing.png");
    // An unknown name still gets an object, itself cached, whose image is invalid; callers test
    // the image, not the pointer.
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->getImage().isValid());
    EXPECT_EQ(missing, CustomImageCache::getImage("Nothing.png"));
}

} // namespace
