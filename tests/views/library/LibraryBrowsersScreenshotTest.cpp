/*
 * Paints the trace browser, the favourites browser and the library tabs off screen, saves the
 * pictures as PNG files and makes a coarse check that something was drawn. The tests fill a fake
 * processor, build the component on it, paint it and hand the image to save and then to
 * coloursAlong. No reference picture is involved, so a changed layout passes as long as the
 * sampled pixel rows still hold enough colours. The theme sits in the shared look and feel, so the
 * fixture puts it back after a test.
 */
#include "views/library/FavouritesBrowserComponent.h"
#include "views/library/NeuralTraceBrowserComponent.h"
#include "views/library/PresetTabsComponent.h"

#include "FakeBrowserProcessor.h"
#include "FakeLibraryProcessor.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/EditorFixtures.h"
#include "editor/ThemeImageSource.h"
#include "online/ui/MarivoManager.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
using Ferrox::test::FakeBrowserProcessor;
using Ferrox::test::makeBrowserProgram;

// A failed ASSERT returns from this helper alone: the calling test is marked as failed but goes on
// to its own checks.
void save(const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File(BREVANT_SCREENSHOT_DIR).getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    // FileOutputStream opens an existing file at its end, so without the delete a second run would
    // append a PNG behind the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

juce::String themeName(int theme)
{
    return theme == 0 ? "dark" : "light";
}

/** Distinct colours along a row of pixels: a painted table has text, a blank view one or two colours. */
int coloursAlong(const juce::Image& image, int y)
{
    // A set counts a colour once however often it comes. A y outside the image reads as
    // transparent and gives 1, which fails the callers' limits.
    std::set<juce::uint32> colours;
    for (int x = 0; x < image.getWidth(); ++x)
        colours.insert(image.getPixelAt(x, y).getARGB());
    return (int)colours.size();
}

Ferrox::Program favourite(Ferrox::Program program)
{
    program.setFavourited(true);
    program.storeDefaults();
    return program;
}

// Puts one favourite in each bank and in the pack: Plexi Crunch and Green Drive among the traces,
// Verse in the user bank and Crunch in the pack.
void fill(FakeBrowserProcessor& processor)
{
    processor.addTraceBank("Amp Traces",
                           { favourite(makeBrowserProgram("Plexi Crunch", { { "TraceType", "Amp + Cab" },
                                                                            { "TraceUserName", "Ann" },
                                                                            { "TraceInstrumentType", "Guitar" },
                                                                            { "TraceAmplifier", "Plexi" },
                                                                            { "TraceCabinet", "4x12 Greenback" },
                                                                            { "TraceMicrophone", "SM57" },
                                                                            { "TraceGainType", "Crunch" },
                                                                            { "TraceNotes", "Recorded at home" } })),
                             makeBrowserProgram("Twin Clean", { { "TraceType", "Amp" },
                                                                { "TraceInstrumentType", "Guitar" },
                                                                { "TraceAmplifier", "Twin" },
                                                                { "TraceGainType", "Clean" } }),
                             makeBrowserProgram("Full Rig", { { "TraceType", "Merged Stomp + Amp" },
                                                              { "TraceAmplifier", "Plexi" },
                                                              { "TraceStomp", "Drive" } }) });
    processor.addTraceBank(
        "Pedals",
        { favourite(makeBrowserProgram(
            "Green Drive", { { "TraceType", "Stomp" }, { "TraceStomp", "Drive" }, { "TraceGainType", "Crunch" } })) });
    FakeBrowserProcessor::makeCurrent(processor.traceBanks, "Amp Traces", "Twin Clean");
    processor.addUserBank(
        "My Songs",
        { favourite(makeBrowserProgram("Verse", { { "TraceName", "Twin Clean" }, { "TraceAmplifier", "Twin" } })) });
    processor.addPack("Studio Pack", { makeBrowserProgram("Crunch", { { "TraceAmplifier", "Plexi" },
                                                                      { "TraceGuitar", "Strat" },
                                                                      { "TracePickup", "Neck" } }) });
    // A pack keeps its favourites as a list of preset names, so Crunch is marked here and not
    // through favourite().
    processor.packs[0]->favourites = { "Crunch" };
}

// Reports whatever it is asked about as a favourite and drops changes, which lets one object serve
// as pack, trace and user preset browser at once.
struct Marks : BrowserInterface
{
    void setFavourite(int, juce::String, juce::String, bool, bool) override {}
    bool isFavourite(int, juce::String, juce::String) override { return true; }
};

class LibraryBrowsersScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Ferrox::test::installTestArchive();
        ThemeImageSource::setDrawableProvider(
            ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
    }
    // Runs after a failed ASSERT too, so a test that stopped in the light theme does not leave it
    // to the next one.
    void TearDown() override { BrevantLookAndFeel::getInstance().setThemeMode(0, false); }

    // The rows are built by refreshAll, so it has to come before painting, with the look and feel
    // already set. That is detached again before the browser, a local of the caller, is destroyed.
    template <typename Browser>
    juce::Image shoot(Browser& browser)
    {
        auto& laf = BrevantLookAndFeel::getInstance();
        browser.setLookAndFeel(&laf);
        browser.setVisible(true);
        browser.refreshAll();
        const auto image = Ferrox::test::paintComponent(browser);
        browser.setLookAndFeel(nullptr);
        return image;
    }
};

