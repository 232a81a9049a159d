/*
 * Checks the effect pedals against a fake processor, with generated images in place of artwork.
 * Values go in as host parameters or program metadata, a refresh carries them to the pedal, and
 * the tests read back positions, visibility and texts. In the other direction, knobs, combo boxes
 * and tap buttons are worked and the processor and its undo history are inspected. Model changes
 * can arrive asynchronously, so messages are pumped before such results are checked. The delay and
 * tremolo fixtures swap the pedal clock for a counter, which makes tap gaps exact.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "effects/multimode/MultimodeTremolo.h"
#include "framework/TapTempoDetector.h"
#include "models/modulation/Tremolo.h"
#include "views/devices/PedalChorusComponent.h"
#include "views/devices/PedalClock.h"
#include "views/devices/PedalDelayComponent.h"
#include "views/devices/PedalReverbComponent.h"
#include "views/devices/PedalTremoloComponent.h"
#include "views/devices/SimpleEffectPedals.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
// Every pedal's artwork at a size whose base (x 0.35) is 200 x 280: cx = 100.
std::map<String, Image> pedalImages()
{
    std::map<String, Image> images {
        { "ButtonFootswitchV3.png", Ferrox::test::numberedStrip(2, 200, 200) },
        { "IndicatorGreenLed.png", Ferrox::test::numberedStrip(2, 40, 40) },
        { "KnobPedalV3.png", Ferrox::test::numberedStrip(111, 128, 128) },
        { "KnobPedal2StepsV3.png", Ferrox::test::numberedStrip(2, 128, 128) },
        { "ButtonMetalToggleHorizontal.png", Ferrox::test::numberedStrip(2, 90, 50) },
    };
    // 572 x 0.35 = 200.2 and 800 x 0.35 = 280, which gives the 200 x 280 base. All backgrounds
    // share this size, so one cx serves the whole set of tests.
    for (const char* name : { "PedalFlanger.png", "PedalPhaser.png", "PedalDoubler.png", "PedalRirodiviz.png",
                              "PedalReverb.png", "PedalDelayBlank.png", "PedalChorusBlank.png",
                              "PedalTremoloBlank.png" })
        images[name] = Image(Image::ARGB, 572, 800, true);
    return images;
}

// Half the base width of 200. Expected positions are written as offsets from it, so a change to
// the artwork size above moves them all.
constexpr int cx = 100;

// Shared ground for the pedal tests. Members are built in order, so the images are in place before
// the processor and before a pedal made by a test or a derived fixture, and they go away last.
class EffectPedalTest : public ::testing::Test
{
protected:
    Ferrox::test::ScopedImageProvider images { pedalImages() };
    FakeBrevantProcessor processor;

    void setModel(const char* key, const char* value)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
        // the old metadata. The write goes straight to the metadata and adds no undo step, which
        // the undo counts in the tests rely on.
        ASSERT_TRUE(processor.setProgramMetadata(key, Ferrox::Variant(value)).ok);
    }
    String metadata(const char* key) { return processor.getProgramMetadata(key).getString().toJuceString(); }

    /** A refresh, and the combo box's change delivered. */
    void refreshAndDeliver(MultiModelPedal& pedal)
    {
        // The refresh may select another combo item, whose change is still on its way when
        // refreshAll returns. Checking the knob layout before it is delivered would see the
        // previous model's arrangement.
        pedal.refreshAll();
        ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return !pedal.isModelChangePending(); }));
    }

    /** The label text of a knob row with its parameter at v. */
    String labelAt(DeviceView& view, int row, float v)
    {
        // The row indexes the control table, and the parameter number comes from that row. The
        // parameter keeps the value v afterwards, so later checks in the same test start from it.
        // The row must have a value label, since the pointer is used without a check.
        processor.setHostParameter(view.getControlTable()[(size_t)row].parameter, v);
        view.refreshAll();
        return view.getValueLabel(row)->getText();
    }

    /** The centre a control was placed at (base coordinates at scale 1). */
    static Point<int> placedCentre(Component& c) { return c.getBoundsInParent().getCentre(); }
};

/** Rows of the single-model pedals' tables: parameter, scale, centre, label centre and label texts. */
struct RowCase
{
    // Key for makePedal; the row below it indexes that pedal's control table, while the parameter
    // is the host's number. The two numberings are unrelated: flanger rate is parameter 101.
    const char* pedal;
    int row;
    int parameter;
    float scale;
    Point<int> centre, labelCentre;
    // Expected beginnings of the label at parameter values 0, 0.5 and 1. They are compared with
    // startsWith, so a unit after the number is not covered here.
    const char *atZero, *atHalf, *atTop;
};

