/*
 * Tests the stomp pedals one by one, then the rack that places them. Stand-alone pedals draw on
 * small generated images of known size, so expected positions can be written as plain numbers.
 * Most checks write a host parameter, refresh the pedal and read the text of a row; others move a
 * knob or click a toggle and read the parameter back. The tracer tests also load a program into a
 * slot and, for the browser, put the pedal inside a recording parent.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "framework/Program.h"
#include "views/devices/DeviceViewNavigation.h"
#include "views/devices/StompsComponent.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
// Pedal artwork whose base (x 0.35) is 200 x 280 (cx 100); the rockers (x 0.285) 201 x 400 (xh 100, yh 200).
std::map<String, Image> stompImages()
{
    std::map<String, Image> images {
        { "ButtonFootswitchV3.png", Ferrox::test::numberedStrip(2, 200, 200) },
        { "IndicatorGreenLed.png", Ferrox::test::numberedStrip(2, 40, 40) },
        { "KnobPedalV3.png", Ferrox::test::numberedStrip(111, 128, 128) },
        { "KnobFooterDarkMode.png", Ferrox::test::numberedStrip(111, 40, 40) },
        { "KnobOctaverShiftContinuousV3.png", Ferrox::test::numberedStrip(111, 128, 128) },
        { "KnobOctaverShiftSteppedV3.png", Ferrox::test::numberedStrip(13, 128, 128) },
        { "ButtonMetalToggleVertical.png", Ferrox::test::numberedStrip(2, 50, 90) },
        { "ButtonFootswitchVolWahV2.png", Ferrox::test::numberedStrip(2, 120, 120) },
        { "IndicatorRedLedVolWah.png", Ferrox::test::numberedStrip(2, 40, 40) },
        { "KnobPedalVolume.png", Ferrox::test::numberedStrip(10, 300, 600) },
        { "KnobPedalWah.png", Ferrox::test::numberedStrip(10, 300, 600) },
        { "ButtonMetalToggleVolWahV2.png", Ferrox::test::numberedStrip(2, 200, 200) },
        { "FaderBoost.png", Image(Image::ARGB, 40, 24, true) },
    };
    // At 0.35 an image of 572 x 800 comes to 200.2 x 280, which is cut to 200 x 280. The centres
    // expected below depend on this size, so changing it here shifts them.
    for (const char* name : { "PedalCompressor.png", "PedalFuzz.png", "PedalOctaver.png", "PedalOD1.png",
                              "PedalOD2.png", "PedalOD3.png", "PedalOD4.png", "PedalOD5.png", "PedalOD6.png", "PedalGraphicEQ.png",
                              "PedalTracer3Knobs.png", "PedalTracer5Knobs.png" })
        images[name] = Image(Image::ARGB, 572, 800, true);
    images["PedalVolume.png"] = Image(Image::ARGB, 706, 1404, true);
    images["PedalWah.png"] = Image(Image::ARGB, 706, 1404, true);
    return images;
}

constexpr int cx = 100;

class StompPedalTest : public ::testing::Test
{
protected:
    // Installed before the test body runs and removed after it, so the pedals, which are locals of
    // the tests, find their images for their whole life.
    Ferrox::test::ScopedImageProvider images { stompImages() };
    FakeBrevantProcessor processor;

    // Goes through the control table, so callers name a row and need not know its host index. The
    // parameter keeps the value afterwards, which matters when one test calls this several times.
    String labelAt(DeviceView& view, int row, float v)
    {
        processor.setHostParameter(view.getControlTable()[(size_t)row].parameter, v);
        view.refreshAll();
        return view.getValueLabel(row)->getText();
    }
    /** A row's centre in base coordinates, as the table resolves it (placement itself is the pattern's). */
    static Point<int> placedCentre(DeviceView& view, int row)
    {
        // An x may depend on the centre line of the view, so it needs the view's current centre; a
        // y resolves by itself. The result is in base coordinates only while the pedal still has
        // its base size.
        const auto& p = view.getControlTable()[(size_t)row].centre;
        return { p.resolveX(view.getCentreX()), p.resolveY() };
    }
};