TEST_F(LibraryBrowsersScreenshotTest, TraceBrowserRowsAndEmptyInBothThemes)
{
    for (const int theme : { 0, 1 })
    {
        BrevantLookAndFeel::getInstance().setThemeMode(theme, false);
        FakeBrowserProcessor processor;
        fill(processor);
        NeuralTraceBrowserComponent rows(processor);
        const auto withRows = shoot(rows);
        save(withRows, "TraceBrowser_rows_" + themeName(theme));
        EXPECT_GT(coloursAlong(withRows, 25 + 20 + 11), 3);

        // Green Drive is the one trace of plain type Stomp. As an Amp it leaves load target 1
        // without rows, since Merged Stomp + Amp does not count for it, and the browser falls back
        // to its message.
        processor.traceProgram("Pedals", "Green Drive")
            ->setMetadata(Ferrox::String("TraceType"), Ferrox::Variant(Ferrox::String("Amp")));
        NeuralTraceBrowserComponent noStomps(processor);
        noStomps.setLoadTarget(1, true);
        const auto emptyImage = shoot(noStomps);
        save(emptyImage, "TraceBrowser_empty_" + themeName(theme));
        EXPECT_TRUE(noStomps.getMessageLabel().isVisible());
        EXPECT_GT(coloursAlong(emptyImage, 159), 2); // the centred text
    }
}

TEST_F(LibraryBrowsersScreenshotTest, FavouritesBrowserRowsAndEmptyInBothThemes)
{
    for (const int theme : { 0, 1 })
    {
        BrevantLookAndFeel::getInstance().setThemeMode(theme, false);
        FakeBrowserProcessor processor;
        fill(processor);
        Ferrox::test::RecordingLibraryEditor editor;
        Marks marks;
        editor.packBrowser = editor.traceBrowser = editor.userPresetBrowser = &marks;
        processor.editor = &editor;
        // The filter is hidden in the dark picture and shown in the light one, so both layouts get
        // painted without a further loop.
        processor.favouritesSession.filterShown = theme == 1;
        // Built after the editor and the marks, so it is destroyed before them.
        FavouritesBrowserComponent rows(processor);
        const auto withRows = shoot(rows);
        save(withRows, "FavouritesBrowser_rows_" + themeName(theme));
        // With the filter shown the sampled line moves from y = 56 down to 171 + 20 + 11 = 202.
        EXPECT_GT(coloursAlong(withRows, theme == 1 ? 171 + 20 + 11 : 25 + 20 + 11), 3);

        // Nothing is added to this processor, so the browser has no favourites to list and paints
        // its empty view.
        FakeBrowserProcessor none;
        FavouritesBrowserComponent empty(none);
        const auto emptyImage = shoot(empty);
        save(emptyImage, "FavouritesBrowser_empty_" + themeName(theme));
        EXPECT_GT(coloursAlong(emptyImage, 159), 2);
    }
}

TEST_F(LibraryBrowsersScreenshotTest, LibraryTabsOnBothTabs)
{
    Ferrox::test::FakeLibraryProcessor processor;
    processor.addPreset("Songs", "Verse");
    processor.addPreset("Songs", "Chorus");
    processor.addTrace("Amps", "Plexi", { { "TraceType", "Amp" } });
    Ferrox::test::FakeLibraryNavigation navigation;
    Ferrox::test::RecordingLibraryEditor editor;
    PresetTabsComponent tabs(editor, nullptr, {}, juce::Colour(67, 254, 101));
    tabs.getPresetsManager().initialise(processor, &navigation);
    tabs.getTracesManager().initialise(processor, &navigation);
    tabs.setBaseSize(1089, 637);
    tabs.setVisible(true);
    for (const int tab : { 0, 1 })
    {
        tabs.showTab(tab);
        Ferrox::test::pumpFor(50); // the managers' trees are built from posted notifications
        const auto image = Ferrox::test::paintComponent(tabs);
        save(image, "LibraryTabs_tab" + juce::String(tab));
        EXPECT_GT(coloursAlong(image, 54), 2); // the tab names
    }
}
} // namespace