// A name that matches none of the four comparisons falls through to the reverb, so a misspelt key
// in the case table tests the wrong pedal instead of failing at once.
std::unique_ptr<DeviceView> makePedal(FakeBrevantProcessor& p, const String& name)
{
    if (name == "flanger")
        return std::make_unique<PedalFlangerComponent>(p, "PedalFlangerComponent");
    if (name == "phaser")
        return std::make_unique<PedalPhaserComponent>(p, "PedalPhaserComponent");
    if (name == "doubler")
        return std::make_unique<PedalDoublerComponent>(p, "PedalDoublerComponent");
    if (name == "rirodiviz")
        return std::make_unique<PedalRirodivizComponent>(p, "PedalRirodivizComponent");
    return std::make_unique<PedalReverbComponent>(p, "PedalReverbComponent");
}

TEST_F(EffectPedalTest, SingleModelPedalTablesPlaceAndLabelTheirKnobs)
{
    // Label centres sit above their knobs by a distance that goes with the scale: 40 at 0.35 (59
    // to 19) and 28 at 0.19 (100 to 72). Centres such as cx + 128 = 228 fall outside the 200 wide
    // test pedal, which does no harm because only the bounds are compared.
    const RowCase cases[] = {
        { "flanger", PedalFlangerComponent::rate, 101, 0.35f, { cx - 38, 59 }, { cx - 38, 19 }, "0.01", "1.01",
          "10.00" },
        { "flanger", PedalFlangerComponent::level, 105, 0.35f, { cx + 38, 135 }, { cx + 38, 95 }, "0", "50", "100" },
        { "phaser", PedalPhaserComponent::rate, 107, 0.35f, { cx - 38, 59 }, { cx - 38, 19 }, "0.01", "2.01",
          "20.00" },
        { "phaser", PedalPhaserComponent::level, 109, 0.35f, { cx, 135 }, { cx, 95 }, "0", "50", "100" },
        { "doubler", PedalDoublerComponent::spread, 158, 0.19f, { cx, 100 }, { cx, 72 }, "0", "50", "100" },
        { "doubler", PedalDoublerComponent::balance, 159, 0.35f, { cx - 38, 59 }, { cx - 38, 19 }, "0", "50", "100" },
        { "rirodiviz", PedalRirodivizComponent::preDelay, 136, 0.35f, { cx + 65, 46 }, { cx + 65, 6 }, "0", "100",
          "200" },
        { "rirodiviz", PedalRirodivizComponent::highPass, 138, 0.35f, { cx + 65, 163 }, { cx + 65, 123 }, "20",
          "510", "1000" },
        { "rirodiviz", PedalRirodivizComponent::modRate, 140, 0.35f, { cx - 65, 163 }, { cx - 65, 123 }, "0.1", "5.0",
          "10.0" },
        { "rirodiviz", PedalRirodivizComponent::lowPass, 139, 0.35f, { cx + 128, 163 }, { cx + 128, 123 }, "1.0",
          "11.5", "22.0" },
        { "rirodiviz", PedalRirodivizComponent::shimmerLevel, 142, 0.19f, { cx - 65, 105 }, { cx - 65, 77 }, "0",
          "50", "100" },
        { "reverb", PedalReverbComponent::lowPass, 92, 0.35f, { cx + 128, 163 }, { cx + 128, 123 }, "1.0", "11.5",
          "22.0" },
        { "reverb", PedalReverbComponent::wet, 87, 0.35f, { cx - 128, 46 }, { cx - 128, 6 }, "0", "50", "100" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(String(c.pedal) + " row " + String(c.row));
        // A new pedal is built for each case, but the processor is shared and keeps the last
        // parameter value. labelAt sets its own value before reading, so the cases do not depend
        // on their order.
        auto view = makePedal(processor, c.pedal);
        // The expected centres hold only for this width, so the test stops here if the artwork or
        // the scaling no longer gives it.
        ASSERT_EQ(view->getBaseWidth(), 200);
        const auto& row = view->getControlTable()[(size_t)c.row];
        EXPECT_EQ(row.parameter, c.parameter);
        EXPECT_FLOAT_EQ(row.scale, c.scale);
        auto* knob = view->getKnob(c.row);
        // Stops the test before the pointer is dereferenced below.
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(placedCentre(*knob), c.centre);
        EXPECT_EQ(view->getValueLabel(c.row)->getBounds().getCentre(), c.labelCentre);
        // The streamed labelAt call runs only when the check fails, and shows the text that was
        // actually found.
        EXPECT_TRUE(labelAt(*view, c.row, 0.0f).startsWith(c.atZero)) << labelAt(*view, c.row, 0.0f);
        EXPECT_TRUE(labelAt(*view, c.row, 0.5f).startsWith(c.atHalf)) << labelAt(*view, c.row, 0.5f);
        EXPECT_TRUE(labelAt(*view, c.row, 1.0f).startsWith(c.atTop)) << labelAt(*view, c.row, 1.0f);
    }
}

TEST_F(EffectPedalTest, RatesAtAQuarterAndThreeQuartersOfTheLogLikeCurve)
{
    PedalFlangerComponent flanger(processor, "PedalFlangerComponent");
    PedalPhaserComponent phaser(processor, "PedalPhaserComponent");
    // The curve is far from linear. Half travel covers about a tenth of the range, 0.01 + 0.1 x
    // 9.99 = 1.009 or "1.01" for the flanger, and three quarters covers about a fourth, 0.01 +
    // 0.25 x 9.99 = 2.5075 or "2.51". The phaser follows the same shape up to 20 Hz, hence about
    // twice the values.
    EXPECT_EQ(labelAt(flanger, PedalFlangerComponent::rate, 0.75f), "2.51 Hz");
    EXPECT_EQ(labelAt(phaser, PedalPhaserComponent::rate, 0.75f), "5.01 Hz");
    EXPECT_EQ(labelAt(flanger, PedalFlangerComponent::rate, 0.25f), "0.37 Hz");
    EXPECT_EQ(labelAt(phaser, PedalPhaserComponent::rate, 0.25f), "0.72 Hz");
}

TEST_F(EffectPedalTest, FlangerIgnoresItsDelayParameterAndTheShimmerSwitchHasTwoPositionsOverForty)
{
    PedalFlangerComponent flanger(processor, "PedalFlangerComponent");
    // Walks the whole table, so a row bound to parameter 104 is caught wherever it is added.
    for (int row = 0; row < flanger.getNumControls(); ++row)
        EXPECT_NE(flanger.getControlTable()[(size_t)row].parameter, 104);

    PedalRirodivizComponent space(processor, "PedalRirodivizComponent");
    auto* mode = space.getKnob(PedalRirodivizComponent::shimmerMode);
    // Drag sensitivity is the number of pixels for the full range: the two-position switch flips
    // within a 40 pixel drag, while an ordinary knob such as wet takes 250.
    EXPECT_EQ(mode->getMouseDragSensitivity(), 40);
    // A row without a value label returns null here, so callers have to check before they use the
    // label of this row.
    EXPECT_EQ(space.getValueLabel(PedalRirodivizComponent::shimmerMode), nullptr);
    EXPECT_EQ(space.getKnob(PedalRirodivizComponent::wet)->getMouseDragSensitivity(), 250);
}

TEST_F(EffectPedalTest, ReverbAlgorithmKnobFollowsAndWritesTheMetadata)
{
    PedalReverbComponent reverb(processor, "PedalReverbComponent");
    auto& knob = *reverb.getKnob(PedalReverbComponent::algorithm);

    setModel("ReverbAlgorithm", "");
    // Counted after the metadata was set, so the differences below come from the knob and the
    // refresh alone.
    const int before = processor.undoRedoHandler.getNumActions();
    // Moves the knob without a callback. It now disagrees with the metadata, and only the refresh
    // can bring it back to 0.
    knob.setValue(0.7, dontSendNotification);
    reverb.refreshAll();
    EXPECT_EQ(knob.getValue(), 0.0); // missing: "LongPlate", nothing written
    EXPECT_EQ(metadata("ReverbAlgorithm"), "");
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), before);

    // The synchronous notification runs the knob's callback before setValue returns, so the
    // metadata can be read on the next line. 0.5 already selects "Hall" and 0.2 still selects
    // "LongPlate"; the two writes make the two undo steps counted below.
    knob.setValue(0.5, sendNotificationSync);
    EXPECT_EQ(metadata("ReverbAlgorithm"), "Hall");
    knob.setValue(0.2, sendNotificationSync);
    EXPECT_EQ(metadata("ReverbAlgorithm"), "LongPlate");
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), before + 2);

    setModel("ReverbAlgorithm", "Hall");
    reverb.refreshAll();
    EXPECT_EQ(knob.getValue(), 1.0);
    setModel("ReverbAlgorithm", "Spring");
    // 0.3 is neither of the two resting positions, 0 and 1, so finding it unchanged shows that the
    // refresh did not touch the knob.
    knob.setValue(0.3, dontSendNotification);
    reverb.refreshAll();
    EXPECT_EQ(knob.getValue(), 0.3); // an unknown algorithm leaves the knob

    // The direct writes of "Hall" and "Spring" are not in the history, so the undo replaces
    // "Spring" with the value from before the last knob step.
    processor.undoRedoHandler.undo(); // the last undoable step, "Hall" -> "LongPlate", is taken back
    reverb.refreshAll();
    EXPECT_EQ(metadata("ReverbAlgorithm"), "Hall");
    EXPECT_EQ(knob.getValue(), 1.0);
}

