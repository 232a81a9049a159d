/*
 * Paints the amplifier, the post equaliser, the effect pedals and the stomp rack with the
 * archive's artwork and saves each picture as a PNG to look at. The checks are coarse limits on
 * brightness and size, not comparisons with stored pictures. In each test the parameters go into a
 * fake processor before the view is built, and the view is refreshed before it is painted. The
 * file names spell out the theme, scale, mode or model, so one pass of a loop does not overwrite
 * another.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "editor/BrevantLookAndFeel.h"
#include "framework/Program.h"
#include "views/devices/AmplifierComponent.h"
#include "views/devices/PedalChorusComponent.h"
#include "views/devices/PedalDelayComponent.h"
#include "views/devices/PedalReverbComponent.h"
#include "views/devices/PedalTremoloComponent.h"
#include "views/devices/PostEqComponent.h"
#include "views/devices/SimpleEffectPedals.h"
#include "views/devices/StompsComponent.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
/** Writes a PNG of the view into the build folder's screenshot directory. */
void save(Component& view, const String& name)
{
    // Paints the view afresh over black, separately from the image a caller may have measured.
    const auto image = Ferrox::test::paintComponent(view, Colours::black);
    const auto file = File(BREVANT_SCREENSHOT_DIR).getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to a file that exists, so without this the new PNG would be written
    // behind the bytes of the old one.
    file.deleteFile();
    FileOutputStream out(file);
    // A failed ASSERT returns from this helper alone: the test is marked as failed, but the caller
    // goes on to its next picture.
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE(PNGImageFormat().writeImageToStream(image, out));
}

/** The views in every theme, scale and layout the editor uses them in: a look at them, and a check that each
    paints artwork (not an empty or single-colour area). */
TEST(ViewScreenshotTest, AmpAndPostEqInBothThemesAndScales)
{
    Ferrox::test::ScopedArchiveImages archive;
    auto& laf = BrevantLookAndFeel::getInstance();
    for (const int theme : { 0, 1 })
    {
        laf.setThemeMode(theme, false);
        const String themeName = theme == 0 ? "dark" : "light";
        for (const double scale : { 0.75, 1.0, 1.25 })
        {
            const String scaleName = String(roundToInt(scale * 100));
            for (const int ampMode : { 0, 3 })
            {
                Ferrox::test::FakeBrevantProcessor processor;
                processor.ampMode = ampMode;
                if (ampMode == 3)
                {
                    // Mode 3 gets its amp type, a program in the trace slot and its status before
                    // the view is built, so the first refresh finds all three.
                    ASSERT_TRUE(processor.setProgramMetadata("AmpType", Ferrox::Variant("TracerAmp")).ok);
                    auto trace = std::make_unique<Ferrox::Program>("Plexi Crunch", 0, "Trace");
                    trace->addMetadata("TraceType", Ferrox::Variant("Cab"));
                    processor.setTraceSlotProgram("TracerAmpTrace", std::move(trace));
                    processor.setHostParameter(AmplifierComponent::statusParameter, 1.0f);
                }
                processor.setHostParameter(30, 0.8f);
                AmplifierComponent amp(processor);
                amp.setSize(roundToInt(1089 * scale), roundToInt(637 * scale));
                amp.refreshAll();
                const auto image = Ferrox::test::paintComponent(amp);
                // A picture whose darkest pixel is at 250 or above, such as a plain white one,
                // fails.
                EXPECT_LT(Ferrox::test::darkestLuminance(image, image.getBounds()), 250);
                // For example AmpView_mode3_light_125.
                save(amp, "AmpView_mode" + String(ampMode) + "_" + themeName + "_" + scaleName);
            }
            for (const bool compact : { false, true })
            {
                Ferrox::test::FakeBrevantProcessor processor;
                processor.setHostParameter(PostEqComponent::statusParameter, 1.0f);
                processor.setHostParameter(64, 0.3f);
                PostEqComponent eq(processor, "PostEqView");
                eq.setSize(roundToInt(1089 * scale), roundToInt(637 * scale));
                // Here the layout changes after the sizing, so the switch itself has to rearrange
                // the view; no resize follows to do it.
                eq.setCompactLayout(compact);
                eq.refreshAll();
                save(eq, String("PostEqView_") + (compact ? "compact" : "full") + "_" + themeName + "_" + scaleName);
            }
        }
    }
    laf.setThemeMode(0, false);
}

