/*
 * Paints the two manager panels and the user preset browser in both themes and compares the
 * pictures with stored references. For each theme a new processor is filled, each manager opens
 * one folder and is painted once its rows have been laid out, and the browser follows. The
 * pictures depend on the data in fill, so a change there changes what is compared. The theme and
 * the drawable provider are shared by the whole process; the test puts the old theme back and
 * clears the provider at its end.
 */
#include "views/library/TracesManagerComponent.h"
#include "views/library/UserPresetBrowserComponent.h"
#include "views/library/UserPresetsManagerComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"
#include "views/library/FakeLibraryProcessor.h"
#include "views/library/LibraryTestSupport.h"
#include "../devices/ReferencePictures.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox::test;

void fill(FakeLibraryProcessor& processor)
{
    processor.addPack("Studio Pack", { { "Glass",
                                         { { "TraceAmplifier", "Plexi" },
                                           { "TraceCabinet", "4x12" },
                                           { "TraceMicrophone", "SM57" },
                                           { "TraceGuitar", "Strat" },
                                           { "TracePickup", "Neck" },
                                           { "TraceNotes", "Recorded at the studio" },
                                           { "TraceInstrumentType", "Guitar" },
                                           { "TraceGainType", "Crunch" },
                                           { "TracePedals", "Drive" } } } });
    // Carries a reference to the pack's Glass preset and no amplifier or cabinet of its own.
    processor.addPreset(
        "Live", "Glass Crunch",
        { { "ProfileReference", "Studio Pack|Glass" }, { "ProfilePack", "Studio Pack" }, { "ProfileName", "Glass" } });
    // The stored program is handed back by addPreset, so the favourite mark is set in place.
    processor
        .addPreset("Live", "My Lead",
                   { { "TraceType", "Amp" },
                     { "TraceUserName", "Ann" },
                     { "TraceName", "Home Stack" },
                     { "TraceAmplifier", "Stack" },
                     { "TraceInstrumentType", "Guitar" },
                     { "TraceGainType", "High Gain" } })
        .setFavourited(true);
    processor.addPreset("Live", "Clean Verse", { { "TraceType", "Stomp + Amp" }, { "TraceAmplifier", "Twin" } });
    processor.addPreset("Studio", "Ballad", { { "TraceType", "Amp" } });
    processor.setCurrent("Live", "My Lead");

    processor
        .addTrace("Amps", "Home Stack",
                  { { "TraceType", "Amp" },
                    { "TraceUserName", "Ann" },
                    { "TraceInstrumentType", "Guitar" },
                    { "TraceAmplifier", "Stack" },
                    { "TraceCabinet", "2x12" },
                    { "TraceGainType", "High Gain" } })
        .setFavourited(true);
    processor.addTrace("Amps", "Fuzz Face", { { "TraceType", "Stomp" }, { "TraceStomp", "Fuzz" } });
    processor.addTrace("Amps", "Full Rig", { { "TraceType", "Merged Stomp + Amp" } });
    processor.addTrace("Pedals", "Boost", { { "TraceType", "Stomp" } });
}

/** Both managers with an open folder are drawn dark in either theme; the browser follows the theme. All three
    match their reference pictures. */
TEST(LibraryScreenshotTest, ManagersAndBrowserInBothThemes)
{
    installTestArchive();
    ThemeImageSource::setDrawableProvider(ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
    auto& laf = BrevantLookAndFeel::getInstance();
    const int oldTheme = laf.getThemeMode();
    for (const int theme : { 0, 1 })
    {
        // The theme is set before the components are built, so nothing they fetch at construction
        // comes from the previous one.
        laf.setThemeMode(theme, false);
        const juce::String suffix = theme == 0 ? "_dark" : "_light";
        FakeLibraryProcessor processor;
        fill(processor);
        FakeLibraryNavigation navigation;

        UserPresetsManagerComponent presets;
        presets.setBaseSize(1089, 600);
        presets.initialise(processor, &navigation);
        TracesManagerComponent traces;
        traces.setBaseSize(1089, 600);
        traces.initialise(processor, &navigation);
        juce::Array<juce::Colour> folderColours;
        // The casts give both pointers the type ProgramManagerComponent*, as a braced list in a
        // range-for needs one element type.
        for (auto* panel :
             { static_cast<ProgramManagerComponent*>(&presets), static_cast<ProgramManagerComponent*>(&traces) })
        {
            panel->setLookAndFeel(&laf);
            panel->setScaledBounds(0, 0, 1.0);
            panel->setVisible(true);
            // Chooses the name and the bank list by panel: Live among the presets for one, Amps
            // among the traces for the other. The read scope lasts through the lookup.
            const auto indexOf = [&](const char* preset, const char* trace)
            {
                const Ferrox::juce_ext::ProgramReadScope reader(processor.app);
                auto& banks = panel == &presets ? processor.app.getProgramBankAggregator(reader) : processor.traceBanks;
                return banks.indexOfProgramBank(Ferrox::String(panel == &presets ? preset : trace));
            };
            const int open = indexOf("Live", "Amps");
            panel->refreshTree(open, -1, -1, -1, 1);
            pumpFor(60); // the tree lays its rows out (and creates the tables) asynchronously
            const auto image = paintComponent(*panel, laf.getBackgroundColour(true));
            EXPECT_TRUE(matchesReference(image, (panel == &presets ? "MyPresets" : "MyTraces") + suffix));
            // With -1 in place of a program the folder's own item is returned. This is the folder
            // that was not opened, Studio or Pedals.
            auto* closed = panel->getTree()->findItem(indexOf("Studio", "Pedals"), -1);
            ASSERT_NE(closed, nullptr);
            // With false the position is relative to the tree's content. Adding the tree's place
            // in the panel gives picture coordinates, which holds while the tree is not scrolled.
            const auto row =
                closed->getItemPosition(false).translated(panel->getTree()->getX(), panel->getTree()->getY());
            // Takes one pixel at half the row's height, 200 pixels in; two managers give two
            // colours per theme.
            folderColours.add(image.getPixelAt(row.getX() + 200, row.getCentreY()));
            panel->setLookAndFeel(nullptr);
        }
        // The folder rows are the dark panel grey in both themes.
        for (const auto colour : folderColours)
            EXPECT_LT(colour.getBrightness(), 0.3f) << suffix;

        processor.session.filterShown = false;
        UserPresetBrowserComponent browser(processor);
        browser.setLookAndFeel(&laf);
        browser.setVisible(true);
        browser.refreshAll();
        // The test gives the browser no size; with the filter hidden it must come out 318 high by
        // itself. Checked before painting, because the picture takes its size from it.
        ASSERT_EQ(browser.getBounds(), juce::Rectangle<int>(0, 0, 1089, 318));
        const auto image = paintComponent(browser);
        browser.setLookAndFeel(nullptr);
        EXPECT_TRUE(matchesReference(image, "UserPresetBrowser" + suffix));
        // Two distant pixels must differ, so a picture of a single flat colour fails even without
        // the reference.
        EXPECT_NE(image.getPixelAt(5, 200), image.getPixelAt(60, 60));
    }
    laf.setThemeMode(oldTheme, false);
    ThemeImageSource::setDrawableProvider({});
}
} // namespace