//==============================================================================
TEST_F(EffectPedalTest, ModelsAreListedInTableOrderAndAChoiceIsOneUndoStep)
{
    PedalDelayComponent delay(processor, "PedalDelayComponent");
    auto& combo = delay.getModelComboBox();
    ASSERT_EQ(combo.getNumItems(), 4);
    const char* names[] = { "Digital", "Analog", "Tape", "'50 Echo" };
    for (int i = 0; i < 4; ++i)
    {
        // Ids start at 1 because JUCE uses 0 for "nothing selected", which is what the check after
        // this loop reads.
        EXPECT_EQ(combo.getItemId(i), i + 1);
        EXPECT_EQ(combo.getItemText(i), names[i]);
        EXPECT_TRUE(combo.isItemEnabled(i + 1));
    }
    EXPECT_EQ(combo.getSelectedId(), 0); // nothing selected before the first refresh

    refreshAndDeliver(delay);
    EXPECT_EQ(combo.getSelectedId(), 1);
    const int before = processor.undoRedoHandler.getNumActions();
    EXPECT_EQ(before, 0) << "a refresh that follows the stored model writes nothing";

    // The stored name is not the item text: the item shown as "Tape" writes "DelayModelCassette".
    // Renaming an item must leave the stored name alone, or saved metadata no longer matches.
    combo.setSelectedId(3, sendNotificationSync);
    EXPECT_EQ(metadata("DelayModel"), "DelayModelCassette");
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), 1);
    combo.setSelectedId(3, sendNotificationSync); // the selected item again
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), 1);

    processor.undoRedoHandler.undo();
    EXPECT_EQ(metadata("DelayModel"), "DelayModelDigital");
    // Taken after the undo, so that the refresh alone is measured. The refresh moves the combo box
    // back to item 1, and its change callback must not record that as a new choice.
    const int afterUndo = processor.undoRedoHandler.getNumActions();
    refreshAndDeliver(delay);
    EXPECT_EQ(combo.getSelectedId(), 1);
    // Digital shows the modulation depth and hides the first assignable knob; seeing this after
    // the undo proves the layout followed along with the combo box.
    EXPECT_TRUE(delay.getKnob(PedalDelayComponent::modDepth)->isVisible());
    EXPECT_FALSE(delay.getKnob(PedalDelayComponent::assignable1)->isVisible());
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), afterUndo) << "following the undo adds no step";
    // This has a step to restore only because the refresh recorded none; a new step would normally
    // drop what can be redone.
    EXPECT_TRUE(processor.undoRedoHandler.redo());
    EXPECT_EQ(metadata("DelayModel"), "DelayModelCassette");
}

