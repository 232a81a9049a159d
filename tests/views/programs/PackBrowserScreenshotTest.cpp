/*
 * Paints the pack browser four times, with and without the filter panel in each of two themes, and
 * compares each image with a stored reference. Every pass builds its own fake processor and
 * browser, so no selection or rating carries over; the look and feel is shared, and its theme is
 * set before the browser is built and put back at the end.
 */
#include "views/programs/PackBrowserComponent.h"

#include "FakePackBrowserProcessor.h"
#include "views/programs/PackBrowserColumns.h"
#include "../devices/ReferencePictures.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/EditorFixtures.h"
#include "editor/ThemeImageSource.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray row(const juce::String& preset, const juce::String& pack, const juce::String& amp,
                      const juce::String& level)
{
    return { preset,   pack,     amp,   "4x12", "SM57", "Strat", "Neck", "Recorded at the studio",
             "Guitar", "Crunch", level, "Drive" };
}

/** The browser at the base size with the filter panel (one value picked, so its reset icon shows) and without it
    in both themes
    matches its reference pictures, and paints text and artwork (not one flat colour). */
TEST(PackBrowserScreenshotTest, FilterShownAndHiddenInBothThemes)
{
    // The test archive and the drawable provider are set up before the first component is built,
    // since the artwork is drawn from them.
    Ferrox::test::installTestArchive();
    ThemeImageSource::setDrawableProvider(ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
    auto& laf = BrevantLookAndFeel::getInstance();
    for (const int theme : { 0, 1 })
        for (const bool filterShown : { false, true })
        {
            laf.setThemeMode(theme, false);
            Ferrox::test::FakePackBrowserProcessor processor;
            // The levels include "10", "0" and "Unknown", so the pictures cover two-digit, zero
            // and non-numeric gain, and "Plexi, Bassman" covers a cell with two amplifiers.
            processor.addPack("Studio Pack",
                              { row("Crunch", "Studio Pack", "Plexi", "7"), row("Clean", "Studio Pack", "Twin", "2"),
                                row("Lead", "Studio Pack", "Plexi, Bassman", "10"),
                                row("Bass", "Studio Pack", "SVT", "Unknown"),
                                row("Zero", "Studio Pack", "Twin", "0") });
            // Favourites are keyed as pack and preset joined by a semicolon.
            processor.favourites.insert("Studio Pack;Clean");
            (void)processor.ratings.setRating(Ferrox::String("Studio Pack"), Ferrox::String("Crunch"), 4);
            processor.setCurrent("Studio Pack", "Lead");
            // The flag is set on the session before the browser is constructed, so the browser
            // starts in the wanted layout.
            processor.session.filterShown = filterShown;
            PackBrowserComponent browser(processor, PackBrowserComponent::BrowserMode::AllPacks);
            browser.setLookAndFeel(&laf);
            browser.setVisible(true);
            browser.refreshAll();
            browser.rebuildFilterValues(true, false);
            if (filterShown)
            {
                // One amplifier picked: the filter's reset button shows.
                auto* amps = browser.getFilterPanel().getList(PackBrowserColumns::amplifier, false);
                ASSERT_NE(amps, nullptr);
                // The row is looked up by value, so the test does not depend on how the list
                // orders its amplifiers. listTouched then reports the change for that column.
                amps->getListBox().selectRow(amps->getValues().indexOf("Plexi"), false, false);
                browser.listTouched(PackBrowserColumns::amplifier);
                ASSERT_TRUE(browser.getResetButton().isVisible());
            }
            // The size is checked before painting because the pixel positions below are only
            // meaningful at 1089 by 318.
            ASSERT_EQ(browser.getBounds(), juce::Rectangle<int>(0, 0, 1089, 318));
            const auto image = Ferrox::test::paintComponent(browser);
            browser.setLookAndFeel(nullptr);
            const auto name = juce::String("PackBrowser_") + (filterShown ? "filter" : "nofilter") + "_" +
                              (theme == 0 ? "dark" : "light");
            EXPECT_TRUE(Ferrox::test::matchesReference(image, name));
            // The second sample lies 160 pixels lower when the filter is shown, at y 220 instead
            // of 60. Two equal pixels would suggest a flat, unpainted image.
            EXPECT_NE(image.getPixelAt(5, 200), image.getPixelAt(60, 60 + (filterShown ? 160 : 0)));
        }
    // The look and feel is a single shared instance, so the theme goes back to 0 for whatever runs
    // next.
    laf.setThemeMode(0, false);
}
} // namespace
