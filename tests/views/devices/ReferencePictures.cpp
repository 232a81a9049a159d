/*
 * Judges a painted picture against a stored PNG and reports the result as a gtest assertion.
 * matchesReference loads the reference, compares the sizes, then counts differing pixels for the
 * whole picture and for each tile. Its failures all pass through proposeOrFail, which saves the
 * picture and, in update mode, turns the failure into a proposal and a success.
 */
#include "ReferencePictures.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace Ferrox::test
{
namespace
{
// A small change in one place (an icon, a caption, a switch) is a real difference even when its share of the
// whole picture is tiny: no 16 x 16 tile may hold more than 12 differing pixels.
constexpr int tileSize = 16;
constexpr int maxDifferingPerTile = 12;

// Returns false when the file cannot be opened or the PNG cannot be encoded; the directory is
// created first if it is missing.
bool writePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so without the delete a new PNG would land
    // behind the old bytes.
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

// The comparison is strict: with a tolerance of 24, channel values 100 and 124 still match, while
// 100 and 125 differ.
bool differs(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) > tolerance || std::abs(a.getGreen() - b.getGreen()) > tolerance ||
           std::abs(a.getBlue() - b.getBlue()) > tolerance || std::abs(a.getAlpha() - b.getAlpha()) > tolerance;
}

/** In update mode a differing picture is written beside its reference as `name`.new.png for a person to look at
    (tools/update_view_references.sh lists them); the reference itself is never written here. */
::testing::AssertionResult proposeOrFail(const juce::Image& picture, const juce::String& name,
                                         ::testing::AssertionResult failure)
{
    // Saved before the mode is looked at, so both modes leave the picture behind. The result is
    // dropped so that a failed write does not hide the mismatch itself.
    const auto outDir = juce::File(BREVANT_SCREENSHOT_DIR);
    (void)writePng(picture, outDir.getChildFile(name + ".png"));
    if (juce::SystemStats::getEnvironmentVariable("BREVANT_WRITE_REFERENCES", {}) != "1")
        return failure;
    const auto proposed = juce::File(BREVANT_REFERENCE_DIR).getChildFile(name + ".new.png");
    // Update mode fails here too, since passing without a proposal on disk would lose the
    // difference unnoticed.
    if (!writePng(picture, proposed))
        return ::testing::AssertionFailure() << "cannot write " << proposed.getFullPathName();
    std::cout << "new picture for review: " << proposed.getFullPathName() << " (" << failure.message() << ")\n";
    return ::testing::AssertionSuccess();
}
} // namespace

::testing::AssertionResult matchesReference(const juce::Image& picture, const juce::String& name, int tolerance,
                                            double share)
{
    const auto referenceFile = juce::File(BREVANT_REFERENCE_DIR).getChildFile(name + ".png");

    const auto outDir = juce::File(BREVANT_SCREENSHOT_DIR);
    const auto reference = juce::ImageFileFormat::loadFrom(referenceFile);
    // A file that is missing and one that cannot be decoded both give an invalid image and end
    // here.
    if (!reference.isValid())
        return proposeOrFail(picture, name,
                             ::testing::AssertionFailure() << "no reference " << referenceFile.getFullPathName());
    // The sizes must agree before the loop below, which reads both images at the same coordinates.
    if (reference.getBounds() != picture.getBounds())
        return proposeOrFail(picture, name,
                             ::testing::AssertionFailure()
                                 << name << ": " << picture.getWidth() << " x " << picture.getHeight()
                                 << ", the reference is " << reference.getWidth() << " x " << reference.getHeight());

    juce::Image diff(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
    // Rounds up so that a partial tile at the edge is counted: a width of 1089 gives (1089 + 15) /
    // 16 = 69 tiles, the last one a single pixel wide.
    const int tilesAcross = (picture.getWidth() + tileSize - 1) / tileSize;
    std::vector<int> tileCounts((size_t)(tilesAcross * ((picture.getHeight() + tileSize - 1) / tileSize)), 0);
    int differing = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto p = picture.getPixelAt(x, y);
            if (differs(p, reference.getPixelAt(x, y), tolerance))
            {
                ++differing;
                // Tiles are stored row by row: with 69 across, pixel (40, 20) falls in tile 1 * 69
                // + 2 = 71.
                ++tileCounts[(size_t)((y / tileSize) * tilesAcross + x / tileSize)];
                diff.setPixelAt(x, y, juce::Colours::red);
            }
            else
                diff.setPixelAt(x, y, p.withMultipliedBrightness(0.3f).withAlpha(1.0f));
        }
    const auto densest = std::max_element(tileCounts.begin(), tileCounts.end());
    const int densestCount = densest != tileCounts.end() ? *densest : 0;
    // For 200 x 280 and a share of 0.005 the limit is 280 pixels. Both conditions must hold, so 13
    // differing pixels in one tile fail although they are far below 280.
    const double limit = share * (double)picture.getWidth() * (double)picture.getHeight();
    if ((double)differing <= limit && densestCount <= maxDifferingPerTile)
        return ::testing::AssertionSuccess();
    (void)writePng(diff, outDir.getChildFile(name + "_diff.png"));
    // The index is turned back into the tile's top left pixel for the message: 71 with 69 across
    // gives (2 * 16, 1 * 16) = (32, 16).
    const int densestIndex = (int)(densest - tileCounts.begin());
    return proposeOrFail(picture, name,
                         ::testing::AssertionFailure()
                             << name << ": " << differing << " pixels differ (at most " << (int)limit << "), "
                             << densestCount << " of them in the tile at (" << densestIndex % tilesAcross * tileSize
                             << ", " << densestIndex / tilesAcross * tileSize << ") (at most " << maxDifferingPerTile
                             << "); diff in " << outDir.getChildFile(name + "_diff.png").getFullPathName());
}
} // namespace Ferrox::test