TEST_F(EffectPedalTest, ALoadedModelShowsAtTheNextRefreshAndAPendingChoiceIsKept)
{
    PedalChorusComponent chorus(processor, "PedalChorusComponent");
    refreshAndDeliver(chorus);
    setModel("ChorusModel", "ChorusModelJuno"); // a preset load
    refreshAndDeliver(chorus);
    EXPECT_EQ(chorus.getModelComboBox().getSelectedId(), 3);
    // The rate knob is hidden by the Juno arrangement, so the layout changed too and not just the
    // selected item.
    EXPECT_FALSE(chorus.getKnob(PedalChorusComponent::rate)->isVisible());

    // The asynchronous notification leaves the selection at 4 with its callback still queued. A
    // refresh in this window would otherwise see "ChorusModelEnsemble" stored and move the box to
    // item 2, losing the choice.
    chorus.getModelComboBox().setSelectedId(4, sendNotificationAsync); // the user's choice, not delivered yet
    setModel("ChorusModel", "ChorusModelEnsemble");
    chorus.refreshAll();
    EXPECT_EQ(chorus.getModelComboBox().getSelectedId(), 4);
    // Delivering the queued change writes the user's choice over the model stored in between, so
    // the later metadata write loses.
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return !chorus.isModelChangePending(); }));
    EXPECT_EQ(metadata("ChorusModel"), "ChorusModelPhaserChorus");
}

TEST_F(EffectPedalTest, UnlistedModelsAndUnknownIdsAreLeftAlone)
{
    PedalChorusComponent chorus(processor, "PedalChorusComponent");
    refreshAndDeliver(chorus);
    // Stays valid to the end of the test, because neither the direct metadata write nor the two
    // ignored models may add a step.
    const int before = processor.undoRedoHandler.getNumActions();
    setModel("ChorusModel", "ChorusModelSpring"); // applied by the processor, not listed here
    refreshAndDeliver(chorus);
    // Applied directly as well, since the combo box does not change for an unlisted model and so
    // gives no reason for a change callback.
    chorus.applyCurrentModel();
    EXPECT_EQ(chorus.getModelComboBox().getSelectedId(), 1);
    EXPECT_EQ(metadata("ChorusModel"), "ChorusModelSpring");
    EXPECT_TRUE(chorus.getKnob(PedalChorusComponent::rate)->isVisible()); // settings kept
    // Visibility survives an unlisted model but the position does not: the knob's centre is
    // expected at the origin. The tremolo test ends with the same expectation.
    EXPECT_EQ(placedCentre(*chorus.getKnob(PedalChorusComponent::rate)), Point<int>(0, 0));

    // An id the table does not list (an item added behind the pedal's back) changes nothing.
    chorus.getModelComboBox().addItem("Other", 9);
    // The change callback does run for id 9, so the pedal itself has to reject an id without a
    // table entry.
    chorus.getModelComboBox().setSelectedId(9, sendNotificationSync);
    EXPECT_EQ(metadata("ChorusModel"), "ChorusModelSpring");
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), before);
}