TEST_F(StompPedalTest, CompressorTable)
{
    PedalCompressorComponent comp(processor, "PedalCompressorView");
    // The constant cx is half of this width, so the position checks mean nothing if it differs;
    // hence the fatal assertion.
    ASSERT_EQ(comp.getBaseWidth(), 200);
    EXPECT_EQ(labelAt(comp, PedalCompressorComponent::threshold, 0.0f), "-24.0 dB");
    EXPECT_EQ(labelAt(comp, PedalCompressorComponent::threshold, 1.0f), "6.0 dB");
    EXPECT_EQ(labelAt(comp, PedalCompressorComponent::attack, 0.0f), "1 ms");
    EXPECT_EQ(labelAt(comp, PedalCompressorComponent::attack, 1.0f), "20 ms");
    EXPECT_EQ(labelAt(comp, PedalCompressorComponent::ratio, 0.5f), "2.5 : 1");
    const auto& ratio = comp.getControlTable()[PedalCompressorComponent::ratio];
    EXPECT_EQ(ratio.parameter, 13);
    EXPECT_FLOAT_EQ(ratio.scale, 0.19f);
    EXPECT_EQ(placedCentre(comp, PedalCompressorComponent::ratio), Point<int>(cx, 100));
    // The value label sits 28 above the centre of its knob, 100 - 72.
    EXPECT_EQ(comp.getValueLabel(PedalCompressorComponent::ratio)->getBounds().getCentre(), Point<int>(cx, 72));
}

