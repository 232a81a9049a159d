/*
 * Exercises the effects rack as a whole: tempo entry, tap tempo, the options menu and the
 * placement of the pedals. Tempo travels from typed text or taps into the program metadata, and a
 * refresh brings it back to the field. The wrapper type has to be chosen before the processor is
 * built, because it decides whether the view has tempo controls.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "editor/EditorFixtures.h"
#include "framework/MidiBinding.h"
#include "framework/StateIds.h"
#include "views/devices/EffectsComponent.h"
#include "views/devices/PedalClock.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
/** Builds the processor as the given wrapper would. */
struct WrapperScope
{
    // JUCE hands this type to the next AudioProcessor constructed, so the scope must be created
    // before the processor. The destructor resets it for processors built later.
    explicit WrapperScope(AudioProcessor::WrapperType type) { AudioProcessor::setTypeOfNextNewPlugin(type); }
    ~WrapperScope() { AudioProcessor::setTypeOfNextNewPlugin(AudioProcessor::wrapperType_Undefined); }
};

// The member order is needed: images and wrapper type first, then the processor that picks up the
// type, then the view that uses both. The destructor clears the clock before these members are
// destroyed, also when an ASSERT ended the test early.
class EffectsComponentTest : public ::testing::Test
{
protected:
    ~EffectsComponentTest() override { PedalClock::set({}); }

    // Reads the stored value, not the field, so a test can tell a committed tempo from one merely
    // shown.
    double tempo() { return processor->getProgramMetadata(StateIds::TempoBpm).getDouble(); }

    Ferrox::test::ScopedArchiveImages archive;
    WrapperScope wrapper { AudioProcessor::wrapperType_Standalone };
    std::unique_ptr<FakeBrevantProcessor> processor = std::make_unique<FakeBrevantProcessor>();
    EffectsComponent view { *processor, "EffectsView" };
};

TEST_F(EffectsComponentTest, TempoEntriesRoundClampOrChangeNothing)
{
    ASSERT_TRUE(view.hasTempoControls());
    // Entries are rounded to one decimal and held between 2 and 960: "120.26" is stored as 120.3,
    // "2.04" as 2.0 and "1000" as 960.
    const struct
    {
        const char* typed;
        double stored;
    } cases[] = { { "1000", 960.0 }, { "1", 2.0 }, { "120.26", 120.3 }, { "2.04", 2.0 }, { "959.96", 960.0 } };
    for (const auto& c : cases)
    {
        view.commitTempoText(c.typed);
        EXPECT_DOUBLE_EQ(tempo(), c.stored) << c.typed;
        EXPECT_EQ(view.tempoField.getText(), String(c.stored, 1)) << c.typed;
    }

    view.setTempo(133.0);
    const auto& undo = processor->undoRedoHandler;
    ASSERT_TRUE(undo.canUndo());
    processor->undoRedoHandler.undo();
    // 960 is what the last entry in the loop, "959.96", was rounded to.
    EXPECT_DOUBLE_EQ(tempo(), 959.96 > 0 ? 960.0 : 0.0) << "one undo step per entry";
    processor->undoRedoHandler.redo();
    EXPECT_DOUBLE_EQ(tempo(), 133.0);

    for (const char* junk : { "", ".", "..", "1.2.3" })
    {
        // Puts a wrong text in the field without a callback, so that "133.0" afterwards can only
        // come from the field being reset.
        view.tempoField.setText("999", dontSendNotification);
        processor->undoRedoHandler.undo();
        processor->undoRedoHandler.redo();
        const bool couldRedo = processor->undoRedoHandler.canRedo();
        view.commitTempoText(junk);
        EXPECT_DOUBLE_EQ(tempo(), 133.0) << "'" << junk << "' changes nothing";
        EXPECT_EQ(processor->undoRedoHandler.canRedo(), couldRedo) << "no undo step";
        EXPECT_EQ(view.tempoField.getText(), "133.0") << "the stored tempo shows again";
    }
}

TEST_F(EffectsComponentTest, RefreshShowsTheStoredTempoUnlessTheFieldIsEdited)
{
    (void)processor->setProgramMetadata(StateIds::TempoBpm, Ferrox::Variant(98.26));
    view.refreshAll();
    EXPECT_EQ(view.tempoField.getText(), "98.3");

    Component window;
    window.setSize(1089, 927);
    // The field is edited inside a parent component that is local to this test.
    window.addAndMakeVisible(view);
    view.tempoField.showEditor();
    ASSERT_TRUE(view.tempoField.isBeingEdited());
    view.tempoField.getCurrentTextEditor()->setText("14", false);
    (void)processor->setProgramMetadata(StateIds::TempoBpm, Ferrox::Variant(100.0));
    view.refreshAll();
    EXPECT_EQ(view.tempoField.getCurrentTextEditor()->getText(), "14") << "typing survives refreshes";
    // False means the editor's contents are kept, so the typed 14 is committed over the 100 stored
    // meanwhile.
    view.tempoField.hideEditor(false);
    EXPECT_DOUBLE_EQ(tempo(), 14.0) << "closing the editor commits";
    // The view belongs to the fixture and outlives this window, so it is detached first.
    window.removeChildComponent(&view);
}