TEST_F(EffectPedalTest, ChorusModelsArrangeTheKnobs)
{
    PedalChorusComponent chorus(processor, "PedalChorusComponent");
    auto& combo = chorus.getModelComboBox();
    refreshAndDeliver(chorus);
    combo.setSelectedId(3, sendNotificationSync); // Juno
    // The reference stays good across model changes, since a model rearranges and hides the same
    // knob instead of creating another.
    auto& type = *chorus.getKnob(PedalChorusComponent::assignable1);
    EXPECT_TRUE(type.isVisible());
    EXPECT_EQ(placedCentre(type), Point<int>(cx - 38, 93));
    EXPECT_EQ(placedCentre(*chorus.getKnob(PedalChorusComponent::level)), Point<int>(cx + 38, 93));
    EXPECT_EQ(chorus.getCaption(PedalChorusComponent::assignable1Caption).getText(), "TYPE");
    // The two-way choice switches at exactly 0.5, so 0.49 is still the first type.
    EXPECT_EQ(labelAt(chorus, PedalChorusComponent::assignable1, 0.49f), "Type 1");
    EXPECT_EQ(labelAt(chorus, PedalChorusComponent::assignable1, 0.5f), "Type 2");

    combo.setSelectedId(4, sendNotificationSync); // Phaser Chorus
    EXPECT_FALSE(type.isVisible());
    EXPECT_FALSE(chorus.getCaption(PedalChorusComponent::assignable1Caption).isVisible());
    EXPECT_EQ(labelAt(chorus, PedalChorusComponent::rate, 1.0f), "10.00 Hz");

    combo.setSelectedId(2, sendNotificationSync); // Ensemble
    // The label's range belongs to the model, not to the row: half travel here already reads more
    // than the 10.00 Hz that Phaser Chorus gave at the top.
    EXPECT_EQ(labelAt(chorus, PedalChorusComponent::rate, 0.5f), "10.01 Hz");
    EXPECT_EQ(placedCentre(*chorus.getKnob(PedalChorusComponent::depth)), Point<int>(cx, 59));
    for (const int hidden : { PedalChorusComponent::assignable2, PedalChorusComponent::assignable3 })
        EXPECT_FALSE(chorus.getKnob(hidden)->isVisible());

    combo.setSelectedId(3, sendNotificationSync); // back to Juno: its caption text came back with it
    EXPECT_EQ(chorus.getCaption(PedalChorusComponent::assignable1Caption).getText(), "TYPE");
    EXPECT_TRUE(chorus.getCaption(PedalChorusComponent::assignable1Caption).isVisible());
}

TEST_F(EffectPedalTest, ComboColoursArePedalsUntilTheThemeChanges)
{
    // The look and feel is one shared instance, so the theme mode set here reaches later tests
    // unless it is put back at the end.
    auto& laf = BrevantLookAndFeel::getInstance();
    laf.setThemeMode(0, false);
    {
        PedalDelayComponent delay(processor, "PedalDelayComponent");
        auto& look = delay.getModelComboBox().getLookAndFeel();
        EXPECT_EQ(look.findColour(ComboBox::backgroundColourId), Colour(137, 167, 170));
        EXPECT_EQ(look.findColour(PopupMenu::highlightedBackgroundColourId), Colour(69, 102, 117));
        EXPECT_EQ(look.findColour(ComboBox::textColourId), Colours::black);
        laf.setThemeMode(1, true);
        // The theme change reaches the combo box through the message loop, so its colour is polled
        // until it differs from the pedal's own.
        ASSERT_TRUE(Ferrox::test::pumpUntil(
            [&] { return look.findColour(ComboBox::backgroundColourId) != Colour(137, 167, 170); }));
        EXPECT_EQ(look.findColour(ComboBox::focusedOutlineColourId), Colours::black);
    }
    // Built while theme mode 1 is still active, yet it starts with the pedal's own colours: only a
    // change of theme replaces them, not the theme in force at construction.
    PedalDelayComponent fresh(processor, "PedalDelayComponent");
    EXPECT_EQ(fresh.getModelComboBox().getLookAndFeel().findColour(ComboBox::backgroundColourId),
              Colour(137, 167, 170));
    // Returns the shared instance to the mode this test started with.
    laf.setThemeMode(0, true);
}

//==============================================================================
class DelayPedalTest : public EffectPedalTest
{
protected:
    // The clock now reads the fixture's counter, so time stands still until a test moves it. The
    // lambda holds this fixture's address, which is why TearDown has to remove it before the
    // fixture is destroyed.
    void SetUp() override { PedalClock::set([this] { return now; }); }
    void TearDown() override { PedalClock::set({}); }

    // Counted in milliseconds: adding 500 between two taps is read as a 500 ms gap.
    std::int64_t now = 1'000'000;
    // Members are built before SetUp runs, so the pedal exists before the clock is replaced; the
    // counter matters only from the first tap on.
    PedalDelayComponent delay { processor, "PedalDelayComponent" };
};

