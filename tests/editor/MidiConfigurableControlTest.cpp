#include "EditorFixtures.h"

#include "editor/FilmStripButtons.h"
#include "editor/FilmStripKnob.h"
#include "editor/MidiConfigurableControl.h"
#include "editor/SliderMidiAware.h"

#include <gtest/gtest.h>

#include <vector>

using namespace juce;

namespace
{
struct RecordingListener : Ferrox::MidiLearnListener
{
    void midiLearnRequested(const Ferrox::MidiLearnRequest& request) override { requests.push_back(request); }
    std::vector<Ferrox::MidiLearnRequest> requests;
};

/** Counts menu openings in place of showing the menu. */
template <typename Control>
struct MenuProbe : Control
{
    using Control::Control;
    void showMenu() override
    {
        this->updateMenuItemStates();
        ++menusShown;
    }
    int menusShown = 0;
};

struct DragCounter : Slider::Listener
{
    void sliderValueChanged(Slider*) override {}
    void sliderDragStarted(Slider*) override { ++starts; }
    int starts = 0;
};

struct ItemView
{
    String text;
    bool separator, enabled, ticked;
};

std::vector<ItemView> items(const ConfigurableControl& control)
{
    std::vector<ItemView> out;
    for (PopupMenu::MenuItemIterator it(control.getMenu()); it.next();)
    {
        const auto& item = it.getItem();
        out.push_back({ item.text, item.isSeparator, item.isEnabled, item.isTicked });
    }
    return out;
}

void choose(ConfigurableControl& control, const String& text)
{
    for (PopupMenu::MenuItemIterator it(control.getMenu()); it.next();)
        if (it.getItem().text == text && it.getItem().action)
            return it.getItem().action();
    FAIL() << "no item " << text;
}

const ModifierKeys right(ModifierKeys::rightButtonModifier);
const ModifierKeys left(ModifierKeys::leftButtonModifier);

class MidiConfigurableControlTest : public ::testing::Test
{
protected:
    RecordingListener listener;
    MenuProbe<SliderMidiAware> knob { Slider::RotaryVerticalDrag, "knob" };
};

TEST_F(MidiConfigurableControlTest, RightClickAloneOpensTheMenuOnReleaseAndIsSwallowedBefore)
{
    knob.setSize(40, 40);
    DragCounter drags;
    knob.addListener(&drags);

    // No entries yet: a right click is the slider's own.
    knob.mouseDown(Ferrox::test::mouseEventOn(knob, right));
    knob.mouseUp(Ferrox::test::mouseEventOn(knob, right));
    EXPECT_EQ(knob.menusShown, 0);
    EXPECT_EQ(drags.starts, 1);

    knob.setMidiLearnListener(&listener);
    knob.mouseDown(Ferrox::test::mouseEventOn(knob, right));
    knob.mouseDrag(Ferrox::test::mouseEventOn(knob, right));
    EXPECT_EQ(knob.menusShown, 0) << "the menu opens on release";
    knob.mouseUp(Ferrox::test::mouseEventOn(knob, right));
    EXPECT_EQ(knob.menusShown, 1);
    EXPECT_EQ(drags.starts, 1) << "the trigger's press never reached the slider";

    for (const auto extra : { ModifierKeys::shiftModifier, ModifierKeys::ctrlModifier })
    {
        const ModifierKeys mods(ModifierKeys::rightButtonModifier | extra);
        knob.mouseDown(Ferrox::test::mouseEventOn(knob, mods));
        knob.mouseUp(Ferrox::test::mouseEventOn(knob, mods));
    }
    EXPECT_EQ(knob.menusShown, 1);
    EXPECT_EQ(drags.starts, 2) << "Shift + right reaches the slider; Ctrl + right opens the (absent) label";
    knob.removeListener(&drags);
}

TEST_F(MidiConfigurableControlTest, ButtonsFollowTheSameProtocol)
{
    MenuProbe<FilmStripToggleButton> button { Image(), true, "switch" };
    button.setSize(20, 20);
    button.setClickingTogglesState(true);
    button.bindMidiLearn(&listener, { 7 }, nullptr);
    button.mouseDown(Ferrox::test::mouseEventOn(button, right));
    button.mouseUp(Ferrox::test::mouseEventOn(button, right));
    EXPECT_EQ(button.menusShown, 1);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_FALSE(button.isMenuTrigger(ModifierKeys(ModifierKeys::rightButtonModifier | ModifierKeys::shiftModifier)));
}

TEST_F(MidiConfigurableControlTest, ListenerEntriesAreAddedOnceFramedBySeparators)
{
    knob.setMidiLearnListener(&listener);
    knob.setMidiLearnListener(&listener);
    auto menu = items(knob);
    ASSERT_EQ(menu.size(), 3u) << "no separator before the first entries";
    EXPECT_EQ(menu[0].text, "MIDI Learn - Preset");
    EXPECT_EQ(menu[1].text, "MIDI Learn - Global");
    EXPECT_TRUE(menu[2].separator);

    MenuProbe<SliderMidiAware> withOwnItem { Slider::RotaryVerticalDrag, "k" };
    withOwnItem.addMenuItem("Reset", [] {});
    withOwnItem.bindMidiLearn(&listener, { 3 }, nullptr);
    withOwnItem.bindMidiLearn(&listener, { 4 }, nullptr);
    menu = items(withOwnItem);
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_TRUE(menu[1].separator);
    EXPECT_TRUE(menu[4].separator);
    EXPECT_EQ(withOwnItem.getMidiLearnTarget().parameterIndex, 4);

    // Separators never double up.
    withOwnItem.addMenuSeparator();
    EXPECT_EQ(items(withOwnItem).size(), 5u);
}

TEST_F(MidiConfigurableControlTest, GlobalOnlyCheckerDisablesThePresetEntryOnly)
{
    knob.setMidiLearnListener(&listener);
    knob.addMenuItem("Reset", [] {});
    knob.updateMenuItemStates();
    for (const auto& item : items(knob))
        EXPECT_TRUE(item.separator || (item.enabled && !item.ticked)) << "no checker: items keep their flags";

    knob.setMenuItemStatusChecker(&MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker());
    EXPECT_EQ(&MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker(),
              &MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker());
    knob.mouseUp(Ferrox::test::mouseEventOn(knob, right));
    for (const auto& item : items(knob))
    {
        if (item.separator)
            continue;
        EXPECT_EQ(item.enabled, item.text != "MIDI Learn - Preset") << item.text;
        EXPECT_FALSE(item.ticked) << item.text;
    }
}

TEST_F(MidiConfigurableControlTest, EntriesSendTheirScopeWithACopyOfTheTargetThroughTheHook)
{
    MidiLearnTarget target;
    target.parameterIndex = 0x10003;
    target.minimum = 0.25f;
    target.maximum = 0.75f;
    target.data = Ferrox::Variant(12);
    target.tap = true;
    int hookCalls = 0;
    const MidiLearnHook hook = [&](Ferrox::MidiLearnRequest& request)
    {
        ++hookCalls;
        EXPECT_TRUE(listener.requests.empty() || listener.requests.size() == 1u) << "the hook runs first";
        EXPECT_EQ(request.target, 0x10003);
    };
    knob.bindMidiLearn(&listener, target, &hook);
    target.parameterIndex = 99; // the control holds its own copy

    choose(knob, "MIDI Learn - Preset");
    choose(knob, "MIDI Learn - Global");
    ASSERT_EQ(listener.requests.size(), 2u);
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(listener.requests[0].scope, 0);
    EXPECT_EQ(listener.requests[1].scope, 1);
    for (const auto& request : listener.requests)
    {
        EXPECT_EQ(request.target, 0x10003);
        EXPECT_FLOAT_EQ(request.min, 0.25f);
        EXPECT_FLOAT_EQ(request.max, 0.75f);
        EXPECT_EQ(request.data.getInt(), 12);
        EXPECT_TRUE(request.tap);
    }

    knob.setMidiLearnListener(nullptr);
    choose(knob, "MIDI Learn - Global");
    EXPECT_EQ(listener.requests.size(), 2u) << "without a listener an entry does nothing";
}
} // namespace