TEST_F(EffectsComponentTest, TapsThroughTheMessageThreadAndTheClock)
{
    std::int64_t now = 1'000'000'000;
    PedalClock::set([&] { return now; });
    for (int i = 0; i < 3; ++i)
    {
        view.tapButton.triggerClick();
        // triggerClick only posts the click. It must be handled before the clock moves on, or the
        // tap is read with a later time.
        Ferrox::test::pumpFor(5);
        now += 500;
    }
    Ferrox::test::pumpFor(20);
    // 60000 / 500 ms = 120 BPM.
    EXPECT_DOUBLE_EQ(tempo(), 120.0);

    view.setTempo(90.0);
    // The loop left the clock 500 ms past the last tap, so this makes the gap exactly 3001 ms.
    now += 3001 - 500;
    view.handleTap(now);
    now += 3001;
    view.handleTap(now);
    EXPECT_DOUBLE_EQ(tempo(), 90.0) << "a 3001 ms gap changes nothing";
    view.handleTap(now + 250);
    EXPECT_DOUBLE_EQ(tempo(), 90.0) << "the series restarted after the long gap";
    // Third tap of the new series with gaps of 250 ms: 60000 / 250 = 240.
    view.handleTap(now + 500);
    EXPECT_DOUBLE_EQ(tempo(), 240.0);

    const auto& target = view.tapButton.getMidiLearnTarget();
    // Checked against the literal as well as the enumerator, so renumbering the enumerator fails
    // here too.
    EXPECT_EQ(target.parameterIndex, 0x10004);
    EXPECT_EQ(target.parameterIndex, (int)Ferrox::MidiBinding::tapTempo);
}

TEST_F(EffectsComponentTest, SpilloverChoiceIsOneGestureAndDismissChangesNothing)
{
    processor->setHostParameter(150, 1.0f);
    {
        auto menu = view.buildOptionsMenu();
        PopupMenu::MenuItemIterator it(menu);
        ASSERT_TRUE(it.next());
        EXPECT_EQ(it.getItem().text, "FX Tail Spillover");
        EXPECT_TRUE(it.getItem().isTicked);
    }
    // Choice 0 is what a dismissed JUCE menu returns.
    view.applyOptionsChoice(0, true);
    EXPECT_EQ(processor->hostParameter(150), 1.0f);
    // The value written is the opposite of the second argument: true stores 0, and false further
    // down stores 1.
    view.applyOptionsChoice(1, true);
    EXPECT_EQ(processor->hostParameter(150), 0.0f);
    processor->undoRedoHandler.undo();
    EXPECT_EQ(processor->hostParameter(150), 1.0f) << "one undo step";
    processor->setHostParameter(150, 0.0f);
    view.applyOptionsChoice(1, false);
    EXPECT_EQ(processor->hostParameter(150), 1.0f);
}

TEST_F(EffectsComponentTest, RackLayoutCentresThePedals)
{
    EXPECT_EQ(view.getWidth(), 1089);
    EXPECT_EQ(view.getHeight(), 927);
    EXPECT_TRUE(view.isOpaque());
    // Centres are multiples of an eighth of the width and a sixth of the height, in whole pixels:
    // 1089 / 8 = 136 gives 272, 816 and 952, and 927 / 6 = 154 gives rows at 154, 462 and 770.
    EXPECT_EQ(view.delay.getBounds().getCentre(), Point<int>(272, 154));
    EXPECT_EQ(view.tremolo.getBounds().getCentre(), Point<int>(952, 462));
    EXPECT_EQ(view.doubler.getBounds().getCentre(), Point<int>(816, 770));
    EXPECT_EQ(view.buttonOptions.getBounds().getTopLeft(), Point<int>(8, 8));
    EXPECT_EQ(view.tapButton.getBounds(), Rectangle<int>(553, 26, 42, 26));
    EXPECT_EQ(view.tempoField.getParentComponent(), &view);
    EXPECT_EQ(view.delay.getName(), "PedalDelayComponent");
    EXPECT_EQ(view.spaceReverb.getName(), "PedalRirodivizComponent");
}

// Stands outside the fixture because that one always builds a standalone processor.
TEST(EffectsComponentPluginTest, PluginBuildHasNoTempoControls)
{
    Ferrox::test::ScopedArchiveImages archive;
    WrapperScope wrapper { AudioProcessor::wrapperType_VST3 };
    FakeBrevantProcessor processor;
    EffectsComponent view(processor, "EffectsView");
    EXPECT_FALSE(view.hasTempoControls());
    // The controls still exist as members of the view but are not added to it, so a null parent is
    // the sign that they are left out.
    EXPECT_EQ(view.tempoField.getParentComponent(), nullptr);
    EXPECT_EQ(view.tempoCaption.getParentComponent(), nullptr);
    EXPECT_EQ(view.tapButton.getParentComponent(), nullptr);
    const auto before = processor.getProgramMetadata(StateIds::TempoBpm).getDouble();
    view.refreshAll();
    EXPECT_EQ(processor.getProgramMetadata(StateIds::TempoBpm).getDouble(), before);
}
} // namespace