TEST_F(DelayPedalTest, SyncSwitchesBetweenTimeAndDivision)
{
    // Parameter 78 switches sync, on from 0.5 upwards; 0.49 further down is the highest value
    // tested as off.
    processor.setHostParameter(78, 0.5f);
    refreshAndDeliver(delay);
    EXPECT_TRUE(delay.getKnob(PedalDelayComponent::tempo)->isVisible());
    EXPECT_FALSE(delay.getKnob(PedalDelayComponent::time)->isVisible());
    EXPECT_TRUE(delay.getDivisionReadout().isVisible());
    EXPECT_FALSE(delay.getTimeReadout().isVisible());
    // With sync on the time comes from the division, so tapping is disabled and the button is
    // dimmed to 0.4.
    EXPECT_FALSE(delay.getTapButton().isEnabled());
    EXPECT_FLOAT_EQ(delay.getTapButton().getAlpha(), 0.4f);

    for (const auto& [v, name] : { std::pair { 0.0f, "1/32 T" }, std::pair { 0.5f, "1/4" }, std::pair { 1.0f, "2 D" } })
    {
        EXPECT_EQ(labelAt(delay, PedalDelayComponent::tempo, v), name);
        // The knob's label and the separate readout must show the same division name.
        EXPECT_EQ(delay.getDivisionReadout().getText(), name);
    }

    processor.setHostParameter(78, 0.49f);
    delay.refreshAll();
    EXPECT_TRUE(delay.getTapButton().isEnabled());
    EXPECT_TRUE(delay.getTimeReadout().isVisible());
    EXPECT_EQ(delay.getCaption(PedalDelayComponent::timeCaption).isVisible(), true);
    // The time is 1 ms at the bottom, not 0, and 2000 ms at the top. The quarter comes last
    // because the label check after the loop uses that value.
    for (const auto& [v, readout] :
         { std::pair { 0.0f, "1 ms" }, std::pair { 1.0f, "2000 ms" }, std::pair { 0.25f, "500 ms" } })
    {
        processor.setHostParameter(76, v);
        delay.refreshAll();
        EXPECT_EQ(delay.getTimeReadout().getText(), readout);
    }
    // On a linear range from 1 to 2000 ms, 0.25 is 1 + 0.25 x 1999 = 500.75, which the label gives
    // as 501 while the readout shows 500. The two texts can differ by one and should not be
    // compared with each other.
    EXPECT_EQ(delay.getValueLabel(PedalDelayComponent::time)->getText(), "501 ms");
}

TEST_F(DelayPedalTest, TapSetsTheTimeFromTheGap)
{
    // Sync has to be off, since the tap button is disabled otherwise.
    processor.setHostParameter(78, 0.0f);
    const int before = processor.undoRedoHandler.getNumActions();
    Ferrox::test::clickWithMouse(delay.getTapButton());
    EXPECT_EQ(processor.hostParameter(76), 1.0f); // first tap: 2000 ms
    now += 500;
    Ferrox::test::clickWithMouse(delay.getTapButton());
    // The stored value is the gap over the 2000 ms maximum: 500 / 2000 = 0.25.
    EXPECT_FLOAT_EQ(processor.hostParameter(76), 0.25f);
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), before + 2); // one gesture per tap
    delay.refreshAll();
    EXPECT_EQ(delay.getTimeReadout().getText(), "500 ms");
}

TEST_F(DelayPedalTest, ModelsShowTheirAssignables)
{
    auto& combo = delay.getModelComboBox();
    refreshAndDeliver(delay);
    combo.setSelectedId(3, sendNotificationSync); // Tape
    const char* captions[] = { "LP FILTER", "FLUTTER", "CLIP" };
    const Point<int> places[] = { { cx + 65, 145 }, { cx - 65, 145 }, { cx, 145 } };
    // Adding i to the first enumerator works only while the three assignable knobs, and likewise
    // their three captions, stay consecutive and in the same order.
    for (int i = 0; i < 3; ++i)
    {
        auto& knob = *delay.getKnob(PedalDelayComponent::assignable1 + i);
        auto& caption = delay.getCaption(PedalDelayComponent::assignable1Caption + i);
        EXPECT_TRUE(knob.isVisible()) << i;
        EXPECT_EQ(caption.getText(), captions[i]);
        EXPECT_EQ(placedCentre(knob), places[i]);
        // Captions are centred 35 below their knobs, in contrast to value labels, which sit above.
        EXPECT_EQ(caption.getBounds().getCentre(), places[i] + Point<int>(0, 35));
    }
    EXPECT_FALSE(delay.getKnob(PedalDelayComponent::modDepth)->isVisible());
    EXPECT_FALSE(delay.getCaption(PedalDelayComponent::modDepthCaption).isVisible());
    // The same knob has a different range in each model: 1000 to 2400 Hz for Tape, 900 to 4500 Hz
    // for Analog below.
    EXPECT_EQ(labelAt(delay, PedalDelayComponent::assignable1, 0.0f), "1000 Hz");
    EXPECT_EQ(labelAt(delay, PedalDelayComponent::assignable1, 1.0f), "2400 Hz");

    combo.setSelectedId(2, sendNotificationSync); // Analog
    EXPECT_TRUE(delay.getKnob(PedalDelayComponent::assignable1)->isVisible());
    EXPECT_FALSE(delay.getKnob(PedalDelayComponent::assignable2)->isVisible());
    EXPECT_EQ(placedCentre(*delay.getKnob(PedalDelayComponent::assignable1)), Point<int>(cx + 97, 109));
    EXPECT_EQ(placedCentre(*delay.getKnob(PedalDelayComponent::feedback)), Point<int>(cx + 33, 109));
    EXPECT_EQ(labelAt(delay, PedalDelayComponent::assignable1, 0.0f), "900 Hz");
    EXPECT_EQ(labelAt(delay, PedalDelayComponent::assignable1, 1.0f), "4500 Hz");

    combo.setSelectedId(1, sendNotificationSync); // Digital
    EXPECT_TRUE(delay.getKnob(PedalDelayComponent::modDepth)->isVisible());
    // Going back to Digital must hide all three, including the one Analog had left visible.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(delay.getKnob(PedalDelayComponent::assignable1 + i)->isVisible());
    EXPECT_EQ(placedCentre(*delay.getKnob(PedalDelayComponent::time)), Point<int>(cx, 74));
}