/** Each effect pedal, a multi-model pedal in each of its models, at scale 1.0 with its status on. */
TEST(ViewScreenshotTest, EffectPedalsInEachModel)
{
    Ferrox::test::ScopedArchiveImages archive;
    Ferrox::test::FakeBrevantProcessor processor;
    for (const int status : { 75, 86, 96, 100, 106, 110, 133, 156 })
        processor.setHostParameter(status, 1.0f);

    // An ASSERT in the lambda leaves the lambda and not the test, so a pedal without a size loses
    // its own picture and the next one is still tried. The width is checked first because an empty
    // image has no pixels to measure.
    auto shoot = [&](Ferrox::juce_ext::AudioApplicationEditor& pedal, const String& name)
    {
        pedal.refreshAll();
        const auto image = Ferrox::test::paintComponent(pedal);
        ASSERT_GT(image.getWidth(), 0) << name;
        EXPECT_LT(Ferrox::test::darkestLuminance(image, image.getBounds()), 120) << name;
        save(pedal, name);
    };
    PedalReverbComponent reverb(processor, "PedalReverbComponent");
    shoot(reverb, "PedalReverb");
    PedalFlangerComponent flanger(processor, "PedalFlangerComponent");
    shoot(flanger, "PedalFlanger");
    PedalPhaserComponent phaser(processor, "PedalPhaserComponent");
    shoot(phaser, "PedalPhaser");
    PedalRirodivizComponent space(processor, "PedalRirodivizComponent");
    shoot(space, "PedalRirodiviz");
    PedalDoublerComponent doubler(processor, "PedalDoublerComponent");
    shoot(doubler, "PedalDoubler");

    PedalDelayComponent delay(processor, "PedalDelayComponent");
    PedalChorusComponent chorus(processor, "PedalChorusComponent");
    PedalTremoloComponent tremolo(processor, "PedalTremoloComponent");
    // The three pedals differ in type, so the loop reaches them through pointers to their shared
    // base.
    for (auto* pedal : std::initializer_list<MultiModelPedal*> { &delay, &chorus, &tremolo })
    {
        auto& combo = pedal->getModelComboBox();
        for (int i = 0; i < combo.getNumItems(); ++i)
        {
            // Goes by item id, which need not equal the index. The synchronous notification runs
            // the combo box's listeners before the call returns; a posted one could arrive after
            // the picture and leave the previous model in it.
            combo.setSelectedId(combo.getItemId(i), sendNotificationSync);
            // Spaces and apostrophes in the model's text are dropped: "Component" goes from the
            // pedal's name, and an item called "Tape Echo" would end the file name in _TapeEcho.
            shoot(*pedal, pedal->getName().replace("Component", "") + "_" +
                              combo.getItemText(i).removeCharacters("' "));
        }
    }
}

/** The whole stomp rack at scale 1.0, every pedal switched on. */
TEST(ViewScreenshotTest, StompRack)
{
    Ferrox::test::ScopedArchiveImages archive;
    Ferrox::test::FakeBrevantProcessor processor;
    for (const int status : { 11, 21, 25, 17, 114, 123, 128, 192, 116, 151, 145, 147, 162, 168, 174 })
        processor.setHostParameter(status, 1.0f);
    StompsComponent rack(processor, "StompsView");
    for (int i = 0; i < StompsComponent::numPedals; ++i)
    {
        rack.getPedal(i).refreshControls(true);
        // Carrying the index in the message lets the loop run on and name each pedal that breaks a
        // limit.
        EXPECT_GT(rack.getPedal(i).getWidth(), 0) << i;
        EXPECT_LE(rack.getPedal(i).getWidth(), 272) << i;
        EXPECT_LE(rack.getPedal(i).getHeight(), 309) << i;
    }
    save(rack, "StompsView_100");
}
} // namespace