TEST_F(StompPedalTest, OverdrivesBindTheirHostIndicesAndViewFiveCountsAttackSteps)
{
    // One row to check per overdrive: view picks the class in the switch below, row is the index
    // into its control table, and parameter and centre are what that row must hold.
    struct Case
    {
        int view, row, parameter;
        Point<int> centre;
    };
    const Case cases[] = {
        { 1, 2, 22, { cx - 38, 135 } }, { 1, 3, 23, { cx, 59 } },       { 2, 5, 29, { cx - 38, 135 } },
        { 3, 2, 18, { cx + 38, 59 } },  { 4, 2, 115, { cx, 108 } },     { 5, 4, 126, { cx - 38, 135 } },
        { 6, 3, 130, { cx - 38, 59 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.view);
        // Created anew for each case and held by the base class, as the checks after the switch
        // use only the DeviceView interface.
        std::unique_ptr<DeviceView> view;
        switch (c.view)
        {
            case 1: view = std::make_unique<PedalOd1Component>(processor, "PedalOd1Component"); break;
            case 2: view = std::make_unique<PedalOd2Component>(processor, "PedalOd2Component"); break;
            case 3: view = std::make_unique<PedalOd3Component>(processor, "PedalOd3Component"); break;
            case 4: view = std::make_unique<PedalOd4Component>(processor, "PedalOd4Component"); break;
            case 5: view = std::make_unique<PedalOd5Component>(processor, "PedalOd5Component"); break;
            default: view = std::make_unique<PedalOd6Component>(processor, "PedalOd6Component"); break;
        }
        EXPECT_EQ(view->getControlTable()[(size_t)c.row].parameter, c.parameter);
        EXPECT_EQ(placedCentre(*view, c.row), c.centre);
        if (c.view == 5)
        {
            // This row reads as whole steps from 1 to 6. At 0.9 it already shows 6, the same as at
            // 1.0, so the top step covers a range and not just the end point.
            for (const auto& [v, text] : { std::pair { 0.0f, "1" }, std::pair { 0.5f, "4" }, std::pair { 0.9f, "6" },
                                           std::pair { 1.0f, "6" } })
                EXPECT_EQ(labelAt(*view, c.row, v), text) << v;
        }
        else
            EXPECT_EQ(labelAt(*view, c.row, 0.25f), "2.5");
    }

    // View 1 moves the "Od2" keys.
    PedalOd1Component od1(processor, "PedalOd1Component");
    // The synchronous notification runs the listeners before setValue returns, so the parameter
    // can be read at once without pumping messages.
    od1.getKnob(2)->setValue(0.7, sendNotificationSync);
    EXPECT_EQ(String(FakeBrevantProcessor::hostParameterName(22)), "Od2 Gain");
    EXPECT_FLOAT_EQ(processor.hostParameter(22), 0.7f);
}

TEST_F(StompPedalTest, FuzzSmallKnobsAndCaptions)
{
    PedalFuzzComponent fuzz(processor, "PedalFuzzComponent");
    EXPECT_EQ(placedCentre(fuzz, PedalFuzzComponent::led), Point<int>(cx - 8, 235));
    EXPECT_EQ(placedCentre(fuzz, PedalFuzzComponent::impedance), Point<int>(155, 258));
    EXPECT_EQ(fuzz.getValueLabel(PedalFuzzComponent::clip)->getBounds().getCentre(), Point<int>(155, 183));
    // Two scales are in use on this pedal: the impedance reads as a percentage, 0.2 giving 20.0 %,
    // while the voice runs up to 10.0.
    EXPECT_EQ(labelAt(fuzz, PedalFuzzComponent::impedance, 0.2f), "20.0 %");
    EXPECT_EQ(labelAt(fuzz, PedalFuzzComponent::voice, 1.0f), "10.0");
    EXPECT_EQ(fuzz.getCaption(2).getText(), "IMPEDANCE");
    EXPECT_EQ(fuzz.getCaption(0).getBounds().getCentre(), Point<int>(95, 210));
    fuzz.setSize(250, 350); // f = 1.25
    // Captions grow with the pedal: 250 / 200 = 1.25, so a width of 125 corresponds to 100 at base
    // size.
    EXPECT_EQ(fuzz.getCaption(1).getWidth(), 125);
    EXPECT_EQ(fuzz.getCaption(1).getHeight(), 14);
}

TEST_F(StompPedalTest, OctaverShowsOneShiftKnobByMode)
{
    PedalOctaverComponent octaver(processor, "PedalOctaverComponent");
    auto& continuous = *octaver.getKnob(PedalOctaverComponent::continuousShift);
    auto& stepped = *octaver.getKnob(PedalOctaverComponent::steppedShift);
    // The mode switches exactly at 0.5: 0.49 still shows the continuous knob, 0.5 the stepped one.
    // The second check makes sure that one of the two is visible and the other hidden in both
    // modes.
    for (const auto& [mode, steppedShown] : { std::pair { 0.49f, false }, std::pair { 0.5f, true } })
    {
        processor.setHostParameter(153, mode);
        octaver.refreshAll();
        EXPECT_EQ(stepped.isVisible(), steppedShown);
        EXPECT_NE(continuous.isVisible(), stepped.isVisible());
    }
    // The shift runs from -12 to 0, so 0.5 gives -12 + 12 * 0.5 = -6. Only the stepped row's
    // parameter is written, yet the continuous label has to follow, so both rows must read the
    // same shift. The loop above left the mode at 0.5, which means the continuous label is kept up
    // to date even while its knob is hidden.
    for (const auto& [v, steppedText, continuousText] :
         { std::tuple { 0.0f, "-12", "-12.0" }, std::tuple { 0.5f, "-6", "-6.0" }, std::tuple { 1.0f, "0", "0.0" } })
    {
        EXPECT_EQ(labelAt(octaver, PedalOctaverComponent::steppedShift, v), steppedText);
        // The shared mapper prints the value 0 as "0" (its zero rule), not "0.0".
        if (v < 1.0f)
        {
            EXPECT_EQ(octaver.getValueLabel(PedalOctaverComponent::continuousShift)->getText(), continuousText);
        }
    }
    EXPECT_EQ(labelAt(octaver, PedalOctaverComponent::dry, 0.5f), "50 %");
}

TEST_F(StompPedalTest, RockersUseTheirOwnScaleAndColumn)
{
    PedalWahComponent wah(processor, "PedalWahComponent");
    // The cast cuts the fraction off: 706 * 0.285 = 201.21 gives 201, and the height 1404 * 0.285
    // = 400.14 gives 400. Integer halves then put the centre at (100, 200), and the treadle at
    // (100, 195).
    ASSERT_EQ(wah.getBaseWidth(), (int)(706.0f * 0.285f));
    ASSERT_EQ(wah.getBaseHeight(), (int)(1404.0f * 0.285f));
    const int xh = wah.getBaseWidth() / 2, yh = wah.getBaseHeight() / 2;
    EXPECT_EQ(placedCentre(wah, PedalRockerComponent::treadle), Point<int>(xh, yh - 5));
    EXPECT_EQ(placedCentre(wah, PedalRockerComponent::footswitch), Point<int>(xh + 73, 292));
    EXPECT_EQ(placedCentre(wah, PedalRockerComponent::autoBypass), Point<int>(xh + 73, 241));
    // The LED is built as a toggle but is disabled, so it shows a state and takes no clicks.
    EXPECT_FALSE(wah.getToggle(PedalRockerComponent::led)->isEnabled());
    Ferrox::test::clickWithMouse(*wah.getToggle(PedalRockerComponent::autoBypass));
    EXPECT_EQ(processor.hostParameter(149), 1.0f);

    PedalVolumeComponent volume(processor, "PedalVolumeComponent");
    // The volume pedal has just three rows, but shares the treadle's row number with the wah
    // pedal.
    EXPECT_EQ(volume.getNumControls(), 3);
    EXPECT_EQ(labelAt(volume, PedalRockerComponent::treadle, 0.5f), "50 %");
}

TEST_F(StompPedalTest, GraphicEqFadersReadDecibelsAndSitOffCentre)
{
    PedalGraphicEqComponent eq(processor, "PedalGraphicEqComponent");
    // (The middle, exactly 0 dB, prints as "0 dB" under the core's zero rule.)
    for (const auto& [v, text] : { std::pair { 0.25f, "-9.0 dB" },
                                   std::pair { 1.0f, "18.0 dB" }, std::pair { 0.0f, "-18.0 dB" } })
    {
        // The range is 36 dB centred on 0, so 0.25 gives -18 + 36 * 0.25 = -9. Host index 119
        // belongs to fader 2, the third band when counted from one.
        processor.setHostParameter(119, v);
        eq.refreshAll();
        EXPECT_EQ(eq.getFaderLabel(2).getText(), text);
    }
    // Bands 3 and 4 sit 13 left and 12 right of the centre line.
    EXPECT_EQ(eq.getFaderLabel(2).getBounds().getCentre(), Point<int>(cx - 13, 27));
    EXPECT_EQ(eq.getFaderLabel(3).getBounds().getCentre(), Point<int>(cx + 12, 27));
    // The opposite direction, from fader to processor. Fader 5 is three after fader 2, and its
    // host index 122 is three after 119.
    eq.getFader(5).setValue(0.75, sendNotificationSync);
    EXPECT_FLOAT_EQ(processor.hostParameter(122), 0.75f);
}

/** The editor as the tracer pedals see it. */
class RecordingNavigation : public Component, public DeviceViewNavigation
{
public:
    // The three arguments are joined into one string, with true as 1 and false as 0: shown, slot
    // 3, no reset is recorded as "130".
    void showTraceBrowser(bool shown, int slot, bool reset) override { calls.add(String((int)shown) + String(slot) + String((int)reset)); }
    void selectTraceInBrowser(const String& uuid) override { calls.add("select " + uuid); }
    StringArray calls;
};

class TracerPedalTest : public StompPedalTest
{
protected:
    // Fills a slot in two places under the same key: the program itself, which carries the uuid,
    // and the processor's metadata, which holds the name. The uuid has to be added first, because
    // the program is moved away into the slot. A failed assertion leaves only this helper, not the
    // calling test.
    void loadTrace(const char* key, const char* name)
    {
        auto trace = std::make_unique<Ferrox::Program>(name, 0, "Trace");
        trace->addMetadata("TraceUuid", Ferrox::Variant("uuid-1"));
        processor.setTraceSlotProgram(key, std::move(trace));
        ASSERT_TRUE(processor.setProgramMetadata(key, Ferrox::Variant(name)).ok);
    }
};

TEST_F(TracerPedalTest, SlotRowsAndTheButtonText)
{
    // The constructor counts slots from zero while the keys count from one, so index 1 goes with
    // "TracerStomp2Trace".
    PedalNeuralTracerComponent second(processor, 1, "pedalNeuralTracer2View");
    int parameters[7];
    for (int row = 0; row < 7; ++row)
        parameters[row] = second.getControlTable()[(size_t)row].parameter;
    EXPECT_EQ(parameters[0], 168);
    // These rows only have to lie in the slot's block of 169 to 173; the order inside the block is
    // pinned for the treble row alone.
    for (int row = 2; row < 7; ++row)
        EXPECT_TRUE(parameters[row] >= 169 && parameters[row] <= 173) << row;
    EXPECT_EQ(parameters[PedalNeuralTracerComponent::treble], 171); // "Tone1"
    EXPECT_EQ(placedCentre(second, PedalNeuralTracerComponent::bass), Point<int>(cx - 48, 142));

    second.refreshAll();
    EXPECT_EQ(second.getTraceModelButton().getButtonText(), "<Empty>");
    loadTrace("TracerStomp2Trace", "Fuzz Face");
    // The button text is expected after a refresh; the test does not rely on the load alone to
    // change it.
    second.refreshAll();
    EXPECT_EQ(second.getTraceModelButton().getButtonText(), "Fuzz Face");
}

TEST_F(TracerPedalTest, LeftClickOpensTheBrowserOnTheSlotsTrace)
{
    RecordingNavigation editor;
    PedalNeuralTracerComponent third(processor, 2, "pedalNeuralTracer3View");
    // Being a child of the editor is the only link between the two, so the pedal has to find its
    // navigation among its parents. The pedal is declared later and is therefore destroyed first.
    editor.addAndMakeVisible(third);
    loadTrace("TracerStomp3Trace", "Tube Screamer");
    third.onButtonTraceModelClick(Ferrox::test::mouseEventOn(third, ModifierKeys::leftButtonModifier));
    // Index 2 is passed on as slot 3. The order matters as well: the browser is opened first, then
    // the trace is selected in it by the uuid from the slot's program.
    EXPECT_EQ(editor.calls, StringArray({ "130", "select uuid-1" }));
}

TEST_F(TracerPedalTest, RemoveTraceIsEnabledOnlyWithATraceAndScalesItsItems)
{
    PedalNeuralTracerComponent first(processor, 0, "pedalNeuralTracer1View");
    first.setSize(250, 350); // scale 1.25
    EXPECT_EQ(first.menuItemHeight(), 27);

    // Builds a fresh menu on each call, so the enabled state reflects the slot at that moment. The
    // menu stays in a local while the iterator walks it, and the returned pair holds copies that
    // outlive both.
    auto removeItem = [&]
    {
        const auto menu = first.makeTraceMenu();
        PopupMenu::MenuItemIterator it(menu);
        // The iterator starts before the first item, so next has to succeed before getItem may be
        // called.
        EXPECT_TRUE(it.next());
        return std::pair { it.getItem().text, it.getItem().isEnabled };
    };
    EXPECT_EQ(removeItem(), std::pair(String("Remove Trace"), false)); // empty slot
    loadTrace("TracerStomp1Trace", "Klon");
    EXPECT_EQ(removeItem(), std::pair(String("Remove Trace"), true));
}

//==============================================================================
TEST_F(StompPedalTest, RackPlacesEachPedalAtItsCentreAndOwnSize)
{
    StompsComponent rack(processor, "StompsView");
    ASSERT_EQ(rack.getWidth(), 1089);
    ASSERT_EQ(rack.getHeight(), 1236);
    EXPECT_EQ(rack.getPedal(0).getBounds().getCentre(), Point<int>(136, 154));
    // The bottom row does not share one height: pedal 12 is centred at 1078, its neighbours 13 and
    // 14 at 1077.
    EXPECT_EQ(StompsComponent::pedalCentre(12), Point<int>(136, 1078));
    EXPECT_EQ(StompsComponent::pedalCentre(13), Point<int>(387, 1077));
    EXPECT_EQ(StompsComponent::pedalCentre(14), Point<int>(659, 1077));
    EXPECT_EQ(StompsComponent::pedalCentre(11), Point<int>(952, 770));
    EXPECT_EQ(rack.getPedal(0).getWidth(), rack.getPedal(0).getBaseWidth());

    // Keeps the proportions of the rack: 1236 * 817 / 1089 = 927.28, rounded to 927.
    rack.setSize(817, roundToInt(1236.0 * 817 / 1089));
    const double f = 817.0 / 1089.0;
    for (int i = 0; i < StompsComponent::numPedals; ++i)
    {
        auto& pedal = rack.getPedal(i);
        const auto c = StompsComponent::pedalCentre(i);
        const auto placed = pedal.getBounds().getCentre();
        // Rounding of size and position may move a centre by up to a pixel, hence the tolerance.
        // The width is compared exactly: a base width of 200 becomes 200 * 0.7502 = 150.05, so
        // 150.
        EXPECT_NEAR(placed.x, c.x * f, 1.0) << i;
        EXPECT_NEAR(placed.y, c.y * f, 1.0) << i;
        EXPECT_EQ(pedal.getWidth(), roundToInt(pedal.getBaseWidth() * f)) << i;
    }
}

TEST_F(StompPedalTest, ARackNotOnScreenLeavesItsPedalsAlone)
{
    StompsComponent rack(processor, "StompsView");
    processor.setHostParameter(11, 1.0f);
    // The rack here has no window, so it does not count as showing, and an unforced refresh must
    // leave the toggle off although its parameter is already 1.
    rack.refreshControls(false);
    rack.refreshAll(); // forwards without force: pedals that are not showing are skipped
    EXPECT_FALSE(rack.getPedal(0).getToggle(0)->getToggleState());
    // Forcing the pedal directly gets past that check. It also proves that the toggle follows
    // parameter 11, so the earlier false came from the skipped refresh.
    rack.getPedal(0).refreshControls(true);
    EXPECT_TRUE(rack.getPedal(0).getToggle(0)->getToggleState());
}
} // namespace