//==============================================================================
class TremoloPedalTest : public EffectPedalTest
{
protected:
    void SetUp() override
    {
        PedalClock::set([this] { return now; });
        // The processor gets pointers to engines owned by this fixture. They are set after the
        // pedal was built, so the pedal has to look them up when a tap arrives.
        processor.tremoloEngines = { &classic1, &classic2, &multimode };
    }
    void TearDown() override { PedalClock::set({}); }

    // The clock moves before the click, so gapMs is the time since the previous tap, whichever
    // pedal received that one.
    void tap(PedalTremoloComponent& pedal, std::int64_t gapMs)
    {
        now += gapMs;
        Ferrox::test::clickWithMouse(pedal.getTapButton());
    }

    Ferrox::Tremolo classic1 { "Tremolo", 48000.0f };
    Ferrox::Tremolo classic2 { "Tremolo", 48000.0f };
    Ferrox::MultimodeTremolo multimode { "MultimodeTremolo", 48000.0f };
    // Past any earlier test's taps: the series is shared by the whole process.
    std::int64_t now = 50'000'000;
    PedalTremoloComponent tremolo { processor, "PedalTremoloComponent" };
};

TEST_F(TremoloPedalTest, ThreeCloseTapsSetTheRateInEveryEngine)
{
    refreshAndDeliver(tremolo);
    const float before = processor.hostParameter(PedalTremoloComponent::rateParameter);
    // A gap of 10 seconds is over the 3000 ms limit, so this tap starts a new series whatever came
    // before.
    tap(tremolo, 10'000);
    tap(tremolo, 500);
    // Two taps give one gap, which is not enough: the rate moves only with the third tap.
    EXPECT_EQ(processor.hostParameter(PedalTremoloComponent::rateParameter), before);
    const int actions = processor.undoRedoHandler.getNumActions();
    tap(tremolo, 500);
    // The rate goes to the processor, which hands it to the engines at its next block.
    ASSERT_EQ(processor.tappedTremoloRates.size(), 1u);
    // A 500 ms gap is 1000 / 500 = 2 Hz.
    EXPECT_NEAR(processor.tappedTremoloRates[0], 2.0f, 1e-4f);
    // The rate is parameter 3 in the two classic engines but parameter 2 in the multimode engine,
    // so the indices must not be mixed up.
    EXPECT_NEAR(classic1.getParameterValueInUnits(3), 2.0f, 1e-4f);
    EXPECT_NEAR(classic2.getParameterValueInUnits(3), 2.0f, 1e-4f);
    EXPECT_NEAR(multimode.getParameterValueInUnits(2), 2.0f, 1e-4f);
    // The host gets a normalised value, and the same 2 Hz need not be the same fraction in both
    // kinds of engine. Here it has to come from the classic one; with the Pump model in the next
    // test it comes from the multimode one.
    EXPECT_FLOAT_EQ(processor.hostParameter(PedalTremoloComponent::rateParameter), classic1.getParameterValue(3));
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), actions + 1);

    // A gap over 3000 ms breaks the series until three close taps follow again.
    processor.setHostParameter(PedalTremoloComponent::rateParameter, 0.0f);
    // One millisecond over the limit, so this tap counts as the first of a new series. The second
    // changes nothing, and the third gives 1000 / 400 = 2.5 Hz.
    tap(tremolo, 3001);
    tap(tremolo, 400);
    EXPECT_EQ(processor.hostParameter(PedalTremoloComponent::rateParameter), 0.0f);
    tap(tremolo, 400);
    EXPECT_NEAR(classic1.getParameterValueInUnits(3), 2.5f, 1e-4f);
}

