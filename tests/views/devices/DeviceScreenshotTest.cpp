/*
 * Renders device pages off screen and writes each one as a PNG into BREVANT_SCREENSHOT_DIR, to be
 * judged by eye: no pixels are compared, and the assertions cover only file writing and the
 * loading of MIDI bindings. One test walks three scales and, at each, builds a page in its own
 * block with a fresh fake processor, so state set for one page cannot show in the next. Within a
 * block the order is processor state, view, size, refresh, save. Each scale yields eight images,
 * 24 in all, with names built from page, variant and scale percentage.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "core/JSON.h"
#include "framework/MidiLearnHandler.h"
#include "framework/StateIds.h"
#include "views/devices/CabinetV1View.h"
#include "views/devices/CabinetV2View.h"
#include "views/devices/EffectsComponent.h"
#include "views/devices/MidiSettingsComponent.h"
#include "views/devices/TunerComponent.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
// The ASSERT macros return from this helper only, so after a failed write the test is marked
// failed but goes on to the next picture.
void save(Component& view, const String& name)
{
    const auto image = Ferrox::test::paintComponent(view, Colours::black);
    const auto file = File(BREVANT_SCREENSHOT_DIR).getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    // FileOutputStream opens an existing file at its end, so without this delete a second run
    // would append its PNG after the old one.
    file.deleteFile();
    FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE(PNGImageFormat().writeImageToStream(image, out));
}

const double scales[] = { 0.75, 1.0, 1.25 };

String scaleName(double scale)
{
    // Gives a whole percentage, so 0.75 becomes "75" and no decimal point gets into the file name.
    return String(roundToInt(scale * 100));
}

/** The rack, tuner, cabinet and MIDI pages at the editor's three scales, for a look at them. */
TEST(DeviceScreenshotTest, RackTunerCabinetsAndMidiPages)
{
    Ferrox::test::ScopedArchiveImages archive;
    for (const double scale : scales)
    {
        for (const bool standalone : { true, false })
        {
            // The AudioProcessor constructor picks up this type, so it has to be set before the
            // processor is built. It is reset to undefined straight after, or processors built
            // later would inherit it.
            AudioProcessor::setTypeOfNextNewPlugin(standalone ? AudioProcessor::wrapperType_Standalone
                                                              : AudioProcessor::wrapperType_VST3);
            FakeBrevantProcessor processor;
            AudioProcessor::setTypeOfNextNewPlugin(AudioProcessor::wrapperType_Undefined);
            EffectsComponent rack(processor, "EffectsView");
            // Rounded to whole pixels: at 0.75 the rack is 817 x 695, from 816.75 x 695.25.
            rack.setSize(roundToInt(1089 * scale), roundToInt(927 * scale));
            rack.refreshAll();
            save(rack, String("EffectsView_") + (standalone ? "standalone_" : "plugin_") + scaleName(scale));
        }
        {
            FakeBrevantProcessor processor;
            TunerComponent tuner(processor);
            tuner.setSize(roundToInt(1089 * scale), roundToInt(637 * scale));
            // Both layouts are drawn from the same tuner, so the layout is switched before the
            // refresh and the save.
            for (const bool compact : { false, true })
            {
                tuner.setCompactLayout(compact);
                tuner.refreshAll();
                save(tuner, String("TunerView_") + (compact ? "compact_" : "normal_") + scaleName(scale));
            }
        }
        {
            FakeBrevantProcessor processor;
            CabinetV1View v1(processor);
            v1.setSize(roundToInt(1089 * scale), roundToInt(637 * scale));
            v1.refreshAll();
            save(v1, "CabinetV1View_" + scaleName(scale));
        }
        {
            FakeBrevantProcessor processor;
            processor.setHostParameter(50, 1.0f);
            processor.setHostParameter(60, 1.0f);
            (void)processor.setProgramMetadata(StateIds::TracerAmpCabIRMode2,
                                               Ferrox::Variant("TracerAmpCabIRModeExternal"));
            (void)processor.setProgramMetadata(StateIds::TracerAmpInternalCabIR1,
                                               Ferrox::Variant("4x12 Cali V30 - Ribbon 121"));
            CabinetV2View v2(processor, { [] { return StringArray { "4x12 Cali V30 - Ribbon 121" }; }, {} },
                             FileDialogs {});
            v2.setSize(roundToInt(1089 * scale), roundToInt(637 * scale));
            v2.refreshAll();
            save(v2, "CabinetV2View_internal_external_" + scaleName(scale));
        }
        {
            FakeBrevantProcessor processor;
            const auto bindings = File::getSpecialLocation(File::tempDirectory).getChildFile("brevant_shot.bvmb");
            // Clears bindings left by an earlier run. A failed ASSERT further down leaves the test
            // before the closing delete, so the file can outlast its run.
            bindings.deleteFile();
            processor.setMidiLearnHandler(std::make_unique<Ferrox::MidiLearnHandler>(
                *processor.copyCurrentProgram(), Ferrox::File(Ferrox::String(bindings.getFullPathName()))));
            Ferrox::Variant json;
            ASSERT_TRUE(
                Ferrox::JSON::parse(Ferrox::String(R"({ "CC": [ { "7": "Noise Gate Threshold", "Min": 0.1, "Max": 0.9,
                                                           "Data": null, "Tap": false },
                                                         { "64": "Tap Tempo", "Min": 0, "Max": 1, "Data": null,
                                                           "Tap": true } ] })"),
                                    json)
                    .ok);
            // The same two bindings are read once with each flag value, before the page exists, so
            // that both tabs have rows to draw.
            ASSERT_TRUE(processor.getMidiLearnHandler()->readBindingsFromJSON(json, false).ok);
            ASSERT_TRUE(processor.getMidiLearnHandler()->readBindingsFromJSON(json, true).ok);
            // The page is given this variable's address, so it is declared first and outlives the
            // page.
            int tab = 0;
            MidiSettingsComponent page(processor, &tab, FileDialogs {});
            page.setSize(roundToInt(1089 * scale), roundToInt(637 * scale));
            for (const int t : { 0, 1 })
            {
                page.selectTab(t);
                page.refreshTables();
                save(page, String("MidiSettingsView_") + (t == 0 ? "global_" : "preset_") + scaleName(scale));
            }
            bindings.deleteFile();
        }
    }
}
} // namespace