TEST_F(TremoloPedalTest, TwoEditorsFeedOneSeriesAndOtherModelsWriteTheMultimodeRate)
{
    setModel("TremoloModel", "TremoloModelPump");
    // The three taps below alternate between two pedals, and neither alone gets three. A rate of
    // 1000 / 250 = 4 Hz results only if both feed the same series.
    PedalTremoloComponent second(processor, "PedalTremoloComponent");
    tap(tremolo, 10'000);
    tap(second, 250);
    tap(tremolo, 250);
    EXPECT_NEAR(multimode.getParameterValueInUnits(2), 4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(processor.hostParameter(PedalTremoloComponent::rateParameter), multimode.getParameterValue(2));
}

TEST_F(TremoloPedalTest, WithoutThePlayingEngineATapMovesNoHostParameter)
{
    // Leaves the processor without engines, so there is none to convert the rate into a host
    // value. The tapped rate is still passed on once, but no parameter moves and no undo step
    // appears.
    processor.tremoloEngines = {};
    const float before = processor.hostParameter(PedalTremoloComponent::rateParameter);
    const int actions = processor.undoRedoHandler.getNumActions();
    tap(tremolo, 10'000);
    tap(tremolo, 500);
    tap(tremolo, 500);
    EXPECT_EQ(processor.tappedTremoloRates.size(), 1u);
    EXPECT_EQ(processor.hostParameter(PedalTremoloComponent::rateParameter), before);
    EXPECT_EQ(processor.undoRedoHandler.getNumActions(), actions);
}

TEST_F(TremoloPedalTest, ModelsArrangeKnobsAndKeepCaptionTexts)
{
    auto& combo = tremolo.getModelComboBox();
    refreshAndDeliver(tremolo);
    EXPECT_EQ(labelAt(tremolo, PedalTremoloComponent::rate, 0.5f), "5.50 Hz");
    EXPECT_EQ(placedCentre(*tremolo.getKnob(PedalTremoloComponent::rate)), Point<int>(cx - 38, 93));
    // Held by reference through the model changes below, to follow both its text and its
    // visibility.
    auto& prm1 = tremolo.getCaption(PedalTremoloComponent::assignable1Caption);
    EXPECT_EQ(prm1.getText(), "PRM1");

    combo.setSelectedId(2, sendNotificationSync); // Pump
    auto& phase = *tremolo.getKnob(PedalTremoloComponent::phase);
    EXPECT_TRUE(phase.isVisible());
    EXPECT_EQ(placedCentre(phase), Point<int>(cx, 59));
    EXPECT_EQ(labelAt(tremolo, PedalTremoloComponent::phase, 0.5f), "B");
    // The same curve as the flanger's, up to 100 Hz: 0.01 + 0.1 x 99.99 = 10.009, shown as
    // "10.01".
    EXPECT_EQ(labelAt(tremolo, PedalTremoloComponent::rate, 0.5f), "10.01 Hz");
    EXPECT_EQ(labelAt(tremolo, PedalTremoloComponent::rate, 1.0f), "100.00 Hz");

    combo.setSelectedId(4, sendNotificationSync); // Doppler
    EXPECT_EQ(prm1.getText(), "DIR.");
    EXPECT_TRUE(prm1.isVisible());
    EXPECT_FALSE(phase.isVisible());
    EXPECT_EQ(labelAt(tremolo, PedalTremoloComponent::assignable1, 0.0f), "R-L");
    combo.setSelectedId(1, sendNotificationSync); // Digital
    EXPECT_FALSE(prm1.isVisible());
    // Digital only hides the caption and leaves Doppler's text in it, so a caption's text says
    // nothing about the current model unless the caption is visible.
    EXPECT_EQ(prm1.getText(), "DIR.");
    combo.setSelectedId(3, sendNotificationSync); // Vintage
    EXPECT_EQ(prm1.getText(), "TYPE");

    for (const auto& [v, name] : { std::pair { 0.0f, "1/32 T" }, std::pair { 0.5f, "1/4" }, std::pair { 1.0f, "2 D" } })
        EXPECT_EQ(labelAt(tremolo, PedalTremoloComponent::tempoDivision, v), name);

    // Parameter 188 turns sync on. The division knob then takes over from the rate knob, while the
    // rate caption stays visible for both.
    processor.setHostParameter(188, 0.5f);
    tremolo.refreshAll();
    EXPECT_FALSE(tremolo.getKnob(PedalTremoloComponent::rate)->isVisible());
    EXPECT_TRUE(tremolo.getKnob(PedalTremoloComponent::tempoDivision)->isVisible());
    EXPECT_TRUE(tremolo.getCaption(PedalTremoloComponent::rateCaption).isVisible());
    EXPECT_FALSE(tremolo.getTapButton().isEnabled());
    EXPECT_FLOAT_EQ(tremolo.getTapButton().getAlpha(), 0.4f);

    setModel("TremoloModel", "TremoloModelVowel");
    // Applied without a refresh: Vowel is not listed, so the combo box stays on Vintage and the
    // depth knob's centre is at the origin.
    tremolo.applyCurrentModel();
    EXPECT_EQ(combo.getSelectedId(), 3);
    EXPECT_EQ(placedCentre(*tremolo.getKnob(PedalTremoloComponent::depth)), Point<int>(0, 0));
}
} // namespace
